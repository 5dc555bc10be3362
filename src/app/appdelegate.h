#pragma once

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class AboutController;
class MainWindowGroup;
class MenuBarActions;
class PersistentContainer;
class QMenu;
class QMenuBar;
class QWidget;

// The one object that lives as long as the process: it opens main windows, the About and
// Preferences windows and the Help pages, owns the persistent container and decides on quitting.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate* shared();

    // Creates ~/.cache/<bundle id> for the user alone; the error's description when that fails.
    std::optional<QString> createCacheDirectory();
    QString cacheDirectoryURL;
    // Keeps the process environment for every child, sets up the embedded Python runtime of the
    // app folder and starts the interpreter (described on standard output), and registers the
    // runner of smart actions; before any window. What is missing when the runtime is not there.
    std::optional<QString> setUpPython(const QString& appRoot);

    QList<QPointer<MainWindowGroup>> windowControllers;
    // The application's one Actions menu, in every window group's menu bar; the windows fill it.
    QMenu* actionMenuItem() const { return actionMenuItem_.get(); }

    MainWindowGroup* newDocument();
    void showPreferences();
    void showAbout();
    AboutController* aboutController() const;

    // The Help pages; their addresses are build settings (a page without one is not offered).
    static QString feedbackAddress(const QString& base, const QString& shortVersion);
    void openOnlineDocumentation();
    void openReportIssue();
    void openProvideFeedback();
    void openChangelog();
    void openMoreApps();

    // True when the application may quit now (nothing unsaved, or the user said so).
    bool applicationShouldTerminate();
    // Quit: asks applicationShouldTerminate, then closes the windows and ends the event loop.
    void terminate();
    // Once the event loop has ended, however it ended (Quit, the last window closed, SIGTERM):
    // ends the commands and log streams still running, so that the process exits at once. A
    // `kubectl edit` waiting for its editor is left to go on by itself.
    void applicationWillTerminate();
    // The last step of quitting, after the caller's own cleanup. A Python turn still running (a
    // script that loops, sleeps or waits) is never waited for, and nothing is torn down under it:
    // the process ends here with `status`, without the destructors that run at exit. Otherwise
    // it returns, and no Python turn starts any more.
    static void endUnlessPythonIsIdle(int status);
    // Created and loaded on first use; one that cannot be loaded is reported on standard error
    // and stays empty.
    PersistentContainer& persistentContainer();

    // The menu bar every window group gets, built once per group; its actions go to the group's
    // current page.
    MenuBarActions* buildMenuBar(MainWindowGroup* group);

private:
    QPointer<AboutController> aboutController_;
    std::unique_ptr<PersistentContainer> persistentContainer_;
    std::unique_ptr<QMenu> actionMenuItem_;
};
