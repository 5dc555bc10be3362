#pragma once

#include <QPersistentModelIndex>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws a count as a slider in its cell, from 0 to the cell's maximum (ResourceTableModel::
// MaximumRole), with the count beside it, and lets the mouse drag it: each move writes the new
// count into the row (the model's edit role), and letting the left button go says so. The count
// lives in the row, so a re-sorted, filtered or refreshed table draws the slider from it again.
class SliderDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SliderDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the slider's handle stands in the cell at `cellRect` when it shows `value`: the point a
    // person grabs to set that count.
    QPoint handleCenter(const QRect& cellRect, const QModelIndex& index, qint64 value) const;
    // The row being dragged, if any.
    QModelIndex dragged() const { return dragged_; }

Q_SIGNALS:
    // The left button was let go over a slider that it had pressed (the view's index).
    void released(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStyleOptionSlider sliderOption(const QRect& cellRect, const QModelIndex& index, qint64 value) const;
    QRect sliderRect(const QRect& cellRect) const;
    QRect countRect(const QRect& cellRect) const;
    qint64 valueAt(const QRect& cellRect, const QModelIndex& index, int x) const;
    void moveTo(int x);
    void endDrag();

    QAbstractItemView* view_;
    QPersistentModelIndex dragged_;
    int grabOffset_ = 0; // from the handle's left edge to where it was grabbed
};
