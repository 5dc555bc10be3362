#include "core/kubectl/kubectl.h"

#include "core/console/consoleentry.h"
#include "core/kubectl/appstate.h"
#include "core/kubectl/listingtemplates.h"
#include "core/process/dispatchqueue.h"

namespace {
const QString kGotError =
    QStringLiteral(" could not be loaded.  Please ensure you have access and try again. \n\nGot error: ");

void postLoadFailure(const QString& kindWord, const QString& name, const QString& error) {
    postConsoleError(QString(), makeConsoleError(kindWord + name + kGotError + error), {});
}

QStringList splitSkippingEmpty(const QString& text, QChar separator) {
    return text.split(separator, Qt::SkipEmptyParts);
}
} // namespace

std::shared_ptr<Shell> KubeCtl::makeShell() const {
    std::shared_ptr<Shell> shell = Shell::create();
    if (!configPath.isEmpty())
        shell->environment.insert(QStringLiteral("KUBECONFIG"), configPath);
    return shell;
}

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
    const ConsoleRef console(mainWindowConsole());
    shell->runAsync(
        {QStringLiteral("kubectl"), QStringLiteral("config"), QStringLiteral("view"),
         contextsTemplateArgument()},
        false, console, [console, completion](const QString& output, const std::optional<QString>& error) {
            if (error)
                postConsoleError(
                    QString(),
                    makeConsoleError(QStringLiteral("No contexts could be loaded.  Please ensure you have "
                                                    "access and try again. \n\nGot error: ") +
                                     *error),
                    console);
            const std::optional<Contexts> contexts = parseContexts(output);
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
        });
}

void KubeCtl::getNamespaces(const std::function<void(const QStringList&)>& completion) {
    makeShell()->runAsync(
        {QStringLiteral("kubectl"), QStringLiteral("get"), QStringLiteral("ns"),
         namespacesTemplateArgument()},
        true, {}, [completion](const QString& output, const std::optional<QString>& error) {
            if (error)
                postConsoleError(
                    QString(),
                    makeConsoleError(QStringLiteral("No namespaces could be loaded.  Please ensure you "
                                                    "have access and try again. \n\nGot error: ") +
                                     *error),
                    {});
            if (completion)
                completion(splitSkippingEmpty(output, QLatin1Char(' ')));
        });
}

void KubeCtl::useContext(const QString& name, const std::function<void(bool)>& completion) {
    if (name.isEmpty())
        return;
    makeShell()->runAsync(
        {QStringLiteral("kubectl"), QStringLiteral("config"), QStringLiteral("use-context"), name}, false, {},
        [name, completion](const QString&, const std::optional<QString>& error) {
            if (error) {
                postLoadFailure(QStringLiteral("Context "), name, *error);
                if (completion)
                    completion(false);
                return;
            }
            dispatchMainAsync([name, completion] {
                AppState::shared().appContext = name;
                if (completion)
                    completion(true);
            });
        });
}

void KubeCtl::setNamespace(const QString& name, const std::function<void(bool)>& completion) {
    if (name == allNamespaces()) {
        dispatchMainAsync([name] { AppState::shared().appNamespace = name; });
        return;
    }
    makeShell()->runAsync({QStringLiteral("kubectl"), QStringLiteral("config"), QStringLiteral("set-context"),
                           QStringLiteral("--current"), QStringLiteral("--namespace=") + name},
                          false, {}, [name, completion](const QString&, const std::optional<QString>& error) {
                              if (error) {
                                  postLoadFailure(QStringLiteral("Namespace "), name, *error);
                                  if (completion)
                                      completion(false);
                                  return;
                              }
                              dispatchMainAsync([name] { AppState::shared().appNamespace = name; });
                              if (completion)
                                  completion(true);
                          });
}
