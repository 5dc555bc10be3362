#pragma once

#include "core/process/childprocesses.h"

#include <QMutex>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class QProcess;

// What one run gives back: standard output trimmed at both ends (TABs inside kept), and the
// standard-error text, or none when it printed nothing.
struct CommandResult {
    QString output;
    std::optional<QString> error;
};

// One child process to start: the program, its arguments as they are handed to it, its whole
// environment, and how long a blocking run may take before the child is ended (none: as long as
// it runs).
struct Command {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    std::optional<std::chrono::milliseconds> timeLimit = std::nullopt;
    // Whether the child leads a process group of its own, which is what is ended (a user's
    // program and whatever it started), rather than the child alone.
    bool ownProcessGroup = false;
    // Whether a blocking run's streams go to files of the owner's alone, read once the child has
    // ended, rather than to pipes read as it writes: kubectl writes a listing a few bytes at a
    // time, and each piece would wake the waiting thread. Only for runs whose output is wanted
    // whole and that end by themselves; a stream always reads as it goes.
    bool outputReadAtEnd = false;
};

// What a blocking run saw, both streams decoded strictly as UTF-8.
struct CommandOutcome {
    // Whether the child started at all; a run that did not start has nothing to show.
    bool started = false;
    // Standard output as text; none when it is not valid UTF-8 or the child did not start.
    std::optional<QString> output;
    // Standard error as text when it was not empty (none when empty or not valid UTF-8); when the
    // child did not start, why, as `unexpectedError` words it.
    std::optional<QString> error;
    // How a started child ended: its exit status, or (`crashed`) the signal that ended it.
    bool crashed = false;
    int exitCode = 0;

    // The output trimmed at both ends (empty when there is none), and the error.
    CommandResult result() const;
};

// Runs one command as a child process, blocking the calling thread until the child has ended:
// either collecting its two streams whole, or handing them on piece by piece as they arrive. Knows
// nothing of who asked or where the output is shown: policies such as `Shell` and `EditFile` build
// the command and say what to do with the outcome. Standard input and the working directory are the
// application's. Every child is recorded in a `ChildProcesses` registry while it runs, so that
// quitting ends it, unless it is made to outlive the application.
class CommandRunner final {
public:
    // What the child's end at quit is.
    enum class AtQuit {
        End,          // recorded while it runs, so that quitting ends it
        LeaveRunning, // not recorded, and its streams go to files rather than pipes: a closed pipe
                      // would end it at its next write once the application is gone
        Finish,       // not recorded and not signalled when the application dies: a short write
                      // (a kubeconfig change) ended half-way would leave kubectl's lock behind
    };
    // Told what a started blocking run saw, on the run's thread, before `run` returns.
    using EchoHandler = std::function<void(const CommandOutcome& outcome)>;
    // One piece of a stream, on the stream's thread, as the pipe delivered it: standard output, or
    // (with an empty output) standard error.
    using ChunkHandler = std::function<void(const QByteArray& output, const QByteArray& error)>;

    explicit CommandRunner(Command command, AtQuit atQuit = AtQuit::End,
                           ChildProcesses& children = ChildProcesses::processWide());
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    const Command& command() const { return command_; }
    void setEcho(EchoHandler echo) { echo_ = std::move(echo); }

    // Blocks until the child has ended and both streams are read to their ends; a child still
    // running at the command's time limit is ended (SIGTERM, then SIGKILL after a short grace) and
    // the run's error is `timeLimitError`, whatever it printed. Both are drained
    // while the child runs (pipes or files), so a child that fills one is never blocked by the
    // other. A child that does not start gives `started` false and the launch error.
    CommandOutcome run();
    // Blocks until the child has ended, calling `onChunk` for every piece of output as it arrives,
    // its bytes as they are: a piece may end inside a line or inside a character, so only the
    // receiver, which sees the pieces joined, can decode them. A stream has no error path of its
    // own: a child that does not start is told as one error piece, the launch error in UTF-8.
    // Always recorded, whatever `AtQuit` says; a stream has no time limit.
    void runStreaming(const ChunkHandler& onChunk);
    // From any thread: ends the child that runs now (SIGTERM), or the next one as soon as it has
    // started when none runs yet.
    void terminate();

    // The environment every child starts from. The application takes a copy of the process
    // environment once at start-up (`captureProcessEnvironment`), before the embedded interpreter
    // sets its own variables: a Python action's writes to os.environ change the process
    // environment, and must never reach the children that windows start. Before the copy is
    // taken, the process environment as it is now.
    static QProcessEnvironment processEnvironment();
    // Takes the copy; only the first call counts.
    static void captureProcessEnvironment();

    // "Unexpected error: " with the description and a full stop: the error text of a run that could
    // not start.
    static QString unexpectedError(const QString& description);
    // The error text of a run ended at its time limit. Only the application's own kubectl runs
    // have one, and kubectl only hangs that long on a server that does not answer.
    static QString timeLimitError(std::chrono::milliseconds limit);

private:
    // Every run's child is set up, started and waited for here, and only here.
    bool startChild(QProcess& process);
    // Whether the child ended by itself within `limit` (none: no limit).
    bool awaitEnd(QProcess& process, std::optional<std::chrono::milliseconds> limit);

    Command command_;
    AtQuit atQuit_;
    ChildProcesses& children_;
    EchoHandler echo_;

    // The running child, for `terminate` from other threads: its id (0: none runs), or the wish to
    // end the next one.
    QMutex mutex_;
    qint64 runningPid_ = 0;
    bool terminateRequested_ = false;
};
