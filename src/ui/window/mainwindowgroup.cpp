/*
 * Hosts main window pages as tabs of one QTabWidget and passes on the title and validation changes
 * of the current one. Pages enter through addTabbedWindow, which wires their signals, and leave
 * through closeTab or, together, through closeEvent; both paths call windowWillClose while the
 * page is still a tab. A page is told it is main when its tab becomes current in an active window,
 * or when the window turns active around it.
 */
#include "ui/window/mainwindowgroup.h"

#include "core/settings/preferences.h"
#include "core/settings/windowsettings.h"
#include "ui/window/mainwindowcontroller.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

MainWindowGroup::MainWindowGroup(QWidget* parent)
    : QMainWindow(parent)
    , tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("mainWindowGroup"));
    // An accepted close deletes the group and the pages it parents, so closeEvent need not delete
    // them.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(600, 310);
    resize(1100, 700);
    tabs_->setObjectName(QStringLiteral("windowTabs"));
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    tabs_->setMovable(true);
    tabs_->tabBar()->setAutoHide(true);
    auto* plus = new QToolButton(tabs_);
    plus->setObjectName(QStringLiteral("newTabButton"));
    plus->setText(QStringLiteral("+"));
    plus->setToolTip(QStringLiteral("New Tab"));
    plus->setAutoRaise(true);
    tabs_->setCornerWidget(plus, Qt::TopRightCorner);
    connect(plus, &QToolButton::clicked, this, [this] {
        if (MainWindowController* current = currentController())
            current->newWindowForTab();
    });
    connect(tabs_, &QTabWidget::tabCloseRequested, this, &MainWindowGroup::closeTab);
    connect(tabs_, &QTabWidget::currentChanged, this, &MainWindowGroup::pageBecameCurrent);
    setCentralWidget(tabs_);
    // Comes after resize() so that a usable saved frame wins; without one, 1100 by 700 stands.
    restoreFrame();
}

MainWindowController* MainWindowGroup::currentController() const {
    return qobject_cast<MainWindowController*>(tabs_->currentWidget());
}

QList<MainWindowController*> MainWindowGroup::controllers() const {
    QList<MainWindowController*> pages;
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* page = qobject_cast<MainWindowController*>(tabs_->widget(i)))
            pages.append(page);
    return pages;
}

void MainWindowGroup::restoreFrame() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    if (const std::optional<QRect> frame = frameOnScreens(Preferences::value(SettingsKeys::frame), screens))
        setGeometry(*frame);
}

void MainWindowGroup::addTabbedWindow(MainWindowController* controller, MainWindowController* after) {
    // With three tabs and `after` at 1, the page goes in at 2. A null or foreign `after` gives -1,
    // so it is appended at 3.
    const int afterIndex = after ? tabs_->indexOf(after) : -1;
    const int index = afterIndex >= 0 ? afterIndex + 1 : tabs_->count();
    tabs_->insertTab(index, controller, controller->tabTitle());
    connect(controller, &MainWindowController::tabTitleChanged, this,
            [this, controller](const QString& title) {
                // The index is looked up at each change because tabs can be dragged or closed; it
                // is -1 once the page is removed but not yet deleted.
                const int at = tabs_->indexOf(controller);
                if (at >= 0)
                    tabs_->setTabText(at, title);
            });
    connect(controller, &QWidget::windowTitleChanged, this, &MainWindowGroup::updateTitle);
    connect(controller, &MainWindowController::validationChanged, this, [this, controller] {
        // Changes in background pages are dropped; pageBecameCurrent signals again when such a
        // page comes forward.
        if (currentController() == controller)
            Q_EMIT validationChanged();
    });
    tabs_->setCurrentIndex(index);
    show();
    raise();
    activateWindow();
}

void MainWindowGroup::closeTab(int index) {
    auto* controller = qobject_cast<MainWindowController*>(tabs_->widget(index));
    if (!controller)
        return;
    // The last tab takes the whole window with it, and closeEvent then makes the windowWillClose
    // call.
    if (tabs_->count() == 1) {
        close();
        return;
    }
    controller->windowWillClose();
    tabs_->removeTab(index);
    // removeTab only detaches the page. Deletion waits for the event loop, as the page's own code
    // may still be on the call stack.
    controller->deleteLater();
}

void MainWindowGroup::pageBecameCurrent() {
    updateTitle();
    Q_EMIT validationChanged();
    // A tab switch in an inactive window must not take the main role; changeEvent catches up on
    // activation.
    if (isActiveWindow())
        if (MainWindowController* current = currentController())
            current->windowDidBecomeMain();
}

void MainWindowGroup::updateTitle() {
    MainWindowController* current = currentController();
    setWindowTitle(current && !current->windowTitle().isEmpty() ? current->windowTitle()
                                                                : QStringLiteral("Marrowvane"));
}

void MainWindowGroup::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // ActivationChange also arrives when activation is lost, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowController* current = currentController())
            current->windowDidBecomeMain();
}

void MainWindowGroup::closeEvent(QCloseEvent* event) {
    for (MainWindowController* controller : controllers())
        controller->windowWillClose();
    event->accept();
}
