#include "core/logs/combinedlogstreams.h"

#include "core/logs/loglinedecoder.h"
#include "core/process/dispatchqueue.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <cstdio>

namespace {
// How long the first chunk waits for others to join it: a busy window then lays out and paints
// once per batch, at most about 50 times a second, instead of once per chunk.
constexpr int kDeliveryMsecs = 20;
} // namespace

QStringList CombinedLogs::logArguments(const QString& kubectlPath, const QString& context,
                                       const QString& namespaceName, const LogPair& pair) {
    QStringList arguments{kubectlPath,
                          QStringLiteral("logs"),
                          QStringLiteral("-f"),
                          QStringLiteral("--tail=50"),
                          QStringLiteral("--context=") + context,
                          QStringLiteral("-n") + namespaceName};
    // The object and its container come after the end of the options, so that a pod named like
    // an option is still a pod; "all containers" is the one option a pair carries. kubectl follows
    // each container on a request of its own, and refuses a pod of more than five unless it may
    // make more.
    if (pair.container == QLatin1String("--all-containers"))
        arguments << pair.container << QStringLiteral("--max-log-requests=%1").arg(kMaxLogRequests)
                  << QStringLiteral("--") << pair.target;
    else
        arguments << QStringLiteral("--") << pair.target << pair.container;
    return arguments;
}

QString CombinedLogs::windowTitle(const QString& namespaceName, const QList<LogPair>& containers) {
    QStringList parts;
    parts.reserve(containers.size());
    for (const LogPair& pair : containers)
        parts.append(pair.container);
    return namespaceName + QStringLiteral(" Logs | ") + parts.join(QLatin1Char(','));
}

QString CombinedLogs::legendText(const LogPair& pair) {
    return pair.target + QLatin1Char(':') + pair.container;
}

const QStringList& CombinedLogs::foregroundColorNames() {
    static const QStringList names = {QStringLiteral("solarized-base2"), QStringLiteral("solarized-yellow"),
                                      QStringLiteral("solarized-blue"), QStringLiteral("solarized-orange"),
                                      QStringLiteral("solarized-cyan")};
    return names;
}

qsizetype CombinedLogs::colorIndex(qsizetype pairIndex) {
    return pairIndex % foregroundColorNames().size();
}

QString CombinedLogs::failureText(const LogPair& pair, const QString& error) {
    return legendText(pair) + QStringLiteral(": ") + error.trimmed() + QLatin1Char('\n');
}

QString CombinedLogs::trimmedNote() {
    return QStringLiteral("Only the newest %1 lines are kept; older lines have been removed.")
        .arg(QLocale(QLocale::English).toString(kKeptLines));
}

// Chunks that arrived on the streams' threads and wait for the main thread. Shared with the
// streams' handlers, which may outlive this object by a moment.
struct CombinedLogStreams::Pending {
    QMutex mutex;
    QList<LogChunk> chunks;
};

// One stream's text as its thread decodes it; touched only on that thread, by one piece at a time
// and then by the end. The QPointer is only copied there and looked at on the main thread.
struct CombinedLogStreams::StreamText {
    LogPair pair;
    int index = 0;
    std::shared_ptr<Pending> pending;
    QPointer<CombinedLogStreams> streams;
    LogLineDecoder output;
    bool printed = false; // anything on standard output
    LogLineDecoder errorLines;
    QString error; // standard error, kept until standard output has begun

    void receive(const QByteArray& outputBytes, const QByteArray& errorBytes) {
        if (!outputBytes.isEmpty()) {
            printed = true;
            handOn(output.decode(outputBytes));
        } else if (!printed) {
            error += errorLines.decode(errorBytes);
        }
    }
    void end() {
        // A last line that never got its line break is still a line.
        handOn(output.finish());
        // Standard error is only shown when it is all there is: a stream that failed before it
        // printed anything (kubectl refused, the pod is gone) says why.
        error += errorLines.finish();
        if (!printed && !error.trimmed().isEmpty())
            handOn(CombinedLogs::failureText(pair, error));
    }
    void handOn(const QString& text) const {
        if (!text.isEmpty())
            post(pending, streams, {text, index});
    }
};

CombinedLogStreams::CombinedLogStreams(QObject* parent)
    : QObject(parent)
    , pending_(std::make_shared<Pending>()) {}

CombinedLogStreams::~CombinedLogStreams() {
    // Releasing the Shells ends their streams; their handlers find them gone and pass nothing on.
    shells_.clear();
}

void CombinedLogStreams::start(const QList<LogPair>& containers, const QString& kubeConfigPath,
                               const QString& context, const QString& namespaceName) {
    const QString kubectl = kubectlExecutablePath();
    for (qsizetype i = 0; i < containers.size(); ++i) {
        std::shared_ptr<Shell> shell = Shell::create();
        if (!kubeConfigPath.isEmpty())
            shell->environment.insert(QStringLiteral("KUBECONFIG"), kubeConfigPath);
        shells_.push_back(shell);
        auto stream = std::make_shared<StreamText>();
        stream->pair = containers.at(i);
        stream->index = int(i);
        stream->pending = pending_;
        stream->streams = this;
        shell->runStreaming(
            CombinedLogs::logArguments(kubectl, context, namespaceName, stream->pair),
            [stream](const QByteArray& output, const QByteArray& error) { stream->receive(output, error); },
            [stream] { stream->end(); });
    }
}

void CombinedLogStreams::post(const std::shared_ptr<Pending>& pending,
                              const QPointer<CombinedLogStreams>& self, LogChunk chunk) {
    bool first = false;
    {
        QMutexLocker lock(&pending->mutex);
        first = pending->chunks.isEmpty();
        pending->chunks.append(std::move(chunk));
    }
    // Only the first chunk into an empty list schedules the delivery, which takes all that came
    // in until it runs.
    if (first)
        dispatchMainAfter(kDeliveryMsecs, [pending, self] { deliver(pending, self); });
}

void CombinedLogStreams::deliver(const std::shared_ptr<Pending>& pending,
                                 const QPointer<CombinedLogStreams>& self) {
    QList<LogChunk> chunks;
    {
        QMutexLocker lock(&pending->mutex);
        chunks.swap(pending->chunks);
    }
    if (self && !chunks.isEmpty())
        Q_EMIT self->chunksReceived(chunks);
}

int CombinedLogStreams::stop() {
    int terminated = 0;
    for (const std::shared_ptr<Shell>& shell : shells_) {
        if (!shell->isStreaming())
            continue;
        shell->terminateStream();
        std::fputs("Process terminated\n", stdout);
        ++terminated;
    }
    std::fflush(stdout);
    return terminated;
}
