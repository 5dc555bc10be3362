/*
 * Drives the console view offscreen from its model and its entry field and checks what reaches the
 * screen, the console's entries and kubectl. Tests of display and history give the view no front
 * end and add entries straight to its console, then wait until the text shows up. Tests of typed
 * commands send real key and mouse events to a recorder that stands in for kubectl and writes a
 * JSON line per run, which is read back from a log named after the data row. The recorder has to
 * be installed before the first of these tests, and a window has to be active before keys are
 * sent, since focus decides when a line runs.
 */
#include "core/kubectl/kubectl.h"
#include "core/process/dispatchqueue.h"
#include "support/drainqueues.h"
#include "support/recorderkubectl.h"
#include "support/testpaths.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/style/palette.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Returns one object per non-blank line of the log. A log that cannot be opened gives an empty
// list, so a run that has not started yet and no run at all both count as 0; callers wait for 1,
// or let the queues drain before they trust a 0.
QList<QJsonObject> recordedRuns(const QString& log) {
    QList<QJsonObject> runs;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            runs.append(QJsonDocument::fromJson(line).object());
    return runs;
}

// The character format at the first occurrence of `text` in the console.
QTextCharFormat formatAt(QTextBrowser* view, const QString& text) {
    // A cursor reports the format of the character before it, hence the step of one: for a match
    // starting at 10, position 11 gives the format of character 10. The text has to be in the
    // document already, as a failed search is not reported.
    QTextCursor found = view->document()->find(text);
    QTextCursor at(view->document());
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}
} // namespace

class TestConsoleView : public QObject {
    Q_OBJECT

private:
    RecorderKubectl recorder_;

private Q_SLOTS:
    // A failure here makes Qt Test skip every test function, so none of them runs without the
    // recorder in place.
    void initTestCase() { QVERIFY(recorder_.install()); }

    void rendersEntriesWithTheirStyles() {
        ConsoleViewController view(nullptr);
        view.console()->addEntry("kubectl get pods",
                                 "web-1\tRunning\nsee https://example.com/docs for more\n", std::nullopt);
        view.console()->addEntry(QString(), QString(),
                                 ConsoleError{"Console", -1, "No namespaces could be loaded."});
        QTRY_VERIFY(view.consoleTextView()->toPlainText().contains("No namespaces"));
        const QStringList lines = view.consoleTextView()->toPlainText().split('\n');
        QVERIFY2(lines.at(0).endsWith(QString(QChar(0xE0B0)) + " kubectl get pods"), qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), QStringLiteral("web-1\tRunning"));
        QCOMPARE(lines.at(2), QStringLiteral("see https://example.com/docs for more"));
        QCOMPARE(lines.at(3), QString());                            // the response's own final newline
        QVERIFY(lines.at(4).endsWith(QString(QChar(0xE0B0)) + " ")); // empty command line
        QCOMPARE(lines.at(5), QStringLiteral("No namespaces could be loaded."));

