#include "core/process/childprocesses.h"
#include "core/process/commandrunner.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

using AtQuit = CommandRunner::AtQuit;
Q_DECLARE_METATYPE(CommandRunner::AtQuit)

namespace {
// Far above what any of these runs takes; only there so that a hang fails instead of waiting.
constexpr int kNoHangMsecs = 20000;

Command shellCommand(const QString& script) {
    return {
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, QProcessEnvironment::systemEnvironment()};
}

bool isRunning(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    const char state = end >= 0 && end + 2 < text.size() ? text.at(end + 2) : 0;
    return state != 0 && state != 'Z' && state != 'X';
}

// The id a child wrote into `path` ("echo $$ > path"), once it is there whole; 0 until then.
qint64 pidIn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    return text.endsWith('\n') ? text.trimmed().toLongLong() : 0;
}

void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// One run of a runner on a thread of its own, blocking or streaming, as a worker does it.
class BackgroundRun {
public:
    BackgroundRun(CommandRunner& runner, bool streaming)
        : runner_(runner)
        , thread_(QThread::create([this, &runner, streaming] {
            if (streaming)
                runner.runStreaming([this](const QByteArray& output, const QByteArray& error) {
                    QMutexLocker lock(&mutex_);
                    chunks_.append(error.isEmpty() ? "out:" + output : "err:" + error);
                    onRunThread_ = onRunThread_ && QThread::currentThread() == thread_.get();
                });
            else
                outcome_ = runner.run();
        })) {
        thread_->start();
    }
    // A case that failed half-way leaves no child waiting for its minute.
    ~BackgroundRun() {
        if (!thread_->isFinished())
            runner_.terminate();
        thread_->wait();
    }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    bool waitForEnd(int msecs = kNoHangMsecs) { return thread_->wait(QDeadlineTimer(msecs)); }
    const CommandOutcome& outcome() const { return outcome_; }
    QByteArrayList chunks() const {
        QMutexLocker lock(&mutex_);
        return chunks_;
    }
    bool chunksOnRunThread() const {
        QMutexLocker lock(&mutex_);
        return onRunThread_;
    }

private:
    mutable QMutex mutex_;
    QByteArrayList chunks_;
    bool onRunThread_ = true;
    CommandOutcome outcome_;
    CommandRunner& runner_;
    std::unique_ptr<QThread> thread_;
};
} // namespace

