// The combined logs window end to end: the real kubectl follows the fake cluster's pod logs into
// one window, each pair in its colour with its legend; a failed stream's error, scrolling,
// closing (every child ends), an empty list, a second showing, the legend's fade, bytes that are
// not UTF-8, a line of 10 MB and the bound on the text.
#include "core/logs/combinedlogstreams.h"
#include "core/logs/loglinedecoder.h"
#include "support/fakecluster.h"
#include "support/fakeclusteradmin.h"
#include "support/processtable.h"
#include "support/testpaths.h"
#include "ui/console/consolestyles.h"
#include "ui/logs/colorindexview.h"
#include "ui/logs/combinedlogsviewcontroller.h"
#include "ui/style/palette.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {
constexpr int kStreamTimeout = 20000;
const QString kNamespace = QStringLiteral("default");
const QString kContext = QStringLiteral("fake-one");
const QString kWeb = QStringLiteral("web-7d4b9c8f6-abcde");
const QString kWeb2 = QStringLiteral("web-7d4b9c8f6-fghij");

QList<LogPair> pairsOf(const QStringList& texts) {
    QList<LogPair> pairs;
    for (const QString& text : texts) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        pairs.append({text.left(colon), text.mid(colon + 1)});
    }
    return pairs;
}

// What the fake cluster prints for a pod's container starts with this.
QString prefixOf(const LogPair& pair) {
    return pair.target + QLatin1Char('/') + pair.container + QLatin1Char(' ');
}

QString textOf(const CombinedLogsViewController* window) {
    return window->logTextView()->document()->toPlainText();
}

QString colourName(const QColor& colour) {
    for (const char* name : {"solarized-base2", "solarized-yellow", "solarized-blue", "solarized-orange",
                             "solarized-cyan", "solarized-base03"})
        if (namedColor(QString::fromLatin1(name)) == colour)
            return QString::fromLatin1(name);
    return colour.name();
}

// The line at the top of the view.
QString topLine(QPlainTextEdit* view) {
    return view->cursorForPosition(QPoint(0, 0)).block().text();
}

// What the window printed, without the lines of the test framework's own messages.
QByteArray printedByTheWindow(const QByteArray& captured) {
    QByteArray own;
    static const QRegularExpression testMessage(QStringLiteral("^Q[A-Z]+ *: "));
    for (const QByteArray& line : captured.split('\n'))
        if (!line.isEmpty() && !testMessage.match(QString::fromUtf8(line)).hasMatch())
            own += line + '\n';
    return own;
}

void wheel(QWidget* viewport, int notches) {
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

// Asks the main thread, from a thread of its own, to handle one posted event after another, and
// ends the test run with a message when one is not handled within the bound: a window that has
// stopped answering holds the main thread, and with it every wait of the test itself. Before it
// ends the run, the children that would outlive it are ended.
class AnswerWatch final {
public:
    AnswerWatch(std::chrono::seconds bound, QList<QString> childrenSecondArguments)
        : bound_(bound)
        , childrenSecondArguments_(std::move(childrenSecondArguments))
        , thread_([this] { watch(); }) {}
    ~AnswerWatch() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            const int asked = ++asked_;
            QMetaObject::invokeMethod(
                qApp,
                [this, asked] {
                    {
                        std::lock_guard answer(mutex_);
                        answered_ = asked;
                    }
                    changed_.notify_all();
                },
                Qt::QueuedConnection);
            if (!changed_.wait_for(lock, bound_, [&] { return stopping_ || answered_ == asked; })) {
                std::fprintf(stderr, "FAIL: the main thread handled no event for %lld s\n",
                             static_cast<long long>(bound_.count()));
                std::fflush(stderr);
                for (const QString& word : childrenSecondArguments_)
                    for (qint64 pid : ProcessTable::withSecondArgument(word))
                        ::kill(pid_t(pid), SIGTERM);
                std::_Exit(1);
            }
            // The next question a little later, so as not to keep the event loop busy.
            changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return stopping_; });
        }
    }

    const std::chrono::seconds bound_;
    const QList<QString> childrenSecondArguments_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    int asked_ = 0;
    int answered_ = 0;
    std::thread thread_;
};

