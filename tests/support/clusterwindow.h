#pragma once

#include "app/appdelegate.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"

#include <QString>

// A main window of the application whose only tab is on this kubeconfig, made the main window
// as a user's click would; the group's first, default tab is closed.
inline MainWindowController* openClusterWindow(AppDelegate& delegate, const QString& kubeconfig,
                                               MainWindowGroup** group) {
    *group = delegate.newDocument();
    MainWindowController* page = (*group)->currentController()->addTab(kubeconfig, QStringLiteral("fake"));
    (*group)->closeTab(0);
    page->windowDidBecomeMain();
    return page;
}