class TestCommandRunner : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }
    // A file of the running case alone.
    QString caseFile(const QString& suffix) const {
        QString name = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-') +
                       QString::fromLatin1(QTest::currentDataTag()) + suffix;
        return path(name.replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')));
    }

    // A child that writes its id to `pidFile` and then waits, for as long as `release` does not
    // exist (a minute at most).
    static QString waitingScript(const QString& pidFile, const QString& release, bool ignoresTerm = false) {
        return QStringLiteral("%1echo $$ > '%2'; i=0; while [ ! -e '%3' ] && [ $i -lt 6000 ]; do sleep 0.01; "
                              "i=$((i+1)); done; echo released")
            .arg(ignoresTerm ? QStringLiteral("trap '' TERM; ") : QString(), pidFile, release);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // What a blocking run gives back, through pipes and through files: the streams decoded
    // strictly as UTF-8 (not valid: none), the error none when standard error was empty, the
    // exit status unread; the echo sees the same outcome before the run returns.
    void blockingRun_data() {
        QTest::addColumn<AtQuit>("atQuit");
        QTest::addColumn<bool>("readAtEnd");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("hasOutput");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<QString>("error");
        const struct {
            AtQuit atQuit;
            bool readAtEnd;
            const char* mode;
        } modes[] = {{AtQuit::End, false, "pipes"},
                     {AtQuit::End, true, "read at end"},
                     {AtQuit::LeaveRunning, false, "files"}};
        for (const auto& [atQuit, readAtEnd, mode] : modes) {
            QTest::addRow("%s: output trimmed, TABs kept", mode)
                << atQuit << readAtEnd << "printf '  a\\tb \\n\\n'" << true << "  a\tb \n\n"
                << "a\tb" << false << "";
            QTest::addRow("%s: multi-byte text", mode)
                << atQuit << readAtEnd
                << "printf '\\342\\202\\254 \\303\\274\\n'; printf '\\342\\202\\254\\n' >&2" << true
                << QString::fromUtf8("\u20ac \u00fc\n") << QString::fromUtf8("\u20ac \u00fc") << true
                << QString::fromUtf8("\u20ac\n");
            QTest::addRow("%s: stderr only", mode) << atQuit << readAtEnd << "echo oops >&2" << true << ""
                                                   << "" << true << "oops\n";
            QTest::addRow("%s: non-zero exit without stderr", mode)
                << atQuit << readAtEnd << "echo out; exit 3" << true << "out\n"
                << "out" << false << "";
            QTest::addRow("%s: stdout not UTF-8", mode)
                << atQuit << readAtEnd << "printf 'ok\\377'; echo warn >&2" << false << ""
                << "" << true << "warn\n";
            QTest::addRow("%s: stdout ends inside a character", mode)
                << atQuit << readAtEnd << "printf 'ok \\342\\202'" << false << ""
                << "" << false << "";
            QTest::addRow("%s: stderr not UTF-8 is none", mode)
                << atQuit << readAtEnd << "echo out; printf '\\377' >&2" << true << "out\n"
                << "out" << false << "";
            QTest::addRow("%s: nothing at all", mode) << atQuit << readAtEnd << "true" << true << ""
                                                      << "" << false << "";
        }
    }
    void blockingRun() {
        QFETCH(AtQuit, atQuit);
        QFETCH(bool, readAtEnd);
        QFETCH(QString, script);
        QFETCH(bool, hasOutput);
        QFETCH(QString, output);
        QFETCH(QString, trimmed);
        QFETCH(bool, hasError);
        QFETCH(QString, error);
        ChildProcesses children;
        Command command = shellCommand(script);
        command.outputReadAtEnd = readAtEnd;
        CommandRunner runner(command, atQuit, children);
        QList<CommandOutcome> echoed;
        runner.setEcho([&echoed](const CommandOutcome& outcome) { echoed.append(outcome); });
        const CommandOutcome outcome = runner.run();
        QVERIFY(outcome.started);
        QCOMPARE(outcome.output.has_value(), hasOutput);
        if (hasOutput)
            QCOMPARE(*outcome.output, output);
        QCOMPARE(outcome.error.has_value(), hasError);
        if (hasError)
            QCOMPARE(*outcome.error, error);
        const CommandResult result = outcome.result();
        QCOMPARE(result.output, trimmed);
        QCOMPARE(result.error, outcome.error);
        QCOMPARE(echoed.size(), 1);
        QCOMPARE(echoed.first().output, outcome.output);
        QCOMPARE(echoed.first().error, outcome.error);
    }

    // The child gets exactly the program, arguments and environment of the command: the
    // arguments as they are (blanks and empty ones kept), nothing of the application's
    // environment that the command does not hold.
    void childGetsExactlyTheCommand() {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("ONLY"), QStringLiteral("this one"));
        CommandRunner runner({QStringLiteral("/usr/bin/env"), {}, environment});
        QCOMPARE(runner.run().output, QStringLiteral("ONLY=this one\n"));

        Command command = shellCommand(QStringLiteral("printf '%s|' \"$@\""));
        command.arguments << QStringLiteral("zero") << QStringLiteral("a b") << QString()
                          << QStringLiteral("$HOME");
        QCOMPARE(CommandRunner(command).run().output, QStringLiteral("a b||$HOME|"));
    }

    // A child that writes far more than a pipe holds to both streams, in turns: each stream is
    // read while the child runs, so neither write blocks it, and both texts come back whole.
    void bothStreamsDrainedWhileRunning_data() {
        QTest::addColumn<AtQuit>("atQuit");
        QTest::addColumn<bool>("readAtEnd");
        QTest::newRow("pipes") << AtQuit::End << false;
        QTest::newRow("read at end") << AtQuit::End << true;
        QTest::newRow("files") << AtQuit::LeaveRunning << false;
    }
    void bothStreamsDrainedWhileRunning() {
        QFETCH(AtQuit, atQuit);
        QFETCH(bool, readAtEnd);
        const QString script = QStringLiteral("head -c 150000 /dev/zero | tr '\\0' o; "
                                              "head -c 200000 /dev/zero | tr '\\0' e >&2; "
                                              "head -c 150000 /dev/zero | tr '\\0' p; "
                                              "head -c 100000 /dev/zero | tr '\\0' f >&2");
        ChildProcesses children;
        Command command = shellCommand(script);
        command.outputReadAtEnd = readAtEnd;
        const CommandOutcome outcome = CommandRunner(command, atQuit, children).run();
        QVERIFY(outcome.output && outcome.error);
        QCOMPARE(*outcome.output, QString(150000, QLatin1Char('o')) + QString(150000, QLatin1Char('p')));
        QCOMPARE(*outcome.error, QString(200000, QLatin1Char('e')) + QString(100000, QLatin1Char('f')));
    }

    // A run whose output is read at its end writes both streams into files that are the owner's
    // alone and have no name left while it runs (the output holds objects and secrets); any other
    // run the application ends writes into pipes.
    void whereTheStreamsGo_data() {
        QTest::addColumn<bool>("readAtEnd");
        QTest::addColumn<QString>("expected");
        QTest::newRow("read at end") << true << "file 600 unnamed|file 600 unnamed|";
        QTest::newRow("pipes") << false << "pipe 600 pipe|pipe 600 pipe|";
    }
    void whereTheStreamsGo() {
        QFETCH(bool, readAtEnd);
        QFETCH(QString, expected);
        // The kind, the permission bits and whether the name is gone, of this shell's streams. The
        // name goes once the child has started, so the child waits a while for that first.
        Command command = shellCommand(QStringLiteral(
            "for fd in 1 2; do f=/proc/$$/fd/$fd; i=0; while [ $i -lt 1000 ]; do "
            "case \"$(readlink $f)\" in *'(deleted)'|pipe:*) break;; esac; sleep 0.01; i=$((i+1)); done; "
            "if [ -p $f ]; then k=pipe; elif [ -f $f ]; then k=file; else k=other; fi; "
            "case \"$(readlink $f)\" in *'(deleted)') n=unnamed;; pipe:*) n=pipe;; *) n=named;; esac; "
            "printf '%s %s %s|' $k $(stat -L -c %a $f) $n; done"));
        command.outputReadAtEnd = readAtEnd;
        ChildProcesses children;
        const CommandOutcome outcome = CommandRunner(command, AtQuit::End, children).run();
        QCOMPARE(outcome.error, std::nullopt);
        QCOMPARE(outcome.output.value_or(QString()), expected);
    }

    // A program that cannot be started: "Unexpected error: " with the platform's description and
    // a full stop, nothing echoed; a stream tells it as its one error piece.
    void launchFailure_data() {
        QTest::addColumn<AtQuit>("atQuit");
        QTest::addColumn<bool>("streaming");
        QTest::newRow("blocking, pipes") << AtQuit::End << false;
        QTest::newRow("blocking, files") << AtQuit::LeaveRunning << false;
        QTest::newRow("streaming") << AtQuit::End << true;
    }
    void launchFailure() {
        QFETCH(AtQuit, atQuit);
        QFETCH(bool, streaming);
        const QString program = path(QStringLiteral("no-such-program"));
        // Started as the runner starts its children, so the platform words it the same.
        QProcess reference;
        reference.setProgram(program);
        reference.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        reference.start();
        QVERIFY(!reference.waitForStarted());
        const QString expected =
            QStringLiteral("Unexpected error: ") + reference.errorString() + QLatin1Char('.');
        QVERIFY2(!reference.errorString().isEmpty(), qPrintable(expected));

        ChildProcesses children;
        CommandRunner runner({program, {QStringLiteral("x")}, QProcessEnvironment::systemEnvironment()},
                             atQuit, children);
        if (streaming) {
            QByteArrayList chunks;
            runner.runStreaming([&chunks](const QByteArray& output, const QByteArray& error) {
                chunks.append(output + '|' + error);
            });
            QCOMPARE(chunks, QByteArrayList{'|' + expected.toUtf8()});
            return;
        }
        int echoes = 0;
        runner.setEcho([&echoes](const CommandOutcome&) { ++echoes; });
        const CommandOutcome outcome = runner.run();
        QVERIFY(!outcome.started);
        QCOMPARE(outcome.output, std::nullopt);
        QCOMPARE(outcome.error, std::optional<QString>(expected));
        QCOMPARE(outcome.result().output, QString());
        QCOMPARE(echoes, 0);
    }

    // A stream hands each piece on, on its own thread, while the child runs: the child writes
    // its next piece only once the test has seen the one before. The bytes come as they were
    // written, UTF-8 or not (the last piece on standard error is not).
    void streamingChunksInOrder() {
        const QString a = path(QStringLiteral("gate-a"));
        const QString b = path(QStringLiteral("gate-b"));
        const QString c = path(QStringLiteral("gate-c"));
        const QString script = QStringLiteral("echo one; while [ ! -e '%1' ]; do sleep 0.01; done; "
                                              "echo two >&2; while [ ! -e '%2' ]; do sleep 0.01; done; "
                                              "printf '\\377' >&2; while [ ! -e '%3' ]; do sleep 0.01; done; "
                                              "echo three")
                                   .arg(a, b, c);
        ChildProcesses children;
        CommandRunner runner(shellCommand(script), AtQuit::End, children);
        BackgroundRun run(runner, true);
        QTRY_COMPARE_WITH_TIMEOUT(run.chunks(), QByteArrayList{"out:one\n"}, kNoHangMsecs);
        touch(a);
        QTRY_COMPARE_WITH_TIMEOUT(run.chunks(), (QByteArrayList{"out:one\n", "err:two\n"}), kNoHangMsecs);
        touch(b);
        QTRY_COMPARE_WITH_TIMEOUT(run.chunks(), (QByteArrayList{"out:one\n", "err:two\n", "err:\377"}),
                                  kNoHangMsecs);
        touch(c);
        QVERIFY(run.waitForEnd());
        QCOMPARE(run.chunks(), (QByteArrayList{"out:one\n", "err:two\n", "err:\377", "out:three\n"}));
        QVERIFY(run.chunksOnRunThread());
    }

    // The registry holds a child from its start until it has ended, for a blocking run and for
    // a stream; a child that is to outlive the application is never in it.
    void registryHoldsTheLiveChild_data() {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<AtQuit>("atQuit");
        QTest::addColumn<bool>("readAtEnd");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("blocking") << false << AtQuit::End << false << true;
        QTest::newRow("blocking, read at end") << false << AtQuit::End << true << true;
        QTest::newRow("streaming") << true << AtQuit::End << false << true;
        QTest::newRow("left running at quit") << false << AtQuit::LeaveRunning << false << false;
    }
    void registryHoldsTheLiveChild() {
        QFETCH(bool, streaming);
        QFETCH(AtQuit, atQuit);
        QFETCH(bool, readAtEnd);
        QFETCH(bool, recorded);
        const QString pidFile = caseFile(QStringLiteral(".pid"));
        const QString release = caseFile(QStringLiteral(".release"));
        ChildProcesses children;
        Command command = shellCommand(waitingScript(pidFile, release));
        command.outputReadAtEnd = readAtEnd;
        CommandRunner runner(command, atQuit, children);
        BackgroundRun run(runner, streaming);
        qint64 pid = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pid = pidIn(pidFile)) != 0, kNoHangMsecs);
        QVERIFY(isRunning(pid));
        QCOMPARE(children.contains(pid), recorded);
        touch(release);
        QVERIFY(run.waitForEnd());
        QVERIFY(!children.contains(pid));
        QVERIFY(!isRunning(pid));
        if (streaming)
            QCOMPARE(run.chunks(), QByteArrayList{"out:released\n"});
        else
            QCOMPARE(run.outcome().result().output, QStringLiteral("released"));
    }

    // Quitting ends every recorded child, known by its id, at once: asked to end, or killed
    // after the grace when it does not; the runs come back. A child started after that is
    // ended as soon as it has started.
    void quitEndsRunningChildren_data() {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("ignoresTerm");
        QTest::newRow("blocking") << false << false;
        QTest::newRow("streaming") << true << false;
        QTest::newRow("blocking, deaf to SIGTERM") << false << true;
        QTest::newRow("streaming, deaf to SIGTERM") << true << true;
    }
    void quitEndsRunningChildren() {
        QFETCH(bool, streaming);
        QFETCH(bool, ignoresTerm);
        const QString pidFile = caseFile(QStringLiteral(".pid"));
        ChildProcesses children;
        // Never released: only the quit can end it within the minute it waits.
        CommandRunner runner(shellCommand(waitingScript(pidFile, path(QStringLiteral("never")), ignoresTerm)),
                             AtQuit::End, children);
        BackgroundRun run(runner, streaming);
        qint64 pid = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pid = pidIn(pidFile)) != 0, kNoHangMsecs);
        QTRY_VERIFY_WITH_TIMEOUT(children.contains(pid), kNoHangMsecs);

        children.endAll(300);
        QVERIFY(run.waitForEnd());
        QVERIFY(!isRunning(pid));
        QVERIFY(!children.contains(pid));

        const QString laterPidFile = caseFile(QStringLiteral(".later.pid"));
        CommandRunner later(shellCommand(waitingScript(laterPidFile, path(QStringLiteral("never")))),
                            AtQuit::End, children);
        BackgroundRun laterRun(later, streaming);
        QVERIFY(laterRun.waitForEnd());
        if (const qint64 laterPid = pidIn(laterPidFile))
            QVERIFY(!isRunning(laterPid));
    }

    // A child that is to outlive the application is not ended at quit: it finishes by itself,
    // and its run still reads what it wrote.
    void quitLeavesAChildThatOutlivesTheApplication() {
        const QString pidFile = path(QStringLiteral("outlives.pid"));
        const QString release = path(QStringLiteral("outlives.release"));
        ChildProcesses children;
        CommandRunner runner(shellCommand(waitingScript(pidFile, release)), AtQuit::LeaveRunning, children);
        BackgroundRun run(runner, false);
        qint64 pid = 0;
        QTRY_VERIFY_WITH_TIMEOUT((pid = pidIn(pidFile)) != 0, kNoHangMsecs);
        children.endAll(300);
        QVERIFY(isRunning(pid));
        QVERIFY(!run.waitForEnd(0));
        touch(release);
        QVERIFY(run.waitForEnd());
        QCOMPARE(run.outcome().result().output, QStringLiteral("released"));
    }

    // `terminate`, from another thread, ends the child that runs, or the next one as soon as it
    // has started.
    void terminateEndsTheChild_data() {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("beforeTheStart");
        QTest::newRow("blocking, running") << false << false;
        QTest::newRow("streaming, running") << true << false;
        QTest::newRow("blocking, before the start") << false << true;
        QTest::newRow("streaming, before the start") << true << true;
    }
    void terminateEndsTheChild() {
        QFETCH(bool, streaming);
        QFETCH(bool, beforeTheStart);
        const QString pidFile = caseFile(QStringLiteral(".pid"));
        ChildProcesses children;
        CommandRunner runner(shellCommand(waitingScript(pidFile, path(QStringLiteral("never")))), AtQuit::End,
                             children);
        if (beforeTheStart)
            runner.terminate();
        BackgroundRun run(runner, streaming);
        if (!beforeTheStart) {
            QTRY_VERIFY_WITH_TIMEOUT(pidIn(pidFile) != 0, kNoHangMsecs);
            runner.terminate();
        }
        QVERIFY(run.waitForEnd());
        if (const qint64 pid = pidIn(pidFile))
            QVERIFY(!isRunning(pid));
        if (streaming)
            QVERIFY2(!run.chunks().contains("out:released\n"), run.chunks().join('|').constData());
        else
            QCOMPARE(run.outcome().result().output, QString());
    }

    // A blocking run with a time limit: a child that ends in time keeps its own outcome; one that
    // is still running at the limit is ended (SIGTERM, or SIGKILL when it ignores that) and the
    // run's error says the server did not answer, whatever the child printed.
    void timeLimitEndsTheChild_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("endedAtTheLimit");
        QTest::addColumn<QString>("output");
        QTest::newRow("ends in time") << "echo done" << false << "done";
        QTest::newRow("still running")
            << "echo $$ > \"$PIDFILE\"; echo partial; exec sleep 60" << true << "partial";
        QTest::newRow("ignores SIGTERM") << "trap '' TERM; echo $$ > \"$PIDFILE\"; echo partial; "
                                            "while :; do sleep 0.05; done"
                                         << true << "partial";
    }
    void timeLimitEndsTheChild() {
        QFETCH(QString, script);
        QFETCH(bool, endedAtTheLimit);
        QFETCH(QString, output);
        const QString pidFile = caseFile(QStringLiteral(".pid"));
        Command command = shellCommand(script);
        command.environment.insert(QStringLiteral("PIDFILE"), pidFile);
        command.timeLimit = std::chrono::milliseconds(1500);
        ChildProcesses children;
        CommandRunner runner(command, AtQuit::End, children);
        const CommandOutcome outcome = runner.run();
        QVERIFY(outcome.started);
        QCOMPARE(outcome.result().output, output);
        if (endedAtTheLimit) {
            QCOMPARE(outcome.error,
                     QStringLiteral("kubectl did not finish within 1.5 seconds: the server did not answer."));
            QVERIFY(!isRunning(pidIn(pidFile)));
        } else {
            QCOMPARE(outcome.error, std::nullopt);
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandRunner)
#include "tst_commandrunner.moc"
