// The log streams of the combined logs window without a display: the follow command each pair
// runs and its environment, seen through the recording stand-in, and the window's title.
#include "core/logs/combinedlogstreams.h"
#include "support/recorderkubectl.h"
#include "support/testpaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
QList<QJsonObject> recordedRuns(const QString& log) {
    QList<QJsonObject> runs;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            runs.append(QJsonDocument::fromJson(line).object());
    return runs;
}

QStringList words(const QJsonValue& array) {
    QStringList out;
    for (const QJsonValue& value : array.toArray())
        out.append(value.toString());
    return out;
}

QList<LogPair> pairsOf(const QStringList& texts) {
    QList<LogPair> pairs;
    for (const QString& text : texts) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        pairs.append({text.left(colon), text.mid(colon + 1)});
    }
    return pairs;
}
} // namespace

class TestLogStreams : public QObject {
    Q_OBJECT

private:
    RecorderKubectl recorder_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(recorder_.install()); }

    void cleanup() {
        RecorderKubectl::reset();
        qputenv("KUBECONFIG", "");
    }

    // One command per pair, its first word the kubectl to run; KUBECONFIG is the window's own when it
    // has one and otherwise whatever the application was started with.
    void followCommands_data() {
        QTest::addColumn<QString>("kubeConfigPath");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("namespaceName");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("expectedKubeconfig");

        QTest::newRow("window kubeconfig, two pods")
            << "/tmp/window-kubeconfig"
            << "fake-one"
            << "default" << QStringList{"web-1:nginx", "api-2:--all-containers"} << "/tmp/window-kubeconfig";
        QTest::newRow("no kubeconfig of its own")
            << ""
            << "prod"
            << "staging" << QStringList{"svc/frontend:--all-containers"} << "/from/the/app";
        QTest::newRow("deployment and job")
            << "/tmp/k"
            << "c1"
            << "kube-system" << QStringList{"deploy/coredns:--all-containers", "job/backup:--all-containers"}
            << "/tmp/k";
    }
    void followCommands() {
        QFETCH(QString, kubeConfigPath);
        QFETCH(QString, context);
        QFETCH(QString, namespaceName);
        QFETCH(QStringList, pairs);
        QFETCH(QString, expectedKubeconfig);
        const QString log = recorder_.filePath(QStringLiteral("%1.jsonl").arg(QTest::currentDataTag()));
        RecorderKubectl::record(log, "printed\n"); // the Shells copy the environment when made
        qputenv("KUBECONFIG", "/from/the/app");

        CombinedLogStreams streams;
        QString received;
        connect(&streams, &CombinedLogStreams::chunksReceived, this,
                [&received](const QList<LogChunk>& chunks) {
                    for (const LogChunk& chunk : chunks)
                        received += chunk.text;
                });
        streams.start(pairsOf(pairs), kubeConfigPath, context, namespaceName);
        QCOMPARE(int(streams.shells().size()), int(pairs.size()));
        QTRY_COMPARE_WITH_TIMEOUT(received, QString("printed\n").repeated(pairs.size()), 20000);

        const QList<QJsonObject> runs = recordedRuns(log);
        QCOMPARE(runs.size(), pairs.size());
        for (const LogPair& pair : pairsOf(pairs)) {
            const auto run = std::find_if(runs.begin(), runs.end(), [&pair](const QJsonObject& recorded) {
                return words(recorded.value("argv")).contains(pair.target);
            });
            QVERIFY2(run != runs.end(), qPrintable(pair.target));
            QCOMPARE(run->value("program").toString(), TestPaths::recorder());
            QStringList expected{"logs", "-f", "--tail=50", "--context=" + context, "-n" + namespaceName};
            if (pair.container == "--all-containers")
                expected << pair.container << "--" << pair.target;
            else
                expected << "--" << pair.target << pair.container;
            QCOMPARE(words(run->value("argv")), expected);
            const QJsonObject environment = run->value("env").toObject();
            QCOMPARE(environment.value("KUBECONFIG").toString(), expectedKubeconfig);
            QCOMPARE(environment.value("PATH").toString(), "/bin:/usr/bin/:/usr/local/bin");
        }
    }

    void windowTitle_data() {
        QTest::addColumn<QString>("namespaceName");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("title");

        QTest::newRow("two pods on all their containers")
            << "default" << QStringList{"web-1:--all-containers", "web-2:--all-containers"}
            << "default Logs | --all-containers,--all-containers";
        QTest::newRow("chosen containers") << "staging" << QStringList{"web-1:nginx", "web-1:log-shipper"}
                                           << "staging Logs | nginx,log-shipper";
        QTest::newRow("no pairs") << "default" << QStringList{} << "default Logs | ";
    }
    void windowTitle() {
        QFETCH(QString, namespaceName);
        QFETCH(QStringList, pairs);
        QFETCH(QString, title);
        QCOMPARE(CombinedLogs::windowTitle(namespaceName, pairsOf(pairs)), title);
    }
};

QTEST_GUILESS_MAIN(TestLogStreams)
#include "tst_logstreams.moc"
