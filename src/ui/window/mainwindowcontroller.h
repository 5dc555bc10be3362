#pragma once

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <memory>
#include <optional>

class ConsoleViewController;
class CustomActionItem;
class CustomToolbarItem;
class QMenu;
class QToolBar;
class KubeSplitViewController;
class QAction;
class QComboBox;

// One main window: a window of its own or one tab of a window group. It holds the window's
// kubeconfig and title, its console, and keeps kubectl's current context in step with it.
class MainWindowController : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowController(QWidget* parent = nullptr);
    ~MainWindowController() override;

    // The application's main window: the window page that became main last and still exists.
    // Echoes and alerts that name no window of their own, the Actions menu and the last action run
    // go there; this is the one place that answers which window that is. Everything else is
    // handed its own window's state when it is made.
    static MainWindowController* mainWindowController();
    // Lets the command and platform layers, which cannot see the windows, find the main window's
    // console and window; `uninstall` takes that back (such echoes are then dropped, such alerts
    // not shown).
    static void installMainWindowResolvers();
    static void uninstallMainWindowResolvers();

    QString kubeConfigPath;
    QString configTitle;
    QList<QPointer<MainWindowController>> subwindowControllers;

    KubeSplitViewController* kubeSplitViewController() const { return content_; }
    ConsoleViewController* windowConsoleController() const { return windowConsoleController_; }
    QComboBox* contextPopupButton() const { return contextPopupButton_; }
    QComboBox* namespacesPopupButton() const { return namespacesPopupButton_; }
    // The toolbar items that open the logs of the chosen rows or containers and copy files into a
    // chosen container; the table shown enables them.
    QAction* viewLogsToolbarItem() const { return viewLogsToolbarItem_; }
    QAction* copyFileToolbarItem() const { return copyFileToolbarItem_; }
    void validateToolbarItems();

    // The application's one Actions menu (the application delegate makes it); every window that
    // loads, and every "Reload Actions", rebuilds it.
    static void setApplicationActionMenu(QMenu* menu);
    static QMenu* applicationActionMenu();
    QPointer<QMenu> actionMenu;
    // The Actions menu's run-last item, when this window rebuilt the menu last.
    QPointer<QAction> runLastActionMenuItem;
    // The action dispatched last while this was the main window.
    std::shared_ptr<CustomActionItem> lastAction;
    // The actions the toolbar can show, by identifier (title); a reload adds or replaces entries,
    // never removes one.
    QMap<QString, std::shared_ptr<CustomActionItem>> customToolbarItems;

    // "Reload Actions" (and the window's load): scans the actions folder and rebuilds the menu.
    void loadActionsLocal();
    // "Show in Finder": opens the actions folder in the desktop's file manager.
    void showInFinder();
    void loadActions();
    void showActionsFolder();
    QStringList customToolbarIdentifiers() const;
    // Every identifier the toolbar may show: its built-in items, then the actions'.
    QStringList toolbarAllowedItemIdentifiers() const;
    // A toolbar item for an action's identifier, or null.
    CustomToolbarItem* makeToolbarItem(const QString& identifier);
    // The toolbar's items now, in order (built-in and actions).
    QStringList toolbarItemIdentifiers() const;
    QToolBar* toolbar() const { return toolbar_; }
    // Opens "Customize Toolbar"; what is chosen is remembered and every window's toolbar follows.
    void customizeToolbar();
    // Shows the remembered items (the built-in ones when nothing was chosen).
    void applyToolbarConfiguration();
    // Enables the Actions menu's items as the main window's tab host answers for them.
    static void validateActionMenu();

    // The title of this window's tab in its group.
    QString tabTitle() const { return tabTitle_; }
    void setTabTitle(const QString& title);

    // Opens a tab in this window's group (`tabOpened`): on the given kubeconfig, else on the
    // default one.
    MainWindowController* addTab(const std::optional<QString>& kubeConfigPath,
                                 const std::optional<QString>& configTitle);
    void newWindowForTab();
    void newWindowForTabWithConfig();
    void syncKubectlContext();
    void saveWindowFrame();

    // The group calls these when this page becomes the main window and when it closes.
    void windowDidBecomeMain();
    void windowWillClose();

Q_SIGNALS:
    void tabTitleChanged(const QString& title);
    // A tab was opened from this window: its group shows it just after this one.
    void tabOpened(MainWindowController* controller);
    // What the window's items' enabling depends on changed (the menus validate again).
    void validationChanged();

private:
    void windowDidLoad();

    KubeSplitViewController* content_;
    ConsoleViewController* windowConsoleController_ = nullptr;
    QComboBox* contextPopupButton_;
    QComboBox* namespacesPopupButton_;
    QAction* viewLogsToolbarItem_;
    QAction* copyFileToolbarItem_;
    QToolBar* toolbar_;
    QList<QAction*> toolbarItems_;
    QString tabTitle_;
};
