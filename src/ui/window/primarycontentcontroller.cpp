#include "ui/window/primarycontentcontroller.h"

#include "core/kinds/kinds.h"
#include "core/process/dispatchqueue.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/tables/yamlfilechooser.h"
#include "ui/window/kubesplitviewcontroller.h"

#include <QLabel>
#include <QPointer>
#include <cstdio>

PrimaryContentController::PrimaryContentController(QWidget* parent)
    : QStackedWidget(parent) {
    setObjectName(QStringLiteral("primaryContent"));
    podItem = addTable(QStringLiteral("pod"), QStringLiteral("Pods"));
    deployItem = addTable(QStringLiteral("deployment"), QStringLiteral("Deployments"));
    serviceItem = addTable(QStringLiteral("service"), QStringLiteral("Services"));
    persistentVolumeItem = addTable(QStringLiteral("persistentvolume"), QStringLiteral("Persistent volumes"));
    cronJobItem = addTable(QStringLiteral("cronjob"), QStringLiteral("Cron jobs"));
    configMapItem = addTable(QStringLiteral("configmap"), QStringLiteral("Config maps"));
    secretItem = addTable(QStringLiteral("secret"), QStringLiteral("Secrets"));
    eventItem = addTable(QStringLiteral("event"), QStringLiteral("Events"));
    endpointItem = addTable(QStringLiteral("endpoint"), QStringLiteral("Endpoints"));
    jobItem = addTable(QStringLiteral("job"), QStringLiteral("Jobs"));
    serviceAccountItem = addTable(QStringLiteral("serviceaccount"), QStringLiteral("Service accounts"));
    clusterRoleItem = addTable(QStringLiteral("clusterrole"), QStringLiteral("Cluster roles"));
    replicaSetItem = addTable(QStringLiteral("replicaset"), QStringLiteral("Replica sets"));
    daemonSetItem = addTable(QStringLiteral("daemonset"), QStringLiteral("Daemon sets"));

    sidebarMap = {
        {QStringLiteral("pods"), podItem},
        {QStringLiteral("deployments"), deployItem},
        {QStringLiteral("services"), serviceItem},
        {QStringLiteral("persistent volumes"), persistentVolumeItem},
        {QStringLiteral("cron jobs"), cronJobItem},
        {QStringLiteral("config maps"), configMapItem},
        {QStringLiteral("secrets"), secretItem},
        {QStringLiteral("events"), eventItem},
        {QStringLiteral("endpoints"), endpointItem},
        {QStringLiteral("jobs"), jobItem},
        {QStringLiteral("service accounts"), serviceAccountItem},
        {QStringLiteral("cluster roles"), clusterRoleItem},
        {QStringLiteral("replica sets"), replicaSetItem},
        {QStringLiteral("daemon sets"), daemonSetItem},
    };
    scopeMap = {
        {QStringLiteral("pod"), QStringLiteral("pods")},
        {QStringLiteral("container"), QStringLiteral("pods")},
        {QStringLiteral("deployment"), QStringLiteral("deployments")},
        {QStringLiteral("service"), QStringLiteral("services")},
        {QStringLiteral("persistentvolume"), QStringLiteral("persistent volumes")},
        {QStringLiteral("cronjob"), QStringLiteral("cron jobs")},
        {QStringLiteral("configmap"), QStringLiteral("config maps")},
        {QStringLiteral("secret"), QStringLiteral("secrets")},
        {QStringLiteral("event"), QStringLiteral("events")},
        {QStringLiteral("endpoint"), QStringLiteral("endpoints")},
        {QStringLiteral("job"), QStringLiteral("jobs")},
        {QStringLiteral("serviceaccount"), QStringLiteral("service accounts")},
        {QStringLiteral("clusterrole"), QStringLiteral("cluster roles")},
        {QStringLiteral("replicasets"), QStringLiteral("replica sets")},
        {QStringLiteral("daemonsets"), QStringLiteral("daemon sets")},
    };
}

QWidget* PrimaryContentController::addTable(const QString& kind, const QString& title) {
    QWidget* page = nullptr;
    if (const KindDescriptor* descriptor = Kinds::byKind(kind)) {
        page = new SharedContentViewController(*descriptor, this);
    } else {
        auto* label = new QLabel(QStringLiteral("%1 are not listed in this version.").arg(title), this);
        label->setAlignment(Qt::AlignCenter);
        label->setEnabled(false);
        page = label;
    }
    page->setObjectName(kind + QStringLiteral("Tab"));
    addWidget(page);
    return page;
}

KubeSplitViewController* PrimaryContentController::kubeSplitViewController() const {
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* split = qobject_cast<KubeSplitViewController*>(widget))
            return split;
    return nullptr;
}

SharedContentViewController* PrimaryContentController::contentController(const QString& scope) const {
    const auto name = scopeMap.constFind(scope);
    if (name == scopeMap.constEnd())
        return nullptr;
    return qobject_cast<SharedContentViewController*>(sidebarMap.value(*name));
}

SharedContentViewController* PrimaryContentController::selectedTable() const {
    return qobject_cast<SharedContentViewController*>(currentWidget());
}

void PrimaryContentController::resetAllTabs() {
    for (int i = 0; i < count(); ++i)
        if (auto* table = qobject_cast<SharedContentViewController*>(widget(i)))
            table->resetContent(false);
}

void PrimaryContentController::reloadContent() {
    if (SharedContentViewController* table = selectedTable())
        table->reloadContent();
}

void PrimaryContentController::loadSelectedTab() {
    if (SharedContentViewController* table = selectedTable())
        table->loadContent(false);
}

void PrimaryContentController::showSidebarResource(const QString& sidebarName) {
    selectedTabName = sidebarName;
    const auto tab = sidebarMap.constFind(sidebarName);
    if (tab == sidebarMap.constEnd())
        return;
    const int index = indexOf(*tab);
    setCurrentIndex(index >= 0 ? index : 0);
    loadSelectedTab();
}

void PrimaryContentController::createFromFileDialog() {
    const QStringList paths = chooseYamlFiles(window());
    if (!paths.isEmpty())
        createResources(paths);
}

QStringList PrimaryContentController::createArguments(const QString& context, const QString& nameSpace,
                                                      const QStringList& paths) {
    return {QStringLiteral("kubectl"),   QStringLiteral("create"),
            QStringLiteral("--context"), context,
            QStringLiteral("-n"),        nameSpace,
            QStringLiteral("-R"),        QStringLiteral("-f"),
            paths.join(QLatin1Char(','))};
}

void PrimaryContentController::createResources(const QStringList& paths) {
    KubeSplitViewController* split = kubeSplitViewController();
    if (!split)
        return;
    std::printf("Creating\n%s %s\n", qPrintable(split->currentNamespace),
                qPrintable(paths.join(QLatin1Char(' '))));
    std::fflush(stdout);
    ConsoleRef console(split->consoleController() ? split->consoleController()->console() : nullptr);
    QPointer<PrimaryContentController> weak(this);
    split->kubeCtl.makeShell()->runAsync(
        createArguments(split->currentContext, split->currentNamespace, paths), true, console,
        [weak](const QString&, const std::optional<QString>&) {
            dispatchMainAfter(1000, [weak] {
                if (weak)
                    weak->reloadContent();
            });
        });
}
