#include "core/actions/customactionitem.h"
#include "core/actions/script.h"
#include "core/actions/terminalrun.h"
#include "core/console/consolemodel.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"
#include "core/settings/preferences.h"
#include "support/drainqueues.h"
#include "support/settingsfixture.h"
#include "support/stdoutcapture.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Also used with empty text to create the marker files a waiting script looks for. A failed
// QVERIFY leaves only this helper: the test is marked as failed but its next line still runs.
void writeProgram(const QString& path, const QByteArray& text, bool executable = true) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // The file has to be closed before anything starts it, since the system refuses to execute a
    // file that is still open for writing.
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

// A missing file reads as empty bytes, so the caller's comparison fails with a readable
// difference.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The words a program wrote one after another, each ended by a NUL.
QStringList nulSeparated(const QByteArray& bytes) {
    QStringList words;
    for (const QByteArray& word : bytes.split('\0'))
        words.append(QString::fromUtf8(word));
    // The NUL after the last word leaves one empty piece behind, and only that piece is dropped.
    // "a", NUL, NUL splits into "a", "", "" and becomes "a", "", so an empty last argument
    // survives.
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

// A main file that writes its whole environment (NUL-separated) next to itself, made whole
// before it appears.
const QByteArray environmentWriter = "#!/bin/sh\n"
                                     "env -0 > \"${0%/*}/received.tmp\" && mv \"${0%/*}/received.tmp\" "
                                     "\"${0%/*}/received\"\n";

// A terminal that writes its parent's process id and the arguments it was given next to itself; with `runs`,
// it then runs the program after its first argument (the option that introduces the command), as a terminal
// window would.
QByteArray standInTerminal(bool runs) {
    QByteArray text = "#!/bin/sh\n"
                      "echo $PPID > \"${0%/*}/parent\"\n"
                      "printf '%s\\0' \"$@\" > \"${0%/*}/args.tmp\"\n"
                      "/bin/mv \"${0%/*}/args.tmp\" \"${0%/*}/args\"\n";
    if (runs)
        text += "shift\nexec \"$@\"\n";
    return text;
}
} // namespace

