#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <optional>

class ConsoleViewController;
class KubeSplitViewController;
class MainWindowGroup;
class QAction;
class QComboBox;

// One main window: a window of its own or one tab of a window group. It holds the window's
// kubeconfig and title, its console, and keeps kubectl's current context in step with it.
class MainWindowController : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowController(QWidget* parent = nullptr);
    ~MainWindowController() override;

    // The main window: the window page that became main last and still exists.
    static MainWindowController* mainWindowController();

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
    MainWindowGroup* group() const;

    // The title of this window's tab in its group.
    QString tabTitle() const { return tabTitle_; }
    void setTabTitle(const QString& title);

    // Opens a tab in this window's group: on the given kubeconfig, else on the default one.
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
    QString tabTitle_;
};
