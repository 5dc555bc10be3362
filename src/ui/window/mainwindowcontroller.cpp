#include "ui/window/mainwindowcontroller.h"

#include "core/actions/actiondispatch.h"
#include "core/actions/actionsfolder.h"
#include "core/console/consolemodel.h"
#include "core/kubectl/appstate.h"
#include "core/settings/preferences.h"
#include "core/settings/windowsettings.h"
#include "core/util/pathutilities.h"
#include "platform/alerts.h"
#include "platform/heap.h"
#include "platform/kubeconfigchooser.h"
#include "platform/openurl.h"
#include "ui/actions/customizetoolbardialog.h"
#include "ui/actions/custommenuitem.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/popupbutton.h"
#include "ui/window/primarycontentcontroller.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QUrl>

namespace {
// The page that last became main. The guarded pointer turns null when that page is deleted, so
// callers have to check it.
QPointer<MainWindowController>& mainPage() {
    static QPointer<MainWindowController> page;
    return page;
}

// Not owned here: the pointer turns null when the menu is deleted.
QPointer<QMenu>& applicationMenu() {
    static QPointer<QMenu> menu;
    return menu;
}

// "Command and Control" of the Actions menu's folder items: the two on macOS; elsewhere the
// Super key belongs to the desktop, so Ctrl and Alt.
#ifdef Q_OS_MACOS
constexpr Qt::KeyboardModifiers commandControl = Qt::ControlModifier | Qt::MetaModifier;
#else
// The shortcuts in loadActions are therefore Ctrl+Alt+R and Ctrl+Alt+A here.
constexpr Qt::KeyboardModifiers commandControl = Qt::ControlModifier | Qt::AltModifier;
#endif

// The entries of the scan as menu items, nested; the submenus belong to the top menu, which
// drops them at its next rebuild.
void addActionEntries(QMenu* top, QMenu* menu, const ActionMenuEntries& entries) {
    for (const ActionMenuEntry& entry : entries) {
        if (entry.type == ActionMenuEntry::Type::Submenu) {
            auto* submenu = new QMenu(menuItemText(entry.title), top);
            QObject::connect(submenu, &QMenu::aboutToShow, submenu,
                             &MainWindowController::validateActionMenu);
            menu->addMenu(submenu);
            addActionEntries(top, submenu, entry.submenu);
            continue;
        }
        auto* item = new CustomMenuItem(entry.title, menu);
        item->setIcon(menuImage(*entry.action));
        item->actionItem = entry.action;
        QObject::connect(item, &QAction::triggered, item, [item] {
            if (MainWindowController* main = MainWindowController::mainWindowController())
                if (PrimaryContentController* host =
                        main->kubeSplitViewController()->primaryContentController())
                    host->runAction(item);
        });
        menu->addAction(item);
    }
}

// The main window's tab host answers for the actions' items; the run-last item is enabled while
// the main window has a last action.
void validateMenuItems(QMenu* menu, PrimaryContentController* host, bool hasLastAction) {
    for (QAction* item : menu->actions()) {
        if (QMenu* submenu = item->menu()) {
            validateMenuItems(submenu, host, hasLastAction);
            continue;
        }
        if (item->isSeparator())
            continue;
        const std::shared_ptr<CustomActionItem> action = customActionItem(item);
        if (action) {
            item->setEnabled(host && host->validateUserInterfaceItem(UserInterfaceItem::customActionItem(
                                         UserInterfaceItem::Kind::MenuItem, action->title(), action)));
        } else if (item->objectName() == QLatin1String("runLastActionMenuItem")) {
            item->setEnabled(host && hasLastAction);
        }
    }
}

// Every dispatch, from whichever window, becomes the main window's last action and retitles its
// run-last item.
void recordLastAction(const std::shared_ptr<CustomActionItem>& item) {
    MainWindowController* main = MainWindowController::mainWindowController();
    if (!main)
        return;
    main->lastAction = item;
    if (main->runLastActionMenuItem)
        main->runLastActionMenuItem->setText(menuItemText(ActionDispatch::runLastTitle(item.get())));
    MainWindowController::validateActionMenu();
}

// Empty when no default is stored. The tilde is expanded here, so a stored "~/config" comes back
// as a path under the home folder.
QString defaultKubeConfigPath() {
    const std::optional<QString> stored = Preferences::defaultKubeConfigPath();
    return stored ? expandingTildeInPath(*stored) : QString();
}

void showLoadingInPopup(QComboBox* popup) {
    popup->clear();
    popup->addItem(QStringLiteral("Loading..."));
    // Disabled so that the placeholder cannot be picked as if it were a name; fillPopup enables
    // the pop-up again.
    popup->setEnabled(false);
}

// Exactly the names kubectl listed, with the given one chosen when it is among them.
void fillPopup(QComboBox* popup, const QStringList& names, const QString& chosen) {
    popup->clear();
    popup->addItems(names);
    // findText gives -1 for a name that is not listed, and the pop-up then stays on the first
    // name, which Qt chose when the items were added.
    const int index = popup->findText(chosen, Qt::MatchExactly);
    if (index >= 0)
        popup->setCurrentIndex(index);
    popup->setEnabled(true);
}
} // namespace

