#include "ui/tables/podcontroller.h"

#include "core/actions/actiondispatch.h"
#include "core/actions/customactionitem.h"
#include "core/kinds/kindregistry.h"
#include "core/kubectl/kubectl.h"
#include "core/process/dispatchqueue.h"
#include "ui/tables/containerbuttondelegate.h"
#include "ui/tables/copyfilechooser.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>

PodController::PodController(const KubeWindowState* windowState, QWidget* parent)
    : SharedContentViewController(KindRegistry::descriptor(QStringLiteral("pod")), windowState, parent)
    , containersColumn_(
          KindRegistry::descriptor(QStringLiteral("pod")).columnNamed(QStringLiteral("containersColumn"))) {
    containersDelegate_ = new ContainerButtonDelegate(
        [this](const QModelIndex& index) { return containersCell(index); },
        [this](ContainerButton& button) { selectContainer(button); }, tableView());
    tableView()->setItemDelegateForColumn(containersColumn_, containersDelegate_);
    // Toggles of pods that left the table, or of cells rebuilt, are gone with their cells.
    connect(&controller(), &ResourceTableController::tableItemsChanged, this,
            [this] { containerButtons_.prune(); });

    QAction* edit = nullptr;
    for (QAction* action : contextMenu()->actions())
        if (tableAction(action) == TableActions::editConfiguration)
            edit = action;
    auto* logs = new QAction(QStringLiteral("View Logs"), contextMenu());
    setTableAction(logs, TableActions::viewLogs);
    connect(logs, &QAction::triggered, this, &PodController::showLogs);
    contextMenu()->insertAction(edit, logs);
}

void PodController::reloadPods() {
    loadContent(true);
}

std::shared_ptr<TableButtonView> PodController::containersCell(const QModelIndex& index) {
    if (index.column() != containersColumn_)
        return nullptr;
    const KubeTableItemPtr item = controller().arrangedItem(index.row());
    if (!item)
        return nullptr;
    return containerButtons_.containersCell(static_cast<Pod&>(*item));
}

void PodController::selectContainer(ContainerButton& button) {
    std::printf("select container %s %s\n", qPrintable(button.pod), qPrintable(button.title));
    std::fflush(stdout);
    Q_EMIT validationChanged();
}

void PodController::turnAllButtonsOff() {
    if (!containerButtons_.turnAllOff())
        return;
    tableView()->viewport()->update();
    Q_EMIT validationChanged();
}

void PodController::showLogs() {
    ContainerPairs request = containerButtons_.chosenPairs();
    turnAllButtonsOff();
    if (request.isEmpty())
        request = PodActions::rowsLogsRequest(
            clickedRow(), selectedRows(), [this](int row) -> std::optional<QString> {
                const KubeTableItemPtr item = controller().arrangedItem(row);
                return item ? std::optional<QString>(item->name) : std::nullopt;
            });
    if (request.isEmpty())
        return;
    const KubeWindowState& state = controller().windowState();
    Q_EMIT openLogs(
        {controller().windowKubeConfigPath(), state.windowContext(), state.windowNamespace(), request});
}

void PodController::copyFilesToContainer() {
    const ContainerPairs chosen = containerButtons_.chosenPairs();
    turnAllButtonsOff();
    if (chosen.isEmpty())
        return;
    const auto [pod, container] = chosen.first();
    const std::optional<CopyChoice> choice = chooseFilesToCopy(window());
    if (!choice || choice->locations.isEmpty())
        return;
    copyToPod(choice->locations, PodActions::copyDestination(choice->destination), pod, container);
}

void PodController::copyToPod(const QStringList& locations, const QString& destination, const QString& pod,
                              const QString& container) {
    QPointer<ResourceTableController> table(&controller());
    dispatchMainAsync([table] {
        if (table)
            table->setLoading(true);
    });
    const KubeWindowState& state = controller().windowState();
    const QString namespaceArgument = controller().namespaceArgument();
    for (const QString& location : locations)
        state.windowKubeCtl().makeShell()->runAsync(
            PodActions::copyArguments(state.windowContext(), namespaceArgument, location, pod, destination,
                                      container),
            true, {}, [](const QString&, const std::optional<QString>&) {});
    // Cleared as soon as the copies are under way: their echoes tell how they went.
    dispatchMainAsync([table] {
        if (table)
            table->setLoading(false);
    });
}

void PodController::runPodAction(const std::shared_ptr<CustomActionItem>& item) {
    if (!item)
        return;
    const std::optional<QString> pod = ActionDispatch::chosenName(item->config().use_name_matching_pattern,
                                                                  selectedNames(), arrangedNames());
    if (!pod)
        return;
    const KubeWindowState& state = controller().windowState();
    ActionEnvironment environment = ActionDispatch::windowEnvironment(
        controller().windowKubeConfigPath(), state.windowContext(), state.windowNamespace());
    environment.insert(QStringLiteral("POD"), *pod);
    item->perform(environment);
}

void PodController::runContainerAction(const std::shared_ptr<CustomActionItem>& item) {
    const ContainerPairs chosen = containerButtons_.chosenPairs();
    if (!item || chosen.isEmpty())
        return;
    const KubeWindowState& state = controller().windowState();
    ActionEnvironment environment = ActionDispatch::windowEnvironment(
        controller().windowKubeConfigPath(), state.windowContext(), state.windowNamespace());
    environment.insert(QStringLiteral("POD"), chosen.first().target);
    environment.insert(QStringLiteral("CONTAINER"), chosen.first().container);
    item->perform(environment);
}

bool PodController::validateUserInterfaceItem(const UserInterfaceItem& item) const {
    const bool builtInToolbarItem = item.isToolbarItem(TableActions::copyFileToolbarItem) ||
                                    item.isToolbarItem(TableActions::viewLogsToolbarItem);
    if (item.actionItem && !builtInToolbarItem)
        return ActionDispatch::validatePodTableAction(
            item.actionItem->config(), int(selectedRows().size()), containerButtons_.chosenCount(),
            [this](const Glob& pattern) {
                const QStringList names = arrangedNames();
                return std::any_of(names.begin(), names.end(),
                                   [&pattern](const QString& name) { return pattern.matches(name); });
            });
    return PodActions::validateUserInterfaceItem(
        item, {clickedRow(), int(selectedRows().size()), containerButtons_.chosenCount()});
}
