#include "support/fakecluster.h"
#include "support/silentserver.h"
#include "support/testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

namespace {
// Far above what a quit takes; before, a quit waited for its children (45 s for `sleep 45`,
// kubectl's own time-out for a listing that gets no answer, for ever for a watch).
constexpr qint64 kNoHangMsecs = 5000;

QByteArray readProcFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList commandLine(qint64 pid) {
    QStringList words;
    for (const QByteArray& word : readProcFile(pid, "cmdline").split('\0'))
        if (!word.isEmpty())
            words.append(QString::fromLocal8Bit(word));
    return words;
}

// The state letter and the parent of a process, from /proc/PID/stat ("PID (NAME) S PPID ...").
struct ProcessStat {
    char state = 0;
    qint64 parent = 0;
};
ProcessStat processStat(qint64 pid) {
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    return fields.size() > 1 ? ProcessStat{fields.at(0).at(0), fields.at(1).toLongLong()} : ProcessStat{};
}

bool isRunning(qint64 pid) {
    const char state = processStat(pid).state;
    return state != 0 && state != 'Z' && state != 'X';
}

// The running child of `parent` whose command line holds `words` in a row, or 0.
qint64 childRunning(qint64 parent, const QStringList& words) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || processStat(pid).parent != parent || !isRunning(pid))
            continue;
        const QStringList line = commandLine(pid);
        for (qsizetype at = 0; at + words.size() <= line.size(); ++at)
            if (line.mid(at, words.size()) == words)
                return pid;
    }
    return 0;
}

QString writeFile(const QString& path, const QByteArray& content, bool executable = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString appLabelOf(const QJsonObject& state, const QString& pod) {
    for (const QJsonValue& item : state.value(QStringLiteral("items")).toArray()) {
        const QJsonObject metadata = item.toObject().value(QStringLiteral("metadata")).toObject();
        if (item.toObject().value(QStringLiteral("kind")) == QLatin1String("Pod") &&
            metadata.value(QStringLiteral("name")) == pod)
            return metadata.value(QStringLiteral("labels"))
                .toObject()
                .value(QStringLiteral("app"))
                .toString();
    }
    return {};
}
} // namespace

