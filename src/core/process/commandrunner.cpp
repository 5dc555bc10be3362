#include "core/process/commandrunner.h"

#include "core/util/textutilities.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryFile>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {
// Where a child writes one of its streams when they are not pipes (it outlives the application, or
// its output is read once at its end). The file is the owner's alone (kubectl prints the objects
// and their secrets) and its name is gone once the child has opened it; this handle reads what the
// child wrote.
class StreamFile {
public:
    StreamFile()
        : file_(QDir::tempPath() + QStringLiteral("/marrowvane-run-XXXXXX")) {}
    bool open() { return file_.open(); }
    QString fileName() const { return file_.fileName(); }
    void unlink() {
        QFile::remove(file_.fileName());
        file_.setAutoRemove(false);
    }
    QByteArray readAll() {
        file_.seek(0);
        return file_.readAll();
    }

private:
    QTemporaryFile file_;
};

// How long a child ended at its time limit gets to end after SIGTERM before it is killed.
constexpr int kTerminateGraceMsecs = 2000;

std::optional<QString> errorText(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    return decodeUtf8(bytes);
}
} // namespace

CommandResult CommandOutcome::result() const {
    return {output ? output->trimmed() : QString(), error};
}

QString CommandRunner::unexpectedError(const QString& description) {
    return QStringLiteral("Unexpected error: %1.").arg(description);
}

