/*
 * Builds window titles and converts the map of last namespaces to and from the form kept in the
 * settings.
 */
#include "core/windowstate.h"

#include <QVariantMap>

// The configuration title wins over the path. With only a path, the first title carries it and the
// second is the bare name.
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
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    QMap<QString, QString> map;
    const QVariantMap values = stored.toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // One value that is not a string discards the whole map, including entries already copied.
        if (it.value().typeId() != QMetaType::QString)
            return {};
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QVariant lastNamespacesToSetting(const QMap<QString, QString>& map) {
    QVariantMap values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}