// Quitting while children run: the application is gone at once, the commands and streams it
// started are ended with it, and a `kubectl edit` waiting for its editor goes on by itself.
// The application runs as its own process (the harness builds it as its main does, or the
// application binary itself), so that the time from Quit to its exit can be seen.
class TestQuit : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    QTemporaryDir folder_;
    QTemporaryDir appCopies_{TestPaths::scratchDir() + "/app-XXXXXX"};
    QList<qint64> strays_; // ended in cleanup, should a case stop half-way

    QString harness() const {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/quitharness");
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KUBECONFIG"), cluster_.kubeconfig());
        environment.remove(QStringLiteral("KUBE_EDITOR"));
        return environment;
    }

    bool waitForReady(QProcess& process) {
        return QTest::qWaitFor([&process] { return process.peek(1024).contains("ready\n"); }, 60000);
    }

    // Quit through the menu's key or by SIGTERM; the milliseconds until the process had exited,
    // or -1 when it did not exit in time.
    qint64 quit(QProcess& process, const QString& by) {
        QElapsedTimer clock;
        clock.start();
        if (by == QLatin1String("Quit"))
            process.write("quit\n");
        else
            ::kill(pid_t(process.processId()), by == QLatin1String("SIGKILL") ? SIGKILL : SIGTERM);
        if (!process.waitForFinished(int(kNoHangMsecs)))
            return -1;
        return clock.elapsed();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY2(QFileInfo(harness()).isExecutable(), qPrintable(harness()));
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
    }
    void cleanup() {
        for (const qint64 pid : std::as_const(strays_))
            if (isRunning(pid))
                ::kill(pid_t(pid), SIGKILL);
        strays_.clear();
    }

    // A command typed into the console that would run for long (a program, a kubectl watch):
    // Quit, or SIGTERM, ends the application at once and the child with it.
    void quitEndsTypedCommands_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("child");
        QTest::addColumn<QString>("quitBy");
        for (const QString by : {"Quit", "SIGTERM"}) {
            QTest::addRow("sleep, %s", qPrintable(by)) << "sleep 45" << QStringList{"sleep", "45"} << by;
            QTest::addRow("watch, %s", qPrintable(by))
                << "kubectl get pods -w" << QStringList{"get", "pods", "-w"} << by;
        }
    }
    void quitEndsTypedCommands() {
        QFETCH(QString, typed);
        QFETCH(QStringList, child);
        QFETCH(QString, quitBy);
        QProcess app;
        app.setProcessEnvironment(environment());
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(harness(), {"type", typed});
        QVERIFY(app.waitForStarted());
        QVERIFY(waitForReady(app));
        qint64 pid = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pid = childRunning(app.processId(), child)) != 0, 30000);
        strays_.append(pid);

        const qint64 took = quit(app, quitBy);
        QVERIFY2(took >= 0, "the application did not end");
        qInfo("from %s to the exit: %lld ms", qPrintable(quitBy), took);
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY2(!isRunning(pid), qPrintable(commandLine(pid).join(' ')));
    }

    // The application killed outright while a long child runs: nothing ends the children in
    // order, yet none of them goes on without it.
    void killedApplicationLeavesNoChild_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("child");
        QTest::newRow("sleep") << "sleep 300" << QStringList{"sleep", "300"};
        QTest::newRow("watch") << "kubectl get pods -w" << QStringList{"get", "pods", "-w"};
    }
    void killedApplicationLeavesNoChild() {
        QFETCH(QString, typed);
        QFETCH(QStringList, child);
        QProcess app;
        app.setProcessEnvironment(environment());
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(harness(), {"type", typed});
        QVERIFY(app.waitForStarted());
        QVERIFY(waitForReady(app));
        qint64 pid = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pid = childRunning(app.processId(), child)) != 0, 30000);
        strays_.append(pid);

        QVERIFY2(quit(app, QStringLiteral("SIGKILL")) >= 0, "the application was not killed");
        QCOMPARE(app.exitStatus(), QProcess::CrashExit);
        QTRY_VERIFY2_WITH_TIMEOUT(!isRunning(pid), qPrintable(commandLine(pid).join(' ')), 10000);
    }

    // An action's program still running at the end, with a child of its own in the background and a
    // daemon that left its process group and parent: none of them outlives the application, whether
    // it quits or is killed.
    void actionProgramsEndWithTheApplication_data() {
        QTest::addColumn<QString>("quitBy");
        QTest::newRow("Quit") << "Quit";
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("SIGKILL") << "SIGKILL";
    }
    void actionProgramsEndWithTheApplication() {
        QFETCH(QString, quitBy);
        const QString data = folder_.filePath(QStringLiteral("action-data-") + quitBy);
        const QString action = data + "/Marrowvane/Actions/Leftovers";
        QVERIFY(QDir().mkpath(action));
        writeFile(action + "/config.json", R"({"scope": "namespace"})");
        writeFile(action + "/main.sh",
                  R"(#!/bin/sh
sleep 100000 &
echo $! > "$PIDS/sleep.tmp" && mv "$PIDS/sleep.tmp" "$PIDS/sleep"
( setsid sh -c 'echo $$ > "$1.tmp" && mv "$1.tmp" "$1"; exec sleep 100001' sh "$PIDS/daemon" & )
echo $$ > "$PIDS/main.tmp" && mv "$PIDS/main.tmp" "$PIDS/main"
wait
)",
                  true);
        const QString pids = data + "/pids";
        QVERIFY(QDir().mkpath(pids));
        QProcessEnvironment env = environment();
        env.insert("XDG_DATA_HOME", data);
        env.insert("PIDS", pids);
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(harness(), {"action", "Leftovers"});
        QVERIFY(app.waitForStarted());
        QVERIFY(waitForReady(app));
        QMap<QString, qint64> running;
        for (const QString name : {"main", "sleep", "daemon"}) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pids + '/' + name), 30000);
            QFile file(pids + '/' + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const qint64 pid = file.readAll().trimmed().toLongLong();
            QVERIFY2(isRunning(pid), qPrintable(name));
            running.insert(name, pid);
            strays_.append(pid);
        }

        QVERIFY2(quit(app, quitBy) >= 0, "the application did not end");
        for (auto it = running.cbegin(); it != running.cend(); ++it)
            QTRY_VERIFY2_WITH_TIMEOUT(!isRunning(it.value()),
                                      qPrintable(it.key() + ": " + commandLine(it.value()).join(' ')), 10000);
    }

    // An edit whose editor is open when the user quits: the application ends at once, kubectl
    // goes on, and when the editor is closed the edit reaches the cluster.
    void quitLeavesAnOpenEditToFinish_data() {
        QTest::addColumn<QString>("quitBy");
        QTest::newRow("Quit") << "Quit";
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("SIGKILL") << "SIGKILL"; // killed outright: the edit still goes on
    }
    void quitLeavesAnOpenEditToFinish() {
        QFETCH(QString, quitBy);
        const QString pod = QStringLiteral("web-7d4b9c8f6-abcde");
        const QString value = QStringLiteral("edited-after-%1").arg(quitBy.toLower());
        const QString folder = folder_.filePath(QStringLiteral("edit-") + quitBy);
        QVERIFY(QDir().mkpath(folder));
        // The editor's launcher: says it is open, stays open until the test closes it (a file
        // appears; it gives up after a minute), then edits the pod's app label.
        writeFile(folder + "/subl",
                  "#!/bin/sh\n"
                  "for last; do :; done\n"
                  ": > \"$EDIT_CLOSE.open\"\n"
                  "i=0\n"
                  "while [ ! -e \"$EDIT_CLOSE\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                  "echo 'the editor was closed' >&2\n"
                  "sed -i \"s/^\\(    app: \\).*/\\1$EDIT_VALUE/\" \"$last\"\n",
                  true);
        const QString close = folder + "/close";
        QProcessEnvironment env = environment();
        env.insert("PATH", folder + ':' + env.value("PATH"));
        env.insert("EDIT_CLOSE", close);
        env.insert("EDIT_VALUE", value);

        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(harness(), {"edit", pod});
        QVERIFY(app.waitForStarted());
        QVERIFY(waitForReady(app));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(close + ".open"), 60000);
        const qint64 edit = childRunning(
            app.processId(), {"edit", "--context=fake-one", "-n", "default", "pod", "-o", "yaml", "--", pod});
        QVERIFY(edit != 0);
        strays_.append(edit);

        const qint64 took = quit(app, quitBy);
        QVERIFY2(took >= 0, "the application waited for the editor");
        qInfo("from %s to the exit: %lld ms", qPrintable(quitBy), took);
        if (quitBy != QLatin1String("SIGKILL")) {
            QCOMPARE(app.exitStatus(), QProcess::NormalExit);
            QCOMPARE(app.exitCode(), 0);
        }
        QVERIFY(isRunning(edit));
        QVERIFY(appLabelOf(cluster_.state(), pod) != value); // not yet applied

        // The user closes the editor: kubectl applies the edit and ends.
        writeFile(close, "");
        QTRY_COMPARE_WITH_TIMEOUT(appLabelOf(cluster_.state(), pod), value, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(edit), 30000);
    }

    // Quit, or SIGTERM, while a Python action runs or waits for its turn: whatever the script
    // does (a loop, a long sleep), the process is gone within a second, and a run queued behind
    // the running one was never shown as running.
    void quitWhilePythonRuns_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("quitBy");
        QTest::addColumn<QString>("started");      // what the last script to start prints
        QTest::addColumn<QStringList>("shown");    // console lines that come first
        QTest::addColumn<QString>("neverRunning"); // a title never shown as running
        QTest::newRow("A Log, then B Loop; Quit")
            << QStringList{"A Log", "B Loop"} << "Quit"
            << "looping" << QStringList{"entry: A Log ran", "running: Running: B Loop"} << "";
        QTest::newRow("A Log, then B Loop; SIGTERM")
            << QStringList{"A Log", "B Loop"} << "SIGTERM"
            << "looping" << QStringList{"entry: A Log ran", "running: Running: B Loop"} << "";
        QTest::newRow("B Loop with A Log queued behind it")
            << QStringList{"B Loop", "A Log"} << "Quit"
            << "looping" << QStringList{"running: Running: B Loop"} << "A Log";
        QTest::newRow("C Sleep, ten seconds") << QStringList{"C Sleep"} << "Quit"
                                              << "sleeping" << QStringList{"running: Running: C Sleep"} << "";
    }
    void quitWhilePythonRuns() {
        QFETCH(QStringList, chosen);
        QFETCH(QString, quitBy);
        QFETCH(QString, started);
        QFETCH(QStringList, shown);
        QFETCH(QString, neverRunning);
        // A new data folder whose actions folder holds the three smart actions.
        const QString data = folder_.filePath(QStringLiteral("python-") + QTest::currentDataTag())
                                 .replace(' ', '-')
                                 .remove(',')
                                 .remove(';');
        const QString actions = data + "/Marrowvane/Actions";
        const QMap<QString, QString> scripts{
            {"A Log", "        self._logger.log.append('A Log ran')\n"},
            {"B Loop", "        print('looping', flush=True)\n"
                       "        while True:\n"
                       "            time.sleep(0.1)\n"},
            {"C Sleep", "        print('sleeping', flush=True)\n"
                        "        time.sleep(10)\n"},
        };
        for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
            const QString folder = actions + '/' + it.key();
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(!writeFile(folder + "/config.json", R"({"scope": "namespace", "is_smart_action": true})")
                         .isEmpty());
            QVERIFY(
                !writeFile(folder + "/main.py",
                           ("import time\n\nclass Logger:\n    def __init__(self):\n        self.log = []\n\n"
                            "class Action:\n    def __init__(self):\n        self._logger = Logger()\n\n"
                            "    def run(self):\n" +
                            it.value())
                               .toUtf8())
                     .isEmpty());
        }
        QProcessEnvironment env = environment();
        env.insert("XDG_DATA_HOME", data);
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(harness(), QStringList{"actions"} + chosen);
        QVERIFY(app.waitForStarted());
        const qint64 pid = app.processId();
        QString output;
        const auto printed = [&app, &output](const QString& line) {
            output += QString::fromLocal8Bit(app.readAllStandardOutput());
            return output.split('\n').contains(line);
        };
        QVERIFY2(QTest::qWaitFor([&] { return printed("ready") && printed(started); }, 60000),
                 qPrintable(output));
        for (const QString& line : shown)
            QVERIFY2(QTest::qWaitFor([&] { return printed(line); }, 20000), qPrintable(output));

        QElapsedTimer clock;
        clock.start();
        if (quitBy == QLatin1String("Quit"))
            app.write("quit\n");
        else
            ::kill(pid_t(pid), SIGTERM);
        QVERIFY2(app.waitForFinished(int(kNoHangMsecs)), "the application did not end");
        const qint64 took = clock.elapsed();
        qInfo("from %s to the exit: %lld ms", qPrintable(quitBy), took);
        QVERIFY2(took < 1000, qPrintable(QString::number(took)));
        QVERIFY(!isRunning(pid));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        output += QString::fromLocal8Bit(app.readAllStandardOutput());
        if (!neverRunning.isEmpty()) {
            QVERIFY2(!output.contains("running: Running: " + neverRunning), qPrintable(output));
            QVERIFY2(!output.contains("A Log ran"), qPrintable(output));
        }
    }

    // A data folder where the store cannot be made or opened (tests run as root, whom permission
    // bits do not stop, so a file stands where a folder belongs, or a folder where the store's
    // file belongs): the store holds nothing, so Quit reports it and ends normally.
    void quitWithAStoreThatCannotBeOpened_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file in place of the data folder") << "Marrowvane"
                                                            << ""
                                                            << "Unresolved error cannot create %1/Marrowvane";
        QTest::newRow("a file in place of its parent")
            << "share"
            << ""
            << "Unresolved error cannot create %1/share/Marrowvane";
        QTest::newRow("a folder in place of the store") << ""
                                                        << "Marrowvane/Marrowvane.sqlite"
                                                        << "Unresolved error ";
    }
    void quitWithAStoreThatCannotBeOpened() {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        const QString data =
            folder_.filePath(QStringLiteral("data-") + QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(QDir().mkpath(data));
        if (!file.isEmpty())
            QVERIFY(!writeFile(data + '/' + file, "not a folder").isEmpty());
        if (!folder.isEmpty())
            QVERIFY(QDir().mkpath(data + '/' + folder));
        QProcessEnvironment env = environment();
        env.insert("XDG_DATA_HOME", file == "share" ? data + "/share" : data);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(harness(), {"type", "kubectl version --client"});
        QVERIFY(app.waitForStarted());
        QVERIFY(waitForReady(app));

        const qint64 took = quit(app, QStringLiteral("Quit"));
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        QVERIFY2(took >= 0, qPrintable(errors));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY2(errors.contains(message.contains("%1") ? message.arg(data) : message), qPrintable(errors));
    }

    // The application binary failing to start: exit status 1 with the reason on standard error.
    // On the offscreen platform nobody could see the dialog, so it ends without waiting for one.
    void startupFailures_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("its kubectl is missing") << "kubectl";
        QTest::newRow("its action supervisor is missing") << "supervisor";
        QTest::newRow("the cache folder cannot be made") << "cache";
    }
    void startupFailures() {
        QFETCH(QString, failure);
        QString binary = TestPaths::appDir() + "/bin/marrowvane";
        QProcessEnvironment env = environment();
        QString message;
        if (failure == "kubectl" || failure == "supervisor") {
            // An app folder with the binary alone, or with its kubectl beside it.
            const QString root = appCopies_.filePath("app-without-" + failure);
            QVERIFY(QDir().mkpath(root + "/bin") && QDir().mkpath(root + "/libexec/marrowvane"));
            QFile::remove(root + "/bin/marrowvane");
            QVERIFY(TestPaths::placeAppBinary(root + "/bin/marrowvane"));
            binary = root + "/bin/marrowvane";
            if (failure == "supervisor") {
                QFile::remove(root + "/libexec/marrowvane/kubectl");
                QVERIFY(QFile::link(TestPaths::kubectl(), root + "/libexec/marrowvane/kubectl"));
            }
            message =
                QStringLiteral("Marrowvane cannot start: its %1 is missing (%2/libexec/marrowvane/%3).")
                    .arg(failure == "kubectl" ? "kubectl" : "action supervisor", QDir(root).canonicalPath(),
                         failure == "kubectl" ? "kubectl" : "actionsupervisor");
        } else {
            const QString cache = writeFile(folder_.filePath("cache-is-a-file"), "not a folder");
            QVERIFY(!cache.isEmpty());
            env.insert("XDG_CACHE_HOME", cache);
            message =
                QStringLiteral("Unable to create cache directory: cannot create the folder %1/").arg(cache);
        }
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(binary);
        QVERIFY(app.waitForStarted());
        QVERIFY2(app.waitForFinished(int(kNoHangMsecs)), "the application waited");
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        QVERIFY2(errors.contains(message), qPrintable(errors));
    }

    // The application binary itself, its listing of namespaces waiting on a server that accepts
    // but never answers: SIGTERM ends it at once, and the kubectl child with it.
    void applicationQuitsWhileAListingWaits() {
        SilentServer silent;
        QVERIFY(silent.port() != 0);
        const QString kubeconfig = writeFile(
            folder_.filePath("silent-kubeconfig"),
            QStringLiteral("apiVersion: v1\nkind: Config\nclusters:\n- name: silent\n  cluster:\n"
                           "    server: http://127.0.0.1:%1\nusers:\n- name: u\n  user: {}\n"
                           "contexts:\n- name: silent\n  context:\n    cluster: silent\n    user: u\n"
                           "current-context: silent\n")
                .arg(silent.port())
                .toUtf8());
        QProcessEnvironment env = environment();
        env.insert("KUBECONFIG", kubeconfig);
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(TestPaths::appDir() + "/bin/marrowvane");
        QVERIFY(app.waitForStarted());
        qint64 pid = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pid = childRunning(app.processId(), {"get", "ns"})) != 0, 30000);
        strays_.append(pid);
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasWaitingClient(), 30000); // it is waiting for an answer

        const qint64 took = quit(app, QStringLiteral("SIGTERM"));
        QVERIFY2(took >= 0, "the application waited for kubectl");
        qInfo("from SIGTERM to the exit: %lld ms", took);
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY2(!isRunning(pid), qPrintable(commandLine(pid).join(' ')));
    }
};

QTEST_GUILESS_MAIN(TestQuit)
#include "tst_quit.moc"
