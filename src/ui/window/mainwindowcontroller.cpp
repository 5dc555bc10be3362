#include "ui/window/mainwindowcontroller.h"

#include "core/kubectl/appstate.h"
#include "core/settings/preferences.h"
#include "core/settings/windowstate.h"
#include "core/util/pathutilities.h"
#include "platform/kubeconfigchooser.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/popupbutton.h"
#include "ui/window/primarycontentcontroller.h"

#include <QComboBox>
#include <QLabel>
#include <QToolBar>

namespace {
QPointer<MainWindowController>& mainPage() {
    static QPointer<MainWindowController> page;
    return page;
}

QString defaultKubeConfigPath() {
    const std::optional<QString> stored = Preferences::defaultKubeConfigPath();
    return stored ? expandingTildeInPath(*stored) : QString();
}

void showLoadingInPopup(QComboBox* popup) {
    popup->clear();
    popup->addItem(QStringLiteral("Loading..."));
    popup->setEnabled(false);
}

// Exactly the names kubectl listed, with the given one chosen when it is among them.
void fillPopup(QComboBox* popup, const QStringList& names, const QString& chosen) {
    popup->clear();
    popup->addItems(names);
    const int index = popup->findText(chosen, Qt::MatchExactly);
    if (index >= 0)
        popup->setCurrentIndex(index);
    popup->setEnabled(true);
}
} // namespace

MainWindowController::MainWindowController(QWidget* parent)
    : QMainWindow(parent)
    , content_(new KubeSplitViewController(this))
    , contextPopupButton_(new PopUpButton(this))
    , namespacesPopupButton_(new PopUpButton(this)) {
    setObjectName(QStringLiteral("mainWindowController"));
    setWindowFlag(Qt::Widget); // a page of its window group

    auto* toolbar = new QToolBar(QStringLiteral("Cluster"), this);
    toolbar->setObjectName(QStringLiteral("clusterToolbar"));
    toolbar->setMovable(false);
    contextPopupButton_->setObjectName(QStringLiteral("contextPopupButton"));
    contextPopupButton_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    contextPopupButton_->setMinimumContentsLength(12);
    contextPopupButton_->setToolTip(QStringLiteral("Context"));
    namespacesPopupButton_->setObjectName(QStringLiteral("namespacesPopupButton"));
    namespacesPopupButton_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    namespacesPopupButton_->setMinimumContentsLength(12);
    namespacesPopupButton_->setToolTip(QStringLiteral("Namespace"));
    toolbar->addWidget(new QLabel(QStringLiteral(" Context: "), toolbar));
    toolbar->addWidget(contextPopupButton_);
    toolbar->addWidget(new QLabel(QStringLiteral("  Namespace: "), toolbar));
    toolbar->addWidget(namespacesPopupButton_);
    toolbar->addSeparator();
    const auto shownTable = [this]() -> SharedContentViewController* {
        PrimaryContentController* host = content_->primaryContentController();
        return host ? host->selectedTable() : nullptr;
    };
    viewLogsToolbarItem_ = toolbar->addAction(QStringLiteral("View Logs"), this, [shownTable] {
        if (SharedContentViewController* table = shownTable())
            table->viewLogs();
    });
    viewLogsToolbarItem_->setObjectName(TableActions::viewLogsToolbarItem);
    viewLogsToolbarItem_->setToolTip(QStringLiteral("Logs of the chosen containers or rows"));
    copyFileToolbarItem_ = toolbar->addAction(QStringLiteral("Copy to Container"), this, [shownTable] {
        if (SharedContentViewController* table = shownTable())
            table->copyFileDialog();
    });
    copyFileToolbarItem_->setObjectName(TableActions::copyFileToolbarItem);
    copyFileToolbarItem_->setToolTip(QStringLiteral("Copy files or folders into the chosen container"));
    addToolBar(toolbar);
    // Only a user's pick from the opened list counts as a selection, never a fill (and, being
    // pop-up buttons, never a wheel notch or a key on the closed pop-up).
    connect(contextPopupButton_, &QComboBox::activated, this,
            [this] { content_->selectContextButton(contextPopupButton_); });
    connect(namespacesPopupButton_, &QComboBox::activated, this,
            [this] { content_->selectNamespaceButton(namespacesPopupButton_); });
    content_->setKubeConfigPathSource([this] { return kubeConfigPath; });
    connect(content_, &KubeSplitViewController::contextsLoading, this,
            [this] { showLoadingInPopup(contextPopupButton_); });
    connect(content_, &KubeSplitViewController::namespacesLoading, this,
            [this] { showLoadingInPopup(namespacesPopupButton_); });
    connect(content_, &KubeSplitViewController::contextsLoaded, this,
            [this](const QStringList& contexts, const QString& current) {
                fillPopup(contextPopupButton_, contexts, current);
            });
    connect(content_, &KubeSplitViewController::namespacesLoaded, this,
            [this](const QStringList& namespaces, const QString& chosen) {
                fillPopup(namespacesPopupButton_, namespaces, chosen);
            });
    connect(content_, &KubeSplitViewController::namespaceSelected, this, [this](const QString& name) {
        const WindowTitles titles = windowTitles(configTitle, kubeConfigPath, name);
        setWindowTitle(titles.windowTitle);
        setTabTitle(titles.tabTitle);
    });

    setCentralWidget(content_);
    if (PrimaryContentController* host = content_->primaryContentController())
        connect(host, &PrimaryContentController::validationChanged, this, [this] {
            validateToolbarItems();
            Q_EMIT validationChanged();
        });
    validateToolbarItems();
    windowDidLoad();
}

