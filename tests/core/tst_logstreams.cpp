// The log streams of the combined logs window without a display: the follow command each pair
// runs and its environment, seen through the recording stand-in, and the window's title.
#include "core/logs/combinedlogstreams.h"
#include "core/logs/loglinedecoder.h"
#include "support/recorderkubectl.h"
#include "support/testpaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
// Reads the file as one JSON object per line, one for each run of the recorder. A file that can't
// be opened gives an empty list, so a command that never ran shows up in followCommands as a wrong
// number of runs.
QList<QJsonObject> recordedRuns(const QString& log) {
    QList<QJsonObject> runs;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    // Splitting at the line break leaves an empty last part after the final one, which is skipped
    // here. A line that is not valid JSON still counts as a run, with an empty object.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            runs.append(QJsonDocument::fromJson(line).object());
    return runs;
}

// A value that is not an array gives an empty list, so a run without "argv" matches no target in
// followCommands.
QStringList words(const QJsonValue& array) {
    QStringList out;
    for (const QJsonValue& value : array.toArray())
        out.append(value.toString());
    return out;
}

// Appends the text of every chunk the streams deliver to `received`.
void collectText(CombinedLogStreams& streams, QString& received) {
    // The streams are also the context object, so the connection ends with them. `received` is
    // captured by reference and grows while the caller waits in the event loop.
    QObject::connect(&streams, &CombinedLogStreams::chunksReceived, &streams,
                     [&received](const QList<LogChunk>& chunks) {
                         for (const LogChunk& chunk : chunks)
                             received += chunk.text;
                     });
}

// Cuts each text at its first colon: "web-1:nginx" gives target "web-1" and container "nginx",
// "svc/frontend:--all-containers" gives "svc/frontend" and "--all-containers". Without a colon,
// indexOf gives -1 and both parts become the whole text.
QList<LogPair> pairsOf(const QStringList& texts) {
    QList<LogPair> pairs;
    for (const QString& text : texts) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        pairs.append({text.left(colon), text.mid(colon + 1)});
    }
    return pairs;
}
} // namespace

// Qt Test pairs each slot with its `_data` slot and runs it once per row. The name and type in a
// QFETCH must match the column added there. Rows share the recorder and the process environment,
// which is why cleanup() resets both.
class TestLogStreams : public QObject {
    Q_OBJECT

private:
    RecorderKubectl recorder_;

private Q_SLOTS:
    // If this check fails, Qt Test skips the test functions, so no row runs with a kubectl other
    // than the recorder.
    void initTestCase() { QVERIFY(recorder_.install()); }

    // Runs after every data row, also a failed one, so the variables set by one row don't reach
    // the next.
    void cleanup() {
        RecorderKubectl::reset();
        qputenv("KUBECONFIG", "");
    }

