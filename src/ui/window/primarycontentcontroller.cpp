/*
 * Builds one table page per registry entry and routes sidebar choices, item validation and custom
 * actions to the right page. The constructor fills the two maps that routing depends on: a scope
 * word leads to a sidebar name, and a sidebar name leads to a page. A lookup by kind gets the
 * sidebar name from the registry instead, while reloading and loading go by the stack's current
 * page. Context, namespace and kubeconfig path are read from the split view controller when an
 * action or a create starts, so each run uses the window's values of that moment.
 */
#include "ui/window/primarycontentcontroller.h"

#include "core/actions/actiondispatch.h"
#include "core/actions/customactionitem.h"
#include "core/console/consolemodel.h"
#include "core/kinds/kindregistry.h"
#include "core/process/dispatchqueue.h"
#include "ui/actions/custommenuitem.h"
#include "ui/tables/podcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/tables/tablefactory.h"
#include "ui/tables/yamlfilechooser.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"

#include <QAction>
#include <QPointer>
#include <cstdio>

PrimaryContentController::PrimaryContentController(KubeSplitViewController* kubeSplitViewController,
                                                   QWidget* parent)
    : QStackedWidget(parent)
    , kubeSplitViewController_(kubeSplitViewController) {
    setObjectName(QStringLiteral("primaryContent"));
    for (const KindEntry& kind : KindRegistry::kinds()) {
        QWidget* page = addTable(kind);
        sidebarMap.insert(kind.sidebarName(), page);
        for (const QString& scope : kind.scopeWords)
            scopeMap.insert(scope, kind.sidebarName());
    }
    // Connected after the loop because adding the first page to an empty stack makes it current
    // and emits currentChanged.
    connect(this, &QStackedWidget::currentChanged, this, &PrimaryContentController::validationChanged);
}

QWidget* PrimaryContentController::addTable(const KindEntry& kind) {
    SharedContentViewController* table = TableFactory::makeContentController(kind, windowState(), this);
    // A hidden table's change is dropped here; nothing is lost, since showing that table later
    // emits validationChanged through currentChanged.
    connect(table, &SharedContentViewController::validationChanged, this, [this, table] {
        if (currentWidget() == table)
            Q_EMIT validationChanged();
    });
    table->setObjectName(kind.kind + QStringLiteral("Tab"));
    addWidget(table);
    return table;
}

QWidget* PrimaryContentController::page(const QString& kind) const {
    const KindEntry* entry = KindRegistry::byKind(kind);
    return entry ? sidebarMap.value(entry->sidebarName()) : nullptr;
}

const KubeWindowState* PrimaryContentController::windowState() const {
    return kubeSplitViewController_;
}

SharedContentViewController* PrimaryContentController::contentController(const QString& scope) const {
    // An unknown scope ends here with null; a known one needs the second lookup, because scopeMap
    // holds sidebar names and not pages.
    const auto name = scopeMap.constFind(scope);
    if (name == scopeMap.constEnd())
        return nullptr;
    return qobject_cast<SharedContentViewController*>(sidebarMap.value(*name));
}

SharedContentViewController* PrimaryContentController::selectedTable() const {
    return qobject_cast<SharedContentViewController*>(currentWidget());
}

bool PrimaryContentController::validateUserInterfaceItem(const UserInterfaceItem& item) const {
    if (const std::shared_ptr<CustomActionItem>& action = item.actionItem) {
        const QString& scope = action->config().scope;
        // A namespace action works on the window's namespace alone, so it needs neither a table
        // nor a selected row.
        if (scope == ActionDispatch::namespaceScope)
            return true;
        // Container actions are judged by the pods table too, matching runCustomAction, which
        // hands both scopes to that table.
        if (scope == ActionDispatch::podScope || scope == ActionDispatch::containerScope) {
            SharedContentViewController* pods = contentController(ActionDispatch::podScope);
            return pods && pods->validateUserInterfaceItem(item);
        }
        SharedContentViewController* table = contentController(scope);
        // A missing table is reported as false with zero selected rows. The callback dereferences
        // table, so it may be called only when that second argument is true.
        return ActionDispatch::validateTableAction(
            action->config(), table != nullptr, table ? int(table->selectedRows().size()) : 0,
            [table](const Glob& pattern) {
                return table->anyRowMatches(
                    [&pattern](const QString& name) { return pattern.matches(name); });
            });
    }
    if (item.isMenuItem(TableActions::runLastAction)) {
        const MainWindowController* main = MainWindowController::mainWindowController();
        return main && main->lastAction;
    }
    if (SharedContentViewController* table = selectedTable())
        return table->validateUserInterfaceItem(item);
    return TableActions::enabledWithoutRowActions(item);
}

void PrimaryContentController::runAction(const QObject* sender) {
    if (std::shared_ptr<CustomActionItem> item = customActionItem(sender))
        runCustomAction(item);
}

