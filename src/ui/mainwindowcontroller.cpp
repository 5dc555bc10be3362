/*
 * Sets up an empty main window: its title, smallest size and starting size.
 */
#include "ui/mainwindowcontroller.h"

MainWindowController::MainWindowController(QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Marrowvane"));
    setMinimumSize(600, 310);
    resize(1000, 640);
}
