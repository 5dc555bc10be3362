#include "core/tables/podactions.h"

#include <algorithm>

std::shared_ptr<TableButtonView> ContainerButtons::containersCell(Pod& pod) {
    // The same names in another order are no change: the merge keeps `containers` as it was.
    if (pod.lastContainersUpdate == pod.containers)
        return pod.lastContainersView;
    pod.lastContainersUpdate = pod.containers;
    auto cell = std::make_shared<TableButtonView>();
    // A copy is sorted because the check above compares in order: sorting the pod's own list would
    // make an unchanged pod look different.
    QStringList names = pod.containers;
    names.sort();
    cell->buttons.reserve(names.size());
    for (const QString& name : std::as_const(names)) {
        auto button = std::make_shared<ContainerButton>();
        button->pod = pod.name;
        button->title = name;
        cell->buttons.append(button);
        // Converts to a weak reference, leaving the cell as the lasting owner once this loop ends.
        buttons_.append(button);
    }
    // The old cell, and with it its toggles, goes unless something still holds it.
    pod.lastContainersView = cell;
    return cell;
}

// Locking keeps a toggle alive during its visit. Expired entries are skipped, so callers get the
// same result whether or not `prune` has run.
template <class Visit> void ContainerButtons::forEachLive(Visit visit) const {
    for (const std::weak_ptr<ContainerButton>& weak : buttons_)
        if (const std::shared_ptr<ContainerButton> button = weak.lock())
            visit(*button);
}

ContainerPairs ContainerButtons::chosenPairs() const {
    ContainerPairs pairs;
    forEachLive([&pairs](const ContainerButton& button) {
        if (button.on)
            pairs.append({button.pod, button.title});
    });
    return pairs;
}

int ContainerButtons::chosenCount() const {
    int chosen = 0;
    forEachLive([&chosen](const ContainerButton& button) { chosen += button.on ? 1 : 0; });
    return chosen;
}

bool ContainerButtons::turnAllOff() {
    bool changed = false;
    for (const std::weak_ptr<ContainerButton>& weak : std::as_const(buttons_))
        if (const std::shared_ptr<ContainerButton> button = weak.lock(); button && button->on) {
            button->on = false;
            changed = true;
        }
    return changed;
}

// Cells that are rebuilt or dropped leave expired entries behind; removing them keeps the list
// from growing and changes no count or choice.
void ContainerButtons::prune() {
    buttons_.removeIf([](const std::weak_ptr<ContainerButton>& button) { return button.expired(); });
}

qsizetype ContainerButtons::count() const {
    return std::count_if(buttons_.cbegin(), buttons_.cend(),
                         [](const std::weak_ptr<ContainerButton>& button) { return !button.expired(); });
}

ContainerPairs PodActions::rowsLogsRequest(int clickedRow, QList<int> selectedRows,
                                           const std::function<std::optional<QString>(int row)>& podName) {
    ContainerPairs request;
    // With rows 2 and 3 selected, a click on row 5 asks for row 5 alone, while a click on row 3
    // asks for both 2 and 3. No click and no selection give an empty request.
    if (clickedRow != -1 && !selectedRows.contains(clickedRow)) {
        if (const std::optional<QString> name = podName(clickedRow))
            request.append({*name, allContainers});
        return request;
    }
    // `std::unique` drops only adjacent duplicates, so the sort must come first: 4, 1, 4 becomes
    // 1, 4 and no pod is requested twice.
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    for (int row : std::as_const(selectedRows))
        if (const std::optional<QString> name = podName(row))
            request.append({*name, allContainers});
    return request;
}

QString PodActions::copyDestination(const QString& typed) {
    return typed.isEmpty() ? defaultDestination : typed;
}

// Each element is one argument, so a path with spaces needs no quoting. Pod "web" and destination
// "/tmp/" end the command with "web:/tmp/".
QStringList PodActions::copyArguments(const QString& context, const QString& namespaceArgument,
                                      const QString& location, const QString& pod, const QString& destination,
                                      const QString& container) {
    // The options end before the two paths: "pod:path" of a pod named like an option would be
    // read as one.
    return {QStringLiteral("kubectl"),
            QStringLiteral("cp"),
            QStringLiteral("--context=") + context,
            namespaceArgument,
            QStringLiteral("-c"),
            container,
            QStringLiteral("--"),
            location,
            pod + QLatin1Char(':') + destination};
}

bool PodActions::validateUserInterfaceItem(const UserInterfaceItem& item, const ValidationState& state) {
    // A toolbar item and the menu item that sends the same action are enabled alike.
    if (item.isToolbarItem(TableActions::copyFileToolbarItem) ||
        item.isMenuItem(TableActions::copyFileDialog))
        return state.chosenCount == 1;
    // A context menu's row counts as well; a toolbar has none.
    if (item.isToolbarItem(TableActions::viewLogsToolbarItem))
        return state.selectedCount > 0 || state.chosenCount > 0;
    if (item.isMenuItem(TableActions::viewLogs))
        return state.clickedRow != -1 || state.selectedCount > 0 || state.chosenCount > 0;
    // The row actions of a menu: the main menu's need a selection, a context menu's have its row.
    const bool rowAction =
        item.isMenuItem(TableActions::copyName) || item.isMenuItem(TableActions::showQuickLookPanel) ||
        item.isMenuItem(TableActions::editConfiguration) || item.isMenuItem(TableActions::deleteResources);
    if (rowAction)
        return state.clickedRow != -1 || state.selectedCount > 0;
    return true;
}
