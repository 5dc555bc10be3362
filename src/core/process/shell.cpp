#include "core/process/shell.h"

#include "core/console/consoleentry.h"
#include "core/process/childprocesses.h"
#include "core/process/dispatchqueue.h"
#include "core/util/textutilities.h"

#include <QEventLoop>
#include <QHash>
#include <QMutexLocker>
#include <QStringDecoder>
#include <cstdio>

namespace {
QMutex kubectlPathMutex;
QString kubectlPath;

// Every stream child that runs now, by id, so a Shell can end its own. A process is taken out
// before it is destroyed, under the same lock that posting to it takes.
QMutex streamRegistryMutex;
quint64 lastStreamId = 0;
QHash<quint64, QProcess*>& streamRegistry() {
    static QHash<quint64, QProcess*> registry;
    return registry;
}

// The child lives in its worker's thread: terminate it there, through its event loop.
void postTerminate(quint64 streamId) {
    QMutexLocker lock(&streamRegistryMutex);
    if (QProcess* process = streamRegistry().value(streamId))
        QMetaObject::invokeMethod(process, &QProcess::terminate, Qt::QueuedConnection);
}
} // namespace

QString kubectlExecutablePath() {
    QMutexLocker lock(&kubectlPathMutex);
    return kubectlPath;
}

void setKubectlExecutablePath(const QString& path) {
    QMutexLocker lock(&kubectlPathMutex);
    kubectlPath = path;
}

std::shared_ptr<Shell> Shell::create() {
    return std::shared_ptr<Shell>(new Shell());
}

Shell::Shell()
    : environment(QProcessEnvironment::systemEnvironment()) {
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

void Shell::setupProcess(QProcess& process) const {
    process.setProcessEnvironment(environment);
    process.setProgram(launchPath);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
}

CommandResult Shell::runSync(const QStringList& arguments, bool logToConsole, ConsoleRef console) {
    QProcess process;
    setupProcess(process);
    QStringList taskArguments = arguments;
    if (!taskArguments.isEmpty() && taskArguments.first() == QLatin1String("kubectl"))
        taskArguments.first() = kubectlExecutablePath();
    process.setArguments(taskArguments);

    process.start();
    if (!process.waitForStarted(-1))
        return {QString(), QStringLiteral("Unexpected error: %1.").arg(process.errorString())};
    // Recorded so that quitting ends it: a typed `kubectl get pods -w` would otherwise keep this
    // worker, and the application, waiting. Started while quitting: ended at once.
    const qint64 pid = process.processId();
    if (!ChildProcesses::add(pid))
        process.kill();
    // QProcess drains both pipes while it waits, so neither stream can block the child.
    process.waitForFinished(-1);
    ChildProcesses::remove(pid);

    const std::optional<QString> output = decodeUtf8(process.readAllStandardOutput());
    const QByteArray errorBytes = process.readAllStandardError();
    std::optional<QString> error;
    if (!errorBytes.isEmpty())
        error = decodeUtf8(errorBytes);

    if (logToConsole) {
        const QString command = echoText(arguments.join(QLatin1Char(' ')));
        std::optional<ConsoleError> consoleError;
        if (error)
            consoleError = makeConsoleError(*error);
        if (output)
            postConsoleEntry(command, echoText(*output), consoleError, console);
        else
            postConsoleError(command, consoleError, console);
    }
    return {output ? output->trimmed() : QString(), error};
}

void Shell::runAsync(const QStringList& arguments, bool logToConsole, ConsoleRef console,
                     Completion completion) {
    std::shared_ptr<Shell> self = shared_from_this();
    dispatchMainAsync([self, arguments, logToConsole, console, completion = std::move(completion)] {
        ConsoleRef resolved = console ? console : ConsoleRef(mainWindowConsole());
        DispatchQueue::shellQueue().async([self, arguments, logToConsole, resolved, completion] {
            const CommandResult result = self->runSync(arguments, logToConsole, resolved);
            if (completion)
                completion(result.output, result.error);
        });
    });
}

bool Shell::isStreaming() const {
    QMutexLocker lock(&streamMutex_);
    return streamId_ != 0;
}

void Shell::terminateStream() {
    QMutexLocker lock(&streamMutex_);
    if (streamId_ != 0)
        postTerminate(streamId_);
}

void Shell::runStreaming(const QStringList& arguments, ChunkHandler onChunk) {
    {
        QMutexLocker lock(&streamMutex_);
        if (streamId_ != 0) {
            postTerminate(streamId_);
            std::fputs("Process terminated\n", stdout);
            std::fflush(stdout);
        }
    }
    std::weak_ptr<Shell> weak = weak_from_this();
    DispatchQueue::shellQueue().async([weak, arguments, onChunk = std::move(onChunk)] {
        QProcess process;
        QEventLoop loop;
        quint64 streamId = 0;
        {
            std::shared_ptr<Shell> self = weak.lock();
            if (!self)
                return;
            self->setupProcess(process);
            process.setArguments(arguments);

            // Handlers hold the Shell weakly: once it is released, data that arrives is ignored.
            QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                             [&process, weak, onChunk] {
                                 const QByteArray data = process.readAllStandardOutput();
                                 if (data.isEmpty() || weak.expired())
                                     return;
                                 if (const auto text = decodeUtf8(data))
                                     onChunk(*text, std::nullopt);
                             });
            QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                             [&process, weak, onChunk] {
                                 const QByteArray data = process.readAllStandardError();
                                 if (data.isEmpty() || weak.expired())
                                     return;
                                 if (const auto text = decodeUtf8(data))
                                     onChunk(QString(), *text);
                             });
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

            {
                QMutexLocker lock(&streamRegistryMutex);
                streamId = ++lastStreamId;
                streamRegistry().insert(streamId, &process);
            }
            {
                QMutexLocker lock(&self->streamMutex_);
                self->streamId_ = streamId;
            }
            process.start();
            if (!process.waitForStarted(-1)) {
                // A stream has no error path of its own: say why in the stream itself.
                onChunk(QString(), QStringLiteral("Unexpected error: %1.").arg(process.errorString()));
            } else if (!ChildProcesses::add(process.processId())) {
                process.kill(); // the application is quitting
            }
            // Released here so that a Shell let go meanwhile can end this stream.
        }
        // Taken before the loop: once the child has been waited for, it has no id any more.
        const qint64 pid = process.processId();
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        ChildProcesses::remove(pid);

        process.disconnect();
        {
            QMutexLocker lock(&streamRegistryMutex);
            streamRegistry().remove(streamId);
        }
        if (std::shared_ptr<Shell> self = weak.lock()) {
            QMutexLocker lock(&self->streamMutex_);
            if (self->streamId_ == streamId)
                self->streamId_ = 0;
        }
    });
}
