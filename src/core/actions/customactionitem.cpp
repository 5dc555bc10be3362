/*
 * Turns an action folder's paths into a runnable action and starts its runs. Construction reads
 * the configuration first and then picks the runner from it, so an item is complete once it is
 * created. A run begins on the main thread, may wait there for a confirmation, and is handed to
 * the runner, whose queued work comes back through runScript to execute. The runner asks the item
 * for the completed environment, and a missing variable ends the run with an alert. Alerts go
 * through one replaceable presenter.
 */
#include "core/actions/customactionitem.h"

#include "core/actions/script.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"
#include "core/settings/preferences.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {
// A Python action in a build or start without the Python layer: running its main file as a
// program instead would do something the action never asked for, so the run only says why it
// did not happen.
class PythonUnavailableScript final : public Script {
public:
    using Script::Script;
    // Does not call the base execute, so no title enters the running list and there is nothing for
    // finishRun to remove.
    void execute(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment&,
                 const ConsoleRef& windowConsole) override {
        postConsoleError(scriptURL(),
                         makeConsoleError(QStringLiteral("The action \"%1\" is a Python action, and Python "
                                                         "actions are not available here; it was not run.")
                                              .arg(action->title())),
                         windowConsole);
    }
};

// A function-local static, built on first use, so the presenter can be installed whatever the
// order in which other globals are initialised.
MainWindowAlertPresenter& alertPresenter() {
    static MainWindowAlertPresenter presenter;
    return presenter;
}

// Environments are completed on a worker while alerts belong to the main thread. The text is built
// first and copied into the closure, so nothing refers to the caller's list after the hop.
void scheduleRequiredVariablesAlert(const QStringList& names) {
    const QString informativeText = CustomActionItem::requiredVariablesInformativeText(names);
    dispatchMainAsync([informativeText] {
        showMainWindowAlert(CustomActionItem::requiredVariablesMessage(), informativeText,
                            {QStringLiteral("OK")}, [](bool) {});
    });
}

// Goes through the virtual queueRun so that a runner can settle its place in the order before the
// work changes threads.
void queueRun(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment& environment,
              const ConsoleRef& windowConsole) {
    action->script()->queueRun(action, environment, windowConsole);
}
} // namespace

std::shared_ptr<CustomActionItem> CustomActionItem::create(QString title, std::optional<QString> icon,
                                                           std::optional<QString> menuIcon, QString scriptURL,
                                                           std::optional<QString> configURL) {
    // The constructor is private, so std::make_shared cannot reach it. Ownership by a shared_ptr
    // from the start is what makes shared_from_this in perform valid.
    return std::shared_ptr<CustomActionItem>(new CustomActionItem(
        std::move(title), std::move(icon), std::move(menuIcon), std::move(scriptURL), std::move(configURL)));
}

CustomActionItem::CustomActionItem(QString title, std::optional<QString> icon,
                                   std::optional<QString> menuIcon, QString scriptURL,
                                   std::optional<QString> configURL)
    : title_(std::move(title))
    , icon_(std::move(icon))
    , menuIcon_(std::move(menuIcon))
    , scriptURL_(std::move(scriptURL))
    , configURL_(std::move(configURL))
    , config_(CustomActionConfig::builtInDefault()) {
    if (configURL_)
        loadConfig();
    // Must follow loadConfig, because the choice of runner reads is_smart_action.
    createScript();
}

void CustomActionItem::loadConfig() {
    std::variant<CustomActionConfig, QString> decoded;
    QFile file(*configURL_);
    if (file.open(QIODevice::ReadOnly))
        decoded = CustomActionConfig::decode(file.readAll());
    else
        decoded = QStringLiteral("%1 cannot be read: %2").arg(*configURL_, file.errorString());

    if (auto* config = std::get_if<CustomActionConfig>(&decoded)) {
        // Replaces the default as a whole instead of merging into it: a readable config.json
        // without show_warning_text runs without asking, while one that fails to decode keeps the
        // default and its question.
        config_ = *config;
    } else {
        std::fprintf(stdout, "Error %s\n", std::get<QString>(decoded).toUtf8().constData());
        std::fflush(stdout);
    }

    // An empty scope becomes "pod" unless the name pattern is present and empty. So a scope of ""
    // with no pattern, or with the pattern "web", gives "pod", while "" together with the pattern
    // "" stays empty.
    if (config_.scope.isEmpty() &&
        (!config_.use_name_matching_pattern || !config_.use_name_matching_pattern->isEmpty()))
        config_.scope = QStringLiteral("pod");
}