        // The address ends at the blank before "for", and the whole of it has to be the target.
        // Looking at "for more" on the same line then shows that the link's format stops there and
        // does not run on.
        const QTextCharFormat link = formatAt(view.consoleTextView(), "https://example.com/docs");
        QVERIFY(link.isAnchor());
        QCOMPARE(link.anchorHref(), QStringLiteral("https://example.com/docs"));
        QVERIFY(link.fontUnderline());
        QCOMPARE(link.foreground().color(), *namedColor("solarized-blue"));
        const QTextCharFormat plain = formatAt(view.consoleTextView(), "for more");
        QVERIFY(!plain.isAnchor());
        QCOMPARE(plain.foreground().color(), *namedColor("solarized-base2"));
        QCOMPARE(formatAt(view.consoleTextView(), "No namespaces").foreground().color(),
                 *namedColor("solarized-red"));
        // The first 19 characters of a command line are its stamp, which is told apart by its
        // background and not by its text colour.
        const QString stamp = lines.at(0).left(19);
        QCOMPARE(formatAt(view.consoleTextView(), stamp).background().color(), *namedColor("solarized-blue"));
    }

    // Covers three cases in turn: a view at its end follows new entries, one scrolled up stays
    // where it is, and one brought back to the end follows again.
    void scrollFollowsOnlyAtTheEnd() {
        ConsoleViewController view(nullptr);
        view.resize(500, 200);
        view.show();
        // Sixty entries of a command and a response overflow a view 200 pixels high many times
        // over, which leaves room to scroll to 10 and still be far from the end.
        for (int i = 0; i < 60; ++i)
            view.console()->addEntry(QStringLiteral("command %1").arg(i), "line\n", std::nullopt);
        QScrollBar* scroll = view.consoleTextView()->verticalScrollBar();
        QTRY_VERIFY(view.consoleTextView()->toPlainText().contains("command 59"));
        // The range of the scroll bar depends on the layout of the text, so it gets a wait of its
        // own after the text has arrived.
        QTRY_VERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum()); // followed while at the end

        scroll->setValue(10); // the user reads older entries
        view.console()->addEntry("newer", "x\n", std::nullopt);
        QTRY_VERIFY(view.consoleTextView()->toPlainText().contains("newer"));
        QCOMPARE(scroll->value(), 10);

        // Reaching the end is what turns following on again; no other call is made for it.
        scroll->setValue(scroll->maximum());
        view.console()->addEntry("newest", "y\n", std::nullopt);
        QTRY_VERIFY(view.consoleTextView()->toPlainText().contains("newest"));
        QCOMPARE(scroll->value(), scroll->maximum());
    }

    // The ways the user ends a line: each runs it once.
    void typedCommands_data() {
        // "ending" selects the branch in typedCommands that finishes the line, and "argv" holds
        // the expected arguments without the program's name. An empty "argv" means that neither a
        // run nor a console entry may come of it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("argv");
        // Blanks around the line are dropped and the quotes group words: four arguments are
        // expected, the last being app in (a, b) with its inner blanks kept.
        QTest::newRow("quoted selector") << "  kubectl get pods -l \"app in (a, b)\"  "
                                         << "Return" << QStringList{"get", "pods", "-l", "app in (a, b)"};
        QTest::newRow("keypad Enter") << "kubectl get ns"
                                      << "Enter" << QStringList{"get", "ns"};
        QTest::newRow("Tab") << "kubectl version"
                             << "Tab" << QStringList{"version"};
        QTest::newRow("Backtab") << "kubectl version"
                                 << "Backtab" << QStringList{"version"};
        QTest::newRow("a click on another field") << "kubectl get pods"
                                                  << "click" << QStringList{"get", "pods"};
        QTest::newRow("focus leaving runs it") << "kubectl version"
                                               << "focus" << QStringList{"version"};
        QTest::newRow("blank line runs nothing") << "   "
                                                 << "Return" << QStringList{};
    }
    void typedCommands() {
        QFETCH(QString, typed);
        QFETCH(QString, ending);
        QFETCH(QStringList, argv);
        // Each row has a log of its own, otherwise the runs of earlier rows would add to the
        // count.
        const QString log = recorder_.filePath(QStringLiteral("typed-%1.log").arg(QTest::currentDataTag()));
        RecorderKubectl::record(log, "done\n");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        KubeCtl front;
        front.configPath = recorder_.filePath("window-kubeconfig");
        auto* view = new ConsoleViewController(&front);
        auto* other = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(other);
        // The lambda holds a plain pointer to the view, so it may not be called once the window
        // has destroyed the view. The resolver is emptied at the end of the test, while the view
        // still exists.
        setMainConsoleResolver([view] { return view->console(); });
        window.show();
        // Key events and focus changes only behave as they do for a user when the window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit* field = view->commandEntryTextField();
        field->setFocus();
        QTest::keyClicks(field, typed);
        if (ending == QLatin1String("Return"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (ending == QLatin1String("Enter"))
            QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        else if (ending == QLatin1String("Tab"))
            QTest::keyClick(field, Qt::Key_Tab);
        else if (ending == QLatin1String("Backtab"))
            QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (ending == QLatin1String("click"))
            QTest::mouseClick(other, Qt::LeftButton);
        else
            other->setFocus();
        // The field is emptied by every ending, the blank line included, which makes this the
        // common sign that the line was taken.
        QTRY_COMPARE(field->text(), QString());
        if (argv.isEmpty()) {
            QVERIFY(drainQueues()); // a run would have been started by now
            QCOMPARE(recordedRuns(log).size(), 0);
            QCOMPARE(view->console()->entries().size(), 0);
        } else {
            // A process has to start and write its line, so this wait is longer than the default
            // of five seconds.
            QTRY_COMPARE_WITH_TIMEOUT(recordedRuns(log).size(), 1, 10000);
            const QJsonObject run = recordedRuns(log).first();
            QCOMPARE(run.value("argv").toVariant().toStringList(), argv);
            QCOMPARE(run.value("env").toObject().value("KUBECONFIG").toString(), front.configPath);
            // The recorder writes the log, while the entry is added by the console, so one being
            // there does not mean the other is.
            QTRY_COMPARE(view->console()->entries().size(), 1);
            // The echo shows the words joined by blanks: typed quotes do not come back.
            QCOMPARE(view->console()->entries().first().command, (QStringList{"kubectl"} + argv).join(' '));
        }
        setMainConsoleResolver({});
        qunsetenv("RECORDER_STDOUT");
    }

    // A line being typed is not run because the window stops being the active one, a menu opens,
    // the console's page is put away or the console goes: only the user's own ending runs it.
    void halfTypedLineWaits_data() {
        // After "close" and "delete" the field is gone and only the absence of a run can be
        // checked. The other three go on to finish the line and run it.
        QTest::addColumn<QString>("happening");
        QTest::newRow("another window becomes active") << "deactivate";
        QTest::newRow("a menu of the menu bar opens") << "menu";
        QTest::newRow("another page of the window is shown") << "page";
        QTest::newRow("the window closes") << "close";
        QTest::newRow("the console, a window of its own, is deleted") << "delete";
    }
    void halfTypedLineWaits() {
        QFETCH(QString, happening);
        // As above, the log is named after the row, so a count of 0 or 1 belongs to this event
        // alone.
        const QString log = recorder_.filePath(QStringLiteral("waiting-%1.log").arg(QTest::currentDataTag()));
        qputenv("RECORDER_LOG", log.toLocal8Bit());
        KubeCtl front; // outlives the window
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* menuBar = new QMenuBar;
        layout->setMenuBar(menuBar);
        QMenu* fileMenu = menuBar->addMenu(QStringLiteral("File"));
        fileMenu->addAction(QStringLiteral("New Window"));
        auto* pages = new QTabWidget;
        layout->addWidget(pages);
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        auto* view = new ConsoleViewController(&front);
        // Added to the layout, the view belongs to the window and dies with it. For "delete" it
        // stays without a parent, which makes it a top-level widget that the test has to delete
        // itself.
        if (happening != QLatin1String("delete")) // else a window of its own, closed as it goes
            pageLayout->addWidget(view);
        pageLayout->addWidget(new QLineEdit);
        pages->addTab(page, QStringLiteral("console"));
        pages->addTab(new QLineEdit, QStringLiteral("other"));
        QWidget* shown = happening == QLatin1String("delete") ? static_cast<QWidget*>(view) : window.get();
        shown->show();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QLineEdit* field = view->commandEntryTextField();
        field->setFocus();
        const QString typed = QStringLiteral("kubectl delete pod web-1");
        QTest::keyClicks(field, typed);

        if (happening == QLatin1String("close") || happening == QLatin1String("delete")) {
            if (happening == QLatin1String("close"))
                window.reset();
            else
                delete view;
            // Whatever was started has been handed to the workers, and they are done.
            QCoreApplication::sendPostedEvents();
            // The order matters: posted events go first because they may still hand work to the
            // queue, and only then does an idle queue prove that nothing was started.
            QVERIFY(DispatchQueue::shellQueue().waitForDone(10000));
            QCOMPARE(recordedRuns(log).size(), 0);
            // The view and its field no longer exist, so nothing below may be reached in these two
            // cases.
            return;
        }
        // The second window lives only in this block. The text is checked while that window is
        // active, and the first one is made active again before the other is destroyed.
        if (happening == QLatin1String("deactivate")) {
            QWidget other;
            other.show();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QCOMPARE(field->text(), typed);
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        } else if (happening == QLatin1String("page")) {
            // The page going hides the field, which hands its focus on within the window.
            pages->setCurrentIndex(1);
            QVERIFY(!field->isVisible());
            QCOMPARE(field->text(), typed);
            pages->setCurrentIndex(0);
        } else {
            // The action's geometry is in the menu bar's own coordinates, so its centre can be
            // clicked as it is.
            QTest::mouseClick(menuBar, Qt::LeftButton, {},
                              menuBar->actionGeometry(fileMenu->menuAction()).center());
            QTRY_VERIFY(fileMenu->isVisible());
            QCOMPARE(field->text(), typed);
            // An open menu takes the keyboard, so it has to be closed before the field can be
            // typed in again.
            QTest::keyClick(fileMenu, Qt::Key_Escape);
            QTRY_VERIFY(!fileMenu->isVisible());
        }
        // The line is still the user's: finished and ended with Return, it runs once, whole.
        field->setFocus();
        // Puts the caret at the end with nothing selected, so that the next keys append to the
        // line instead of replacing or splitting it.
        field->end(false);
        QTest::keyClicks(field, QStringLiteral(" --now"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(recordedRuns(log).size(), 1, 10000);
        QCOMPARE(recordedRuns(log).first().value("argv").toVariant().toStringList(),
                 (QStringList{"delete", "pod", "web-1", "--now"}));
        // The wait above stops at the first run. Draining events and queue before counting again
        // would bring out a second one.
        QCoreApplication::sendPostedEvents();
        QVERIFY(DispatchQueue::shellQueue().waitForDone(10000));
        QCOMPARE(recordedRuns(log).size(), 1);
    }

    // Up and Down recall the history from the main block and from the keypad alike.
    void historyKeys_data() {
        // "afterUp" is the field's text after Up. With Shift nothing is recalled and "draft"
        // stays, and Down leads to "draft" in each row.
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("afterUp");
        QTest::newRow("arrows") << Qt::KeyboardModifiers(Qt::NoModifier) << "kubectl get ns";
        QTest::newRow("keypad arrows") << Qt::KeyboardModifiers(Qt::KeypadModifier) << "kubectl get ns";
        QTest::newRow("with Shift the field selects") << Qt::KeyboardModifiers(Qt::ShiftModifier) << "draft";
    }
    void historyKeys() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, afterUp);
        ConsoleViewController view(nullptr);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.console()->addEntry("kubectl get ns", "default\n", std::nullopt);
        // Up can only recall an entry that the console already holds.
        QTRY_COMPARE(view.console()->entries().size(), 1);
        QLineEdit* field = view.commandEntryTextField();
        field->setFocus();
        // The unfinished text has to survive the trip: Up replaces it with the newest command, and
        // Down past that command brings it back.
        QTest::keyClicks(field, "draft");
        QTest::keyClick(field, Qt::Key_Up, modifiers);
        QCOMPARE(field->text(), afterUp);
        QTest::keyClick(field, Qt::Key_Down, modifiers);
        QCOMPARE(field->text(), QStringLiteral("draft"));
    }

    void clearKeepsTheHistory() {
        ConsoleViewController view(nullptr);
        view.show();
        view.console()->addEntry("kubectl get ns", "default\n", std::nullopt);
        // The text has to be shown before it is cleared, or the empty view below would prove
        // nothing.
        QTRY_VERIFY(!view.consoleTextView()->toPlainText().isEmpty());
        // Clearing empties the text at once, with no wait, but leaves the commands that Up
        // recalls.
        view.clearLogs();
        QCOMPARE(view.consoleTextView()->toPlainText(), QString());
        view.commandEntryTextField()->setFocus();
        QTest::keyClicks(view.commandEntryTextField(), "draft");
        QTest::keyClick(view.commandEntryTextField(), Qt::Key_Up);
        QCOMPARE(view.commandEntryTextField()->text(), QStringLiteral("kubectl get ns"));
        // "kubectl get ns" has 7 + 1 + 3 + 1 + 2 = 14 characters, so 14 is the position after the
        // last one.
        QCOMPARE(view.commandEntryTextField()->cursorPosition(), 14); // caret at the end
        QTest::keyClick(view.commandEntryTextField(), Qt::Key_Down);
        QCOMPARE(view.commandEntryTextField()->text(), QStringLiteral("draft"));
    }
};

QTEST_MAIN(TestConsoleView)
#include "tst_consoleview.moc"
