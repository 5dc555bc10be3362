/*
 * Checks how installed editors and terminals are found, and how the stored preferences turn into
 * an editor command or a terminal name. Temporary folders filled with fake applications or
 * launcher scripts stand for the real system, so the results do not depend on what the machine has
 * installed. One test goes further and runs the command line, reading back from a record file what
 * the launcher received. Tests that change PATH hold a guard that restores it, and the settings
 * are cleared before each test function and row.
 */
#include "core/settings/preferences.h"
#include "platform/applications.h"
#include "support/settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A launcher that records its name and arguments, one per line, in $LAUNCH_RECORD.
bool writeLauncher(const QString& path, bool executable = true) {
    // The record is one line for the name and one for each argument, so a blank inside an argument
    // stays visible: a path ending in "pod web-1.yaml" takes one line, not two.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n{ basename \"$0\"; printf '%s\\n' \"$@\"; } > \"$LAUNCH_RECORD\"\n");
    file.close();
    // setPermissions replaces the whole set, so leaving out ExeOwner yields a file that exists but
    // cannot be run, as the "name!" entries need.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    return file.setPermissions(permissions);
}

// Entries of a fake folder: "name" a file, "name/" a folder, "name!" a file that cannot be run.
bool makeEntries(const QString& folder, const QStringList& entries) {
    for (const QString& entry : entries) {
        // The mark at the end decides the kind and is cut off: "bbedit/" becomes a folder bbedit,
        // "atom!" a file atom without the execute bit, and "code" a runnable file code.
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir(folder).mkpath(entry.chopped(1)))
                return false;
        } else if (!writeLauncher(folder + QLatin1Char('/') + entry.section(QLatin1Char('!'), 0, 0),
                                  !entry.endsWith(QLatin1Char('!')))) {
            return false;
        }
    }
    return true;
}

// Restores PATH when the scope ends, which also covers the early return of a failed QVERIFY. It
// has to be created before the first qputenv, since it saves the value found at construction.
class PathGuard {
public:
    PathGuard()
        : saved_(qgetenv("PATH")) {}
    ~PathGuard() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};
} // namespace

class TestApplications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs no test function after a failure here, so the clearing in init() is not reached
    // when the settings are not the suite's own.
    void initTestCase() { QVERIFY(SettingsFixture::isPrivateToTheSuite()); }
    // Runs before each data row too, so a preference written by one row cannot show up in the
    // next, and the "absent" rows really start without a value.
    void init() { SettingsFixture::clear(); }

    void editorTitlesInPopUpOrder() {
        QCOMPARE(editorTitles(), (QStringList{"Atom", "BBEdit", "Sublime Text", "Visual Studio Code"}));
    }

    // The macOS rule, by the names in an applications folder; it runs on every platform.
    void applicationsFolder_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("iTerm");
        QTest::addColumn<QStringList>("editors");
        QTest::newRow("every application")
            << QStringList{"iTerm.app/", "Atom.app/", "BBEdit.app/", "Sublime Text.app/",
                           "Visual Studio Code.app/"}
            << true << QStringList{"Atom", "BBEdit", "Sublime Text", "Visual Studio Code"};
        // Names match without regard to case, but the result carries the title from the table:
        // "visual studio CODE.App" is reported as "Visual Studio Code".
        QTest::newRow("other capitals") << QStringList{"ITERM.APP/", "visual studio CODE.App/"} << true
                                        << QStringList{"Visual Studio Code"};
        QTest::newRow("the pop-up's order, not the folder's")
            << QStringList{"Visual Studio Code.app/", "Sublime Text.app/", "Atom.app/"} << false
            << QStringList{"Atom", "Sublime Text", "Visual Studio Code"};
        // The whole name has to match, extension included: a digit or version added, a missing
        // .app or a further .bak each rule an entry out.
        QTest::newRow("near names do not count") << QStringList{"iTerm2.app/", "Atom/", "Sublime Text 4.app/",
                                                                "code.app/", "Visual Studio Code.app.bak/"}
                                                 << false << QStringList{};
        // Only the name is looked at, not whether the entry is a folder.
        QTest::newRow("a plain file with the name counts")
            << QStringList{"Atom.app"} << false << QStringList{"Atom"};
        QTest::newRow("empty folder") << QStringList{} << false << QStringList{};
    }
    void applicationsFolder() {
        QFETCH(QStringList, entries);
        QFETCH(bool, iTerm);
        QFETCH(QStringList, editors);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(makeEntries(folder.path(), entries));
        const InstalledApplications found = installedApplicationsInFolder(folder.path());
        QVERIFY(!found.error.has_value());
        QCOMPARE(found.iTerm, iTerm);
        QCOMPARE(found.editors, editors);
    }

    void applicationsFolderThatCannotBeListed() {
        QTemporaryDir folder;
        // A path inside a fresh temporary folder is sure not to exist, whatever the machine has in
        // its own applications folder.
        const QString missing = folder.filePath(QStringLiteral("Applications"));
        const InstalledApplications found = installedApplicationsInFolder(missing);
        // Comes before the checks that read the text, as it returns from the test when there is no
        // error to dereference. An unreadable folder thus differs from an empty one, which gives
        // no error.
        QVERIFY(found.error.has_value());
        QVERIFY2(found.error->contains(missing), qPrintable(*found.error));
        QVERIFY(!found.iTerm);
        QVERIFY(found.editors.isEmpty());
    }

    void launchersOnSearchPath_data() {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QStringList>("editors");
        // The first folder holds code and the second subl, yet Sublime Text comes first: the order
        // of the titles decides, not that of the folders.
        QTest::newRow("launchers in two folders") << QStringList{"code"} << QStringList{"subl"}
                                                  << QStringList{"Sublime Text", "Visual Studio Code"};
        QTest::newRow("all four") << QStringList{"atom", "bbedit"} << QStringList{"subl", "code"}
                                  << QStringList{"Atom", "BBEdit", "Sublime Text", "Visual Studio Code"};
        QTest::newRow("a launcher that cannot be run")
            << QStringList{"atom!"} << QStringList{"code"} << QStringList{"Visual Studio Code"};
        // Folders normally carry the execute bit, so a test of that bit alone would wrongly accept
        // this one.
        QTest::newRow("a folder named like a launcher")
            << QStringList{"bbedit/"} << QStringList{} << QStringList{};
        QTest::newRow("application names are not launchers")
            << QStringList{"Atom", "Visual Studio Code", "sublime"} << QStringList{} << QStringList{};
    }
    void launchersOnSearchPath() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QStringList, editors);
        QTemporaryDir a;
        QTemporaryDir b;
        QVERIFY(makeEntries(a.path(), first));
        QVERIFY(makeEntries(b.path(), second));
        const InstalledApplications found = installedApplicationsOnSearchPath({a.path(), b.path()});
        QCOMPARE(found.editors, editors);
        QVERIFY(!found.iTerm);
        QVERIFY(!found.error.has_value());
    }

    void emptySearchPathFindsNothing() {
        // Not even what the process's own PATH holds.
        QTemporaryDir a;
        // PATH will point to this folder, so a fallback from the empty list to PATH would find
        // code and fail the test.
        QVERIFY(makeEntries(a.path(), {"code"}));
        PathGuard guard;
        qputenv("PATH", a.path().toLocal8Bit());
        QVERIFY(installedApplicationsOnSearchPath({}).editors.isEmpty());
    }