void CustomActionItem::createScript() {
    // Both conditions are needed: "main.py" without is_smart_action set to true runs as an
    // ordinary program. The suffix is compared case-sensitively and without its dot, so "main.PY"
    // goes to BashScript as well.
    if (QFileInfo(scriptURL_).suffix() == QLatin1String("py") && config_.is_smart_action.value_or(false)) {
        script_ = makePythonScript(scriptURL_);
        if (!script_)
            script_ = std::make_shared<PythonUnavailableScript>(scriptURL_);
        return;
    }
    script_ = std::make_shared<BashScript>(scriptURL_);
}

QString CustomActionItem::requiredVariablesMessage() {
    return QStringLiteral("Required Environment Variables Missing");
}

QString CustomActionItem::requiredVariablesInformativeText(const QStringList& names) {
    return QStringLiteral("There are environment variables that need to be set to run this command.  "
                          "Please set \"") +
           names.join(QStringLiteral(", ")) + QStringLiteral("\" in Preferences: Advanced and try again.");
}

std::optional<ActionEnvironment> CustomActionItem::buildEnvironment(ActionEnvironment environment) const {
    // Replaces any KUBECTL the caller passed in. The parameter is a copy, so the caller's map is
    // untouched.
    environment.insert(QStringLiteral("KUBECTL"), kubectlExecutablePath());
    if (!config_.environment_variables || config_.environment_variables->isEmpty())
        return environment;

    const QStringList& required = *config_.environment_variables;
    const std::optional<QMap<QString, QString>> custom = Preferences::customEnvVars();
    // With no custom variables stored at all, every required name is reported.
    if (!custom) {
        scheduleRequiredVariablesAlert(required);
        return std::nullopt;
    }
    QStringList missing;
    // Goes through the whole list before giving up, so one alert names all the gaps: with A, B and
    // C required and only A stored, it lists "B, C". A variable stored with an empty value counts
    // as set.
    for (const QString& name : required) {
        const auto found = custom->constFind(name);
        if (found == custom->cend())
            missing.append(name);
        else
            environment.insert(name, found.value());
    }
    if (!missing.isEmpty()) {
        scheduleRequiredVariablesAlert(missing);
        return std::nullopt;
    }
    return environment;
}

void CustomActionItem::perform(const ActionEnvironment& environment) {
    // Taken before any sheet: the run belongs to the window that was main when it was asked for.
    const ConsoleRef windowConsole(mainWindowConsole());
    // The closure below may outlive the menu or toolbar that held the item, so it keeps its own
    // share.
    std::shared_ptr<CustomActionItem> self = shared_from_this();
    // Tests presence, not content: an empty warning text still asks.
    if (config_.show_warning_text) {
        showMainWindowAlert(QStringLiteral("Confirm Action"), *config_.show_warning_text,
                            {QStringLiteral("OK"), QStringLiteral("Cancel")},
                            [self, environment, windowConsole](bool confirmed) {
                                if (confirmed)
                                    queueRun(self, environment, windowConsole);
                            });
        return;
    }
    queueRun(self, environment, windowConsole);
}

void runScript(const std::shared_ptr<CustomActionItem>& action, const ActionEnvironment& environment,
               const ConsoleRef& windowConsole) {
    action->script()->execute(action, environment, windowConsole);
}

void setMainWindowAlertPresenter(MainWindowAlertPresenter presenter) {
    alertPresenter() = std::move(presenter);
}

void showMainWindowAlert(const QString& message, const QString& informativeText, const QStringList& buttons,
                         std::function<void(bool firstButton)> completion) {
    // With no presenter installed the completion is dropped uncalled, so an action that has a
    // warning text does not run.
    if (alertPresenter())
        alertPresenter()(message, informativeText, buttons, std::move(completion));
}
