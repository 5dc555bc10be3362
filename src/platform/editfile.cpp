#include "platform/editfile.h"

#include "core/console/consoleentry.h"
#include "core/process/dispatchqueue.h"
#include "core/util/textutilities.h"
#include "platform/alerts.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cstdio>

namespace {
// Where the edit child writes one of its streams. A file rather than a pipe: when the user quits
// with the editor open, the edit goes on by itself, and a closed pipe would end kubectl (or the
// editor's launcher) at its next write instead of letting it apply the edit. The file is the
// owner's alone (kubectl prints the edited object) and its name is gone once the child has
// opened it; this handle reads what the child wrote.
class StreamFile {
public:
    StreamFile()
        : file_(QDir::tempPath() + QStringLiteral("/marrowvane-edit-XXXXXX")) {}
    bool open() { return file_.open(); }
    QString fileName() const { return file_.fileName(); }
    void unlink() {
        QFile::remove(file_.fileName());
        file_.setAutoRemove(false);
    }
    QByteArray readAll() {
        file_.seek(0);
        return file_.readAll();
    }

private:
    QTemporaryFile file_;
};

EditFile::EditorCommandProvider& providerSlot() {
    static EditFile::EditorCommandProvider provider;
    return provider;
}

std::function<void()>& showPreferencesSlot() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

void EditFile::setPreferredEditorCommandProvider(EditorCommandProvider provider) {
    providerSlot() = std::move(provider);
}

void EditFile::setShowPreferencesHandler(std::function<void()> handler) {
    showPreferencesSlot() = std::move(handler);
}

std::shared_ptr<EditFile> EditFile::create(QWidget* view, const QString& kubeConfigPath) {
    return std::shared_ptr<EditFile>(new EditFile(view, kubeConfigPath));
}

EditFile::EditFile(QWidget* view, const QString& kubeConfigPath)
    : environment(QProcessEnvironment::systemEnvironment())
    , view(view)
    , preferredEditorCommand(providerSlot())
    , showPreferences(showPreferencesSlot()) {
    if (!kubeConfigPath.isEmpty())
        environment.insert(QStringLiteral("KUBECONFIG"), kubeConfigPath);
}

EditFile::~EditFile() = default;

void EditFile::runAsync(const QStringList& arguments, bool logToConsole, ConsoleRef console,
                        Completion completion) {
    Q_UNUSED(logToConsole);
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

void EditFile::showEditorNotSetAlert() {
    // The alert needs nothing of the run but where to show itself and what to open.
    dispatchMainAsync([view = view, hook = showPreferences] {
        showAlert(view, QStringLiteral("Editor not set"),
                  QStringLiteral("To edit files, you must first select an editor in Marrowvane: Preferences"),
                  QStringLiteral("Open Preferences"), QStringLiteral("Cancel"), nullptr, [hook](bool open) {
                      if (!open)
                          return;
                      std::fputs("open\n", stdout);
                      std::fflush(stdout);
                      if (hook)
                          hook();
                  });
    });
}

void EditFile::setupProcess() {
    const std::optional<QString> command = preferredEditorCommand ? preferredEditorCommand() : std::nullopt;
    if (!command) {
        showEditorNotSetAlert();
        return;
    }
    // kubectl prefers KUBE_EDITOR to EDITOR: one set in the user's environment would win over
    // the editor chosen in the preferences.
    environment.remove(QStringLiteral("KUBE_EDITOR"));
    environment.insert(QStringLiteral("EDITOR"), *command);
    process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProgram(launchPath);
    // Standard input stays the application's: an editor that reads the terminal still can.
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
}

CommandResult EditFile::runSync(const QStringList& arguments, ConsoleRef console) {
    setupProcess();
    if (!process)
        return {QString(), QStringLiteral("No process defined")};

    QStringList taskArguments = arguments;
    if (!taskArguments.isEmpty() && taskArguments.first() == QLatin1String("kubectl"))
        taskArguments.first() = kubectlExecutablePath();
    process->setArguments(taskArguments);

    const QString command = arguments.join(QLatin1Char(' '));
    postConsoleError(command, std::nullopt, console);

    StreamFile standardOutput;
    StreamFile standardError;
    if (!standardOutput.open() || !standardError.open()) {
        process.reset();
        return {
            QString(),
            QStringLiteral("Unexpected error: no temporary file could be made in %1.").arg(QDir::tempPath())};
    }
    process->setStandardOutputFile(standardOutput.fileName(), QIODevice::Append);
    process->setStandardErrorFile(standardError.fileName(), QIODevice::Append);
    process->start();
    const bool started = process->waitForStarted(-1);
    standardOutput.unlink();
    standardError.unlink();
    if (!started) {
        const QString error = QStringLiteral("Unexpected error: %1.").arg(process->errorString());
        process.reset();
        return {QString(), error};
    }
    // Written to files, neither stream can block the child, however long the editor stays open.
    process->waitForFinished(-1);
    process.reset();
    const std::optional<QString> output = decodeUtf8(standardOutput.readAll());
    const QByteArray errorBytes = standardError.readAll();
    std::optional<QString> error;
    if (!errorBytes.isEmpty())
        error = decodeUtf8(errorBytes);

    std::optional<ConsoleError> consoleError;
    if (error)
        consoleError = makeConsoleError(*error);
    const QString returning = QStringLiteral("Returning: ") + command;
    if (output && !output->isEmpty()) {
        postConsoleEntry(returning, QStringLiteral("Configuration saved."), consoleError, console);
        return {output->trimmed(), error};
    }
    postConsoleError(returning, consoleError, console);
    return {QString(), error};
}
