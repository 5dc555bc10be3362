#pragma once

#include <QList>
#include <QString>

// One row of the window's sidebar: a header with its kinds, or a kind.
struct SidebarItem {
    SidebarItem() = default;
    SidebarItem(QString name, QList<SidebarItem> children = {}, QString kind = {})
        : name(std::move(name))
        , children(std::move(children))
        , kind(std::move(kind)) {}

    QString name;
    QList<SidebarItem> children;
    QString kind; // a kind's word in the kinds registry; empty for a header

    bool isHeader() const { return !children.isEmpty(); }
    bool isLeaf() const { return children.isEmpty(); }
    // The image's name: the name lower-cased without blanks, then "-sidebar".
    QString imageName() const;
};

// The fixed tree of the kinds registry: its headers and their kinds, in display order.
const QList<SidebarItem>& sidebarTree();
