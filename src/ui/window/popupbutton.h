#pragma once

#include <QComboBox>

// A toolbar pop-up whose choice changes only by a pick from its opened list. A closed combo box
// would step through its items on a wheel notch, an arrow key or a typed letter, and report each
// step as the user's choice; here the wheel does nothing and those keys open the list.
class PopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit PopUpButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
