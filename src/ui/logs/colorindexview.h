#pragma once

#include <QColor>
#include <QFrame>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTableWidget;

// The logs window's floating legend: a small table of the pairs beside their colours. It fades
// in while the mouse is over it and back to a faint 0.2 when the mouse leaves.
class ColorIndexView final : public QFrame {
    Q_OBJECT
public:
    explicit ColorIndexView(QWidget* parent = nullptr);

    QTableWidget* colorIndexTableView() const { return table_; }
    qreal opacity() const;
    // The size the table needs for all its rows and both columns, without scrolling.
    QSize contentSize() const;

    static constexpr qreal kShownOpacity = 1.0;
    static constexpr qreal kFadedOpacity = 0.2;
    static constexpr int kFadeMsecs = 300;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void fadeTo(qreal opacity);

    QTableWidget* table_;
    QGraphicsOpacityEffect* effect_;
    QPropertyAnimation* fade_;
};

// A legend cell that shows one pair's colour as a filled box.
class ColorBoxCellView final : public QWidget {
    Q_OBJECT
public:
    explicit ColorBoxCellView(QWidget* parent = nullptr);

    QFrame* colorBox() const { return colorBox_; }
    // Invalid: the pair has no colour of its own, and the box shows none.
    void setFillColor(const QColor& color);
    QColor fillColor() const { return fillColor_; }

private:
    QFrame* colorBox_;
    QColor fillColor_;
};
