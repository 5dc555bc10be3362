/*
 * Opens alerts and the config file chooser as widgets and answers them from code, so no person has
 * to click. The alert tests call showAlert, which returns before an answer exists, then look up
 * the alert by object name, press a button by its title and wait for the callback. The chooser
 * blocks its caller instead, so its test queues the answer before making the call. The main window
 * resolver is state outside the test object, set and cleared again by the one test that needs it.
 */
#include "platform/alerts.h"
#include "platform/kubeconfigchooser.h"

#include "support/drainqueues.h"
#include "support/widgetlookup.h"
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <QTest>
#include <QTimer>

namespace {
// The lookup is recursive, so it finds the alert whether it hangs on the window itself or on a
// view inside it. It gives null when no alert is open, which the tests check before using the
// result.
QWidget* findAlert(QWidget* window) {
    return window->findChild<QWidget*>(QStringLiteral("alertSheet"));
}

} // namespace

class TestAlerts : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        // The alert is requested for a child view, not for the window, as a caller deep in a
        // window would do.
        auto* view = new QWidget(&window);
        window.show();
        std::optional<bool> result;
        showAlert(view, QStringLiteral("Confirm Deletion"), QStringLiteral("Really?"),
                  QStringLiteral("Delete"),
                  withSecond ? std::optional<QString>(QStringLiteral("Cancel")) : std::nullopt, nullptr,
                  [&result](bool first) { result = first; });
        QWidget* alert = findAlert(&window);
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        auto* box = qobject_cast<QMessageBox*>(alert);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Confirm Deletion"));
        QCOMPARE(box->informativeText(), QStringLiteral("Really?"));
        QCOMPARE(box->buttons().size(), withSecond ? 2 : 1);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Delete"));
        // The button must be clicked after this check, because the click is what leads to the
        // callback.
        QVERIFY(!result.has_value()); // returns at once
        buttonTitled(alert, press)->click();
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, firstChosen);
    }

    void accessoryView() {
        QWidget window;
        window.show();
        // Made without a parent: finding it below the alert later proves that showAlert took it
        // into its own widget tree, so it is deleted along with the alert.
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
        // The lambda refers to a local widget, so the resolver is cleared at the end of the test,
        // before that widget is destroyed.
        setMainWindowResolver([&mainWindow] { return &mainWindow; });
        bool called = false;
        showAlert(nullptr, QStringLiteral("m"), QStringLiteral("i"), QStringLiteral("OK"), std::nullopt,
                  nullptr, [&called](bool) { called = true; });
        QVERIFY(findAlert(&mainWindow));
        buttonTitled(findAlert(&mainWindow), QStringLiteral("OK"))->click();
        QTRY_VERIFY(called);

        setMainWindowResolver([] { return nullptr; });
        called = false;
        showAlert(nullptr, QStringLiteral("m"), QStringLiteral("i"), QStringLiteral("OK"), std::nullopt,
                  nullptr, [&called](bool) { called = true; });
        // Pending work must run first; otherwise a callback still waiting in a queue would go
        // unnoticed by the next check.
        QVERIFY(drainQueues());
        QVERIFY(!called);
        QWidgetList shown;
        // Only visible windows count, since a dismissed alert could still exist as a hidden
        // top-level widget.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                shown.append(widget);
        QCOMPARE(shown, QWidgetList{&mainWindow}); // nothing was shown
        setMainWindowResolver({});
    }

    void kubeConfigChooser_data() {
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("title");
        QTest::newRow("with title") << true << true << "Production";
        QTest::newRow("with title left empty") << true << true << "";
        QTest::newRow("without title field") << false << true << "";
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

        // Queued before the chooser opens, because chooseKubeConfigFile returns only once its
        // dialog is closed. The dialog's own event loop runs this lambda, and the locals it refers
        // to are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose a kubernetes config file"));
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("titlebarNameField"));
            QVERIFY(field);
            // The name field exists in both modes and is merely hidden without a title, so it can
            // be looked up and filled either way.
            QCOMPARE(field->isVisibleTo(dialog), withTitle);
            QCOMPARE(field->size(), QSize(200, 24));
            field->setText(title);
            dialog->selectFile(config);
            if (accept)
                QMetaObject::invokeMethod(dialog, "accept");
            else
                dialog->reject();
        });
        const auto chosen = chooseKubeConfigFile(withTitle);
        // A cancelled dialog gives no value at all, even though a title was typed: the "cancelled"
        // row enters "x" and expects nothing back.
        QCOMPARE(chosen.has_value(), accept);
        if (chosen) {
            QCOMPARE(chosen->first, config);
            QCOMPARE(chosen->second, title);
        }
    }
};

QTEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
