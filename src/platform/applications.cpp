/*
 * Finds out which editors and terminal can be used and turns the stored choices into an EDITOR
 * command line and a terminal name. One table feeds the titles, both ways of detecting editors and
 * the command lookup, so a change to an editor belongs there. Detection goes by bundle names in a
 * folder or by launchers on a search path, depending on the platform. The stored preferences are
 * read at each call and are not checked against what is installed.
 */
#include "platform/applications.h"

#include "core/settings/preferences.h"
#include "platform/launchservices.h"

#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <array>
#include <filesystem>
#include <system_error>

namespace {
// The title is also the key by which a stored preference finds its entry: after a renaming, an old
// stored title matches nothing and counts as no editor.
struct EditorEntry {
    QString title;
    QString bundleName; // lower case, as the folder listing is compared
    QString launcher;
    QString commandLine;
};

// One table for both the pop-up and the edit run, so that whatever the pop-up offers has a
// command line.
const std::array<EditorEntry, 4>& editorTable() {
#ifdef Q_OS_MACOS
    // The Sublime Text path contains a space, hence the quotes inside the string. For Visual
    // Studio Code it is open's own -W that waits, and it waits for the started instance to quit.
    static const std::array<EditorEntry, 4> table{{
        {QStringLiteral("Atom"), QStringLiteral("atom.app"), QStringLiteral("atom"),
         QStringLiteral("/Applications/Atom.app/Contents/Resources/app/atom.sh -w")},
        {QStringLiteral("BBEdit"), QStringLiteral("bbedit.app"), QStringLiteral("bbedit"),
         QStringLiteral("/Applications/BBEdit.app/Contents/Helpers/bbedit_tool -w --new-window")},
        {QStringLiteral("Sublime Text"), QStringLiteral("sublime text.app"), QStringLiteral("subl"),
         QStringLiteral("'/Applications/Sublime Text.app/Contents/SharedSupport/bin/subl' -n -w")},
        {QStringLiteral("Visual Studio Code"), QStringLiteral("visual studio code.app"),
         QStringLiteral("code"), QStringLiteral("open -n -W -b \"com.microsoft.VSCode\" --args -w")},
    }};
#else
    // The launchers are found on the inherited PATH, which the edit run keeps.
    static const std::array<EditorEntry, 4> table{{
        {QStringLiteral("Atom"), QStringLiteral("atom.app"), QStringLiteral("atom"),
         QStringLiteral("atom -w")},
        {QStringLiteral("BBEdit"), QStringLiteral("bbedit.app"), QStringLiteral("bbedit"),
         QStringLiteral("bbedit -w --new-window")},
        {QStringLiteral("Sublime Text"), QStringLiteral("sublime text.app"), QStringLiteral("subl"),
         QStringLiteral("subl -n -w")},
        {QStringLiteral("Visual Studio Code"), QStringLiteral("visual studio code.app"),
         QStringLiteral("code"), QStringLiteral("code -n -w")},
    }};
#endif
    return table;
}
} // namespace

const QStringList& editorTitles() {
    // Built once from the table, whose order becomes the order of the pop-up.
    static const QStringList titles = [] {
        QStringList all;
        for (const EditorEntry& entry : editorTable())
            all.append(entry.title);
        return all;
    }();
    return titles;
}

InstalledApplications installedApplicationsInFolder(const QString& folder) {
    InstalledApplications found;
    std::error_code error;
    // Given an error_code, both the constructor and increment report failure through it instead of
    // throwing.
    std::filesystem::directory_iterator it(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                           error);
    QSet<QString> names;
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        names.insert(QFile::decodeName(it->path().filename().c_str()).toLower());
    // Also reached when the listing breaks off halfway: the names read so far are dropped, so a
    // partial list is not taken for a full one.
    if (error) {
        found.error =
            QStringLiteral("Could not list \"%1\": %2").arg(folder, QString::fromStdString(error.message()));
        return found;
    }
    found.iTerm = names.contains(QStringLiteral("iterm.app"));
    // Walking the table rather than the names keeps the editors in table order. A folder entry
    // "Sublime Text.app" was lowered to "sublime text.app" and matches here.
    for (const EditorEntry& entry : editorTable())
        if (names.contains(entry.bundleName))
            found.editors.append(entry.title);
    return found;
}

InstalledApplications installedApplicationsOnSearchPath(const QStringList& searchPath) {
    InstalledApplications found;
    if (searchPath.isEmpty()) // findExecutable would take the process's PATH instead
        return found;
    // The result says that a launcher exists and is executable, not which folder it came from; the
    // command line finds it again on PATH.
    for (const EditorEntry& entry : editorTable())
        if (!QStandardPaths::findExecutable(entry.launcher, searchPath).isEmpty())
            found.editors.append(entry.title);
    return found;
}

InstalledApplications installedApplications() {
#ifdef Q_OS_MACOS
    return installedApplicationsInFolder(QStringLiteral("/Applications"));
#else
    // Empty parts are dropped: "/usr/bin::/opt/bin" gives two folders. An unset or empty PATH
    // gives an empty list and so no editors.
    return installedApplicationsOnSearchPath(
        qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts));
#endif
}

// "Not Set" has no entry in the table, so it falls through to none like an unknown title.
std::optional<QString> editorCommandLine(const QString& title) {
    for (const EditorEntry& entry : editorTable())
        if (entry.title == title)
            return entry.commandLine;
    return std::nullopt;
}

std::optional<QString> preferredEditorCommand() {
    return editorCommandLine(Preferences::preferredEditor().value_or(editorNotSetTitle));
}

// A stored choice is returned before the handlers are looked up, which spares that call.
QString preferredTerminalApp() {
    if (const auto stored = Preferences::preferredTerminal())
        return *stored;
    return preferredTerminalApp(LaunchServices::allHandlersForURLScheme(QStringLiteral("iterm2")));
}

// Checks the preference again because it can be called directly. Off macOS the lookup above yields
// an empty list, which leads to "Terminal".
QString preferredTerminalApp(const QStringList& iterm2Handlers) {
    if (const auto stored = Preferences::preferredTerminal())
        return *stored;
    return iterm2Handlers.isEmpty() ? terminalAppTitle : iTermAppTitle;
}