QString CommandRunner::timeLimitError(std::chrono::milliseconds limit) {
    const double seconds = double(limit.count()) / 1000.0;
    return QStringLiteral("kubectl did not finish within %1 %2: the server did not answer.")
        .arg(seconds)
        .arg(seconds == 1.0 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

namespace {
QMutex capturedEnvironmentMutex;
std::optional<QProcessEnvironment> capturedEnvironment;
} // namespace

QProcessEnvironment CommandRunner::processEnvironment() {
    const QMutexLocker lock(&capturedEnvironmentMutex);
    return capturedEnvironment ? *capturedEnvironment : QProcessEnvironment::systemEnvironment();
}

void CommandRunner::captureProcessEnvironment() {
    const QMutexLocker lock(&capturedEnvironmentMutex);
    if (!capturedEnvironment)
        capturedEnvironment = QProcessEnvironment::systemEnvironment();
}

CommandRunner::CommandRunner(Command command, AtQuit atQuit, ChildProcesses& children)
    : command_(std::move(command))
    , atQuit_(atQuit)
    , children_(children) {}

bool CommandRunner::startChild(QProcess& process) {
    process.setProgram(command_.program);
    process.setArguments(command_.arguments);
    // A command without an environment would otherwise inherit the live process environment.
    process.setProcessEnvironment(command_.environment.isEmpty() ? processEnvironment()
                                                                 : command_.environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
#ifdef Q_OS_LINUX
    // A child the application ends at quit must not outlive an application that is killed
    // either. The signal comes when the thread that started the child ends, not the process:
    // that thread is the one that waits in `awaitEnd` for the child's whole life, so it never
    // ends first (a pool cannot retire a worker that is busy).
    if (atQuit_ == AtQuit::End) {
        const pid_t parent = ::getpid();
        const bool ownGroup = command_.ownProcessGroup;
        process.setChildProcessModifier([parent, ownGroup] {
            // Before the start is reported, so that ending the group can never miss it.
            if (ownGroup)
                ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The application died before the request was made: nothing would send it any more.
            if (::getppid() != parent)
                ::_exit(127);
        });
    }
#endif
    process.start();
    if (!process.waitForStarted(-1))
        return false;

    const qint64 pid = process.processId();
    // Started while the application quits: ended at once, as those recorded before were.
    if (atQuit_ == AtQuit::End && !children_.add(pid, command_.ownProcessGroup)) {
        if (command_.ownProcessGroup)
            ::kill(-pid_t(pid), SIGKILL);
        process.kill();
    }
    QMutexLocker lock(&mutex_);
    runningPid_ = pid;
    if (std::exchange(terminateRequested_, false))
        process.terminate();
    return true;
}

bool CommandRunner::awaitEnd(QProcess& process, std::optional<std::chrono::milliseconds> limit) {
    // Taken before the wait: once the child has been waited for, it has no id any more.
    const qint64 pid = process.processId();
    // QProcess reads both channels while it waits, so neither stream can block the child.
    bool inTime = true;
    if (!limit) {
        process.waitForFinished(-1);
    } else if (!process.waitForFinished(int(limit->count()))) {
        inTime = false;
        process.terminate();
        if (!process.waitForFinished(kTerminateGraceMsecs)) {
            process.kill();
            process.waitForFinished(-1);
        }
    }
    {
        QMutexLocker lock(&mutex_);
        runningPid_ = 0;
    }
    if (atQuit_ == AtQuit::End)
        children_.remove(pid);
    return inTime;
}

void CommandRunner::terminate() {
    QMutexLocker lock(&mutex_);
    // The id is only known from the child's start until it has been waited for, so the signal
    // cannot reach a process that took it over later.
    if (runningPid_ > 0)
        ::kill(command_.ownProcessGroup ? -pid_t(runningPid_) : pid_t(runningPid_), SIGTERM);
    else
        terminateRequested_ = true;
}

CommandOutcome CommandRunner::run() {
    QProcess process;
    std::optional<StreamFile> standardOutput;
    std::optional<StreamFile> standardError;
    if (atQuit_ == AtQuit::LeaveRunning || command_.outputReadAtEnd) {
        standardOutput.emplace();
        standardError.emplace();
        if (!standardOutput->open() || !standardError->open())
            return {false, std::nullopt,
                    unexpectedError(
                        QStringLiteral("no temporary file could be made in %1").arg(QDir::tempPath()))};
        process.setStandardOutputFile(standardOutput->fileName(), QIODevice::Append);
        process.setStandardErrorFile(standardError->fileName(), QIODevice::Append);
    }
    const bool started = startChild(process);
    if (standardOutput) {
        standardOutput->unlink();
        standardError->unlink();
    }
    if (!started)
        return {false, std::nullopt, unexpectedError(process.errorString())};
    const bool inTime = awaitEnd(process, command_.timeLimit);

    CommandOutcome outcome;
    outcome.started = true;
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process.exitCode();
    if (standardOutput) {
        outcome.output = decodeUtf8(standardOutput->readAll());
        outcome.error = errorText(standardError->readAll());
    } else {
        outcome.output = decodeUtf8(process.readAllStandardOutput());
        outcome.error = errorText(process.readAllStandardError());
    }
    if (!inTime)
        outcome.error = timeLimitError(*command_.timeLimit);
    if (echo_)
        echo_(outcome);
    return outcome;
}

void CommandRunner::runStreaming(const ChunkHandler& onChunk) {
    // A stream's pipes close with the application, so its child could not outlive it anyway.
    Q_ASSERT(atQuit_ == AtQuit::End);
    QProcess process;
    const auto handOn = [&onChunk](const QByteArray& data, bool isError) {
        if (data.isEmpty())
            return;
        if (isError)
            onChunk(QByteArray(), data);
        else
            onChunk(data, QByteArray());
    };
    // Emitted while `awaitEnd` waits, on this thread.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [&process, &handOn] { handOn(process.readAllStandardOutput(), false); });
    QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                     [&process, &handOn] { handOn(process.readAllStandardError(), true); });

    if (!startChild(process)) {
        onChunk(QByteArray(), unexpectedError(process.errorString()).toUtf8());
        return;
    }
    awaitEnd(process, std::nullopt);
    // Whatever came in with the end and was not handed on yet.
    handOn(process.readAllStandardOutput(), false);
    handOn(process.readAllStandardError(), true);
    process.disconnect();
}
