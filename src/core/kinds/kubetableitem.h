#pragma once

#include <QList>
#include <QString>
#include <memory>

// What every row of a resource table is. Within one table `name` is the row's identity: a listing
// finds the row by it (exact, case-sensitive) and updates that same object in place.
class KubeTableItem {
public:
    explicit KubeTableItem(QString name)
        : name(std::move(name)) {}
    virtual ~KubeTableItem() = default;
    KubeTableItem(const KubeTableItem&) = delete;
    KubeTableItem& operator=(const KubeTableItem&) = delete;

    QString name;
};

// Rows are shared: the table's list, the merge and the views refer to the same object.
using KubeTableItemPtr = std::shared_ptr<KubeTableItem>;
using KubeTableItems = QList<KubeTableItemPtr>;
