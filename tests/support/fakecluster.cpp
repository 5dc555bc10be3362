/*
 * Runs a Python script as a child server and queries it over its admin paths. start() must succeed
 * first, because the port it stores is the one that adminPost() and state() send to. object()
 * searches a fresh copy from state() on each call.
 */
#include "support/fakecluster.h"

#include "support/fakeclusteradmin.h"
#include "support/testpaths.h"

#include <QJsonArray>

FakeCluster::FakeCluster(QString seed)
    : seed_(std::move(seed)) {}

FakeCluster::~FakeCluster() {
    // The body runs before the members are destroyed, so the stop request comes while the
    // temporary folder still exists.
    stop();
}

bool FakeCluster::start() {
    port_ =
        server_.start({TestPaths::python3(), TestPaths::fakeClusterDir() + QStringLiteral("/fakecluster.py"),
                       statePath(), kubeconfig(), seed_, requestLogPath()});
    error_ = server_.error();
    return port_ > 0;
}

void FakeCluster::stop() {
    server_.stop();
}

bool FakeCluster::adminPost(const QString& path, const QJsonValue& body) const {
    return fakeClusterAdminRequest(port_, "POST", path, body).has_value();
}

QJsonObject FakeCluster::state() const {
    // A failed request yields an empty object, so object() then finds no items and returns
    // nullopt.
    return fakeClusterAdminRequest(port_, "GET", QStringLiteral("/_admin/state"))
        .value_or(QJsonDocument())
        .object();
}

std::optional<QJsonObject> FakeCluster::object(const QString& kind, const QString& name,
                                               const QString& ns) const {
    for (const QJsonValue& item : state().value(QLatin1String("items")).toArray()) {
        QJsonObject found = item.toObject();
        const QJsonObject meta = found.value(QLatin1String("metadata")).toObject();
        // An absent namespace reads as an empty string, so a cluster-wide object matches only when
        // ns is empty, not with the default argument.
        if (found.value(QLatin1String("kind")).toString() == kind &&
            meta.value(QLatin1String("name")).toString() == name &&
            meta.value(QLatin1String("namespace")).toString() == ns)
            return found;
    }
    return std::nullopt;
}
