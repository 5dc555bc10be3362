/*
 * Paints a slider and a number in a table cell and turns mouse drags on the slider into edits of
 * the model. Drawing and hit testing share one geometry: countRect takes the right end of the
 * cell, sliderRect the rest, and sliderOption describes the slider to the style, which says where
 * groove and handle lie. A left press in editorEvent stores dragged_ and grabOffset_ and puts an
 * event filter on the viewport. Moves then run through moveTo and valueAt into setData, until the
 * release calls endDrag and emits released.
 */
#include "ui/tables/sliderdelegate.h"

#include "core/tables/resourcetablemodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <limits>

namespace {
constexpr int kMargin = 4;

// Style options hold int while counts are qint64: -5 becomes 0 and 3000000000 becomes 2147483647,
// where a plain cast could wrap to a negative number.
int clampedInt(qint64 value) {
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}
} // namespace

SliderDelegate::SliderDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , view_(view) {}

QRect SliderDelegate::countRect(const QRect& cellRect) const {
    const int width = view_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + kMargin;
    // The 1 is added because QRect::right() is the last pixel inside the rectangle. In a cell from
    // 0 to 199 with digits 32 wide, the width is 36 and the left edge 160, so the count covers 160
    // to 195 and leaves a margin of 4.
    return QRect(cellRect.right() - width - kMargin + 1, cellRect.top(), width, cellRect.height());
}

QRect SliderDelegate::sliderRect(const QRect& cellRect) const {
    const QRect count = countRect(cellRect);
    // In that same cell the slider starts at 4 and is 160 - 0 - 8 = 152 wide, ending 4 pixels
    // before the count. In a column too narrow for both, the width stops at 0 and does not turn
    // negative.
    return QRect(cellRect.left() + kMargin, cellRect.top(),
                 std::max(0, count.left() - cellRect.left() - 2 * kMargin), cellRect.height());
}

QStyleOptionSlider SliderDelegate::sliderOption(const QRect& cellRect, const QModelIndex& index,
                                                qint64 value) const {
    QStyleOptionSlider slider;
    // initFrom also sets the rectangle to the view's own, so the slider's rectangle has to be
    // assigned after it.
    slider.initFrom(view_);
    slider.rect = sliderRect(cellRect);
    slider.orientation = Qt::Horizontal;
    slider.minimum = 0;
    slider.maximum = clampedInt(index.data(ResourceTableModel::MaximumRole).toLongLong());
    // A count above the maximum keeps the handle at the end: 12 of 10 stands at 10, while paint
    // still writes 12 beside it.
    slider.sliderPosition = std::min(clampedInt(value), slider.maximum);
    slider.sliderValue = slider.sliderPosition;
    slider.singleStep = 1;
    slider.pageStep = 1;
    slider.tickPosition = QSlider::NoTicks;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    slider.state |= QStyle::State_Horizontal;
    // Only the cell being dragged gets the pressed look; the same delegate draws the others too.
    if (dragged_.isValid() && dragged_ == index) {
        slider.activeSubControls = QStyle::SC_SliderHandle;
        slider.state |= QStyle::State_Sunken;
    }
    return slider;
}

void SliderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // With the text removed, the style draws just the item's background and selection, and the
    // number is not painted under the slider.
    cell.text.clear();
    QStyle* style = view_->style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view_);

    const qint64 value = index.data(Qt::EditRole).toLongLong();
    QStyleOptionSlider slider = sliderOption(option.rect, index, value);
    // Drawn in the slider's own coordinates: the style measures the groove's fill from the
    // option's origin, so in the view's coordinates the fill ran on past the handle by the
    // cell's offset.
    const QPoint origin = slider.rect.topLeft();
    slider.rect.moveTopLeft(QPoint(0, 0));
    painter->save();
    painter->translate(origin);
    style->drawComplexControl(QStyle::CC_Slider, &slider, painter, view_);
    painter->restore();

    painter->save();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(countRect(option.rect), Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    painter->restore();
}

QSize SliderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    // The hint is at least 200 wide, so fitting a column to its contents leaves room to drag even
    // when the number is short.
    return QSize(std::max(text.width(), 200), text.height());
}

QPoint SliderDelegate::handleCenter(const QRect& cellRect, const QModelIndex& index, qint64 value) const {
    // The option is the one paint starts from, before its move to the origin, so the point is in
    // the view's coordinates.
    const QStyleOptionSlider slider = sliderOption(cellRect, index, value);
    return view_->style()
        ->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle, view_)
        .center();
}

qint64 SliderDelegate::valueAt(const QRect& cellRect, const QModelIndex& index, int x) const {
    // Any value would do here, since only the groove and the width of the handle are used.
    const QStyleOptionSlider slider = sliderOption(cellRect, index, 0);
    QStyle* style = view_->style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove, view_);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle, view_);
    // The handle's left edge can travel only this far. With a groove 152 wide starting at 4, a
    // handle of 12 and a grab offset of 6, x = 80 gives position 70 of 140, which is 5 when the
    // maximum is 10. Positions outside the span give the minimum or the maximum.
    const int span = groove.width() - handle.width();
    return QStyle::sliderValueFromPosition(slider.minimum, slider.maximum, x - grabOffset_ - groove.left(),
                                           span);
}

bool SliderDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonPress)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (mouse->button() != Qt::LeftButton || !sliderRect(option.rect).contains(at))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const qint64 value = index.data(Qt::EditRole).toLongLong();
    const QStyleOptionSlider slider = sliderOption(option.rect, index, value);
    const QRect handle =
        view_->style()->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle, view_);
    // Grabbing the handle keeps the count until the mouse moves; a press beside it brings the
    // handle under the mouse.
    grabOffset_ = handle.contains(at) ? at.x() - handle.left() : handle.width() / 2;
    // The index is persistent, so it follows its row if a written count makes the table sort again
    // during the drag.
    dragged_ = index;
    // The view hands the drag's moves to its own selection; the slider takes them until the
    // button goes up.
    view_->viewport()->installEventFilter(this);
    // moveTo reads both grabOffset_ and dragged_, so it can be called only after they are set.
    if (!handle.contains(at))
        moveTo(at.x());
    view_->update(index);
    return true;
}

bool SliderDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_->viewport() || !dragged_.isValid())
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        moveTo(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Letting go of another button is swallowed and the drag goes on.
        if (mouse->button() != Qt::LeftButton)
            return true;
        moveTo(mouse->position().toPoint().x());
        // endDrag clears dragged_, so the index is copied first. The signal comes last, when
        // listeners already find no drag in progress.
        const QModelIndex index = dragged_;
        endDrag();
        Q_EMIT released(index);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true; // another button while dragging
    default:
        return QStyledItemDelegate::eventFilter(watched, event);
    }
}

void SliderDelegate::moveTo(int x) {
    const QModelIndex index = dragged_;
    if (!index.isValid()) {
        endDrag();
        return;
    }
    // The cell's rectangle is asked for at each move, because scrolling or sorting can shift it
    // during a drag.
    const qint64 value = valueAt(view_->visualRect(index), index, x);
    // Writing only on a change spares the model needless edits: with 140 pixels for 10 steps, many
    // moves land on the same count.
    if (value != index.data(Qt::EditRole).toLongLong())
        view_->model()->setData(index, value, Qt::EditRole);
}

void SliderDelegate::endDrag() {
    // The copy is needed for the repaint below, which has to come after dragged_ is cleared so
    // that the handle loses its pressed look.
    const QModelIndex index = dragged_;
    dragged_ = QPersistentModelIndex();
    view_->viewport()->removeEventFilter(this);
    if (index.isValid())
        view_->update(index);
}
