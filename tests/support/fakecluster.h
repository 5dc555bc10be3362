#pragma once

#include "demo/localcluster.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// The project's fake Kubernetes API server, run for one test suite: the real kubectl talks to it
// through the kubeconfig it writes.
class FakeCluster {
public:
    explicit FakeCluster(QString seed = QStringLiteral("default"));
    ~FakeCluster();
    FakeCluster(const FakeCluster&) = delete;
    FakeCluster& operator=(const FakeCluster&) = delete;

    bool start();
    void stop();
    int port() const { return port_; }
    QString kubeconfig() const { return folder_.filePath(QStringLiteral("kubeconfig")); }
    QString statePath() const { return folder_.filePath(QStringLiteral("state.json")); }
    QString requestLogPath() const { return folder_.filePath(QStringLiteral("requests.log")); }
    QString folder() const { return folder_.path(); }
    QString lastError() const { return error_; }

    // Through the admin API (demo/README.md); a request that does not succeed fails
    // the running test with the reason.
    bool adminPost(const QString& path, const QJsonValue& body) const; // "/_admin/objects", ...
    QJsonObject state() const;                                         // the whole store, now
    // The stored object of that kind, name and namespace (`ns` empty for a cluster-wide kind).
    std::optional<QJsonObject> object(const QString& kind, const QString& name,
                                      const QString& ns = QStringLiteral("default")) const;

private:
    QString seed_;
    QTemporaryDir folder_;
    LocalCluster server_;
    int port_ = 0;
    QString error_;
};
