/*
 * Runs an action's main file, either as a supervised child process or inside a terminal window,
 * and keeps the window console's list of running actions in step. A run is queued onto a worker,
 * where its environment is completed, its title is posted to the list, and the command is started.
 * Console state is only touched in blocks posted to the main queue, so worker code never changes
 * the list directly. Whichever way a run ends after its title was posted, one matching removal has
 * to follow. The maker of Python runners is kept behind a mutex so that it can be registered and
 * used from different threads.
 */
#include "core/actions/script.h"

#include "core/actions/terminalrun.h"
#include "core/console/consolerendering.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>
#include <cstdio>

namespace {
QMutex pythonFactoryMutex;
PythonScriptFactory pythonFactory;

// The environment as the console shows it: the user's custom variables usually hold tokens, so
// they are named without their values.
ActionEnvironment shownEnvironment(const CustomActionItem& action, ActionEnvironment environment) {
    // Only names the configuration lists are masked, and only when present, so masking never adds
    // a variable. With TOKEN listed, TOKEN=abc is shown as TOKEN=•••, while an unlisted HOME keeps
    // its value. The parameter is a copy, so the environment used for the run keeps its real
    // values.
    for (const QString& name : action.config().environment_variables.value_or(QStringList()))
        if (environment.contains(name))
            environment.insert(name, QStringLiteral("\u2022\u2022\u2022"));
    return environment;
}

void printLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    // Flushed at once, since standard output is block buffered when it goes to a pipe or file and
    // the line would otherwise appear late.
    std::fflush(stdout);
}

void finishOnMainQueue(const ConsoleRef& windowConsole, const std::shared_ptr<CustomActionItem>& action) {
    dispatchMainAsync([windowConsole, action] { Script::finishRun(windowConsole, action); });
}
} // namespace

Script::Script(QString scriptURL)
    : scriptURL_(std::move(scriptURL)) {}

void Script::queueRun(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment& environment,
                      const ConsoleRef& windowConsole) {
    // Captured by value: the shared pointer keeps the action alive until the worker has finished
    // with it, whatever happens to the menu meanwhile.
    DispatchQueue::customActionQueue().async(
        [action, environment, windowConsole] { runScript(action, environment, windowConsole); });
}

void Script::execute(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment&,
                     const ConsoleRef& windowConsole) {
    if (!windowConsole)
        return;
    const QString title = action->title();
    dispatchMainAsync([windowConsole, title] {
        // Checked again because the window, and its console with it, may have gone between the
        // posting and this block.
        if (!windowConsole)
            return;
        windowConsole->scriptsRunning.append(title);
        windowConsole->refreshScriptsRunning();
    });
}

void Script::finishRun(const ConsoleRef& windowConsole, const std::shared_ptr<CustomActionItem>& action) {
    if (!windowConsole)
        return;
    // Removes a single match, so two runs of the same action stay balanced: with "Build" listed
    // twice, the first to finish leaves one "Build".
    windowConsole->scriptsRunning.removeOne(action->title());
    windowConsole->refreshScriptsRunning();
}

QStringList Script::environmentAssignments(const ActionEnvironment& environment) {
    QStringList assignments;
    // The map iterates by sorted name, so B=2 and A=1 always come out as "A=1", "B=2".
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        assignments.append(it.key() + QLatin1Char('=') + it.value());
    return assignments;
}

QStringList Script::quotedEnvironmentAssignments(const ActionEnvironment& environment) {
    QStringList quoted;
    for (const QString& assignment : environmentAssignments(environment))
        quoted.append(singleQuoted(assignment));
    return quoted;
}