    // One command per pair, its first word the kubectl to run; KUBECONFIG is the window's own when it
    // has one and otherwise whatever the application was started with.
    void followCommands_data() {
        QTest::addColumn<QString>("kubeConfigPath");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("namespaceName");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("expectedKubeconfig");

        QTest::newRow("window kubeconfig, two pods")
            << "/tmp/window-kubeconfig"
            << "fake-one"
            << "default" << QStringList{"web-1:nginx", "api-2:--all-containers"} << "/tmp/window-kubeconfig";
        // An empty path means the window has no kubeconfig. The expected value is then the one
        // followCommands puts in the test's own environment.
        QTest::newRow("no kubeconfig of its own")
            << ""
            << "prod"
            << "staging" << QStringList{"svc/frontend:--all-containers"} << "/from/the/app";
        QTest::newRow("deployment and job")
            << "/tmp/k"
            << "c1"
            << "kube-system" << QStringList{"deploy/coredns:--all-containers", "job/backup:--all-containers"}
            << "/tmp/k";
    }
    void followCommands() {
        QFETCH(QString, kubeConfigPath);
        QFETCH(QString, context);
        QFETCH(QString, namespaceName);
        QFETCH(QStringList, pairs);
        QFETCH(QString, expectedKubeconfig);
        // The row's name is part of the file name, so the runs counted below belong to this row
        // alone. Row names must therefore stay unique and usable as file names.
        const QString log = recorder_.filePath(QStringLiteral("%1.jsonl").arg(QTest::currentDataTag()));
        RecorderKubectl::record(log, "printed\n"); // the Shells copy the environment when made
        // Plays the part of the environment the application was started with. The rows with a path
        // of their own also show that it wins over this value.
        qputenv("KUBECONFIG", "/from/the/app");

        CombinedLogStreams streams;
        QString received;
        // Connected before start(), so no chunk can arrive unseen.
        collectText(streams, received);
        streams.start(pairsOf(pairs), kubeConfigPath, context, namespaceName);
        // Checked without running the event loop: start() has to make one shell per pair before it
        // returns.
        QCOMPARE(int(streams.shells().size()), int(pairs.size()));
        // Each run prints the same line, so two pairs give "printed\nprinted\n" in whichever order
        // they finish. The macro runs the event loop while it waits, for at most 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(received, QString("printed\n").repeated(pairs.size()), 20000);

        const QList<QJsonObject> runs = recordedRuns(log);
        QCOMPARE(runs.size(), pairs.size());
        for (const LogPair& pair : pairsOf(pairs)) {
            // The runs are recorded in no fixed order, so each is found by its target as a whole
            // word of the command line. The targets within one row must therefore differ.
            const auto run = std::find_if(runs.begin(), runs.end(), [&pair](const QJsonObject& recorded) {
                return words(recorded.value("argv")).contains(pair.target);
            });
            // Has to come before `run` is dereferenced; the message names the pair without a
            // command.
            QVERIFY2(run != runs.end(), qPrintable(pair.target));
            QCOMPARE(run->value("program").toString(), TestPaths::recorder());
            // The order of the words is compared too. For "svc/frontend:--all-containers" the full
            // list is logs -f --tail=50 --context=prod -nstaging --all-containers
            // --max-log-requests=1000 -- svc/frontend.
            QStringList expected{"logs", "-f", "--tail=50", "--context=" + context, "-n" + namespaceName};
            // "--all-containers" is an option and must stand before the "--", while a container's
            // name is a plain argument after the target: "web-1:nginx" ends in -- web-1 nginx.
            if (pair.container == "--all-containers")
                expected << pair.container << "--max-log-requests=1000"
                         << "--" << pair.target;
            else
                expected << "--" << pair.target << pair.container;
            QCOMPARE(words(run->value("argv")), expected);
            const QJsonObject environment = run->value("env").toObject();
            QCOMPARE(environment.value("KUBECONFIG").toString(), expectedKubeconfig);
            // A fixed text, whatever PATH the test itself was started with.
            QCOMPARE(environment.value("PATH").toString(), "/bin:/usr/bin/:/usr/local/bin");
        }
    }

    // A stream that ends with an error before it printed anything shows kubectl's text, after
    // the pair's name, on a line of its own.
    void failureBeforeAnyOutput_data() {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QString>("shown");
        // This error already ends with a line break, and the expected text has just that one, not
        // a second.
        QTest::newRow("kubectl refuses")
            << "web-1:--all-containers"
            << QByteArray(
                   "error: you are attempting to follow 6 log streams, but maximum allowed concurrency is 5, "
                   "use --max-log-requests to increase the limit\n")
            << "web-1:--all-containers: error: you are attempting to follow 6 log streams, but maximum "
               "allowed "
               "concurrency is 5, use --max-log-requests to increase the limit\n";
        // The pair's name stands before the first line only, and the missing line break after
        // "second" is added.
        QTest::newRow("two lines, no line break at the end")
            << "gone:app" << QByteArray("Error from server (NotFound): pods \"gone\" not found\nsecond")
            << "gone:app: Error from server (NotFound): pods \"gone\" not found\nsecond\n";
    }
    void failureBeforeAnyOutput() {
        QFETCH(QString, pair);
        QFETCH(QByteArray, error);
        QFETCH(QString, shown);
        // Both variables must be set before the streams are made, because the shells copy the
        // environment at that point. The exit code of 1 makes the run count as failed.
        qputenv("RECORDER_STDERR", error);
        qputenv("RECORDER_EXIT", "1");
        CombinedLogStreams streams;
        QString received;
        collectText(streams, received);
        streams.start(pairsOf({pair}), QString(), "c1", "default");
        QTRY_COMPARE_WITH_TIMEOUT(received, shown, 20000);
    }

