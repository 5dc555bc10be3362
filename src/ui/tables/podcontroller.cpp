#include "ui/tables/podcontroller.h"

#include "core/kinds/kinds.h"

PodController::PodController(const KubeWindowState* windowState, QWidget* parent)
    : SharedContentViewController(Kinds::pod(), windowState, parent) {}

void PodController::reloadPods() {
    loadContent(true);
}
