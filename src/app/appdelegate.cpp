/*
 * Ties the application's parts together from the first window to the end of the process. The
 * constructor installs process-wide hooks through which lower layers reach the main window and
 * Preferences, and the destructor takes the window hooks back. Each new document is a window group
 * with its own menu bar, whose actions look up the current page, split view or table at the moment
 * they are triggered. Quitting runs in stages: terminate() asks about unsaved changes and closes
 * the windows, applicationWillTerminate() ends child processes after the event loop, and
 * endUnlessPythonIsIdle() comes last.
 */
#include "app/appdelegate.h"

#include "buildinfo.h"
#include "core/actions/customactionitem.h"
#include "core/actions/script.h"
#include "core/process/childprocesses.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"
#include "core/util/pathutilities.h"
#include "platform/alerts.h"
#include "platform/applications.h"
#include "platform/editfile.h"
#include "platform/openurl.h"
#include "platform/persistentcontainer.h"
#include "python/pythonenvironment.h"
#include "python/pythonscript.h"
#include "python/pythonthread.h"
#include "ui/preferences/preferenceswindowcontroller.h"
#include "ui/tables/cronjobcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/aboutcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/menubaractions.h"
#include "ui/window/primarycontentcontroller.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {
// Set by the constructor and cleared by the destructor of the same object, so shared() gives null
// before and after the delegate's life.
AppDelegate* sharedDelegate = nullptr;

// How long a child asked to end at quit may take before it is killed, and how long its worker
// may then take to finish.
constexpr int kQuitGraceMsecs = 200;

void openPage(const QString& address) {
    if (!address.isEmpty())
        openUrl(QUrl(address));
}
} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent) {
    sharedDelegate = this;
    // Entries posted without a console go to the main window's; alerts without a view to its window.
    MainWindowController::installMainWindowResolvers();
    // Registered as callbacks, so the editor command is looked up when it is needed and not fixed
    // at start-up.
    EditFile::setPreferredEditorCommandProvider([] { return preferredEditorCommand(); });
    EditFile::setShowPreferencesHandler([] { PreferencesWindowController::showPreferences(); });
    // The custom actions' confirmations and missing-variable messages: sheets on the main window.
    setMainWindowAlertPresenter([](const QString& message, const QString& informativeText,
                                   const QStringList& buttons, const std::function<void(bool)>& completion) {
        // At most two buttons are used: an empty list gives a single OK, one entry gives no second
        // button, and a third or later entry is ignored.
        const QString first = buttons.value(0, QStringLiteral("OK"));
        const std::optional<QString> second =
            buttons.size() > 1 ? std::optional<QString>(buttons.at(1)) : std::nullopt;
        showAlert(nullptr, message, informativeText, first, second, nullptr, completion);
    });
    // The menu has no parent widget, because the menu bars of all groups share it; the unique_ptr
    // owns it.
    actionMenuItem_ = std::make_unique<QMenu>(QStringLiteral("&Actions"));
    actionMenuItem_->setObjectName(QStringLiteral("actionMenu"));
    MainWindowController::setApplicationActionMenu(actionMenuItem_.get());
}

AppDelegate::~AppDelegate() {
    // A delegate created later has already replaced the pointer, and it must not be cleared by the
    // older one.
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
    // These hooks are undone in the destructor's body, before the members go. In particular the
    // windows must drop their raw pointer to the Actions menu before actionMenuItem_ deletes it.
    MainWindowController::uninstallMainWindowResolvers();
    setMainWindowAlertPresenter({});
    MainWindowController::setApplicationActionMenu(nullptr);
}

AppDelegate* AppDelegate::shared() {
    return sharedDelegate;
}

AboutController* AppDelegate::aboutController() const {
    return aboutController_;
}

std::optional<QString> AppDelegate::createCacheDirectory() {
    // The Quick Look files in it hold objects' YAML, config maps' values among them.
    const QString folder = applicationCacheDirectory();
    // On failure cacheDirectoryURL keeps its former value; it is set only once the folder exists
    // for the owner alone.
    if (std::optional<QString> error = createOwnerOnlyDirectory(folder))
        return error;
    cacheDirectoryURL = folder;
    return std::nullopt;
}

