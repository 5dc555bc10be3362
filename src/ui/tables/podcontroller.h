#pragma once

#include "core/tables/podactions.h"
#include "ui/tables/sharedcontentviewcontroller.h"

#include <memory>

class CustomActionItem;

class ContainerButtonDelegate;

// The pod table: the shared table over the pod kind, whose containers column (index 4,
// "containersColumn") shows one toggle per container. The chosen containers, else the chosen rows,
// are what its logs and copies act on.
class PodController final : public SharedContentViewController {
    Q_OBJECT
public:
    explicit PodController(const KubeWindowState* windowState, QWidget* parent = nullptr);

    // Every toggle made, in the order made.
    const ContainerButtons& containerButtons() const { return containerButtons_; }
    ContainerButtonDelegate* containersDelegate() const { return containersDelegate_; }
    int containersColumn() const { return containersColumn_; }
    // The containers cell of the pod shown at a (displayed) index of the containers column,
    // rebuilt when the pod's containers changed since it was built.
    std::shared_ptr<TableButtonView> containersCell(const QModelIndex& index);

    // The logs of the chosen containers, else of the clicked row, else of the selected rows; every
    // toggle is turned off.
    void showLogs() override;
    // Asks for files and folders and a destination, then copies them into the first chosen
    // container; every toggle is turned off first.
    void copyFilesToContainer();
    // One `kubectl cp` per location, echoed; nothing is listed after them.
    void copyToPod(const QStringList& locations, const QString& destination, const QString& pod,
                   const QString& container);

    // A custom action of scope "pod": on the first selected pod, or with a name pattern on the
    // first selected, else shown, pod that matches it.
    void runPodAction(const std::shared_ptr<CustomActionItem>& item);
    // A custom action of scope "container": on the first chosen container; the toggles stay on.
    void runContainerAction(const std::shared_ptr<CustomActionItem>& item);

    bool validateUserInterfaceItem(const UserInterfaceItem& item) const override;

public Q_SLOTS:
    void reloadPods();
    void viewLogs() override { showLogs(); }
    void copyFileDialog() override { copyFilesToContainer(); }

private:
    // Brings every pod's containers cell up to its container list.
    void rebuildContainerCells();
    void selectContainer(ContainerButton& button);
    void turnAllButtonsOff();

    ContainerButtons containerButtons_;
    ContainerButtonDelegate* containersDelegate_;
    int containersColumn_;
};