// The highest "tick N" that this pair's stream has shown.
int lastTick(const CombinedLogsViewController* window, const LogPair& pair) {
    const QString marker = prefixOf(pair) + QStringLiteral("tick ");
    const QString text = textOf(window);
    const qsizetype at = text.lastIndexOf(marker);
    if (at < 0)
        return 0;
    const qsizetype start = at + marker.size();
    return text.mid(start, text.indexOf(QLatin1Char('\n'), start) - start).toInt();
}
} // namespace

class TestCombinedLogs : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    QTemporaryDir dir_;
    QList<QPointer<CombinedLogsViewController>> opened_;

    CombinedLogsViewController* open(const QStringList& pairs, const QString& kubeConfigPath = QString()) {
        CombinedLogsViewController* window =
            openCombinedLogsWindow(kubeConfigPath.isEmpty() ? cluster_.kubeconfig() : kubeConfigPath,
                                   kContext, kNamespace, pairsOf(pairs));
        opened_.append(window);
        return window;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        // Enough lines for a view that can scroll: the follow shows the last 50 at once.
        QJsonArray lines;
        for (int n = 1; n <= 200; ++n)
            lines.append(QStringLiteral("%1/log-shipper line %2").arg(kWeb2).arg(n));
        QVERIFY(cluster_.adminPost("/_admin/logs", QJsonObject{{"namespace", kNamespace},
                                                               {"pod", kWeb2},
                                                               {"container", "log-shipper"},
                                                               {"lines", lines}}));
    }

    void init() { setKubectlExecutablePath(TestPaths::kubectl()); }

    void cleanup() {
        for (const QPointer<CombinedLogsViewController>& window : std::as_const(opened_))
            if (window)
                window->close();
        opened_.clear();
        QTRY_VERIFY_WITH_TIMEOUT(ProcessTable::withSecondArgument("logs").isEmpty(), kStreamTimeout);
    }

    // Every chunk shows in its pair's colour on the window's background, in the console's font;
    // a pair whose container does not exist says so in its colour, once, while the others stream.
    void eachPairInItsColour_data() {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QStringList>("colours");
        QTest::addColumn<QString>("missing"); // the pair whose container does not exist, if any
        QTest::addColumn<QString>("failure"); // what that pair shows

        QTest::newRow("two pods' containers")
            << QStringList{kWeb + ":nginx", kWeb + ":log-shipper", kWeb2 + ":nginx"}
            << QStringList{"solarized-base2", "solarized-yellow", "solarized-blue"} << QString() << QString();
        QTest::newRow("the sixth pair takes the first colour again")
            << QStringList{kWeb + ":nginx",        kWeb + ":log-shipper",       kWeb2 + ":nginx",
                           kWeb2 + ":log-shipper", "api-5c6d7e8f9-klmno:proxy", "debug:shell"}
            << QStringList{"solarized-base2",  "solarized-yellow", "solarized-blue",
                           "solarized-orange", "solarized-cyan",   "solarized-base2"}
            << QString() << QString();
        QTest::newRow("a container that does not exist")
            << QStringList{kWeb + ":nginx", "debug:no-such-container", kWeb2 + ":nginx"}
            << QStringList{"solarized-base2", "solarized-yellow", "solarized-blue"}
            << "debug:no-such-container"
            << "debug:no-such-container: error: container no-such-container is not valid for pod debug";
    }
    void eachPairInItsColour() {
        QFETCH(QStringList, pairs);
        QFETCH(QStringList, colours);
        QFETCH(QString, missing);
        QFETCH(QString, failure);
        const QList<LogPair> all = pairsOf(pairs);
        CombinedLogsViewController* window = open(pairs);
        QVERIFY(window);

        for (const LogPair& pair : all)
            if (CombinedLogs::legendText(pair) != missing)
                QTRY_VERIFY_WITH_TIMEOUT(textOf(window).contains(prefixOf(pair) + "tick 1\n"),
                                         kStreamTimeout);
        if (!missing.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(textOf(window).contains(failure + "\n"), kStreamTimeout);

        const QTextDocument* document = window->logTextView()->document();
        int failures = 0;
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty())
                continue;
            qsizetype owner = -1;
            for (qsizetype i = 0; i < all.size(); ++i)
                if (block.text().startsWith(prefixOf(all.at(i))))
                    owner = i;
            if (!failure.isEmpty() && block.text() == failure) {
                owner = pairs.indexOf(missing);
                ++failures;
            }
            QVERIFY2(owner >= 0, qPrintable(block.text()));
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                QCOMPARE(colourName(format.foreground().color()), colours.at(owner));
                QCOMPARE(colourName(format.background().color()), QStringLiteral("solarized-base03"));
                QCOMPARE(format.font().family(), consoleFont().family());
            }
        }
        QCOMPARE(failures, failure.isEmpty() ? 0 : 1);

        QStringList names;
        for (const LogPair& pair : all)
            names.append(pair.container);
        QCOMPARE(window->windowTitle(), "default Logs | " + names.join(","));

        // The legend: one row per pair, its name and a box in the pair's colour.
        QTableWidget* legend = window->colorIndexTableView();
        QCOMPARE(legend->rowCount(), int(all.size()));
        for (int row = 0; row < legend->rowCount(); ++row) {
            QCOMPARE(legend->item(row, 0)->text(), all.at(row).target + ":" + all.at(row).container);
            auto* cell = qobject_cast<ColorBoxCellView*>(legend->cellWidget(row, 1));
            QVERIFY(cell);
            QCOMPARE(colourName(cell->fillColor()), colours.at(row));
            const QImage painted = cell->colorBox()->grab().toImage();
            QCOMPARE(colourName(painted.pixelColor(painted.rect().center())), colours.at(row));
        }
    }

    // Scrolled up, the view stays put while lines arrive; back at the very end, it follows again.
    // The window's size does not change which of the two it does.
    void scrollFollowsOnlyAtTheEnd() {
        const LogPair pair{kWeb2, QStringLiteral("log-shipper")};
        CombinedLogsViewController* window = open({kWeb2 + ":log-shipper"});
        window->resize(700, 260);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QPlainTextEdit* view = window->logTextView();
        QScrollBar* scroll = view->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(textOf(window).contains(prefixOf(pair) + "line 200\n"), kStreamTimeout);
        QTRY_VERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum());

        wheel(view->viewport(), 2);
        const int scrolledTo = scroll->value();
        QVERIFY(scrolledTo < scroll->maximum());
        const int tick = lastTick(window, pair);
        QTRY_VERIFY_WITH_TIMEOUT(lastTick(window, pair) > tick, kStreamTimeout);
        QCOMPARE(scroll->value(), scrolledTo);

        for (int notch = 0; notch < 100 && scroll->value() < scroll->maximum(); ++notch)
            wheel(view->viewport(), -1);
        QCOMPARE(scroll->value(), scroll->maximum());
        const int maximum = scroll->maximum();
        const int nextTick = lastTick(window, pair);
        QTRY_VERIFY_WITH_TIMEOUT(lastTick(window, pair) > nextTick, kStreamTimeout);
        QVERIFY(scroll->maximum() > maximum);
        QCOMPARE(scroll->value(), scroll->maximum());

        // A smaller window shows fewer lines: the view stays at the end and goes on following.
        const int height = view->height();
        window->resize(700, 200);
        QTRY_VERIFY(view->height() < height);
        QCOMPARE(scroll->value(), scroll->maximum());
        const int lastTickBefore = lastTick(window, pair);
        QTRY_VERIFY_WITH_TIMEOUT(lastTick(window, pair) > lastTickBefore, kStreamTimeout);
        QCOMPARE(scroll->value(), scroll->maximum());
    }

    // Closing the window terminates every stream still running, says so once for each, and no
    // kubectl of it is left; a stream that had ended is not counted.
    void closingEndsEveryChild() {
        const QList<LogPair> pairs =
            pairsOf({kWeb + ":nginx", "api-5c6d7e8f9-klmno:proxy", "backup-manual-001-x7k2p:backup"});
        QPointer<CombinedLogsViewController> window =
            open({kWeb + ":nginx", "api-5c6d7e8f9-klmno:proxy", "backup-manual-001-x7k2p:backup"});
        // The completed pod's log is printed whole and its kubectl ends; the others follow.
        QTRY_VERIFY_WITH_TIMEOUT(textOf(window).contains(prefixOf(pairs.at(2)) + "line 5\n") &&
                                     !window->shells().at(2)->isStreaming(),
                                 kStreamTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(textOf(window).contains(prefixOf(pairs.at(0)) + "tick 1\n") &&
                                     textOf(window).contains(prefixOf(pairs.at(1)) + "tick 1\n"),
                                 kStreamTimeout);
        const QList<qint64> children = ProcessTable::withSecondArgument("logs");
        QCOMPARE(children.size(), 2);
        for (qint64 pid : children)
            QCOMPARE(ProcessTable::arguments(pid).mid(1, 3), (QStringList{"logs", "-f", "--tail=50"}));

        StdoutCapture printed;
        QVERIFY(window->close());
        QCOMPARE(printedByTheWindow(printed.finish()),
                 QByteArray("Process terminated\nProcess terminated\n"));
        QTRY_VERIFY(window.isNull());
        for (qint64 pid : children)
            QTRY_VERIFY_WITH_TIMEOUT(!ProcessTable::isRunning(pid), kStreamTimeout);
    }

    // No pairs: the opener opens nothing; a window given none says so and starts nothing.
    void emptyPairList() {
        const int windowsBefore = int(QApplication::topLevelWidgets().size());
        QCOMPARE(openCombinedLogsWindow(cluster_.kubeconfig(), kContext, kNamespace, {}), nullptr);
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);

        CombinedLogsViewController window;
        window.kubeConfigPath = cluster_.kubeconfig();
        window.context = kContext;
        window.namespaceName = kNamespace;
        StdoutCapture printed;
        window.show();
        QCOMPARE(printedByTheWindow(printed.finish()), QByteArray("No containers\n"));
        QCOMPARE(window.windowTitle(), QStringLiteral("default Logs | "));
        QVERIFY(window.shells().empty());
        QVERIFY(ProcessTable::withSecondArgument("logs").isEmpty());
        QVERIFY(window.colorIndexView()->isHidden());
    }

    // Showing the window again (as after a minimised window is restored) keeps its text and its
    // streams: no second set starts and no line shows twice.
    void showingAgainStartsNothing() {
        const LogPair pair{kWeb, QStringLiteral("nginx")};
        CombinedLogsViewController* window = open({kWeb + ":nginx"});
        QTRY_VERIFY_WITH_TIMEOUT(textOf(window).contains(prefixOf(pair) + "tick 1\n"), kStreamTimeout);
        window->hide();
        window->show();
        const int tick = lastTick(window, pair);
        QTRY_VERIFY_WITH_TIMEOUT(lastTick(window, pair) > tick + 1, kStreamTimeout);
        QCOMPARE(int(window->shells().size()), 1);
        QCOMPARE(ProcessTable::withSecondArgument("logs").size(), 1);
        QCOMPARE(textOf(window).count(prefixOf(pair) + "line 1\n"), 1);
        QCOMPARE(textOf(window).count(prefixOf(pair) + QStringLiteral("tick %1\n").arg(tick + 1)), 1);
    }

    // The legend floats 20 px below the top of the window; under the mouse it fades in to full
    // opacity, and out to 0.2 when the mouse leaves, in 0.3 s.
    void legendFadesUnderTheMouse() {
        CombinedLogsViewController* window = open({kWeb + ":nginx", kWeb2 + ":nginx"});
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ColorIndexView* legend = window->colorIndexView();
        QVERIFY(legend->isVisible());
        QCOMPARE(legend->y(), 20);
        QVERIFY(window->rect().contains(legend->geometry()));
        QCOMPARE(legend->height(), legend->contentSize().height());
        QVERIFY(legend->findChild<QPropertyAnimation*>());
        QCOMPARE(legend->findChild<QPropertyAnimation*>()->duration(), 300);

        const QPoint onLegend = legend->geometry().center();
        const QPoint onText(window->width() / 4, window->height() * 3 / 4);
        QVERIFY(!legend->geometry().contains(onText));
        QTest::mouseMove(window, onLegend);
        QTest::mouseMove(window, onText);
        QTRY_VERIFY(qFuzzyCompare(legend->opacity(), 0.2));
        QTest::mouseMove(window, onLegend);
        QTRY_VERIFY(qFuzzyCompare(legend->opacity(), 1.0));
        QTest::mouseMove(window, onText);
        QTRY_VERIFY(qFuzzyCompare(legend->opacity(), 0.2));
    }

    // Lines that are not all UTF-8 in one read of the stream: each line shows, what is not UTF-8
    // in it as U+FFFD, and no valid line around it is lost.
    void everyLineOfAReadShows() {
        const QString pod = QStringLiteral("mixed-bytes");
        QVERIFY(cluster_.adminPost("/_admin/objects", fakeClusterRunningPod(pod, {"app"})));
        QJsonArray raw;
        QStringList expected;
        for (int n = 1; n <= 50; ++n) {
            QByteArray line = "mixed line " + QByteArray::number(n);
            QString shown = QString::fromLatin1(line);
            if (n % 7 == 0) {
                line += " \xff bad";
                shown += QStringLiteral(" \uFFFD bad");
            } else if (n % 7 == 3) {
                line += " caf\xc3\xa9";
                shown += QStringLiteral(" caf\u00e9");
            }
            raw.append(QString::fromLatin1(line.toBase64()));
            expected.append(shown);
        }
        QVERIFY(cluster_.adminPost("/_admin/logs", QJsonObject{{"namespace", kNamespace},
                                                               {"pod", pod},
                                                               {"container", "app"},
                                                               {"linesBase64", raw}}));

        CombinedLogsViewController* window = open({pod + ":app"});
        QTRY_VERIFY_WITH_TIMEOUT(textOf(window).contains(pod + "/app tick 1\n"), kStreamTimeout);
        QStringList shown = textOf(window).split(QLatin1Char('\n'));
        shown = shown.mid(0, shown.indexOf(pod + "/app tick 1"));
        QCOMPARE(shown, expected);
    }

    // A container that prints a line of 10 MB: the window shows its beginning and how much was
    // cut, goes on following the log, and answers all the while; it closes when asked.
    void aLongLineKeepsTheWindowAnswering() {
        const QString pod = QStringLiteral("long-line");
        QVERIFY(cluster_.adminPost("/_admin/objects", fakeClusterRunningPod(pod, {"app"})));
        const QString line = QString(10000000, QLatin1Char('x'));
        QVERIFY(
            cluster_.adminPost("/_admin/logs", QJsonObject{{"namespace", kNamespace},
                                                           {"pod", pod},
                                                           {"container", "app"},
                                                           {"lines", QJsonArray{"before", line, "after"}}}));

        const AnswerWatch watch(
            std::chrono::seconds(10),
            {QStringLiteral("logs"), TestPaths::fakeClusterDir() + QStringLiteral("/fakecluster.py")});
        QPointer<CombinedLogsViewController> window = open({pod + ":app"});
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(textOf(window).contains(pod + "/app tick 1\n"), kStreamTimeout);
        const QString cut = QString(LogLineDecoder::kMaxLineLength, QLatin1Char('x')) +
                            QStringLiteral(" \u2026 [line cut: 9,995,000 more characters]");
        QVERIFY(textOf(window).startsWith("before\n" + cut + "\nafter\n" + pod + "/app tick 1\n"));
        window->logTextView()->viewport()->grab(); // painted as well

        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
    }

    // Above its bound the window drops its oldest lines, whole, says so below the text, and keeps
    // in sight what the user scrolled to, or keeps following the end.
    void oldestLinesGoAboveTheBound_data() {
        QTest::addColumn<int>("notchesUp");
        QTest::newRow("following the end") << 0;
        QTest::newRow("scrolled up") << 3;
    }
    void oldestLinesGoAboveTheBound() {
        QFETCH(int, notchesUp);
        // A stand-in for kubectl: the first text, then the second once the test says so.
        const int firstLines = CombinedLogs::kKeptLines + CombinedLogs::kTrimBatchLines - 10;
        const int secondLines = 2000;
        const QString standIn = dir_.filePath(QStringLiteral("two-parts"));
        const QString go = dir_.filePath(QStringLiteral("go-%1").arg(QTest::currentDataTag()));
        QFile script(standIn);
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\ncat \"$LOGTEST_FIRST\"\n"
                     "while [ ! -e \"$LOGTEST_GO\" ]; do sleep 0.05; done\ncat \"$LOGTEST_SECOND\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto writeLines = [this](const QString& name, int from, int to) {
            QFile file(dir_.filePath(name));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return QString();
            QByteArray text;
            for (int n = from; n <= to; ++n)
                text += QStringLiteral("line %1\n").arg(n, 6, 10, QLatin1Char('0')).toLatin1();
            file.write(text);
            return file.fileName();
        };
        qputenv("LOGTEST_FIRST", writeLines("first", 1, firstLines).toUtf8()); // copied by the Shell
        qputenv("LOGTEST_SECOND", writeLines("second", firstLines + 1, firstLines + secondLines).toUtf8());
        qputenv("LOGTEST_GO", go.toUtf8());
        setKubectlExecutablePath(standIn);

        CombinedLogsViewController* window = open({"big:app"});
        window->resize(700, 300);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QPlainTextEdit* view = window->logTextView();
        QScrollBar* scroll = view->verticalScrollBar();
        const QTextDocument* document = view->document();
        const QString lastOfFirst = QStringLiteral("line %1").arg(firstLines, 6, 10, QLatin1Char('0'));
        QTRY_VERIFY_WITH_TIMEOUT(document->lastBlock().previous().text() == lastOfFirst, kStreamTimeout);
        QCOMPARE(document->firstBlock().text(), QStringLiteral("line 000001"));
        QVERIFY(window->trimmedNoteLabel()->isHidden());
        QCOMPARE(scroll->value(), scroll->maximum());

        wheel(view->viewport(), notchesUp);
        const QString inSight = topLine(view);
        QFile goFile(go);
        QVERIFY(goFile.open(QIODevice::WriteOnly));
        goFile.close();
        const QString lastOfSecond =
            QStringLiteral("line %1").arg(firstLines + secondLines, 6, 10, QLatin1Char('0'));
        QTRY_VERIFY_WITH_TIMEOUT(document->lastBlock().previous().text() == lastOfSecond, kStreamTimeout);

        QVERIFY(document->blockCount() >= CombinedLogs::kKeptLines);
        QVERIFY(document->blockCount() < CombinedLogs::kKeptLines + CombinedLogs::kTrimBatchLines);
        QVERIFY(document->firstBlock().text() > QStringLiteral("line 000001"));
        QVERIFY(window->trimmedNoteLabel()->isVisible());
        QCOMPARE(window->trimmedNoteLabel()->text(),
                 QStringLiteral("Only the newest 100,000 lines are kept; older lines have been removed."));
        if (notchesUp == 0) {
            QCOMPARE(scroll->value(), scroll->maximum());
        } else {
            QVERIFY(scroll->value() < scroll->maximum());
            QCOMPARE(topLine(view), inSight);
        }
    }
};

QTEST_MAIN(TestCombinedLogs)
#include "tst_combinedlogs.moc"