QString Script::singleQuoted(const QString& word) {
    QString quoted = word;
    // Inside single quotes a shell gives no character but the quote a meaning, so each one closes
    // the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'. An empty word
    // becomes '', which still counts as one argument.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

BashScript::BashScript(QString scriptURL)
    : Script(std::move(scriptURL)) {}

void BashScript::execute(const std::shared_ptr<CustomActionItem>& action,
                         const ActionEnvironment& environment, const ConsoleRef& windowConsole) {
    // Done before the title is posted: a run stopped here has nothing in the running list, so it
    // needs no finishRun.
    const std::optional<ActionEnvironment> completed = action->buildEnvironment(environment);
    if (!completed)
        return;
    Script::execute(action, *completed, windowConsole);
    printLine(QStringLiteral("Run bash ") + QUrl::fromLocalFile(scriptURL()).toString());

    const ActionEnvironment shown = shownEnvironment(*action, *completed);
    if (action->config().open_in_terminal.value_or(false)) {
        const QString path = singleQuoted(scriptURL());
        // This text is read by a shell, so every assignment and the path are quoted as single
        // words; a value such as "a b; c" stays one argument of env.
        const QStringList command =
            QStringList{QStringLiteral("env")} + quotedEnvironmentAssignments(*completed) + QStringList{path};
        // The values stay off every command line, where any user of the machine could read them.
        const std::variant<HandedOverCommand, QString> handedOver =
            handOverCommand(command.join(QLatin1Char(' ')));
        std::optional<QString> failure;
        if (const auto* handOver = std::get_if<HandedOverCommand>(&handedOver)) {
            const TerminalRunResult result = runInTerminal(handOver->command, terminalEnvironment());
            // The launched text can be filled in even when the start failed, so it is printed
            // independently of the error. It names the handed-over file, not the variables'
            // values.
            if (!result.launched.isEmpty())
                printLine(QStringLiteral("Running: ") + result.launched);
            failure = result.error;
            if (failure)
                QFile::remove(handOver->file);
        } else {
            failure = std::get<QString>(handedOver);
        }
        std::optional<ConsoleError> error;
        if (failure)
            error = makeConsoleError(*failure);
        const QStringList echoed =
            QStringList{QStringLiteral("env")} + quotedEnvironmentAssignments(shown) + QStringList{path};
        // Posted on success too, with no error, so that the console records the command; the echo
        // is built from the masked environment.
        postConsoleError(echoed.join(QLatin1Char(' ')), error, windowConsole);
        // The terminal is not waited for, so the title leaves the list once the start was
        // attempted, not when the action's program ends.
        finishOnMainQueue(windowConsole, action);
        return;
    }

    // The real values go into the arguments and the masked ones into the echo; keep the two lists
    // apart when changing either.
    const QStringList arguments =
        QStringList{QStringLiteral("env")} + environmentAssignments(*completed) + QStringList{scriptURL()};
    const QStringList echoed =
        QStringList{QStringLiteral("env")} + environmentAssignments(shown) + QStringList{scriptURL()};

    std::shared_ptr<Shell> shell = Shell::create();
    shell->echoCommand = echoed.join(QLatin1Char(' '));
    // The user's own program: it runs as long as it runs, like a command typed into the console.
    shell->timeLimit.reset();
    // Enough for what the console shows of a response, every character up to four bytes long, and
    // one more so that it shows it was cut; a program that prints without end costs nothing more.
    shell->supervisedKeep = (kConsoleResponseLimit + 1) * 4;
    shell->failingProgram = QFileInfo(scriptURL()).fileName();
    // The title is removed in the completion, whose output and error are ignored here. The
    // captured action stays alive until then.
    shell->runAsync(arguments, true, windowConsole,
                    [windowConsole, action](const QString&, const std::optional<QString>&) {
                        finishOnMainQueue(windowConsole, action);
                    });
}

void setPythonScriptFactory(PythonScriptFactory factory) {
    QMutexLocker lock(&pythonFactoryMutex);
    pythonFactory = std::move(factory);
}

std::shared_ptr<Script> makePythonScript(const QString& scriptURL) {
    PythonScriptFactory factory;
    {
        QMutexLocker lock(&pythonFactoryMutex);
        // Copied under the lock and called after its release, so a maker that takes long, or
        // registers another one, does not block on this mutex.
        factory = pythonFactory;
    }
    return factory ? factory(scriptURL) : nullptr;
}
