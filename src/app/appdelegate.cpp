#include "app/appdelegate.h"

#include "buildinfo.h"
#include "core/console/consolemodel.h"
#include "core/process/shell.h"
#include "core/util/pathutilities.h"
#include "platform/alerts.h"
#include "platform/applications.h"
#include "platform/editfile.h"
#include "platform/persistentcontainer.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/preferences/preferenceswindowcontroller.h"
#include "ui/tables/cronjobcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/aboutcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <cstdio>

namespace {
AppDelegate* sharedDelegate = nullptr;

void openPage(const QString& address) {
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}
} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent) {
    sharedDelegate = this;
    // Entries posted without a console go to the main window's; alerts without a view to its window.
    setMainConsoleResolver([]() -> ConsoleModel* {
        MainWindowController* main = MainWindowController::mainWindowController();
        return main && main->windowConsoleController() ? main->windowConsoleController()->console() : nullptr;
    });
    setMainWindowResolver([]() -> QWidget* {
        MainWindowController* main = MainWindowController::mainWindowController();
        return main ? main->window() : nullptr;
    });
    EditFile::setPreferredEditorCommandProvider([] { return preferredEditorCommand(); });
    EditFile::setShowPreferencesHandler([] { PreferencesWindowController::showPreferences(); });
}

AppDelegate::~AppDelegate() {
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
    setMainConsoleResolver({});
    setMainWindowResolver({});
}

AppDelegate* AppDelegate::shared() {
    return sharedDelegate;
}

AboutController* AppDelegate::aboutController() const {
    return aboutController_;
}

std::optional<QString> AppDelegate::createCacheDirectory() {
    const QString folder = applicationCacheDirectory();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(folder);
    cacheDirectoryURL = folder;
    return std::nullopt;
}

MainWindowGroup* AppDelegate::newDocument() {
    auto* group = new MainWindowGroup;
    buildMenuBar(group);
    group->addTabbedWindow(new MainWindowController);
    windowControllers.append(group);
    return group;
}

void AppDelegate::showPreferences() {
    PreferencesWindowController::showPreferences();
}

void AppDelegate::showAbout() {
    if (!aboutController_)
        aboutController_ = new AboutController;
    aboutController_->versionLabel()->setText(AboutController::versionText(
        QString::fromUtf8(BuildInfo::version), QString::fromUtf8(BuildInfo::buildNumber)));
    aboutController_->show();
    aboutController_->raise();
    aboutController_->activateWindow();
}

QString AppDelegate::feedbackAddress(const QString& base, const QString& shortVersion) {
    QString version = shortVersion;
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
    if (!base.isEmpty())
        openPage(feedbackAddress(base, QString::fromUtf8(BuildInfo::version)));
}

PersistentContainer& AppDelegate::persistentContainer() {
    if (!persistentContainer_) {
        persistentContainer_ = std::make_unique<PersistentContainer>(QStringLiteral("Marrowvane"));
        if (const auto error = persistentContainer_->load())
            qFatal("Unresolved error %s", qPrintable(*error));
    }
    return *persistentContainer_;
}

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
    box.setDefaultButton(quit);
    box.exec();
    return box.clickedButton() != static_cast<QAbstractButton*>(cancel);
}

void AppDelegate::terminate() {
    if (!applicationShouldTerminate())
        return;
    Shell::terminateAllStreams();
    for (const QPointer<MainWindowGroup>& group : std::as_const(windowControllers))
        if (group)
            group->close();
    QApplication::quit();
}

