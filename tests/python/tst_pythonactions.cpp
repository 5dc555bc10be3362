/*
 * Runs Python actions in the embedded interpreter the way a user would and checks what reaches the
 * console, the dialogs, the notification service and child processes. A test writes an action
 * folder, performs the action from the main thread, answers the dialogs it raises and reads the
 * entries collected from the console. The interpreter, console, window and entry list are shared
 * by the tests, so set-up happens once in a fixed order, and the work between tests clears the
 * entries and waits for the queue to drain. Two further tests start the application binary itself,
 * with and without its Python runtime.
 */
#include "core/actions/customactionitem.h"
#include "core/actions/script.h"
#include "core/actions/terminalrun.h"
#include "core/console/consolemodel.h"
#include "core/process/commandrunner.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"
#include "platform/alerts.h"
#include "python/pythonenvironment.h"
#include "python/pythonscript.h"
#include "python/pythonthread.h"
#include "support/fakecluster.h"
#include "support/fakenotificationservice.h"
#include "support/testpaths.h"
#include "support/widgetlookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace py = pybind11;

namespace {
// What every test script builds on: a logger, a form and its fields, as a script author writes them.
const QString kPrelude = QStringLiteral(R"(import os, sys

class Logger:
    def __init__(self):
        self.log = []

class Form:
    def __init__(self, fields):
        self.fields = fields

class Field:
    def __init__(self, field_type, label=None, placeholder=None, initial=None, choices=(), checked=False):
        self.field_type = field_type
        self.label = label
        self.placeholder = placeholder
        self.initial = initial
        self.choices = choices
        self.checked = checked

class Base:
    def __init__(self):
        self._logger = Logger()
        self._state = {}
        self._callback = None
        self.form = Form({})

    def log(self, line):
        self._logger.log.append(line)

)");

// One console entry as the console received it: the command and the error's text.
struct Entry {
    QString command;
    // Empty when the entry carried no error, which is how errors() tells the two kinds apart.
    QString error;
};

// The stand-in service registered on a connection of its own, as a separate program's would, for
// as long as it lives.
class NotificationBus {
public:
    // The steps are chained with &&, so a failed connection leaves the object and the name
    // unregistered and registered_ false.
    NotificationBus()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "service")) {
        registered_ = bus_.isConnected() &&
                      bus_.registerObject("/org/freedesktop/Notifications", &service,
                                          QDBusConnection::ExportAllSlots) &&
                      bus_.registerService("org.freedesktop.Notifications");
    }
    // Closing the named connection matters as much as giving up the name: connectToBus with
    // "service" would otherwise hand the next instance the old connection.
    ~NotificationBus() {
        bus_.unregisterService("org.freedesktop.Notifications");
        bus_.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("service");
    }
    // Kept apart from registered() because the tests treat the two differently: no bus skips the
    // test, while a bus that refuses the registration fails it.
    bool connected() const { return bus_.isConnected(); }
    bool registered() const { return registered_; }
    // Declared before bus_, so it is constructed first and destroyed last, and the exported object
    // outlives the connection member.
    FakeNotificationService service;

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

// The alert shown on the window now, or null.
QMessageBox* shownMessageBox(QWidget* window) {
    // The search covers the window's whole child tree, and a closed box may still be in it until
    // it is deleted, hence the visibility check.
    for (QMessageBox* box : window->findChildren<QMessageBox*>())
        if (box->isVisible())
            return box;
    return nullptr;
}

// QMessageBox is itself a QDialog, so alerts turn up in this search and have to be excluded. The
// child named "pythonForm" then tells an action's form from other dialogs. Returns null when no
// form is visible.
QDialog* shownForm(QWidget* window) {
    for (QDialog* dialog : window->findChildren<QDialog*>())
        if (dialog->isVisible() && !qobject_cast<QMessageBox*>(dialog) &&
            dialog->findChild<QWidget*>("pythonForm"))
            return dialog;
    return nullptr;
}

QStringList buttonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text();
    // Button order depends on the platform's style; sorting lets a test compare against a fixed
    // list such as "No", "Yes".
    texts.sort();
    return texts;
}
} // namespace

// One interpreter and one set of resolvers serve the whole class, so a module imported by one test
// stays imported for the later ones. A test that queues a run has to leave it able to finish,
// because cleanup() waits for that.
class TestPythonActions : public QObject {
    Q_OBJECT

    QTemporaryDir actions_;
    // The resolver set in initTestCase() hands out this object's address, so the runs' output
    // arrives here.
    ConsoleModel console_;
    // Handed out as the main window; the tests look for alerts and forms among its children, so it
    // has to be shown before an action runs.
    QWidget window_;
    // Filled by the entryReady connection in the order of arrival and cleared before each test and
    // each data row.
    QList<Entry> entries_;
    // Counted up per written action, so that folders and titles do not collide: the first is
    // "action1" with the title "Action 1".
    int actionCount_ = 0;

    // An action folder holding main.py (the prelude and `body`) and a config.json of a smart action.
    std::shared_ptr<CustomActionItem> writeAction(const QString& body, const QString& mainName = "main.py") {
        // The count goes up before anything can fail, so a failed attempt does not leave its
        // half-made folder to the next action.
        const QString folder = actions_.filePath(QStringLiteral("action%1").arg(++actionCount_));
        if (!QDir().mkpath(folder))
            return nullptr;
        QFile main(folder + "/" + mainName);
        QFile config(folder + "/config.json");
        if (!main.open(QIODevice::WriteOnly) || !config.open(QIODevice::WriteOnly))
            return nullptr;
        // The prelude comes first in the same file, so line numbers in tracebacks are shifted by
        // its length; failuresReachTheConsole() allows for this.
        main.write((kPrelude + body).toUtf8());
        config.write(R"({"scope": "namespace", "is_smart_action": true})");
        // Closing flushes both files, so that their full text is on disk before the item is
        // created from them.
        main.close();
        config.close();
        return CustomActionItem::create(QStringLiteral("Action %1").arg(actionCount_), std::nullopt,
                                        std::nullopt, main.fileName(), config.fileName());
    }

