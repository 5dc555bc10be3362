#include "ui/tables/destinationview.h"

#include "platform/alerts.h"
#include "ui/tables/dropoverlayview.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// The extension of the file a URL names: what follows the last "." of its last component.
QString pathExtension(const QUrl& url) {
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).suffix();
}
} // namespace

DestinationView::DestinationView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("destinationView"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

DestinationView::~DestinationView() = default;

void DestinationView::setContentView(QWidget* content) {
    layout()->addWidget(content);
    if (overlay_)
        overlay_->raise();
}

bool DestinationView::hasExpectedExtension(const QUrl& url) const {
    if (!url.isLocalFile())
        return false;
    const QString extension = pathExtension(url);
    for (const QString& expected : expectedExt)
        if (expected.toLower() == extension)
            return true;
    return false;
}

bool DestinationView::checkExtension(const QMimeData* mimeData) const {
    if (!mimeData || !mimeData->hasUrls())
        return false;
    const QList<QUrl> urls = mimeData->urls();
    // The first file decides; the others are sorted out at the drop.
    return !urls.isEmpty() && hasExpectedExtension(urls.first());
}

QString DestinationView::confirmationText(const QList<QUrl>& urls) {
    QStringList names;
    for (const QUrl& url : urls)
        names << QFileInfo(url.toLocalFile()).fileName();
    return QStringLiteral("Are you sure you want to add the following: \n    ") +
           names.join(QStringLiteral(",\n    ")) + QStringLiteral("?");
}

void DestinationView::setHighlighted(bool highlighted) {
    isHighlighed_ = highlighted;
    if (highlighted) {
        if (!overlay_)
            overlay_ = new DropOverlayView(this);
        overlay_->setGeometry(rect());
        overlay_->raise();
        overlay_->show();
    } else if (overlay_) {
        delete overlay_;
    }
    update();
}

void DestinationView::dragEnterEvent(QDragEnterEvent* event) {
    std::puts("entered");
    std::fflush(stdout);
    if (!checkExtension(event->mimeData())) {
        event->ignore();
        return;
    }
    // A copy: the file manager must never take a drop here for a move of its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setHighlighted(true);
}

void DestinationView::dragMoveEvent(QDragMoveEvent* event) {
    if (!isHighlighed_) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DestinationView::dragLeaveEvent(QDragLeaveEvent* event) {
    setHighlighted(false);
    event->accept();
}

void DestinationView::dropEvent(QDropEvent* event) {
    setHighlighted(false);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    createFromDroppedFiles(event->mimeData());
}

void DestinationView::createFromDroppedFiles(const QMimeData* mimeData) {
    if (!mimeData || !mimeData->hasUrls() || !createResources)
        return;
    QList<QUrl> accepted;
    for (const QUrl& url : mimeData->urls())
        if (hasExpectedExtension(url))
            accepted << url;
    if (accepted.isEmpty())
        return;
    // The drop has ended by the time the user answers; the view may be gone by then.
    QPointer<DestinationView> self(this);
    showAlert(parentWidget() ? parentWidget() : this, QStringLiteral("Confirm Create"),
              confirmationText(accepted), QStringLiteral("Create"), QStringLiteral("Cancel"), nullptr,
              [self, accepted](bool create) {
                  if (create && self && self->createResources)
                      self->createResources(accepted);
              });
}

void DestinationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (overlay_)
        overlay_->setGeometry(rect());
}
