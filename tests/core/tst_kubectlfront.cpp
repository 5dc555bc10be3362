/*
 * Drives the front's context and namespace calls with real kubectl on kubeconfig files written to
 * a temporary directory, and checks what reaches the callbacks, the file, AppState and the
 * console. The calls return before their answers come, so a test waits with QTRY macros or
 * drainQueues before it reads results or lets its locals go. Console messages go to whatever model
 * the main console resolver returns; a test that inspects them points the resolver at a model of
 * its own and puts console_ back at the end. The resolver, AppState::shared() and the default time
 * limit belong to the whole process, so what one test leaves in them is there for the next.
 */
#include "core/kubectl/appstate.h"
#include "core/kubectl/kubectl.h"
#include "core/process/dispatchqueue.h"
#include "support/drainqueues.h"
#include "support/fakecluster.h"
#include "support/processtable.h"
#include "support/silentserver.h"
#include "support/testpaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>

namespace {
// A kubeconfig with the given contexts, all pointing at `server`.
QString writeKubeconfig(const QString& path, const QStringList& contexts, const QString& current,
                        const QString& server = QStringLiteral("http://127.0.0.1:1")) {
    // All contexts share the one cluster "c" and user "u". The text ends with "contexts:", so the
    // list items must be appended straight after it.
    QString text =
        QStringLiteral("apiVersion: v1\nkind: Config\nclusters:\n- name: c\n  cluster:\n    server: %1\n"
                       "users:\n- name: u\n  user: {}\ncontexts:\n")
            .arg(server);
    for (const QString& context : contexts)
        text += QStringLiteral("- name: %1\n  context:\n    cluster: c\n    user: u\n").arg(context);
    // An empty `current` leaves the key out altogether, which is how the tests get a kubeconfig
    // with no current context.
    if (!current.isEmpty())
        text += QStringLiteral("current-context: %1\n").arg(current);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The QFile closes as the function returns, which writes the text out before a kubectl started
    // later reads it.
    file.write(text.toUtf8());
    return path;
}

// A file that cannot be read gives an empty string, so a contains() check on it fails.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Only `done` is atomic: the callback fills the names and the current context first and sets
// `done` last, and the test reads them only after it has seen `done` true. Setting it earlier
// would let the test read half-written strings.
struct ContextsResult {
    std::atomic<bool> done{false};
    QStringList names;
    QString current;
};
} // namespace

