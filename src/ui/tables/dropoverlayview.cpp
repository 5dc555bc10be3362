#include "ui/tables/dropoverlayview.h"

#include <QPainter>
#include <QPen>

DropOverlayView::DropOverlayView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void DropOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The shadow colour at 5 % over everything, then the frame stroked along the edge.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.05 * 255)));
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidthF(frameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()));
}
