#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class AboutController;
class MainWindowGroup;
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

    // Creates ~/.cache/<bundle id>; the error's description when that fails.
    std::optional<QString> createCacheDirectory();
    QString cacheDirectoryURL;

    QList<QPointer<MainWindowGroup>> windowControllers;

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
    void terminate();
    PersistentContainer& persistentContainer();

    // The menu bar every window group gets; its actions go to the group's current page.
    void buildMenuBar(MainWindowGroup* group);

private:
    QPointer<AboutController> aboutController_;
    std::unique_ptr<PersistentContainer> persistentContainer_;
};
