#include "ui/window/popupbutton.h"

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {
// The keys with which a closed combo box would move its choice by itself.
bool stepsTheChoice(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    // A typed character searches the items by their first letters.
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}
} // namespace

PopUpButton::PopUpButton(QWidget* parent)
    : QComboBox(parent) {}

void PopUpButton::keyPressEvent(QKeyEvent* event) {
    if (!view()->isVisible() && stepsTheChoice(event)) {
        showPopup();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void PopUpButton::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void PopUpButton::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        showPopup();
        event->accept();
        return;
    }
    QComboBox::inputMethodEvent(event);
}