void MainWindowController::validateToolbarItems() {
    PrimaryContentController* host = content_->primaryContentController();
    for (QAction* item : {viewLogsToolbarItem_, copyFileToolbarItem_})
        item->setEnabled(host &&
                         host->validateUserInterfaceItem(UserInterfaceItem::toolbarItem(item->objectName())));
}

MainWindowController::~MainWindowController() = default;

MainWindowController* MainWindowController::mainWindowController() {
    return mainPage().data();
}

MainWindowGroup* MainWindowController::group() const {
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* group = qobject_cast<MainWindowGroup*>(widget))
            return group;
    return nullptr;
}

void MainWindowController::windowDidLoad() {
    setMinimumSize(600, 310);
    if (kubeConfigPath.isEmpty())
        kubeConfigPath = defaultKubeConfigPath();
    windowConsoleController_ = content_->consoleController();
}

void MainWindowController::setTabTitle(const QString& title) {
    tabTitle_ = title;
    Q_EMIT tabTitleChanged(title);
}

MainWindowController* MainWindowController::addTab(const std::optional<QString>& path,
                                                   const std::optional<QString>& title) {
    auto* controller = new MainWindowController;
    if (path) {
        controller->kubeConfigPath = *path;
        controller->configTitle = title.value_or(QString());
    } else {
        controller->kubeConfigPath = defaultKubeConfigPath();
    }
    subwindowControllers.append(controller);
    if (MainWindowGroup* windowGroup = group())
        windowGroup->addTabbedWindow(controller, this);
    return controller;
}

void MainWindowController::newWindowForTab() {
    addTab(std::nullopt, std::nullopt);
}

void MainWindowController::newWindowForTabWithConfig() {
    const auto chosen = chooseKubeConfigFile(true, window());
    if (chosen)
        addTab(chosen->first, chosen->second);
}

void MainWindowController::windowDidBecomeMain() {
    mainPage() = this;
    syncKubectlContext();
}

void MainWindowController::windowWillClose() {
    saveWindowFrame();
}

void MainWindowController::syncKubectlContext() {
    AppState& app = AppState::shared();
    KubeSplitViewController* split = content_;
    if (app.appContext != split->currentContext) {
        QPointer<KubeSplitViewController> weak(split);
        split->kubeCtl.useContext(split->currentContext, [weak](bool success) {
            if (success && weak)
                weak->kubeCtl.setNamespace(weak->currentNamespace, weak->currentContext, [](bool) {});
        });
        return;
    }
    if (app.appNamespace != split->currentNamespace)
        split->kubeCtl.setNamespace(split->currentNamespace, split->currentContext, [](bool) {});
}

void MainWindowController::saveWindowFrame() {
    const QWidget* frame = window();
    if (frame)
        Preferences::setValue(SettingsKeys::frame, frame->geometry());
}
