#include "ui/tables/podcontroller.h"

#include "core/kinds/kinds.h"

PodController::PodController(QWidget* parent)
    : SharedContentViewController(Kinds::pod(), parent) {}

void PodController::reloadPods() {
    loadContent(true);
}
