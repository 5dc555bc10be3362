#pragma once

#include "core/process/localcluster.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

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
    QJsonObject state() const; // the store as the server last wrote it
    QString lastError() const { return error_; }

private:
    QString seed_;
    QTemporaryDir folder_;
    LocalCluster server_;
    int port_ = 0;
    QString error_;
};
