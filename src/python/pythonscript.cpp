#include "python/pythonscript.h"

#include "core/console/consolemodel.h"
#include "core/process/dispatchqueue.h"
#include "platform/alerts.h"
#include "platform/notifications.h"
#include "python/pythonenvironment.h"
#include "python/pythonthread.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <cstdio>

namespace py = pybind11;

namespace {
// str() of a value; its own failure becomes the text of that failure.
QString pythonText(const py::handle& value) {
    try {
        return QString::fromStdString(std::string(py::str(value)));
    } catch (const py::error_already_set& error) {
        return QString::fromUtf8(error.what());
    }
}

// The row label of a field whose label is None: every "_" a blank, each word capitalised in the
// user's locale.
QString capitalizedKeyLabel(const QString& key) {
    QString text = key;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    const QLocale locale;
    QString result;
    bool wordStart = true;
    for (const QChar character : std::as_const(text)) {
        if (character.isSpace()) {
            result.append(character);
            wordStart = true;
            continue;
        }
        result.append(wordStart ? locale.toUpper(QString(character)) : locale.toLower(QString(character)));
        wordStart = false;
    }
    return result;
}

bool isText(const py::handle& value) {
    return PyUnicode_Check(value.ptr()) != 0;
}

// Joins prefix and text and ends them with a full stop. The empty ConsoleRef means that the error
// is not addressed to the window console of a particular run.
void postError(const QString& prefix, const QString& text) {
    postConsoleError(QString(), makeConsoleError(prefix + text + QLatin1Char('.')), ConsoleRef());
}

// The end of a run: the main queue removes the run from the running list, and the run waits for
// it without the interpreter's lock, so the main thread is never kept waiting for Python.
void finishRunOnMain(const ConsoleRef& windowConsole, const std::shared_ptr<CustomActionItem>& action) {
    // A blocking queued call from the main thread to itself would deadlock, so there the run is
    // finished directly.
    if (isMainThread()) {
        Script::finishRun(windowConsole, action);
        return;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // Capturing by reference is sound only because the call blocks: the caller's arguments outlive
    // the lambda. With a plain queued connection they could dangle.
    QMetaObject::invokeMethod(
        application, [&windowConsole, &action] { Script::finishRun(windowConsole, action); },
        Qt::BlockingQueuedConnection);
}

// The fallback stands in only for a missing key. A title set to "" is shown empty, not as
// "Alert!".
QString stateText(const DialogState& state, const QString& key, const QString& fallback) {
    return state.contains(key) ? state.value(key) : fallback;
}

// Needs no interpreter, as the state is already converted. A cancel text is passed only when the
// script's state has that key; OK has a default text.
void presentAlert(const DialogState& state, QWidget* accessory, const std::function<void(bool)>& completion) {
    const QString cancel = QStringLiteral("cancel_button_text");
    showAlert(nullptr, stateText(state, QStringLiteral("title"), QStringLiteral("Alert!")),
              stateText(state, QStringLiteral("dialog_text"), QString()),
              stateText(state, QStringLiteral("ok_button_text"), QStringLiteral("OK")),
              state.contains(cancel) ? std::optional<QString>(state.value(cancel)) : std::nullopt, accessory,
              completion);
}
} // namespace

// The Python references a script keeps between its run and later callbacks. Both start empty, so a
// script can be created before the interpreter runs and destroyed without touching it.
struct PythonScript::Held {
    std::optional<py::object> pythonActionModule;
    std::optional<py::object> pythonActionInstance;
};

void reportPythonError(const QString& text) {
    postError(QStringLiteral("Recieved python exception "), text);
}

PythonScript::PythonScript(QString scriptURL)
    : Script(std::move(scriptURL))
    , held_(std::make_unique<Held>()) {}

PythonScript::~PythonScript() {
    if ((!held_->pythonActionModule && !held_->pythonActionInstance) || !isPythonRunning())
        return;
    if (PythonThread::isCurrentThread()) {
        held_.reset();
        return;
    }
    // Let go in a turn of their own: only the interpreter's thread touches Python values, and the
    // thread that drops the action (the main thread, when the actions are reloaded) never waits.
    std::shared_ptr<Held> held(held_.release());
    PythonThread::queueTurn([held] {
        held->pythonActionInstance.reset();
        held->pythonActionModule.reset();
    });
}

std::shared_ptr<Script> PythonScript::make(const QString& scriptURL) {
    return std::make_shared<PythonScript>(scriptURL);
}

// Must be called with the interpreter's lock. The type field holds the text of the exception
// value, not its class name: raising Exception("OKDialog") gives "OKDialog", which is what
// callAction compares. The longer text adds the prefix and, where there is one, the traceback.
PythonCallError PythonScript::callErrorOf(const py::error_already_set& error) {
    PythonCallError result;
    result.kind = PythonCallError::Kind::Raised;
    result.type = pythonText(error.value());
    result.text = QStringLiteral("Python exception: ") + result.type;
    const py::object& trace = error.trace();
    if (trace && !trace.is_none()) {
        try {
            const py::object lines = py::module_::import("traceback").attr("format_tb")(trace);
            result.text += QStringLiteral("\nTraceback:\n") + pythonText(py::str("").attr("join")(lines));
        } catch (const py::error_already_set&) {
            // No traceback text then; the exception's own text still says what happened.
        }
    }
    return result;
}

// Returns a failure as a value instead of letting a Python exception escape. A non-callable is
// told apart before the call, so that it is not mistaken for an exception raised by the script.
// The callable's return value is dropped.
std::optional<PythonCallError> PythonScript::callValueThrowing(const py::object& callable,
                                                               const py::tuple& arguments) {
    if (PyCallable_Check(callable.ptr()) == 0) {
        const QString value = pythonText(callable);
        return PythonCallError{PythonCallError::Kind::NotCallable, value,
                               QStringLiteral("Invalid Python call: ") + value};
    }
    try {
        callable(*arguments);
    } catch (const py::error_already_set& error) {
        return callErrorOf(error);
    }
    return std::nullopt;
}

void PythonScript::queueRun(const std::shared_ptr<CustomActionItem>& action,
                            const ActionEnvironment& environment, const ConsoleRef& windowConsole) {
    PythonThread::queueTurn([self = shared_from_this(), action, environment, windowConsole] {
        self->executeInTurn(action, environment, windowConsole);
    });
}

void PythonScript::execute(const std::shared_ptr<CustomActionItem>& action,
                           const ActionEnvironment& environment, const ConsoleRef& windowConsole) {
    queueRun(action, environment, windowConsole);
}

void PythonScript::executeInTurn(const std::shared_ptr<CustomActionItem>& action,
                                 const ActionEnvironment& environment, const ConsoleRef& windowConsole) {
    const std::optional<ActionEnvironment> completed = action->buildEnvironment(environment);
    if (!completed)
        return;
    // Recorded when its turn has come: a run still waiting behind another is not running yet.
    Script::execute(action, *completed, windowConsole);
    std::printf("Run python %s\n", qPrintable(QUrl::fromLocalFile(scriptURL()).toString()));
    std::fflush(stdout);

    std::optional<py::list> searchPath;
    try {
        const py::module_ sys = py::module_::import("sys");
        const py::module_ os = py::module_::import("os");
        py::object osEnviron = os.attr("environ");
        for (auto entry = completed->cbegin(); entry != completed->cend(); ++entry)
            osEnviron[py::str(entry.key().toStdString())] = py::str(entry.value().toStdString());
        searchPath = py::list();
        for (const py::handle item : sys.attr("path"))
            searchPath->append(item);
        sys.attr("path").attr("append")(QFileInfo(scriptURL()).absolutePath().toStdString());
        held_->pythonActionModule.reset();
        sys.attr("modules").attr("pop")("main", py::none());
        // A main file created or replaced within the same second as the folder was last read.
        py::module_::import("importlib").attr("invalidate_caches")();

        std::optional<py::object> module;
        try {
            module = py::module_::import("main");
        } catch (const py::error_already_set& error) {
            PythonCallError failure = callErrorOf(error);
            if (error.matches(PyExc_ModuleNotFoundError) && py::hasattr(error.value(), "name") &&
                pythonText(error.value().attr("name")) == QLatin1String("main"))
                failure = {PythonCallError::Kind::ModuleNotFound, QStringLiteral("main"),
                           QStringLiteral("Invalid Python module: main")};
            postError(QStringLiteral("Recieved exception "), failure.text);
        }
        if (module) {
            held_->pythonActionModule = *module;
            held_->pythonActionInstance.reset();
            // A module without "Action", or whose constructor raises, is told like an import
            // that failed: the script could not be set up.
            try {
                held_->pythonActionInstance = module->attr("Action")();
            } catch (const py::error_already_set& error) {
                postError(QStringLiteral("Recieved exception "), callErrorOf(error).text);
            }
        }
        if (module && held_->pythonActionInstance) {
            std::optional<py::object> run;
            try {
                run = held_->pythonActionInstance->attr("run");
            } catch (const py::error_already_set& error) {
                reportPythonError(callErrorOf(error).text);
            }
            if (run)
                callAction(*run, py::tuple());
        }
    } catch (const py::error_already_set& error) {
        postError(QStringLiteral("Recieved exception "), callErrorOf(error).text);
    }
    {
        const py::gil_scoped_release unlocked;
        finishRunOnMain(windowConsole, action);
    }
    if (searchPath) {
        try {
            const py::module_ sys = py::module_::import("sys");
            sys.attr("path") = py::list();
            sys.attr("path").attr("extend")(*searchPath);
        } catch (const py::error_already_set& error) {
            std::fprintf(stderr, "sys.path could not be restored: %s\n", error.what());
        }
    }
}

// The common end of run and of every callback; needs the turn and the lock. The log is flushed
// before the failure is looked at, so lines written before an exception appear ahead of its
// message.
void PythonScript::callAction(const py::object& callable, const py::tuple& arguments) {
    const std::optional<PythonCallError> failure = callValueThrowing(callable, arguments);
    if (held_->pythonActionInstance)
        flushLogger(*held_->pythonActionInstance);
    if (!failure)
        return;
    if (failure->type == QLatin1String("OKDialog") || failure->type == QLatin1String("OKCancelDialog"))
        showAlertDialog();
    else if (failure->type == QLatin1String("Notification"))
        showNotification();
    else if (failure->type == QLatin1String("FormDialog"))
        showFormDialog();
    else
        reportPythonError(failure->text);
}

// Posts the instance's collected log lines to the console and then empties the log, so that the
// next call does not post them again.
void PythonScript::flushLogger(const py::object& instance) {
    py::object logger;
    py::object log;
    try {
        logger = instance.attr("_logger");
        log = logger.attr("log");
    } catch (const py::error_already_set& error) {
        reportPythonError(callErrorOf(error).text);
        return;
    }
    QStringList lines;
    if (PyList_Check(log.ptr()) != 0) {
        for (const py::handle line : log) {
            // One entry that is not text discards the whole batch: ["a", 3] posts nothing, not
            // even "a".
            if (!isText(line)) {
                lines.clear();
                break;
            }
            lines.append(pythonText(line));
        }
    }
    for (const QString& line : std::as_const(lines))
        postConsoleError(line, std::nullopt, ConsoleRef());
    try {
        // A fresh list is set even when the old value was not a list, so later calls can append to
        // it.
        logger.attr("log") = py::list();
    } catch (const py::error_already_set& error) {
        reportPythonError(callErrorOf(error).text);
    }
}

// Copies the state into Qt strings while the lock is held. It is all or nothing: a single key or
// value that is not text gives an empty map, and the dialog then falls back to its default texts.
DialogState PythonScript::readState() {
    if (!held_->pythonActionInstance)
        return {};
    py::object value;
    try {
        value = held_->pythonActionInstance->attr("_state");
    } catch (const py::error_already_set& error) {
        reportPythonError(callErrorOf(error).text);
        return {};
    }
    if (PyDict_Check(value.ptr()) == 0)
        return {};
    DialogState state;
    for (const auto& [key, text] : py::reinterpret_borrow<py::dict>(value)) {
        if (!isText(key) || !isText(text))
            return {};
        state.insert(pythonText(key), pythonText(text));
    }
    return state;
}

// No value means that the fields could not be read, and no dialog is shown; an empty list is a
// valid form without rows. Errors within one field cost only that field.
std::optional<QList<FormField>> PythonScript::readForm() {
    if (!held_->pythonActionInstance)
        return std::nullopt;
    py::object fields;
    py::object keys;
    try {
        fields = held_->pythonActionInstance->attr("form").attr("fields");
        keys = fields.attr("keys")();
    } catch (const py::error_already_set& error) {
        reportPythonError(callErrorOf(error).text);
        return std::nullopt;
    }
    QList<FormField> form;
    try {
        for (const py::handle key : keys) {
            FormField entry;
            // A key that is not text becomes an empty string in the answer, while the lookup below
            // still uses the original Python key.
            entry.key = isText(key) ? pythonText(key) : QString();
            // A field that lacks what its kind reads is told, and gets no row.
            try {
                const py::object field = fields[key];
                const py::object type = field.attr("field_type");
                // A field of an unknown type is left out without a message, unlike one whose
                // attributes raise.
                if (type.equal(py::str("textfield")))
                    entry.kind = FormField::Kind::TextField;
                else if (type.equal(py::str("dropdown")))
                    entry.kind = FormField::Kind::Dropdown;
                else if (type.equal(py::str("checkbox")))
                    entry.kind = FormField::Kind::Checkbox;
                else
                    continue;
                const py::object label = field.attr("label");
                // Only None asks for a label made from the key, such as "Pod Name" for "pod_name";
                // another value that is not text gives an empty label.
                entry.label = label.equal(py::none()) ? capitalizedKeyLabel(entry.key)
                                                      : (isText(label) ? pythonText(label) : QString());
                if (entry.kind == FormField::Kind::TextField) {
                    const py::object placeholder = field.attr("placeholder");
                    if (isText(placeholder))
                        entry.placeholder = pythonText(placeholder);
                    const py::object initial = field.attr("initial");
                    if (isText(initial))
                        entry.initialText = pythonText(initial);
                } else if (entry.kind == FormField::Kind::Dropdown) {
                    for (const py::handle choice : field.attr("choices"))
                        entry.choices.append(isText(choice) ? pythonText(choice) : QString());
                    // None selects the first choice and a text selects the choice of that title.
                    // Anything else, such as a number, keeps the default Own.
                    const py::object initial = field.attr("initial");
                    if (initial.is_none()) {
                        entry.selection = FormField::Selection::First;
                    } else if (isText(initial)) {
                        entry.selection = FormField::Selection::Titled;
                        entry.selectedTitle = pythonText(initial);
                    }
                } else {
                    // Compares identity with True, so a truthy value such as 1 leaves the box
                    // unchecked.
                    entry.checked = field.attr("checked").ptr() == Py_True;
                }
            } catch (const py::error_already_set& error) {
                reportPythonError(callErrorOf(error).text);
                continue;
            }
            form.append(entry);
        }
    } catch (const py::error_already_set& error) {
        reportPythonError(callErrorOf(error).text);
        return std::nullopt;
    }
    return form;
}

void PythonScript::queueReply(std::function<py::tuple()> arguments) {
    PythonThread::queueTurn([weak = weak_from_this(), arguments = std::move(arguments)] {
        if (const std::shared_ptr<PythonScript> script = weak.lock())
            script->runCallback(arguments());
    });
}

// Runs inside a reply's turn. A script whose _callback is None expects no answer, so nothing is
// called; otherwise _run_callback gets the arguments.
void PythonScript::runCallback(const py::tuple& arguments) {
    if (!held_->pythonActionInstance)
        return;
    const py::object instance = *held_->pythonActionInstance;
    try {
        const py::object wanted = instance.attr("_callback");
        if (!wanted.not_equal(py::none()))
            return;
    } catch (const py::error_already_set& error) {
        reportPythonError(callErrorOf(error).text);
        return;
    }
    std::optional<py::object> callback;
    try {
        callback = instance.attr("_run_callback");
    } catch (const py::error_already_set& error) {
        reportPythonError(callErrorOf(error).text);
        return;
    }
    // Going through callAction flushes the log again and lets the callback raise the name of a
    // further dialog.
    callAction(*callback, arguments);
}

// The state is read now, in the script's turn; the main thread gets only the copy. The callback
// receives True for confirmed and False for cancelled.
void PythonScript::showAlertDialog() {
    const DialogState state = readState();
    dispatchMainAsync([weak = weak_from_this(), state] {
        presentAlert(state, nullptr, [weak](bool confirmed) {
            if (const std::shared_ptr<PythonScript> script = weak.lock())
                script->queueReply([confirmed] { return py::make_tuple(py::bool_(confirmed)); });
        });
    });
}

// The reply carries no arguments and is queued whether or not the delivery succeeded.
void PythonScript::showNotification() {
    const DialogState state = readState();
    // The delivery waits for the session bus, so it runs on a worker rather than the main thread;
    // the reply follows it at once, without waiting for the user.
    DispatchQueue::customActionQueue().async([weak = weak_from_this(), state] {
        deliverUserNotification(state.value(QStringLiteral("title")), state.value(QStringLiteral("subtitle")),
                                state.value(QStringLiteral("informative_text")));
        if (const std::shared_ptr<PythonScript> script = weak.lock())
            script->queueReply([] { return py::tuple(); });
    });
}

// Fields and state are read in the same turn, before the main thread builds the widget. The form
// is not shown if the script or the main window has gone by then.
void PythonScript::showFormDialog() {
    const std::optional<QList<FormField>> fields = readForm();
    if (!fields)
        return;
    const DialogState state = readState();
    dispatchMainAsync([weak = weak_from_this(), fields = *fields, state] {
        if (weak.expired() || !mainWindowWidget())
            return;
        auto* form = new FormDialogView(fields);
        presentAlert(state, form, [weak, form](bool confirmed) {
            // Cancelling queues no reply, so the script's callback is not called; an alert, in
            // contrast, answers False.
            if (!confirmed)
                return;
            // The widget is read on the main thread; the reply captures the resulting values and
            // not the form, since it runs later on another thread.
            const FormValues values = form->values();
            if (const std::shared_ptr<PythonScript> script = weak.lock())
                script->queueReply([values] {
                    // Check boxes arrive as Python booleans and other fields as strings, for
                    // example {"name": "web", "force": True}, passed as a single argument.
                    py::dict reply;
                    for (const auto& [key, value] : values) {
                        if (const auto* text = std::get_if<QString>(&value))
                            reply[py::str(key.toStdString())] = py::str(text->toStdString());
                        else
                            reply[py::str(key.toStdString())] = py::bool_(std::get<bool>(value));
                    }
                    return py::make_tuple(reply);
                });
        });
    });
}
