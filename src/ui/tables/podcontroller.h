#pragma once

#include "ui/tables/sharedcontentviewcontroller.h"

// The pod table: the shared table over the pod kind, whose containers column (index 4,
// "containersColumn") is rebuilt for the pods whose containers changed.
class PodController final : public SharedContentViewController {
    Q_OBJECT
public:
    explicit PodController(const KubeWindowState* windowState, QWidget* parent = nullptr);

public Q_SLOTS:
    void reloadPods();
};
