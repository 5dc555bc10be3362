/*
 * Stacks a replaceable tables pane above a console, with an empty widget holding the upper place
 * until setTablesWidget is called.
 */
#include "ui/window/podconsolesplitviewcontroller.h"

#include "ui/console/consoleviewcontroller.h"

PodConsoleSplitViewController::PodConsoleSplitViewController(const KubeCtl* kubeCtl, QWidget* parent)
    : QSplitter(Qt::Vertical, parent)
    , tablesTabSplitItem_(new QWidget(this))
    , consoleSplitItem_(new ConsoleViewController(kubeCtl, this)) {
    setObjectName(QStringLiteral("podConsoleSplit"));
    setChildrenCollapsible(false);
    addWidget(tablesTabSplitItem_);
    addWidget(consoleSplitItem_);
    setStretchFactor(0, 3);
    setStretchFactor(1, 1);
    setSizes({460, 180});
}

void PodConsoleSplitViewController::setTablesWidget(QWidget* tables) {
    QWidget* old = tablesTabSplitItem_;
    tablesTabSplitItem_ = tables;
    replaceWidget(0, tables);
    // Replacing does not delete the old pane, so that happens here; passing the current pane again
    // keeps it alive.
    if (old && old != tables)
        old->deleteLater();
}
