/*
 * Shows a two-level tree of headers and kind rows, built once in the constructor, and turns
 * selection changes into resourceSelected. The kind word stored under KindRole links the two
 * directions: selectKind searches for it and showSelectedResource sends it. A new selection made
 * by selectKind therefore emits the same signal as a click.
 */
#include "ui/window/sidebarcontroller.h"

#include "ui/style/images.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

SidebarController::SidebarController(QWidget* parent)
    : QWidget(parent)
    , sidebarOutlineView_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("sidebar"));
    sidebarOutlineView_->setObjectName(QStringLiteral("sidebarOutlineView"));
    sidebarOutlineView_->setHeaderHidden(true);
    sidebarOutlineView_->setRootIsDecorated(false);
    sidebarOutlineView_->setIndentation(10);
    sidebarOutlineView_->setIconSize(QSize(16, 16));
    sidebarOutlineView_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebarOutlineView_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sidebarOutlineView_);
    setMinimumWidth(170);

    sidebarItems = sidebarTree();
    for (const SidebarItem& header : std::as_const(sidebarItems)) {
        auto* headerRow = new QTreeWidgetItem(sidebarOutlineView_, {header.name});
        QFont bold = headerRow->font(0);
        bold.setBold(true);
        // Scales the header down from the default font: 10 points become 9.
        bold.setPointSizeF(bold.pointSizeF() * 0.9);
        headerRow->setFont(0, bold);
        headerRow->setForeground(0, palette().color(QPalette::PlaceholderText));
        for (const SidebarItem& kind : header.children) {
            auto* row = new QTreeWidgetItem(headerRow, {kind.name});
            row->setIcon(0, namedImage(kind.imageName()));
            row->setData(0, KindRole, kind.kind);
        }
    }
    // Comes after the rows are added, because expandAll opens only items that already exist.
    sidebarOutlineView_->expandAll();
    connect(sidebarOutlineView_, &QTreeWidget::itemSelectionChanged, this,
            &SidebarController::showSelectedResource);
}

void SidebarController::selectKind(const QString& kind) {
    for (QTreeWidgetItemIterator it(sidebarOutlineView_); *it; ++it) {
        // A header has no KindRole data and reads as an empty string, so without the isEmpty test
        // an empty kind would select the first header.
        if (!kind.isEmpty() && (*it)->data(0, KindRole).toString() == kind) {
            sidebarOutlineView_->setCurrentItem(*it);
            return;
        }
    }
}

void SidebarController::showSelectedResource() {
    const QList<QTreeWidgetItem*> selected = sidebarOutlineView_->selectedItems();
    // Clearing the selection also triggers this slot, and first() must not be called on an empty
    // list.
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* row = selected.first();
    Q_EMIT resourceSelected(row->data(0, KindRole).toString(), row->text(0).toLower());
}