std::optional<QString> AppDelegate::setUpPython(const QString& appRoot) {
    // Taken before the interpreter's variables are set, and before any action writes os.environ.
    CommandRunner::captureProcessEnvironment();
    // A failed set-up returns before the script factory is registered, so no Python script is made
    // without an interpreter.
    if (std::optional<QString> error = setUpPythonEnvironment(appRoot))
        return error;
    printPythonInfo();
    setPythonScriptFactory([](const QString& scriptURL) { return PythonScript::make(scriptURL); });
    return std::nullopt;
}

MainWindowGroup* AppDelegate::newDocument() {
    auto* group = new MainWindowGroup;
    // The menu bar is built while the group has no tab yet, so the first validation inside
    // buildMenuBar() has to work without a current page.
    buildMenuBar(group);
    group->addTabbedWindow(new MainWindowController);
    // The list holds QPointers: a group destroyed elsewhere leaves a null entry behind, which
    // terminate() skips.
    windowControllers.append(group);
    return group;
}

void AppDelegate::showPreferences() {
    PreferencesWindowController::showPreferences();
}

void AppDelegate::showAbout() {
    // The QPointer turns null when the window is destroyed, and the next call then makes a new
    // one. Otherwise the same window is reused.
    if (!aboutController_)
        aboutController_ = new AboutController;
    aboutController_->versionLabel()->setText(AboutController::versionText(
        QString::fromUtf8(BuildInfo::version), QString::fromUtf8(BuildInfo::buildNumber)));
    // show() alone does not bring a window that is already open to the front, hence the two calls
    // after it.
    aboutController_->show();
    aboutController_->raise();
    aboutController_->activateWindow();
}

QString AppDelegate::feedbackAddress(const QString& base, const QString& shortVersion) {
    QString version = shortVersion;
    // A plus sign stands for a space in a query string, so "a b c" becomes "a+b+c". Other reserved
    // characters are passed on unchanged.
    version.replace(QLatin1Char(' '), QLatin1Char('+'));
    return base + QStringLiteral("/feedback/?product_name=Marrowvane&version_number=") + version;
}

void AppDelegate::openOnlineDocumentation() {
    openPage(QString::fromUtf8(BuildInfo::documentationUrl));
}
void AppDelegate::openReportIssue() {
    openPage(QString::fromUtf8(BuildInfo::issuesUrl));
}
void AppDelegate::openChangelog() {
    openPage(QString::fromUtf8(BuildInfo::changelogUrl));
}
void AppDelegate::openMoreApps() {
    openPage(QString::fromUtf8(BuildInfo::homeUrl));
}

void AppDelegate::openProvideFeedback() {
    const QString base = QString::fromUtf8(BuildInfo::feedbackBaseUrl);
    // The base has to be tested here, because feedbackAddress() returns a non-empty text even for
    // an empty base and openPage() would then not hold it back.
    if (!base.isEmpty())
        openPage(feedbackAddress(base, QString::fromUtf8(BuildInfo::version)));
}

PersistentContainer& AppDelegate::persistentContainer() {
    if (!persistentContainer_) {
        // The container is stored before it is loaded, so a failed load is reported once and not
        // tried again: later calls return the same empty container.
        persistentContainer_ = std::make_unique<PersistentContainer>(QStringLiteral("Marrowvane"));
        // The application stores nothing in it, so a store that cannot be opened loses nothing:
        // it is reported and the container stays empty, without changes, and quitting goes on.
        if (const auto error = persistentContainer_->load())
            std::fprintf(stderr, "Unresolved error %s\n", qPrintable(*error));
    }
    return *persistentContainer_;
}

