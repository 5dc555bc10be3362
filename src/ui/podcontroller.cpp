/*
 * Binds the shared content view to pods; reloading calls loadContent(true).
 */
#include "ui/podcontroller.h"

#include "core/kinds.h"

PodController::PodController(QWidget* parent)
    : SharedContentViewController(Kinds::pod(), parent) {}

void PodController::reloadPods() {
    loadContent(true);
}
