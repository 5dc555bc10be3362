#pragma once

#include "core/actions/customactionitem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The runner of an action. The base records the run in the console's running list; each runner
// completes the environment first and stops without a trace when that gives none.
class Script {
public:
    explicit Script(QString scriptURL);
    virtual ~Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    const QString& scriptURL() const { return scriptURL_; }

    // On a "customActionQueue" worker. `windowConsole` is the console of the window that was main
    // when the run was asked for (null when none).
    virtual void execute(const std::shared_ptr<CustomActionItem>& action,
                         const ActionEnvironment& environment, const ConsoleRef& windowConsole);

    // Where the run is asked for (the main thread), in the order runs are asked for: queues
    // `runScript` on "customActionQueue". A runner whose runs must keep that order (the Python
    // runner's, which take turns) takes its place in the order here, before the hop.
    virtual void queueRun(const std::shared_ptr<CustomActionItem>& action,
                          const ActionEnvironment& environment, const ConsoleRef& windowConsole);

    // Main queue: removes one entry of the action's title from the running list.
    static void finishRun(const ConsoleRef& windowConsole, const std::shared_ptr<CustomActionItem>& action);

    // "NAME=value", one per entry, in the map's order.
    static QStringList environmentAssignments(const ActionEnvironment& environment);
    // The same, each as one single-quoted shell word (a ' inside becomes '\'').
    static QStringList quotedEnvironmentAssignments(const ActionEnvironment& environment);
    // One word the shell takes literally, whatever it holds.
    static QString singleQuoted(const QString& word);

private:
    QString scriptURL_;
};

// Runs the main file as a program through "env" (echoed in the console), or in a terminal window
// when the configuration says "open_in_terminal".
class BashScript final : public Script {
public:
    explicit BashScript(QString scriptURL);
    void execute(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment& environment,
                 const ConsoleRef& windowConsole) override;
};

// The embedded interpreter's runner comes from the Python layer, which registers its maker at
// start-up; core itself never links the interpreter.
using PythonScriptFactory = std::function<std::shared_ptr<Script>(const QString& scriptURL)>;
void setPythonScriptFactory(PythonScriptFactory factory);
// A new Python runner for the main file; null when no Python layer has registered.
std::shared_ptr<Script> makePythonScript(const QString& scriptURL);
