/*
 * Runs one kubectl edit and reports it to a console. runAsync settles the console on the main
 * thread, then hands over to an edit queue worker, where runSync has setupProcess build the
 * command, blocks while the editor is open and posts an entry before and after. Without a chosen
 * editor the run ends early with an error, and an alert offers the preferences. The editor command
 * provider and the preferences handler sit in static slots that each object copies when it is
 * made, so both must be installed before create is called.
 */
#include "platform/editfile.h"

#include "core/console/consoleentry.h"
#include "core/process/dispatchqueue.h"
#include "platform/alerts.h"

#include <cstdio>

namespace {
EditFile::EditorCommandProvider& providerSlot() {
    static EditFile::EditorCommandProvider provider;
    return provider;
}

std::function<void()>& showPreferencesSlot() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

// Objects that already exist keep the provider they copied.
void EditFile::setPreferredEditorCommandProvider(EditorCommandProvider provider) {
    providerSlot() = std::move(provider);
}

void EditFile::setShowPreferencesHandler(std::function<void()> handler) {
    showPreferencesSlot() = std::move(handler);
}

// The constructor is private, which rules out make_shared.
std::shared_ptr<EditFile> EditFile::create(QWidget* view, const QString& kubeConfigPath) {
    return std::shared_ptr<EditFile>(new EditFile(view, kubeConfigPath));
}

EditFile::EditFile(QWidget* view, const QString& kubeConfigPath)
    : environment(CommandRunner::processEnvironment())
    , view(view)
    , preferredEditorCommand(providerSlot())
    , showPreferences(showPreferencesSlot()) {
    // An empty path leaves whatever KUBECONFIG the application itself inherited.
    if (!kubeConfigPath.isEmpty())
        environment.insert(QStringLiteral("KUBECONFIG"), kubeConfigPath);
}

EditFile::~EditFile() = default;

void EditFile::runAsync(const QStringList& arguments, bool logToConsole, const ConsoleRef& console,
                        Completion completion) {
    Q_UNUSED(logToConsole);
    // Keeps the object alive until the worker is done, even if the caller drops its own pointer.
    // It requires that a shared_ptr already owns the object.
    std::shared_ptr<EditFile> self = shared_from_this();
    auto start = [self, arguments, console, completion = std::move(completion)] {
        const ConsoleRef resolved = console ? console : ConsoleRef(mainWindowConsole());
        DispatchQueue::editFileQueue().async([self, arguments, resolved, completion] {
            const CommandResult result = self->runSync(arguments, resolved);
            if (completion)
                completion(result.output, result.error);
        });
    };
    // The main window's console is only known on the main thread.
    if (isMainThread())
        start();
    else
        dispatchMainAsync(std::move(start));
}

// The view is copied as a QPointer: if the widget is gone by the time the main queue gets here, it
// reads as null and the alert goes to the main window.
void EditFile::showEditorNotSetAlert() {
    // The alert needs nothing of the run but where to show itself and what to open.
    dispatchMainAsync([view = view, hook = showPreferences] {
        showAlert(view, QStringLiteral("Editor not set"),
                  QStringLiteral("To edit files, you must first select an editor in Marrowvane: Preferences"),
                  QStringLiteral("Open Preferences"), QStringLiteral("Cancel"), nullptr, [hook](bool open) {
                      if (!open)
                          return;
                      std::fputs("open\n", stdout);
                      // Flushed because output to a pipe is buffered and the line could otherwise
                      // stay unseen.
                      std::fflush(stdout);
                      if (hook)
                          hook();
                  });
    });
}

void EditFile::setupProcess() {
    // A missing provider counts as no editor chosen.
    const std::optional<QString> command = preferredEditorCommand ? preferredEditorCommand() : std::nullopt;
    if (!command) {
        showEditorNotSetAlert();
        return;
    }
    // kubectl prefers KUBE_EDITOR to EDITOR: one set in the user's environment would win over
    // the editor chosen in the preferences.
    environment.remove(QStringLiteral("KUBE_EDITOR"));
    environment.insert(QStringLiteral("EDITOR"), *command);
    // The arguments stay empty here; runSync fills them in.
    process = Command{launchPath, {}, environment};
}

CommandResult EditFile::runSync(const QStringList& arguments, ConsoleRef console) {
    setupProcess();
    // The alert was only queued, so this returns without waiting for the user's answer, and the
    // completion gets this error.
    if (!process)
        return {QString(), QStringLiteral("No process defined")};
    process->arguments = withKubectlExecutable(arguments);

    // Shows the arguments as the caller gave them. Posting before the run lets the console show
    // the edit while the editor is still open.
    const QString command = arguments.join(QLatin1Char(' '));
    postConsoleError(command, std::nullopt, console);

    // Left running at quit, its streams written to files: the edit goes on by itself.
    CommandRunner runner(*process, CommandRunner::AtQuit::LeaveRunning);
    // Captures by reference, so command and console must outlive the runner; both are declared
    // before it.
    runner.setEcho([&command, &console](const CommandOutcome& outcome) {
        std::optional<ConsoleError> consoleError;
        if (outcome.error)
            consoleError = makeConsoleError(*outcome.error);
        const QString returning = QStringLiteral("Returning: ") + command;
        // Any output counts as a saved edit, and a fixed text is posted in its place. For the
        // arguments "edit pod web" the heading is "Returning: edit pod web".
        if (outcome.output && !outcome.output->isEmpty())
            postConsoleEntry(returning, QStringLiteral("Configuration saved."), consoleError, console);
        else
            postConsoleError(returning, consoleError, console);
    });
    return runner.run().result();
}
