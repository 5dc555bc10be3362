#include "core/preview/quicklookcache.h"

#include "core/console/consoleentry.h"
#include "core/console/consolemodel.h"
#include "core/kubectl/kubectl.h"
#include "core/kubectl/objectnames.h"
#include "core/preview/secretyamlmask.h"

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

std::optional<QString> QuickLookCache::writeCacheFile(const QString& path, const QString& text,
                                                      bool ownerOnly) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The temporary file takes the permissions of the file it replaces; a secret must not
    // inherit those of another kind's object that had the same name.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> QuickLookCache::quickLookFile(const QString& currentNamespace,
                                                     const QString& resourceName, const QString& name,
                                                     const ShellFactory& makeShell) {
    const QString path = filePath(currentNamespace, name);
    if (const auto fetched = cacheTimes.constFind(path);
        fetched != cacheTimes.constEnd() && now() - *fetched <= reuseInterval)
        return path;

    std::shared_ptr<Shell> shell = makeShell();
    const CommandResult result = shell->runSync(
        withObjectNames({QStringLiteral("kubectl"), QStringLiteral("get"), QStringLiteral("-n"),
                         currentNamespace, resourceName, QStringLiteral("-o"), QStringLiteral("yaml")},
                        {name}),
        false, {});
    if (result.error)
        return std::nullopt;
    // The file is as fresh as the output, not as the question: on a slow cluster the two lie
    // seconds apart.
    const Clock::time_point fetchedAt = now();

    const bool secret = SecretYamlMask::isSecret(result.output);
    const QString text = secret ? SecretYamlMask::masked(result.output) : result.output;
    if (const std::optional<QString> error = writeCacheFile(path, text, secret)) {
        // The date is only taken for a file that holds this fetch, so the next request tries again.
        postConsoleError(QString(), makeConsoleError(QStringLiteral("Unable to write cache file: ") + *error),
                         {});
        return std::nullopt;
    }
    cacheTimes.insert(path, fetchedAt);
    return path;
}

std::optional<QString> QuickLookCache::quickLookFile(const QString& currentNamespace,
                                                     const QString& resourceName, const QString& name,
                                                     const KubeCtl& kubeCtl) {
    return quickLookFile(currentNamespace, resourceName, name, [&kubeCtl] { return kubeCtl.makeShell(); });
}
