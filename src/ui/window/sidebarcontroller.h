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

    // The role of a row's kind word; a header has none.
    static constexpr int KindRole = Qt::UserRole;

    // Selects the row of a kind word ("pod", ...); nothing for another word.
    void selectKind(const QString& kind);

Q_SIGNALS:
    // The chosen row's kind word (empty for a header) and its name, lower-cased.
    void resourceSelected(const QString& kind, const QString& sidebarName);

private:
    void showSelectedResource();

    QTreeWidget* sidebarOutlineView_;
};
