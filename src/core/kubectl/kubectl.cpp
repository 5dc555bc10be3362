/*
 * Runs the kubectl commands that list and switch contexts and namespaces, and reports their
 * failures to the console. Commands on the kubeconfig go through a one-thread lane per config
 * path, so two of them never overlap on the same path; listing namespaces runs outside the lanes.
 * `AppState` is written on the main queue, and after a kubectl command only when that command
 * succeeded. Completions may run on a lane's thread, so callers must not assume the main one.
 */
#include "core/kubectl/kubectl.h"

#include "core/console/consoleentry.h"
#include "core/kubectl/appstate.h"
#include "core/kubectl/listingtemplates.h"
#include "core/process/dispatchqueue.h"

#include <QHash>
#include <QMutex>
#include <QThreadPool>

namespace {
const QString kGotError =
    QStringLiteral(" could not be loaded.  Please ensure you have access and try again. \n\nGot error: ");

// The parts are joined as they are: "Context " and "dev" give "Context dev could not be loaded."
// The kind word therefore brings its own trailing space.
void postLoadFailure(const QString& kindWord, const QString& name, const QString& error) {
    postConsoleError(QString(), makeConsoleError(kindWord + name + kGotError + error), {});
}

QStringList splitSkippingEmpty(const QString& text, QChar separator) {
    return text.split(separator, Qt::SkipEmptyParts);
}
} // namespace

namespace {
// Guards the table of lanes, not the work on them; it is held just long enough to look up, add or
// copy pointers.
QMutex laneMutex;
// Never destroyed: at the end of the process the children are ended already, and nothing must
// wait for a lane then.
QHash<QString, QThreadPool*>& kubeconfigLanes() {
    static auto* lanes = new QHash<QString, QThreadPool*>;
    return *lanes;
}
} // namespace

// Waits for the lanes one after another, each for up to `msecs`, so the whole wait can last that
// long times the number of lanes. The first lane that is not done in time ends it with false.
bool KubeCtl::waitForKubeconfigLanes(int msecs) {
    QList<QThreadPool*> lanes;
    {
        QMutexLocker lock(&laneMutex);
        // A copy, so the mutex is free during the wait. The pointers stay valid because lanes are
        // never deleted.
        lanes = kubeconfigLanes().values();
    }
    for (QThreadPool* lane : lanes)
        if (!lane->waitForDone(msecs))
            return false;
    return true;
}

void KubeCtl::onKubeconfigLane(const QString& configPath, std::function<void()> block) {
    QThreadPool* lane = nullptr;
    {
        QMutexLocker lock(&laneMutex);
        // For a new path `[]` inserts a null pointer, and the reference lets the new pool be
        // stored in that same place. The reference is used under the lock only, as another
        // insertion may move the entries.
        QThreadPool*& slot = kubeconfigLanes()[configPath];
        if (!slot) {
            slot = new QThreadPool;
            slot->setMaxThreadCount(1); // one at a time, in the order started
            slot->setObjectName(QStringLiteral("kubeconfigLane"));
        }
        lane = slot;
    }
    lane->start(std::move(block));
}

// Without a config path KUBECONFIG is not set here, and the choice of file is left to the shell's
// environment and kubectl.
std::shared_ptr<Shell> KubeCtl::makeShell() const {
    std::shared_ptr<Shell> shell = Shell::create();
    if (!configPath.isEmpty())
        shell->environment.insert(QStringLiteral("KUBECONFIG"), configPath);
    return shell;
}

// Expects the current context on the first line and the tab-separated names on the second: "dev",
// then "dev" and "prod", gives two names with dev as current. Output without any text gives no
// result.
std::optional<KubeCtl::Contexts> KubeCtl::parseContexts(const QString& output) {
    const QStringList pieces = splitSkippingEmpty(output, QLatin1Char('\n'));
    if (pieces.isEmpty())
        return std::nullopt;
    // One line: contexts but no current one (kubectl's empty first line was trimmed away).
    if (pieces.size() == 1)
        return Contexts{splitSkippingEmpty(pieces.first(), QLatin1Char('\t')), QString()};
    return Contexts{splitSkippingEmpty(pieces.at(1), QLatin1Char('\t')), pieces.first()};
}