MainWindowController::MainWindowController(QWidget* parent)
    : QMainWindow(parent)
    , content_(new KubeSplitViewController([this] { return kubeConfigPath; }, this))
    , contextPopupButton_(new PopUpButton(this))
    , namespacesPopupButton_(new PopUpButton(this)) {
    setObjectName(QStringLiteral("mainWindowController"));
    setWindowFlag(Qt::Widget); // a page of its window group

    auto* toolbar = new QToolBar(QStringLiteral("Cluster"), this);
    toolbar->setObjectName(QStringLiteral("clusterToolbar"));
    toolbar->setMovable(false);
    contextPopupButton_->setObjectName(QStringLiteral("contextPopupButton"));
    contextPopupButton_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    contextPopupButton_->setMinimumContentsLength(12);
    contextPopupButton_->setToolTip(QStringLiteral("Context"));
    namespacesPopupButton_->setObjectName(QStringLiteral("namespacesPopupButton"));
    namespacesPopupButton_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    namespacesPopupButton_->setMinimumContentsLength(12);
    namespacesPopupButton_->setToolTip(QStringLiteral("Namespace"));
    toolbar->addWidget(new QLabel(QStringLiteral(" Context: "), toolbar));
    toolbar->addWidget(contextPopupButton_);
    toolbar->addWidget(new QLabel(QStringLiteral("  Namespace: "), toolbar));
    toolbar->addWidget(namespacesPopupButton_);
    toolbar->addSeparator();
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_ = toolbar;
    const auto shownTable = [this]() -> SharedContentViewController* {
        PrimaryContentController* host = content_->primaryContentController();
        return host ? host->selectedTable() : nullptr;
    };
    viewLogsToolbarItem_ = new QAction(QStringLiteral("View Logs"), this);
    connect(viewLogsToolbarItem_, &QAction::triggered, this, [shownTable] {
        if (SharedContentViewController* table = shownTable())
            table->viewLogs();
    });
    viewLogsToolbarItem_->setObjectName(TableActions::viewLogsToolbarItem);
    viewLogsToolbarItem_->setToolTip(QStringLiteral("Logs of the chosen containers or rows"));
    copyFileToolbarItem_ = new QAction(QStringLiteral("Copy to Container"), this);
    connect(copyFileToolbarItem_, &QAction::triggered, this, [shownTable] {
        if (SharedContentViewController* table = shownTable())
            table->copyFileDialog();
    });
    copyFileToolbarItem_->setObjectName(TableActions::copyFileToolbarItem);
    copyFileToolbarItem_->setToolTip(QStringLiteral("Copy files or folders into the chosen container"));
    addToolBar(toolbar);
    // Only a user's pick from the opened list counts as a selection, never a fill (and, being
    // pop-up buttons, never a wheel notch or a key on the closed pop-up).
    connect(contextPopupButton_, &QComboBox::activated, this,
            [this] { content_->selectContextButton(contextPopupButton_); });
    connect(namespacesPopupButton_, &QComboBox::activated, this,
            [this] { content_->selectNamespaceButton(namespacesPopupButton_); });
    connect(content_, &KubeSplitViewController::contextsLoading, this,
            [this] { showLoadingInPopup(contextPopupButton_); });
    connect(content_, &KubeSplitViewController::namespacesLoading, this,
            [this] { showLoadingInPopup(namespacesPopupButton_); });
    connect(content_, &KubeSplitViewController::contextsLoaded, this,
            [this](const QStringList& contexts, const QString& current) {
                fillPopup(contextPopupButton_, contexts, current);
            });
    connect(content_, &KubeSplitViewController::namespacesLoaded, this,
            [this](const QStringList& namespaces, const QString& chosen) {
                fillPopup(namespacesPopupButton_, namespaces, chosen);
            });
    connect(content_, &KubeSplitViewController::namespaceSelected, this, [this](const QString& name) {
        const WindowTitles titles = windowTitles(configTitle, kubeConfigPath, name);
        setWindowTitle(titles.windowTitle);
        setTabTitle(titles.tabTitle);
    });

    setCentralWidget(content_);
    if (PrimaryContentController* host = content_->primaryContentController()) {
        connect(host, &PrimaryContentController::validationChanged, this, [this] {
            validateToolbarItems();
            Q_EMIT validationChanged();
        });
        connect(host, &PrimaryContentController::actionDispatched, this, &recordLastAction);
    }
    windowDidLoad();
    applyToolbarConfiguration();
}

