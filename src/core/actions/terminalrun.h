#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// Starting an action's command in a window of the user's terminal application.

// What a terminal start did: the launched command line (on macOS the script text), and why it
// failed when it did.
struct TerminalRunResult {
    QString launched;
    std::optional<QString> error;
};

// Starts `command` (one shell command line) in a new terminal window and returns once the
// terminal has started; the terminal is not the application's child and outlives it. On Linux
// the terminal is `$TERMINAL`, else x-terminal-emulator, else the first of gnome-terminal,
// konsole, xfce4-terminal and xterm on PATH, all looked up in `environment`, which is also the
// terminal's environment; it runs `bash -c` with the command as one argument. On macOS the
// command goes to iTerm or Terminal through osascript.
TerminalRunResult runInTerminal(const QString& command, const QProcessEnvironment& environment);

// A terminal's command that runs `command` without showing it on any command line: `command` is
// written into a file readable by the user alone in the runtime folder ($XDG_RUNTIME_DIR, else a
// private folder of the user's), which the shell reads and removes before anything of it runs.
struct HandedOverCommand {
    QString command; // what the terminal is given: the shell run on the file
    QString file;    // removed by the command; the caller removes it when the terminal never ran
};
// The command, or why no file could be written.
std::variant<HandedOverCommand, QString> handOverCommand(const QString& command);

// The environment terminal runs are looked up in and started with: the application's own,
// unless set (tests point it at stand-in terminals).
QProcessEnvironment terminalEnvironment();
void setTerminalEnvironment(const std::optional<QProcessEnvironment>& environment);

// The text inside a double-quoted AppleScript string literal that stands for `text`: every
// backslash and double quote preceded by a backslash.
QString appleScriptStringContent(const QString& text);
// The script that runs `command` in a new window of `terminalApp` ("iTerm", or Terminal for any
// other value).
QString terminalAppleScript(const QString& terminalApp, const QString& command);
