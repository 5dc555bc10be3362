/*
 * Decides whether a custom action is enabled, which name it works on and which variables describe
 * its window. The functions keep no state: callers pass in the selection, the names and, for
 * patterns, a function that tests their rows. Enabling and choosing both compile the pattern
 * through namePattern(), so they match names by the same rule.
 */
#include "core/actions/actiondispatch.h"

#include "core/process/commandrunner.h"

Glob ActionDispatch::namePattern(const QString& pattern) {
    Glob glob(pattern, QString());
    glob.compilePattern();
    return glob;
}

std::optional<QString> ActionDispatch::chosenName(const std::optional<QString>& pattern,
                                                  const QStringList& selectedNames,
                                                  const QStringList& arrangedNames) {
    // Only a missing pattern means "use the selection"; an empty one is still compiled and
    // matched.
    if (!pattern)
        return selectedNames.isEmpty() ? std::nullopt : std::optional<QString>(selectedNames.first());
    const Glob matcher = namePattern(*pattern);
    // The selection goes first, so a matching selected row wins over one shown above it. With db-0
    // selected and a pattern that matches only web-1, the second pass finds web-1 among the shown
    // names.
    for (const QStringList* names : {&selectedNames, &arrangedNames})
        for (const QString& name : *names)
            if (matcher.matches(name))
                return name;
    return std::nullopt;
}

ActionEnvironment ActionDispatch::windowEnvironment(const QString& kubeConfigPath, const QString& context,
                                                    const QString& nameSpace) {
    // The window's own kubectl runs with the start-up environment and the window's file on top of
    // it, so without a file of its own it reads the inherited KUBECONFIG.
    const QString inUse = kubeConfigPath.isEmpty()
                              ? CommandRunner::processEnvironment().value(QStringLiteral("KUBECONFIG"))
                              : kubeConfigPath;
    return {{QStringLiteral("KUBECONFIG"), inUse},
            {QStringLiteral("CONTEXT"), context},
            {QStringLiteral("NAMESPACE"), nameSpace}};
}

QString ActionDispatch::resourceVariable(const QString& scope) {
    return scope.toUpper();
}

bool ActionDispatch::validateTableAction(const CustomActionConfig& config, bool hasTable, int selectedCount,
                                         const std::function<bool(const Glob&)>& anyRowMatches) {
    if (!hasTable)
        return false;
    if (!config.use_name_matching_pattern)
        return selectedCount > 0;
    // A caller that passes no test function gets false, as if no row matched.
    return anyRowMatches && anyRowMatches(namePattern(*config.use_name_matching_pattern));
}

bool ActionDispatch::validatePodTableAction(const CustomActionConfig& config, int selectedCount,
                                            int chosenCount,
                                            const std::function<bool(const Glob&)>& anyArrangedMatches) {
    // Container actions are decided here, so a name pattern has no effect on them.
    if (config.scope == containerScope)
        return chosenCount > 0;
    if (config.scope != podScope)
        return false;
    if (!config.use_name_matching_pattern)
        return selectedCount > 0;
    return anyArrangedMatches && anyArrangedMatches(namePattern(*config.use_name_matching_pattern));
}

QString ActionDispatch::runLastTitle(const CustomActionItem* lastAction) {
    // Null stands for no action run so far.
    if (!lastAction)
        return QStringLiteral("Run Last Action");
    return QStringLiteral("Run \"") + lastAction->title() + QLatin1Char('"');
}
