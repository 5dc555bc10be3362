#include "core/actions/terminalrun.h"

#include "core/actions/script.h"
#include "core/process/commandrunner.h"
#include "core/settings/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
// Guards environmentOverride, which is read by workers starting a run.
QMutex environmentMutex;
std::optional<QProcessEnvironment> environmentOverride;

#ifndef Q_OS_MACOS
// A word of the launched command line as a shell would read it back.
QString shellWord(const QString& word) {
    // The word must have at least one character, so an empty one is quoted as '' and stays
    // visible. For example, /usr/bin/xterm is left as it is, while a word with a space gets
    // quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./=:@%+,-]+$"));
    return plain.match(word).hasMatch() ? word : Script::singleQuoted(word);
}

// The program found along the environment's PATH (or the path itself when it names one), or
// none.
std::optional<QString> findProgram(const QString& name, const QProcessEnvironment& environment) {
    // A name with a slash is not searched for on PATH, as in a shell; a relative one is resolved
    // against the application's working directory.
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo file(name);
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
        return std::nullopt;
    }
    const QStringList paths =
        environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // findExecutable given an empty list searches the application's own PATH instead, which would
    // ignore the environment passed in.
    if (paths.isEmpty())
        return std::nullopt;
    const QString found = QStandardPaths::findExecutable(name, paths);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

struct Terminal {
    QString name;
    // How the terminal is told the program to run; everything after it is that program's.
    QString commandOption;
};
#endif
} // namespace

std::variant<HandedOverCommand, QString> handOverCommand(const QString& command) {
    // Qt makes the fallback folder the user's alone, and refuses one that is not.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QStringLiteral("No private runtime folder is available for the terminal's command.");
    QTemporaryFile file(folder + QStringLiteral("/marrowvane-terminal-XXXXXX"));
    file.setAutoRemove(false);
    // A temporary file is made readable and writable by its owner alone.
    if (!file.open())
        return QStringLiteral("The terminal's command could not be written in %1: %2")
            .arg(QDir::toNativeSeparators(folder), file.errorString());
    const QString path = file.fileName();
    // The shell reads a script as it goes: the file is gone before the command's line is read.
    const QString script = QStringLiteral("rm -f -- %1\nexec %2\n").arg(Script::singleQuoted(path), command);
    if (file.write(script.toUtf8()) < 0 || !file.flush()) {
        const QString error = file.errorString();
        file.remove();
        return QStringLiteral("The terminal's command could not be written in %1: %2")
            .arg(QDir::toNativeSeparators(folder), error);
    }
    return HandedOverCommand{QStringLiteral("sh ") + Script::singleQuoted(path), path};
}

QProcessEnvironment terminalEnvironment() {
    QMutexLocker lock(&environmentMutex);
    // The copy taken at start-up: what a Python action wrote into os.environ stays out.
    return environmentOverride.value_or(CommandRunner::processEnvironment());
}

void setTerminalEnvironment(const std::optional<QProcessEnvironment>& environment) {
    QMutexLocker lock(&environmentMutex);
    environmentOverride = environment;
}

QString appleScriptStringContent(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    // One pass over the input, so the backslashes added here are not escaped again: say "hi"
    // becomes say \"hi\".
    for (const QChar character : text) {
        if (character == QLatin1Char('\\') || character == QLatin1Char('"'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(character);
    }
    return escaped;
}

QString terminalAppleScript(const QString& terminalApp, const QString& command) {
    // A second layer of quoting: the command is already quoted for the shell, and this protects it
    // inside the AppleScript literal.
    const QString literal = QLatin1Char('"') + appleScriptStringContent(command) + QLatin1Char('"');
    if (terminalApp == QLatin1String("iTerm"))
        return QStringList{QStringLiteral("tell application \"iTerm\""), QStringLiteral("activate"),
                           QStringLiteral("create window with default profile command ") + literal,
                           QStringLiteral("end tell")}
            .join(QLatin1Char('\n'));
    // The empty do script opens a window, which becomes window 1, and the second one types the
    // command there. With the second alone, the command would go to whatever window was in front.
    return QStringList{QStringLiteral("tell application \"Terminal\""), QStringLiteral("activate"),
                       QStringLiteral("do script \"\" -- opens new window"),
                       QStringLiteral("set shell to do script ") + literal + QStringLiteral(" in window 1"),
                       QStringLiteral("end tell")}
        .join(QLatin1Char('\n'));
}

#ifdef Q_OS_MACOS
TerminalRunResult runInTerminal(const QString& command, const QProcessEnvironment& environment) {
    // The stored choice of the preferences; unset, Terminal, which every Mac has.
    const QString script =
        terminalAppleScript(Preferences::preferredTerminal().value_or(QStringLiteral("Terminal")), command);
    CommandRunner runner({QStringLiteral("/usr/bin/osascript"), {QStringLiteral("-e"), script}, environment});
    // Waits for osascript, not for the command, which runs on in the terminal.
    const CommandOutcome outcome = runner.run();
    return {script, outcome.error};
}
#else
TerminalRunResult runInTerminal(const QString& command, const QProcessEnvironment& environment) {
    // The command stays one argument, so bash alone parses its quoting.
    const QStringList tail{QStringLiteral("bash"), QStringLiteral("-c"), command};

    std::optional<QString> program;
    QString option;
    // Read from the passed environment, not from the process, so an override also decides which
    // terminal is used.
    const QString chosen = environment.value(QStringLiteral("TERMINAL"));
    if (!chosen.isEmpty()) {
        // The user's own choice: when it cannot be found, no other terminal is picked instead.
        program = findProgram(chosen, environment);
        if (!program)
            return {QString(),
                    QStringLiteral("The terminal \"%1\" named by TERMINAL was not found.").arg(chosen)};
        // A terminal named by the user is assumed to accept -e, whatever program it is.
        option = QStringLiteral("-e");
    } else {
        // The order is the preference: the first name found wins. The option differs because the
        // terminals disagree on how a command is passed to them.
        static const Terminal known[] = {
            {QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")},
            {QStringLiteral("gnome-terminal"), QStringLiteral("--")},
            {QStringLiteral("konsole"), QStringLiteral("-e")},
            {QStringLiteral("xfce4-terminal"), QStringLiteral("-x")},
            {QStringLiteral("xterm"), QStringLiteral("-e")},
        };
        // Collected for the error text, which is needed only when the loop has gone through the
        // whole list.
        QStringList tried;
        for (const Terminal& terminal : known) {
            tried.append(terminal.name);
            program = findProgram(terminal.name, environment);
            if (program) {
                option = terminal.commandOption;
                break;
            }
        }
        if (!program)
            return {QString(),
                    QStringLiteral("No terminal was found: TERMINAL is not set, and none of %1 is on "
                                   "PATH.")
                        .arg(tried.join(QStringLiteral(", ")))};
    }

    // For xterm this gives -e, bash, -c and the command, four arguments in all.
    const QStringList arguments = QStringList{option} + tail;
    // Quoted for display only; the process below gets the unquoted arguments, as no shell reads
    // them.
    QStringList words{shellWord(*program)};
    for (const QString& argument : arguments)
        words.append(shellWord(argument));
    const QString launched = words.join(QLatin1Char(' '));

    // Detached, so the window stays when the application quits; this returns once the terminal
    // program has been started.
    QProcess process;
    process.setProgram(*program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // Keeps the terminal program from reading the application's own standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return {
            // The command line is returned even on failure, so the caller can print what was
            // attempted.
            launched,
            QStringLiteral("The terminal %1 could not be started: %2").arg(*program, process.errorString())};
    return {launched, std::nullopt};
}
#endif
