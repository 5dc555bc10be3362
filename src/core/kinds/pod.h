#pragma once

#include "core/kinds/containerbutton.h"
#include "core/kinds/resourceitem.h"

#include <QString>
#include <QStringList>
#include <memory>

// One row of the pod table. The merge writes the fields directly; the table shows them when the
// merge re-arranges it.
class Pod : public ResourceItem {
public:
    using ResourceItem::ResourceItem;

    qint64 readyCount = 0;    // ready flags that are "true"
    qint64 notReadyCount = 0; // all other ready flags
    QString readyString;      // nothing writes it
    QString status;           // the phase as listed
    QString age;              // nothing writes it; the age column reads getAge
    QString reason;           // the distinct reasons of the containers' states, ", "-joined
    qint64 restarts = 0;
    QStringList containers; // container names in listing order
    // The containers for which the cached cell was built, and that cell (none while the list has
    // always been empty).
    QStringList lastContainersUpdate;
    std::shared_ptr<TableButtonView> lastContainersView;

    // The name of the readiness image; the widget layer turns names into pictures.
    virtual QString isReadyImage() const;
    virtual QString isReadyText() const;

    static QString availableImage() { return QStringLiteral("NSStatusAvailable"); }
    static QString unavailableImage() { return QStringLiteral("NSStatusUnavailable"); }
    static QString completedImage() { return QStringLiteral("statusCompleted"); }
};
