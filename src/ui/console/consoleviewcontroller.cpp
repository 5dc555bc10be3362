#include "ui/console/consoleviewcontroller.h"

#include "core/kubectl/kubectl.h"
#include "platform/openurl.h"
#include "ui/console/consolestyles.h"
#include "ui/style/palette.h"

#include <QApplication>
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

ConsoleViewController::ConsoleViewController(const KubeCtl* kubeCtl, QWidget* parent)
    : QWidget(parent)
    , kubeCtl_(kubeCtl)
    , model_(new ConsoleModel(this))
    , consoleTextView_(new QTextBrowser(this))
    , commandEntryTextField_(new QLineEdit(this))
    , scriptRunningLabel_(new QLabel(this))
    , clearButton_(new QToolButton(this)) {
    setObjectName(QStringLiteral("consoleView"));
    consoleTextView_->setObjectName(QStringLiteral("consoleTextView"));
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
            [](const QUrl& url) { openUrl(QUrl::fromUserInput(url.toString())); });

    commandEntryTextField_->setObjectName(QStringLiteral("commandEntryTextField"));
    QFont fieldFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fieldFont.setPointSize(12);
    commandEntryTextField_->setFont(fieldFont);
    commandEntryTextField_->setPlaceholderText(QStringLiteral("kubectl get pods"));
    // Not editingFinished: it also fires when the window stops being the active one or a menu
    // opens, which would run a line still being typed. Return and Enter come here; Tab and
    // the focus moving on are seen by the event filter.
    commandEntryTextField_->installEventFilter(this);
    connect(commandEntryTextField_, &QLineEdit::returnPressed, this,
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

ConsoleViewController::~ConsoleViewController() {
    // The field outlives this part of the object: closing the window it is in moves its focus
    // away, and nothing may run then.
    commandEntryTextField_->removeEventFilter(this);
    disconnect(commandEntryTextField_, nullptr, this, nullptr);
}

void ConsoleViewController::clearLogs() {
    consoleTextView_->clear();
}

void ConsoleViewController::controlTextDidEndEditing() {
    model_->commandHistoryCursor = 0;
    const QString text = commandEntryTextField_->text();
    if (text.isEmpty())
        return;
    const QStringList words = ConsoleModel::splitCommandWords(text.trimmed());
    // A line of blanks gives no words: running an empty list would print the application's
    // whole environment, secrets included, into the console.
    if (!words.isEmpty() && kubeCtl_) {
        // The user's own command (a watch, a long program) runs as long as it runs.
        std::shared_ptr<Shell> shell = kubeCtl_->makeShell();
        shell->timeLimit.reset();
        shell->runAsync(words, true, {}, [](const QString&, const std::optional<QString>&) {});
    }
    commandEntryTextField_->clear();
}

bool ConsoleViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == commandEntryTextField_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's arrows carry the keypad modifier (on macOS every arrow key does).
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (key->key() == Qt::Key_Up && plain) {
            showInField(model_->historyUp(commandEntryTextField_->text()));
            return true;
        }
        if (key->key() == Qt::Key_Down && plain) {
            showInField(model_->historyDown());
            return true;
        }
    }
    if (watched == commandEntryTextField_ && event->type() == QEvent::FocusOut &&
        focusMovedOnInWindow(static_cast<QFocusEvent*>(event)->reason()))
        controlTextDidEndEditing();
    return QWidget::eventFilter(watched, event);
}

bool ConsoleViewController::focusMovedOnInWindow(Qt::FocusReason reason) const {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        break;
    default:
        // The window stopped being the active one, or a menu or pop-up took the keys for a
        // while: the user has not finished the line.
        return false;
    }
    // A field that is being hidden (its window's page or pane goes) hands its focus on too.
    const QWidget* next = QApplication::focusWidget();
    return commandEntryTextField_->isVisible() && next && next != commandEntryTextField_ &&
           next->window() == commandEntryTextField_->window();
}

void ConsoleViewController::showInField(const std::optional<QString>& text) {
    if (!text)
        return;
    commandEntryTextField_->setText(*text);
    commandEntryTextField_->end(false);
}

void ConsoleViewController::render(const ConsoleEntry& entry, const std::optional<ConsoleError>& error) {
    QScrollBar* scroll = consoleTextView_->verticalScrollBar();
    const bool atEnd = scroll->value() >= scroll->maximum();

    QTextCursor cursor(consoleTextView_->document());
    cursor.movePosition(QTextCursor::End);
    for (const ConsolePiece& piece : renderConsoleEntry(entry, error)) {
        const QTextCharFormat& format = consoleFormat(piece.style);
        qsizetype at = 0;
        for (const TextLink& link : piece.links) {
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