#ifndef Q_OS_MACOS
    void installedApplicationsReadPathAtEachCall() {
        QTemporaryDir a;
        QTemporaryDir b;
        QVERIFY(makeEntries(a.path(), {"code"}));
        QVERIFY(makeEntries(b.path(), {"atom"}));
        PathGuard guard;
        qputenv("PATH", a.path().toLocal8Bit());
        QCOMPARE(installedApplications().editors, QStringList{"Visual Studio Code"});
        // The two colons leave an empty entry in the middle. It must not end the search, because
        // code is found only in the folder after it.
        qputenv("PATH", (b.path() + QStringLiteral("::") + a.path()).toLocal8Bit());
        QCOMPARE(installedApplications().editors, (QStringList{"Atom", "Visual Studio Code"}));
        qputenv("PATH", "");
        QVERIFY(installedApplications().editors.isEmpty());
        QVERIFY(!installedApplications().iTerm);
    }

    // Titles are matched exactly here, unlike the names in an applications folder: other capitals
    // or a trailing blank mean no editor.
    void editorCommandLines_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("commandLine"); // null: no editor
        QTest::newRow("Atom") << "Atom"
                              << "atom -w";
        QTest::newRow("BBEdit") << "BBEdit"
                                << "bbedit -w --new-window";
        QTest::newRow("Sublime Text") << "Sublime Text"
                                      << "subl -n -w";
        QTest::newRow("Visual Studio Code") << "Visual Studio Code"
                                            << "code -n -w";
        QTest::newRow("Not Set") << "Not Set" << QString();
        QTest::newRow("other capitals") << "atom" << QString();
        QTest::newRow("a trailing blank") << "Sublime Text " << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("an editor not in the table") << "Vim" << QString();
    }
    void editorCommandLines() {
        QFETCH(QString, title);
        QFETCH(QString, commandLine);
        const auto line = editorCommandLine(title);
        // A null QString marks the rows without an editor. isNull is needed because isEmpty would
        // not tell null from an expected empty command.
        QCOMPARE(line.has_value(), !commandLine.isNull());
        if (line)
            QCOMPARE(*line, commandLine);
    }

    // kubectl splits an EDITOR without quotes at blanks, finds the first word on PATH and adds
    // the file; so does this run, with the launchers of a temporary PATH.
    void editorCommandLinesRunTheLauncherWithWaitFlags_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("launcher");
        QTest::newRow("Atom") << "Atom"
                              << "atom";
        QTest::newRow("BBEdit") << "BBEdit"
                                << "bbedit";
        QTest::newRow("Sublime Text") << "Sublime Text"
                                      << "subl";
        QTest::newRow("Visual Studio Code") << "Visual Studio Code"
                                            << "code";
    }
    void editorCommandLinesRunTheLauncherWithWaitFlags() {
        QFETCH(QString, title);
        QFETCH(QString, launcher);
        QTemporaryDir bin;
        QVERIFY(makeEntries(bin.path(), {"atom", "bbedit", "subl", "code"}));
        // Makes sure that all four launchers are found before one is run, so a failure further
        // down concerns the command line and not the set-up.
        QCOMPARE(installedApplicationsOnSearchPath({bin.path()}).editors, editorTitles());
        const auto line = editorCommandLine(title);
        QVERIFY(line.has_value());
        // Without quotes, splitting at blanks gives the same words as a shell would.
        QVERIFY(!line->contains(QLatin1Char('"')) && !line->contains(QLatin1Char('\'')));
        QStringList words = line->split(QLatin1Char(' '));
        // The blank in the name shows that the file arrives as one argument, since it is added
        // after the split.
        const QString edited = bin.filePath(QStringLiteral("pod web-1.yaml"));
        const QString record = bin.filePath(QStringLiteral("record"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The temporary folder comes first so that an installed editor cannot win. The system
        // folders stay behind it because the launcher script itself calls basename.
        environment.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("LAUNCH_RECORD"), record);
        process.setProcessEnvironment(environment);
        // env looks up the first word on the PATH it was given, which QProcess would not do with
        // its child's environment. The << operator also appends the file to words itself.
        process.start(QStringLiteral("/usr/bin/env"), words << edited);
        QVERIFY(process.waitForFinished(10000));
        QFile recorded(record);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        // The text ends in a newline, so a plain split would leave an empty last piece and
        // seen.last() would not be the file.
        const QStringList seen =
            QString::fromUtf8(recorded.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(seen.first(), launcher);
        QVERIFY2(seen.contains(QStringLiteral("-w")), qPrintable(seen.join(QLatin1Char(' '))));
        QCOMPARE(seen.last(), edited);
        // Splits the line afresh because words already contains the file. For "subl -n -w" the
        // record is subl, -n, -w and the file, so both sides are -n, -w and the file.
        QCOMPARE(seen.mid(1), line->split(QLatin1Char(' ')).mid(1) << edited);
    }
#endif

    void preferredEditorCommand_data() {
        QTest::addColumn<QString>("stored"); // null: absent
        QTest::addColumn<bool>("hasCommand");
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("Not Set") << "Not Set" << false;
        QTest::newRow("an editor not in the table") << "Emacs" << false;
        QTest::newRow("BBEdit") << "BBEdit" << true;
        QTest::newRow("Sublime Text") << "Sublime Text" << true;
    }
    void preferredEditorCommand() {
        QFETCH(QString, stored);
        QFETCH(bool, hasCommand);
        // The null of the "absent" row leaves the key unwritten, which is not the same as storing
        // an empty text.
        if (!stored.isNull())
            SettingsFixture::write(Preferences::preferredEditorKey, stored);
        // The leading :: is needed, since the test method of the same name hides the free function
        // inside this class.
        const auto command = ::preferredEditorCommand();
        QCOMPARE(command.has_value(), hasCommand);
        if (command)
            QCOMPARE(*command, *editorCommandLine(stored));
        // Read at each call, not cached.
        SettingsFixture::write(Preferences::preferredEditorKey, QStringLiteral("Atom"));
        // The preference has just changed to Atom, so a value kept from the call above would
        // differ from this one.
        QCOMPARE(::preferredEditorCommand(), editorCommandLine(QStringLiteral("Atom")));
    }

    void preferredTerminal_data() {
        QTest::addColumn<QString>("stored"); // null: absent
        QTest::addColumn<QStringList>("handlers");
        QTest::addColumn<QString>("terminal");
        const QStringList iTerm{"com.googlecode.iterm2"};
        QTest::newRow("nothing stored, no iterm2 handler") << QString() << QStringList{} << "Terminal";
        QTest::newRow("nothing stored, an iterm2 handler") << QString() << iTerm << "iTerm";
        // Neither name is that of iTerm, yet the answer is iTerm: it is enough that the list of
        // handlers is not empty.
        QTest::newRow("nothing stored, several handlers")
            << QString() << QStringList{"a.b", "c.d"} << "iTerm";
        QTest::newRow("stored Terminal beats the handler") << "Terminal" << iTerm << "Terminal";
        QTest::newRow("stored iTerm without a handler") << "iTerm" << QStringList{} << "iTerm";
    }
    void preferredTerminal() {
        QFETCH(QString, stored);
        QFETCH(QStringList, handlers);
        QFETCH(QString, terminal);
        if (!stored.isNull())
            SettingsFixture::write(Preferences::preferredTerminalKey, stored);
        // A stored choice comes first, then iTerm if there is a handler, then Terminal.
        QCOMPARE(preferredTerminalApp(handlers), terminal);
#ifndef Q_OS_MACOS
        // No application handles "iterm2" here.
        QCOMPARE(preferredTerminalApp(), stored.isNull() ? QStringLiteral("Terminal") : stored);
#endif
    }
};

QTEST_GUILESS_MAIN(TestApplications)
#include "tst_applications.moc"
