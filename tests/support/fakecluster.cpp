#include "support/fakecluster.h"

#include "support/testpaths.h"

#include <QFile>
#include <QJsonDocument>

FakeCluster::FakeCluster(QString seed)
    : seed_(std::move(seed)) {}

FakeCluster::~FakeCluster() {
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

QJsonObject FakeCluster::state() const {
    QFile file(statePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
