#include "ui/window/primarycontentcontroller.h"

#include "core/kinds/kindregistry.h"
#include "core/process/dispatchqueue.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/tables/tablefactory.h"
#include "ui/tables/yamlfilechooser.h"
#include "ui/window/kubesplitviewcontroller.h"

#include <QPointer>
#include <cstdio>
#include <cstdlib>

PrimaryContentController::PrimaryContentController(QWidget* parent)
    : QStackedWidget(parent) {
    setObjectName(QStringLiteral("primaryContent"));
    for (const KindEntry& kind : KindRegistry::kinds()) {
        QWidget* page = addTable(kind);
        sidebarMap.insert(kind.sidebarName(), page);
        for (const QString& scope : kind.scopeWords)
            scopeMap.insert(scope, kind.sidebarName());
    }
    podItem = tab(QStringLiteral("pod"));
    deployItem = tab(QStringLiteral("deployment"));
    serviceItem = tab(QStringLiteral("service"));
    persistentVolumeItem = tab(QStringLiteral("persistentvolume"));
    cronJobItem = tab(QStringLiteral("cronjob"));
    configMapItem = tab(QStringLiteral("configmap"));
    secretItem = tab(QStringLiteral("secret"));
    eventItem = tab(QStringLiteral("event"));
    endpointItem = tab(QStringLiteral("endpoint"));
    jobItem = tab(QStringLiteral("job"));
    serviceAccountItem = tab(QStringLiteral("serviceaccount"));
    clusterRoleItem = tab(QStringLiteral("clusterrole"));
    replicaSetItem = tab(QStringLiteral("replicaset"));
    daemonSetItem = tab(QStringLiteral("daemonset"));
}

QWidget* PrimaryContentController::addTable(const KindEntry& kind) {
    QWidget* page = TableFactory::makeContentController(kind, this);
    page->setObjectName(kind.kind + QStringLiteral("Tab"));
    addWidget(page);
    return page;
}

QWidget* PrimaryContentController::tab(const QString& kind) const {
    QWidget* page = findChild<QWidget*>(kind + QStringLiteral("Tab"), Qt::FindDirectChildrenOnly);
    if (!page) {
        // Every named tab is a kind of the registry: a missing one is a programming error.
        std::fprintf(stderr, "No tab for the kind %s\n", qPrintable(kind));
        std::abort();
    }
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