void PrimaryContentController::runLastAction() {
    const MainWindowController* main = MainWindowController::mainWindowController();
    // The argument refers to lastAction itself, so runCustomAction assigns that pointer to itself,
    // which leaves it unchanged.
    if (main && main->lastAction)
        runCustomAction(main->lastAction);
}

void PrimaryContentController::runCustomAction(const std::shared_ptr<CustomActionItem>& item) {
    if (!item)
        return;
    if (MainWindowController* main = MainWindowController::mainWindowController()) {
        // Recorded before the scope is resolved, so an action that finds nothing to work on still
        // becomes the last one. It must also precede validateActionMenu, because the run-last item
        // is enabled by lastAction being set.
        main->lastAction = item;
        if (main->runLastActionMenuItem)
            main->runLastActionMenuItem->setText(menuItemText(ActionDispatch::runLastTitle(item.get())));
        MainWindowController::validateActionMenu();
    }
    const QString& scope = item->config().scope;
    SharedContentViewController* table = contentController(scope);
    const KubeWindowState* state = windowState();
    const QString kubeConfigPath = state ? state->windowKubeConfigPath() : QString();
    const QString context = state ? state->windowContext() : QString();
    const QString nameSpace = state ? state->windowNamespace() : QString();
    if (scope == ActionDispatch::namespaceScope) {
        item->perform(ActionDispatch::windowEnvironment(kubeConfigPath, context, nameSpace));
        return;
    }
    if (scope == ActionDispatch::podScope || scope == ActionDispatch::containerScope) {
        // The pods table picks the pod or container itself, so this branch returns without
        // reaching the name choice below, even when the cast gives null.
        if (auto* pods = qobject_cast<PodController*>(contentController(ActionDispatch::podScope))) {
            if (scope == ActionDispatch::podScope)
                pods->runPodAction(item);
            else
                pods->runContainerAction(item);
        }
        return;
    }
    if (!table)
        return;
    const std::optional<QString> name = ActionDispatch::chosenName(
        item->config().use_name_matching_pattern, table->selectedNames(), table->arrangedNames());
    if (!name)
        return;
    ActionEnvironment environment = ActionDispatch::windowEnvironment(kubeConfigPath, context, nameSpace);
    // The chosen name joins the window's values under a variable derived from the scope, so the
    // program receives both.
    environment.insert(ActionDispatch::resourceVariable(scope), *name);
    item->perform(environment);
}

void PrimaryContentController::resetAllTabs() {
    // Hidden pages are reset as well as the shown one, since they share the same window state.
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

void PrimaryContentController::showSidebarResource(const QString& kind, const QString& sidebarName) {
    const KindEntry* entry = KindRegistry::byKind(kind);
    // The condition groups as (empty name and known kind), so a given name is always kept. This
    // comes before the page lookup: a header changes selectedTabName while the shown page stays.
    selectedTabName = sidebarName.isEmpty() && entry ? entry->sidebarName() : sidebarName;
    QWidget* tab = page(kind);
    if (!tab)
        return;
    const int index = indexOf(tab);
    // indexOf gives -1 for a widget outside the stack, and the first page is then shown. Loading
    // follows even if the index is unchanged, so choosing the same kind again loads its table
    // again.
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
    // For context "kind", namespace "dev" and paths a.yaml and b.yaml this gives: kubectl create
    // --context kind -n dev -R -f a.yaml,b.yaml. Each list element is one argument, so spaces in a
    // path don't split it.
    return {QStringLiteral("kubectl"),   QStringLiteral("create"),
            QStringLiteral("--context"), context,
            QStringLiteral("-n"),        nameSpace,
            QStringLiteral("-R"),        QStringLiteral("-f"),
            paths.join(QLatin1Char(','))};
}

void PrimaryContentController::createResources(const QStringList& paths) {
    const KubeWindowState* state = windowState();
    if (!state)
        return;
    std::printf("Creating\n%s %s\n", qPrintable(state->windowNamespace()),
                qPrintable(paths.join(QLatin1Char(' '))));
    std::fflush(stdout);
    ConsoleRef console(state->windowConsole());
    // The run can outlast this controller; the QPointer turns null when the controller is
    // destroyed.
    QPointer<PrimaryContentController> weak(this);
    state->windowKubeCtl().makeShell()->runAsync(
        createArguments(state->windowContext(), state->windowNamespace(), paths), true, console,
        [weak](const QString&, const std::optional<QString>&) {
            // The pointer is tested inside the delayed block, as the controller may also go away
            // during the delay. The callback ignores both results, so the reload doesn't depend on
            // what they report.
            dispatchMainAfter(1000, [weak] {
                if (weak)
                    weak->reloadContent();
            });
        });
}
