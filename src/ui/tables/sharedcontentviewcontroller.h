#pragma once

#include "core/kinds/kinddescriptor.h"
#include "core/preview/quicklookcache.h"
#include "core/tables/podactions.h"
#include "core/tables/resourcetablecontroller.h"
#include "core/tables/userinterfaceitem.h"
#include "ui/preview/quicklookdatasource.h"

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;

// The face of one resource table: a search field, the sortable table, a loading indicator and
// the row actions (copy name, edit, delete, reload). Every kind is this widget over its kind's
// descriptor; the logic is the ResourceTableController's. The window that makes it hands it the
// window's state, whatever widget it is later placed in; null leaves it unattached.
class SharedContentViewController : public QWidget, public QuickLookDataSource {
    Q_OBJECT
public:
    SharedContentViewController(const KindDescriptor& kind, const KubeWindowState* windowState,
                                QWidget* parent = nullptr);

    ResourceTableController& controller() { return *controller_; }
    QTableView* tableView() const { return tableView_; }
    QLineEdit* filterField() const { return filterField_; }
    QMenu* contextMenu() const { return contextMenu_; }

    // What the tab host asks of every table.
    void loadContent(bool logToConsole) { controller_->loadContent(logToConsole); }
    void resetContent(bool logToConsole) { controller_->resetContent(logToConsole); }

    // The row of an open context menu (displayed order), -1 when there is none.
    int clickedRow() const { return clickedRow_; }
    // The selected row: the current row when it is selected, else the first selected one; -1.
    int selectedRow() const;
    QList<int> selectedRows() const;
    // The names of the selected rows and of the shown rows, both in displayed order.
    QStringList selectedNames() const;
    QStringList arrangedNames() const;
    // Whether a row of the table, shown or not, has a name that matches.
    bool anyRowMatches(const std::function<bool(const QString& name)>& matches) const;

public Q_SLOTS:
    void reloadContent();
    void selectFilter();
    void copyName();
    // The row's object in the preferred editor (kubectl edit); the table lists again a second
    // after the editor has closed.
    virtual void editConfiguration();
    void deleteResources();
    // The shared preview window shows the YAML of the selected objects.
    void showQuickLookPanel();
    // The logs of the chosen rows, and a copy of files into a chosen container, for the tables
    // whose rows have them; the others do nothing.
    virtual void viewLogs() { showLogs(); }
    virtual void copyFileDialog() {}

public:
    // Gives the rows a "View Logs" of their own: each chosen object's name after the prefix is
    // one target ("deploy/" ...), followed with all containers of its pods.
    void offerObjectLogs(const QString& targetPrefix);
    // The logs of the clicked row when it is not selected, else of the selected rows, in the
    // table's order; nothing when none, or when the table offers no logs.
    virtual void showLogs();

    // Whether a menu or toolbar item is enabled while this table is shown. Here: every item but
    // those for logs and copies, which this table does not answer; a table that offers its
    // objects' logs answers for the logs and the row actions.
    virtual bool validateUserInterfaceItem(const UserInterfaceItem& item) const;
    // Marks a menu action with the table action it sends, so that validation finds it.
    static void setTableAction(QAction* action, const QString& tableAction);
    static QString tableAction(const QAction* action);
    // Enables each marked action of the menu as this table answers for it.
    void validateMenu(QMenu* menu) const;

Q_SIGNALS:
    // What the items' enabling depends on may have changed (the selection, the rows, chosen
    // containers).
    void validationChanged();
    // A combined-logs window is to be opened with this request (the window layer opens it).
    void openLogs(const CombinedLogsRequest& request);

public:
    int numberOfPreviewItems() override;
    std::optional<QuickLookItem> previewItemAtIndex(int index) override;
    QuickLookCache& quickLookCache() { return quickLookCache_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showContextMenu(const QPoint& position);
    // The rows a column's content width is measured over.
    static constexpr int kColumnSizingSample = 100;
    // When the table fills from empty, each column not sized by hand takes its content's width.
    void fitColumnsWhenFilled();
    void offerSpaceToMainMenu();

    ResourceTableController* controller_;
    QLineEdit* filterField_;
    QTableView* tableView_;
    QLabel* loadingIndicator_;
    QMenu* contextMenu_;
    int clickedRow_ = -1;
    QString logsTargetPrefix_; // empty: the table offers no logs of its own
    QuickLookCache quickLookCache_;
    bool fillPending_ = true;
    bool fittingColumns_ = false;
    bool headerHeld_ = false;
    // Columns whose width the user has set (logical indexes); kept while the application runs.
    QSet<int> handSizedColumns_;
};
