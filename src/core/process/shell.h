#pragma once

#include "core/console/consolemodel.h"
#include "core/process/commandrunner.h"

#include <QMutex>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The path of the application's own kubectl, set once at start-up; a first word "kubectl"
// runs this program.
QString kubectlExecutablePath();
void setKubectlExecutablePath(const QString& path);
// The path of the supervisor that a user's program runs under, set once at start-up.
QString actionSupervisorPath();
void setActionSupervisorPath(const QString& path);
// The arguments with a first word of exactly "kubectl" replaced by kubectlExecutablePath().
QStringList withKubectlExecutable(const QStringList& arguments);

// One child-process run (or one log stream) through /usr/bin/env with a fixed PATH, on the
// command runner; echoes go into a console. Always held by shared_ptr: asynchronous runs keep it
// alive, streams hold it weakly.
class Shell final : public std::enable_shared_from_this<Shell> {
public:
    using Completion = std::function<void(const QString& output, const std::optional<QString>& error)>;
    using ChunkHandler = CommandRunner::ChunkHandler;
    using EndHandler = std::function<void()>;

    static std::shared_ptr<Shell> create();
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // The whole environment handed to every child of this Shell.
    QProcessEnvironment environment;
    // The launcher; only tests change it, to see how a launch failure is reported.
    QString launchPath = QStringLiteral("/usr/bin/env");
    // How long each blocking run may take before its child is ended and the run reports that
    // the server did not answer. Every run the application starts by itself has one; a command
    // the user typed has none (it runs as long as it runs), and neither has a stream.
    std::optional<std::chrono::milliseconds> timeLimit = defaultTimeLimit();
    // What a blocking run's child does when the application quits or dies.
    CommandRunner::AtQuit atQuit = CommandRunner::AtQuit::End;
    // What the echo shows as the command instead of the arguments joined by blanks, for a run
    // whose arguments carry values that must not appear in the console.
    std::optional<QString> echoCommand;
    // For a user's program (an action's): it runs under the action supervisor, in a process group
    // of its own, and nothing it started outlives the run; of each stream at most this many bytes
    // are kept, the cut marked. None: run directly, output kept whole.
    std::optional<qsizetype> supervisedKeep;
    // The program a failure is told of when the run fails without a word on standard error: a
    // non-zero exit status or a death by signal then becomes the run's error ("main.sh exited with
    // status 1."). None: the exit status is not read.
    std::optional<QString> failingProgram;
    // Whether the output is read once the run has ended rather than as it comes, for the runs the
    // application starts itself whose output it only wants whole (listings, previews, kubeconfig
    // reads); never for a command the user typed.
    bool outputReadAtEnd = false;

    // The limit of every new Shell: two minutes, well above the 30 to 60 s kubectl takes to list
    // 50 000 pods, yet an answer in the console before a user gives up. Tests shorten it.
    static std::chrono::milliseconds defaultTimeLimit();
    static void setDefaultTimeLimit(std::chrono::milliseconds limit);

    // Blocks until the child has closed both streams. Echoes into `console` (or the main
    // window's, resolved when posted) when asked.
    CommandResult runSync(const QStringList& arguments, bool logToConsole, ConsoleRef console);
    // Returns at once; the console is resolved on the main queue, the run and `completion`
    // happen on a "shellQueue" worker, never on the main thread.
    void runAsync(const QStringList& arguments, bool logToConsole, const ConsoleRef& console,
                  Completion completion);
    // A long-running child whose output is handed on chunk by chunk, as it arrives, on the
    // stream's worker thread, and `onEnd` once its child has ended; neither once this Shell is
    // released. The first word is taken as it is: callers pass kubectl's path.
    void runStreaming(const QStringList& arguments, ChunkHandler onChunk, EndHandler onEnd = {});

    // Whether this Shell's stream child is still running.
    bool isStreaming() const;
    // Ends this Shell's stream, if one runs (the logs window does this when it closes).
    void terminateStream();

    // The fixed PATH of every child.
    static QString fixedPath() { return QStringLiteral("/bin:/usr/bin/:/usr/local/bin"); }
    // The echoed form of a command or response: every TAB shown as two blanks.
    static QString echoText(const QString& text);

private:
    Shell();
    Command makeCommand(const QStringList& arguments) const;

    // The runner of the stream asked for last, from the call until its child has ended; its
    // worker holds it too.
    mutable QMutex streamMutex_;
    std::shared_ptr<CommandRunner> stream_;
};
