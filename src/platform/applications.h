#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The terminal items of the preferences and of terminal runs.
inline const QString terminalAppTitle = QStringLiteral("Terminal");
inline const QString iTermAppTitle = QStringLiteral("iTerm");
// The editor pop-up's item for no editor.
inline const QString editorNotSetTitle = QStringLiteral("Not Set");

// The editors the preferences can offer, in the pop-up's order.
const QStringList& editorTitles();

// Which of the applications the preferences offer are installed.
struct InstalledApplications {
    bool iTerm = false;
    QStringList editors; // in the order of editorTitles()
    // Why the applications folder could not be listed; then nothing else is known.
    std::optional<QString> error;
};

// By the names one level inside `folder`, compared in lower case: "iterm.app", "atom.app",
// "bbedit.app", "sublime text.app", "visual studio code.app". macOS uses "/Applications".
InstalledApplications installedApplicationsInFolder(const QString& folder);
// By the editors' own launchers ("atom", "bbedit", "subl", "code") as executable files in one
// of the folders of `searchPath`. iTerm is never there.
InstalledApplications installedApplicationsOnSearchPath(const QStringList& searchPath);
// What this machine has: on macOS the "/Applications" listing, elsewhere the launchers on PATH as
// it is at the time of the call.
InstalledApplications installedApplications();

// The EDITOR command line for an editor title (exact, case-sensitive); none for "Not Set" and
// any other title. Each makes the editor wait until its window is closed.
std::optional<QString> editorCommandLine(const QString& title);
// The command line of the stored "preferredEditor" ("Not Set" when absent), read at each call;
// what an edit sets as EDITOR. None: no editor is set.
std::optional<QString> preferredEditorCommand();

// The terminal that actions open in: the stored "preferredTerminal", else "iTerm" when an
// application handles the "iterm2" URL scheme, else "Terminal".
QString preferredTerminalApp();
// The same, with the handlers of "iterm2" given instead of looked up.
QString preferredTerminalApp(const QStringList& iterm2Handlers);
