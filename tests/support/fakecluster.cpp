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
    process_.setProgram(TestPaths::python3());
    process_.setArguments({TestPaths::fakeClusterDir() + QStringLiteral("/fakecluster.py"),
                           QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"),
                           statePath(), QStringLiteral("--kubeconfig"), kubeconfig(),
                           QStringLiteral("--seed"), seed_, QStringLiteral("--log"), requestLogPath()});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    QByteArray seen;
    while (process_.waitForReadyRead(20000)) {
        seen += process_.readAllStandardOutput();
        const qsizetype at = seen.indexOf("READY ");
        if (at >= 0 && seen.indexOf('\n', at) > at) {
            port_ = seen.mid(at + 6, seen.indexOf('\n', at) - at - 6).trimmed().toInt();
            return port_ > 0;
        }
    }
    error_ = QStringLiteral("the fake cluster did not start: ") + QString::fromUtf8(seen);
    return false;
}

void FakeCluster::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QJsonObject FakeCluster::state() const {
    QFile file(statePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
