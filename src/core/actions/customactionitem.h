#pragma once

#include "core/actions/customactionconfig.h"
#include "core/console/consolemodel.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Script;

// A run's environment: variable name to value. Its iteration order (sorted by name) is the order
// of the "env" assignments.
using ActionEnvironment = QMap<QString, QString>;

// One action folder found by the actions folder scan. Shared between its menu item, toolbar
// items, the window's last action and the runs in progress; after construction only read.
class CustomActionItem final : public std::enable_shared_from_this<CustomActionItem> {
public:
    // Reads the configuration (when a config.json was found) and picks the runner.
    static std::shared_ptr<CustomActionItem> create(QString title, std::optional<QString> icon,
                                                    std::optional<QString> menuIcon, QString scriptURL,
                                                    std::optional<QString> configURL);

    const QString& title() const { return title_; }
    // The toolbar and menu images' files (icon.png, menu.png) when the folder has them; the
    // widgets read them and fall back to the default images when they cannot be read.
    const std::optional<QString>& icon() const { return icon_; }
    const std::optional<QString>& menuIcon() const { return menuIcon_; }
    // The main file's path (a local path, not a URL text).
    const QString& scriptURL() const { return scriptURL_; }
    const std::shared_ptr<Script>& script() const { return script_; }
    const std::optional<QString>& configURL() const { return configURL_; }
    const CustomActionConfig& config() const { return config_; }

    // The run's environment completed with KUBECTL and the required custom variables; none when
    // a required variable is missing (the alert is then scheduled on the main queue).
    // Any thread (runs on a "customActionQueue" worker).
    std::optional<ActionEnvironment> buildEnvironment(ActionEnvironment environment) const;

    // Main thread: asks "Confirm Action" when the configuration has a warning text, then queues
    // the run on "customActionQueue". The console of the main window at this moment is the
    // run's console (its running list and its entries).
    void perform(const ActionEnvironment& environment);

    // Texts of the missing-variables alert.
    static QString requiredVariablesMessage();
    static QString requiredVariablesInformativeText(const QStringList& names);

private:
    CustomActionItem(QString title, std::optional<QString> icon, std::optional<QString> menuIcon,
                     QString scriptURL, std::optional<QString> configURL);
    void loadConfig();
    void createScript();

    QString title_;
    std::optional<QString> icon_;
    std::optional<QString> menuIcon_;
    QString scriptURL_;
    std::shared_ptr<Script> script_;
    std::optional<QString> configURL_;
    CustomActionConfig config_;
};

// Runs the action's runner on the calling "customActionQueue" worker.
void runScript(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment& environment,
               const ConsoleRef& windowConsole);

// How the custom actions ask the user: a warning sheet on the application's main window,
// completion (main thread) with true when the first button was chosen. With no main window
// nothing is shown and the completion is not called. The application installs it; without one
// nothing is shown.
using MainWindowAlertPresenter =
    std::function<void(const QString& message, const QString& informativeText, const QStringList& buttons,
                       std::function<void(bool firstButton)> completion)>;
void setMainWindowAlertPresenter(MainWindowAlertPresenter presenter);
// Main thread.
void showMainWindowAlert(const QString& message, const QString& informativeText, const QStringList& buttons,
                         std::function<void(bool firstButton)> completion);
