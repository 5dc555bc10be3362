/*
 * Keeps the last main page in one process-wide pointer and answers from it, directly or through
 * two installed hooks that look it up afresh at each call.
 */
#include "ui/window/mainwindowresolver.h"

#include "core/console/consolemodel.h"
#include "platform/alerts.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"

#include <QPointer>

namespace {
// The QPointer turns null when its page is destroyed, so callers get null until another page
// becomes main.
QPointer<MainWindowController>& mainPage() {
    static QPointer<MainWindowController> page;
    return page;
}
} // namespace

MainWindowController* MainWindowResolver::mainWindowController() {
    return mainPage().data();
}

void MainWindowResolver::windowDidBecomeMain(MainWindowController* page) {
    mainPage() = page;
}

void MainWindowResolver::install() {
    setMainConsoleResolver([]() -> ConsoleModel* {
        MainWindowController* main = mainWindowController();
        return main && main->windowConsoleController() ? main->windowConsoleController()->console() : nullptr;
    });
    setMainWindowResolver([]() -> QWidget* {
        MainWindowController* main = mainWindowController();
        // A page shown as a tab is a child widget; window() yields its top-level window.
        return main ? main->window() : nullptr;
    });
}

void MainWindowResolver::uninstall() {
    setMainConsoleResolver({});
    setMainWindowResolver({});
}
