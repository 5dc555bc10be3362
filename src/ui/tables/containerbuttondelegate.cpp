/*
 * Draws a table cell as a row of small toggles and handles clicks on them without creating
 * widgets. Painting, sizing and hit testing fetch the cell's buttons through cellFor_ and take
 * their rectangles from buttonRects, so the clickable areas match the drawn ones. editorEvent
 * keeps the toggle being pressed in pressed_, flips its state when the click completes and reports
 * it through toggled_. The state lives in the shared button objects and is changed there, not
 * through the model.
 */
#include "ui/tables/containerbuttondelegate.h"

#include "ui/style/palette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kCellInset = 2;     // from the cell's left edge to the first toggle
constexpr int kSpacing = 5;       // between two toggles
constexpr int kTitlePadding = 7;  // on each side of a title
constexpr qreal kRadius = 4.0;    // of a toggle's corners
constexpr int kVerticalExtra = 4; // above and below the title, together
} // namespace

// cellFor must be callable, as it is called without a check; toggled may be empty, and it is then
// skipped.
ContainerButtonDelegate::ContainerButtonDelegate(CellLookup cellFor, Toggled toggled, QObject* parent)
    : QStyledItemDelegate(parent)
    , cellFor_(std::move(cellFor))
    , toggled_(std::move(toggled)) {}

QFont ContainerButtonDelegate::buttonFont(const QFont& tableFont) {
    QFont font = tableFont;
    // A QFont is sized in points or in pixels, and the getter for the other unit returns -1. So 10
    // points become 8.5, and 13 pixels become 11; a pixel size does not go below 8.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(8, int(font.pixelSize() * 0.85)));
    return font;
}

QColor ContainerButtonDelegate::onColor() {
    return namedColor(QStringLiteral("solarized-blue")).value_or(QColor(Qt::blue));
}

int ContainerButtonDelegate::buttonWidth(const QString& title, const QFont& font) const {
    const QString fontKey = font.key();
    // The cached widths hold for one font only, so a different font empties the cache before the
    // lookup.
    if (fontKey != widthsFont_) {
        widths_.clear();
        widthsFont_ = fontKey;
    }
    const auto found = widths_.constFind(title);
    if (found != widths_.constEnd())
        return *found;
    // A title 30 pixels wide gives a toggle of 30 + 2 * 7 = 44.
    const int width = QFontMetrics(font).horizontalAdvance(title) + 2 * kTitlePadding;
    widths_.insert(title, width);
    return width;
}

// Lays the toggles out from left to right in button order, so index i here is index i in
// cell.buttons. The row may run past the cell's right edge; callers have to deal with that.
QList<QRect> ContainerButtonDelegate::buttonRects(const TableButtonView& cell,
                                                  const QStyleOptionViewItem& option) const {
    const QFont font = buttonFont(option.font);
    const int height = qMin(QFontMetrics(font).height() + kVerticalExtra, option.rect.height());
    // Centred vertically: a toggle 18 high in a row of 24 starts 3 pixels below the row's top.
    const int top = option.rect.top() + (option.rect.height() - height) / 2;
    QList<QRect> rects;
    rects.reserve(cell.buttons.size());
    // For a cell starting at 100 with toggles 44 and 30 wide, they start at 102 and 102 + 44 + 5 =
    // 151.
    int x = option.rect.left() + kCellInset;
    for (const std::shared_ptr<ContainerButton>& button : cell.buttons) {
        const int width = buttonWidth(button->title, font);
        rects.append(QRect(x, top, width, height));
        x += width + kSpacing;
    }
    return rects;
}

void ContainerButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // The cell's own background (selection, alternating rows) without its text.
    QStyleOptionViewItem background = option;
    // This fills in the model's text, so the clearing has to come after it.
    initStyleOption(&background, index);
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const std::shared_ptr<TableButtonView> cell = cellFor_(index);
    if (!cell || cell->buttons.isEmpty())
        return;
    const QList<QRect> rects = buttonRects(*cell, option);
    // Null when no toggle is held down or when the pressed one no longer exists.
    const std::shared_ptr<ContainerButton> pressed = pressed_.lock();
    const QPalette& palette = option.palette;
    painter->save();
    // Keeps toggles that run past the cell from painting over its neighbour; the restore at the
    // end lifts the clip again.
    painter->setClipRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(buttonFont(option.font));
    for (qsizetype i = 0; i < rects.size(); ++i) {
        // Positions only grow, so once one toggle starts beyond the cell the rest do too.
        if (rects.at(i).left() > option.rect.right())
            break;
        const ContainerButton& button = *cell->buttons.at(i);
        // Compares the objects, not the titles, so two toggles with the same title are not both
        // drawn as pressed.
        const bool down = pressed && pressed.get() == &button;
        QColor fill = button.on ? onColor() : palette.color(QPalette::Button);
        if (down)
            fill = fill.darker(115);
        // Half a pixel in, so the one-pixel border falls on whole pixels.
        const QRectF frame = QRectF(rects.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(button.on ? onColor().darker(120) : QColor(Qt::lightGray), 1.0));
        painter->setBrush(fill);
        painter->drawRoundedRect(frame, kRadius, kRadius);
        painter->setPen(button.on ? QColor(Qt::white) : palette.color(QPalette::ButtonText));
        painter->drawText(rects.at(i), Qt::AlignCenter, button.title);
    }
    painter->restore();
}

QSize ContainerButtonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const std::shared_ptr<TableButtonView> cell = cellFor_(index);
    if (!cell || cell->buttons.isEmpty())
        return size;
    QStyleOptionViewItem measured = option;
    // The zero width does not matter, since buttonRects reads only the left edge, the top and the
    // height.
    measured.rect = QRect(0, 0, 0, size.height());
    const QList<QRect> rects = buttonRects(*cell, measured);
    // QRect::right() is left + width - 1, hence the + 1. A last toggle at 51, 30 wide, ends at 80,
    // which gives 80 + 1 + 2 = 83.
    size.setWidth(rects.last().right() + 1 + kCellInset);
    return size;
}

std::shared_ptr<ContainerButton> ContainerButtonDelegate::buttonAt(const QPoint& position,
                                                                   const QStyleOptionViewItem& option,
                                                                   const QModelIndex& index) const {
    // The part of a toggle beyond the cell is clipped when painted, so it must not react to clicks
    // either.
    if (!option.rect.contains(position))
        return nullptr;
    const std::shared_ptr<TableButtonView> cell = cellFor_(index);
    if (!cell)
        return nullptr;
    const QList<QRect> rects = buttonRects(*cell, option);
    for (qsizetype i = 0; i < rects.size(); ++i)
        if (rects.at(i).contains(position))
            return cell->buttons.at(i);
    return nullptr;
}

// A press remembers the toggle and a release decides whether it flips. Returning true tells the
// view that the event has been used; other events and other mouse buttons go to the base class.
bool ContainerButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const std::shared_ptr<ContainerButton> hit = buttonAt(mouse->position().toPoint(), option, index);
    if (event->type() == QEvent::MouseButtonPress) {
        // Taken here, so a press on a toggle leaves the row's selection as it was.
        pressed_ = hit;
        return bool(hit);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The second click of a double click: the view sends no release for it to the cell.
        pressed_.reset();
        if (!hit)
            return false;
        // Flipped before the callback, so the receiver sees the new state.
        hit->on = !hit->on;
        if (toggled_)
            toggled_(*hit);
        return true;
    }
    // The local shared pointer keeps the button alive through the callback, even if that replaces
    // the cell's buttons. Clearing pressed_ at once means one press leads to at most one flip.
    const std::shared_ptr<ContainerButton> pressed = pressed_.lock();
    pressed_.reset();
    if (!pressed)
        return false;
    // A toggle changes when the mouse is released over the toggle it was pressed on.
    if (hit == pressed) {
        pressed->on = !pressed->on;
        if (toggled_)
            toggled_(*pressed);
    }
    // A release away from the pressed toggle flips nothing but is still used up, because the press
    // was.
    return true;
}
