#include "core/tables/resourcetablecontroller.h"

#include "core/console/consolemodel.h"
#include "core/kubectl/kubectl.h"
#include "core/kubectl/objectnames.h"
#include "core/process/dispatchqueue.h"
#include "core/tables/listingmerge.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
// The state of a table that is in no window yet: what a fresh window state holds.
class UnattachedWindowState final : public KubeWindowState {
public:
    QString windowContext() const override { return {}; }
    QString windowNamespace() const override { return {}; }
    const KubeCtl& windowKubeCtl() const override { return kubeCtl_; }
    QString windowKubeConfigPath() const override { return {}; }
    ConsoleModel* windowConsole() const override { return nullptr; }

private:
    KubeCtl kubeCtl_;
};

// What makes two listing errors the same failure: the text without the time stamps and thread
// numbers that kubectl's log lines begin with ("E1219 04:45:35.025200    9045 memcache.go:265] ").
QString failureOf(const QString& error) {
    static const QRegularExpression logLinePrefix(
        QStringLiteral("^[IWEF]\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d+\\s+\\d+ [^\\]\\s]+\\] "),
        QRegularExpression::MultilineOption);
    QString failure = error;
    failure.remove(logLinePrefix);
    return failure;
}

const UnattachedWindowState& unattachedWindowState() {
    static const UnattachedWindowState state;
    return state;
}
} // namespace

ResourceTableController::ResourceTableController(const KindDescriptor& kind,
                                                 const KubeWindowState* windowState, QObject* parent)
    : QObject(parent)
    , resourceName(kind.resourceName)
    , humanReadableResourceName(kind.humanReadableResourceName)
    , kind_(kind)
    , windowState_(windowState)
    , model_(kind)
    , timer_(new QTimer(this)) {
    arrayController_.setSourceModel(&model_);
    arrayController_.setSortRole(ResourceTableModel::SortRole);
    arrayController_.setFilterKeyColumn(-1);
    arrayController_.setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Re-arranged once per merge, not at every changed row.
    arrayController_.setDynamicSortFilter(false);
    if (kind.firstSort.column >= 0)
        arrayController_.sort(kind.firstSort.column, kind.firstSort.order);
    timer_->setInterval(refreshInterval);
    connect(timer_, &QTimer::timeout, this, &ResourceTableController::refresh);
}

const KubeWindowState& ResourceTableController::windowState() const {
    return windowState_ ? *windowState_ : unattachedWindowState();
}

QString ResourceTableController::namespaceArgument() const {
    const QString current = windowState().windowNamespace();
    if (current == KubeCtl::allNamespaces())
        return QStringLiteral("--all-namespaces");
    return QStringLiteral("-n") + current;
}

QString ResourceTableController::windowKubeConfigPath() const {
    return windowState().windowKubeConfigPath();
}

QStringList ResourceTableController::listingArguments() const {
    return kind_.listingArguments(windowState().windowContext(), namespaceArgument());
}

void ResourceTableController::loadContent(bool logToConsole) {
    // Before the window knows its namespace there is nothing to list: "-n" alone would make
    // kubectl take the next argument, the output template, for the namespace.
    if (windowState().windowNamespace().isEmpty())
        return;
    QPointer<ResourceTableController> self(this);
    dispatchMainAsync([self] {
        if (self)
            self->setLoading(true);
    });
    ++listingsRunning_;
    const KindDescriptor* kind = &kind_;
    const QStringList arguments = listingArguments();
    // A table that is empty now is most likely still empty when its rows come (the first fill):
    // its rows are then made on the worker, and the main queue only takes them.
    const bool fillsEmptyTable = model_.tableItems().isEmpty();
    std::shared_ptr<Shell> shell = windowState().windowKubeCtl().makeShell();
    shell->outputReadAtEnd = true;
    shell->runAsync(
        arguments, logToConsole, {},
        [self, kind, arguments, logToConsole, fillsEmptyTable](const QString& output,
                                                               const std::optional<QString>& error) {
            // On the "shellQueue" worker: the split and conversions read nothing of the table.
            // A failed listing prints nothing and so empties the table.
            auto parsed = std::make_shared<ParsedListing>(parseListing(*kind, output));
            printMismatches(parsed->mismatches);
            std::shared_ptr<ListingMerge> made;
            if (fillsEmptyTable)
                made = std::make_shared<ListingMerge>(
                    mergeListing(*kind, {}, parsed->rows, [](const QString&) { return qsizetype(-1); }));
            dispatchMainAsync([self, parsed, made, error, arguments, logToConsole]() mutable {
                if (self) {
                    --self->listingsRunning_;
                    self->reportListingError(error, logToConsole, arguments);
                    self->mergeRows(parsed->rows, made.get());
                }
                // Tens of thousands of rows are freed where they were made, not here.
                DispatchQueue::shellQueue().async([parsed = std::move(parsed), made = std::move(made)] {});
            });
        });
}

