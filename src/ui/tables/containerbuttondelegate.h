#pragma once

#include "core/kinds/containerbutton.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

// Paints a pod's containers cell as a row of small toggles and toggles them on real clicks. The
// toggles themselves are the pod's cell (ContainerButtons makes them), so nothing of them lives
// in a widget that a filter, a sort or a reset of the table would delete.
class ContainerButtonDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The cell shown at a table index (built when the pod's containers changed), or none.
    using CellLookup = std::function<std::shared_ptr<TableButtonView>(const QModelIndex& index)>;
    using Toggled = std::function<void(ContainerButton& button)>;

    ContainerButtonDelegate(CellLookup cellFor, Toggled toggled, QObject* parent = nullptr);

    // Where each toggle of the cell sits, in the cell's order: sized to fit its title, the next
    // one 5 pixels after it, centred in the row.
    QList<QRect> buttonRects(const TableButtonView& cell, const QStyleOptionViewItem& option) const;
    // The toggles' font: the table's, a size smaller.
    static QFont buttonFont(const QFont& tableFont);
    // The fill of a toggle that is on.
    static QColor onColor();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int buttonWidth(const QString& title, const QFont& font) const;
    std::shared_ptr<ContainerButton> buttonAt(const QPoint& position, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const;

    CellLookup cellFor_;
    Toggled toggled_;
    // The toggle under a mouse press that has not been released yet.
    std::weak_ptr<ContainerButton> pressed_;
    // Widths by title, for the font they were measured in: a table of thousands of pods repeats a
    // few container names.
    mutable QHash<QString, int> widths_;
    mutable QString widthsFont_;
};