class TestActionRunner : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // Null between tests. The resolver reads this member at the time of the call, so it must be
    // cleared before the console is deleted.
    ConsoleModel* console_ = nullptr;
    QStringList alerts_;
    // Shared by all folder names and never reset, so no two tests meet in one folder: "bin" may
    // become "bin4" and the next unnamed folder "f5".
    int folders_ = 0;

    QString newFolder(const QString& name = QString()) {
        const QString folder = dir_.filePath(
            QStringLiteral("%1%2").arg(name.isEmpty() ? QStringLiteral("f") : name).arg(++folders_));
        QDir().mkpath(folder);
        return folder;
    }

    // Writes both files before it creates the item that points to them. "Act" is the name the
    // running list shows for every action made here.
    std::shared_ptr<CustomActionItem> makeAction(const QString& folder, const QByteArray& mainText,
                                                 const QByteArray& config, bool executable = true) {
        writeProgram(folder + QStringLiteral("/main.sh"), mainText, executable);
        QFile file(folder + QStringLiteral("/config.json"));
        file.open(QIODevice::WriteOnly);
        file.write(config);
        file.close();
        return CustomActionItem::create(QStringLiteral("Act"), std::nullopt, std::nullopt,
                                        folder + QStringLiteral("/main.sh"),
                                        folder + QStringLiteral("/config.json"));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A desktop session's private runtime folder.
        const QString runtime = dir_.filePath(QStringLiteral("runtime"));
        QVERIFY(
            QDir().mkdir(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        QVERIFY(SettingsFixture::isPrivateToTheSuite());
        setKubectlExecutablePath(QStringLiteral("/opt/app/libexec/kubectl"));
        setActionSupervisorPath(TestPaths::actionSupervisor());
        setMainWindowAlertPresenter([this](const QString& message, const QString& informativeText,
                                           const QStringList&, std::function<void(bool)>) {
            alerts_.append(message + QLatin1Char('|') + informativeText);
        });
    }
    void init() {
        alerts_.clear();
        SettingsFixture::clear();
        console_ = new ConsoleModel(this);
        setMainConsoleResolver([this] { return console_; });
    }
    void cleanup() {
        QVERIFY(drainActionRuns());
        setMainConsoleResolver({});
        setTerminalEnvironment(std::nullopt);
        delete console_;
        console_ = nullptr;
    }

    // Two runs of one action at once: both in the running list, each finish takes one away; the
    // echo masks the custom variable while the program gets its real value.
    void childProcessRun() {
        // UNUSED is defined in the preferences but not listed by the action. The script's
        // ${UNUSED-none} prints "none" only when the variable is not set at all, so an empty one
        // handed over by mistake would show.
        Preferences::setCustomEnvVars({{"API_TOKEN", "s3cr3t"}, {"UNUSED", "x"}});
        const QString folder = newFolder();
        // Each run waits until the test lets it end, so the running list can be seen meanwhile.
        const auto action =
            makeAction(folder,
                       "#!/bin/sh\n"
                       "while [ ! -e \"${0%/*}/go-$NAMESPACE\" ]; do sleep 0.02; done\n"
                       "echo \"$NAMESPACE token=$API_TOKEN unused=${UNUSED-none} kubectl=$KUBECTL\"\n",
                       R"({"scope": "pod", "environment_variables": ["API_TOKEN"]})");
        // Created before perform(), since a spy records only the signals sent after it exists.
        QSignalSpy ready(console_, &ConsoleModel::entryReady);

        StdoutCapture capture;
        action->perform({{"KUBECONFIG", "/k/config"}, {"CONTEXT", "kind"}, {"NAMESPACE", "one"}});
        action->perform({{"KUBECONFIG", "/k/config"}, {"CONTEXT", "kind"}, {"NAMESPACE", "two"}});
        // The list holds one name for each run, so the same action appears twice.
        QTRY_COMPARE(console_->scriptsRunning, (QStringList{"Act", "Act"}));
        QTRY_VERIFY(console_->isScriptRunning());

        // Lets the second run end first. Entries are added in order of finish, so "two" becomes
        // entry 0 and "one" entry 1, the reverse of the start order.
        writeProgram(folder + QStringLiteral("/go-two"), "");
        QTRY_COMPARE(console_->entries().size(), 1);
        QTRY_COMPARE(console_->scriptsRunning, QStringList{"Act"});
        QVERIFY(console_->isScriptRunning());
        writeProgram(folder + QStringLiteral("/go-one"), "");
        QTRY_COMPARE(console_->entries().size(), 2);
        QTRY_VERIFY(console_->scriptsRunning.isEmpty());
        QTRY_VERIFY(!console_->isScriptRunning());

        const QString path = action->scriptURL();
        for (const QString& ns : {QStringLiteral("two"), QStringLiteral("one")}) {
            const ConsoleEntry& entry = console_->entries().at(ns == QLatin1String("two") ? 0 : 1);
            // The assignments stand in alphabetical order and without quotes, and the custom value
            // is three bullets however long it is. The two-argument arg() fills both places in one
            // pass, so a percent sign in the path would not be taken for a place.
            QCOMPARE(entry.command,
                     QStringLiteral("env API_TOKEN=\u2022\u2022\u2022 CONTEXT=kind KUBECONFIG=/k/config "
                                    "KUBECTL=/opt/app/libexec/kubectl NAMESPACE=%1 %2")
                         .arg(ns, path));
            // The script's own output is shown as it came: the mask covers the command line only,
            // and the real value here proves that the program received it.
            QCOMPARE(
                entry.response,
                QStringLiteral("%1 token=s3cr3t unused=none kubectl=/opt/app/libexec/kubectl\n").arg(ns));
        }
        QTRY_COMPARE(ready.size(), 2);
        // The second argument of entryReady is an optional error; an empty one means the run
        // succeeded.
        QVERIFY(!ready.at(0).at(1).value<std::optional<ConsoleError>>());
        // The comparison covers everything printed, so two runs may write these two lines and
        // nothing more, no values included.
        const QString runLine = QStringLiteral("Run bash ") + QUrl::fromLocalFile(path).toString() + '\n';
        QCOMPARE(capture.text(), runLine + runLine);
        // The values went to the child only: the application's own environment never held them.
        QVERIFY(qEnvironmentVariableIsEmpty("API_TOKEN"));
        QVERIFY(qEnvironmentVariableIsEmpty("NAMESPACE"));
    }

    void missingVariablesLeaveNoTrace() {
        // The action asks for API_TOKEN and the preferences hold only OTHER, so the run must stop
        // at the alert.
        Preferences::setCustomEnvVars({{"OTHER", "x"}});
        const QString folder = newFolder();
        const auto action = makeAction(folder, environmentWriter,
                                       R"({"scope": "pod", "environment_variables": ["API_TOKEN"]})");
        // Counts signals instead of looking at the final state, so a run that started and ended at
        // once would be noticed too.
        QSignalSpy running(console_, &ConsoleModel::isScriptRunningChanged);
        StdoutCapture capture;
        action->perform({{"NAMESPACE", "default"}});
        QTRY_COMPARE(alerts_.size(), 1);
        // Without this wait the checks below could pass merely because a started run had not
        // reported yet.
        QVERIFY(drainActionRuns());
        QCOMPARE(capture.text(), QString());
        QVERIFY(console_->entries().isEmpty());
        QVERIFY(running.isEmpty());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/received")));
    }

    // A program that prints far more than the console can show: of each stream only what the console
    // needs is kept (its 3000 characters, four bytes each at most, and one more), cut at a
    // character's edge and marked, however much came.
    void outputIsKeptWithABound_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<bool>("toError");
        QTest::addColumn<QString>("repeated");
        QTest::newRow("50 MB of y") << QByteArray("yes | head -c 50000000") << false << "y\n";
        // 12004 bytes fall inside a three-byte character.
        QTest::newRow("characters of three bytes")
            << QByteArray("yes '€' | tr -d '\\n' | head -c 3000000") << false << QStringLiteral("€");
        // The cut's character in two writes: its first byte is held back until the rest comes.
        QTest::newRow("a character split between two writes at the cut")
            << QByteArray("head -c 12003 /dev/zero | tr '\\0' a; printf '\\342'; sleep 0.2; printf "
                          "'\\202\\254 more'")
            << false << "a";
        QTest::newRow("50 MB on standard error")
            << QByteArray("yes error | head -c 50000000 >&2") << true << "error\n";
    }
    void outputIsKeptWithABound() {
        QFETCH(QByteArray, program);
        QFETCH(bool, toError);
        QFETCH(QString, repeated);
        const auto action =
            makeAction(newFolder(), "#!/bin/sh\n" + program + "\n", R"({"scope": "namespace"})");
        QSignalSpy ready(console_, &ConsoleModel::entryReady);
        action->perform({{"NAMESPACE", "default"}});
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 30000);
        const auto error = ready.first().at(1).value<std::optional<ConsoleError>>();
        const QString kept =
            toError ? (error ? error->description : QString()) : console_->entries().first().response;
        if (!toError)
            QVERIFY(!error);
        const qsizetype keep = (3000 + 1) * 4;
        QVERIFY2(kept.toUtf8().size() <= keep + 3, qPrintable(QString::number(kept.toUtf8().size())));
        // Enough for all the console shows, and the mark that there was more.
        QVERIFY2(kept.size() > 3000, qPrintable(QString::number(kept.size())));
        QVERIFY(kept.endsWith(QStringLiteral("\u2026")));
        QString expected;
        while (expected.size() < kept.size())
            expected += repeated;
        QCOMPARE(kept.chopped(1), expected.left(kept.size() - 1));
    }

    // What the runner itself holds of such a run, before any console sees it: the kept size, not
    // the 50 MB printed.
    void supervisedRunKeepsItsBound() {
        std::shared_ptr<Shell> shell = Shell::create();
        shell->supervisedKeep = 12004;
        const CommandResult result =
            shell->runSync({"sh", "-c", "yes | head -c 50000000; yes | head -c 50000000 >&2"}, false, {});
        QCOMPARE(result.output.toUtf8().size(), 12004 + 3);
        QVERIFY(result.output.endsWith(QStringLiteral("\u2026")));
        QVERIFY(result.error);
        QCOMPARE(result.error->toUtf8().size(), 12004 + 3);
    }

    // A run is its program and what it started: what the program leaves running when it ends is
    // ended with it, before the entry shows.
    void leftoversEndWithTheProgram() {
        const QString folder = newFolder();
        const auto action = makeAction(folder,
                                       "#!/bin/sh\n"
                                       "sleep 100000 &\n"
                                       "echo $! > \"${0%/*}/sleep\"\n"
                                       "echo done\n",
                                       R"({"scope": "namespace"})");
        QSignalSpy ready(console_, &ConsoleModel::entryReady);
        action->perform({{"NAMESPACE", "default"}});
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 30000);
        QCOMPARE(console_->entries().first().response, QStringLiteral("done\n"));
        const qint64 sleep = readAll(folder + "/sleep").trimmed().toLongLong();
        QVERIFY(sleep > 0);
        // Gone, not merely a zombie: nothing that was its parent is left to wait for it.
        QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(sleep)));
    }

    // "env" cannot run a main file that is not executable: its complaint is the entry's error, and
    // the run still ends.
    void mainFileNotExecutable() {
        const QString folder = newFolder();
        const auto action = makeAction(folder, environmentWriter, R"({"scope": "namespace"})", false);
        QSignalSpy ready(console_, &ConsoleModel::entryReady);
        action->perform({{"NAMESPACE", "default"}});
        QTRY_COMPARE(ready.size(), 1);
        const auto error = ready.first().at(1).value<std::optional<ConsoleError>>();
        QVERIFY(error);
        // The message has to give both the reason and the script's path, so that the user can tell
        // which file to make executable.
        QVERIFY2(error->description.contains(QStringLiteral("Permission denied")),
                 qPrintable(error->description));
        QVERIFY2(error->description.contains(action->scriptURL()), qPrintable(error->description));
        // Every block of the run has been handled by now, the recording too: an empty list shows
        // the finish.
        QVERIFY(drainActionRuns());
        QVERIFY(console_->scriptsRunning.isEmpty());
        QVERIFY(!console_->isScriptRunning());
    }

    // Whatever the values and the folder's name hold, bash in the terminal hands each to the
    // program unchanged and runs none of it.
    void terminalRunKeepsHostileValues() {
        const QString bin = newFolder(QStringLiteral("bin"));
        writeProgram(bin + QStringLiteral("/my-terminal"), standInTerminal(true));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TERMINAL"), bin + QStringLiteral("/my-terminal"));
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        setTerminalEnvironment(environment);

        const QString folder = newFolder(QStringLiteral("it's \"a\" $HOME `x`, \\ y\n"));
        const QString pwned = dir_.filePath(QStringLiteral("pwned"));
        const ActionEnvironment given{
            {"NAMESPACE", "a'b\"c\\d$HOME `touch " + pwned + "`,e  f\ng"},
            {"CONTEXT", "'"},
            {"KUBECONFIG", "$(touch " + pwned + ") ; touch " + pwned},
            {"EMPTY", ""},
        };
        Preferences::setCustomEnvVars({{"API_TOKEN", "t'o\"k\\e$n"}});
        const auto action = makeAction(
            folder, environmentWriter,
            R"({"scope": "pod", "open_in_terminal": true, "environment_variables": ["API_TOKEN"]})");
        QSignalSpy ready(console_, &ConsoleModel::entryReady);
        StdoutCapture capture;
        action->perform(given);

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + QStringLiteral("/received")), 30000);
        const QStringList received = nulSeparated(readAll(folder + QStringLiteral("/received")));
        ActionEnvironment expected = given;
        expected.insert("API_TOKEN", "t'o\"k\\e$n");
        expected.insert("KUBECTL", "/opt/app/libexec/kubectl");
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(received.contains(it.key() + '=' + it.value()), qPrintable(it.key()));
        QVERIFY(!QFile::exists(pwned));

        // One argument after "bash -c": a shell on a file of the user's alone, which held the command,
        // quoted word by word, and removed itself before running it. No value is on any command line.
        QStringList quoted{"env"};
        quoted += Script::quotedEnvironmentAssignments(expected);
        quoted.append(Script::singleQuoted(action->scriptURL()));
        const QString command = quoted.join(' ');
        const QStringList arguments = nulSeparated(readAll(bin + QStringLiteral("/args")));
        QCOMPARE(arguments.mid(0, 3), (QStringList{"-e", "bash", "-c"}));
        QCOMPARE(arguments.size(), 4);
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QString prefix = "sh '" + runtime + "/marrowvane-terminal-";
        QVERIFY2(arguments.at(3).startsWith(prefix) && arguments.at(3).endsWith('\''),
                 qPrintable(arguments.at(3)));
        const QString handOverFile = arguments.at(3).mid(4).chopped(1);
        QVERIFY(!QFile::exists(handOverFile));
        for (const QString& value :
             {given.value("NAMESPACE"), given.value("KUBECONFIG"), QString("t'o\"k\\e$n")})
            QVERIFY2(!arguments.join(' ').contains(value), qPrintable(value));
        // Detached: not the application's child, so it stays when the application quits.
        QCOMPARE_NE(readAll(bin + QStringLiteral("/parent")).trimmed().toLongLong(),
                    QCoreApplication::applicationPid());

        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(!ready.first().at(1).value<std::optional<ConsoleError>>());
        QCOMPARE(console_->entries().size(), 1);
        QString shown = command;
        shown.replace(Script::singleQuoted("API_TOKEN=t'o\"k\\e$n"),
                      QStringLiteral("'API_TOKEN=\u2022\u2022\u2022'"));
        QCOMPARE(console_->entries().first().command, shown);
        QVERIFY(drainActionRuns());
        QVERIFY(console_->scriptsRunning.isEmpty());
        QVERIFY(!console_->isScriptRunning());

        const QStringList lines = capture.text().split('\n');
        QCOMPARE(lines.first(),
                 QStringLiteral("Run bash ") + QUrl::fromLocalFile(action->scriptURL()).toString());
        QCOMPARE(lines.at(1), QStringLiteral("Running: ") + bin + QStringLiteral("/my-terminal -e bash -c ") +
                                  Script::singleQuoted(arguments.at(3)));
    }

    // The file a terminal's command is handed over in: the user's alone, and gone once it has run.
    void handedOverCommandFile() {
        const std::variant<HandedOverCommand, QString> made = handOverCommand("echo 'API_TOKEN=s3cr3t'");
        const QString* error = std::get_if<QString>(&made);
        QVERIFY2(!error, qPrintable(error ? *error : QString()));
        const HandedOverCommand handOver = std::get<HandedOverCommand>(made);
        QCOMPARE(QFile::permissions(handOver.file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!handOver.command.contains("s3cr3t"));
        QProcess shell;
        shell.start("/bin/bash", {"-c", handOver.command});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.readAllStandardOutput(), QByteArray("API_TOKEN=s3cr3t\n"));
        QVERIFY(!QFile::exists(handOver.file));
    }

    // Without TERMINAL the first known terminal on PATH is taken, each told the command its own way.
    void knownTerminals_data() {
        // `installed` is also the order of the folders on PATH, and the preferred terminal comes
        // last in it. With "xterm" first and "x-terminal-emulator" last, the latter must win, so
        // the fixed preference decides and not the PATH order.
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("option");
        QTest::newRow("x-terminal-emulator first")
            << QStringList{"xterm", "gnome-terminal", "x-terminal-emulator"} << "x-terminal-emulator"
            << "-e";
        QTest::newRow("gnome-terminal")
            << QStringList{"xterm", "konsole", "gnome-terminal"} << "gnome-terminal"
            << "--";
        QTest::newRow("konsole") << QStringList{"xterm", "xfce4-terminal", "konsole"} << "konsole"
                                 << "-e";
        QTest::newRow("xfce4-terminal") << QStringList{"xterm", "xfce4-terminal"} << "xfce4-terminal"
                                        << "-x";
        QTest::newRow("xterm") << QStringList{"xterm"} << "xterm"
                               << "-e";
    }
    void knownTerminals() {
        QFETCH(QStringList, installed);
        QFETCH(QString, used);
        QFETCH(QString, option);
        // Each stand-in in its own folder on PATH, so the one that ran shows by its args file.
        QStringList path;
        for (const QString& name : installed) {
            const QString bin = newFolder(name);
            writeProgram(bin + '/' + name, standInTerminal(false));
            path.append(bin);
        }
        // Starts out empty, so a TERMINAL variable or a real terminal on the machine running the
        // tests has no influence.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), path.join(':'));
        const TerminalRunResult result = runInTerminal(QStringLiteral("env 'A=1' '/x/main.sh'"), environment);
        QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
        // `path` was filled in the order of `installed`, so one index finds the folder of the
        // expected terminal.
        const QString bin = path.at(installed.indexOf(used));
        QTRY_VERIFY(QFile::exists(bin + QStringLiteral("/args")));
        QCOMPARE(nulSeparated(readAll(bin + QStringLiteral("/args"))),
                 (QStringList{option, "bash", "-c", "env 'A=1' '/x/main.sh'"}));
        // The text meant for display quotes the command again: 'A=1' appears as '\''A=1'\''. The
        // arguments compared above carry it with a single level of quotes.
        QCOMPARE(result.launched, QStringLiteral("%1/%2 %3 bash -c 'env '\\''A=1'\\'' '\\''/x/main.sh'\\'''")
                                      .arg(bin, used, option));
        for (const QString& other : path)
            if (other != bin)
                QVERIFY(!QFile::exists(other + QStringLiteral("/args")));
    }

    // No terminal: the entry says so, the run still ends, and nothing ran.
    void noTerminal_data() {
        // `named` lists the words the error has to contain. Without any terminal these are the
        // TERMINAL variable and all five known programs, so the user learns what to set or
        // install; a wrong TERMINAL is reported by its own name.
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("none on PATH")
            << QString() << QStringList{"TERMINAL", "x-terminal-emulator", "gnome-terminal",
                                        "konsole",  "xfce4-terminal",      "xterm"};
        QTest::newRow("TERMINAL names a missing program")
            << "no-such-terminal" << QStringList{"no-such-terminal"};
    }
    void noTerminal() {
        QFETCH(QString, terminal);
        QFETCH(QStringList, named);
        QProcessEnvironment environment;
        // For the first row the variable is left out altogether instead of being set to an empty
        // text.
        if (!terminal.isEmpty())
            environment.insert(QStringLiteral("TERMINAL"), terminal);
        // A PATH without any terminal (a real one would open a window).
        environment.insert(QStringLiteral("PATH"), newFolder(QStringLiteral("bin")));
        setTerminalEnvironment(environment);

        const QString folder = newFolder();
        const auto action =
            makeAction(folder, environmentWriter, R"({"scope": "pod", "open_in_terminal": true})");
        QSignalSpy ready(console_, &ConsoleModel::entryReady);
        action->perform({{"NAMESPACE", "default"}});
        QTRY_COMPARE(ready.size(), 1);
        // The command is recorded even though nothing could be opened. KUBECTL was not passed to
        // perform(); the run adds it. Unlike in childProcessRun(), the words are quoted here,
        // because this text is meant for a shell.
        QCOMPARE(console_->entries().first().command,
                 QStringLiteral("env 'KUBECTL=/opt/app/libexec/kubectl' 'NAMESPACE=default' ") +
                     Script::singleQuoted(action->scriptURL()));
        const auto error = ready.first().at(1).value<std::optional<ConsoleError>>();
        QVERIFY(error);
        for (const QString& name : named)
            QVERIFY2(error->description.contains(name), qPrintable(error->description));
        QVERIFY(drainActionRuns());
        QVERIFY(console_->scriptsRunning.isEmpty());
        QVERIFY(!console_->isScriptRunning());
        // Shows that a failed terminal launch does not fall back to running the script as a child
        // process.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/received")));
    }

    void appleScriptTexts_data() {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("script");
        // The command as an AppleScript string: the backslash is doubled and the double quotes get
        // one in front, so x\y "z" becomes x\\y \"z\", while single quotes stay as they are. The
        // outermost double quotes belong to the expected text.
        const QString literal = QStringLiteral(R"("env 'A=x\\y \"z\"' '/a/main.sh'")");
        QTest::newRow("iTerm")
            << "iTerm"
            << "tell application \"iTerm\"\nactivate\ncreate window with default profile command " + literal +
                   "\nend tell";
        const QString terminal =
            "tell application \"Terminal\"\nactivate\ndo script \"\" -- opens new window\n"
            "set shell to do script " +
            literal + " in window 1\nend tell";
        QTest::newRow("Terminal") << "Terminal" << terminal;
        // The name is compared with its case, so "iterm" is not "iTerm" and gets the Terminal
        // script, which serves as the default.
        QTest::newRow("any other value") << "iterm" << terminal;
    }
    void appleScriptTexts() {
        QFETCH(QString, app);
        QFETCH(QString, script);
        // Only the text is built and compared, so the test needs no system that can run
        // AppleScript.
        QCOMPARE(terminalAppleScript(app, QStringLiteral(R"(env 'A=x\y "z"' '/a/main.sh')")), script);
    }
};

// A QCoreApplication is enough here: it has the event loop that the QTRY macros and the queued
// results depend on, and it needs no display.
QTEST_GUILESS_MAIN(TestActionRunner)
#include "tst_actionrunner.moc"
