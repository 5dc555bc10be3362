/*
 * Runs EditFile from start to finish, both with kubectl against a fake cluster and with a recorder
 * program in its place that logs what it was given. Each test sets the editor command provider,
 * creates an EditFile, runs it and compares the result with the entries a console emitted. Runs
 * that name no console report to the shared console_ through the main console resolver. The
 * kubectl path, the provider and the handlers outlive a single test, so a test that swaps in the
 * recorder puts kubectl back right after its run.
 */
#include "core/process/dispatchqueue.h"
#include "platform/editfile.h"
#include "support/drainqueues.h"
#include "support/fakecluster.h"
#include "support/fakeclusteradmin.h"
#include "support/testpaths.h"

#include "support/widgetlookup.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QTest>
#include <atomic>

namespace {
// A file that cannot be opened reads as empty text, so a log that was never written shows up as
// failed comparisons on an empty JSON object.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An editor that kubectl can run without a person: a script that edits the file it is given
// (its last argument) with sed, or leaves it as it is for an empty expression.
QString writeEditor(const QString& folder, const QString& sedExpression,
                    const QString& fileName = QStringLiteral("editor.sh")) {
    // The file name is the same for each row unless one is given, so a later call replaces the
    // script of an earlier one.
    const QString path = folder + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The empty loop walks over the arguments and leaves the last one in the variable last, which
    // is the file to edit.
    QString script = QStringLiteral("#!/bin/sh\nfor last; do :; done\n");
    if (!sedExpression.isEmpty())
        script += QStringLiteral("sed -i '%1' \"$last\"\n").arg(sedExpression);
    file.write(script.toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// One emitted console entry, with the error that travels as the signal's second argument placed
// beside the texts.
struct Entry {
    QString command;
    QString response;
    std::optional<ConsoleError> error;
};

QList<Entry> entriesOf(const QSignalSpy& spy) {
    QList<Entry> entries;
    for (const QList<QVariant>& arguments : spy) {
        // The values come back out of QVariant, which relies on the types registered in
        // initTestCase.
        const auto entry = arguments.at(0).value<ConsoleEntry>();
        entries.append({entry.command, entry.response, arguments.at(1).value<std::optional<ConsoleError>>()});
    }
    return entries;
}

// Filled on the edit queue's thread and read by the test's thread. Only the flags are atomic;
// output and error may be read only after done was seen as true.
struct Outcome {
    std::atomic<bool> done{false};
    std::atomic<bool> onEditQueue{false};
    QString output;
    std::optional<QString> error;
};

} // namespace

class TestEditFile : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    ConsoleModel console_;
    QTemporaryDir folder_;

    // The one call the tables make: runAsync with no console, waiting for its completion.
    void runAsync(const std::shared_ptr<EditFile>& edit, const QStringList& arguments, Outcome& outcome) {
        // The completion writes into outcome by reference, so the caller has to keep it alive
        // until done is set.
        edit->runAsync(arguments, true, {},
                       [&outcome](const QString& output, const std::optional<QString>& error) {
                           outcome.output = output;
                           outcome.error = error;
                           outcome.onEditQueue = DispatchQueue::editFileQueue().isCurrentThreadWorker();
                           // Has to be the last write: the waiting test reads the other fields as
                           // soon as it sees this flag.
                           outcome.done = true;
                       });
    }

private Q_SLOTS:
    void initTestCase() {
        // The spies store the signal's arguments as QVariant, so both types are registered before
        // the first spy is made.
        qRegisterMetaType<ConsoleEntry>();
        qRegisterMetaType<std::optional<ConsoleError>>();
        QVERIFY(folder_.isValid());
        setKubectlExecutablePath(TestPaths::kubectl());
        setMainConsoleResolver([this] { return &console_; });
        // kubectl prefers KUBE_EDITOR to EDITOR, and many of its users set it: the editor
        // chosen in the preferences must win over it. This one would leave its mark.
        const QString otherEditor =
            writeEditor(folder_.path(), "s/LOG_LEVEL: .*/LOG_LEVEL: kube-editor/", "kube-editor.sh");
        QVERIFY(!otherEditor.isEmpty());
        // Set in the process environment, so an EditFile that copied it unchanged would pass it on
        // to kubectl. The edit would then leave "kube-editor" as the log level.
        qputenv("KUBE_EDITOR", otherEditor.toLocal8Bit());
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
    }
    void cleanupTestCase() {
        // The resolver holds a pointer to this object's console, so it must not stay in place
        // after the test object is gone.
        setMainConsoleResolver({});
        EditFile::setPreferredEditorCommandProvider({});
        EditFile::setShowPreferencesHandler({});
    }

    // The real kubectl against the fake cluster, with an editor that changes the object or
    // leaves it alone (and KUBE_EDITOR naming another): the chosen editor's change reaches the
    // cluster, and the console tells which happened.
    void editWithTheRealKubectl_data() {
        QTest::addColumn<QString>("sedExpression");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("logLevelAfter");
        QTest::newRow("editor changes the object")
            << "s/LOG_LEVEL: info/LOG_LEVEL: debug/" << true << "debug";
        QTest::newRow("editor changes nothing") << "" << false << "info";
    }
    void editWithTheRealKubectl() {
        QFETCH(QString, sedExpression);
        QFETCH(bool, saved);
        QFETCH(QString, logLevelAfter);
        // Posted again for each row with LOG_LEVEL at info, so the second row does not start from
        // the debug that the first one saved.
        QJsonObject map = fakeClusterObject("ConfigMap", "edit-me");
        map.insert("data", QJsonObject{{"LOG_LEVEL", "info"}});
        QVERIFY(cluster_.adminPost("/_admin/objects", map));
        const QString editor = writeEditor(folder_.path(), sedExpression);
        // Captures the path by value, because the provider stays set after this function has
        // returned.
        EditFile::setPreferredEditorCommandProvider([editor]() -> std::optional<QString> { return editor; });

        QSignalSpy spy(&console_, &ConsoleModel::entryReady);
        const QStringList arguments{"kubectl", "edit", "-n", "default", "configmap", "edit-me", "-o", "yaml"};
        Outcome outcome;
        runAsync(EditFile::create(nullptr, cluster_.kubeconfig()), arguments, outcome);
        // The long limit leaves time for starting kubectl and the editor and for the requests to
        // the cluster.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 60000);
        QVERIFY(outcome.onEditQueue);
        // The entries may reach this thread after done is set, so their number is waited for
        // rather than checked once. There is one entry for the command and one for its return.
        QTRY_COMPARE(spy.size(), 2);

        const QList<Entry> entries = entriesOf(spy);
        const QString command = QStringLiteral("kubectl edit -n default configmap edit-me -o yaml");
        QCOMPARE(entries.at(0).command, command);
        QCOMPARE(entries.at(0).response, QString());
        QVERIFY(!entries.at(0).error);
        QCOMPARE(entries.at(1).command, QStringLiteral("Returning: ") + command);
        if (saved) {
            QCOMPARE(entries.at(1).response, QStringLiteral("Configuration saved."));
            QVERIFY(!entries.at(1).error);
            QVERIFY2(outcome.output.contains("LOG_LEVEL: debug"), qPrintable(outcome.output));
            // The output comes back without blanks or newlines at its ends, while the error text
            // below keeps its final newline.
            QCOMPARE(outcome.output, outcome.output.trimmed());
            QCOMPARE(outcome.error, std::nullopt);
        } else {
            QCOMPARE(entries.at(1).response, QString());
            QVERIFY(entries.at(1).error);
            QCOMPARE(entries.at(1).error->description, QStringLiteral("Edit cancelled, no changes made.\n"));
            QCOMPARE(outcome.output, QString());
            QCOMPARE(outcome.error, QStringLiteral("Edit cancelled, no changes made.\n"));
        }
        // Asks the cluster itself, as the output alone would not prove that the change was stored
        // or, in the other row, that nothing was.
        const std::optional<QJsonObject> stored = cluster_.object("ConfigMap", "edit-me");
        QVERIFY(stored);
        QCOMPARE(stored->value("data").toObject().value("LOG_LEVEL").toString(), logLevelAfter);
    }

    // With no editor chosen: the alert with its texts, no child and no console entry, the
    // result "No process defined", and "Open Preferences" opens the preferences.
    void editorNotSet_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("preferencesOpened");
        QTest::newRow("open preferences") << "Open Preferences" << true;
        QTest::newRow("cancel") << "Cancel" << false;
    }
    void editorNotSet() {
        QFETCH(QString, press);
        QFETCH(bool, preferencesOpened);
        QWidget window;
        auto* view = new QWidget(&window);
        window.show();
        int opened = 0;
        EditFile::setPreferredEditorCommandProvider([] { return std::optional<QString>(); });
        EditFile::setShowPreferencesHandler([&opened] { ++opened; });
        const QString log = folder_.filePath("not-set.log");
        // A log left by the row before would make the check for a kubectl run fail.
        QFile::remove(log);
        // The recorder writes its log when it runs, so a missing file afterwards shows that no
        // child was started.
        setKubectlExecutablePath(TestPaths::recorder());
        std::shared_ptr<EditFile> edit = EditFile::create(view, QString());
        edit->environment.insert("RECORDER_LOG", log);

        QSignalSpy spy(&console_, &ConsoleModel::entryReady);
        Outcome outcome;
        runAsync(edit, {"kubectl", "edit", "-n", "default", "pod", "web-1", "-o", "yaml"}, outcome);
        // The run completes while the alert is still unanswered; its result does not depend on
        // which button is pressed later.
        QTRY_VERIFY(outcome.done);
        setKubectlExecutablePath(TestPaths::kubectl());
        QCOMPARE(outcome.output, QString());
        QCOMPARE(outcome.error, QStringLiteral("No process defined"));
        QVERIFY(!edit->process);

        QMessageBox* alert = nullptr;
        // The alert may appear only after the run is done, so the lookup is repeated, and the
        // pointer found is kept for the checks that follow.
        QTRY_VERIFY((alert = window.findChild<QMessageBox*>(QStringLiteral("alertSheet"))));
        QCOMPARE(alert->text(), QStringLiteral("Editor not set"));
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("To edit files, you must first select an editor in Marrowvane: Preferences"));
        QCOMPARE(alert->buttons().size(), 2);
        QCOMPARE(alert->defaultButton()->text(), QStringLiteral("Open Preferences"));
        buttonTitled(alert, press)->click();
        QTRY_COMPARE(opened, preferencesOpened ? 1 : 0);
        // For "Cancel" the wait above succeeds at once with 0, so the queues are emptied and the
        // count is compared again to catch a late call.
        QVERIFY(drainQueues());
        QCOMPARE(opened, preferencesOpened ? 1 : 0);
        QCOMPARE(spy.size(), 0);
        QVERIFY(!QFile::exists(log)); // kubectl never ran
        // The handler refers to the local counter and must not outlive it.
        EditFile::setShowPreferencesHandler({});
    }

    // What the child gets, seen by a stand-in kubectl: the kubectl path in place of the word,
    // the arguments as given, EDITOR, the application's own PATH, KUBECONFIG only when the
    // window has a kubeconfig.
    void childArgumentsAndEnvironment_data() {
        QTest::addColumn<QString>("kubeConfigPath");
        QTest::addColumn<QString>("expectedKubeconfig");
        QTest::newRow("window with a kubeconfig") << "/configs/window"
                                                  << "/configs/window";
        QTest::newRow("window without one: the application's own") << ""
                                                                   << "/configs/application";
    }
    void childArgumentsAndEnvironment() {
        QFETCH(QString, kubeConfigPath);
        QFETCH(QString, expectedKubeconfig);
        const QByteArray savedKubeconfig = qgetenv("KUBECONFIG");
        // Set only around create(): the variable is put back before the run, and the child still
        // sees /configs/application. The environment is therefore copied when the EditFile is
        // created, not when it runs.
        qputenv("KUBECONFIG", "/configs/application");
        EditFile::setPreferredEditorCommandProvider(
            [] { return std::optional<QString>(QStringLiteral("bbedit -w --new-window")); });
        std::shared_ptr<EditFile> edit = EditFile::create(nullptr, kubeConfigPath);
        qputenv("KUBECONFIG", savedKubeconfig);
        const QString log = folder_.filePath("child.log");
        QFile::remove(log);
        // Additions go into the object's own environment, so they reach this child alone and leave
        // the test process as it was.
        edit->environment.insert("RECORDER_LOG", log);
        edit->environment.insert("RECORDER_STDOUT", "pod/web-1 edited\n");
        setKubectlExecutablePath(TestPaths::recorder());
        QSignalSpy spy(&console_, &ConsoleModel::entryReady);
        const CommandResult result =
            edit->runSync({"kubectl", "edit", "-n", "default", "pod", "web-1", "-o", "yaml"}, {});
        setKubectlExecutablePath(TestPaths::kubectl());
        QCOMPARE(result.output, QStringLiteral("pod/web-1 edited"));

        const QJsonObject run = QJsonDocument::fromJson(readFile(log).toUtf8()).object();
        QCOMPARE(run.value("program").toString(), TestPaths::recorder());
        // The word kubectl is missing from the list because it was replaced by the program path
        // checked above; the remaining seven arguments keep their order.
        QCOMPARE(run.value("argv").toArray().toVariantList(),
                 QVariantList({"edit", "-n", "default", "pod", "web-1", "-o", "yaml"}));
        const QJsonObject env = run.value("env").toObject();
        QCOMPARE(env.value("EDITOR").toString(), QStringLiteral("bbedit -w --new-window"));
        // The variable is set in this process, so its absence in the child means that it was
        // removed on purpose and EDITOR decides.
        QVERIFY2(!env.contains("KUBE_EDITOR"), qPrintable(env.value("KUBE_EDITOR").toString()));
        QCOMPARE(env.value("KUBECONFIG").toString(), expectedKubeconfig);
        QCOMPARE(env.value("PATH").toString(), qEnvironmentVariable("PATH"));
        // Comparing with the process's PATH alone would prove little if the fixed path happened to
        // be the same text, so the two are also required to differ.
        QVERIFY(env.value("PATH").toString() != Shell::fixedPath());

        QTRY_COMPARE(spy.size(), 2);
        const QList<Entry> entries = entriesOf(spy);
        QCOMPARE(entries.at(0).command, QStringLiteral("kubectl edit -n default pod web-1 -o yaml"));
        QCOMPARE(entries.at(1).command,
                 QStringLiteral("Returning: kubectl edit -n default pod web-1 -o yaml"));
    }

    // How the outcome is told, for what kubectl prints on its two streams.
    void outcome_data() {
        QTest::addColumn<QString>("stdoutText");
        QTest::addColumn<QString>("stderrText");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("output");
        // The two streams are told apart: text on the error stream does not stop "Configuration
        // saved." from being the response, and both are passed on.
        QTest::newRow("output and error") << "pod/web-1 edited\n"
                                          << "Warning: x\n"
                                          << "Configuration saved."
                                          << "pod/web-1 edited";
        QTest::newRow("output alone") << "  pod/web-1 edited\n\n"
                                      << ""
                                      << "Configuration saved."
                                      << "pod/web-1 edited";
        QTest::newRow("error alone") << ""
                                     << "error: pods \"web-1\" is invalid\n"
                                     << ""
                                     << "";
        // Silence on both streams gives an empty output and no error, yet the closing entry is
        // still emitted.
        QTest::newRow("nothing at all") << ""
                                        << ""
                                        << ""
                                        << "";
    }
    void outcome() {
        QFETCH(QString, stdoutText);
        QFETCH(QString, stderrText);
        QFETCH(QString, response);
        QFETCH(QString, output);
        // Some editor has to be set, or the run would end with "No process defined" before any
        // child starts.
        EditFile::setPreferredEditorCommandProvider(
            [] { return std::optional<QString>(QStringLiteral("true")); });
        std::shared_ptr<EditFile> edit = EditFile::create(nullptr, QString());
        edit->environment.insert("RECORDER_STDOUT", stdoutText);
        edit->environment.insert("RECORDER_STDERR", stderrText);
        setKubectlExecutablePath(TestPaths::recorder());
        // A console of its own, so the two entries seen by the spy prove that the console passed
        // in is used rather than the shared one.
        ConsoleModel given;
        QSignalSpy spy(&given, &ConsoleModel::entryReady);
        const CommandResult result = edit->runSync(
            {"kubectl", "edit", "-n", "default", "pod", "web-1", "-o", "yaml"}, ConsoleRef(&given));
        setKubectlExecutablePath(TestPaths::kubectl());
        QCOMPARE(result.output, output);
        // An empty error stream becomes no error at all, not an error with empty text. Otherwise
        // the text is handed on untrimmed, for example with the newline after "Warning: x".
        QCOMPARE(result.error, stderrText.isEmpty() ? std::nullopt : std::optional<QString>(stderrText));
        QTRY_COMPARE(spy.size(), 2);
        const Entry closing = entriesOf(spy).at(1);
        QCOMPARE(closing.command, QStringLiteral("Returning: kubectl edit -n default pod web-1 -o yaml"));
        QCOMPARE(closing.response, response);
        QCOMPARE(closing.error.has_value(), !stderrText.isEmpty());
        if (closing.error)
            QCOMPARE(closing.error->description, stderrText);
    }

    // A child that cannot start: the launch error as the result, and only the command echoed.
    void launchFailure() {
        EditFile::setPreferredEditorCommandProvider(
            [] { return std::optional<QString>(QStringLiteral("true")); });
        std::shared_ptr<EditFile> edit = EditFile::create(nullptr, QString());
        // Names a file that is never created in the folder, so starting the child fails on any
        // machine.
        edit->launchPath = folder_.filePath("no-such-launcher");
        QSignalSpy spy(&console_, &ConsoleModel::entryReady);
        const CommandResult result =
            edit->runSync({"kubectl", "edit", "-n", "default", "pod", "web-1", "-o", "yaml"}, {});
        QCOMPARE(result.output, QString());
        QVERIFY(result.error);
        QVERIFY2(result.error->startsWith("Unexpected error: ") && result.error->endsWith("."),
                 qPrintable(*result.error));
        // The reason in the middle depends on the system, so only its presence is checked: the
        // text must be longer than its fixed beginning and end together.
        QVERIFY(result.error->size() > QStringLiteral("Unexpected error: .").size());
        // Waits for the echoed command first. The second count, taken after draining, then shows
        // that no "Returning:" entry follows when nothing was launched.
        QTRY_COMPARE(spy.size(), 1);
        QVERIFY(drainQueues()); // every entry of the run was posted before runSync returned
        QCOMPARE(spy.size(), 1);
        QCOMPARE(entriesOf(spy).at(0).command, QStringLiteral("kubectl edit -n default pod web-1 -o yaml"));
    }
};

QTEST_MAIN(TestEditFile)
#include "tst_editfile.moc"
