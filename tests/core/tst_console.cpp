/*
 * Drives the console's rendering and its model through tables of inputs, with no window. Entries
 * go through renderConsoleEntry, which gives four pieces in a fixed order: timestamp, separator,
 * command line, then response or error. The model's cases cover what it keeps of a response, how
 * it splits a typed line into words and how it walks back through earlier commands. Label
 * refreshes and entry rendering happen in later blocks, so those cases wait or drain the queues
 * before they judge the result.
 */
#include "core/console/consolerendering.h"
#include "support/drainqueues.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {
// Keys pressed in the command field: U for Up, D for Down, "+name" posts an entry named so.
struct HistoryStep {
    QString key;
    // Checked after every step, also after one that must leave the field alone.
    QString fieldAfter;
};
} // namespace
// Stands outside the unnamed namespace because the macro specialises a template of the global one.
Q_DECLARE_METATYPE(HistoryStep)

class TestConsole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timestampIsUniversalTime_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        // The zone is an offset in seconds: 7200 is two hours, so 23:30:05 becomes 21:30:05 on the
        // same day.
        QTest::newRow("two hours east")
            << QDateTime(QDate(2024, 5, 1), QTime(23, 30, 5), QTimeZone(7200)) << "2024-05-01 21:30:05";
        // Helsinki is three hours ahead in July, so a quarter past midnight falls on the previous
        // day, and in the previous month, in universal time.
        QTest::newRow("named zone, summer")
            << QDateTime(QDate(2024, 7, 1), QTime(0, 15), QTimeZone("Europe/Helsinki"))
            << "2024-06-30 21:15:00";
        QTest::newRow("utc") << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc())
                             << "2024-01-02 03:04:05";
    }
    void timestampIsUniversalTime() {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(consoleTimestamp(date), text);
    }

    // The limit of 3000 counts characters as a reader sees them, not code units. The closing
    // newline is added after the cut and does not count.
    void responseCut_data() {
        const QString thumb =
            QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // four code units, one character
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("shown");
        QTest::newRow("3000 whole") << QString(3000, 'a') << QString(3000, 'a') + "\n";
        QTest::newRow("3001 cut") << QString(3001, 'a') << QString(3000, 'a') + QChar(0x2026) + "\n";
        // 2999 letters and the emoji make 3000 characters but 3003 code units; the emoji stays
        // whole and only the "b" gives way to the ellipsis.
        QTest::newRow("emoji is the 3000th")
            << QString(2999, 'a') + thumb + "b" << QString(2999, 'a') + thumb + QChar(0x2026) + "\n";
        // The emoji is one character too many and goes as a whole; a cut by code units could leave
        // half of it.
        QTest::newRow("emoji is the 3001st")
            << QString(3000, 'a') + thumb << QString(3000, 'a') + QChar(0x2026) + "\n";
        QTest::newRow("3000 emoji whole") << thumb.repeated(3000) << thumb.repeated(3000) + "\n";
        QTest::newRow("final newline kept") << "done\n"
                                            << "done\n\n";
        // Each line is 15 characters long, so the cut falls exactly after 200 lines.
        QTest::newRow("a listing's echo")
            << QString("pod-ab\tRunning\n").repeated(70000)
            << QString("pod-ab\tRunning\n").repeated(200) + QChar(0x2026) + "\n";
    }
    void responseCut() {
        QFETCH(QString, response);
        QFETCH(QString, shown);
        const auto pieces =
            renderConsoleEntry({QDateTime::currentDateTimeUtc(), "cmd", response}, std::nullopt);
        QCOMPARE(pieces.size(), 4);
        QCOMPARE(pieces.at(3).text, shown);
        QCOMPARE(pieces.at(3).style, ConsoleStyle::Text);

        // The console keeps no more of it than it shows, and shows the same from what it kept.
        ConsoleModel model;
        model.addEntry("cmd", response, std::nullopt);
        const ConsoleEntry kept = model.entries().first();
        // A cut response is kept with its ellipsis, 3001 characters in all. Rendering it again
        // must therefore not add a second ellipsis, which the next check covers.
        QCOMPARE(kept.response + "\n", shown);
        QCOMPARE(renderConsoleEntry(kept, std::nullopt).at(3).text, shown);
    }

    void entryLayout() {
        const QDateTime date(QDate(2024, 5, 1), QTime(13, 7, 42), QTimeZone::utc());
        // With an error, the fourth piece holds the error's message; neither "Console" nor -1
        // shows up in the text.
        const auto pieces =
            renderConsoleEntry({date, QString(), QString()}, ConsoleError{"Console", -1, "No namespaces"});
        QCOMPARE(pieces.size(), 4);
        QCOMPARE(pieces.at(0).text, QStringLiteral("2024-05-01 13:07:42"));
        QCOMPARE(pieces.at(0).style, ConsoleStyle::Timestamp);
        QCOMPARE(pieces.at(1).text, QString(QChar(0xE0B0)) + " ");
        QCOMPARE(pieces.at(1).style, ConsoleStyle::Separator);
        QCOMPARE(pieces.at(2).text, QStringLiteral("\n")); // an empty command line
        QCOMPARE(pieces.at(3).text, QStringLiteral("No namespaces\n"));
        QCOMPARE(pieces.at(3).style, ConsoleStyle::Error);
    }

    void responseLinks() {
        const auto pieces = renderConsoleEntry({QDateTime::currentDateTimeUtc(), "kubectl cluster-info",
                                                "Kubernetes at https://10.0.0.1:6443 ok"},
                                               std::nullopt);
        const ConsolePiece& response = pieces.at(3);
        QCOMPARE(response.links.size(), 1);
        // A link's start and length count within the text of its own piece, not from the beginning
        // of the entry.
        QCOMPARE(response.text.mid(response.links.first().start, response.links.first().length),
                 QStringLiteral("https://10.0.0.1:6443"));
    }

    void wordSplitting_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "kubectl get pods" << QStringList{"kubectl", "get", "pods"};
        QTest::newRow("quoted run with blanks and commas")
            << "kubectl get pods -l \"app in (web, api)\""
            << QStringList{"kubectl", "get", "pods", "-l", "app in (web, api)"};
        QTest::newRow("empty quotes give no word") << "echo \"\" x" << QStringList{"echo", "x"};
        QTest::newRow("lone quote skipped") << "echo \" x" << QStringList{"echo", "x"};
        QTest::newRow("tabs and runs of blanks") << "a\t\tb   c" << QStringList{"a", "b", "c"};
        QTest::newRow("blank only") << "   " << QStringList{};
        // An opening quote starts a new word even without a blank before it, so this gives two
        // words where a shell would give one.
        QTest::newRow("quote glued to a word") << "--selector=\"a=b\"" << QStringList{"--selector=", "a=b"};
        // Commands copied from web pages carry no-break spaces between their words.
        QTest::newRow("no-break spaces separate words")
            << QStringLiteral("kubectl\u00A0get\u00A0pods") << QStringList{"kubectl", "get", "pods"};
        QTest::newRow("no-break space inside quotes kept")
            << QStringLiteral("echo \"a\u00A0b\"") << QStringList{"echo", QStringLiteral("a\u00A0b")};
    }
    void wordSplitting() {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QCOMPARE(ConsoleModel::splitCommandWords(line), words);
    }

    void history_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("typing");
        QTest::addColumn<QList<HistoryStep>>("steps");
        QTest::newRow("empty history")
            << QStringList{} << "draft" << QList<HistoryStep>{{"U", "draft"}, {"D", "draft"}};
        QTest::newRow("up up down down")
            << QStringList{"one", "two", "three"} << "draft"
            << QList<HistoryStep>{{"U", "three"}, {"U", "two"}, {"D", "three"}, {"D", "draft"}};
        // The second Up at "one" moves nothing and is not counted, so a single Down is enough to
        // reach "two".
        QTest::newRow("past the oldest")
            << QStringList{"one", "two"} << ""
            << QList<HistoryStep>{{"U", "two"}, {"U", "one"}, {"U", "one"}, {"D", "two"}};
        QTest::newRow("below zero stays")
            << QStringList{"one"} << "x"
            << QList<HistoryStep>{{"D", "x"}, {"D", "x"}, {"U", "one"}, {"D", "x"}};
        // The position counts back from the newest entry. After "two" (first from the end) "new"
        // arrives, so the next Up goes to the second from the end, which is "two" again, and Down
        // gives "new".
        QTest::newRow("entry arrives while browsing")
            << QStringList{"one", "two"} << ""
            << QList<HistoryStep>{{"U", "two"}, {"+new", "two"}, {"U", "two"}, {"D", "new"}};
        QTest::newRow("system messages come back empty")
            << QStringList{"one", ""} << "x" << QList<HistoryStep>{{"U", ""}, {"U", "one"}};
    }
    // historyUp gets the current field each time, but only the text from before the first Up may
    // be kept as the draft: in "up up down down" the second Up passes "three", and the last Down
    // still brings back "draft".
    void history() {
        QFETCH(QStringList, commands);
        QFETCH(QString, typing);
        QFETCH(QList<HistoryStep>, steps);
        ConsoleModel console;
        for (const QString& command : commands)
            console.addEntry(command, QString(), std::nullopt);
        QString field = typing;
        for (const HistoryStep& step : steps) {
            // Stays empty when an entry is posted, so the field keeps its text.
            std::optional<QString> shown;
            if (step.key == QLatin1String("U"))
                shown = console.historyUp(field);
            else if (step.key == QLatin1String("D"))
                shown = console.historyDown();
            else
                console.addEntry(step.key.mid(1), QString(), std::nullopt);
            if (shown)
                field = *shown;
            QCOMPARE(field, step.fieldAfter);
        }
    }

    // The list holds a name once per running script, while the label shows it once. The list is
    // changed directly, so each change needs a refresh to reach the label.
    void scriptsRunningLabel() {
        ConsoleModel console;
        QSignalSpy texts(&console, &ConsoleModel::scriptRunningTextChanged);
        console.scriptsRunning << "Restart"
                               << "Restart";
        console.refreshScriptsRunning();
        QTRY_COMPARE(console.scriptRunningText(), QStringLiteral("Running: Restart"));
        QVERIFY(console.isScriptRunning());
        console.scriptsRunning.removeOne("Restart"); // one of the two ended
        console.refreshScriptsRunning();
        // The expected text is the same as before the refresh, so without draining the comparison
        // would pass before the refresh had run.
        QVERIFY(drainQueues()); // the refresh has run
        QCOMPARE(console.scriptRunningText(), QStringLiteral("Running: Restart"));
        console.scriptsRunning.removeOne("Restart");
        console.refreshScriptsRunning();
        QTRY_VERIFY(!console.isScriptRunning());
        QCOMPARE(console.scriptRunningText(), QString());
        // One change when the label appeared and one when it was cleared; the refresh in between
        // left the text as it was and signalled nothing.
        QCOMPARE(texts.size(), 2);
    }

    void entryRecordedBeforeItIsShown() {
        // On the heap, so that it can be destroyed while a rendering block is still pending.
        auto* console = new ConsoleModel;
        QSignalSpy ready(console, &ConsoleModel::entryReady);
        console->addEntry("a", "b", std::nullopt);
        QCOMPARE(console->entries().size(), 1); // recorded at once
        QCOMPARE(ready.size(), 0);              // rendered in a later block
        QTRY_COMPARE(ready.size(), 1);
        console->addEntry("c", "d", std::nullopt);
        delete console; // gone before its rendering block: nothing happens
        // Gives the pending block its chance to run; if it touched the destroyed model, it would
        // do so here.
        QVERIFY(drainQueues());
    }
};

// A core application is enough: it provides the event loop for the later blocks without needing a
// display.
QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"
