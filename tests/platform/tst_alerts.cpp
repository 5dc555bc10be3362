/*
 * Drives the message alerts, the start-up failure dialog and the kubeconfig chooser by finding
 * their widgets and pressing them as a user would. showAlert returns at once, so those tests find
 * the alert below its window, click a button and spin the event loop until the callback has stored
 * its answer. The other two calls block, so their tests queue a zero-delay timer first, and its
 * lambda works the dialog from inside the call. The main window resolver is state that outlives a
 * single test, so the test that sets it also clears it.
 */
#include "platform/alerts.h"
#include "platform/kubeconfigchooser.h"

#include "support/drainqueues.h"
#include "support/widgetlookup.h"
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <QTest>
#include <QTimer>

namespace {
// Searches all descendants, so it finds the alert whether it hangs on the window itself or on a
// view inside it. Null when there is none.
QWidget* findAlert(QWidget* window) {
    return window->findChild<QWidget*>(QStringLiteral("alertSheet"));
}

} // namespace

class TestAlerts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // firstChosen is the bool the callback must receive: pressing "Cancel" in the two-button row
    // gives false, while "Delete" gives true with or without a second button.
    void buttons_data() {
        QTest::addColumn<bool>("withSecond");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("firstChosen");
        QTest::newRow("first of two") << true << "Delete" << true;
        QTest::newRow("second of two") << true << "Cancel" << false;
        QTest::newRow("only button") << false << "Delete" << true;
    }
    void buttons() {
        QFETCH(bool, withSecond);
        QFETCH(QString, press);
        QFETCH(bool, firstChosen);
        QWidget window;
        auto* view = new QWidget(&window);
        window.show();
        // Empty until the callback runs, which keeps "not answered yet" apart from an answer of
        // false.
        std::optional<bool> result;
        showAlert(view, QStringLiteral("Confirm Deletion"), QStringLiteral("Really?"),
                  QStringLiteral("Delete"),
                  withSecond ? std::optional<QString>(QStringLiteral("Cancel")) : std::nullopt, nullptr,
                  [&result](bool first) { result = first; });
        QWidget* alert = findAlert(&window);
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        // Window modality blocks input to the alert's own window and its ancestors, not to the
        // whole application.
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        auto* box = qobject_cast<QMessageBox*>(alert);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Confirm Deletion"));
        QCOMPARE(box->informativeText(), QStringLiteral("Really?"));
        QCOMPARE(box->buttons().size(), withSecond ? 2 : 1);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Delete"));
        QVERIFY(!result.has_value()); // returns at once
        buttonTitled(alert, press)->click();
        // Polls while events are processed, so the callback may arrive on a later turn of the
        // event loop than the click.
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, firstChosen);
    }

    // A pod's generated name stays on one line of the question, however short the rest is.
    void aNameStaysOnOneLine_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a generated pod name") << "frontend-7d9c8b6f5-x2x7q";
        QTest::newRow("a long job name") << "manually-run-nightly-database-backup--x7k2p-abcde";
    }
    void aNameStaysOnOneLine() {
        QFETCH(QString, name);
        QWidget window;
        window.resize(400, 300);
        window.show();
        const QString question = QStringLiteral("Are you sure you want to delete the pod \"%1\"?").arg(name);
        showAlert(&window, QStringLiteral("Confirm Deletion"), question, QStringLiteral("Delete"),
                  QStringLiteral("Cancel"), nullptr, {});
        auto* box = qobject_cast<QMessageBox*>(findAlert(&window));
        QVERIFY(box);
        // The label has its final width only once the box is laid out and on screen, so measuring
        // waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), question);
        // The word with the name and the quotes fits the label's width, so no line breaks in it.
        const QString word = "\"" + name + "\"?";
        // For the first row the word is "frontend-7d9c8b6f5-x2x7q"? with its quotes and question
        // mark. Its hyphens are places where word wrap may break, so the label has to be at least
        // as wide as the whole word in its own font.
        QVERIFY2(label->contentsRect().width() >= QFontMetrics(label->font()).horizontalAdvance(word),
                 qPrintable(QString::number(label->contentsRect().width())));
        box->reject();
    }

    void accessoryView() {
        QWidget window;
        window.show();
        // Created without a parent; the lookup below shows that the alert has taken it in as a
        // descendant, and a Qt parent deletes its children.
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("replicas"));
        std::optional<bool> result;
        showAlert(&window, QStringLiteral("Scale"), QString(), QStringLiteral("OK"), QStringLiteral("Cancel"),
                  field, [&result](bool first) { result = first; });
        QWidget* alert = findAlert(&window);
        QVERIFY(alert);
        QCOMPARE(alert->findChild<QLineEdit*>(QStringLiteral("replicas")), field);
        buttonTitled(alert, QStringLiteral("OK"))->click();
        QTRY_VERIFY(result.has_value());
        QVERIFY(*result);
    }

    void noViewFallsBackToTheMainWindow() {
        QWidget mainWindow;
        mainWindow.show();
        // The lambda holds a reference to a local window, so the resolver must not stay set after
        // this test.
        setMainWindowResolver([&mainWindow] { return &mainWindow; });
        bool called = false;
        showAlert(nullptr, QStringLiteral("m"), QStringLiteral("i"), QStringLiteral("OK"), std::nullopt,
                  nullptr, [&called](bool) { called = true; });
        QVERIFY(findAlert(&mainWindow));
        buttonTitled(findAlert(&mainWindow), QStringLiteral("OK"))->click();
        QTRY_VERIFY(called);

        // With neither a view nor a main window there is nothing to attach to: no alert may
        // appear, and the callback must not run either.
        setMainWindowResolver([] { return nullptr; });
        called = false;
        showAlert(nullptr, QStringLiteral("m"), QStringLiteral("i"), QStringLiteral("OK"), std::nullopt,
                  nullptr, [&called](bool) { called = true; });
        // Pending events are processed first; otherwise a callback that was merely queued would go
        // unnoticed by the next check.
        QVERIFY(drainQueues());
        QVERIFY(!called);
        QWidgetList shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                shown.append(widget);
        QCOMPARE(shown, QWidgetList{&mainWindow}); // nothing was shown
        setMainWindowResolver({});
    }

    // A failure at start-up is shown in a critical dialog besides standard error; the call
    // returns once the user has closed it, with its button or with Return.
    void startupFailureDialog_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("withMouse");
        QTest::newRow("kubectl missing, OK clicked")
            << "Marrowvane cannot start: its kubectl is missing (/opt/m/libexec/marrowvane/kubectl)." << true;
        QTest::newRow("no cache folder, Return pressed")
            << "Unable to create cache directory: cannot create the folder /root/.cache/x" << false;
    }
    void startupFailureDialog() {
        QFETCH(QString, message);
        QFETCH(bool, withMouse);
        QString shown;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool closed = false;
        // Must be queued before the blocking call, whose own event loop fires it. A failing check
        // in the lambda leaves only the lambda, so `closed` tells the outer test that the button
        // was reached.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(box->isVisible());
            shown = box->text();
            title = box->windowTitle();
            icon = box->icon();
            // The button text may carry a mnemonic marker or not, so both spellings are tried.
            QAbstractButton* ok = buttonTitled(box, QStringLiteral("&OK"));
            if (!ok)
                ok = buttonTitled(box, QStringLiteral("OK"));
            QVERIFY(ok);
            closed = true;
            if (withMouse)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        reportStartupFailure(message, true);
        QVERIFY(closed);
        QCOMPARE(shown, message);
        QCOMPARE(title, QStringLiteral("Marrowvane"));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void kubeConfigChooser_data() {
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("title");
        QTest::newRow("with title") << true << true << "Production";
        QTest::newRow("with title left empty") << true << true << "";
        QTest::newRow("without title field") << false << true << "";
        // A file is selected and a title typed here too, yet cancelling must return no value at
        // all.
        QTest::newRow("cancelled") << true << false << "x";
    }
    void kubeConfigChooser() {
        QFETCH(bool, withTitle);
        QFETCH(bool, accept);
        QFETCH(QString, title);
        QTemporaryDir dir;
        const QString config = dir.filePath("config");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose a kubernetes config file"));
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("titlebarNameField"));
            QVERIFY(field);
            // The title field exists in both variants and is merely hidden when not wanted, so it
            // is found first and its visibility compared afterwards.
            QCOMPARE(field->isVisibleTo(dialog), withTitle);
            QCOMPARE(field->size(), QSize(200, 24));
            field->setText(title);
            dialog->selectFile(config);
            // QFileDialog makes accept() protected, so it is invoked by name through the
            // meta-object; reject() is public and can be called directly.
            if (accept)
                QMetaObject::invokeMethod(dialog, "accept");
            else
                dialog->reject();
        });
        const auto chosen = chooseKubeConfigFile(withTitle);
        QCOMPARE(chosen.has_value(), accept);
        // An accepted choice pairs the file's path with the title; a title left empty comes back
        // as an empty string, not as a cancelled choice.
        if (chosen) {
            QCOMPARE(chosen->first, config);
            QCOMPARE(chosen->second, title);
        }
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
