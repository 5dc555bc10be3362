#pragma once

// Drives the application's own open panel as a person would, while the code under test waits in
// the panel's exec(): the folder typed into the name field and Return, entries Ctrl-clicked in the
// list, text typed into an accessory field, then Open or Cancel. Widgets only (ui suites).

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

struct FileDialogSteps {
    QString folder;     // typed into the name field, then Return; empty: stay
    QStringList picks;  // names in that folder, Ctrl-clicked in the list in this order
    QString fieldName;  // object name of an accessory field to type into
    QString fieldText;  // what is typed there
    bool accept = true; // Open, or Cancel
    // The folder typed and Return, or entered as a click in the sidebar would: Return in the
    // create panel's field is answered once the event loop is back, which a driver running from a
    // posted call never lets it be.
    bool typeFolder = true;
};

// What the driver saw; read it after the panel has closed.
struct FileDialogReport {
    bool shown = false;
    QString error; // empty when every step could be taken
    QString title;
    QString directory; // the folder it opened in
};

inline QFileDialog* shownFileDialog(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == objectName)
            return dialog;
    return nullptr;
}

// Starts watching for the panel named `objectName`; it is driven once it shows. A panel the steps
// cannot drive is cancelled, so a test fails with the reason instead of waiting for ever.
inline std::shared_ptr<FileDialogReport> driveFileDialog(const QString& objectName, FileDialogSteps steps,
                                                         int timeoutMs = 15000) {
    auto report = std::make_shared<FileDialogReport>();
    QTimer::singleShot(0, [objectName, steps, report, timeoutMs] {
        QFileDialog* dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = shownFileDialog(objectName)) != nullptr; }, timeoutMs)) {
            report->error = QStringLiteral("no panel showed");
            return;
        }
        report->shown = true;
        report->title = dialog->windowTitle();
        report->directory = dialog->directory().absolutePath();
        const auto fail = [&](const QString& why) {
            report->error = why;
            dialog->reject();
        };
        // Typed text reaches a field only in the active window, as on a desktop.
        dialog->activateWindow();
        if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); },
                             timeoutMs))
            return fail(QStringLiteral("the panel did not become active"));
        if (!steps.folder.isEmpty() && !steps.typeFolder)
            dialog->setDirectory(steps.folder);
        if (!steps.folder.isEmpty() && steps.typeFolder) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return fail(QStringLiteral("no name field"));
            name->setFocus();
            QTest::keyClicks(name, steps.folder);

            // The name field offers completions as one types; the first Return takes a completion
            // when its list is open.
            if (name->completer() && name->completer()->popup()->isVisible())
                QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
            QTest::keyClick(name, Qt::Key_Return);
            const QString wanted = QDir(steps.folder).absolutePath();
            if (!QTest::qWaitFor([&] { return dialog->directory().absolutePath() == wanted; }, timeoutMs))
                return fail(QStringLiteral("the panel did not enter %1 (it shows %2, its field holds %3)")
                                .arg(wanted, dialog->directory().absolutePath(), name->text()));
        }
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        // A panel that filters its list shows the files through a proxy.
        auto* proxy = list ? qobject_cast<QAbstractProxyModel*>(list->model()) : nullptr;
        auto* model = qobject_cast<QFileSystemModel*>(proxy  ? proxy->sourceModel()
                                                      : list ? list->model()
                                                             : nullptr);
        for (const QString& pick : steps.picks) {
            if (!model)
                return fail(QStringLiteral("no list"));
            const QString path = dialog->directory().absoluteFilePath(pick);
            QRect at;
            // The list fills as the folder is read.
            if (!QTest::qWaitFor(
                    [&] {
                        const QModelIndex index =
                            proxy ? proxy->mapFromSource(model->index(path)) : model->index(path);
                        at = index.isValid() ? list->visualRect(index) : QRect();
                        return at.isValid() && list->viewport()->rect().contains(at.center());
                    },
                    timeoutMs))
                return fail(QStringLiteral("%1 is not in the list").arg(pick));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at.center());
        }
        if (!steps.fieldName.isEmpty()) {
            auto* field = dialog->findChild<QLineEdit*>(steps.fieldName);
            if (!field)
                return fail(QStringLiteral("no field %1").arg(steps.fieldName));
            field->setFocus();
            QTest::keyClicks(field, steps.fieldText);
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* button =
            buttons ? buttons->button(steps.accept ? QDialogButtonBox::Open : QDialogButtonBox::Cancel)
                    : nullptr;
        if (!button)
            return fail(QStringLiteral("no button"));
        if (!button->isEnabled())
            return fail(QStringLiteral("%1 is disabled").arg(button->text()));
        QTest::mouseClick(button, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return !dialog->isVisible(); }, timeoutMs))
            return fail(QStringLiteral("the panel stayed open"));
    });
    return report;
}
