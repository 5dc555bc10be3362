#pragma once

#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QVariant>
#include <optional>

class QSettings;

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
// Stores `name` as the namespace remembered for `context`, changing only that entry of the map
// as it is stored now: another instance may have remembered other contexts since this one read it.
void rememberNamespace(QSettings& settings, const QString& context, const QString& name);

// The frame a new window takes from the stored one, given the available areas of the screens
// there are now: a stored rectangle that overlaps one of them, on the screen it overlaps most,
// its size cut to that screen and moved only as far as needed to lie wholly on it. None (the
// window keeps its default) for anything else: no rectangle, an empty one, or one on no screen,
// such as a frame from a monitor that is gone.
std::optional<QRect> frameOnScreens(const QVariant& stored, const QList<QRect>& availableScreens);

// The user-defaults keys of what a window remembers (stored through Preferences).
namespace SettingsKeys {
inline const QString lastNamespaces = QStringLiteral("lastNamespaces");
inline const QString lastContext = QStringLiteral("lastContext");
inline const QString frame = QStringLiteral("MarrowvaneFrame");
} // namespace SettingsKeys
