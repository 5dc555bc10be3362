/*
 * Shows the files a data source names, one at a time, as plain text with a position counter. A new
 * source, a new index and a reload all end in showCurrentItem, which asks for the item, reads its
 * file and refreshes the labels and buttons. count_ and index_ are the state behind this: index_
 * is 0 when count_ is 0, and otherwise lies between 0 and count_ - 1. The source is a bare pointer
 * that is good only while its owner exists, so it is fetched through liveSource.
 */
#include "ui/preview/quicklookpanel.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

QuickLookPanel::QuickLookPanel(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , previousButton_(new QToolButton(this))
    , nextButton_(new QToolButton(this))
    , counterLabel_(new QLabel(this))
    , titleLabel_(new QLabel(this))
    , textView_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("quickLookPanel"));
    resize(720, 560);

    previousButton_->setObjectName(QStringLiteral("previousButton"));
    previousButton_->setArrowType(Qt::LeftArrow);
    previousButton_->setToolTip(tr("Previous"));
    nextButton_->setObjectName(QStringLiteral("nextButton"));
    nextButton_->setArrowType(Qt::RightArrow);
    nextButton_->setToolTip(tr("Next"));
    counterLabel_->setObjectName(QStringLiteral("counterLabel"));
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    QFont bold = titleLabel_->font();
    bold.setBold(true);
    titleLabel_->setFont(bold);
    titleLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    textView_->setObjectName(QStringLiteral("textView"));
    textView_->setReadOnly(true);
    textView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    textView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // With the focus in the text view, Left, Right and Escape would go to it first; the filter
    // lets the panel take them.
    textView_->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addWidget(previousButton_);
    bar->addWidget(nextButton_);
    bar->addSpacing(8);
    bar->addWidget(counterLabel_);
    bar->addSpacing(12);
    bar->addWidget(titleLabel_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(textView_, 1);

    connect(previousButton_, &QToolButton::clicked, this, &QuickLookPanel::showPrevious);
    connect(nextButton_, &QToolButton::clicked, this, &QuickLookPanel::showNext);
    // No source is set yet, so this leaves the texts empty and both buttons disabled.
    showCurrentItem();
}

QuickLookPanel::~QuickLookPanel() = default;

namespace {
// One function-local static gives both accessors the same pointer, which turns null when the
// window is deleted.
QPointer<QuickLookPanel>& sharedPanel() {
    static QPointer<QuickLookPanel> shared;
    return shared;
}
} // namespace

QuickLookPanel* QuickLookPanel::existingPreviewPanel() {
    return sharedPanel().data();
}

QuickLookPanel* QuickLookPanel::sharedPreviewPanel() {
    QPointer<QuickLookPanel>& shared = sharedPanel();
    if (!shared) {
        shared = new QuickLookPanel;
        // A window without a parent is not taken down with the others.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, shared.data(), &QObject::deleteLater);
    }
    return shared;
}

QuickLookDataSource* QuickLookPanel::liveSource() const {
    // source_ cannot tell by itself that its object has gone; the QPointer to the owner can.
    return owner_ ? source_ : nullptr;
}

void QuickLookPanel::setDataSource(QObject* owner, QuickLookDataSource* source) {
    // Without this, the later destruction of a former owner would clear the source that replaced
    // it.
    if (owner_)
        disconnect(owner_, &QObject::destroyed, this, nullptr);
    owner_ = owner;
    source_ = owner ? source : nullptr;
    if (owner) {
        // A widget announces its end when its own part is already gone: it is not asked again.
        connect(owner, &QObject::destroyed, this, [this] {
            // Both are cleared before the reload, which then finds no source, sets the count to 0
            // and empties the window.
            owner_ = nullptr;
            source_ = nullptr;
            reloadData();
        });
    }
    index_ = 0;
    reloadData();
}

void QuickLookPanel::reloadData() {
    QuickLookDataSource* source = liveSource();
    count_ = source ? std::max(0, source->numberOfPreviewItems()) : 0;
    // With a count of 3, an index of 5 becomes 2. The empty case is kept apart because std::clamp
    // must not get an upper bound of -1 below its lower bound of 0.
    index_ = count_ == 0 ? 0 : std::clamp(index_, 0, count_ - 1);
    showCurrentItem();
}

void QuickLookPanel::makeKeyAndOrderFront() {
    show();
    raise();
    activateWindow();
}

void QuickLookPanel::setCurrentPreviewItemIndex(int index) {
    // An index out of range is ignored, not clamped, so showNext on the last item and showPrevious
    // on the first do nothing.
    if (count_ == 0 || index < 0 || index >= count_)
        return;
    index_ = index;
    // The count is asked again too: the table's selection may have changed since.
    reloadData();
}

void QuickLookPanel::showNext() {
    setCurrentPreviewItemIndex(index_ + 1);
}
void QuickLookPanel::showPrevious() {
    setCurrentPreviewItemIndex(index_ - 1);
}

QString QuickLookPanel::currentText() const {
    return textView_->toPlainText();
}

void QuickLookPanel::showCurrentItem() {
    std::optional<QuickLookItem> item;
    // The source may still return no item although the count is above 0; the counter then stays
    // while the title and text are empty.
    if (QuickLookDataSource* source = liveSource(); source && count_ > 0)
        item = source->previewItemAtIndex(index_);
    QString text;
    if (item) {
        QFile file(item->filePath);
        // If the file cannot be opened, the text is empty but the title and path are still those
        // of the item.
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
    }
    filePath_ = item ? item->filePath : QString();
    textView_->setPlainText(text);
    const QString title = item ? item->title : QString();
    titleLabel_->setText(title);
    setWindowTitle(title);
    // The label counts from 1: index 0 of 3 reads "1 of 3", with Previous disabled and Next
    // enabled.
    counterLabel_->setText(count_ > 0 ? tr("%1 of %2").arg(index_ + 1).arg(count_) : QString());
    previousButton_->setEnabled(index_ > 0);
    nextButton_->setEnabled(index_ + 1 < count_);
}

// True means the key is used up and must not be passed on. Left and Right count as used even at
// the first or last item, where they change nothing.
bool QuickLookPanel::handleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        showPrevious();
        return true;
    case Qt::Key_Right:
        showNext();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

bool QuickLookPanel::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the key from the text view; other keys still reach it.
    if (watched == textView_ && event->type() == QEvent::KeyPress &&
        handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Keys that arrive at the panel itself get the same treatment as those caught from the text view.
void QuickLookPanel::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}
