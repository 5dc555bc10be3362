#include "core/process/shell.h"

#include "core/console/consoleentry.h"
#include "core/process/dispatchqueue.h"

#include <QMutexLocker>
#include <atomic>
#include <cstdio>

namespace {
QMutex kubectlPathMutex;
QString kubectlPath;
QString supervisorPath;
std::atomic<std::chrono::milliseconds::rep> defaultLimitMsecs{120000};
} // namespace

std::chrono::milliseconds Shell::defaultTimeLimit() {
    return std::chrono::milliseconds(defaultLimitMsecs.load());
}

void Shell::setDefaultTimeLimit(std::chrono::milliseconds limit) {
    // Only Shells made afterwards take the new limit, since each copies it into timeLimit when
    // constructed.
    defaultLimitMsecs.store(limit.count());
}

QString kubectlExecutablePath() {
    QMutexLocker lock(&kubectlPathMutex);
    return kubectlPath;
}

void setKubectlExecutablePath(const QString& path) {
    QMutexLocker lock(&kubectlPathMutex);
    kubectlPath = path;
}

QString actionSupervisorPath() {
    QMutexLocker lock(&kubectlPathMutex);
    return supervisorPath;
}

void setActionSupervisorPath(const QString& path) {
    QMutexLocker lock(&kubectlPathMutex);
    supervisorPath = path;
}

QStringList withKubectlExecutable(const QStringList& arguments) {
    QStringList replaced = arguments;
    if (!replaced.isEmpty() && replaced.first() == QLatin1String("kubectl"))
        replaced.first() = kubectlExecutablePath();
    return replaced;
}

std::shared_ptr<Shell> Shell::create() {
    // The constructor is private, so std::make_shared cannot be used. Shared ownership is
    // required: shared_from_this() in runAsync throws for a Shell that no shared_ptr owns.
    return std::shared_ptr<Shell>(new Shell());
}

Shell::Shell()
    : environment(CommandRunner::processEnvironment()) {
    // This replaces the inherited PATH, so programs are looked up in the same directories however
    // the application was started.
    environment.insert(QStringLiteral("PATH"), fixedPath());
}

Shell::~Shell() {
    // Nobody can receive this stream's output any more; a follow stream would otherwise run
    // until the cluster closes it, holding a worker all that time.
    terminateStream();
}

QString Shell::echoText(const QString& text) {
    QString echoed = text;
    echoed.replace(QLatin1Char('\t'), QStringLiteral("  "));
    return echoed;
}

Command Shell::makeCommand(const QStringList& arguments) const {
    Command command{launchPath, arguments, environment, timeLimit};
    command.outputReadAtEnd = outputReadAtEnd;
    const QString supervisor = actionSupervisorPath();
    if (supervisedKeep && !supervisor.isEmpty()) {
        command.program = supervisor;
        command.arguments = QStringList{QString::number(*supervisedKeep), launchPath} + arguments;
        command.ownProcessGroup = true;
    }
    return command;
}

CommandResult Shell::runSync(const QStringList& arguments, bool logToConsole, ConsoleRef console) {
    // Standard error says why a run failed; only a run that failed silently is told by its end.
    const auto withStatus = [this](CommandOutcome outcome) {
        if (failingProgram && outcome.started && !outcome.error) {
            if (outcome.crashed)
                outcome.error =
                    QStringLiteral("%1 was ended by signal %2.").arg(*failingProgram).arg(outcome.exitCode);
            else if (outcome.exitCode != 0)
                outcome.error =
                    QStringLiteral("%1 exited with status %2.").arg(*failingProgram).arg(outcome.exitCode);
        }
        return outcome;
    };
    CommandRunner runner(makeCommand(withKubectlExecutable(arguments)), atQuit);
    if (logToConsole)
        runner.setEcho([this, &arguments, &console, &withStatus](const CommandOutcome& ended) {
            const CommandOutcome outcome = withStatus(ended);
            const QString command = echoText(echoCommand.value_or(arguments.join(QLatin1Char(' '))));
            std::optional<ConsoleError> consoleError;
            if (outcome.error)
                consoleError = makeConsoleError(*outcome.error);
            if (outcome.output)
                postConsoleEntry(command, echoText(*outcome.output), consoleError, console);
            else
                postConsoleError(command, consoleError, console);
        });
    return withStatus(runner.run()).result();
}

void Shell::runAsync(const QStringList& arguments, bool logToConsole, const ConsoleRef& console,
                     Completion completion) {
    // The queued work holds this reference, so a caller may drop its own Shell right after the
    // call.
    std::shared_ptr<Shell> self = shared_from_this();
    dispatchMainAsync([self, arguments, logToConsole, console, completion = std::move(completion)] {
        ConsoleRef resolved = console ? console : ConsoleRef(mainWindowConsole());
        DispatchQueue::shellQueue().async([self, arguments, logToConsole, resolved, completion] {
            // The completion follows on this same worker, so it must hand any work on widgets to
            // the main thread itself.
            const CommandResult result = self->runSync(arguments, logToConsole, resolved);
            if (completion)
                completion(result.output, result.error);
        });
    });
}

bool Shell::isStreaming() const {
    QMutexLocker lock(&streamMutex_);
    return stream_ != nullptr;
}

void Shell::terminateStream() {
    QMutexLocker lock(&streamMutex_);
    // The runner stays in stream_ until its worker has finished, so isStreaming() can still be
    // true just after this.
    if (stream_)
        stream_->terminate();
}

void Shell::runStreaming(const QStringList& arguments, ChunkHandler onChunk, EndHandler onEnd) {
    // Made here rather than on the worker, so that a stream ended before its worker begins is
    // ended as soon as its child starts.
    Command command = makeCommand(arguments);
    command.timeLimit.reset(); // a stream runs as long as its container logs
    auto runner = std::make_shared<CommandRunner>(std::move(command));
    {
        QMutexLocker lock(&streamMutex_);
        if (stream_) {
            stream_->terminate();
            std::fputs("Process terminated\n", stdout);
            std::fflush(stdout);
        }
        stream_ = runner;
    }
    // The worker holds the Shell weakly: once it is released, data that arrives is ignored, and
    // its destructor ends the stream.
    std::weak_ptr<Shell> weak = weak_from_this();
    DispatchQueue::shellQueue().async([weak, runner, onChunk = std::move(onChunk), onEnd = std::move(onEnd)] {
        if (weak.expired())
            return;
        runner->runStreaming([&weak, &onChunk](const QByteArray& output, const QByteArray& error) {
            if (!weak.expired())
                onChunk(output, error);
        });
        if (std::shared_ptr<Shell> self = weak.lock()) {
            // Told before the stream counts as ended, so that whoever sees it ended has been told.
            if (onEnd)
                onEnd();
            QMutexLocker lock(&self->streamMutex_);
            if (self->stream_ == runner)
                self->stream_.reset();
        }
    });
}
