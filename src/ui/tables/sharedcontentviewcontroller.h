#pragma once

#include "core/kinds/kinddescriptor.h"
#include "core/preview/quicklookcache.h"
#include "core/tables/resourcetablecontroller.h"
#include "ui/preview/quicklookdatasource.h"

#include <QSet>
#include <QWidget>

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
    // When the table fills from empty, each column not sized by hand takes its content's width.
    void fitColumnsWhenFilled();
    void offerSpaceToMainMenu();

    ResourceTableController* controller_;
    QLineEdit* filterField_;
    QTableView* tableView_;
    QLabel* loadingIndicator_;
    QMenu* contextMenu_;
    int clickedRow_ = -1;
    QuickLookCache quickLookCache_;
    bool fillPending_ = true;
    bool fittingColumns_ = false;
    bool headerHeld_ = false;
    // Columns whose width the user has set (logical indexes); kept while the application runs.
    QSet<int> handSizedColumns_;
};
