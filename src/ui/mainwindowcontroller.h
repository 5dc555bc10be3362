#pragma once

#include <QMainWindow>

// A main window. For now it only opens and closes; its content arrives with the window layer.
class MainWindowController : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowController(QWidget* parent = nullptr);
};
