#pragma once

#include <QPointer>
#include <QSplitter>

class ConsoleViewController;
class KubeCtl;

// Tables above, the window's console below.
class PodConsoleSplitViewController : public QSplitter {
    Q_OBJECT
public:
    // The console runs typed commands through the window's kubectl front.
    explicit PodConsoleSplitViewController(const KubeCtl* kubeCtl, QWidget* parent = nullptr);

    // The pane of the tab host; the resource tables arrive in it.
    QWidget* tablesTabSplitItem() const { return tablesTabSplitItem_; }
    ConsoleViewController* consoleSplitItem() const { return consoleSplitItem_; }
    void setTablesWidget(QWidget* tables);

private:
    QPointer<QWidget> tablesTabSplitItem_;
    ConsoleViewController* consoleSplitItem_;
};
