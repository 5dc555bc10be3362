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
    virtual void getNamespaces(const std::function<void(const QStringList& namespaces)>& completion);
    // Success completes on the main queue after appContext was written; failure on a worker.
    void useContext(const QString& name, const std::function<void(bool)>& completion);
    // Completes on a worker; on success appNamespace is written on the main queue afterwards.
    void setNamespace(const QString& name, const std::function<void(bool)>& completion);

    // The parse of the contexts listing: line 1 the current context, line 2 the names, each
    // followed by a TAB. None when the output gives no lines at all.
    struct Contexts {
        QStringList names;
        QString current;
    };
    static std::optional<Contexts> parseContexts(const QString& output);
};
