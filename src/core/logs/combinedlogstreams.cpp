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
    // an option is still a pod; "all containers" is the one option a pair carries.
    if (pair.container == QLatin1String("--all-containers"))
        arguments << pair.container << QStringLiteral("--") << pair.target;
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
        const int index = int(i);
        // Touched only on the stream's thread, by one piece at a time and then by the end.
        auto lines = std::make_shared<LogLineDecoder>();
        // Called on the stream's thread: the QPointer is only copied there and looked at on the
        // main thread.
        const auto handOn = [pending = pending_, self = QPointer<CombinedLogStreams>(this),
                             index](const QString& text) {
            if (!text.isEmpty())
                post(pending, self, {text, index});
        };
        shell->runStreaming(
            CombinedLogs::logArguments(kubectl, context, namespaceName, containers.at(i)),
            [lines, handOn](const QByteArray& output, const QByteArray&) {
                // Standard-error pieces come with an empty output: never shown.
                if (!output.isEmpty())
                    handOn(lines->decode(output));
            },
            // A last line that never got its line break is still a line.
            [lines, handOn] { handOn(lines->finish()); });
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
