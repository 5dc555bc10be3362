#include "core/preview/quicklookcache.h"

#include "core/console/consoleentry.h"
#include "core/console/consolemodel.h"
#include "core/kubectl/kubectl.h"
#include "core/kubectl/objectnames.h"
#include "core/preview/secretyamlmask.h"
#include "core/process/dispatchqueue.h"

#include <QSaveFile>

namespace {
// Kubernetes names never hold "/" or "%", so every ordinary name stays as it is.
QString encodedComponent(const QString& text) {
    if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('%')))
        return text;
    QString encoded = text;
    encoded.replace(QLatin1Char('%'), QLatin1String("%25"));
    encoded.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return encoded;
}
} // namespace

QuickLookCache::QuickLookCache(QString cacheDirectory)
    : cacheDirectory(std::move(cacheDirectory)) {}

QString QuickLookCache::fileName(const QString& currentNamespace, const QString& name) {
    return encodedComponent(currentNamespace) + QLatin1Char('-') + encodedComponent(name) +
           QStringLiteral(".yaml");
}

QString QuickLookCache::filePath(const QString& currentNamespace, const QString& name) const {
    return cacheDirectory + QLatin1Char('/') + fileName(currentNamespace, name);
}

std::optional<QString> QuickLookCache::writeCacheFile(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Every kind's YAML may hold credentials (config maps often do). The temporary file takes
    // the permissions of the file it replaces, which an earlier version left readable to all.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> QuickLookCache::freshFile(const QString& currentNamespace, const QString& name) const {
    const QString path = filePath(currentNamespace, name);
    if (const auto fetched = cacheTimes.constFind(path);
        fetched != cacheTimes.constEnd() && now() - *fetched <= reuseInterval)
        return path;
    return std::nullopt;
}

QStringList QuickLookCache::fetchArguments(const QString& currentNamespace, const QString& resourceName,
                                           const QString& name) {
    return withObjectNames({QStringLiteral("kubectl"), QStringLiteral("get"), QStringLiteral("-n"),
                            currentNamespace, resourceName, QStringLiteral("-o"), QStringLiteral("yaml")},
                           {name});
}

bool QuickLookCache::storeFetched(const QString& path, const QString& output) {
    const bool secret = SecretYamlMask::isSecret(output);
    const QString text = secret ? SecretYamlMask::masked(output) : output;
    if (const std::optional<QString> error = writeCacheFile(path, text)) {
        // The date is only taken for a file that holds this fetch, so the next request tries again.
        postConsoleError(QString(), makeConsoleError(QStringLiteral("Unable to write cache file: ") + *error),
                         {});
        return false;
    }
    return true;
}

std::optional<QString> QuickLookCache::quickLookFile(const QString& currentNamespace,
                                                     const QString& resourceName, const QString& name,
                                                     const ShellFactory& makeShell) {
    if (std::optional<QString> fresh = freshFile(currentNamespace, name))
        return fresh;
    const QString path = filePath(currentNamespace, name);
    std::shared_ptr<Shell> shell = makeShell();
    shell->outputReadAtEnd = true;
    const CommandResult result =
        shell->runSync(fetchArguments(currentNamespace, resourceName, name), false, {});
    if (result.error)
        return std::nullopt;
    // The file is as fresh as the output, not as the question: on a slow cluster the two lie
    // seconds apart.
    const Clock::time_point fetchedAt = now();
    if (!storeFetched(path, result.output))
        return std::nullopt;
    cacheTimes.insert(path, fetchedAt);
    return path;
}

bool QuickLookCache::requestQuickLookFile(const QString& currentNamespace, const QString& resourceName,
                                          const QString& name, const KubeCtl& kubeCtl, QObject* context,
                                          FetchHandler done) {
    const QString path = filePath(currentNamespace, name);
    if (pending_.contains(path))
        return false;
    pending_.insert(path);
    // The cache lives as long as its context (the table that owns it); both are only touched on
    // the main thread.
    QPointer<QObject> owner(context);
    std::shared_ptr<Shell> shell = kubeCtl.makeShell();
    shell->outputReadAtEnd = true;
    shell->runAsync(fetchArguments(currentNamespace, resourceName, name), false, {},
                    [this, owner, path, done = std::move(done)](const QString& output,
                                                                const std::optional<QString>& error) {
                        // On the worker: the file is written here, so that a large object costs
                        // the window nothing either.
                        const bool stored = !error && storeFetched(path, output);
                        dispatchMainAsync([this, owner, path, stored, done] {
                            if (!owner)
                                return;
                            pending_.remove(path);
                            // Taken when the output has arrived, as the blocking fetch does.
                            if (stored)
                                cacheTimes.insert(path, now());
                            if (done)
                                done(stored ? std::optional<QString>(path) : std::nullopt);
                        });
                    });
    return true;
}

std::optional<QString> QuickLookCache::quickLookFile(const QString& currentNamespace,
                                                     const QString& resourceName, const QString& name,
                                                     const KubeCtl& kubeCtl) {
    return quickLookFile(currentNamespace, resourceName, name, [&kubeCtl] { return kubeCtl.makeShell(); });
}
