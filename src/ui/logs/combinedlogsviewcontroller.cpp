#include "ui/logs/combinedlogsviewcontroller.h"

#include "ui/console/consolestyles.h"
#include "ui/logs/colorindexview.h"
#include "ui/style/palette.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// The legend's top edge lies this far below the top of the window's content.
constexpr int kLegendTop = 20;
constexpr int kLegendRightMargin = 8;

bool isAtEnd(const QScrollBar* scroll) {
    return scroll->value() == scroll->maximum();
}

// The log text. A view at its end stays there when it changes size (the window is made smaller,
// the note line below it appears), so that it goes on following the new lines.
class LogTextView final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void resizeEvent(QResizeEvent* event) override {
        const bool atEnd = isAtEnd(verticalScrollBar());
        QPlainTextEdit::resizeEvent(event);
        if (atEnd)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
};
} // namespace

CombinedLogsViewController::CombinedLogsViewController(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , streams_(new CombinedLogStreams(this))
    , logTextView_(new LogTextView(this))
    , trimmedNoteLabel_(new QLabel(this))
    , colorIndexView_(new ColorIndexView(this)) {
    setObjectName(QStringLiteral("CombinedLogsWindowController"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(960, 600);

    if (const auto background = namedColor(QStringLiteral("solarized-base03")))
        logAttributes.setBackground(*background);
    logAttributes.setFont(consoleFont());

    logTextView_->setObjectName(QStringLiteral("logTextView"));
    logTextView_->setReadOnly(true);
    logTextView_->setUndoRedoEnabled(false);
    logTextView_->document()->setDefaultFont(consoleFont());
    QPalette colours = logTextView_->palette();
    if (const auto background = namedColor(QStringLiteral("solarized-base03")))
        colours.setColor(QPalette::Base, *background);
    if (const auto text = namedColor(QStringLiteral("solarized-base2")))
        colours.setColor(QPalette::Text, *text);
    logTextView_->setPalette(colours);

    trimmedNoteLabel_->setObjectName(QStringLiteral("trimmedNoteLabel"));
    trimmedNoteLabel_->setText(CombinedLogs::trimmedNote());
    trimmedNoteLabel_->setContentsMargins(6, 2, 6, 2);
    trimmedNoteLabel_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(logTextView_, 1);
    layout->addWidget(trimmedNoteLabel_);

    // Floats over the text, outside the layout; shown once it has rows.
    colorIndexView_->setVisible(false);

    connect(streams_, &CombinedLogStreams::chunksReceived, this, &CombinedLogsViewController::appendLogs);
}

CombinedLogsViewController::~CombinedLogsViewController() = default;

const std::array<std::optional<QColor>, 5>& CombinedLogsViewController::foregroundColors() {
    static const std::array<std::optional<QColor>, 5> colours = [] {
        std::array<std::optional<QColor>, 5> all;
        const QStringList& names = CombinedLogs::foregroundColorNames();
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = namedColor(names.at(qsizetype(i)));
        return all;
    }();
    return colours;
}

QTableWidget* CombinedLogsViewController::colorIndexTableView() const {
    return colorIndexView_->colorIndexTableView();
}

void CombinedLogsViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first time: the window comes on screen again when it is restored from the dock
    // or a minimised state, and starting the streams again would clear the text and show every
    // later line twice.
    if (prepared_)
        return;
    prepared_ = true;
    prepareLogWindow();
}

void CombinedLogsViewController::closeEvent(QCloseEvent* event) {
    stopLogs();
    QWidget::closeEvent(event);
}

void CombinedLogsViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLegend();
}

void CombinedLogsViewController::prepareLogWindow() {
    setWindowTitle(CombinedLogs::windowTitle(namespaceName, containers));
    if (containers.isEmpty()) {
        std::fputs("No containers\n", stdout);
        std::fflush(stdout);
        return;
    }
    startLogs();
    reloadLegend();
}

void CombinedLogsViewController::startLogs() {
    logTextView_->clear();
    streams_->start(containers, kubeConfigPath, context, namespaceName);
}

void CombinedLogsViewController::stopLogs() {
    streams_->stop();
}

void CombinedLogsViewController::appendLog(const QString& chunk, int index) {
    appendLogs({{chunk, index}});
}

void CombinedLogsViewController::appendLogs(const QList<LogChunk>& chunks) {
    QScrollBar* scroll = logTextView_->verticalScrollBar();
    const bool atEnd = isAtEnd(scroll);

    // One edit for the whole batch: the view lays out and scrolls once, not once per chunk.
    QTextCursor cursor(logTextView_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const LogChunk& chunk : chunks) {
        const std::optional<QColor>& colour =
            foregroundColors().at(std::size_t(CombinedLogs::colorIndex(chunk.index)));
        if (colour)
            logAttributes.setForeground(*colour);
        else
            logAttributes.clearForeground();
        cursor.insertText(chunk.text, logAttributes);
    }
    cursor.endEditBlock();

    dropOldestLines(atEnd);
    if (atEnd)
        scroll->setValue(scroll->maximum());
}

void CombinedLogsViewController::dropOldestLines(bool followingTheEnd) {
    QTextDocument* document = logTextView_->document();
    if (document->blockCount() < CombinedLogs::kKeptLines + CombinedLogs::kTrimBatchLines)
        return;
    QScrollBar* scroll = logTextView_->verticalScrollBar();
    const int value = scroll->value();
    const int linesBefore = document->lineCount();
    QTextCursor cursor(document);
    // Inside an edit block the cursor does not lay out every block it passes.
    cursor.beginEditBlock();
    cursor.setPosition(
        document->findBlockByNumber(document->blockCount() - CombinedLogs::kKeptLines).position(),
        QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    // The view counts in lines from the top: keep the same text in sight by moving up as many
    // lines as went, unless what was in sight went with them.
    if (!followingTheEnd)
        scroll->setValue(qMax(0, value - (linesBefore - document->lineCount())));
    trimmedNoteLabel_->setVisible(true);
}

void CombinedLogsViewController::reloadLegend() {
    QTableWidget* table = colorIndexTableView();
    table->clearContents();
    table->setRowCount(int(containers.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const LogPair& pair = containers.at(row);
        auto* text = new QTableWidgetItem(CombinedLogs::legendText(pair));
        text->setFont(consoleFont());
        table->setItem(row, 0, text);
        auto* box = new ColorBoxCellView;
        box->setFillColor(
            foregroundColors().at(std::size_t(CombinedLogs::colorIndex(row))).value_or(QColor()));
        table->setCellWidget(row, 1, box);
    }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    colorIndexView_->setFixedSize(colorIndexView_->contentSize());
    colorIndexView_->setVisible(table->rowCount() > 0);
    placeLegend();
    colorIndexView_->raise();
    colorIndexView_->update();
}

void CombinedLogsViewController::placeLegend() {
    // Clear of the scroll bar, which appears once the text is longer than the view.
    const int scrollWidth =
        logTextView_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, logTextView_);
    const QRect text = logTextView_->geometry();
    const int x =
        qMax(text.left(), text.right() - scrollWidth - kLegendRightMargin - colorIndexView_->width());
    colorIndexView_->move(x, text.top() + kLegendTop);
}

CombinedLogsViewController* openCombinedLogsWindow(const QString& kubeConfigPath, const QString& context,
                                                   const QString& namespaceName,
                                                   const QList<LogPair>& containers) {
    if (containers.isEmpty())
        return nullptr;
    auto* controller = new CombinedLogsViewController;
    controller->kubeConfigPath = kubeConfigPath;
    controller->context = context;
    controller->namespaceName = namespaceName;
    controller->containers = containers;
    controller->show();
    controller->raise();
    controller->activateWindow();
    return controller;
}
