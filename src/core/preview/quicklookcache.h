#pragma once

#include "core/process/shell.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class KubeCtl;

// The YAML files that one resource table hands to the preview window: one file per object in
// the cache folder, fetched with kubectl get and handed out again without a new fetch while it
// is at most five seconds old. Each table owns one; main thread only. The window fetches with
// `requestQuickLookFile`, which never blocks it.
class QuickLookCache final {
public:
    using Clock = std::chrono::steady_clock;
    using ShellFactory = std::function<std::shared_ptr<Shell>()>;

    explicit QuickLookCache(QString cacheDirectory = QString());

    // The application's cache folder (the application delegate's cacheDirectoryURL).
    QString cacheDirectory;
    // When each file of this table was last fetched (when kubectl had given its output), by file
    // path. Never pruned.
    QHash<QString, Clock::time_point> cacheTimes;
    // The clock ages are measured on (a monotonic one, so a change of the wall clock neither
    // keeps a file for ever nor refetches it at every step).
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    static constexpr std::chrono::milliseconds reuseInterval{5000};

    // One file per object: its context, namespace, kind (kubectl's word) and name, each
    // percent-encoded (everything but letters, digits, "-", "." and "~", so "_" parts them and
    // "/" never reaches the file system), joined by "_", with ".yaml". Two kinds of one name, or
    // two windows on two contexts, never share a file. A name longer than a file name may be is
    // the SHA-256 of the parts instead.
    static QString fileName(const QString& context, const QString& currentNamespace,
                            const QString& resourceName, const QString& name);
    QString filePath(const QString& context, const QString& currentNamespace, const QString& resourceName,
                     const QString& name) const;

    // The file of the object, fetched when this table's last fetch of it ended more than five
    // seconds ago; none when kubectl reports an error or the file cannot be written. The fetch runs
    // `kubectl get --context=<context> -n <namespace> <resourceName> -o yaml -- <name>` through a
    // Shell of `makeShell` (the window's KubeCtl), without echo. A Secret is written with its
    // values masked; every file is for its owner alone.
    std::optional<QString> quickLookFile(const QString& context, const QString& currentNamespace,
                                         const QString& resourceName, const QString& name,
                                         const ShellFactory& makeShell);
    std::optional<QString> quickLookFile(const QString& context, const QString& currentNamespace,
                                         const QString& resourceName, const QString& name,
                                         const KubeCtl& kubeCtl);

    // The file of the object when this table's last fetch of it ended at most five seconds ago.
    std::optional<QString> freshFile(const QString& context, const QString& currentNamespace,
                                     const QString& resourceName, const QString& name) const;
    using FetchHandler = std::function<void(const std::optional<QString>& path)>;
    // The fetch of `quickLookFile` on a "shellQueue" worker: returns at once, and `done` is called
    // on the main thread with the file (none when it failed) once kubectl has answered, unless
    // `owner` is gone by then. A second request for a file still being fetched joins nothing and
    // is dropped (false); the first one's `done` follows.
    bool requestQuickLookFile(const QString& context, const QString& currentNamespace,
                              const QString& resourceName, const QString& name, const KubeCtl& kubeCtl,
                              QObject* owner, FetchHandler done);
    // The files whose fetch runs now.
    const QSet<QString>& pendingFiles() const { return pending_; }

    // Writes the text atomically in UTF-8, readable and writable by its owner alone (0600); the
    // error's description when it could not.
    static std::optional<QString> writeCacheFile(const QString& path, const QString& text);

private:
    static QStringList fetchArguments(const QString& context, const QString& currentNamespace,
                                      const QString& resourceName, const QString& name);
    // Masks a secret and writes the file; false (with the console told) when it cannot be written.
    static bool storeFetched(const QString& path, const QString& output);

    QSet<QString> pending_;
};