void ResourceTableController::reportListingError(const std::optional<QString>& error, bool echoed,
                                                 const QStringList& arguments) {
    // An emptied table alone would look like an empty namespace, so the window's console says why; once
    // per failure, not at every tick while the same one goes on.
    if (!error) {
        lastListingFailure_.reset();
        return;
    }
    const QString failure = failureOf(*error);
    if (failure == lastListingFailure_)
        return;
    lastListingFailure_ = failure;
    if (!echoed) // an echoed listing has shown its error already
        postConsoleError(Shell::echoText(arguments.join(QLatin1Char(' '))), makeConsoleError(*error),
                         ConsoleRef(windowState().windowConsole()));
}

void ResourceTableController::refresh() {
    // A big cluster can take longer to list than the interval; a second listing beside the
    // first would only double the load and bring the same rows. A reload the user asks for, a
    // reset and the reloads after a delete or an edit still list: they want what is there now.
    if (listingsRunning_ > 0)
        return;
    loadContent(false);
}

void ResourceTableController::resetContent(bool logToConsole) {
    model_.removeAll();
    arrayController_.invalidate();
    Q_EMIT tableItemsChanged();
    loadContent(logToConsole);
}

void ResourceTableController::mergeRows(const QList<ParsedRow>& rows) {
    mergeRows(rows, nullptr);
}

void ResourceTableController::mergeRows(const QList<ParsedRow>& rows, ListingMerge* madeForEmptyTable) {
    // Rows made for an empty table are what the merge would make while the table is still empty;
    // once a merge or a reset has been between, they are not used.
    ListingMerge merge = madeForEmptyTable && model_.tableItems().isEmpty()
                             ? std::move(*madeForEmptyTable)
                             : mergeListing(kind_, model_.tableItems(), rows, [this](const QString& name) {
                                   return model_.firstRowNamed(name);
                               });
    model_.rowsChanged(merge.changedRows);
    applyTableItems(std::move(merge.newItems), std::move(merge.staleIndexes));
    if (!merge.changedContainers.isEmpty()) {
        // Queued after the merge block, so the positions are those of the merged table.
        QPointer<ResourceTableController> self(this);
        dispatchMainAsync([self, changed = std::move(merge.changedContainers)] {
            if (self)
                self->reloadContainerCells(changed);
        });
    }
}

void ResourceTableController::applyTableItems(KubeTableItems newItems, std::set<int> staleIndexes) {
    QPointer<ResourceTableController> self(this);
    dispatchMainAsync([self, newItems = std::move(newItems), staleIndexes = std::move(staleIndexes)] {
        if (self)
            self->mergeTableItems(newItems, staleIndexes);
    });
}

void ResourceTableController::mergeTableItems(const KubeTableItems& newItems,
                                              const std::set<int>& staleIndexes) {
    const qsizetype rows = model_.rowCount();
    if (qsizetype(staleIndexes.size()) == rows && newItems.isEmpty()) {
        model_.removeAll();
    } else {
        const qsizetype lastRow = rows - 1;
        const int highestStale = staleIndexes.empty() ? 0 : *staleIndexes.rbegin();
        // A stale position beyond the end means the rows changed after this listing read them
        // (a reset, another merge): its positions no longer say which rows, so none is removed.
        if (lastRow >= highestStale)
            model_.removeRowsFromHighest(staleIndexes);
    }
    model_.appendItems(newItems);
    arrayController_.invalidate();
    setLoading(false);
    Q_EMIT tableItemsChanged();
}

void ResourceTableController::rearrangeObjects(const KubeTableItemPtr& changed) {
    const qsizetype row = changed ? model_.tableItems().indexOf(changed) : -1;
    if (row >= 0)
        model_.rowsChanged({int(row)});
    arrayController_.invalidate();
}

