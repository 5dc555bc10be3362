#include "ui/tables/cronjobcontroller.h"

#include "core/kinds/kindregistry.h"
#include "core/tables/cronjobrun.h"

#include <QAction>
#include <QMenu>

CronJobController::CronJobController(const KubeWindowState* windowState, QWidget* parent)
    : SharedContentViewController(KindRegistry::descriptor(QStringLiteral("cronjob")), windowState, parent) {
    QMenu* menu = contextMenu();
    QAction* first = menu->actions().value(0);
    auto* runNow = new QAction(QStringLiteral("Run Now"), menu);
    connect(runNow, &QAction::triggered, this, &CronJobController::runCronJobNow);
    menu->insertAction(first, runNow);
    menu->insertSeparator(first);
}

void CronJobController::runCronJobNow() {
    const int row = clickedRow() >= 0 ? clickedRow() : selectedRow();
    if (row < 0 || row >= int(controller().tableItems().size()))
        return;
    if (const KubeTableItemPtr cronJob = controller().arrangedItem(row))
        CronJobRun::runCronJobNow(controller(), cronJob->name);
}