// The two built-in items are judged by their identifier, the custom ones by the action they carry.
// Without a host all of them are disabled.
void MainWindowController::validateToolbarItems() {
    PrimaryContentController* host = content_->primaryContentController();
    for (QAction* item : {viewLogsToolbarItem_, copyFileToolbarItem_})
        item->setEnabled(host &&
                         host->validateUserInterfaceItem(UserInterfaceItem::toolbarItem(item->objectName())));
    // The list also holds the built-in items; the cast passes over them, as they were handled
    // above.
    for (QAction* item : std::as_const(toolbarItems_))
        if (auto* custom = qobject_cast<CustomToolbarItem*>(item))
            custom->setEnabled(host && host->validateUserInterfaceItem(UserInterfaceItem::customActionItem(
                                           UserInterfaceItem::Kind::ToolbarItem, custom->itemIdentifier(),
                                           custom->actionItem)));
}

MainWindowController::~MainWindowController() = default;

MainWindowController* MainWindowController::mainWindowController() {
    return mainPage().data();
}

void MainWindowController::installMainWindowResolvers() {
    setMainConsoleResolver([]() -> ConsoleModel* {
        MainWindowController* main = mainWindowController();
        return main && main->windowConsoleController() ? main->windowConsoleController()->console() : nullptr;
    });
    setMainWindowResolver([]() -> QWidget* {
        MainWindowController* main = mainWindowController();
        return main ? main->window() : nullptr;
    });
}

void MainWindowController::uninstallMainWindowResolvers() {
    setMainConsoleResolver({});
    setMainWindowResolver({});
}

void MainWindowController::windowDidLoad() {
    setMinimumSize(600, 310);
    // This is only a starting value: addTab overwrites it for the pages it makes.
    if (kubeConfigPath.isEmpty())
        kubeConfigPath = defaultKubeConfigPath();
    windowConsoleController_ = content_->consoleController();
    // Read while the page is being built, so the application's menu must have been registered by
    // then for the load below to fill it.
    actionMenu = applicationActionMenu();
    loadActionsLocal();
}

// The menu is its own context object, so the connection ends with it. After a null is passed,
// validateActionMenu finds no menu and returns.
void MainWindowController::setApplicationActionMenu(QMenu* menu) {
    applicationMenu() = menu;
    if (menu)
        QObject::connect(menu, &QMenu::aboutToShow, menu, &MainWindowController::validateActionMenu);
}

QMenu* MainWindowController::applicationActionMenu() {
    return applicationMenu().data();
}

void MainWindowController::loadActionsLocal() {
    loadActions();
}

void MainWindowController::showInFinder() {
    showActionsFolder();
}

