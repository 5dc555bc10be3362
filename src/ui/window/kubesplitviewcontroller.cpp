#include "ui/window/kubesplitviewcontroller.h"

#include "core/console/consoleentry.h"
#include "core/process/dispatchqueue.h"
#include "core/settings/preferences.h"
#include "core/settings/windowsettings.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/tables/destinationview.h"
#include "ui/window/podconsolesplitviewcontroller.h"
#include "ui/window/primarycontentcontroller.h"
#include "ui/window/sidebarcontroller.h"

#include <QComboBox>
#include <QSettings>
#include <QShowEvent>
#include <QTextBrowser>

KubeSplitViewController::KubeSplitViewController(std::function<QString()> kubeConfigPathSource,
                                                 QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , kubeConfigPathSource_(std::move(kubeConfigPathSource))
    , sidebarSplitItem_(new SidebarController(this))
    , podconsoleSplitItem_(new PodConsoleSplitViewController(&kubeCtl, this)) {
    setObjectName(QStringLiteral("kubeSplit"));
    setChildrenCollapsible(false);
    addWidget(sidebarSplitItem_);
    addWidget(podconsoleSplitItem_);
    setStretchFactor(1, 1);
    setSizes({190, 900});
    // Built with "Pods" chosen; the tab host is not there yet, so nothing is listed by it.
    static_cast<SidebarController*>(sidebarSplitItem_.data())->selectKind(QStringLiteral("pod"));
    consoleController_ = podconsoleSplitItem_->consoleSplitItem();
    primaryContentController_ = new PrimaryContentController(this);
    // YAML files dropped on the tables create resources.
    auto* drop = new DestinationView;
    drop->setContentView(primaryContentController_);
    drop->createResources =
        [host = QPointer<PrimaryContentController>(primaryContentController_)](const QList<QUrl>& urls) {
            QStringList paths;
            for (const QUrl& url : urls)
                paths.append(url.toLocalFile());
            if (host)
                host->createResources(paths);
        };
    podconsoleSplitItem_->setTablesWidget(drop);
    connect(this, &KubeSplitViewController::resetAllTabsRequested, primaryContentController_,
            &PrimaryContentController::resetAllTabs);
    connect(static_cast<SidebarController*>(sidebarSplitItem_.data()), &SidebarController::resourceSelected,
            primaryContentController_, &PrimaryContentController::showSidebarResource);
    lastNamespaceForContext = lastNamespacesFromSetting(Preferences::value(SettingsKeys::lastNamespaces));
}

// The splitter does not delete the widget it replaces, so the old sidebar is deleted here, once
// the event loop is reached. Passing the present sidebar again must not delete it, hence the
// comparison.
void KubeSplitViewController::setSidebar(QWidget* sidebar) {
    QWidget* old = sidebarSplitItem_;
    sidebarSplitItem_ = sidebar;
    replaceWidget(0, sidebar);
    if (old && old != sidebar)
        old->deleteLater();
}

KubeSplitViewController::~KubeSplitViewController() {
    // Left to Qt, the pane would be deleted by the base class as a child widget, after kubeCtl and
    // the other members had already been destroyed.
    delete podconsoleSplitItem_;
}

QString KubeSplitViewController::windowKubeConfigPath() const {
    return kubeConfigPathSource_ ? kubeConfigPathSource_() : QString();
}

ConsoleModel* KubeSplitViewController::windowConsole() const {
    return consoleController_ ? consoleController_->console() : nullptr;
}

void KubeSplitViewController::reloadContent() {
    if (primaryContentController_)
        primaryContentController_->reloadContent();
}

void KubeSplitViewController::createFromFileDialog() {
    if (primaryContentController_)
        primaryContentController_->createFromFileDialog();
}

void KubeSplitViewController::showEvent(QShowEvent* event) {
    QSplitter::showEvent(event);
    if (!event->spontaneous()) // a window coming back from the dock is not a new appearance
        viewWillAppear();
}

void KubeSplitViewController::viewWillAppear() {
    // Read again at each appearance, so a path the window sets after construction is in place
    // before the first listing.
    kubeCtl.configPath = windowKubeConfigPath();
    reloadContexts();
}

void KubeSplitViewController::reloadContexts() {
    QPointer<KubeSplitViewController> weak(this);
    // Posted before kubectl is asked, and the answer is posted to the same queue, so the loading
    // state is shown first and then replaced.
    dispatchMainAsync([weak] {
        if (weak)
            Q_EMIT weak->contextsLoading();
    });
    kubeCtl.getContexts([weak](const QStringList& contexts, const QString& current) {
        dispatchMainAsync([weak, contexts, current] {
            if (weak)
                weak->fillContextPopup(contexts, current);
        });
    });
}

// With a and b listed and b current in the kubeconfig, a window on a stays on a, while a window
// with no context, or on a c that is no longer listed, takes b.
void KubeSplitViewController::fillContextPopup(const QStringList& contexts, const QString& current) {
    // A tab keeps the context it shows: the kubeconfig's current context is another tab's when
    // several share one file, so it is taken only by a window that has none of its own yet.
    if (currentContext.isEmpty() || !contexts.contains(currentContext))
        currentContext = current;
    Q_EMIT contextsLoaded(contexts, currentContext);
    reloadNamespaces();
}

void KubeSplitViewController::reloadNamespaces() {
    QPointer<KubeSplitViewController> weak(this);
    dispatchMainAsync([weak] {
        if (weak)
            Q_EMIT weak->namespacesLoading();
    });
    kubeCtl.getNamespaces(currentContext, [weak](const QStringList& namespaces) {
        dispatchMainAsync([weak, namespaces] {
            if (!weak)
                return;
            // Stays unset when nothing is remembered for the context, and the first listed
            // namespace is then taken.
            std::optional<QString> preferred;
            const auto found = weak->lastNamespaceForContext.constFind(weak->currentContext);
            if (found != weak->lastNamespaceForContext.constEnd())
                preferred = *found;
            weak->fillNamespacePopup(namespaces, preferred);
        });
    });
}

// With default and dev listed, a remembered dev gives dev and a remembered old gives default. An
// empty list chooses nothing and leaves currentNamespace as it was.
void KubeSplitViewController::fillNamespacePopup(const QStringList& namespaces,
                                                 const std::optional<QString>& preferred) {
    QString chosen;
    if (preferred && namespaces.contains(*preferred))
        chosen = *preferred;
    else if (!namespaces.isEmpty())
        chosen = namespaces.first();
    Q_EMIT namespacesLoaded(namespaces, chosen);
    if (!namespaces.isEmpty()) {
        selectNamespace(chosen);
    } else {
        postConsoleError(
            QString(),
            makeConsoleError(QStringLiteral(
                "No namespaces could be found.  Please ensure you have a valid connection to the "
                "server and then select the menu item `Cluster: Reload Namespace`.")),
            {});
        // selectNamespace, which asks for the reset otherwise, is not reached with an empty list.
        Q_EMIT resetAllTabsRequested();
    }
}

void KubeSplitViewController::selectContextButton(QComboBox* sender) {
    // A combo box with no entry chosen has index -1, and nothing is selected then.
    if (sender && sender->currentIndex() >= 0)
        selectContext(sender->currentText());
}

void KubeSplitViewController::selectNamespaceButton(QComboBox* sender) {
    if (sender && sender->currentIndex() >= 0)
        selectNamespace(sender->currentText());
}

// Choosing the context the window already has only saves it as the last one. For another,
// currentContext is set before kubectl is asked, because reloadNamespaces reads it when success is
// reported.
void KubeSplitViewController::selectContext(const QString& name) {
    Preferences::setValue(SettingsKeys::lastContext, name);
    if (name == currentContext)
        return;
    currentContext = name;
    QPointer<KubeSplitViewController> weak(this);
    kubeCtl.useContext(name, [weak](bool success) {
        // Success arrives on the main queue; failure was reported by the front already.
        if (success && weak)
            weak->reloadNamespaces();
    });
}

// Also reached by the automatic choice after a listing, so a fallback to the first namespace is
// remembered for the context just as a user's pick is.
void KubeSplitViewController::selectNamespace(const QString& name) {
    lastNamespaceForContext.insert(currentContext, name);
    QSettings settings = Preferences::settings();
    rememberNamespace(settings, currentContext, name);
    currentNamespace = name;
    Q_EMIT namespaceSelected(name);
    // The outcome is not waited for, as the tables take the namespace from this object. The reset
    // follows the assignment above so that they list the new one.
    kubeCtl.setNamespace(name, currentContext, [](bool) {});
    Q_EMIT resetAllTabsRequested();
}

void KubeSplitViewController::clearLogs() {
    if (consoleController_)
        consoleController_->clearLogs();
}
