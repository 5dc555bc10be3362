#pragma once

class MainWindowController;

// Which window is the application's main window: the window page that became main last and
// still exists. Echoes and alerts that name no window of their own, the Actions menu and the
// last action run go there; everything else is handed its own window's state when it is made.
// This is the one place that answers the question, for the window layer and, through the hooks
// it installs, for the command and platform layers below it. Main thread only.
class MainWindowResolver final {
public:
    static MainWindowController* mainWindowController();
    // A page became the main window (its group became active, or it became the group's current
    // page while the group was active).
    static void windowDidBecomeMain(MainWindowController* page);

    // Lets the layers below find the main window's console and window; `uninstall` takes the
    // hooks back, after which such echoes are dropped and such alerts not shown.
    static void install();
    static void uninstall();

    MainWindowResolver() = delete;
};