// Open edits are committed first, so that hasChanges() sees them. The user is asked only when
// there are changes and saving them fails; an edit that cannot be committed refuses the quit
// without a question. The first call may also create and load the container.
bool AppDelegate::applicationShouldTerminate() {
    PersistentContainer& container = persistentContainer();
    if (!container.commitEditing()) {
        std::fprintf(stderr, "AppDelegate unable to commit editing to terminate\n");
        return false;
    }
    if (!container.hasChanges())
        return true;
    const auto error = container.save();
    if (!error)
        return true;
    QMessageBox box(QMessageBox::Warning, QString(),
                    QStringLiteral("Could not save changes while quitting. Quit anyway?"),
                    QMessageBox::NoButton);
    box.setInformativeText(
        QStringLiteral("Quitting now will lose any changes you have made since the last successful save"));
    QPushButton* quit = box.addButton(QStringLiteral("Quit anyway"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return chooses to quit. Escape or closing the box counts as Cancel, since Qt takes the only
    // button with the reject role as the escape button.
    box.setDefaultButton(quit);
    box.exec();
    // The cast gives both sides the same pointer type, as clickedButton() returns a
    // QAbstractButton. Anything but Cancel lets the quit go on.
    return box.clickedButton() != static_cast<QAbstractButton*>(cancel);
}

void AppDelegate::terminate() {
    if (!applicationShouldTerminate())
        return;
    for (const QPointer<MainWindowGroup>& group : std::as_const(windowControllers))
        if (group)
            group->close();
    // This only asks the event loop to end. The remaining clean-up follows in main() after exec()
    // has returned, where it also covers the other ways of ending.
    QApplication::quit();
}

void AppDelegate::applicationWillTerminate() {
    // The children go first, because a worker that waits for its child can finish only after that
    // child has ended. Each of the two steps is given 200 ms, about 400 ms together.
    ChildProcesses::processWide().endAll(kQuitGraceMsecs);
    // Their completions find no event loop any more; they only have to be done before the
    // application object goes.
    DispatchQueue::shellQueue().waitForDone(kQuitGraceMsecs);
}

void AppDelegate::endUnlessPythonIsIdle(int status) {
    // Returns when no interpreter thread was ever started, or when close() succeeds because no
    // turn is running. Only a turn still in progress leads on to the hard exit.
    if (!PythonThread::isStarted() || !PythonThread::close())
        return;
    // _Exit() does not flush the standard streams, so buffered output would be lost; a null
    // argument flushes every open output stream.
    std::fflush(nullptr);
    std::_Exit(status);
}

MenuBarActions* AppDelegate::buildMenuBar(MainWindowGroup* group) {
    auto* items = new MenuBarActions(group->menuBar());
    // These three lookups build on one another and run at trigger time, so an action follows the
    // user from tab to tab. Each passes null on when its step is missing, and the callers then do
    // nothing.
    const auto page = [group]() { return group->currentController(); };
    const auto split = [group]() -> KubeSplitViewController* {
        MainWindowController* current = group->currentController();
        return current ? current->kubeSplitViewController() : nullptr;
    };
    const auto table = [split]() -> SharedContentViewController* {
        KubeSplitViewController* current = split();
        return current && current->primaryContentController()
                   ? current->primaryContentController()->selectedTable()
                   : nullptr;
    };
    // The items that work on the group's current page, its split view or its selected table.
    const auto onPage = [group, page](QAction* action, void (MainWindowController::*run)()) {
        // The group is the context object, so the connection ends with it and the captured pointer
        // is not used afterwards. The lookups are captured by copy because the local lambdas are
        // gone once buildMenuBar() returns.
        connect(action, &QAction::triggered, group, [page, run] {
            if (MainWindowController* current = page())
                (current->*run)();
        });
    };
    const auto onSplit = [group, split](QAction* action, void (KubeSplitViewController::*run)()) {
        connect(action, &QAction::triggered, group, [split, run] {
            if (KubeSplitViewController* current = split())
                (current->*run)();
        });
    };
    // The type of run is left open, so a pointer to a member that the table class inherits, whose
    // type names the base class, is accepted too.
    const auto onTable = [group, table](QAction* action, auto run) {
        connect(action, &QAction::triggered, group, [table, run] {
            if (SharedContentViewController* current = table())
                (current->*run)();
        });
    };

    connect(items->newWindow, &QAction::triggered, this, [this] { newDocument(); });
    onPage(items->newTab, &MainWindowController::newWindowForTab);
    onPage(items->newTabWithKubeconfig, &MainWindowController::newWindowForTabWithConfig);
    connect(items->closeTab, &QAction::triggered, group,
            [group] { group->closeTab(group->tabs()->currentIndex()); });
    connect(items->preferences, &QAction::triggered, this, [this] { showPreferences(); });
    connect(items->quit, &QAction::triggered, this, [this] { terminate(); });

    onTable(items->copyName, &SharedContentViewController::copyName);
    onTable(items->editInEditor, &SharedContentViewController::editConfiguration);
    onTable(items->deleteResources, &SharedContentViewController::deleteResources);
    onTable(items->find, &SharedContentViewController::selectFilter);

    onSplit(items->reloadContexts, &KubeSplitViewController::reloadContexts);
    onSplit(items->reloadNamespace, &KubeSplitViewController::reloadNamespaces);
    onSplit(items->createFromFile, &KubeSplitViewController::createFromFileDialog);

    onTable(items->copyToContainer, &SharedContentViewController::copyFileDialog);
    // Runs the selected cron job; offered while the cron jobs table is shown.
    connect(items->runCronJobNow, &QAction::triggered, group, [table] {
        // qobject_cast gives null both for another kind of table and for no table at all, so one
        // test covers both.
        if (auto* cronJobs = qobject_cast<CronJobController*>(table()))
            cronJobs->runCronJobNow();
    });
    // Whether the item is enabled is worked out each time the Cluster menu is about to open, apart
    // from the row items below, which have their own validation.
    connect(items->clusterMenu, &QMenu::aboutToShow, items->runCronJobNow, [items, table] {
        items->runCronJobNow->setEnabled(qobject_cast<CronJobController*>(table()) != nullptr);
    });

    onSplit(items->reload, &KubeSplitViewController::reloadContent);
    onTable(items->quickLook, &SharedContentViewController::showQuickLookPanel);
    onTable(items->viewLogs, &SharedContentViewController::viewLogs);
    onSplit(items->clearConsole, &KubeSplitViewController::clearLogs);
    onPage(items->customizeToolbar, &MainWindowController::customizeToolbar);
    // The one Actions menu, before Help.
    group->menuBar()->insertMenu(items->helpMenu->menuAction(), actionMenuItem_.get());

    // The items that act on the shown table's rows, enabled as that table answers for them;
    // validated whenever what they depend on changes, not only when a menu opens, since a
    // disabled item's shortcut does not fire.
    const QList<std::pair<QAction*, QString>> rowItems = {
        {items->copyName, TableActions::copyName},
        {items->editInEditor, TableActions::editConfiguration},
        {items->deleteResources, TableActions::deleteResources},
        {items->copyToContainer, TableActions::copyFileDialog},
        {items->quickLook, TableActions::showQuickLookPanel},
        {items->viewLogs, TableActions::viewLogs},
    };
    // Each action gets the same name that validate asks about below; the single list keeps the two
    // in step.
    for (const auto& [action, sent] : rowItems)
        SharedContentViewController::setTableAction(action, sent);
    // Captured by copy, since the slots run long after this function has returned. Without a
    // primary content controller there is no table to ask, and TableActions gives the answer
    // instead.
    const auto validate = [rowItems, split] {
        KubeSplitViewController* current = split();
        const PrimaryContentController* host = current ? current->primaryContentController() : nullptr;
        for (const auto& [action, sent] : rowItems) {
            const UserInterfaceItem item = UserInterfaceItem::menuItem(sent);
            action->setEnabled(host ? host->validateUserInterfaceItem(item)
                                    : TableActions::enabledWithoutRowActions(item));
        }
    };
    for (QMenu* menu : {items->editMenu, items->clusterMenu, items->viewMenu})
        connect(menu, &QMenu::aboutToShow, group, validate);
    connect(group, &MainWindowGroup::validationChanged, group, validate);
    // Sets the state before any signal has arrived; until then the row items would keep the state
    // they were created with.
    validate();

    // A Help page without an address in this build is not offered.
    const auto addPage = [this](QAction* action, const char* address, void (AppDelegate::*open)()) {
        // The address serves only to decide whether the item is enabled. The slot reads its own
        // build setting again when it runs, so the two arguments of a call must belong to the same
        // page.
        connect(action, &QAction::triggered, this, open);
        action->setEnabled(address[0] != '\0');
    };
    addPage(items->onlineDocumentation, BuildInfo::documentationUrl, &AppDelegate::openOnlineDocumentation);
    addPage(items->reportIssue, BuildInfo::issuesUrl, &AppDelegate::openReportIssue);
    addPage(items->provideFeedback, BuildInfo::feedbackBaseUrl, &AppDelegate::openProvideFeedback);
    addPage(items->changeLog, BuildInfo::changelogUrl, &AppDelegate::openChangelog);
    addPage(items->moreApps, BuildInfo::homeUrl, &AppDelegate::openMoreApps);
    connect(items->about, &QAction::triggered, this, [this] { showAbout(); });
    return items;
}
