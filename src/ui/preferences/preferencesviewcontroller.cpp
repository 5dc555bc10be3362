/*
 * Turns Qt's show events into two hooks for panes, one run once at load and one run at each
 * appearance.
 */
#include "ui/preferences/preferencesviewcontroller.h"

#include <QShowEvent>
#include <cstdio>

PreferencesViewController::PreferencesViewController(const QString& title, QWidget* parent)
    : QWidget(parent)
    , title_(title) {}

void PreferencesViewController::loadViewIfNeeded() {
    if (viewLoaded_)
        return;
    // Set before the hook runs, so a viewDidLoad that leads back here does not load again.
    viewLoaded_ = true;
    viewDidLoad();
}

void PreferencesViewController::viewDidLoad() {
    // Overrides have to call this, or the preferred size stays an invalid QSize.
    preferredContentSize_ = size();
}

void PreferencesViewController::viewDidAppear() {
    // Only a pane inside a window (the panes' container) names that window.
    if (!parentWidget())
        return;
    QWidget* container = window();
    if (container && container != this)
        container->setWindowTitle(title_);
}

void PreferencesViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadViewIfNeeded();
    viewDidAppear();
}

void PreferencesViewController::debugLine(const QString& text) {
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}
