#pragma once

#include <QString>

// Shows a desktop notification (freedesktop notifications over the session bus), also while the
// application is active. Where no notification service runs, nothing happens. The texts are shown
// as they are: where the service reads markup in bodies, the body's &, < and > are escaped.
// Returns whether a service took it.
bool deliverUserNotification(const QString& title, const QString& subtitle, const QString& informativeText);
