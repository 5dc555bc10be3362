/*
 * Tests the console pane from both ends: entries added to its model must appear as styled text,
 * and commands typed into its field must run and come back as entries. A recorder program takes
 * the place of kubectl and logs each run, so the tests can check the arguments and environment it
 * received. Text and runs arrive later than the calls that cause them, hence the many waiting
 * checks. The executable path, the main console resolver and the recorder's environment variables
 * are global to the process, so a test that changes them affects those after it.
 */
#include "core/kubectl.h"
#include "support/drainqueues.h"
#include "support/testpaths.h"
#include "ui/consoleviewcontroller.h"
#include "ui/palette.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

namespace {
// Reads the recorder's log, one JSON object per line. A log that cannot be opened counts as no
// runs, which is what a command that never started leaves behind. The final newline makes split()
// yield an empty last piece, so blank lines are skipped.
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
    QTextCursor found = view->document()->find(text);
    QTextCursor at(view->document());
    // charFormat() describes the character before the cursor, so the cursor goes one past the
    // start of the match; at the start itself it would report the preceding text's format.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}
} // namespace

class TestConsoleView : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        setKubectlExecutablePath(TestPaths::recorder());
    }

    void rendersEntriesWithTheirStyles() {
        ConsoleViewController view;
        view.console()->addEntry("kubectl get pods",
                                 "web-1\tRunning\nsee https://example.com/docs for more\n", std::nullopt);
        view.console()->addEntry(QString(), QString(),
                                 ConsoleError{"Console", -1, "No namespaces could be loaded."});
        // The error entry is added last, so once its text shows, the first entry is there too and
        // the line numbers below are settled.
        QTRY_VERIFY(view.consoleTextView()->toPlainText().contains("No namespaces"));
        const QStringList lines = view.consoleTextView()->toPlainText().split('\n');
        // The line begins with a time stamp that differs from run to run, so only its end is
        // compared.
        QVERIFY2(lines.at(0).endsWith(QString(QChar(0xE0B0)) + " kubectl get pods"), qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), QStringLiteral("web-1\tRunning"));
        QCOMPARE(lines.at(2), QStringLiteral("see https://example.com/docs for more"));
        QCOMPARE(lines.at(3), QString());                            // the response's own final newline
        QVERIFY(lines.at(4).endsWith(QString(QChar(0xE0B0)) + " ")); // empty command line
        QCOMPARE(lines.at(5), QStringLiteral("No namespaces could be loaded."));

        const QTextCharFormat link = formatAt(view.consoleTextView(), "https://example.com/docs");
        QVERIFY(link.isAnchor());
        QCOMPARE(link.anchorHref(), QStringLiteral("https://example.com/docs"));
        QVERIFY(link.fontUnderline());
        QCOMPARE(link.foreground().color(), *namedColor("solarized-blue"));
        // The text right after the address must be plain again, which shows that the link stops at
        // the blank.
        const QTextCharFormat plain = formatAt(view.consoleTextView(), "for more");
        QVERIFY(!plain.isAnchor());
        QCOMPARE(plain.foreground().color(), *namedColor("solarized-base2"));
        QCOMPARE(formatAt(view.consoleTextView(), "No namespaces").foreground().color(),
                 *namedColor("solarized-red"));
        // The first 19 characters are the stamp. They open the document, so the search finds this
        // entry even if the second one carries the same stamp.
        const QString stamp = lines.at(0).left(19);
        QCOMPARE(formatAt(view.consoleTextView(), stamp).background().color(), *namedColor("solarized-blue"));
    }

    void scrollFollowsOnlyAtTheEnd() {
        ConsoleViewController view;
        view.resize(500, 200);
        view.show();
        // Sixty entries of at least two lines each overflow a view 200 pixels high. Without a
        // scroll range, value and maximum would both be 0 and the checks below would prove
        // nothing.
        for (int i = 0; i < 60; ++i)
            view.console()->addEntry(QStringLiteral("command %1").arg(i), "line\n", std::nullopt);
        QScrollBar* scroll = view.consoleTextView()->verticalScrollBar();
        QTRY_VERIFY(view.consoleTextView()->toPlainText().contains("command 59"));
        QTRY_VERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum()); // followed while at the end

        scroll->setValue(10); // the user reads older entries
        view.console()->addEntry("newer", "x\n", std::nullopt);
        QTRY_VERIFY(view.consoleTextView()->toPlainText().contains("newer"));
        // Had the view followed the new entry, the value would have jumped to the maximum.
        QCOMPARE(scroll->value(), 10);

        scroll->setValue(scroll->maximum());
        view.console()->addEntry("newest", "y\n", std::nullopt);
        QTRY_VERIFY(view.consoleTextView()->toPlainText().contains("newest"));
        QCOMPARE(scroll->value(), scroll->maximum());
    }

    // The expected argv leaves out the leading "kubectl". In the first row the outer blanks vanish
    // and the quotes keep "app in (a, b)" as one argument, giving four in all. An empty argv means
    // that nothing may run.
    void typedCommands_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QStringList>("argv");
        QTest::newRow("quoted selector") << "  kubectl get pods -l \"app in (a, b)\"  " << true
                                         << QStringList{"get", "pods", "-l", "app in (a, b)"};
        QTest::newRow("focus leaving runs it") << "kubectl version" << false << QStringList{"version"};
        QTest::newRow("blank line runs nothing") << "   " << true << QStringList{};
    }
    void typedCommands() {
        QFETCH(QString, typed);
        QFETCH(bool, byReturn);
        QFETCH(QStringList, argv);
        // One log per row, so that runs recorded for one row are not counted in the next.
        const QString log = dir_.filePath(QStringLiteral("typed-%1.log").arg(QTest::currentDataTag()));
        qputenv("RECORDER_LOG", log.toLocal8Bit());
        qputenv("RECORDER_STDOUT", "done\n");
        QWidget window;
        auto* view = new ConsoleViewController(&window);
        // A second field gives the focus somewhere to go in the row that runs its command without
        // Return.
        auto* other = new QLineEdit(&window);
        KubeCtl front;
        front.configPath = dir_.filePath("window-kubeconfig");
        view->setKubeCtl(&front);
        setMainConsoleResolver([view] { return view->console(); });
        window.show();
        // Focus changes reach the fields only in an active window, and one row depends on them.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->commandEntryTextField()->setFocus();
        QTest::keyClicks(view->commandEntryTextField(), typed);
        if (byReturn)
            QTest::keyClick(view->commandEntryTextField(), Qt::Key_Return);
        else
            other->setFocus();
        // The field is emptied in every row, even when the line was blank and nothing ran.
        QTRY_COMPARE(view->commandEntryTextField()->text(), QString());
        if (argv.isEmpty()) {
            // That nothing happened can only be checked once the queues are empty; looking at once
            // would pass even if a run were still waiting.
            QVERIFY(drainQueues()); // a run would have been started by now
            QCOMPARE(recordedRuns(log).size(), 0);
            QCOMPARE(view->console()->entries().size(), 0);
        } else {
            // The macro evaluates its expression again on each try, so the log is reread until the
            // recorder process has written its line.
            QTRY_COMPARE_WITH_TIMEOUT(recordedRuns(log).size(), 1, 10000);
            const QJsonObject run = recordedRuns(log).first();
            QCOMPARE(run.value("argv").toVariant().toStringList(), argv);
            QCOMPARE(run.value("env").toObject().value("KUBECONFIG").toString(), front.configPath);
            // The recorder writes its log while it runs, but the entry may follow later, so it
            // gets a wait of its own.
            QTRY_COMPARE(view->console()->entries().size(), 1);
            // The echo shows the words joined by blanks: typed quotes do not come back.
            QCOMPARE(view->console()->entries().first().command, (QStringList{"kubectl"} + argv).join(' '));
        }
        // The resolver captured a view that is destroyed with the window at the end of this
        // function, so it must not stay installed.
        setMainConsoleResolver({});
        qunsetenv("RECORDER_STDOUT");
    }

    // Clearing empties the text but not the command history. Up replaces the unsent "draft" with
    // "kubectl get ns", whose 14 characters put the caret at 14, and Down brings the draft back.
    void clearKeepsTheHistory() {
        ConsoleViewController view;
        view.show();
        view.console()->addEntry("kubectl get ns", "default\n", std::nullopt);
        QTRY_VERIFY(!view.consoleTextView()->toPlainText().isEmpty());
        view.clearLogs();
        // Compared without waiting: clearLogs() has to empty the text before it returns.
        QCOMPARE(view.consoleTextView()->toPlainText(), QString());
        view.commandEntryTextField()->setFocus();
        QTest::keyClicks(view.commandEntryTextField(), "draft");
        QTest::keyClick(view.commandEntryTextField(), Qt::Key_Up);
        QCOMPARE(view.commandEntryTextField()->text(), QStringLiteral("kubectl get ns"));
        QCOMPARE(view.commandEntryTextField()->cursorPosition(), 14); // caret at the end
        QTest::keyClick(view.commandEntryTextField(), Qt::Key_Down);
        QCOMPARE(view.commandEntryTextField()->text(), QStringLiteral("draft"));
    }
};

// QTEST_MAIN supplies the QApplication that the widgets need. The moc file is included because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestConsoleView)
#include "tst_consoleview.moc"
