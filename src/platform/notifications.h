#pragma once

#include <QString>

// Shows a desktop notification (freedesktop notifications over the session bus), also while the
// application is active. Where no notification service runs, nothing happens.
// Returns whether a service took it.
bool deliverUserNotification(const QString& title, const QString& subtitle, const QString& informativeText);
