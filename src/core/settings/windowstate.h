#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// The window's title and its tab's title for a namespace choice: the config title, else the
// kubeconfig path (the tab then shows the namespace alone), else the namespace for both.
struct WindowTitles {
    QString windowTitle;
    QString tabTitle;
};
WindowTitles windowTitles(const QString& configTitle, const QString& kubeConfigPath, const QString& name);

// The remembered namespace per context as stored under "lastNamespaces": a map whose values are
// all text, else nothing at all. A remembered "All Namespaces" is dropped.
QMap<QString, QString> lastNamespacesFromSetting(const QVariant& stored);
QVariant lastNamespacesToSetting(const QMap<QString, QString>& map);

// The user-defaults keys of the window state (stored through Preferences).
namespace SettingsKeys {
inline const QString lastNamespaces = QStringLiteral("lastNamespaces");
inline const QString lastContext = QStringLiteral("lastContext");
inline const QString frame = QStringLiteral("MarrowvaneFrame");
} // namespace SettingsKeys
