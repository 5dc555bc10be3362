#include "core/console/consoleentry.h"
#include "core/util/pathutilities.h"
#include "core/util/randomutilities.h"
#include "core/util/textutilities.h"
#include "core/util/timeutilities.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TestUtilities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A limit belongs to the band below it: 60 seconds still show as <1m, 3600 as 60m and 86400 as
    // 24h 0m, and only a greater value moves on. Rests are dropped, not rounded: 266200 seconds
    // are 3 days and 7000 seconds, shown as 3 days.
    void ageBands_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << -5.0 << "<1m";
        // NaN compares false with every number, so the order and sense of the comparisons decide
        // where it ends; it must be the lowest band.
        QTest::newRow("not a number") << std::nan("") << "<1m";
        QTest::newRow("exactly 60") << 60.0 << "<1m";
        QTest::newRow("60.5 is minutes") << 60.5 << "1m";
        QTest::newRow("exactly 3600 is minutes") << 3600.0 << "60m";
        QTest::newRow("hours and minutes, zero padded") << 3600.0 * 2 + 1 << "2h 0m";
        QTest::newRow("exactly 86400 is hours") << 86400.0 << "24h 0m";
        QTest::newRow("one day") << 86401.0 << "1 day";
        QTest::newRow("days") << 86400.0 * 3 + 7000 << "3 days";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "--";
    }
    void ageBands() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(ageDescription(seconds, false), text);
    }

    void isoDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("utc");
        QTest::newRow("zulu") << "2024-05-01T13:07:42Z" << true << "2024-05-01T13:07:42Z";
        // The zone is applied and the result is kept in UTC: 13:07:42 at two hours ahead is
        // 11:07:42Z.
        QTest::newRow("offset") << "2024-05-01T13:07:42+02:00" << true << "2024-05-01T11:07:42Z";
        QTest::newRow("fractional seconds are not the format") << "2024-05-01T13:07:42.5Z" << false << "";
        QTest::newRow("no zone") << "2024-05-01T13:07:42" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("go-template missing value") << "<no value>" << false << "";
        QTest::newRow("impossible date") << "2024-02-30T00:00:00Z" << false << "";
    }
    void isoDates() {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(QString, utc);
        const auto date = isoDateFormatter().dateFromString(text);
        QCOMPARE(date.has_value(), parses);
        // Qt::ISODate writes the final Z only for a time in UTC, so the comparison checks the zone
        // as well as the instant.
        if (date)
            QCOMPARE(date->toString(Qt::ISODate), utc);
    }

    // In these rows only the star is translated, to .*?, and the whole is set between ^ and $.
    // Other characters keep their meaning in a regular expression, so a.c matches abc and ab+
    // matches abbb.
    void glob_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("regex");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix and star") << "web-*"
                                         << "^web-.*?$"
                                         << "web-7f9c" << true;
        QTest::newRow("prefix must be whole") << "web-*"
                                              << "^web-.*?$"
                                              << "my-web-1" << false;
        QTest::newRow("two stars") << "*-api-*"
                                   << "^.*?-api-.*?$"
                                   << "shop-api-v2" << true;
        QTest::newRow("full stop is any character") << "a.c"
                                                    << "^a.c$"
                                                    << "abc" << true;
        QTest::newRow("plus repeats") << "ab+"
                                      << "^ab+$"
                                      << "abbb" << true;
        QTest::newRow("case-sensitive") << "Web*"
                                        << "^Web.*?$"
                                        << "web" << false;
        QTest::newRow("empty pattern, empty name") << ""
                                                   << "^$"
                                                   << "" << true;
        QTest::newRow("empty pattern, a name") << ""
                                               << "^$"
                                               << "x" << false;
        QTest::newRow("single star") << "*"
                                     << "^.*?$"
                                     << "anything at all" << true;
        // An expression that does not compile matches no name, not even the pattern's own text.
        QTest::newRow("invalid expression matches nothing") << "("
                                                            << "^($"
                                                            << "(" << false;
    }
    void glob() {
        QFETCH(QString, pattern);
        QFETCH(QString, regex);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        Glob glob(pattern, QString());
        glob.compilePattern();
        QCOMPARE(glob.patternRegex, regex);
        QCOMPARE(glob.matches(name), matches);
    }

    // A byte added or lost changes the length. Validity is checked apart, since an invalid
    // QRegularExpression throws nothing and just matches nothing.
    void linkExpressionIsTheFixedOne() {
        QCOMPARE(linkDetectionPattern().toUtf8().size(), 190); // counted in UTF-8 bytes
        QVERIFY(QRegularExpression(linkDetectionPattern()).isValid());
    }

    // A dotted word needs no scheme to count as a link, so a file name such as pod.yaml is found
    // too. A full stop at the end is left out, and a no-break space ends a link as a plain blank
    // does.
    void links_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("nothing") << "no links in here" << QStringList{};
        QTest::newRow("dotted word between blanks") << "see example.com now" << QStringList{"example.com"};
        QTest::newRow("address with scheme")
            << "open https://k8s.io/docs/home/ please" << QStringList{"https://k8s.io/docs/home/"};
        QTest::newRow("trailing full stop not part of it")
            << "Go to http://a.b/c." << QStringList{"http://a.b/c"};
        QTest::newRow("file name with extension") << "wrote pod.yaml" << QStringList{"pod.yaml"};
        QTest::newRow("upper case scheme") << "HTTPS://X.Y" << QStringList{"HTTPS://X.Y"};
        QTest::newRow("two links") << "a.io and ftp://b.org" << QStringList{"a.io", "ftp://b.org"};
        QTest::newRow("no-break space ends a link")
            << QStringLiteral("see https://k8s.io/docs\u00A0for more") << QStringList{"https://k8s.io/docs"};
        QTest::newRow("no-break space before a dotted word")
            << QStringLiteral("wrote\u00A0pod.yaml\u00A0now") << QStringList{"pod.yaml"};
    }
    void links() {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QStringList found;
        for (const TextLink& link : detectLinks(text)) {
            // start and length are checked against value with mid, which counts UTF-16 units, so a
            // wrong range fails even where the text found is right.
            QCOMPARE(text.mid(link.start, link.length), link.value);
            found.append(link.value);
        }
        QCOMPARE(found, links);
    }

    // A count in code points would give 2 and one in UTF-8 bytes 5; 3 is what QString indexes use.
    void linkRangesCountUtf16Units() {
        const QString text = QStringLiteral("\U0001F600 x.io");
        const QList<TextLink> links = detectLinks(text);
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().start, 3); // the emoji is two code units and a blank
    }

    void tilde_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expanded");
        const QString home = QDir::homePath();
        QTest::newRow("alone") << "~" << home;
        QTest::newRow("with a path") << "~/.kube/config" << home + "/.kube/config";
        // Needs a system where root's home is /root; the name is looked up among the users, while
        // a plain ~ follows homePath().
        QTest::newRow("named user") << "~root/x"
                                    << "/root/x";
        QTest::newRow("unknown user unchanged") << "~no-such-user-here/x"
                                                << "~no-such-user-here/x";
        QTest::newRow("not leading") << "/a/~/b"
                                     << "/a/~/b";
        QTest::newRow("empty") << ""
                               << "";
    }
    void tilde() {
        QFETCH(QString, path);
        QFETCH(QString, expanded);
        QCOMPARE(expandingTildeInPath(path), expanded);
    }

    void consoleErrorObject() {
        const ConsoleError error = makeConsoleError(QStringLiteral("went wrong"));
        QCOMPARE(error.domain, QStringLiteral("Console"));
        QCOMPARE(error.code, -1);
        QCOMPARE(error.description, QStringLiteral("went wrong"));
    }

    void applicationSupport() {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Stops the test before the removal below if the data location lies outside HOME.
        QVERIFY(base.startsWith(QDir::homePath())); // the suite's own HOME, never the user's
        // Left from an earlier run, the folder would exist already and the callback would not be
        // called.
        QDir(base + "/MarrowvaneTest").removeRecursively();
        QStringList created;
        const auto callback = [&created](const QString& folder) { created.append(folder); };
        const auto first = applicationSupportDirectory({"MarrowvaneTest", "Actions"}, callback);
        QVERIFY(first.has_value());
        QVERIFY(QFileInfo(*first).isDir());
        // Two levels are made, but the callback is called once, with the full path of the last.
        QCOMPARE(created, QStringList{*first});
        const auto again = applicationSupportDirectory({"MarrowvaneTest", "Actions"}, callback);
        QCOMPARE(again, first);
        QCOMPARE(created.size(), 1); // an existing folder is not "created"

        // A plain file where the folder should be: creating fails, the result is none.
        QFile blocker(base + "/MarrowvaneTest/Blocked");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!applicationSupportDirectory({"MarrowvaneTest", "Blocked"}, callback).has_value());
        QCOMPARE(created.size(), 1);
    }

    // A folder for its owner alone: made so, or closed to others when it was there already; its
    // parents are made as usual; a file in the way is an error with the folder's path.
    void ownerOnlyDirectory_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("before"); // what is there already: "", "folder 0755", "file"
        QTest::addColumn<bool>("made");
        QTest::newRow("new") << "cache"
                             << "" << true;
        QTest::newRow("new, with its parents") << "a/b/cache"
                                               << "" << true;
        QTest::newRow("there already, open to others") << "cache"
                                                       << "folder 0755" << true;
        QTest::newRow("there already, private") << "cache"
                                                << "folder 0700" << true;
        QTest::newRow("a file in its place") << "cache"
                                             << "file" << false;
        QTest::newRow("a file in place of a parent") << "file/cache"
                                                     << "file" << false;
    }
    void ownerOnlyDirectory() {
        QFETCH(QString, relative);
        QFETCH(QString, before);
        QFETCH(bool, made);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(relative);
        // The first part of the path is where the blocking file goes: cache itself in one row, the
        // parent named file in the other.
        const QString first = dir.filePath(relative.section('/', 0, 0));
        if (before == "file") {
            QFile file(first);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (before.startsWith("folder")) {
            QVERIFY(QDir().mkdir(folder));
            // mkdir's mode is cut by the umask, so the start mode is set outright.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), before.endsWith("0755") ? 0755 : 0700) ==
                    0);
        }
        const std::optional<QString> error = createOwnerOnlyDirectory(folder);
        QCOMPARE(!error.has_value(), made);
        struct stat status {};
        if (!made) {
            // The error names the full folder asked for, even when it is the parent that is in the
            // way.
            QVERIFY(error->contains(folder));
            QVERIFY(QFileInfo(first).isFile()); // left as it was
            return;
        }
        QVERIFY(::stat(QFile::encodeName(folder).constData(), &status) == 0);
        QVERIFY(S_ISDIR(status.st_mode));
        // The mask 07777 takes in the set-user, set-group and sticky bits, so none of them may be
        // set either.
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        QVERIFY(!createOwnerOnlyDirectory(folder).has_value()); // again: still fine
    }

    // The order of the listing is not relied on, so it is sorted. Hidden files are listed, the
    // entries . and .. are not, and the paths are full; a missing folder gives an empty list.
    void folderContents() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("action"));
        QFile hidden(dir.filePath(".hidden"));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        QStringList contents = directoryContents(dir.path());
        contents.sort();
        QCOMPARE(contents, (QStringList{dir.filePath(".hidden"), dir.filePath("action")}));
        QCOMPARE(directoryContents(dir.filePath("missing")), QStringList{});
    }

    void truncation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("result");
        const QString family =
            QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");       // woman, ZWJ, girl
        const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // with a skin tone
        QTest::newRow("six letters to three") << "abcdef" << 3 << "abc--";
        QTest::newRow("three letters stay") << "abc" << 3 << "abc";
        QTest::newRow("shorter stays") << "ab" << 3 << "ab";
        QTest::newRow("emoji counts as one") << "ab" + thumb << 3 << "ab" + thumb;
        QTest::newRow("emoji at the edge is not split") << "ab" + family + "cd" << 3 << "ab" + family + "--";
        // One character of 21 marks and a skin tone past the part looked at first: the cut
        // comes after all of it, never inside it.
        const QString marked = "e" + QString(18, QChar(0x0301)) + QString::fromUtf8("\xF0\x9F\x8F\xBD");
        QTest::newRow("a long character is not split") << "ab" + marked + "cd" << 3 << "ab" + marked + "--";
        QTest::newRow("a long character at the end stays") << "ab" + marked << 3 << "ab" + marked;
        QTest::newRow("long text cut at the front") << QString(1000000, 'x') << 5 << "xxxxx--";
        QTest::newRow("zero length") << "abc" << 0 << "--";
        QTest::newRow("empty") << "" << 5 << "";
    }
    void truncation() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, result);
        QCOMPARE(truncated(text, length, QStringLiteral("--")), result);
    }

    void randomNames() {
        QCOMPARE(randomName(0), QString());
        const QRegularExpression alphabet(QStringLiteral("^[a-z0-9]{5}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString name = randomName(5);
            QVERIFY2(alphabet.match(name).hasMatch(), qPrintable(name));
            seen.insert(name);
        }
        // Five characters out of 36 give about 60 million names, so a repeat among 200 is rare;
        // the limit still allows nine.
        QVERIFY(seen.size() > 190); // drawn anew each time
        // Every one of the 36 characters turns up in a long name: none is left out of the range.
        const QString longName = randomName(5000);
        // With even draws each character is expected about 139 times in 5000, so one that is
        // absent points to a range that is too short and not to chance.
        for (const QChar c : QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"))
            QVERIFY2(longName.contains(c), qPrintable(QString(c)));
    }
};

QTEST_GUILESS_MAIN(TestUtilities)
#include "tst_utilities.moc"
