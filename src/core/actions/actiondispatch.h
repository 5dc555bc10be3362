#pragma once

#include "core/actions/customactionconfig.h"
#include "core/actions/customactionitem.h"
#include "core/util/textutilities.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// How a custom action finds what it works on: the scope's table, the chosen row by selection or
// name pattern, and the environment that tells the script its window and resource.
namespace ActionDispatch {
inline const QString namespaceScope = QStringLiteral("namespace");
inline const QString podScope = QStringLiteral("pod");
inline const QString containerScope = QStringLiteral("container");

// An action's name pattern, compiled: a whole-name, case-sensitive match.
Glob namePattern(const QString& pattern);

// The name an action of a table's scope works on. Without a pattern: the first selected row's
// (selected names in displayed order), none without a selection. With one: the first of the
// selected names, then of the shown names, that matches it.
std::optional<QString> chosenName(const std::optional<QString>& pattern, const QStringList& selectedNames,
                                  const QStringList& arrangedNames);

// KUBECONFIG, CONTEXT and NAMESPACE of the window. KUBECONFIG is the kubeconfig the window's kubectl
// reads: its own file, else the KUBECONFIG the application started with; present and empty only
// when kubectl reads its default.
ActionEnvironment windowEnvironment(const QString& kubeConfigPath, const QString& context,
                                    const QString& nameSpace);
// The variable of a table's scope: the scope word in capitals ("replicasets" gives REPLICASETS).
QString resourceVariable(const QString& scope);

// Whether an action of a kind's scope (not namespace, pod or container) is enabled: never without
// a table; without a pattern when a row is selected; with one when any row of the table, shown or
// not, matches it.
bool validateTableAction(const CustomActionConfig& config, bool hasTable, int selectedCount,
                         const std::function<bool(const Glob&)>& anyRowMatches);
// Whether the pod table enables an action: a container action when a container is chosen; a pod
// action with a pattern when a shown pod matches it, without one when a pod is selected; no
// other scope.
bool validatePodTableAction(const CustomActionConfig& config, int selectedCount, int chosenCount,
                            const std::function<bool(const Glob&)>& anyArrangedMatches);

// The run-last item's title: "Run " and the quoted title of the last action, else "Run Last Action".
QString runLastTitle(const CustomActionItem* lastAction);
} // namespace ActionDispatch
