#pragma once

// The pod table's painted toggles as a person finds them: where the delegate paints a row's
// toggles, and a real click on one. Widgets only (ui suites).

#include "ui/tables/containerbuttondelegate.h"
#include "ui/tables/podcontroller.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

inline QModelIndex containersIndex(PodController* table, int row) {
    return table->tableView()->model()->index(row, table->containersColumn());
}

// The displayed row of the pod with this name, -1 when it is not shown.
inline int rowOfPod(PodController* table, const QString& name) {
    const QAbstractItemModel* model = table->tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == name)
            return row;
    return -1;
}

// Where the delegate paints the row's toggles, laid out as the table lays out the cell.
inline QList<QRect> toggleRects(PodController* table, int row) {
    QTableView* view = table->tableView();
    const QModelIndex index = containersIndex(table, row);
    const std::shared_ptr<TableButtonView> cell = table->containersCell(index);
    if (!cell)
        return {};
    QStyleOptionViewItem option;
    option.rect = view->visualRect(index);
    option.font = view->font();
    return table->containersDelegate()->buttonRects(*cell, option);
}

inline std::shared_ptr<ContainerButton> toggleAt(PodController* table, int row, int which) {
    const std::shared_ptr<TableButtonView> cell = table->containersCell(containersIndex(table, row));
    return cell && which < cell->buttons.size() ? cell->buttons.at(which) : nullptr;
}

inline void clickToggle(PodController* table, int row, int which) {
    QTest::mouseClick(table->tableView()->viewport(), Qt::LeftButton, {},
                      toggleRects(table, row).value(which).center());
}
