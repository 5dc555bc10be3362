#include "platform/choosercolumns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

void fitChooserColumns(QFileDialog* dialog) {
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    // A long name widens its column and the list scrolls sideways rather than eliding it; the
    // last column takes whatever room is left.
    QHeaderView* header = list->header();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}
