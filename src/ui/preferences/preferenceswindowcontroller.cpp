/*
 * Builds the single preferences window and switches its panes. A toolbar action hands its pane's
 * index to selectPane, which loads the pane, swaps it into the container and resizes the window
 * around it. The pane list, the icons and the action group share one order, so an index means the
 * same pane in each. Closing only hides the window, so the next showPreferences brings it back
 * with the same pane selected.
 */
#include "ui/preferences/preferenceswindowcontroller.h"

#include "ui/preferences/advancedpreferencesviewcontroller.h"
#include "ui/preferences/generalpreferencesviewcontroller.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QKeySequence>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

PreferencesWindowController* PreferencesWindowController::shared() {
    // The pointer turns null if the window is destroyed, and the next call then builds a new one.
    static QPointer<PreferencesWindowController> window;
    if (!window)
        window = new PreferencesWindowController;
    return window;
}

void PreferencesWindowController::showPreferences() {
    shared()->showWindow();
}

PreferencesWindowController::PreferencesWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("preferencesWindow"));
    // A preferences window open on its own does not keep the application running.
    setAttribute(Qt::WA_QuitOnClose, false);

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("preferencesToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(24, 24));
    paneActions_ = new QActionGroup(this);
    paneActions_->setExclusive(true);

    container_ = new QWidget(this);
    container_->setObjectName(QStringLiteral("preferencesPanes"));
    containerLayout_ = new QVBoxLayout(container_);
    containerLayout_->setContentsMargins(0, 0, 0, 0);

    general_ = new GeneralPreferencesViewController(container_);
    advanced_ = new AdvancedPreferencesViewController(container_);
    panes_ = {general_, advanced_};
    // One icon per entry of panes_, in the same order: the loop below reads both lists with the
    // same index.
    const QList<QIcon> icons{style()->standardIcon(QStyle::SP_ComputerIcon),
                             style()->standardIcon(QStyle::SP_FileDialogDetailedView)};
    for (int i = 0; i < panes_.size(); ++i) {
        PreferencesViewController* pane = panes_.at(i);
        // Panes are children of the container, so one left unhidden would appear with it, outside
        // the layout.
        pane->hide();
        QAction* action = toolBar_->addAction(icons.at(i), pane->title());
        action->setCheckable(true);
        paneActions_->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { selectPane(i); });
    }

    separator_ = new QFrame(this);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(separator_);
    layout->addWidget(container_, 1);

    // Comes after the toolbar, separator and container exist, because selecting a pane uses all
    // three.
    selectPane(0);

    // Closed from the keyboard as other windows of the desktop are.
    auto* closeWindow = new QAction(QStringLiteral("Close"), this);
    closeWindow->setObjectName(QStringLiteral("closePreferences"));
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& desktops : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(desktops))
            keys.append(desktops);
    closeWindow->setShortcuts(keys);
    closeWindow->setShortcutContext(Qt::WindowShortcut);
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);
    addAction(closeWindow);
}

PreferencesViewController* PreferencesWindowController::selectedPane() const {
    return selected_ >= 0 ? panes_.value(selected_) : nullptr;
}

// A click on the current pane's action, or an index out of range, changes nothing.
void PreferencesWindowController::selectPane(int index) {
    if (index < 0 || index >= panes_.size() || index == selected_)
        return;
    PreferencesViewController* pane = panes_.at(index);
    // Loading comes first, since the preferred size read below is set at load.
    pane->loadViewIfNeeded();
    // Only the shown pane is in the layout, so the window's smallest size is that pane's own.
    if (PreferencesViewController* previous = selectedPane()) {
        containerLayout_->removeWidget(previous);
        previous->hide();
    }
    // Changed only after the previous pane is taken out, because selectedPane() reads this index.
    selected_ = index;
    // Checking an action in code does not emit triggered, so this does not call selectPane again.
    paneActions_->actions().at(index)->setChecked(true);
    containerLayout_->addWidget(pane);
    pane->show();
    // The window takes the size of the pane's content below the toolbar.
    const QSize content = pane->preferredContentSize();
    // With content 480 by 272, a toolbar hint of 46 and a separator hint of 3, the window becomes
    // 480 by 321.
    const int chrome = toolBar_->sizeHint().height() + separator_->sizeHint().height();
    resize(content.width(), content.height() + chrome);
}

void PreferencesWindowController::showWindow() {
    show();
    raise();
    activateWindow();
}

void PreferencesWindowController::closeEvent(QCloseEvent* event) {
    hide();
    // An accepted event would let Qt go on with its own closing; here the window is just hidden.
    event->ignore();
}
