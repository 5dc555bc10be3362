#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The project's fake Kubernetes API server (demo/fakecluster.py) as a child
// process on a free loopback port: the demo runs on it and the tests talk to it through the
// real kubectl. It never outlives its parent, and is stopped when this object goes.
class LocalCluster final {
public:
    LocalCluster() = default;
    ~LocalCluster() { stop(); }
    LocalCluster(const LocalCluster&) = delete;
    LocalCluster& operator=(const LocalCluster&) = delete;

    struct Options {
        QString python;
        QString script;
        QString statePath;
        QString kubeconfigPath;
        QString seed = QStringLiteral("default");
        QString requestLogPath; // none when empty
    };

    // Starts the server and waits for its "READY <port>" line; the port, or 0 with `error()` set.
    int start(const Options& options, int timeoutMsecs = 20000);
    void stop();
    QString error() const { return error_; }

private:
    QProcess process_;
    QString error_;
};
