#pragma once

#include "ui/tables/sharedcontentviewcontroller.h"

// The cron jobs table, whose rows can be run at once.
class CronJobController final : public SharedContentViewController {
    Q_OBJECT
public:
    explicit CronJobController(const KubeWindowState* windowState, QWidget* parent = nullptr);

public Q_SLOTS:
    // Runs the cron job of the clicked row, else of the selected row, as a new job; only one,
    // also when several rows are selected.
    void runCronJobNow();
};
