#include "core/console/consolemodel.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"
#include "support/drainqueues.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

class TestShell : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString fakeKubectl_;

    static CommandResult run(const QStringList& arguments) {
        return Shell::create()->runSync(arguments, false, {});
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A kubectl that says how it was called, so the first-word replacement can be seen.
        fakeKubectl_ = dir_.filePath(QStringLiteral("fake-kubectl"));
        QFile script(fakeKubectl_);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // $* joins the arguments with blanks, so the output shows the words after the first:
        // kubectl config view prints fake:config view.
        script.write("#!/bin/sh\necho \"fake:$*\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setKubectlExecutablePath(fakeKubectl_);
    }

    // Only a first word that is exactly kubectl is replaced by the script's path. Other spellings
    // go to the launcher as they are, and the row then expects an error that names the word; in
    // second place the word is plain text for echo.
    void firstWordReplacement_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("failsToFindProgram");
        QTest::newRow("kubectl with arguments")
            << QStringList{"kubectl", "config", "view"} << "fake:config view" << false;
        QTest::newRow("kubectl alone") << QStringList{"kubectl"} << "fake:" << false;
        QTest::newRow("other letter case") << QStringList{"Kubectl", "get"} << "" << true;
        QTest::newRow("added character") << QStringList{"kubectl2", "get"} << "" << true;
        QTest::newRow("kubectl in second place")
            << QStringList{"echo", "kubectl", "x"} << "kubectl x" << false;
    }
    void firstWordReplacement() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(bool, failsToFindProgram);
        const CommandResult result = run(arguments);
        QCOMPARE(result.output, output);
        if (failsToFindProgram) {
            QVERIFY(result.error.has_value());
            QVERIFY2(result.error->contains(arguments.first()), qPrintable(*result.error));
        } else {
            QVERIFY(!result.error.has_value());
        }
    }

    void echoShowsTheCommandAsPassed() {
        ConsoleModel console;
        Shell::create()->runSync({"kubectl", "config", "view"}, true, &console);
        QTRY_COMPARE(console.entries().size(), 1);
        QCOMPARE(console.entries().first().command, QStringLiteral("kubectl config view"));
        QCOMPARE(console.entries().first().response, QStringLiteral("fake:config view\n"));
    }

    void emptyArgumentListPrintsTheEnvironment() {
        const CommandResult result = run({});
        QVERIFY(result.output.split('\n').contains(QStringLiteral("PATH=/bin:/usr/bin/:/usr/local/bin")));
        QVERIFY(!result.error.has_value());
    }

    // The child's sh expands both names, so this shows what reached the process; a variable
    // inserted into environment is added beside the fixed PATH and does not replace it.
    void childEnvironment() {
        auto shell = Shell::create();
        shell->environment.insert(QStringLiteral("KUBECONFIG"), QStringLiteral("/some/config"));
        const CommandResult result = shell->runSync({"sh", "-c", "echo \"$PATH|$KUBECONFIG\""}, false, {});
        QCOMPARE(result.output, QStringLiteral("/bin:/usr/bin/:/usr/local/bin|/some/config"));
    }

    void outputTrimmedEchoUntrimmed() {
        ConsoleModel console;
        // After sh -c and its script, the next word becomes $0, which the script ignores: it only
        // puts a real TAB into the command. The \t in the printf format is a backslash and a
        // letter, so the echoed command keeps it, and printf turns it into the TAB of the output.
        const CommandResult result =
            Shell::create()->runSync({"sh", "-c", "printf '  a\\tb \\n\\n'", "x\ty"}, true, &console);
        QCOMPARE(result.output, QStringLiteral("a\tb"));
        QVERIFY(!result.error.has_value());
        QTRY_COMPARE(console.entries().size(), 1);
        // TABs show as two blanks in the echo, in the command text and in the response.
        QCOMPARE(console.entries().first().command, QStringLiteral("sh -c printf '  a\\tb \\n\\n' x  y"));
        QCOMPARE(console.entries().first().response, QStringLiteral("  a  b \n\n"));
    }

    // An error is whatever readable text came on stderr, untrimmed; the exit code plays no part.
    // Bytes 0377 and 0376 cannot occur in UTF-8, so one of them makes the whole stream count as
    // empty.
    void errorText_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<QString>("error");
        QTest::newRow("stderr only") << "echo oops >&2"
                                     << "" << true << "oops\n";
        QTest::newRow("empty stderr is none") << "echo fine"
                                              << "fine" << false << "";
        QTest::newRow("non-zero exit without stderr looks fine") << "echo out; exit 3"
                                                                 << "out" << false << "";
        QTest::newRow("stdout not UTF-8") << "printf '\\377\\376'; echo warn >&2"
                                          << "" << true << "warn\n";
        QTest::newRow("stderr not UTF-8 is none") << "echo out; printf '\\377' >&2"
                                                  << "out" << false << "";
    }
    void errorText() {
        QFETCH(QString, script);
        QFETCH(QString, output);
        QFETCH(bool, hasError);
        QFETCH(QString, error);
        const CommandResult result = run({"sh", "-c", script});
        QCOMPARE(result.output, output);
        QCOMPARE(result.error.has_value(), hasError);
        if (hasError)
            QCOMPARE(*result.error, error);
    }

    void echoOfErrorsAndUnreadableOutput_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("errorLine");
        QTest::newRow("stderr only") << "echo oops >&2"
                                     << ""
                                     << "oops\n";
        QTest::newRow("unreadable stdout") << "printf '\\377'; echo bad >&2"
                                           << ""
                                           << "bad\n";
        QTest::newRow("unreadable stdout, no stderr") << "printf '\\377'"
                                                      << ""
                                                      << "";
    }
    void echoOfErrorsAndUnreadableOutput() {
        QFETCH(QString, script);
        QFETCH(QString, response);
        QFETCH(QString, errorLine);
        ConsoleModel console;
        // The spy must be connected before the run, or the signal could be missed; its second
        // argument carries the error. In the row with neither readable output nor stderr an entry
        // with an empty response still comes.
        QSignalSpy rendered(&console, &ConsoleModel::entryReady);
        Shell::create()->runSync({"sh", "-c", script}, true, &console);
        QTRY_COMPARE(rendered.size(), 1);
        QCOMPARE(console.entries().first().response, response);
        const auto error = rendered.first().at(1).value<std::optional<ConsoleError>>();
        QCOMPARE(error.has_value(), !errorLine.isEmpty());
        if (error) {
            QCOMPARE(error->description, errorLine);
            QCOMPARE(error->domain, QStringLiteral("Console"));
        }
    }

    // The fill bytes are turned into letters, so the output is valid UTF-8 with no blanks to trim
    // and the sizes come out exact. Were stdout read to its end before stderr, the child would
    // block on a full stderr pipe and never close stdout.
    void largeStderrBeforeStdoutCloses() {
        // Far more than a pipe holds on stderr while stdout stays open: both must complete.
        const CommandResult result = run(
            {"sh", "-c", "head -c 700000 /dev/zero | tr '\\0' e >&2; head -c 300000 /dev/zero | tr '\\0' o"});
        QVERIFY(result.error.has_value());
        QCOMPARE(result.error->size(), 700000);
        QCOMPARE(result.output.size(), 300000);
    }

    void launchFailure() {
        ConsoleModel console;
        auto shell = Shell::create();
        // The launcher itself is absent, so no process starts and the error is made by Shell, not
        // read from stderr.
        shell->launchPath = dir_.filePath(QStringLiteral("no-such-launcher"));
        const CommandResult result = shell->runSync({"kubectl", "version"}, true, &console);
        QCOMPARE(result.output, QString());
        QVERIFY(result.error.has_value());
        QVERIFY2(result.error->startsWith(QStringLiteral("Unexpected error: ")), qPrintable(*result.error));
        QVERIFY(result.error->endsWith(QLatin1Char('.')));
        QVERIFY(result.error->size() > QStringLiteral("Unexpected error: .").size());
        QVERIFY(drainQueues());                // an echo would have been posted before runSync returned
        QCOMPARE(console.entries().size(), 0); // a failed start is not echoed
    }

    void noEchoWhenNotAsked() {
        ConsoleModel console;
        // The resolver would supply a console for the second run, so its silence shows that the
        // flag decides and not the lack of a place to write.
        setMainConsoleResolver([&console] { return &console; });
        Shell::create()->runSync({"echo", "hi"}, false, &console);
        Shell::create()->runSync({"echo", "hi"}, false, {});
        QVERIFY(drainQueues()); // an echo would have been posted before runSync returned
        QCOMPARE(console.entries().size(), 0);
        setMainConsoleResolver({});
    }

    void runAsyncCompletesOnAWorkerAfterTheEcho() {
        ConsoleModel mainConsole;
        setMainConsoleResolver([&mainConsole] { return &mainConsole; });
        std::atomic<bool> done{false};
        std::atomic<bool> onWorker{false};
        QString output;
        qsizetype entriesSeenAfterCompletion = -1;
        Shell::create()->runAsync({"echo", "async"}, true, {},
                                  [&](const QString& out, const std::optional<QString>&) {
                                      onWorker = QThread::currentThread() != qApp->thread() &&
                                                 DispatchQueue::shellQueue().isCurrentThreadWorker();
                                      output = out;
                                      // The echo was posted before this ran: a main-queue block queued now
                                      // sees it.
                                      dispatchMainAsync([&] {
                                          entriesSeenAfterCompletion = mainConsole.entries().size();
                                          done = true;
                                      });
                                  });
        // done is set last, so once it is seen, output and the count are complete. The wait must
        // turn the event loop, because the block that sets it and the echo both run there.
        QTRY_VERIFY(done.load());
        QVERIFY(onWorker.load());
        QCOMPARE(output, QStringLiteral("async"));
        QCOMPARE(entriesSeenAfterCompletion, 1);
        QCOMPARE(mainConsole.entries().first().command, QStringLiteral("echo async"));
        setMainConsoleResolver({});
    }

    void runAsyncResolvesTheConsoleWhenTheRunStarts() {
        ConsoleModel first;
        ConsoleModel second;
        ConsoleModel* current = &first;
        // The resolver reads current through a reference, so assigning to it later changes what a
        // later call would get. The sleep keeps the command running across the switch; its echo
        // must still go to first.
        setMainConsoleResolver([&current] { return current; });
        std::atomic<bool> done{false};
        Shell::create()->runAsync({"sh", "-c", "sleep 0.3; echo late"}, true, {},
                                  [&](const QString&, const std::optional<QString>&) { done = true; });
        // The block that starts the run resolves its console: the first.
        QCoreApplication::sendPostedEvents();
        current = &second;
        QTRY_VERIFY(done.load());
        QTRY_COMPARE(first.entries().size(), 1);
        QCOMPARE(second.entries().size(), 0);
        setMainConsoleResolver({});
    }

    void postingToAConsoleThatIsGoneDropsTheEntry() {
        ConsoleModel fallback;
        setMainConsoleResolver([&fallback] { return &fallback; });
        // The entry is posted while its console lives, and the console is deleted before the event
        // loop runs. It must be dropped and not sent on to the main console: fallback holds one
        // entry, and it is the one posted second.
        auto* doomed = new ConsoleModel;
        postConsoleEntry(QStringLiteral("c"), QStringLiteral("r"), std::nullopt, doomed);
        delete doomed;
        postConsoleEntry(QStringLiteral("main"), QString(), std::nullopt, {});
        QTRY_COMPARE(fallback.entries().size(), 1);
        QCOMPARE(fallback.entries().first().command, QStringLiteral("main"));
        setMainConsoleResolver({});
        postConsoleError(QStringLiteral("nowhere"), std::nullopt, {}); // no main window: dropped
        QVERIFY(drainQueues());
    }

    void streamDeliversChunksAsTheyArrive() {
        auto shell = Shell::create();
        QByteArrayList outputs;
        QByteArrayList errors;
        std::atomic<int> chunks{0};
        std::atomic<bool> ended{false};
        shell->runStreaming(
            {"sh", "-c", "echo one; sleep 0.3; printf '\\377'; sleep 0.3; echo two; sleep 0.3; echo err >&2"},
            [&](const QByteArray& output, const QByteArray& error) {
                dispatchMainAsync([&, output, error] {
                    if (output.isEmpty())
                        errors.append(error);
                    else
                        outputs.append(output);
                    ++chunks;
                });
            },
            [&] { ended = true; });
        QTRY_VERIFY(shell->isStreaming());
        QTRY_COMPARE(chunks.load(), 4);
        // Pieces arrive apart, one per write, their bytes as written; the end is told.
        QCOMPARE(outputs, (QByteArrayList{"one\n", "\377", "two\n"}));
        QCOMPARE(errors, QByteArrayList{"err\n"});
        QTRY_VERIFY(!shell->isStreaming()); // ended: no handler, no process
        QVERIFY(ended.load());
    }

    void releasedStreamStopsDelivering() {
        auto shell = Shell::create();
        QMutex mutex;
        QStringList chunks;
        std::atomic<bool> endTold{false};
        // Ended, the child writes once more before it exits: nothing of that may arrive, since
        // it is written only after the Shell is gone.
        shell->runStreaming(
            {"sh", "-c",
             QStringLiteral("trap 'echo after; exit 0' TERM; while true; do echo tick; sleep "
                            "0.1; done")},
            [&](const QByteArray& output, const QByteArray&) {
                QMutexLocker lock(&mutex);
                chunks.append(QString::fromUtf8(output));
            },
            [&] { endTold = true; });
        QTRY_VERIFY([&] {
            QMutexLocker lock(&mutex);
            return !chunks.isEmpty();
        }());
        QTRY_VERIFY(shell->isStreaming());
        shell.reset();
        QVERIFY(DispatchQueue::shellQueue().waitForDone(5000)); // the child was ended, the worker freed
        QMutexLocker lock(&mutex);
        QVERIFY2(!chunks.join(QString()).contains("after"), qPrintable(chunks.join(QString())));
        QVERIFY(!endTold.load());
    }

    void secondStreamTerminatesTheFirst() {
        auto shell = Shell::create();
        std::atomic<bool> secondStarted{false};
        shell->runStreaming({"sh", "-c", "trap 'exit 0' TERM; while true; do sleep 0.1; done"},
                            [](const QByteArray&, const QByteArray&) {});
        QTRY_VERIFY(shell->isStreaming());
        shell->runStreaming({"echo", "second"}, [&](const QByteArray& output, const QByteArray&) {
            if (output == "second\n")
                secondStarted = true;
        });
        QTRY_VERIFY(secondStarted.load());
        QVERIFY(DispatchQueue::shellQueue().waitForDone(5000));
        QVERIFY(!shell->isStreaming());
    }

    void streamThatCannotStart() {
        auto shell = Shell::create();
        shell->launchPath = dir_.filePath(QStringLiteral("no-such-launcher"));
        std::atomic<bool> reported{false};
        std::atomic<bool> ended{false};
        shell->runStreaming(
            {"x"},
            [&](const QByteArray& output, const QByteArray& error) {
                reported = output.isEmpty() && error.startsWith("Unexpected error: ");
            },
            [&] { ended = reported.load(); });
        QTRY_VERIFY(ended.load());
        QVERIFY(DispatchQueue::shellQueue().waitForDone(5000));
        QVERIFY(!shell->isStreaming());
    }
};

// Posted blocks, the QTRY_ waits and qApp->thread() need an application object, but no windows.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