    // Replaces the whole file, creating it if needed. The QFile closes on return, so the new text
    // is written out before the caller queues the next run.
    static bool rewrite(const QString& path, const QString& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

    // Runs as the user starts it: from the main thread, with the window's environment.
    void perform(const std::shared_ptr<CustomActionItem>& action, ActionEnvironment environment = {}) {
        // Fills in just the names the caller left out: a call with {"NAMESPACE",
        // "leaky-namespace"} keeps that value and gains the other two.
        for (const auto& [name, value] : {std::pair{"KUBECONFIG", ""}, std::pair{"CONTEXT", "test-context"},
                                          std::pair{"NAMESPACE", "test-namespace"}})
            if (!environment.contains(name))
                environment.insert(name, value);
        action->perform(environment);
    }

    // Evaluates a Python expression in a turn of its own, after everything queued before it, and
    // gives back its str().
    QString evaluate(const QString& expression) {
        // Held by a shared pointer because the turn may still run after the wait below has timed
        // out and this function has returned.
        auto result = std::make_shared<std::optional<QString>>();
        // Turns pass in the order they were queued, so an answer here also shows that the turns
        // queued earlier are over. The tests use this as a barrier as well as for reading Python
        // state.
        PythonThread::queueTurn([result, expression] {
            try {
                // The expression is evaluated in the namespace of __main__, not in the action's
                // module. Names of an action are therefore reached through sys.modules, as in
                // __import__('sys').modules['main'].
                const py::object value =
                    py::eval(expression.toStdString(), py::module_::import("__main__").attr("__dict__"));
                *result = QString::fromStdString(std::string(py::str(value)));
            } catch (const py::error_already_set& error) {
                *result = QStringLiteral("error: ") + QString::fromUtf8(error.what());
            }
        });
        // The wait keeps the main event loop going, so dialogs and console blocks are still
        // handled meanwhile. A timeout gives a text that no caller expects, so the caller's
        // comparison fails instead of hanging.
        if (!QTest::qWaitFor([&] { return result->has_value(); }, 20000))
            return QStringLiteral("no answer");
        // The entries posted in the turns before reach the console in a main-queue block, which
        // hands them on in a block of its own: two rounds of the main queue see both done.
        for (int round = 0; round < 2; ++round) {
            // A fresh flag per round, shared with the block for the same reason as the result
            // above. The second block is posted after the first has run, so it lands behind
            // whatever the first round's blocks posted.
            auto passed = std::make_shared<bool>(false);
            dispatchMainAsync([passed] { *passed = true; });
            if (!QTest::qWaitFor([&] { return *passed; }, 20000))
                return QStringLiteral("no main queue");
        }
        return **result;
    }

    // Error entries are included and show up as empty strings, so a test that expects an error
    // removes its entry before comparing commands.
    QStringList commands() const {
        QStringList list;
        for (const Entry& entry : entries_)
            list << entry.command;
        return list;
    }

    QStringList errors() const {
        QStringList list;
        for (const Entry& entry : entries_)
            if (!entry.error.isEmpty())
                list << entry.error;
        return list;
    }

    // Waits until the run has finished (the running list is empty again) and every turn queued so
    // far has passed.
    bool runFinished() {
        // Both the list of titles and the console's own running state have to settle. An empty
        // list alone does not mean that queued turns have passed or that their entries have
        // arrived, which is what the evaluation after it establishes.
        if (!QTest::qWaitFor(
                [this] { return console_.scriptsRunning.isEmpty() && !console_.isScriptRunning(); }, 20000))
            return false;
        return evaluate("1") == "1";
    }

private Q_SLOTS:
    // The order matters. PATH is changed before the environment is captured, so the capture
    // contains the other python3, and the capture comes before the Python set-up, so the
    // interpreter's variables are not in it. The factory, paths and resolvers are in place before
    // the first action runs.
    void initTestCase() {
        QVERIFY(actions_.isValid());
        // Another python3 first on PATH, as a pyenv shim is on many machines.
        QVERIFY(QDir().mkpath(actions_.filePath("bin")));
        QFile impostor(actions_.filePath("bin/python3"));
        QVERIFY(impostor.open(QIODevice::WriteOnly));
        impostor.write("#!/bin/sh\necho 'another python3'\n");
        impostor.close();
        // A search of PATH passes over files without the execute bit, so without this the impostor
        // would not be found and the test of sys.executable would prove nothing.
        QVERIFY(impostor.setPermissions(impostor.permissions() | QFileDevice::ExeOwner));
        qputenv("PATH", (actions_.filePath("bin") + ":" + qgetenv("PATH")).toUtf8());
        // As the application does at start-up.
        CommandRunner::captureProcessEnvironment();
        const std::optional<QString> error = setUpPythonEnvironment(TestPaths::appDir());
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        printPythonInfo();
        QVERIFY(isPythonRunning());
        setPythonScriptFactory([](const QString& url) { return PythonScript::make(url); });
        setKubectlExecutablePath(TestPaths::kubectl());
        setActionSupervisorPath(TestPaths::actionSupervisor());
        // The two resolvers capture this object and return addresses of its members, so they are
        // valid for as long as the test object lives.
        setMainConsoleResolver([this] { return &console_; });
        setMainWindowResolver([this] { return &window_; });
        window_.resize(600, 400);
        window_.show();
        // Reduces an entry to the two texts the tests compare; a missing error becomes an empty
        // string.
        connect(&console_, &ConsoleModel::entryReady, this,
                [this](const ConsoleEntry& entry, const std::optional<ConsoleError>& error) {
                    entries_.append({entry.command, error ? error->description : QString()});
                });
    }

    // Qt Test calls this before each data row too, so rows do not see one another's entries.
    void init() { entries_.clear(); }

    // Also runs after a test that failed half-way. Rejecting its dialogs first gives a run that
    // waits for an answer the chance to end, so that the wait below can succeed.
    void cleanup() {
        // No dialog of one test is left for the next.
        for (QDialog* dialog : window_.findChildren<QDialog*>())
            dialog->reject();
        QVERIFY(runFinished());
    }

    // The log lines of a run, then of its callback: each line once, in order (the list is emptied
    // after every call).
    void logLinesReachTheConsole() {
        auto action = writeAction(R"(
class Action(Base):
    def run(self):
        self.log("first")
        self.log("second")
        self._state = {"title": "Go on?"}
        self._callback = "yes"
        raise Exception("OKDialog")

    def _run_callback(self, confirmed):
        self.log("reply %r" % confirmed)
)");
        QVERIFY(action);
        perform(action);
        QTRY_VERIFY(shownMessageBox(&window_));
        // Both lines are expected while the alert is still open, so the log is handed over when
        // run() ends and not when the whole exchange does.
        QTRY_COMPARE(commands(), (QStringList{"first", "second"}));
        QVERIFY(errors().isEmpty());
        // The click answers the request raised as Exception("OKDialog"); the callback receives
        // True, which %r prints as "reply True".
        QTest::mouseClick(buttonTitled(shownMessageBox(&window_), "OK"), Qt::LeftButton);
        QTRY_COMPARE(commands(), (QStringList{"first", "second", "reply True"}));
        QVERIFY(runFinished());
        // Compared once more after the run is over, because a line delivered twice could arrive
        // after the first match.
        QCOMPARE(commands(), (QStringList{"first", "second", "reply True"}));
    }

    // What a script that fails or lacks what the runner needs shows; the run always finishes and
    // leaves sys.path as it found it.
    void failuresReachTheConsole_data() {
        // A main file name other than main.py reaches writeAction() through this column.
        QTest::addColumn<QString>("mainName");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QString>("errorStart"); // the error's text begins so
        QTest::addColumn<QString>("errorHolds"); // and holds this

        // The wording depends on the stage: failures in loading the module or constructing Action
        // begin with "Recieved exception", failures from the call of run onwards with "Recieved
        // python exception". The texts are compared as they stand, spelling included.
        QTest::newRow("run raises")
            << "main.py"
            << "class Action(Base):\n    def run(self):\n        self.log('before')\n"
               "        raise ValueError('boom')\n"
            << QStringList{"before"}
            << "Recieved python exception Python exception: boom\nTraceback:\n  File \""
            << "main.py\", line %LINE%, in run\n    raise ValueError('boom')\n.";
        // A request is recognised by the exception's text and not by its class: a class named
        // OKDialog with the text "other" is reported as an ordinary error.
        QTest::newRow("an exception named like a request")
            << "main.py"
            << "class OKDialog(Exception):\n    pass\n"
               "class Action(Base):\n    def run(self):\n"
               "        raise OKDialog('other')\n"
            << QStringList{} << "Recieved python exception Python exception: other\n"
            << "in run";
        QTest::newRow("syntax error") << "main.py"
                                      << "class Action(Base):\n    def run(self)\n        pass\n"
                                      << QStringList{} << "Recieved exception Python exception: "
                                      << "main.py";
        QTest::newRow("a further dot in the main file's name")
            << "main.v2.py"
            << "class Action(Base):\n    pass\n"
            << QStringList{} << "Recieved exception Invalid Python module: main."
            << "";
        QTest::newRow("no Action")
            << "main.py"
            << "x = 1\n"
            << QStringList{}
            << "Recieved exception Python exception: module 'main' has no attribute 'Action'."
            << "";
        QTest::newRow("the constructor raises")
            << "main.py"
            << "class Action(Base):\n    def __init__(self):\n        raise RuntimeError('no init')\n"
            << QStringList{} << "Recieved exception Python exception: no init\nTraceback:\n"
            << "in __init__";
        QTest::newRow("no run")
            << "main.py"
            << "class Action(Base):\n    pass\n"
            << QStringList{}
            << "Recieved python exception Python exception: 'Action' object has no attribute "
               "'run'."
            << "";
        // The value found in place of a method is named in the message: "Invalid Python call: 5"
        // and the closing full stop.
        QTest::newRow("run is not callable")
            << "main.py"
            << "class Action(Base):\n    run = 5\n"
            << QStringList{} << "Recieved python exception Invalid Python call: 5."
            << "";
        // Here run() itself succeeds; the error comes from the runner looking up _logger to
        // collect the log.
        QTest::newRow("no logger") << "main.py"
                                   << "class Action:\n    def run(self):\n        pass\n"
                                   << QStringList{}
                                   << "Recieved python exception Python exception: 'Action' object has no "
                                      "attribute '_logger'."
                                   << "";
        // The logger is replaced during run(), so the one the runner looks at is the new object
        // without a log.
        QTest::newRow("a logger without log")
            << "main.py"
            << "class Action(Base):\n    def run(self):\n        self._logger = object()\n"
            << QStringList{}
            << "Recieved python exception Python exception: 'object' object has no attribute 'log'."
            << "";
    }
    void failuresReachTheConsole() {
        QFETCH(QString, mainName);
        QFETCH(QString, body);
        QFETCH(QStringList, logged);
        QFETCH(QString, errorStart);
        QFETCH(QString, errorHolds);
        // The raise in the first row is the body's fourth line.
        errorHolds.replace("%LINE%", QString::number(kPrelude.count('\n') + 4));
        // Taken before the action is queued, so the comparison at the end shows whether loading
        // the script left its folder on the path.
        const QString pathBefore = evaluate("repr(__import__('sys').path)");
        auto action = writeAction(body, mainName);
        QVERIFY(action);
        perform(action);
        // The error is expected as the last entry, after the lines logged before the failure, so
        // the wait looks at the end of the list.
        QTRY_VERIFY(!entries_.isEmpty() && !entries_.last().error.isEmpty());
        QVERIFY(runFinished());
        QCOMPARE(errors().size(), 1);
        const Entry error = entries_.last();
        QVERIFY(error.command.isEmpty());
        QVERIFY2(error.error.startsWith(errorStart), qPrintable(error.error));
        QVERIFY2(error.error.contains(errorHolds), qPrintable(error.error));
        QVERIFY2(error.error.endsWith('.'), qPrintable(error.error));
        // Its empty command would otherwise count as a logged line in the comparison that follows.
        entries_.removeLast();
        QCOMPARE(commands(), logged);
        QCOMPARE(evaluate("repr(__import__('sys').path)"), pathBefore);
        QCOMPARE(console_.scriptsRunning, QStringList{});
    }

    // A log that is not a list of texts shows nothing, and is emptied all the same.
    void aLogOfOtherValuesShowsNothing() {
        auto action = writeAction(R"(
class Action(Base):
    def run(self):
        global last
        last = self
        self.log("text")
        self.log(5)
)");
        QVERIFY(action);
        perform(action);
        QVERIFY(runFinished());
        // The valid "text" is not shown either: a single value that is no text makes the runner
        // pass over the whole list.
        QCOMPARE(entries_.size(), 0);
        // The script kept its instance in the module's global "last", which is how the emptied
        // list can be read after the run.
        QCOMPARE(evaluate("repr(__import__('sys').modules['main'].last._logger.log)"), "[]");
    }

    // "main" is read afresh for every run; a module next to it stays as it was first imported.
    void anEditedMainTakesEffectAtTheNextRun() {
        auto action = writeAction(R"(
import helper_edit
class Action(Base):
    def run(self):
        self.log("one " + helper_edit.VALUE)
)");
        QVERIFY(action);
        const QString folder = QFileInfo(action->scriptURL()).absolutePath();
        // The module has to be there before the first import. Since Python keeps it loaded for the
        // life of the process, another test should not use the name helper_edit for different
        // content.
        QVERIFY(rewrite(folder + "/helper_edit.py", "VALUE = 'a'\n"));
        perform(action);
        QVERIFY(runFinished());
        QCOMPARE(commands(), QStringList{"one a"});
        // The same size, within the same second: nothing but the text tells the two apart.
        QVERIFY(rewrite(action->scriptURL(), kPrelude + R"(
import helper_edit
class Action(Base):
    def run(self):
        self.log("two " + helper_edit.VALUE)
)"));
        QVERIFY(rewrite(folder + "/helper_edit.py", "VALUE = 'b'\n"));
        perform(action);
        QVERIFY(runFinished());
        // "two" shows that the new main was read, and the "a" that the helper's new value was not.
        QCOMPARE(commands(), (QStringList{"one a", "two a"}));
    }

    // Two runs queued together: the second starts only after the first has finished.
    void queuedRunsTakeTurns() {
        const QString order = actions_.filePath("order.txt");
        // While this file does not exist, the first run stays in its loop, which gives up after
        // 3000 rounds of 0.01 seconds, about 30 seconds.
        const QString go = actions_.filePath("go");
        const QString script = QStringLiteral(R"(
import time
class Action(Base):
    def run(self):
        with open(%1, "a") as f:
            f.write("%2 start\n")
        if "%2" == "first":
            for _ in range(3000):
                if os.path.exists(%3):
                    break
                time.sleep(0.01)
        with open(%1, "a") as f:
            f.write("%2 end\n")
)");
        // Turns a path into a Python string literal without escaping, which holds for paths free
        // of quotes and backslashes.
        const auto quoted = [](const QString& path) { return "'" + path + "'"; };
        // Passing the three values in one arg() call replaces the markers in a single pass, so a
        // percent sign in a path is not taken for a marker.
        auto first = writeAction(script.arg(quoted(order), "first", quoted(go)));
        auto second = writeAction(script.arg(quoted(order), "second", quoted(go)));
        QVERIFY(first && second);
        perform(first);
        perform(second);
        const auto content = [&order] {
            QFile file(order);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QTRY_COMPARE(content(), QString("first start\n"));
        // Only the first is running; the second, waiting its turn, is not shown as running.
        QTRY_COMPARE(console_.scriptsRunning, QStringList{first->title()});
        QTRY_COMPARE(console_.scriptRunningText(), "Running: " + first->title());
        // Looked at again after the console has shown the first as running: a second run started
        // alongside it would have added its own line by now.
        QCOMPARE(content(), QString("first start\n"));
        // The appearance of this file ends the first script's loop; from here both runs go through
        // without further help.
        QVERIFY(rewrite(go, "go"));
        QTRY_COMPARE(content(), QString("first start\nfirst end\nsecond start\nsecond end\n"));
    }

    // The run and its callbacks see the action's variables in os.environ; no child of the
    // application does, nor the interpreter's own variables.
    void actionVariablesStayOutOfChildren() {
        // Makes the later check meaningful: the variable is set in this process, so its absence in
        // a child means it was kept out.
        QVERIFY(!qgetenv("PYTHONHOME").isEmpty());
        auto action = writeAction(R"(
class Action(Base):
    def run(self):
        os.environ["SET_BY_ACTION"] = "from-python"
        self.log("run " + os.environ["NAMESPACE"] + " " + os.environ["KUBECTL"])
        self._callback = True
        raise Exception("Notification")

    def _run_callback(self):
        self.log("callback " + os.environ["NAMESPACE"] + " " + os.environ["SET_BY_ACTION"])
)");
        QVERIFY(action);
        perform(action, {{"NAMESPACE", "leaky-namespace"}});
        QTRY_COMPARE(commands().size(), 2);
        // KUBECTL carries the path given to setKubectlExecutablePath(). The callback still sees
        // the action's own namespace and also the variable that run() set, so the environment
        // lasts from the run into its callback.
        QCOMPARE(commands(), (QStringList{"run leaky-namespace " + TestPaths::kubectl(),
                                          "callback leaky-namespace from-python"}));
        // Python's os.environ writes through to the C environment, so a child started with this
        // process's live environment would inherit the variable.
        QCOMPARE(qgetenv("SET_BY_ACTION"), QByteArray("from-python")); // the process environment has it

        const CommandResult result = Shell::create()->runSync({"env"}, false, ConsoleRef());
        // Checked first so that an empty or failed listing cannot pass for one without the
        // unwanted variables.
        QVERIFY2(result.output.contains("HOME="), qPrintable(result.output));
        for (const char* name :
             {"SET_BY_ACTION=", "NAMESPACE=", "KUBECTL=", "PYTHONHOME=", "PYTHONPATH=", "PYTHON_LIBRARY="})
            QVERIFY2(!result.output.contains(QLatin1String(name)),
                     qPrintable(name + (" in\n" + result.output)));
        // Nor a terminal window an action opens.
        const QProcessEnvironment terminal = terminalEnvironment();
        QVERIFY(terminal.contains("HOME"));
        for (const char* name : {"SET_BY_ACTION", "NAMESPACE", "PYTHONHOME"})
            QVERIFY2(!terminal.contains(name), name);
    }

    // sys.executable is the embedded runtime's own interpreter, whatever python3 comes first on
    // PATH: a script's subprocess of it runs the same Python.
    void executableIsTheRuntimesInterpreter() {
        const QString executable = evaluate("__import__('sys').executable");
        // Just the beginning is compared, so an interpreter name with a version after "python3" is
        // accepted too.
        QVERIFY2(executable.startsWith(TestPaths::appDir() + "/share/marrowvane/python3/bin/python3"),
                 qPrintable(executable));
        auto action = writeAction(R"py(
import subprocess
class Action(Base):
    def run(self):
        child = subprocess.run([sys.executable, "-c", "import sys; print(sys.version)"],
                               capture_output=True, text=True)
        self.log(child.stdout.strip())
        self.log(sys.version)
)py");
        QVERIFY(action);
        perform(action);
        QVERIFY(runFinished());
        QCOMPARE(commands().size(), 2);
        // The child prints its own sys.version and the script logs that of the embedded
        // interpreter. Had the impostor been started, the first line would be "another python3".
        QCOMPARE(commands().at(0), commands().at(1));
    }

    // Alerts: their texts from `_state` with their defaults, and the reply of the button chosen.
    void alerts_data() {
        // The request goes into the raised exception, state and callback are pasted into the
        // script as Python source, and the rest is what the alert should show and reply.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("callback");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("informative");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QStringList>("replies");

        QTest::newRow("title only") << "OKDialog"
                                    << "{'title': 'Hello'}"
                                    << "1"
                                    << "Hello"
                                    << "" << QStringList{"OK"} << "OK" << QStringList{"reply True"};
        // The number of buttons follows from cancel_button_text and not from the request's name,
        // so this request gets a single button and the next row's OKDialog gets two.
        QTest::newRow("OKCancelDialog without a cancel text")
            << "OKCancelDialog"
            << "{'title': 'Sure?', 'dialog_text': 'It scales.'}"
            << "1"
            << "Sure?"
            << "It scales." << QStringList{"OK"} << "OK" << QStringList{"reply True"};
        QTest::newRow("OKDialog with a cancel text, second button")
            << "OKDialog"
            << "{'title': 'Sure?', 'ok_button_text': 'Yes', 'cancel_button_text': 'No'}"
            << "1"
            << "Sure?"
            << "" << QStringList{"No", "Yes"} << "No" << QStringList{"reply False"};
        // One value that is no text discards the whole state: the title "Sure?" is lost as well
        // and the default "Alert!" appears.
        QTest::newRow("a state that is not a map of texts")
            << "OKCancelDialog"
            << "{'title': 'Sure?', 'cancel_button_text': 1}"
            << "1"
            << "Alert!"
            << "" << QStringList{"OK"} << "OK" << QStringList{"reply True"};
        // With _callback at None the script's _run_callback is not called, although the script
        // defines one.
        QTest::newRow("callback None: no reply") << "OKDialog"
                                                 << "{'title': 'Hello'}"
                                                 << "None"
                                                 << "Hello"
                                                 << "" << QStringList{"OK"} << "OK" << QStringList{};
    }
    void alerts() {
        QFETCH(QString, request);
        QFETCH(QString, state);
        QFETCH(QString, callback);
        QFETCH(QString, title);
        QFETCH(QString, informative);
        QFETCH(QStringList, buttons);
        QFETCH(QString, click);
        QFETCH(QStringList, replies);
        auto action = writeAction(QStringLiteral(R"(
class Action(Base):
    def run(self):
        self._state = %1
        self._callback = %2
        raise Exception("%3")

    def _run_callback(self, confirmed):
        self.log("reply %r" % confirmed)
)")
                                      .arg(state, callback, request));
        // The %r in the script survives the substitution above, because arg() replaces markers
        // made of a percent sign and digits.
        QVERIFY(action);
        perform(action);
        QTRY_VERIFY(shownMessageBox(&window_));
        QMessageBox* box = shownMessageBox(&window_);
        QCOMPARE(box->text(), title);
        QCOMPARE(box->informativeText(), informative);
        QCOMPARE(buttonTexts(box), buttons);
        // Window modality blocks the action's window while leaving the event loop running, which
        // the test itself needs in order to click.
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QTest::mouseClick(buttonTitled(box, click), Qt::LeftButton);
        QTRY_VERIFY(!shownMessageBox(&window_));
        QVERIFY(runFinished());
        // A reply is logged by the callback, so an empty expected list means that no callback ran.
        QCOMPARE(commands(), replies);
        QVERIFY(errors().isEmpty());
    }

    // A notification goes to the desktop's service, and the callback follows at once with no
    // argument.
    void notification() {
        // Has to live until the last comparison, since the service answers from this thread's
        // event loop while the waits below process events.
        NotificationBus bus;
        if (!bus.connected())
            QSKIP("no session bus (run under dbus-run-session)");
        QVERIFY(bus.registered());
        auto action = writeAction(R"(
class Action(Base):
    def run(self):
        self._state = {"title": "Scaled", "subtitle": "web", "informative_text": "3 replicas"}
        self._callback = "done"
        raise Exception("Notification")

    def _run_callback(self, *arguments):
        self.log("notified %d" % len(arguments))
)");
        QVERIFY(action);
        perform(action);
        // The callback accepts any number of arguments and logs how many it got, so "notified 0"
        // shows that it was called with none.
        QTRY_COMPARE(commands(), QStringList{"notified 0"});
        QCOMPARE(bus.service.summaries, QStringList{"Scaled"});
        // Subtitle and text arrive as one body joined by a line break, the subtitle first.
        QCOMPARE(bus.service.bodies, QStringList{"web\n3 replicas"});
    }

    // A form of a text field, a pop-up and a check box, answered by typing, choosing and clicking;
    // a field of another type has no row and no key in the reply.
    void formAnswered() {
        auto action = writeAction(R"(
class Action(Base):
    def run(self):
        self._state = {"title": "Scale", "dialog_text": "Which one?", "ok_button_text": "Scale",
                       "cancel_button_text": "Cancel"}
        self._callback = 1
        self.form = Form({
            "deployment_name": Field("textfield", placeholder="name", initial="web"),
            "replicas": Field("dropdown", label="Replicas", choices=["1", "2", "3"], initial="2"),
            "wait": Field("checkbox", label="Wait for rollout", checked=True),
            "note": Field("slider", label="Note"),
        })
        raise Exception("FormDialog")

    def _run_callback(self, values):
        self.log(repr(sorted(values.items())))
)");
        QVERIFY(action);
        perform(action);
        QTRY_VERIFY(shownForm(&window_));
        QDialog* dialog = shownForm(&window_);
        QStringList labels;
        for (QLabel* label : dialog->findChild<QWidget*>("pythonForm")->findChildren<QLabel*>())
            labels << label->text();
        // A field without a label gets one made from its key: "deployment_name" becomes
        // "Deployment Name:". The check box adds no label of its own because its text is on the
        // box, and the slider has no row.
        QCOMPARE(labels, (QStringList{"Deployment Name:", "Replicas:"}));
        // The widgets carry their field's key as object name, which is how the tests find them and
        // how a missing row is noticed.
        auto* name = dialog->findChild<QLineEdit*>("deployment_name");
        auto* replicas = dialog->findChild<QComboBox*>("replicas");
        auto* wait = dialog->findChild<QCheckBox*>("wait");
        QVERIFY(name && replicas && wait);
        QVERIFY(!dialog->findChild<QWidget*>("note"));
        QCOMPARE(name->text(), "web");
        QCOMPARE(name->placeholderText(), "name");
        QCOMPARE(name->size(), QSize(200, 24));
        QCOMPARE(replicas->currentText(), "2");
        QCOMPARE(wait->text(), "Wait for rollout");
        QVERIFY(wait->isChecked());

        // Typing replaces a selection; without this the keys would be added to the initial "web".
        name->selectAll();
        QTest::keyClicks(name, "api");
        replicas->setFocus();
        // Moves the choice one down, from the initial "2" to "3".
        QTest::keyClick(replicas, Qt::Key_Down);
        // The click goes near the left edge, where the box itself is drawn, since the widget may
        // be wider than its box and text.
        QTest::mouseClick(wait, Qt::LeftButton, {}, QPoint(4, wait->height() / 2));
        QTest::mouseClick(buttonTitled(dialog, "Scale"), Qt::LeftButton);
        // The reply holds text for the text field and the pop-up and a bool for the check box,
        // which the click turned from True to False. Sorting in the script makes the printed order
        // fixed.
        QTRY_COMPARE(commands(),
                     QStringList{"[('deployment_name', 'api'), ('replicas', '3'), ('wait', False)]"});
        QVERIFY(errors().isEmpty());
    }

    // The odd values: a number as a text field's initial text, as a choice and as `checked`; a
    // label that is no text; the second button, which makes no reply at all.
    void formOddValues_data() {
        QTest::addColumn<QString>("click");
        QTest::addColumn<QStringList>("replies");
        // The script prints the types as well, so an odd value has to come back as an empty str or
        // as False, and not as the number the script supplied.
        QTest::newRow("OK") << "OK"
                            << QStringList{"[('count', <class 'str'>, ''), ('flag', <class 'bool'>, False), "
                                           "('pick', <class 'str'>, '')]"};
        // Differs from an alert, whose second button calls the callback with False.
        QTest::newRow("Cancel: no reply") << "Cancel" << QStringList{};
    }
    void formOddValues() {
        QFETCH(QString, click);
        QFETCH(QStringList, replies);
        auto action = writeAction(R"(
class Action(Base):
    def run(self):
        self._state = {"cancel_button_text": "Cancel"}
        self._callback = True
        self.form = Form({
            "count": Field("textfield", label=3, initial=5),
            "pick": Field("dropdown", choices=[7, "b"], initial=None),
            "flag": Field("checkbox", checked=1),
        })
        raise Exception("FormDialog")

    def _run_callback(self, values):
        self.log(repr(sorted((key, type(value), value) for key, value in values.items())))
)");
        QVERIFY(action);
        perform(action);
        QTRY_VERIFY(shownForm(&window_));
        QDialog* dialog = shownForm(&window_);
        auto* count = dialog->findChild<QLineEdit*>("count");
        auto* pick = dialog->findChild<QComboBox*>("pick");
        auto* flag = dialog->findChild<QCheckBox*>("flag");
        QVERIFY(count && pick && flag);
        // The number 5 is not converted to text; the field starts empty.
        QCOMPARE(count->text(), "");
        // The choice 7 keeps its place as an empty item instead of being dropped, so "b" stays
        // second.
        QCOMPARE(pick->count(), 2);
        QCOMPARE(pick->itemText(0), "");
        QCOMPARE(pick->currentIndex(), 0);
        QCOMPARE(flag->text(), "Flag");
        // Python counts 1 as true, but here checked has to be a real bool.
        QVERIFY(!flag->isChecked());
        QStringList labels;
        for (QLabel* label : dialog->findChild<QWidget*>("pythonForm")->findChildren<QLabel*>())
            labels << label->text();
        // The label 3 turns into an empty text with the colon after it, while the pop-up's missing
        // label is made from its key "pick".
        QCOMPARE(labels, (QStringList{":", "Pick:"}));
        QTest::mouseClick(buttonTitled(dialog, click), Qt::LeftButton);
        QTRY_VERIFY(!shownForm(&window_));
        QVERIFY(runFinished());
        QCOMPARE(commands(), replies);
    }

    // An alert whose answer raises the next request: the form, whose answer ends the chain.
    void chainedDialogs() {
        auto action = writeAction(R"(
class Action(Base):
    def run(self):
        self._state = {"title": "First"}
        self._callback = True
        self.step = 1
        raise Exception("OKDialog")

    def _run_callback(self, answer):
        if self.step == 1:
            self.log("alert %r" % answer)
            self.step = 2
            self._state = {"title": "Second"}
            self.form = Form({"name": Field("textfield")})
            raise Exception("FormDialog")
        self.log("form %r" % answer)
)");
        // The script counts its steps on self, so this also relies on the same Action instance
        // serving run() and both callbacks.
        QVERIFY(action);
        perform(action);
        QTRY_VERIFY(shownMessageBox(&window_));
        QCOMPARE(shownMessageBox(&window_)->text(), "First");
        QTest::mouseClick(buttonTitled(shownMessageBox(&window_), "OK"), Qt::LeftButton);
        QTRY_VERIFY(shownForm(&window_));
        QDialog* form = shownForm(&window_);
        // The first callback's log arrives when that callback ends, while its form is still
        // waiting for an answer.
        QTRY_COMPARE(commands(), QStringList{"alert True"});
        QTest::keyClicks(form->findChild<QLineEdit*>("name"), "db");
        QTest::mouseClick(buttonTitled(form, "OK"), Qt::LeftButton);
        // The second callback returns without raising, which ends the chain.
        QTRY_COMPARE(commands(), (QStringList{"alert True", "form {'name': 'db'}"}));
    }

    // What the dialogs need and a script lacks: told in the console, and the application goes on.
    void dialogAttributesMissing_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown"); // "alert", "form" or "" (nothing)
        QTest::addColumn<QString>("error");
        // Setting _callback to None stops the exchange after the alert, so the missing _state is
        // the sole error.
        QTest::newRow("no _state: an alert with the defaults")
            << "        del self._state\n        self._callback = None\n        raise Exception('OKDialog')\n"
            << "alert"
            << "'Action' object has no attribute '_state'";
        QTest::newRow("no _callback") << "        del self._callback\n        raise Exception('OKDialog')\n"
                                      << "alert"
                                      << "'Action' object has no attribute '_callback'";
        QTest::newRow("no _run_callback")
            << "        self._callback = 1\n        raise Exception('OKDialog')\n"
            << "alert"
            << "'Action' object has no attribute '_run_callback'";
        // Without its fields no dialog can be built, so this row and the next expect nothing on
        // screen.
        QTest::newRow("no form") << "        del self.form\n        raise Exception('FormDialog')\n"
                                 << ""
                                 << "'Action' object has no attribute 'form'";
        QTest::newRow("form without fields")
            << "        self.form = object()\n        raise Exception('FormDialog')\n"
            << ""
            << "'object' object has no attribute 'fields'";
        // A broken field costs its own row only: the form still opens with the field "good".
        // _callback keeps the prelude's None, so answering the form adds no reply.
        QTest::newRow("a field without its placeholder: no row")
            << "        f = Field('textfield')\n        del f.placeholder\n"
               "        self.form = Form({'bad': f, 'good': Field('textfield')})\n"
               "        raise Exception('FormDialog')\n"
            << "form"
            << "'Field' object has no attribute 'placeholder'";
        QTest::newRow("a field without field_type: no row")
            << "        f = Field('textfield')\n        del f.field_type\n"
               "        self.form = Form({'bad': f, 'good': Field('textfield')})\n"
               "        raise Exception('FormDialog')\n"
            << "form"
            << "'Field' object has no attribute 'field_type'";
    }
    void dialogAttributesMissing() {
        QFETCH(QString, body);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        // The rows hold the statements of run(), already indented by eight spaces to fit under
        // this header.
        auto action = writeAction("class Action(Base):\n    def run(self):\n" + body);
        QVERIFY(action);
        perform(action);
        if (shown == "alert") {
            QTRY_VERIFY(shownMessageBox(&window_));
            // None of the rows sets a title, so the default one is expected.
            QCOMPARE(shownMessageBox(&window_)->text(), "Alert!");
            // The answer has to come before the wait for the error: a missing _run_callback is
            // noticed only when there is a reply to deliver.
            QTest::mouseClick(buttonTitled(shownMessageBox(&window_), "OK"), Qt::LeftButton);
        } else if (shown == "form") {
            QTRY_VERIFY(shownForm(&window_));
            QDialog* form = shownForm(&window_);
            QVERIFY(form->findChild<QLineEdit*>("good"));
            QVERIFY(!form->findChild<QWidget*>("bad"));
            QTest::mouseClick(buttonTitled(form, "OK"), Qt::LeftButton);
        }
        QTRY_COMPARE(errors().size(), 1);
        QVERIFY(runFinished());
        // The whole text is compared, so these errors come without a traceback, unlike an
        // exception raised inside run().
        QCOMPARE(errors(), QStringList{"Recieved python exception Python exception: " + error + "."});
        QVERIFY(!shownMessageBox(&window_) && !shownForm(&window_));
    }

    // The Starter Kit's Python action on the fake cluster, as a user goes through it: the form
    // lists the namespace's deployments, the confirmation names the choice, kubectl scales it
    // and the notification says so.
    void starterKitScalesADeployment() {
        NotificationBus bus;
        if (!bus.connected())
            QSKIP("no session bus (run under dbus-run-session)");
        QVERIFY(bus.registered());
        FakeCluster cluster;
        QVERIFY2(cluster.start(), qPrintable(cluster.lastError()));
        const QString kit = TestPaths::sourceDir() + "/resources/Starter Kit/Scale Deployment";
        const QString folder = actions_.filePath("Scale Deployment");
        QVERIFY(QDir().mkpath(folder));
        // QFile::copy does not overwrite, so it also fails if the target is already there. Working
        // on copies keeps what Python may write beside the script out of the source tree.
        for (const char* name : {"main.py", "config.json"})
            QVERIFY(QFile::copy(kit + "/" + name, folder + "/" + name));
        auto action = CustomActionItem::create("Scale Deployment", std::nullopt, std::nullopt,
                                               folder + "/main.py", folder + "/config.json");
        QVERIFY(!action->config().show_warning_text);
        // With the three names given, perform() adds none of its defaults and the script talks to
        // the fake cluster.
        perform(action,
                {{"KUBECONFIG", cluster.kubeconfig()}, {"CONTEXT", "fake-one"}, {"NAMESPACE", "default"}});

        // Given more time than the usual wait because the script has to ask the cluster for its
        // deployments before it can raise the form.
        QTRY_VERIFY_WITH_TIMEOUT(shownForm(&window_), 30000);
        QDialog* form = shownForm(&window_);
        auto* deployment = form->findChild<QComboBox*>("deployment");
        auto* replicas = form->findChild<QLineEdit*>("replicas");
        QVERIFY(deployment && replicas);
        QStringList choices;
        for (int index = 0; index < deployment->count(); ++index)
            choices << deployment->itemText(index);
        QCOMPARE(choices, (QStringList{"api", "web"}));
        deployment->setFocus();
        // Typing on the focused pop-up selects the item that begins with the typed letters, as a
        // user at the keyboard would.
        QTest::keyClicks(deployment, "web");
        QCOMPARE(deployment->currentText(), "web");
        // Clears whatever the script put there first, so that the field holds exactly "4".
        replicas->selectAll();
        QTest::keyClicks(replicas, "4");
        QTest::mouseClick(buttonTitled(form, "Next"), Qt::LeftButton);

        QTRY_VERIFY(shownMessageBox(&window_));
        QMessageBox* confirm = shownMessageBox(&window_);
        QCOMPARE(confirm->text(), "Confirm Scale");
        QCOMPARE(confirm->informativeText(), "Scale web to 4 replicas?");
        QTest::mouseClick(buttonTitled(confirm, "Scale"), Qt::LeftButton);

        // The service is asked first, since the notification is the last visible step and follows
        // the scaling.
        QTRY_COMPARE_WITH_TIMEOUT(bus.service.summaries, QStringList{"Deployment Scaled"}, 30000);
        QCOMPARE(bus.service.bodies, QStringList{"web\n4 replicas"});
        // Read from the cluster itself, so the test does not rest on the messages alone.
        const std::optional<QJsonObject> web = cluster.object("Deployment", "web");
        QVERIFY(web);
        QCOMPARE(web->value("spec").toObject().value("replicas").toInt(), 4);
        QVERIFY(runFinished());
        // Checked after the run has finished, when the console has received the output of kubectl;
        // the list is searched because other lines may be there too.
        QVERIFY2(commands().contains("deployment.apps/web scaled"), qPrintable(commands().join('|')));
        QVERIFY(errors().isEmpty());
    }

    // The application binary without its Python runtime: the reason on standard error, exit 1,
    // before any window.
    void startWithoutTheRuntime_data() {
        // Without the folder the application should name the folder as missing; with an empty one,
        // the library inside it.
        QTest::addColumn<bool>("withFolder");
        QTest::newRow("no runtime folder") << false;
        QTest::newRow("a runtime folder without the library") << true;
    }
    void startWithoutTheRuntime() {
        QFETCH(bool, withFolder);
        const QTemporaryDir scratch(TestPaths::scratchDir() + "/app-XXXXXX");
        QVERIFY(scratch.isValid());
        const QString root = scratch.filePath(withFolder ? "app-empty-runtime" : "app-without-runtime");
        // The application finds its parts relative to its own place, so the test builds the same
        // bin and libexec layout in the scratch folder.
        QVERIFY(QDir().mkpath(root + "/bin") && QDir().mkpath(root + "/libexec/marrowvane"));
        QVERIFY(TestPaths::placeAppBinary(root + "/bin/marrowvane"));
        // The helper programs are present as links, so the Python runtime is the one thing missing
        // and the one reason to stop.
        QVERIFY(QFile::link(TestPaths::kubectl(), root + "/libexec/marrowvane/kubectl"));
        QVERIFY(QFile::link(TestPaths::actionSupervisor(), root + "/libexec/marrowvane/actionsupervisor"));
        // The message is expected to name the path with links resolved. canonicalPath() is empty
        // for a folder that does not exist, so this has to come after the root is made.
        const QString runtime = QDir(root).canonicalPath() + "/share/marrowvane/python3";
        if (withFolder)
            QVERIFY(QDir().mkpath(runtime));
        QProcess app;
        // The captured environment lacks the PYTHONHOME this process has since gained; inheriting
        // it could point the application at the test's runtime.
        app.setProcessEnvironment(CommandRunner::processEnvironment());
        app.start(root + "/bin/marrowvane");
        QVERIFY(app.waitForStarted());
        QVERIFY2(app.waitForFinished(20000), "the application waited");
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        const QString output = QString::fromLocal8Bit(app.readAllStandardOutput());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        // A missing folder ends the bracket right after its path, while for a missing library the
        // expected text stops at the slash, since a file name follows.
        const QString missing = withFolder ? "library " + runtime + "/" : "folder " + runtime + ")";
        QVERIFY2(errors.contains("Marrowvane cannot start: its Python runtime is missing (" + missing),
                 qPrintable(errors));
        // The interpreter's description is printed once Python runs, so its absence shows that the
        // start stopped earlier.
        QVERIFY2(!output.contains("Python Version"), qPrintable(output));
    }

    // The application binary describes its interpreter on standard output before any window.
    void startDescribesTheInterpreter() {
        QProcess app;
        app.setProcessEnvironment(CommandRunner::processEnvironment());
        app.start(TestPaths::appDir() + "/bin/marrowvane");
        QVERIFY(app.waitForStarted());
        QString output;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Reading takes what has arrived since the last call, so the pieces are added up.
                // Waiting for "Python Path: " together with a final line break avoids judging a
                // line that is cut off.
                output += QString::fromLocal8Bit(app.readAllStandardOutput());
                return output.contains("Python Path: ") && output.endsWith('\n');
            },
            20000));
        // The application would go on running with its window, so it is asked to quit; its exit
        // code is not part of the test.
        app.terminate();
        QVERIFY(app.waitForFinished(20000));
        const QString runtime = TestPaths::appDir() + "/share/marrowvane/python3";
        const QStringList lines = output.split('\n');
        // Counting the matches demands exactly one such line. The path is escaped because
        // characters such as dots have a meaning of their own in a pattern.
        QCOMPARE(lines
                     .filter(QRegularExpression(
                         "^Python interpreter: " + QRegularExpression::escape(runtime) + "/.*libpython3.*"))
                     .size(),
                 1);
        QCOMPARE(lines.filter(QRegularExpression("^Python Version: 3\\.")).size(), 1);
        // [^/]* followed by the closing quote accepts the runtime's python3 library folder itself
        // and not merely a folder below it.
        QCOMPARE(lines
                     .filter(QRegularExpression("^Python Path: \\[.*'" + QRegularExpression::escape(runtime) +
                                                "/lib/python3[^/]*'.*\\]$"))
                     .size(),
                 1);
    }
};

// The dialogs are widgets, so this needs the main function that creates a QApplication.
QTEST_MAIN(TestPythonActions)
#include "tst_pythonactions.moc"
