#pragma once

#include "core/process/shell.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A window's front to kubectl: makes the Shell of every command the window runs and switches
// kubectl's current context and namespace in the window's kubeconfig.
class KubeCtl {
public:
    virtual ~KubeCtl() = default;

    // The window's kubeconfig; empty means kubectl's own default.
    QString configPath;

    // The sentinel that stands for every namespace; never handed to kubectl.
    static QString allNamespaces() { return QStringLiteral("All Namespaces"); }

    virtual std::shared_ptr<Shell> makeShell() const;
    // Completion on a "shellQueue" worker: the context names and the current context.
    virtual void
    getContexts(const std::function<void(const QStringList& contexts, const QString& current)>& completion);
    // Completion on a "shellQueue" worker, always, with an empty list when nothing was listed.
    // With a context, the namespaces of that context rather than of the kubeconfig's current one,
    // which another tab on the same kubeconfig may be changing at the same time.
    virtual void getNamespaces(const QString& context,
                               const std::function<void(const QStringList& namespaces)>& completion);
    void getNamespaces(const std::function<void(const QStringList& namespaces)>& completion) {
        getNamespaces(QString(), completion);
    }
    // Success completes on the main queue after appContext was written; failure on a worker.
    void useContext(const QString& name, const std::function<void(bool)>& completion);
    // Completes on a worker; on success appNamespace is written on the main queue afterwards.
    // With a context, that context's namespace is set (a hidden tab must not change the one the
    // shown tab's context uses); without, the current context's.
    void setNamespace(const QString& name, const std::function<void(bool)>& completion) {
        setNamespace(name, QString(), completion);
    }
    void setNamespace(const QString& name, const QString& context,
                      const std::function<void(bool)>& completion);

    // Runs the block after every kubeconfig command started earlier on the same kubeconfig has
    // ended, on a worker of that kubeconfig's own serial lane. kubectl refuses a second write
    // while one holds the file's lock, and a read during a write sees the old context.
    static void onKubeconfigLane(const QString& configPath, std::function<void()> block);
    // Waits until every lane is idle (tests only).
    static bool waitForKubeconfigLanes(int msecs);

    // The parse of the contexts listing: line 1 the current context, line 2 the names, each
    // followed by a TAB. None when the output gives no lines at all.
    struct Contexts {
        QStringList names;
        QString current;
    };
    static std::optional<Contexts> parseContexts(const QString& output);
};
