#pragma once

#include <QMainWindow>

class MainWindowController;
class QTabWidget;

// A top-level window holding one or more main windows as tabs (the tab bar shows from two on).
// It owns the menu bar, saves and restores the shared frame and tells a page when it becomes
// the main window.
class MainWindowGroup : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowGroup(QWidget* parent = nullptr);

    MainWindowController* currentController() const;
    QList<MainWindowController*> controllers() const;
    QTabWidget* tabs() const { return tabs_; }

    // Adds a page, ordered just after `after` (at the end without one), and brings it forward.
    void addTabbedWindow(MainWindowController* controller, MainWindowController* after = nullptr);
    void closeTab(int index);

    // The frame every new window starts from: the one saved when a main window last closed, when
    // it lies on a screen there is now.
    void restoreFrame();

Q_SIGNALS:
    // What the menu items' enabling depends on changed in the current page.
    void validationChanged();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pageBecameCurrent();
    void updateTitle();

    QTabWidget* tabs_;
};