void ResourceTableController::reloadContainerCells(const KubeTableItems& changed) {
    const int column = kind_.columnNamed(QStringLiteral("containersColumn"));
    if (column < 0)
        return;
    QHash<const KubeTableItem*, int> rowOf;
    const KubeTableItems& items = model_.tableItems();
    rowOf.reserve(items.size());
    for (int row = 0; row < items.size(); ++row)
        rowOf.insert(items.at(row).get(), row);
    QSet<int> seen;
    QList<int> sourceRows;
    QList<int> arrangedRows;
    for (const KubeTableItemPtr& item : changed) {
        const int row = rowOf.value(item.get(), -1);
        if (row < 0 || seen.contains(row))
            continue;
        seen.insert(row);
        const QModelIndex arranged = arrayController_.mapFromSource(model_.index(row, column));
        if (!arranged.isValid())
            continue; // filtered out: no cell shows it
        sourceRows.append(row);
        arrangedRows.append(arranged.row());
    }
    if (arrangedRows.isEmpty())
        return;
    std::sort(arrangedRows.begin(), arrangedRows.end());
    std::sort(sourceRows.begin(), sourceRows.end());
    model_.cellsChanged(sourceRows, column);
    Q_EMIT containerCellsChanged(arrangedRows);
}

KubeTableItemPtr ResourceTableController::arrangedItem(int arrangedRow) const {
    if (arrangedRow < 0 || arrangedRow >= arrayController_.rowCount())
        return nullptr;
    return model_.item(arrayController_.mapToSource(arrayController_.index(arrangedRow, 0)).row());
}

KubeTableItemPtr ResourceTableController::itemForAction(int clickedRow, int selectedRow) const {
    return arrangedItem(clickedRow >= 0 ? clickedRow : selectedRow);
}

KubeTableItems ResourceTableController::itemsForDelete(int clickedRow, QList<int> selectedRows) const {
    if (clickedRow >= 0) {
        // Only the clicked row, whatever the selection.
        if (KubeTableItemPtr item = arrangedItem(clickedRow))
            return {item};
        return {};
    }
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    KubeTableItems items;
    for (int row : std::as_const(selectedRows))
        if (KubeTableItemPtr item = arrangedItem(row))
            items.append(item);
    return items;
}

QString ResourceTableController::deleteQuestion(const KubeTableItems& items) const {
    if (items.size() == 1)
        return QStringLiteral("Are you sure you want to delete the %1 \"%2\"?")
            .arg(humanReadableResourceName, items.first()->name);
    return QStringLiteral("Are you sure you want to delete %1 %2s?")
        .arg(items.size())
        .arg(humanReadableResourceName);
}

QStringList ResourceTableController::deleteArguments(const KubeTableItems& items) const {
    QStringList names;
    for (const KubeTableItemPtr& item : items)
        names.append(item->name);
    return withObjectNames({QStringLiteral("kubectl"), QStringLiteral("delete"), resourceName}, names);
}

QStringList ResourceTableController::editArguments(const KubeTableItem& item) const {
    // The namespace goes as it is, even "All Namespaces", and no context is named: kubectl edits
    // in the current context of the window's kubeconfig, which the window keeps equal to its own.
    return withObjectNames({QStringLiteral("kubectl"), QStringLiteral("edit"), QStringLiteral("-n"),
                            windowState().windowNamespace(), resourceName, QStringLiteral("-o"),
                            QStringLiteral("yaml")},
                           {item.name});
}

void ResourceTableController::runDelete(const KubeTableItems& items) {
    if (items.isEmpty())
        return;
    QPointer<ResourceTableController> self(this);
    // Neither context nor namespace: kubectl deletes in the current ones of the window's
    // kubeconfig, which the window keeps equal to its own. The outcome is not read: the reload
    // shows it.
    windowState().windowKubeCtl().makeShell()->runAsync(
        deleteArguments(items), true, {}, [self](const QString&, const std::optional<QString>&) {
            // On the "shellQueue" worker.
            reloadLater(self);
        });
}

void ResourceTableController::reloadLater(const QPointer<ResourceTableController>& table) {
    dispatchMainAfter(reloadDelay, [table] {
        if (table)
            table->loadContent(false);
    });
}

void ResourceTableController::viewDidAppear() {
    if (!timer_->isActive())
        timer_->start();
}

void ResourceTableController::viewDidDisappear() {
    timer_->stop();
}

void ResourceTableController::setLoading(bool loading) {
    if (loading_ == loading)
        return;
    loading_ = loading;
    Q_EMIT loadingChanged(loading_);
}
