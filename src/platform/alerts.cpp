/*
 * Shows warnings as window-modal sheets that report back through a callback, and prints start-up
 * failures. showAlert picks the window, then takes one of two paths: a hand-built dialog when
 * there is an accessory widget, a QMessageBox otherwise. Both open without blocking, delete
 * themselves once finished, and turn the outcome into one bool for the completion. The window for
 * alerts without a view comes from a resolver that has to be installed beforehand.
 */
#include "platform/alerts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace {
// A static inside a function is built on first use, so the slot is ready even if it is reached
// during static initialisation. The reference lets the setter and the reader share one object.
std::function<QWidget*()>& resolverSlot() {
    static std::function<QWidget*()> resolver;
    return resolver;
}

// An alert with an accessory widget: QMessageBox cannot hold one, so a small dialog in its shape.
QDialog* makeAccessoryAlert(QWidget* window, const QString& message, const QString& informativeText,
                            const QString& firstButton, const std::optional<QString>& secondButton,
                            QWidget* accessoryView, QPushButton** first) {
    auto* dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("alertSheet"));
    auto* layout = new QVBoxLayout(dialog);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(dialog);
    icon->setPixmap(dialog->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* messageLabel = new QLabel(message, dialog);
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    messageLabel->setWordWrap(true);
    texts->addWidget(messageLabel);
    auto* informative = new QLabel(informativeText, dialog);
    informative->setWordWrap(true);
    texts->addWidget(informative);
    top->addLayout(texts, 1);
    layout->addLayout(top);
    // The dialog becomes the owner of the accessory widget, which is deleted along with it. A
    // caller that needs its contents must read them in the completion at the latest.
    accessoryView->setParent(dialog);
    layout->addWidget(accessoryView);
    auto* buttons = new QDialogButtonBox(dialog);
    *first = buttons->addButton(firstButton, QDialogButtonBox::AcceptRole);
    (*first)->setDefault(true);
    if (secondButton)
        buttons->addButton(*secondButton, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}
} // namespace

void setMainWindowResolver(std::function<QWidget*()> resolver) {
    resolverSlot() = std::move(resolver);
}

// The resolver is asked at every call, so the answer follows the window that is current then.
// Before one is installed the result is null.
QWidget* mainWindowWidget() {
    const auto& resolver = resolverSlot();
    return resolver ? resolver() : nullptr;
}

namespace {
// The sheet is as wide as its longest word, so an object's name (one word, broken only at its
// hyphens otherwise) stays on one line; up to a width that still fits beside a window.
void keepWordsWhole(QMessageBox* box) {
    // This is Qt's internal name for the label that setInformativeText creates, so the text has to
    // be set before this runs. If no such label is found, the box keeps its ordinary width.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& word :
         label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    constexpr int kMostWidth = 600;
    // One average character is added as slack. With an average of 7 pixels, a widest word of 380
    // gives a minimum of 387, while one of 700 is held at 600 and may still break.
    label->setMinimumWidth(std::min(widest + metrics.averageCharWidth(), kMostWidth));
}
} // namespace

void showAlert(QWidget* view, const QString& message, const QString& informativeText,
               const QString& firstButton, const std::optional<QString>& secondButton, QWidget* accessoryView,
               const std::function<void(bool)>& completion) {
    // The main window is looked up only when no view is given. On the early return nobody has
    // taken over the accessory widget, so it stays with the caller.
    QWidget* window = view ? view->window() : mainWindowWidget();
    if (!window)
        return;
    if (accessoryView) {
        QPushButton* first = nullptr;
        QDialog* dialog = makeAccessoryAlert(window, message, informativeText, firstButton, secondButton,
                                             accessoryView, &first);
        dialog->setWindowModality(Qt::WindowModal);
        // deleteLater only schedules the deletion for when control is back in the event loop, so
        // the completion can still read the dialog's widgets. Escape rejects the dialog and
        // therefore reports false.
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion](int result) {
            dialog->deleteLater();
            if (completion)
                completion(result == QDialog::Accepted);
        });
        dialog->open();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, window);
    box->setObjectName(QStringLiteral("alertSheet"));
    box->setInformativeText(informativeText);
    keepWordsWhole(box);
    QPushButton* first = box->addButton(firstButton, QMessageBox::AcceptRole);
    box->setDefaultButton(first);
    // The reject role makes the second button the one Escape chooses, which reports false. With a
    // single button Escape counts as pressing it and reports true.
    if (secondButton)
        box->addButton(*secondButton, QMessageBox::RejectRole);
    else
        box->setEscapeButton(first);
    box->setWindowModality(Qt::WindowModal);
    // The result number is ignored because for custom buttons it is an opaque value; comparing the
    // clicked button is what tells the two apart.
    QObject::connect(box, &QMessageBox::finished, box, [box, first, completion](int) {
        const bool firstChosen = box->clickedButton() == first;
        box->deleteLater();
        if (completion)
            completion(firstChosen);
    });
    box->open();
}

// The message is written and flushed first, since the critical box blocks until it is dismissed.
// Asking for the dialog requires an existing QApplication.
void reportStartupFailure(const QString& message, bool withDialog) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::fflush(stderr);
    if (withDialog)
        QMessageBox::critical(nullptr, QStringLiteral("Marrowvane"), message);
}

// These two Qt platform plugins run without putting windows on a display.
bool windowsReachAScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
