#pragma once

#include "core/process/shell.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// What one log stream follows: a pod name or "svc/", "deploy/", "job/" and a name; a container
// name or "--all-containers".
struct LogPair {
    QString target;
    QString container;

    bool operator==(const LogPair&) const = default;
};

// Whole lines of one stream's standard output, each decoded on its own; `index` is the pair's.
struct LogChunk {
    QString text;
    int index = 0;
};

// The texts and rules of the combined logs window that need no display.
namespace CombinedLogs {
// How many containers of one object kubectl may follow at once: far more than a pod has.
constexpr int kMaxLogRequests = 1000;
// The follow command of one pair; the first word is the kubectl to run.
QStringList logArguments(const QString& kubectlPath, const QString& context, const QString& namespaceName,
                         const LogPair& pair);
// The namespace, " Logs | " and the pairs' containers joined by ",".
QString windowTitle(const QString& namespaceName, const QList<LogPair>& containers);
// A legend row's text: the target, ":" and the container.
QString legendText(const LogPair& pair);
// What the window shows of a stream that ended with an error before it printed anything: the
// legend's text, ": " and kubectl's error, on a line of its own.
QString failureText(const LogPair& pair, const QString& error);
// The named colours of the pairs, in order; pair i takes entry i mod their count.
const QStringList& foregroundColorNames();
qsizetype colorIndex(qsizetype pairIndex);

// A window keeps the newest kKeptLines lines: once it holds kTrimBatchLines more, the oldest go,
// whole, so that a busy window cuts now and then rather than at every chunk.
constexpr int kKeptLines = 100000;
constexpr int kTrimBatchLines = 1000;
// What the window says once it has begun to drop its oldest lines.
QString trimmedNote();
} // namespace CombinedLogs

// The log streams of one window: one Shell per pair, each following its pair's log. Standard
// output reaches the main thread in `chunksReceived`, in whole lines; standard error only as the
// failure text of a stream that ended before it printed anything.
// A busy stream delivers thousands of small chunks a second: they are gathered as they come and
// handed over together, within a few hundredths of a second, all that arrived meanwhile at once.
class CombinedLogStreams final : public QObject {
    Q_OBJECT
public:
    explicit CombinedLogStreams(QObject* parent = nullptr);
    ~CombinedLogStreams() override;

    // Starts one stream per pair, in list order, beside any started before. A window without a
    // kubeconfig of its own (`kubeConfigPath` empty) leaves KUBECONFIG as the application has it.
    void start(const QList<LogPair>& containers, const QString& kubeConfigPath, const QString& context,
               const QString& namespaceName);
    // Terminates every stream whose child still runs and writes "Process terminated" to standard
    // output for each; ended streams are skipped. Gives the number terminated.
    int stop();

    // One per stream ever started, in order; never emptied.
    const std::vector<std::shared_ptr<Shell>>& shells() const { return shells_; }

Q_SIGNALS:
    // On the main thread: the chunks of every stream since the last delivery, in arrival order.
    void chunksReceived(const QList<LogChunk>& chunks);

private:
    struct StreamText;
    struct Pending;
    // On a stream's thread: adds the chunk to what is pending, and has it delivered.
    static void post(const std::shared_ptr<Pending>& pending, const QPointer<CombinedLogStreams>& self,
                     LogChunk chunk);
    // On the main thread: hands over what is pending, unless this object is gone.
    static void deliver(const std::shared_ptr<Pending>& pending, const QPointer<CombinedLogStreams>& self);

    std::shared_ptr<Pending> pending_;
    std::vector<std::shared_ptr<Shell>> shells_;
};