void MainWindowController::loadActions() {
    const std::optional<QString> folder = ActionsFolder::actionsDirectory(true);
    if (!folder)
        return;
    const QStringList topLevel = ActionsFolder::topLevelFolders(*folder);
    const ActionMenuEntries entries = ActionsFolder::loadActionFolders(topLevel);
    // Every action of the scan, the one scanned last winning for a title.
    for (const std::shared_ptr<CustomActionItem>& action : ActionsFolder::actionsOf(entries))
        customToolbarItems.insert(action->title(), action);
    if (actionMenu) {
        QMenu* menu = actionMenu;
        // The previous load's items and submenus go now (the rebuild runs from the event loop,
        // never inside a menu's own handler), so that what they held is free before the heap is
        // trimmed below.
        menu->clear();
        qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
        runLastActionMenuItem = menu->addAction(menuItemText(ActionDispatch::runLastTitle(lastAction.get())));
        runLastActionMenuItem->setObjectName(QStringLiteral("runLastActionMenuItem"));
        runLastActionMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Apostrophe));
        QObject::connect(runLastActionMenuItem, &QAction::triggered, menu, [] {
            MainWindowController* main = mainWindowController();
            if (!main || !main->lastAction)
                return;
            if (PrimaryContentController* host = main->content_->primaryContentController())
                host->runCustomAction(main->lastAction);
        });
        QAction* show = menu->addAction(QStringLiteral("Show in Finder"));
        show->setObjectName(QStringLiteral("showInFinderMenuItem"));
        show->setShortcut(QKeySequence(commandControl | Qt::Key_R));
        QObject::connect(show, &QAction::triggered, menu, [] {
            if (MainWindowController* main = mainWindowController())
                main->showInFinder();
        });
        QAction* reload = menu->addAction(QStringLiteral("Reload Actions"));
        reload->setObjectName(QStringLiteral("reloadActionsMenuItem"));
        reload->setShortcut(QKeySequence(commandControl | Qt::Key_A));
        // Queued: the rebuild deletes this very item.
        QObject::connect(
            reload, &QAction::triggered, menu,
            [] {
                if (MainWindowController* main = mainWindowController())
                    main->loadActionsLocal();
            },
            Qt::QueuedConnection);
        menu->addSeparator();
        addActionEntries(menu, menu, entries);
        validateActionMenu();
    }
    // The previous load's actions and their configurations are freed by now (the menu and the
    // toolbar map held them); the memory they took goes back, so a reload holds what the load
    // before it held.
    returnFreedHeapMemory();
    postConsoleError(QStringLiteral("Actions Loaded"), std::nullopt, {});
}

void MainWindowController::showActionsFolder() {
    if (const std::optional<QString> folder = ActionsFolder::actionsDirectory(false))
        openUrl(QUrl::fromLocalFile(*folder));
}

QStringList MainWindowController::customToolbarIdentifiers() const {
    return customToolbarItems.keys();
}

QStringList MainWindowController::toolbarAllowedItemIdentifiers() const {
    return QStringList{TableActions::viewLogsToolbarItem, TableActions::copyFileToolbarItem} +
           customToolbarIdentifiers();
}

CustomToolbarItem* MainWindowController::makeToolbarItem(const QString& identifier) {
    const auto found = customToolbarItems.constFind(identifier);
    if (found == customToolbarItems.constEnd())
        return nullptr;
    const std::shared_ptr<CustomActionItem>& action = *found;
    auto* item = new CustomToolbarItem(identifier, this);
    item->setText(menuItemText(action->title()));
    item->setToolTip(action->title());
    item->setIcon(toolbarImage(*action));
    item->actionItem = action;
    connect(item, &QAction::triggered, this, [this, item] {
        if (PrimaryContentController* host = content_->primaryContentController())
            host->runAction(item);
    });
    return item;
}

// Lists what the toolbar really shows, in its order. This can be less than the stored choice,
// since identifiers without an action produce no item.
QStringList MainWindowController::toolbarItemIdentifiers() const {
    QStringList identifiers;
    for (const QAction* item : toolbarItems_)
        identifiers.append(item->objectName());
    return identifiers;
}

void MainWindowController::applyToolbarConfiguration() {
    for (QAction* item : std::as_const(toolbarItems_)) {
        // The built-in items are only taken off, as they are made once and used again by each
        // rebuild. Custom items are made afresh below, so the old ones are deleted.
        toolbar_->removeAction(item);
        if (qobject_cast<CustomToolbarItem*>(item))
            item->deleteLater();
    }
    toolbarItems_.clear();
    // The default applies only when no choice is stored. A choice that comes back as an empty list
    // is kept and leaves the toolbar without these items.
    const QStringList chosen = ToolbarConfiguration::chosenIdentifiers().value_or(
        QStringList{TableActions::viewLogsToolbarItem, TableActions::copyFileToolbarItem});
    for (const QString& identifier : chosen) {
        QAction* item = nullptr;
        if (identifier == TableActions::viewLogsToolbarItem)
            item = viewLogsToolbarItem_;
        else if (identifier == TableActions::copyFileToolbarItem)
            item = copyFileToolbarItem_;
        else
            item = makeToolbarItem(identifier);
        // The comparison is by pointer, so a built-in item listed twice is added once.
        if (!item || toolbarItems_.contains(item))
            continue;
        toolbar_->addAction(item);
        toolbarItems_.append(item);
    }
    // Custom items were just created and start out enabled, whatever is selected, so they are
    // judged before the user can reach them.
    validateToolbarItems();
}

