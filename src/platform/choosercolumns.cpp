#include "platform/choosercolumns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

void fitChooserColumns(QFileDialog* dialog) {
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    // A long name widens its column and the list scrolls sideways rather than eliding it. No
    // column stretches: a stretched one gets only the room left, which cuts it.
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}
