/*
 * Shows console entries in a text view above a one-line command field. A typed line is split into
 * words and run by a shell from kubeCtl_; entries reach the pane by a separate path, when model_
 * emits entryReady and render appends them at the end of the document. Up and Down in the field
 * are caught by eventFilter and answered from the model's history. The model also drives the
 * running label through signals.
 */
#include "ui/consoleviewcontroller.h"

#include "core/kubectl.h"
#include "ui/consolestyles.h"
#include "ui/palette.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

ConsoleViewController::ConsoleViewController(QWidget* parent)
    : QWidget(parent)
    , model_(new ConsoleModel(this))
    , consoleTextView_(new QTextBrowser(this))
    , commandEntryTextField_(new QLineEdit(this))
    , scriptRunningLabel_(new QLabel(this))
    , clearButton_(new QToolButton(this)) {
    setObjectName(QStringLiteral("consoleView"));
    consoleTextView_->setObjectName(QStringLiteral("consoleTextView"));
    // With openLinks on, a click would make the browser load the target in place of the console
    // text; with it off, the click only emits anchorClicked, which hands the link to the desktop.
    consoleTextView_->setOpenLinks(false);
    consoleTextView_->setReadOnly(true);
    consoleTextView_->setUndoRedoEnabled(false);
    QPalette palette = consoleTextView_->palette();
    if (const auto background = namedColor(QStringLiteral("solarized-base03")))
        palette.setColor(QPalette::Base, *background);
    if (const auto text = namedColor(QStringLiteral("solarized-base2")))
        palette.setColor(QPalette::Text, *text);
    consoleTextView_->setPalette(palette);
    consoleTextView_->document()->setDefaultFont(consoleFont());
    connect(consoleTextView_, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { QDesktopServices::openUrl(QUrl::fromUserInput(url.toString())); });

    commandEntryTextField_->setObjectName(QStringLiteral("commandEntryTextField"));
    QFont fieldFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fieldFont.setPointSize(12);
    commandEntryTextField_->setFont(fieldFont);
    commandEntryTextField_->setPlaceholderText(QStringLiteral("kubectl get pods"));
    // The field's key presses pass through eventFilter before the field sees them; without this,
    // Up and Down would never reach the history.
    commandEntryTextField_->installEventFilter(this);
    connect(commandEntryTextField_, &QLineEdit::editingFinished, this,
            &ConsoleViewController::controlTextDidEndEditing);

    scriptRunningLabel_->setObjectName(QStringLiteral("scriptRunningLabel"));
    scriptRunningLabel_->setVisible(false);
    connect(model_, &ConsoleModel::isScriptRunningChanged, scriptRunningLabel_, &QLabel::setVisible);
    connect(model_, &ConsoleModel::scriptRunningTextChanged, scriptRunningLabel_, &QLabel::setText);

    clearButton_->setObjectName(QStringLiteral("clearLogsButton"));
    clearButton_->setText(QStringLiteral("Clear"));
    clearButton_->setToolTip(QStringLiteral("Clear the console"));
    connect(clearButton_, &QToolButton::clicked, this, &ConsoleViewController::clearLogs);

    connect(model_, &ConsoleModel::entryReady, this, &ConsoleViewController::render);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(consoleTextView_, 1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 2);
    bar->addWidget(commandEntryTextField_, 1);
    bar->addWidget(scriptRunningLabel_);
    bar->addWidget(clearButton_);
    layout->addLayout(bar);
}

// A top-level console closes in QWidget's destructor, and the focus leaving the field then ends
// its editing: that must not reach this controller, which is already gone by then.
ConsoleViewController::~ConsoleViewController() {
    disconnect(commandEntryTextField_, nullptr, this, nullptr);
}

void ConsoleViewController::clearLogs() {
    consoleTextView_->clear();
}

void ConsoleViewController::controlTextDidEndEditing() {
    // Reset before the empty check, so leaving an empty field resets the history position too.
    model_->commandHistoryCursor = 0;
    const QString text = commandEntryTextField_->text();
    if (text.isEmpty())
        return;
    const QStringList words = ConsoleModel::splitCommandWords(text.trimmed());
    // A line of blanks gives no words: running an empty list would print the application's
    // whole environment, secrets included, into the console.
    if (!words.isEmpty() && kubeCtl_)
        kubeCtl_->makeShell()->runAsync(words, true, {},
                                        [](const QString&, const std::optional<QString>&) {});
    // Emptying the field keeps a command from running twice: if Return ends the editing and the
    // focus leaves later, the second call finds no text and returns. The line also goes when it
    // was blank or kubeCtl_ is null.
    commandEntryTextField_->clear();
}

bool ConsoleViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == commandEntryTextField_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up && key->modifiers() == Qt::NoModifier) {
            showInField(model_->historyUp(commandEntryTextField_->text()));
            return true;
        }
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            showInField(model_->historyDown());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// No value leaves the typed text as it is, while an empty string clears the field. Setting the
// text does not end the editing, so a recalled command waits for Return or for the focus to leave.
void ConsoleViewController::showInField(const std::optional<QString>& text) {
    if (!text)
        return;
    commandEntryTextField_->setText(*text);
    commandEntryTextField_->end(false);
}

void ConsoleViewController::render(const ConsoleEntry& entry, const std::optional<ConsoleError>& error) {
    QScrollBar* scroll = consoleTextView_->verticalScrollBar();
    // Measured before inserting: new text raises the maximum, and the old value would then no
    // longer count as the end. A reader who has scrolled up is not pulled down.
    const bool atEnd = scroll->value() >= scroll->maximum();

    QTextCursor cursor(consoleTextView_->document());
    cursor.movePosition(QTextCursor::End);
    for (const ConsolePiece& piece : renderConsoleEntry(entry, error)) {
        const QTextCharFormat& format = consoleFormat(piece.style);
        qsizetype at = 0;
        for (const TextLink& link : piece.links) {
            // Links have to come in ascending order without overlap, as the position only moves
            // forward. In a text of 10 characters, a link at 4 of length 3 inserts 0 to 3 as plain
            // text and 4 to 6 as the link, and moves the position to 7; a next link at 5 is
            // skipped, and 7 to 9 follow as plain text.
            if (link.start < at || link.start + link.length > piece.text.size())
                continue; // a range that does not map onto the text is skipped
            cursor.insertText(piece.text.mid(at, link.start - at), format);
            QTextCharFormat linkFormat = consoleFormat(ConsoleStyle::Link);
            linkFormat.setAnchor(true);
            linkFormat.setAnchorHref(link.value);
            linkFormat.setToolTip(link.value);
            cursor.insertText(piece.text.mid(link.start, link.length), linkFormat);
            at = link.start + link.length;
        }
        cursor.insertText(piece.text.mid(at), format);
    }
    if (atEnd)
        scroll->setValue(scroll->maximum());
}
