#pragma once

#include "core/tables/userinterfaceitem.h"

#include <QMap>
#include <QStackedWidget>
#include <QStringList>
#include <memory>

class CustomActionItem;
class KubeSplitViewController;
class KubeWindowState;
class SharedContentViewController;
struct KindEntry;

// A window's resource tables, one page per kind; the sidebar picks the page shown. It resets the
// tables when the window's namespace changes and creates resources from YAML files. The window's
// split view controller makes it and is the state it hands to every table it makes.
class PrimaryContentController : public QStackedWidget {
    Q_OBJECT
public:
    explicit PrimaryContentController(KubeSplitViewController* kubeSplitViewController,
                                      QWidget* parent = nullptr);

    QString selectedTabName;
    QMap<QString, QWidget*> sidebarMap;
    QMap<QString, QString> scopeMap;

    KubeSplitViewController* kubeSplitViewController() const { return kubeSplitViewController_; }
    // The page of a kind word of the registry ("pod", "configmap", ...), or null. The pages are
    // in the registry's order; each is its kind's table.
    QWidget* page(const QString& kind) const;
    // The table of a custom action's scope word, or null.
    SharedContentViewController* contentController(const QString& scope) const;
    SharedContentViewController* selectedTable() const;
    // Whether a menu or toolbar item is enabled: for an item that runs a custom action, whether
    // the action's scope has something to work on; the run-last item while the main window has a
    // last action; any other, the shown table's answer (a page without a table answers no item
    // that a table would).
    bool validateUserInterfaceItem(const UserInterfaceItem& item) const;

    // An Actions menu item or an action's toolbar item was chosen: runs the action it carries.
    void runAction(const QObject* sender);
    // Runs the main window's last action again.
    void runLastAction();
    // Records the action as the main window's last, picks what it works on by its scope and
    // hands it the environment; does nothing (silently) when there is nothing to work on.
    void runCustomAction(const std::shared_ptr<CustomActionItem>& item);

    void resetAllTabs();
    void reloadContent();
    void loadSelectedTab();
    // The sidebar's choice: the page of the kind is shown and listed once; `sidebarName` is the
    // chosen row's name lower-cased, the kind's own when not given. A header has no kind, and
    // nothing is shown for it.
    void showSidebarResource(const QString& kind, const QString& sidebarName = {});
    void createFromFileDialog();
    void createResources(const QStringList& paths);
    // The arguments of a create of these paths in the window's context and namespace.
    static QStringList createArguments(const QString& context, const QString& nameSpace,
                                       const QStringList& paths);

Q_SIGNALS:
    // The shown table, or what its items' enabling depends on, changed.
    void validationChanged();

private:
    const KubeWindowState* windowState() const;
    QWidget* addTable(const KindEntry& kind);

    KubeSplitViewController* kubeSplitViewController_;
};
