#pragma once

#include "core/kubectl/kubectl.h"
#include "core/kubectl/kubewindowstate.h"

#include <QMap>
#include <QPointer>
#include <QSplitter>
#include <functional>

class ConsoleViewController;
class PodConsoleSplitViewController;
class PrimaryContentController;
class QComboBox;

// A window's working state: the context and namespace it looks at, its kubectl front and the
// namespace remembered per context. It is the state its tables are made with, and tells its
// window through signals what to show in the window's two pop-ups and titles.
class KubeSplitViewController : public QSplitter, public KubeWindowState {
    Q_OBJECT
public:
    // `kubeConfigPathSource` tells the window's kubeconfig path, each time it is needed (the window
    // is given its path after it makes this view); without one the path is empty.
    explicit KubeSplitViewController(std::function<QString()> kubeConfigPathSource,
                                     QWidget* parent = nullptr);
    // The tables and the console go first: they are handed this state and must not outlive it.
    ~KubeSplitViewController() override;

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

    // What the tables read of the window for every kubectl run.
    QString windowContext() const override { return currentContext; }
    QString windowNamespace() const override { return currentNamespace; }
    const KubeCtl& windowKubeCtl() const override { return kubeCtl; }
    QString windowKubeConfigPath() const override;
    ConsoleModel* windowConsole() const override;

    // Forwarded to the tab host.
    void reloadContent();
    void createFromFileDialog();

Q_SIGNALS:
    // Every table is to be emptied and listed again (the tab host answers it).
    void resetAllTabsRequested();
    // The contexts (or the namespaces) are being listed: the window's pop-up shows it is loading.
    void contextsLoading();
    void namespacesLoading();
    // The contexts kubectl listed and its current one, before the namespaces are listed.
    void contextsLoaded(const QStringList& contexts, const QString& current);
    // The namespaces kubectl listed and the one about to be selected (empty when there is none).
    void namespacesLoaded(const QStringList& namespaces, const QString& chosen);
    // A namespace became the window's: the window retitles itself and its tab.
    void namespaceSelected(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillContextPopup(const QStringList& contexts, const QString& current);
    void fillNamespacePopup(const QStringList& namespaces, const std::optional<QString>& preferred);

    std::function<QString()> kubeConfigPathSource_;
    QPointer<QWidget> sidebarSplitItem_;
    PodConsoleSplitViewController* podconsoleSplitItem_;
    ConsoleViewController* consoleController_;
    PrimaryContentController* primaryContentController_;
};
