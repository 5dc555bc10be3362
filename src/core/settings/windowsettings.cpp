#include "core/settings/windowsettings.h"

#include "core/kubectl/kubectl.h"
#include "core/settings/preferences.h"

#include <QSettings>
#include <QVariantMap>

WindowTitles windowTitles(const QString& configTitle, const QString& kubeConfigPath, const QString& name) {
    if (!configTitle.isEmpty()) {
        const QString title = configTitle + QStringLiteral(" : ") + name;
        return {title, title};
    }
    if (!kubeConfigPath.isEmpty())
        return {kubeConfigPath + QStringLiteral(" : ") + name, name};
    return {name, name};
}

QMap<QString, QString> lastNamespacesFromSetting(const QVariant& stored) {
    QMap<QString, QString> map = Preferences::textDictionary(stored).value_or(QMap<QString, QString>());
    // Remembered by an earlier version that offered every namespace as a choice; the pop-up
    // holds only listed names now, so the context counts as having none remembered.
    map.removeIf(
        [](QMap<QString, QString>::iterator entry) { return entry.value() == KubeCtl::allNamespaces(); });
    return map;
}

QVariant lastNamespacesToSetting(const QMap<QString, QString>& map) {
    QVariantMap values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

void rememberNamespace(QSettings& settings, const QString& context, const QString& name) {
    settings.sync(); // takes in what other instances have written since
    QMap<QString, QString> stored = lastNamespacesFromSetting(settings.value(SettingsKeys::lastNamespaces));
    stored.insert(context, name);
    settings.setValue(SettingsKeys::lastNamespaces, lastNamespacesToSetting(stored));
    settings.sync();
}

std::optional<QRect> frameOnScreens(const QVariant& stored, const QList<QRect>& availableScreens) {
    if (stored.typeId() != QMetaType::QRect)
        return std::nullopt;
    const QRect frame = stored.toRect();
    if (!frame.isValid())
        return std::nullopt;
    const QRect* screen = nullptr;
    qint64 largestOverlap = 0;
    for (const QRect& area : availableScreens) {
        const QRect overlap = frame.intersected(area);
        const qint64 size = qint64(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && size > largestOverlap) {
            screen = &area;
            largestOverlap = size;
        }
    }
    if (!screen)
        return std::nullopt;
    QRect placed(frame.topLeft(), frame.size().boundedTo(screen->size()));
    if (placed.right() > screen->right())
        placed.moveRight(screen->right());
    if (placed.bottom() > screen->bottom())
        placed.moveBottom(screen->bottom());
    if (placed.left() < screen->left())
        placed.moveLeft(screen->left());
    if (placed.top() < screen->top())
        placed.moveTop(screen->top());
    return placed;
}
