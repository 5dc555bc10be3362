#pragma once

#include "core/settings/sidebaritem.h"

#include <QWidget>

class QTreeWidget;

// The window's left pane: the resource kinds under four headers. Choosing a kind shows its table.
class SidebarController : public QWidget {
    Q_OBJECT
public:
    explicit SidebarController(QWidget* parent = nullptr);

    QList<SidebarItem> sidebarItems;
    QTreeWidget* sidebarOutlineView() const { return sidebarOutlineView_; }

    // Selects the row at `row` counting every visible row (row 1 is "Pods").
    void selectRow(int row);

Q_SIGNALS:
    // The chosen row's name, lower-cased: the key of its table in the tab host.
    void resourceSelected(const QString& sidebarName);

private:
    void showSelectedResource();

    QTreeWidget* sidebarOutlineView_;
};
