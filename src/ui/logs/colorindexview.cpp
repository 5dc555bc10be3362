/*
 * Builds a read-only two-column table whose opacity follows the mouse, and the cell widget that
 * paints one colour. The table starts without rows; its user fills it through colorIndexTableView
 * and can then size the view from contentSize. Enter and leave events both go through fadeTo,
 * which animates the one opacity effect laid over the whole frame.
 */
#include "ui/logs/colorindexview.h"

#include "ui/style/palette.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPropertyAnimation>
#include <QTableWidget>
#include <QVBoxLayout>

ColorIndexView::ColorIndexView(QWidget* parent)
    : QFrame(parent)
    , table_(new QTableWidget(0, 2, this))
    , effect_(new QGraphicsOpacityEffect(this))
    , fade_(new QPropertyAnimation(effect_, "opacity", this)) {
    setObjectName(QStringLiteral("colorIndexView"));
    table_->setObjectName(QStringLiteral("colorIndexTableView"));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // The legend only names the colours: the keys stay with the log text.
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QPalette colours = table_->palette();
    if (const auto base = namedColor(QStringLiteral("solarized-base02")))
        colours.setColor(QPalette::Base, *base);
    if (const auto text = namedColor(QStringLiteral("solarized-base2")))
        colours.setColor(QPalette::Text, *text);
    table_->setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);

    // Readable when the window opens; faint once the mouse has passed over it and left.
    effect_->setOpacity(kShownOpacity);
    setGraphicsEffect(effect_);
    fade_->setDuration(kFadeMsecs);
}

qreal ColorIndexView::opacity() const {
    return effect_->opacity();
}

// The header lengths are the sums of the section sizes, which count even though both headers are
// hidden, so the rows have to be filled in first. With columns of 120 and 26 pixels and a frame
// width of 1, the width is 146 + 2 = 148.
QSize ColorIndexView::contentSize() const {
    const int frame = 2 * table_->frameWidth();
    return {table_->horizontalHeader()->length() + frame, table_->verticalHeader()->length() + frame};
}

void ColorIndexView::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    fadeTo(kShownOpacity);
}

void ColorIndexView::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    fadeTo(kFadedOpacity);
}

void ColorIndexView::fadeTo(qreal opacity) {
    fade_->stop();
    // Starts from the opacity reached so far, so a fade cut short turns round without a jump:
    // entering again at 0.6 runs from 0.6 to 1.0, still over the full 300 ms.
    fade_->setStartValue(effect_->opacity());
    fade_->setEndValue(opacity);
    fade_->start();
}

ColorBoxCellView::ColorBoxCellView(QWidget* parent)
    : QWidget(parent)
    , colorBox_(new QFrame(this)) {
    setObjectName(QStringLiteral("ColorBoxCellView"));
    colorBox_->setObjectName(QStringLiteral("colorBox"));
    colorBox_->setFixedSize(14, 14);
    // Its own role: inside the table it would take the view's, and paint the table's colour.
    colorBox_->setBackgroundRole(QPalette::Window);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(colorBox_, 0, Qt::AlignCenter);
}

// The colour is kept as given, even an invalid one, so fillColor still tells whether there was
// one. Without a valid colour, auto-fill is off and the box paints no background.
void ColorBoxCellView::setFillColor(const QColor& color) {
    fillColor_ = color;
    QPalette colours = colorBox_->palette();
    colours.setColor(QPalette::Window, color.isValid() ? color : QColor(Qt::transparent));
    colorBox_->setPalette(colours);
    colorBox_->setAutoFillBackground(color.isValid());
}