void AppDelegate::buildMenuBar(MainWindowGroup* group) {
    QMenuBar* bar = group->menuBar();
    const auto page = [group]() { return group->currentController(); };
    const auto split = [group]() -> KubeSplitViewController* {
        MainWindowController* current = group->currentController();
        return current ? current->kubeSplitViewController() : nullptr;
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("New Window"), QKeySequence::New, this, [this] { newDocument(); });
    file->addAction(QStringLiteral("New Tab"), QKeySequence::AddTab, group, [page] {
        if (MainWindowController* current = page())
            current->newWindowForTab();
    });
    file->addAction(QStringLiteral("New Tab with Kubeconfig..."),
                    QKeySequence(QStringLiteral("Ctrl+Shift+T")), group, [page] {
                        if (MainWindowController* current = page())
                            current->newWindowForTabWithConfig();
                    });
    file->addSeparator();
    file->addAction(QStringLiteral("Close Tab"), QKeySequence::Close, group,
                    [group] { group->closeTab(group->tabs()->currentIndex()); });
    file->addSeparator();
    QAction* preferences = file->addAction(QStringLiteral("Preferences..."), QKeySequence::Preferences, this,
                                           [this] { showPreferences(); });
    preferences->setMenuRole(QAction::PreferencesRole);
    QAction* quit =
        file->addAction(QStringLiteral("Quit Marrowvane"), QKeySequence::Quit, this, [this] { terminate(); });
    quit->setMenuRole(QAction::QuitRole);

    const auto table = [split]() -> SharedContentViewController* {
        KubeSplitViewController* current = split();
        return current && current->primaryContentController()
                   ? current->primaryContentController()->selectedTable()
                   : nullptr;
    };
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("Copy Name"), group, [table] {
        if (SharedContentViewController* current = table())
            current->copyName();
    });
    edit->addAction(QStringLiteral("Edit in Editor..."), QKeySequence(QStringLiteral("Ctrl+E")), group,
                    [table] {
                        if (SharedContentViewController* current = table())
                            current->editConfiguration();
                    });
    edit->addAction(QStringLiteral("Delete..."), QKeySequence::Delete, group, [table] {
        if (SharedContentViewController* current = table())
            current->deleteResources();
    });
    edit->addSeparator();
    edit->addAction(QStringLiteral("Find"), QKeySequence::Find, group, [table] {
        if (SharedContentViewController* current = table())
            current->selectFilter();
    });

    QMenu* cluster = bar->addMenu(QStringLiteral("&Cluster"));
    cluster->setObjectName(QStringLiteral("clusterMenu"));
    cluster->addAction(QStringLiteral("Reload Contexts"), group, [split] {
        if (KubeSplitViewController* current = split())
            current->reloadContexts();
    });
    cluster->addAction(QStringLiteral("Reload Namespace"), group, [split] {
        if (KubeSplitViewController* current = split())
            current->reloadNamespaces();
    });

    cluster->addSeparator();
    cluster->addAction(QStringLiteral("Create from File..."), QKeySequence::Open, group, [split] {
        if (KubeSplitViewController* current = split())
            current->createFromFileDialog();
    });
    cluster->addSeparator();
    // Runs the selected cron job; offered while the cron jobs table is shown.
    QAction* runNow = cluster->addAction(QStringLiteral("Run Cron Job Now"), group, [table] {
        if (auto* cronJobs = qobject_cast<CronJobController*>(table()))
            cronJobs->runCronJobNow();
    });
    connect(cluster, &QMenu::aboutToShow, runNow,
            [runNow, table] { runNow->setEnabled(qobject_cast<CronJobController*>(table()) != nullptr); });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("Reload"), QKeySequence::Refresh, group, [split] {
        if (KubeSplitViewController* current = split())
            current->reloadContent();
    });
    QAction* quickLook = view->addAction(QStringLiteral("Quick Look"), group, [table] {
        if (SharedContentViewController* current = table())
            current->showQuickLookPanel();
    });
    // The tables hand the space bar to this item themselves; as a window shortcut it would
    // take every blank typed anywhere in the window.
    quickLook->setShortcut(QKeySequence(Qt::Key_Space));
    quickLook->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(QStringLiteral("Clear Console"), QKeySequence(QStringLiteral("Ctrl+K")), group, [split] {
        if (KubeSplitViewController* current = split())
            current->clearLogs();
    });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    const auto addPage = [this, help](const QString& title, const char* address,
                                      void (AppDelegate::*open)()) {
        QAction* action = help->addAction(title, this, open);
        action->setEnabled(address[0] != '\0');
    };
    addPage(QStringLiteral("Online Documentation"), BuildInfo::documentationUrl,
            &AppDelegate::openOnlineDocumentation);
    addPage(QStringLiteral("Report an Issue"), BuildInfo::issuesUrl, &AppDelegate::openReportIssue);
    addPage(QStringLiteral("Provide Feedback"), BuildInfo::feedbackBaseUrl,
            &AppDelegate::openProvideFeedback);
    addPage(QStringLiteral("Change Log"), BuildInfo::changelogUrl, &AppDelegate::openChangelog);
    addPage(QStringLiteral("More Apps"), BuildInfo::homeUrl, &AppDelegate::openMoreApps);
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("About Marrowvane"), this, [this] { showAbout(); });
    about->setMenuRole(QAction::AboutRole);
}
