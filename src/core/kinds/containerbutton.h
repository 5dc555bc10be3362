#pragma once

#include <QList>
#include <QString>
#include <memory>

// One container's toggle in the pod table's containers cell. The cell's delegate paints it and
// hands it the clicks; its state is the only record that the container is chosen.
struct ContainerButton {
    QString pod;   // the name of the pod whose container it stands for
    QString title; // the container's name
    bool on = false;
};

// A pod's containers cell: one toggle per container, sorted by name. The pod holds its cell, so
// the toggles live as long as the pod and its container list.
struct TableButtonView {
    QList<std::shared_ptr<ContainerButton>> buttons;
};