void KubeCtl::getContexts(const std::function<void(const QStringList&, const QString&)>& completion) {
    std::shared_ptr<Shell> shell = makeShell();
    shell->outputReadAtEnd = true;
    const ConsoleRef console(mainWindowConsole());
    const auto listed = [console, completion](const QString& output, const std::optional<QString>& error) {
        // An error does not end the handling: the output is still parsed, and contexts found in it
        // still reach the completion.
        if (error)
            postConsoleError(
                QString(),
                makeConsoleError(QStringLiteral("No contexts could be loaded.  Please ensure you have "
                                                "access and try again. \n\nGot error: ") +
                                 *error),
                console);
        const std::optional<Contexts> contexts = parseContexts(output);
        // Here the completion is not called; the console message is the only answer.
        if (!contexts) {
            postConsoleError(QString(),
                             makeConsoleError(QStringLiteral(
                                 "No contexts could be found when running `kubectl config view`.  "
                                 "Please ensure you have access to a context and try again.")),
                             console);
            return;
        }
        if (completion)
            completion(contexts->names, contexts->current);
    };
    // Captures the shared shell and the handler but not `this`, so the work does not need the
    // KubeCtl object to live on. The completion runs on the lane's thread.
    onKubeconfigLane(configPath, [shell, listed] {
        const CommandResult result = shell->runSync({QStringLiteral("kubectl"), QStringLiteral("config"),
                                                     QStringLiteral("view"), contextsTemplateArgument()},
                                                    false, {});
        listed(result.output, result.error);
    });
}

void KubeCtl::getNamespaces(const QString& context,
                            const std::function<void(const QStringList&)>& completion) {
    QStringList arguments{QStringLiteral("kubectl"), QStringLiteral("get"), QStringLiteral("ns")};
    if (!context.isEmpty())
        arguments.append(QStringLiteral("--context=") + context);
    arguments.append(namespacesTemplateArgument());
    std::shared_ptr<Shell> shell = makeShell();
    shell->outputReadAtEnd = true;
    shell->runAsync(
        arguments, true, {}, [completion](const QString& output, const std::optional<QString>& error) {
            if (error)
                postConsoleError(
                    QString(),
                    makeConsoleError(QStringLiteral("No namespaces could be loaded.  Please ensure you "
                                                    "have access and try again. \n\nGot error: ") +
                                     *error),
                    {});
            // Called after an error too, with whatever names were printed, possibly none.
            if (completion)
                completion(splitSkippingEmpty(output, QLatin1Char(' ')));
        });
}

// An empty name returns at once, without running kubectl or calling the completion.
void KubeCtl::useContext(const QString& name, const std::function<void(bool)>& completion) {
    if (name.isEmpty())
        return;
    std::shared_ptr<Shell> shell = makeShell();
    shell->outputReadAtEnd = true;
    const auto used = [name, completion](const QString&, const std::optional<QString>& error) {
        if (error) {
            postLoadFailure(QStringLiteral("Context "), name, *error);
            if (completion)
                completion(false);
            return;
        }
        // State and completion share one main-queue block, so the completion already sees the new
        // context. After a failure it is called directly on the lane's thread instead.
        dispatchMainAsync([name, completion] {
            AppState::shared().appContext = name;
            if (completion)
                completion(true);
        });
    };
    onKubeconfigLane(configPath, [shell, name, used] {
        // The "--" ends the options, so a context name that begins with "-" is still read as a
        // name.
        const CommandResult result =
            shell->runSync({QStringLiteral("kubectl"), QStringLiteral("config"),
                            QStringLiteral("use-context"), QStringLiteral("--"), name},
                           false, {});
        used(result.output, result.error);
    });
}

void KubeCtl::setNamespace(const QString& name, const QString& context,
                           const std::function<void(bool)>& completion) {
    // The word for all namespaces is kept in the application only: kubectl is not run and the
    // completion is not called.
    if (name == allNamespaces()) {
        dispatchMainAsync([name] { AppState::shared().appNamespace = name; });
        return;
    }
    const auto set = [name, completion](const QString&, const std::optional<QString>& error) {
        if (error) {
            postLoadFailure(QStringLiteral("Namespace "), name, *error);
            if (completion)
                completion(false);
            return;
        }
        // The write is queued while the completion runs at once on the lane, so the completion
        // cannot count on `appNamespace` being new already.
        dispatchMainAsync([name] { AppState::shared().appNamespace = name; });
        if (completion)
            completion(true);
    };
    QStringList arguments{QStringLiteral("kubectl"), QStringLiteral("config"), QStringLiteral("set-context")};
    // The option has to stand before the "--" added below, after which kubectl reads only names.
    arguments.append(QStringLiteral("--namespace=") + name);
    if (context.isEmpty())
        arguments.append(QStringLiteral("--current"));
    else
        arguments << QStringLiteral("--") << context;
    std::shared_ptr<Shell> shell = makeShell();
    shell->outputReadAtEnd = true;
    onKubeconfigLane(configPath, [shell, arguments, set] {
        const CommandResult result = shell->runSync(arguments, false, {});
        set(result.output, result.error);
    });
}
