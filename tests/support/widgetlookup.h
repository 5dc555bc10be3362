#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

// The button of an alert or dialog with this title, or null.
inline QAbstractButton* buttonTitled(QWidget* within, const QString& title) {
    for (QAbstractButton* button : within->findChildren<QAbstractButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}
