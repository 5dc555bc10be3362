#include "core/settings/windowstate.h"

#include "core/kubectl/kubectl.h"
#include "core/settings/preferences.h"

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
