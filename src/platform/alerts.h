#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

// The application's main window (the active main window; the window layer installs how it is
// found). Null when there is none.
void setMainWindowResolver(std::function<QWidget*()> resolver);
QWidget* mainWindowWidget();

// A warning sheet on the view's window (or the main window), modal for that window only.
// Returns at once; `completion` runs on the GUI thread with true when the first button was
// chosen. With no view and no main window nothing is shown and `completion` never runs.
void showAlert(QWidget* view, const QString& message, const QString& informativeText,
               const QString& firstButton, const std::optional<QString>& secondButton, QWidget* accessoryView,
               const std::function<void(bool)>& completion);