class TestKubectlFront : public QObject {
    Q_OBJECT

private:
    // Holds the kubeconfigs of all tests, so each test, and each data row that writes one, needs
    // its own file name.
    QTemporaryDir dir_;
    ConsoleModel console_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        setKubectlExecutablePath(TestPaths::kubectl());
        setMainConsoleResolver([this] { return &console_; });
        // QSignalSpy keeps the signal's arguments as QVariants, from which the tests take the
        // optional error back by type.
        qRegisterMetaType<std::optional<ConsoleError>>();
    }
    // The resolver captures `this`, so it is cleared before the test object goes.
    void cleanupTestCase() { setMainConsoleResolver({}); }

    void makeShellCarriesTheKubeconfig() {
        KubeCtl front;
        // With no configPath the Shell has either no KUBECONFIG or the one this process was
        // started with, so the test passes on machines that set the variable.
        QVERIFY(!front.makeShell()->environment.contains("KUBECONFIG") ||
                front.makeShell()->environment.value("KUBECONFIG") == qEnvironmentVariable("KUBECONFIG"));
        front.configPath = "/some/config";
        QCOMPARE(front.makeShell()->environment.value("KUBECONFIG"), QStringLiteral("/some/config"));
    }

    // The first line is the current context and the second the TAB-separated names. A single line
    // is taken as the names, with the current context empty, and empty output gives no value at
    // all, not an empty list.
    void parseContexts_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("current");
        QTest::newRow("current and two names")
            << "one\none\ttwo" << true << QStringList{"one", "two"} << "one";
        QTest::newRow("lines after the second ignored")
            << "a\na\tb\nc" << true << QStringList{"a", "b"} << "a";
        QTest::newRow("no current context: one line")
            << "one\ttwo" << true << QStringList{"one", "two"} << "";
        QTest::newRow("empty") << "" << false << QStringList{} << "";
    }
    void parseContexts() {
        QFETCH(QString, output);
        QFETCH(bool, parsed);
        QFETCH(QStringList, names);
        QFETCH(QString, current);
        const auto contexts = KubeCtl::parseContexts(output);
        QCOMPARE(contexts.has_value(), parsed);
        if (contexts) {
            QCOMPARE(contexts->names, names);
            QCOMPARE(contexts->current, current);
        }
    }

    // Real kubectl on real kubeconfig files: no server is needed for the config commands.
    void contextsFromARealKubeconfig_data() {
        QTest::addColumn<QStringList>("contexts");
        QTest::addColumn<QString>("current");
        QTest::newRow("two contexts") << QStringList{"prod", "staging"} << "staging";
        QTest::newRow("no current context") << QStringList{"prod", "staging"} << "";
    }
    void contextsFromARealKubeconfig() {
        QFETCH(QStringList, contexts);
        QFETCH(QString, current);
        KubeCtl front;
        // The name is built from the count and the current context, "contexts-2staging" and
        // "contexts-2", so the two rows do not share a file.
        front.configPath = writeKubeconfig(
            dir_.filePath("contexts-" + QString::number(contexts.size()) + current), contexts, current);
        ContextsResult result;
        front.getContexts([&result](const QStringList& names, const QString& currentContext) {
            result.names = names;
            result.current = currentContext;
            result.done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(result.done.load(), 20000);
        // The lists are compared in order: prod has to come before staging.
        QCOMPARE(result.names, contexts);
        QCOMPARE(result.current, current);
    }

    void noContexts_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("kubectlComplains");
        // An empty file is a valid configuration without contexts, so kubectl itself reports
        // nothing; the next row cannot be parsed and makes it fail.
        QTest::newRow("empty file") << "" << false;
        QTest::newRow("unreadable file") << "{{{ not: yaml: [" << true;
    }
    void noContexts() {
        QFETCH(QString, content);
        QFETCH(bool, kubectlComplains);
        const QString path = dir_.filePath(QStringLiteral("broken-%1").arg(kubectlComplains));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toUtf8());
        file.close();
        ConsoleModel console;
        // The resolver now returns a pointer to a local, so console_ has to be put back before
        // this function ends.
        setMainConsoleResolver([&console] { return &console; });
        QSignalSpy rendered(&console, &ConsoleModel::entryReady);
        KubeCtl front;
        front.configPath = path;
        std::atomic<bool> completed{false};
        front.getContexts([&completed](const QStringList&, const QString&) { completed = true; });
        // When kubectl fails, its error is reported first and the message that no contexts were
        // found follows, 2 in all; the empty file brings only the second.
        const int expected = kubectlComplains ? 2 : 1;
        QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), expected, 20000);
        QVERIFY(drainQueues());     // the run's block has ended
        QVERIFY(!completed.load()); // no completion follows
        QStringList errors;
        // Argument 1 of entryReady is the optional error. It is read without a check, as every
        // entry here has to be an error.
        for (const auto& signal : rendered)
            errors << signal.at(1).value<std::optional<ConsoleError>>()->description;
        if (kubectlComplains)
            QVERIFY2(errors.first().startsWith(
                         "No contexts could be loaded.  Please ensure you have access and try "
                         "again. \n\nGot error: "),
                     qPrintable(errors.first()));
        QCOMPARE(errors.last(),
                 QStringLiteral("No contexts could be found when running `kubectl config view`.  "
                                "Please ensure you have access to a context and try again."));
        // The config command is not echoed, unlike the namespace listing, so no entry carries a
        // command.
        for (const ConsoleEntry& entry : console.entries())
            QCOMPARE(entry.command, QString());
        setMainConsoleResolver([this] { return &console_; });
    }

    void switchingWritesTheKubeconfig() {
        KubeCtl front;
        front.configPath = writeKubeconfig(dir_.filePath("switch"), {"prod", "staging"}, "prod");
        std::atomic<int> answered{0};
        bool used = false;
        // A QVERIFY that fails inside the lambda leaves only the lambda; `answered` is then not
        // raised and the wait below times out, so the failure cannot pass unnoticed.
        front.useContext("staging", [&](bool ok) {
            used = ok;
            QVERIFY(isMainThread()); // success completes on the main queue, after appContext
            QCOMPARE(AppState::shared().appContext, QStringLiteral("staging"));
            ++answered;
        });
        QTRY_COMPARE_WITH_TIMEOUT(answered.load(), 1, 20000);
        QVERIFY(used);
        QVERIFY(readFile(front.configPath).contains("current-context: staging"));

        std::atomic<bool> setOk{false};
        front.setNamespace("kube-system", [&](bool ok) {
            setOk = ok;
            ++answered;
        });
        QTRY_COMPARE_WITH_TIMEOUT(answered.load(), 2, 20000);
        QVERIFY(setOk.load());
        // Polled, since this test does not require appNamespace to be set by the time the callback
        // runs; appContext, by contrast, is checked inside its callback.
        QTRY_COMPARE(AppState::shared().appNamespace, QStringLiteral("kube-system"));
        QVERIFY(readFile(front.configPath).contains("namespace: kube-system"));
    }

    // Many writes of one kubeconfig started together, as tabs on one file do: kubectl refuses a
    // write while another holds the file's lock, so they must run one after the other. Each named
    // context gets its own namespace, and the last context switch started is the one in force.
    void writesOfOneKubeconfigRunInOrder() {
        QStringList contexts;
        for (int i = 0; i < 8; ++i)
            contexts.append(QStringLiteral("ctx%1").arg(i));
        KubeCtl front;
        front.configPath = writeKubeconfig(dir_.filePath("lane"), contexts, "ctx0");
        std::atomic<int> succeeded{0};
        std::atomic<int> answered{0};
        // Shared by all the calls and possibly run on different threads, hence the atomic
        // counters. Answers and successes are counted apart, so a refused write ends the wait and
        // then fails the comparison.
        const auto count = [&](bool ok) {
            if (ok)
                ++succeeded;
            ++answered;
        };
        // Nothing waits between the calls, so all 16 writes are pending together. For ctx3 they
        // are the switch to ctx3 and the namespace ns-ctx3, the latter aimed at the named context,
        // whichever is current by then.
        for (const QString& context : contexts) {
            front.useContext(context, count);
            front.setNamespace("ns-" + context, context, count);
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered.load(), 2 * int(contexts.size()), 60000);
        QCOMPARE(succeeded.load(), 2 * int(contexts.size()));
        const QString text = readFile(front.configPath);
        // ctx7 is the last switch started; had the writes run in another order, a different
        // context could be left as the current one.
        QVERIFY2(text.contains("current-context: ctx7"), qPrintable(text));
        // A write that overwrote another's change would show as a missing namespace.
        for (const QString& context : contexts)
            QVERIFY2(text.contains("namespace: ns-" + context), qPrintable(text));
        // A context named like an option is still a context.
        front.configPath = writeKubeconfig(dir_.filePath("dash"), {"prod", "--dash"}, "prod");
        // The counters may be reset only because the 16 earlier answers have all arrived; a late
        // one would be counted with the next two.
        answered = 0;
        succeeded = 0;
        front.useContext("--dash", count);
        front.setNamespace("other", "--dash", count);
        QTRY_COMPARE_WITH_TIMEOUT(answered.load(), 2, 20000);
        QCOMPARE(succeeded.load(), 2);
        QVERIFY(readFile(front.configPath).contains("current-context: --dash"));
        QVERIFY(readFile(front.configPath).contains("namespace: other"));
    }

    // An empty context name does nothing, and choosing all namespaces changes only AppState.
    // Neither calls its completion, so a caller must not wait for one in these cases.
    void switchEdgeCases() {
        KubeCtl front;
        front.configPath = writeKubeconfig(dir_.filePath("edges"), {"prod"}, "prod");
        const QString before = readFile(front.configPath);
        std::atomic<int> calls{0};
        front.useContext(QString(), [&](bool) { ++calls; });
        front.setNamespace(KubeCtl::allNamespaces(), [&](bool) { ++calls; });
        QTRY_COMPARE(AppState::shared().appNamespace, KubeCtl::allNamespaces());
        // The checks below prove that something did not happen, so they mean something only after
        // all queued work has run.
        QVERIFY(drainQueues()); // whatever was started has ended
        QCOMPARE(calls.load(), 0);
        QCOMPARE(readFile(front.configPath), before); // no kubectl ran
    }

    void failedSwitchReportsAndCompletesFalse() {
        ConsoleModel console;
        setMainConsoleResolver([&console] { return &console; });
        QSignalSpy rendered(&console, &ConsoleModel::entryReady);
        // A known value to start from, as earlier tests have switched contexts in this same shared
        // state.
        AppState::shared().appContext = "unchanged";
        KubeCtl front;
        front.configPath = writeKubeconfig(dir_.filePath("fail"), {"prod"}, "prod");
        std::atomic<int> failures{0};
        front.useContext("missing", [&](bool ok) {
            if (!ok)
                ++failures;
        });
        QTRY_COMPARE_WITH_TIMEOUT(failures.load(), 1, 20000);
        // The callback and the console message may arrive in either order, so the message is
        // waited for separately.
        QTRY_COMPARE(rendered.size(), 1);
        const QString message = rendered.first().at(1).value<std::optional<ConsoleError>>()->description;
        QVERIFY2(
            message.startsWith("Context missing could not be loaded.  Please ensure you have access and try "
                               "again. \n\nGot error: "),
            qPrintable(message));
        // A refused switch must leave the application on the context it had.
        QCOMPARE(AppState::shared().appContext, QStringLiteral("unchanged"));
        setMainConsoleResolver([this] { return &console_; });
    }

    void namespacesFromTheFakeCluster() {
        FakeCluster cluster;
        QVERIFY2(cluster.start(), qPrintable(cluster.lastError()));
        ConsoleModel console;
        setMainConsoleResolver([&console] { return &console; });
        KubeCtl front;
        front.configPath = cluster.kubeconfig();
        std::atomic<bool> done{false};
        QStringList namespaces;
        front.getNamespaces([&](const QStringList& names) {
            namespaces = names;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
        QVERIFY2(namespaces.contains("default") && namespaces.contains("kube-system") &&
                     namespaces.contains("staging"),
                 qPrintable(namespaces.join(',')));
        // The namespace listing is echoed.
        QTRY_COMPARE(console.entries().size(), 1);
        // The echo shows the command as a user would type it, with the plain name kubectl and not
        // the path set in initTestCase.
        QCOMPARE(console.entries().first().command,
                 QStringLiteral("kubectl get ns -o=jsonpath={.items[*].metadata.name}"));
        setMainConsoleResolver([this] { return &console_; });
    }

    void namespacesFromAnUnreachableServer() {
        // A refused port fails at once; kubectl's own time-out would not be reached.
        KubeCtl front;
        front.configPath =
            writeKubeconfig(dir_.filePath("unreachable"), {"gone"}, "gone", "http://127.0.0.1:9");
        ConsoleModel console;
        setMainConsoleResolver([&console] { return &console; });
        QSignalSpy rendered(&console, &ConsoleModel::entryReady);
        std::atomic<bool> done{false};
        // Starts with a value the answer cannot contain, so the empty list below proves that the
        // callback ran and replaced it. A failed namespace listing still completes, with an empty
        // list, while a failed context listing does not complete.
        QStringList namespaces{"stale"};
        front.getNamespaces([&](const QStringList& names) {
            namespaces = names;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 30000);
        QCOMPARE(namespaces, QStringList{});
        QTRY_COMPARE(rendered.size(), 2); // the echo and the error message
        bool sawMessage = false;
        // Either entry may hold the error, so both are searched and one without an error is passed
        // over.
        for (const auto& signal : rendered) {
            const auto error = signal.at(1).value<std::optional<ConsoleError>>();
            if (error &&
                error->description.startsWith("No namespaces could be loaded.  Please ensure you have access "
                                              "and try again. \n\nGot error: "))
                sawMessage = true;
        }
        QVERIFY(sawMessage);
        setMainConsoleResolver([this] { return &console_; });
    }

    // A server that accepts and never answers: the namespace listing ends at its time limit with
    // an error in the console that says so, while a command the user typed, started together with
    // it, is still waiting.
    void silentServerEndsTheListingNotTheTypedCommand() {
        SilentServer silent;
        QVERIFY(silent.port() != 0);
        const QString kubeconfig = dir_.filePath("silent");
        QFile file(kubeconfig);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(silentKubeconfigText(silent.port()).toUtf8());
        file.close();
        const std::chrono::milliseconds limit(1500);
        const std::chrono::milliseconds before = Shell::defaultTimeLimit();
        // Lowered for the whole process before any Shell of this test is made, and put back at the
        // end, or later tests would run with 1.5 seconds.
        Shell::setDefaultTimeLimit(limit);
        KubeCtl front;
        front.configPath = kubeconfig;

        // The typed command's Shell, as the console makes it.
        std::shared_ptr<Shell> typed = front.makeShell();
        // A typed command may wait as long as it needs, so it gets no limit; otherwise the short
        // default could end it as well.
        typed->timeLimit.reset();
        std::atomic<bool> typedDone{false};
        // Started before the listing, so when the listing runs out of time this command has
        // already waited longer.
        typed->runAsync({"kubectl", "get", "pods"}, false, {},
                        [&](const QString&, const std::optional<QString>&) { typedDone = true; });

        ConsoleModel console;
        setMainConsoleResolver([&console] { return &console; });
        QSignalSpy rendered(&console, &ConsoleModel::entryReady);
        QElapsedTimer clock;
        clock.start();
        std::atomic<bool> done{false};
        front.getNamespaces([&](const QStringList&) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 30000);
        qInfo("the namespace listing reported after %lld ms", clock.elapsed());
        QTRY_COMPARE(rendered.size(), 2); // the echo and the error message
        // The limit of 1500 ms appears in the message as 1.5 seconds; a different limit above
        // needs a different text here.
        const QString expected = QStringLiteral("kubectl did not finish within 1.5 seconds: the server did "
                                                "not answer.");
        // Unlike with the refused port, both entries must carry an error, and both end with the
        // time-limit text.
        for (const auto& signal : rendered) {
            const auto error = signal.at(1).value<std::optional<ConsoleError>>();
            QVERIFY(error.has_value());
            QVERIFY2(error->description.endsWith(expected), qPrintable(error->description));
        }
        // The server still holds a client, so the typed command really is waiting on it.
        QVERIFY(silent.hasWaitingClient());
        QVERIFY(!typedDone.load());

        setMainConsoleResolver([this] { return &console_; });
        Shell::setDefaultTimeLimit(before);
        // Ends the typed command so that no worker is left waiting.
        const QList<qint64> children = ProcessTable::withSecondArgument("get");
        // The listing also ran as "kubectl get", so exactly one match means that its process is
        // gone and the one left is the typed command.
        QCOMPARE(children.size(), 1);
        ::kill(pid_t(children.first()), SIGTERM);
        // The typed command's callback writes to a local of this function, so the function must
        // not return before it has run.
        QTRY_VERIFY_WITH_TIMEOUT(typedDone.load(), 10000);
    }
};

// Runs the tests under a QCoreApplication without a GUI; the QTRY waits process its events, which
// lets callbacks queued to the main thread run.
QTEST_GUILESS_MAIN(TestKubectlFront)
#include "tst_kubectlfront.moc"
