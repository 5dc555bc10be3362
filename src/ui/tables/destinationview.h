#pragma once

#include "ui/tables/dropoverlayview.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

class QMimeData;

// The drop target for YAML files over a window's resource tables: it holds the tables (its
// content view) and takes the drags that they do not. A drag whose first file ends in ".yaml"
// is accepted and shows the overlay; on the drop the user confirms the list of YAML files and
// `createResources` (the tab host's) gets them.
class DestinationView final : public QWidget {
    Q_OBJECT
public:
    explicit DestinationView(QWidget* parent = nullptr);
    ~DestinationView() override;

    // The accepted file extensions, compared exactly with a file's extension.
    const QStringList expectedExt{QStringLiteral("yaml")};

    // Where accepted files go, on the GUI thread, once the user has chosen "Create"; unset, a
    // drop does nothing.
    std::function<void(const QList<QUrl>& urls)> createResources;

    // Puts the tables inside this view, filling it.
    void setContentView(QWidget* content);

    bool isHighlighed() const { return isHighlighed_; }
    DropOverlayView* overlay() const { return overlay_; }

    // Whether the first dragged file has an expected extension.
    bool checkExtension(const QMimeData* mimeData) const;

    // The confirmation text for these accepted files.
    static QString confirmationText(const QList<QUrl>& urls);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHighlighted(bool highlighted);
    void createFromDroppedFiles(const QMimeData* mimeData);
    bool hasExpectedExtension(const QUrl& url) const;

    bool isHighlighed_ = false;
    QPointer<DropOverlayView> overlay_;
};
