#pragma once

#include "core/actions/script.h"
#include "ui/actions/formdialogview.h"

#include <QMap>

#include <QString>
#include <memory>
#include <optional>
#include <pybind11/embed.h>

// The texts of an alert, a form or a notification from the script's `_state` (empty when it is
// not a map from text to text).
using DialogState = QMap<QString, QString>;

// Why a call into the script failed: the text that decides what happens (a dialog request or an
// error), and the text the console shows.
struct PythonCallError {
    enum class Kind { Raised, NotCallable, ModuleNotFound };
    Kind kind = Kind::Raised;
    // str() of the exception value, of the value that is not callable, or the module's name.
    QString type;
    // "Python exception: " (with "Traceback:" and traceback.format_tb when there is one),
    // "Invalid Python call: " or "Invalid Python module: ", followed by the details.
    QString text;
};

// Runs a smart action's "main" module inside the embedded interpreter: its "Action" object's
// "run", its logger lines into the console, and the dialogs its exceptions ask for, whose answers
// go back through its `_run_callback`. One per action; the module and the instance of the latest
// run stay until the next, and the answers of dialogs go to that instance.
//
// Every member that touches Python runs in a turn on the interpreter's thread (see PythonThread),
// holding the interpreter's lock; the main thread only shows what was read in a turn.
class PythonScript final : public Script, public std::enable_shared_from_this<PythonScript> {
public:
    explicit PythonScript(QString scriptURL);
    ~PythonScript() override;

    // The maker the application registers for smart actions.
    static std::shared_ptr<Script> make(const QString& scriptURL);

    // Queues the run's turn where it is asked for, so that runs go in the order they were asked
    // for. The whole run is one turn, from setting os.environ to restoring sys.path; it counts as
    // running (the console's running list) from the start of its turn.
    void queueRun(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment& environment,
                  const ConsoleRef& windowConsole) override;
    // The same, from any thread.
    void execute(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment& environment,
                 const ConsoleRef& windowConsole) override;

    // In a turn: the call, the logger flush, then what a failure asks for.
    void callAction(const pybind11::object& callable, const pybind11::tuple& arguments);
    void flushLogger(const pybind11::object& instance);

    // The dialog requests, in the turn of the call that raised them.
    void showNotification();
    void showAlertDialog();
    void showFormDialog();

    // In a turn: the attribute "_run_callback" of the latest instance called with the reply, when
    // its `_callback` is not None.
    void runCallback(const pybind11::tuple& arguments);

    // Texts and helpers for the runner and its tests.
    static PythonCallError callErrorOf(const pybind11::error_already_set& error);
    static std::optional<PythonCallError> callValueThrowing(const pybind11::object& callable,
                                                            const pybind11::tuple& arguments);

private:
    void executeInTurn(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment& environment,
                       const ConsoleRef& windowConsole);
    // Reads a dialog's texts; a missing `_state` is reported and counts as an empty map.
    DialogState readState();
    // Reads the form; none (after reporting what was missing) when it cannot be shown.
    std::optional<QList<FormField>> readForm();
    // Queues the reply in a turn of its own.
    void queueReply(std::function<pybind11::tuple()> arguments);

    // The module "main" and the "Action" object of the latest run (Python values kept out of the
    // header, whose classes are hidden from other libraries).
    struct Held;
    std::unique_ptr<Held> held_;
};

// A console entry for a failure outside the script's own calls (an attribute it lacks):
// "Recieved python exception " with the text and a full stop, in the main window's console.
void reportPythonError(const QString& text);
