#pragma once

#include "core/console/consolemodel.h"
#include "core/process/commandrunner.h"
#include "core/process/shell.h"

#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

// The runner of one `kubectl edit`, on the command runner: kubectl opens the object in the editor
// named by EDITOR and waits until that editor is closed, so the run blocks an "editFileQueue"
// worker for as long as the editor is open. The child keeps the application's own PATH (the
// editors' launchers are found on it). When the application quits meanwhile, the edit is neither
// ended nor waited for: kubectl applies it when the editor is closed. Made anew for every edit,
// always held by shared_ptr.
class EditFile final : public std::enable_shared_from_this<EditFile> {
public:
    using Completion = std::function<void(const QString& output, const std::optional<QString>& error)>;
    // The command line EDITOR gets for the editor chosen in the preferences, or none when no
    // editor is chosen. Asked at every run, on the run's worker.
    using EditorCommandProvider = std::function<std::optional<QString>()>;

    // Installed once at start-up: where new EditFiles take their editor command and what
    // "Open Preferences" in the "Editor not set" alert does (opening the preferences window).
    static void setPreferredEditorCommandProvider(EditorCommandProvider provider);
    static void setShowPreferencesHandler(std::function<void()> handler);

    // `view`: where the "Editor not set" alert is shown (its window; none: the main window).
    // A non-empty `kubeConfigPath` becomes the child's KUBECONFIG.
    static std::shared_ptr<EditFile> create(QWidget* view, const QString& kubeConfigPath);
    ~EditFile();
    EditFile(const EditFile&) = delete;
    EditFile& operator=(const EditFile&) = delete;

    // The command of the run, made by setupProcess; none when no editor is set.
    std::optional<Command> process;
    QProcessEnvironment environment;
    QPointer<QWidget> view;
    // The launcher; only tests change it, to see how a launch failure is reported.
    QString launchPath = QStringLiteral("/usr/bin/env");
    EditorCommandProvider preferredEditorCommand;
    std::function<void()> showPreferences;

    // Called on the main queue. Returns at once; the edit always echoes (logToConsole is not
    // read), into `console` or else the main window's console, and `completion` runs on an
    // "editFileQueue" worker when the editor has been closed and kubectl has finished.
    void runAsync(const QStringList& arguments, bool logToConsole, ConsoleRef console, Completion completion);
    // The blocking run. A console given as none means the main window's when each entry posts.
    CommandResult runSync(const QStringList& arguments, ConsoleRef console);
    // Prepares `process` with EDITOR set (and no KUBE_EDITOR, which kubectl would prefer), or,
    // with no editor chosen, asks for one on the main queue and leaves `process` none.
    void setupProcess();

private:
    EditFile(QWidget* view, const QString& kubeConfigPath);
    void showEditorNotSetAlert();
};
