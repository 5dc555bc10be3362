#pragma once

#include <QWidget>

// The translucent sheet with a focus-coloured frame that covers the drop target while an
// accepted drag hovers over it. It lets every mouse event through to what lies below.
class DropOverlayView final : public QWidget {
    Q_OBJECT
public:
    explicit DropOverlayView(QWidget* parent = nullptr);

    static constexpr qreal frameWidth = 6.0;

protected:
    void paintEvent(QPaintEvent* event) override;
};
