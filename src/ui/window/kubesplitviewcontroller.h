#pragma once

#include "core/kubectl/kubectl.h"
#include "core/kubectl/kubewindowstate.h"

#include <QMap>
#include <QPointer>
#include <QSplitter>

class ConsoleViewController;
class MainWindowController;
class PodConsoleSplitViewController;
class PrimaryContentController;
class QComboBox;

// A window's working state: the context and namespace it looks at, its kubectl front and the
// namespace remembered per context. It fills the window's two pop-ups and titles the window.
class KubeSplitViewController : public QSplitter, public KubeWindowState {
    Q_OBJECT
public:
    explicit KubeSplitViewController(QWidget* parent = nullptr);

    QWidget* sidebarSplitItem() const { return sidebarSplitItem_; }
    PodConsoleSplitViewController* podconsoleSplitItem() const { return podconsoleSplitItem_; }
    ConsoleViewController* consoleController() const { return consoleController_; }
    PrimaryContentController* primaryContentController() const { return primaryContentController_; }
    void setSidebar(QWidget* sidebar);

    QMap<QString, QString> lastNamespaceForContext;
    QString currentContext;
    QString currentNamespace;
    KubeCtl kubeCtl;

    // Runs each time the view is about to appear: the window's kubeconfig, then the contexts.
    void viewWillAppear();
    void reloadContexts();
    void reloadNamespaces();
    void selectContextButton(QComboBox* sender);
    void selectNamespaceButton(QComboBox* sender);
    void selectContext(const QString& name);
    void selectNamespace(const QString& name);
    void clearLogs();

    // The window's controller, when this view is in a main window.
    MainWindowController* mainWindowController() const;

    // What the tables read of the window for every kubectl run.
    QString windowContext() const override { return currentContext; }
    QString windowNamespace() const override { return currentNamespace; }
    const KubeCtl& windowKubeCtl() const override { return kubeCtl; }
    QString windowKubeConfigPath() const override;

    // Forwarded to the tab host.
    void reloadContent();
    void createFromFileDialog();

Q_SIGNALS:
    // Every table is to be emptied and listed again (the tab host answers it).
    void resetAllTabsRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLoadingInPopup(QComboBox* popup);
    void fillContextPopup(const QStringList& contexts, const QString& current);
    void fillNamespacePopup(const QStringList& namespaces, const std::optional<QString>& preferred);
    QComboBox* contextPopup() const;
    QComboBox* namespacePopup() const;

    QPointer<QWidget> sidebarSplitItem_;
    PodConsoleSplitViewController* podconsoleSplitItem_;
    ConsoleViewController* consoleController_;
    PrimaryContentController* primaryContentController_;
};
