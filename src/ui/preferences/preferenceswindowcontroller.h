#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class AdvancedPreferencesViewController;
class GeneralPreferencesViewController;
class PreferencesViewController;
class QActionGroup;
class QCloseEvent;
class QFrame;
class QToolBar;
class QVBoxLayout;

// The preferences window: a toolbar that switches between the General and Advanced panes, and
// the shown pane below it at that pane's own size. Made once; closing only hides it, so the
// same window and panes come back next time.
class PreferencesWindowController final : public QWidget {
    Q_OBJECT
public:
    // The application's one preferences window, made on first use; lives as long as the process.
    static PreferencesWindowController* shared();
    // Shows the shared window in front (what the application's "Preferences…" does).
    static void showPreferences();

    explicit PreferencesWindowController(QWidget* parent = nullptr);

    void showWindow();

    GeneralPreferencesViewController* generalPane() const { return general_; }
    AdvancedPreferencesViewController* advancedPane() const { return advanced_; }
    PreferencesViewController* selectedPane() const;
    int selectedIndex() const { return selected_; }
    // Shows the pane at `index` (0 General, 1 Advanced), loading it first if it never was.
    void selectPane(int index);
    QToolBar* toolBar() const { return toolBar_; }

protected:
    // The window is hidden rather than closed.
    void closeEvent(QCloseEvent* event) override;

private:
    QList<PreferencesViewController*> panes_;
    GeneralPreferencesViewController* general_ = nullptr;
    AdvancedPreferencesViewController* advanced_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QActionGroup* paneActions_ = nullptr;
    QFrame* separator_ = nullptr;
    QWidget* container_ = nullptr;
    QVBoxLayout* containerLayout_ = nullptr;
    int selected_ = -1;
};
