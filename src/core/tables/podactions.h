#pragma once

#include "core/kinds/pod.h"
#include "core/logs/combinedlogstreams.h"
#include "core/tables/userinterfaceitem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The pods' log targets with their containers: (pod name, container name), or (pod name,
// "--all-containers").
using ContainerPairs = QList<LogPair>;

// What a combined-logs window is opened with.
struct CombinedLogsRequest {
    QString kubeConfigPath; // the window's kubeconfig, empty when it has none
    QString context;
    QString nameSpace;
    ContainerPairs containers;
};

// Every toggle the pod table's containers column has made, in the order they were made, and the
// cells that hold them. Toggles of a cell that was rebuilt, or of a pod that left the table, go
// with their cell: only the toggles that can be shown count as chosen. Main queue only.
class ContainerButtons {
public:
    // The pod's containers cell: the cached one while the pod's containers are exactly those it
    // was built for (none for a pod whose list has always been empty); otherwise a new cell with
    // one toggle per container, sorted by name, all off, appended to the made toggles.
    std::shared_ptr<TableButtonView> containersCell(Pod& pod);

    // (pod, container) of every toggle that is on, in the order the toggles were made.
    ContainerPairs chosenPairs() const;
    int chosenCount() const;
    // Turns every toggle off; true when one was on.
    bool turnAllOff();
    // Forgets the toggles whose cells are gone.
    void prune();
    // The toggles made and still held by a cell.
    qsizetype count() const;

private:
    template <class Visit> void forEachLive(Visit visit) const;
    QList<std::weak_ptr<ContainerButton>> buttons_;
};

namespace PodActions {
inline const QString allContainers = QStringLiteral("--all-containers");
inline const QString defaultDestination = QStringLiteral("/tmp/");

// The logs request when no container is chosen, from rows in displayed order: the clicked row
// alone when it is not among the selected rows, else every selected row in displayed order, each
// with "--all-containers". `podName` gives the name of the pod shown in a row, none beyond the
// rows.
ContainerPairs rowsLogsRequest(int clickedRow, QList<int> selectedRows,
                               const std::function<std::optional<QString>(int row)>& podName);

// The destination typed into the copy panel, "/tmp/" when nothing was typed.
QString copyDestination(const QString& typed);
// One copy of a local file or folder into the container.
QStringList copyArguments(const QString& context, const QString& namespaceArgument, const QString& location,
                          const QString& pod, const QString& destination, const QString& container);

// What the pod table's enabling of an item depends on.
struct ValidationState {
    int clickedRow = -1; // the row of an open context menu, -1 for none
    int selectedCount = 0;
    int chosenCount = 0; // containers chosen
};
// Whether the pod table enables the item.
bool validateUserInterfaceItem(const UserInterfaceItem& item, const ValidationState& state);
} // namespace PodActions