    // A stream's bytes, in the pieces its pipe gave, become whole lines, each decoded on its own:
    // what is not UTF-8 becomes U+FFFD and costs no other character; a character or a line split
    // between pieces is whole again.
    void lineDecoding_data() {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QString>("lines"); // what the pieces give
        QTest::addColumn<QString>("rest");  // what the stream's end gives
        const QString bad(QChar(0xFFFD));

        // Only the bad byte is replaced; the lines before and after it, from the same piece, stay
        // as they are.
        QTest::newRow("lone \\xff line between valid ones")
            << QByteArrayList{"first\n\xff\nlast\n"} << "first\n" + bad + "\nlast\n"
            << QString();
        QByteArray thousand;
        QString thousandShown;
        for (int n = 1; n <= 1000; ++n) {
            const QByteArray line = "line " + QByteArray::number(n) + (n == 500 ? " \xff" : "") + "\n";
            thousand += line;
            // Latin-1 maps each byte to the character of the same number, so 0xFF becomes U+00FF
            // and can be swapped for U+FFFD. Decoding as UTF-8 here would check the decoder
            // against another decoder.
            thousandShown += QString::fromLatin1(line).replace(QChar(0xFF), bad);
        }
        QTest::newRow("one bad line in a read of a thousand")
            << QByteArrayList{thousand} << thousandShown << QString();
        // 0xC3 0xA9 is one character, U+00E9. The first piece ends between its bytes, so the
        // decoder has to hold 0xC3 until the next call.
        QTest::newRow("two-byte character split across reads")
            << QByteArrayList{"caf\xc3", "\xa9\n"} << QStringLiteral("caf\u00e9\n") << QString();
        // The four bytes F0 9F 98 80 arrive as two, one and one, so the character stays incomplete
        // over two calls.
        QTest::newRow("four-byte character over three reads")
            << QByteArrayList{"\xf0\x9f", "\x98", "\x80 ok\n"} << QStringLiteral("\U0001F600 ok\n")
            << QString();
        QTest::newRow("lines split across reads")
            << QByteArrayList{"hel", "lo\nwor", "ld\n"} << "hello\nworld\n"
            << QString();
        // The explicit length of 4 is needed because a QByteArray made from a plain literal stops
        // at the NUL. The expected text adds QChar(0) for the same reason.
        QTest::newRow("NUL kept") << QByteArrayList{QByteArray("a\0b\n", 4)}
                                  << QString("a") + QChar(0) + "b\n"
                                  << QString();
        // A CR at the end of a piece can't be judged yet: here the next piece starts with LF, so
        // both together are one line end and neither shows.
        QTest::newRow("CR LF ends a line, even split between reads")
            << QByteArrayList{"one\r\ntwo\r", "\n"} << "one\ntwo\n"
            << QString();
        QTest::newRow("lone CR kept") << QByteArrayList{"50%\r100%\n"} << "50%\r100%\n" << QString();
        // Each byte of an overlong form gives its own U+FFFD, two for C0 AF and three for E0 80
        // AF. The literals are split because "b" and "c" right after \xaf would be read as further
        // hex digits.
        QTest::newRow("overlong slashes are no slashes")
            << QByteArrayList{"a\xc0\xaf"
                              "b\xe0\x80\xaf"
                              "c\n"}
            << "a" + bad.repeated(2) + "b" + bad.repeated(3) + "c\n"
            << QString();
        // ED A0 80 would be U+D800, a surrogate, which UTF-8 does not allow, so its three bytes
        // give three U+FFFD.
        QTest::newRow("encoded surrogate") << QByteArrayList{"\xed\xa0\x80!\n"} << bad.repeated(3) + "!\n"
                                           << QString();
        // E2 82 begins a three-byte character. The line break must not be taken as its third byte,
        // or "next" would join this line.
        QTest::newRow("cut-short character before the line break")
            << QByteArrayList{"\xe2\x82\nnext\n"} << bad.repeated(2) + "\nnext\n"
            << QString();
        // decode() gives out whole lines only, so "b" waits for finish(), which adds the missing
        // line break.
        QTest::newRow("last line without a break") << QByteArrayList{"a\nb"} << "a\n"
                                                   << "b\n";
        QTest::newRow("cut-short character at the end") << QByteArrayList{"ok\n\xe2\x82"} << "ok\n"
                                                        << bad.repeated(2) + "\n";
        QTest::newRow("empty lines kept") << QByteArrayList{"\n\n", "\n"} << "\n\n\n" << QString();
    }
    void lineDecoding() {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QString, lines);
        QFETCH(QString, rest);
        // One decoder takes all the pieces of a row, because what it holds between calls is what
        // joins split characters and lines.
        LogLineDecoder decoder;
        QString decoded;
        for (const QByteArray& piece : pieces)
            decoded += decoder.decode(piece);
        // Compared before finish(), so that a rest given out too early shows here. The second
        // finish() must give nothing, which shows that the first one emptied the decoder.
        QCOMPARE(decoded, lines);
        QCOMPARE(decoder.finish(), rest);
        QCOMPARE(decoder.finish(), QString());
    }

    // A line longer than the bound shows its first characters and how many more it had; of a
    // line without end only that much is ever held, whatever the pieces it comes in.
    void longLinesAreCut_data() {
        QTest::addColumn<QByteArray>("character"); // the line is this, repeated
        QTest::addColumn<qsizetype>("length");     // that many times
        QTest::addColumn<qsizetype>("pieceSize");  // the pipe's pieces; 0: all at once
        QTest::addColumn<QByteArray>("lineEnd");   // empty: the stream ends inside the line
        QTest::addColumn<QString>("mark");         // after the shown part
        // The large rows spell out their counts for a bound of 5,000: 10,000,000 characters leave
        // 9,995,000. If the constant changes, those marks must change with it.
        const qsizetype bound = LogLineDecoder::kMaxLineLength;
        QTest::newRow("at the bound")
            << QByteArray("x") << bound << qsizetype(0) << QByteArray("\n") << QString();
        QTest::newRow("one over the bound")
            << QByteArray("x") << bound + 1 << qsizetype(0) << QByteArray("\n")
            << QStringLiteral(" \u2026 [line cut: 1 more character]");
        QTest::newRow("10 MB in pipe-sized pieces")
            << QByteArray("x") << qsizetype(10000000) << qsizetype(65536) << QByteArray("\n")
            << QStringLiteral(" \u2026 [line cut: 9,995,000 more characters]");
        QTest::newRow("10 MB in one piece, CR LF")
            << QByteArray("x") << qsizetype(10000000) << qsizetype(0) << QByteArray("\r\n")
            << QStringLiteral(" \u2026 [line cut: 9,995,000 more characters]");
        // The bound counts characters, not bytes: 15,000 of them, 5,000 shown, 10,000 cut. With
        // "before\n" taking 7 bytes, the second piece ends 8,183 bytes into the line, an odd
        // number, so inside a character.
        QTest::newRow("two-byte characters split between pieces")
            << QByteArray("\xc3\xa9") << 3 * bound << qsizetype(4095) << QByteArray("\r\n")
            << QStringLiteral(" \u2026 [line cut: 10,000 more characters]");
        // Each of these takes two QChars but counts as one character, so the shown part is twice
        // the bound in QChars and the mark says 10, not 20.
        QTest::newRow("surrogate pairs, the bound between two")
            << QByteArray("\xf0\x9f\x98\x80") << bound + 10 << qsizetype(4097) << QByteArray("\n")
            << QStringLiteral(" \u2026 [line cut: 10 more characters]");
        QTest::newRow("the stream ends inside a long line")
            << QByteArray("x") << qsizetype(1000000) << qsizetype(65536) << QByteArray()
            << QStringLiteral(" \u2026 [line cut: 995,000 more characters]");
    }
    void longLinesAreCut() {
        QFETCH(QByteArray, character);
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, pieceSize);
        QFETCH(QByteArray, lineEnd);
        QFETCH(QString, mark);
        // Without a line end nothing may follow, since "after" would become part of the long line.
        const QByteArray stream =
            "before\n" + character.repeated(length) + lineEnd + (lineEnd.isEmpty() ? "" : "after\n");
        LogLineDecoder decoder;
        QString decoded;
        qsizetype mostHeld = 0;
        // A piece size of 0 steps by the whole stream, so the loop runs once.
        for (qsizetype at = 0; at<stream.size(); at += pieceSize> 0 ? pieceSize : stream.size()) {
            decoded += decoder.decode(QByteArrayView(stream).sliced(at).first(
                qMin(pieceSize > 0 ? pieceSize : stream.size(), stream.size() - at)));
            // Read after each call, so the limit covers what is kept between pieces, not what
            // decode() uses while it works.
            mostHeld = qMax(mostHeld, decoder.heldBytes());
        }
        decoded += decoder.finish();
        const QString shown =
            QString::fromUtf8(character).repeated(qMin(length, LogLineDecoder::kMaxLineLength));
        // The mark stands before the line break, and that break is expected even when the stream
        // ended inside the line.
        QCOMPARE(decoded, "before\n" + shown + mark + "\n" + (lineEnd.isEmpty() ? "" : "after\n"));
        QVERIFY2(mostHeld <= LogLineDecoder::kHeldBytes, qPrintable(QString::number(mostHeld)));
    }

    void windowTitle_data() {
        QTest::addColumn<QString>("namespaceName");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("title");

        // The title lists the container part of each pair, joined by commas without blanks. Pod
        // names don't appear, and equal entries are repeated, not merged.
        QTest::newRow("two pods on all their containers")
            << "default" << QStringList{"web-1:--all-containers", "web-2:--all-containers"}
            << "default Logs | --all-containers,--all-containers";
        QTest::newRow("chosen containers") << "staging" << QStringList{"web-1:nginx", "web-1:log-shipper"}
                                           << "staging Logs | nginx,log-shipper";
        // The separator stays, with its blank at the end, when there is nothing to list.
        QTest::newRow("no pairs") << "default" << QStringList{} << "default Logs | ";
    }
    void windowTitle() {
        QFETCH(QString, namespaceName);
        QFETCH(QStringList, pairs);
        QFETCH(QString, title);
        QCOMPARE(CombinedLogs::windowTitle(namespaceName, pairsOf(pairs)), title);
    }
};

// Makes a QCoreApplication, so no display is needed but the event loop that the waits depend on is
// there. The moc file is included below because the class with Q_OBJECT is defined in this source
// file.
QTEST_GUILESS_MAIN(TestLogStreams)
#include "tst_logstreams.moc"
