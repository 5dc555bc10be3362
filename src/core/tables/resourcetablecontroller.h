#pragma once

#include "core/kinds/kinddescriptor.h"
#include "core/kubectl/kubewindowstate.h"
#include "core/tables/listingmerge.h"
#include "core/tables/listingparser.h"
#include "core/tables/resourcetablemodel.h"

#include <QObject>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <functional>
#include <optional>
#include <set>

// The logic of one resource table, whatever its kind: the listing through kubectl, the merge of
// each listing into the rows by name, the refresh while the table is shown, and what delete asks
// and runs. The table widget puts a face on it. Lives on the main thread.
class ResourceTableController : public QObject {
    Q_OBJECT
public:
    // The kind's descriptor must outlive the controller and its listings (the kinds' are static);
    // the window's state, handed over by the window that makes the table, must outlive the
    // controller. Without one the table is unattached: empty context and namespace, kubectl's own
    // kubeconfig.
    explicit ResourceTableController(const KindDescriptor& kind, const KubeWindowState* windowState = nullptr,
                                     QObject* parent = nullptr);

    static constexpr int refreshInterval = 30000; // ms, while shown
    static constexpr int reloadDelay = 1000;      // ms after a delete or an edit

    // kubectl's word for the kind, and its noun in the delete question.
    QString resourceName;
    QString humanReadableResourceName;

    const KindDescriptor& kind() const { return kind_; }

    // Read afresh for each run: the window's context and namespace change under its tables.
    const KubeWindowState& windowState() const;

    ResourceTableModel& tableModel() { return model_; }
    // Sorts by the typed sort role and filters the displayed text, case-insensitively; it is
    // re-arranged once at the end of every merge.
    QSortFilterProxyModel& arrayController() { return arrayController_; }
    const KubeTableItems& tableItems() const { return model_.tableItems(); }
    bool loading() const { return loading_; }
    // Main queue. The listing sets and clears it; so do the pod table's copies.
    void setLoading(bool loading);

    // "--all-namespaces", or "-n" and the namespace as one argument.
    QString namespaceArgument() const;
    QString windowKubeConfigPath() const;
    QStringList listingArguments() const;

    // Starts one listing and returns at once; the rows change later, on the main queue. Lists
    // nothing while the window's namespace is empty.
    virtual void loadContent(bool logToConsole);
    void reloadContent() { loadContent(true); }
    // Empties the table, then lists.
    void resetContent(bool logToConsole);

    // The main-queue half of a listing: finds each parsed row's object by name, updates it in
    // place or makes a new one, then hands the rest to `applyTableItems`.
    void mergeRows(const QList<ParsedRow>& rows);
    // Callable from any thread: queues the merge of new rows and stale positions on the main queue.
    void applyTableItems(KubeTableItems newItems, std::set<int> staleIndexes);
    // Shows a row whose values were changed outside a merge, and sorts and filters again.
    void rearrangeObjects(const KubeTableItemPtr& changed);

    // The rows an action works on, given as positions in the displayed (arranged) order: the
    // clicked row (of an open context menu) first, else the selection; -1 for none.
    KubeTableItemPtr arrangedItem(int arrangedRow) const;
    KubeTableItemPtr itemForAction(int clickedRow, int selectedRow) const;
    KubeTableItems itemsForDelete(int clickedRow, QList<int> selectedRows) const;

    QString deleteQuestion(const KubeTableItems& items) const;
    QStringList deleteArguments(const KubeTableItems& items) const;
    QStringList editArguments(const KubeTableItem& item) const;
    // Runs the delete with echo; the table lists again, without echo, a second after it ends.
    void runDelete(const KubeTableItems& items);
    // From any thread: the table lists again, without echo, a second from now (after a delete or
    // an edit has finished). Nothing happens when the table is gone by then.
    static void reloadLater(const QPointer<ResourceTableController>& table);

    // The refresh timer runs only while the table is on screen; one timer, never two. A tick
    // while a listing of this table still runs does nothing.
    void viewDidAppear();
    void viewDidDisappear();
    const QTimer& timer() const { return *timer_; }

Q_SIGNALS:
    void loadingChanged(bool loading);
    // A merge or a reset has changed the rows and re-arranged them.
    void tableItemsChanged();
    // Rows (in displayed order) whose containers changed, so their containers cell is rebuilt.
    void containerCellsChanged(const QList<int>& arrangedRows);

private:
    // The same, given the merge the worker made for this listing while the table was empty, if any.
    void mergeRows(const QList<ParsedRow>& rows, ListingMerge* madeForEmptyTable);
    void refresh();
    void reportListingError(const std::optional<QString>& error, bool echoed, const QStringList& arguments);
    void mergeTableItems(const KubeTableItems& newItems, const std::set<int>& staleIndexes);
    void reloadContainerCells(const KubeTableItems& changed);

    const KindDescriptor& kind_;
    const KubeWindowState* windowState_;
    ResourceTableModel model_;
    QSortFilterProxyModel arrayController_;
    QTimer* timer_;
    bool loading_ = false;
    // Listings started and not yet back on the main queue.
    int listingsRunning_ = 0;
    // The failure the console was last told of; none after a listing without error.
    std::optional<QString> lastListingFailure_;
};