void MainWindowController::customizeToolbar() {
    QList<ToolbarChoice> allowed{{TableActions::viewLogsToolbarItem, viewLogsToolbarItem_->text(), QIcon()},
                                 {TableActions::copyFileToolbarItem, copyFileToolbarItem_->text(), QIcon()}};
    for (auto it = customToolbarItems.constBegin(); it != customToolbarItems.constEnd(); ++it)
        allowed.append({it.key(), (*it)->title(), toolbarImage(**it)});
    // Opens with the items shown at present. Cancelling leaves both the stored choice and the
    // toolbars unchanged.
    CustomizeToolbarDialog dialog(allowed, toolbarItemIdentifiers(), window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored before the pages are told, because applyToolbarConfiguration reads the choice back
    // from the settings and is not handed it.
    ToolbarConfiguration::setChosenIdentifiers(dialog.chosenIdentifiers());
    // Like one toolbar shared by every window: each shows what was chosen.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (MainWindowController* page : top->findChildren<MainWindowController*>())
            page->applyToolbarConfiguration();
}

void MainWindowController::validateActionMenu() {
    QMenu* menu = applicationActionMenu();
    if (!menu)
        return;
    MainWindowController* main = mainWindowController();
    PrimaryContentController* host = main ? main->content_->primaryContentController() : nullptr;
    validateMenuItems(menu, host, main && main->lastAction);
}

void MainWindowController::setTabTitle(const QString& title) {
    tabTitle_ = title;
    Q_EMIT tabTitleChanged(title);
}

MainWindowController* MainWindowController::addTab(const std::optional<QString>& path,
                                                   const std::optional<QString>& title) {
    auto* controller = new MainWindowController;
    if (path) {
        controller->kubeConfigPath = *path;
        controller->configTitle = title.value_or(QString());
    } else {
        controller->kubeConfigPath = defaultKubeConfigPath();
    }
    subwindowControllers.append(controller);
    Q_EMIT tabOpened(controller);
    return controller;
}

void MainWindowController::newWindowForTab() {
    addTab(std::nullopt, std::nullopt);
}

void MainWindowController::newWindowForTabWithConfig() {
    const auto chosen = chooseKubeConfigFile(true, window());
    // A cancelled chooser gives no value, and no tab is made.
    if (chosen)
        addTab(chosen->first, chosen->second);
}

void MainWindowController::windowDidBecomeMain() {
    // Set first, since validateActionMenu finds the page to ask through this pointer.
    mainPage() = this;
    syncKubectlContext();
    validateActionMenu();
}

void MainWindowController::windowWillClose() {
    saveWindowFrame();
}

// Brings kubectl to this page's state when the application's record differs. If the record says a
// and default while the page is on b and dev, b is selected and then, on success, dev. If only the
// namespace differs, just that is set, and if both match kubectl is not run.
void MainWindowController::syncKubectlContext() {
    AppState& app = AppState::shared();
    KubeSplitViewController* split = content_;
    if (app.appContext != split->currentContext) {
        // The page may be closed before kubectl answers. The namespace is read when the answer
        // comes, so one picked in the meantime is the one that is set.
        QPointer<KubeSplitViewController> weak(split);
        split->kubeCtl.useContext(split->currentContext, [weak](bool success) {
            if (success && weak)
                weak->kubeCtl.setNamespace(weak->currentNamespace, weak->currentContext, [](bool) {});
        });
        // The namespace is left to the callback above, so it is set only once the context has been
        // changed.
        return;
    }
    if (app.appNamespace != split->currentNamespace)
        split->kubeCtl.setNamespace(split->currentNamespace, split->currentContext, [](bool) {});
}

void MainWindowController::saveWindowFrame() {
    // The geometry comes from the top-level window around the page, so pages in one group store
    // the same value. Qt's geometry() leaves out the window's title bar and borders.
    const QWidget* frame = window();
    if (frame)
        Preferences::setValue(SettingsKeys::frame, frame->geometry());
}
