/*
 * Builds the widgets of one resource table and passes the user's actions to the
 * ResourceTableController, whose array controller is the view's model. Rows are handled here as
 * displayed positions and turned into items through the controller when an action runs. A right
 * click stores clickedRow_, the menu's entries are enabled from it, the chosen action reads it,
 * and a zero timer clears it after the menu has hidden. The controller's signals drive the column
 * fitting, the loading label and validationChanged. Event filters on the table, its viewport and
 * the header's viewport see keys and presses before those widgets do.
 */
#include "ui/tables/sharedcontentviewcontroller.h"

#include "core/util/pathutilities.h"
#include "platform/alerts.h"
#include "platform/editfile.h"
#include "ui/preview/quicklookpanel.h"
#include "ui/tables/sliderdelegate.h"
#include "ui/tables/statusimagedelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// The controller is created first because the rest of the constructor reads its model, its loading
// state and its signals. The child widgets have this widget as parent, so Qt deletes them with it.
SharedContentViewController::SharedContentViewController(const KindDescriptor& kind,
                                                         const KubeWindowState* windowState, QWidget* parent)
    : QWidget(parent)
    , controller_(new ResourceTableController(kind, windowState, this))
    , filterField_(new QLineEdit(this))
    , tableView_(new QTableView(this))
    , loadingIndicator_(new QLabel(this))
    , contextMenu_(new QMenu(this))
    , quickLookCache_(applicationCacheDirectory()) {
    filterField_->setObjectName(QStringLiteral("filterField"));
    filterField_->setClearButtonEnabled(true);
    filterField_->setPlaceholderText(QStringLiteral("Filter"));
    // textChanged also fires for the clear button and for text set by code, so the filter cannot
    // fall out of step with the field.
    connect(filterField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_->arrayController().setFilterFixedString(text); });

    tableView_->setObjectName(QStringLiteral("tableView"));
    // setModel gives the view a new selection model, and the selectionChanged connection further
    // down has to be made on that one, so the model comes first.
    tableView_->setModel(&controller_->arrayController());
    // This is the delegate for the whole view. A delegate set for a column takes precedence over
    // it, so slider columns are not drawn by this one.
    tableView_->setItemDelegate(new StatusImageDelegate(tableView_));
    // Cells the user changes in place get the delegate their column names.
    for (int column = 0; column < kind.columns.size(); ++column)
        if (kind.columns.at(column).delegate == QLatin1String("slider"))
            tableView_->setItemDelegateForColumn(column, new SliderDelegate(tableView_));
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView_->verticalHeader()->hide();
    // One line per object: names are long, wrapping them would double every row.
    tableView_->setWordWrap(false);
    // Eliding in the middle keeps both the start and the end of a long name readable.
    tableView_->setTextElideMode(Qt::ElideMiddle);
    // The row height follows the font: a font 16 pixels high gives rows of 24.
    tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 8);
    tableView_->horizontalHeader()->setDefaultSectionSize(120);
    tableView_->horizontalHeader()->resizeSection(0, 260);
    // The last column takes what the others leave; they are sized to their content when rows come.
    tableView_->horizontalHeader()->setStretchLastSection(true);
    // A column's content width is taken from the rows on screen and a few around them: measuring
    // a thousand rows of every column held the window for a tenth of a second at a big first fill.
    tableView_->horizontalHeader()->setResizeContentsPrecision(kColumnSizingSample);
    // Mouse events on a header arrive at its viewport, so the filter that keeps headerHeld_ sits
    // there and not on the header itself.
    tableView_->horizontalHeader()->viewport()->installEventFilter(this);
    // sectionResized fires for resizes made by code as well, so a width is recorded as the user's
    // only while a button is held on the header and no automatic fit is running.
    connect(tableView_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (headerHeld_ && !fittingColumns_)
            handSizedColumns_.insert(column);
    });
    connect(controller_, &ResourceTableController::tableItemsChanged, this,
            &SharedContentViewController::fitColumnsWhenFilled);
    // The kind's first order, or none: rows stay in listing order until a column header is chosen.
    tableView_->horizontalHeader()->setSortIndicator(kind.firstSort.column, kind.firstSort.order);
    // Turning sorting on sorts at once by the header's present indicator, so the indicator has to
    // be set before this call.
    tableView_->setSortingEnabled(true);
    tableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    tableView_->installEventFilter(this);
    tableView_->viewport()->installEventFilter(this);
    connect(tableView_, &QWidget::customContextMenuRequested, this,
            &SharedContentViewController::showContextMenu);
    // An open preview follows the selection of the table that fills it.
    connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The panel may not exist, may be hidden or may be filled by another table; in each of
        // these cases the selection change leaves it alone.
        QuickLookPanel* panel = QuickLookPanel::existingPreviewPanel();
        if (panel && panel->dataSourceOwner() == this && panel->isVisible())
            panel->reloadData();
        Q_EMIT validationChanged();
    });
    connect(controller_, &ResourceTableController::tableItemsChanged, this,
            &SharedContentViewController::validationChanged);

    // A still label: a busy bar repaints for as long as a listing runs, which made it the
    // application's largest CPU cost. Its place is kept while hidden, so nothing moves.
    loadingIndicator_->setObjectName(QStringLiteral("loadingIndicator"));
    loadingIndicator_->setText(QStringLiteral("Loading..."));
    loadingIndicator_->setForegroundRole(QPalette::PlaceholderText);
    QSizePolicy keepsItsPlace = loadingIndicator_->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    loadingIndicator_->setSizePolicy(keepsItsPlace);
    // A loadingChanged sent before the connection below would be missed, so the present state is
    // read once here.
    loadingIndicator_->setVisible(controller_->loading());
    connect(controller_, &ResourceTableController::loadingChanged, loadingIndicator_, &QWidget::setVisible);

    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    // Each row action carries the name of its table action as a mark, which validateMenu reads
    // when the menu is about to open.
    setTableAction(
        contextMenu_->addAction(QStringLiteral("Copy Name"), this, &SharedContentViewController::copyName),
        TableActions::copyName);
    setTableAction(contextMenu_->addAction(QStringLiteral("Quick Look"), this,
                                           &SharedContentViewController::showQuickLookPanel),
                   TableActions::showQuickLookPanel);
    setTableAction(contextMenu_->addAction(QStringLiteral("Edit"), this,
                                           &SharedContentViewController::editConfiguration),
                   TableActions::editConfiguration);
    setTableAction(contextMenu_->addAction(QStringLiteral("Delete"), this,
                                           &SharedContentViewController::deleteResources),
                   TableActions::deleteResources);
    contextMenu_->addSeparator();
    // Reload carries no mark, so validateMenu passes over it and it stays enabled whatever is
    // selected.
    contextMenu_->addAction(QStringLiteral("Reload"), this, &SharedContentViewController::reloadContent);
    // The clicked row belongs to the menu's actions, which run after the menu has closed.
    connect(contextMenu_, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { clickedRow_ = -1; }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(filterField_, 1);
    top->addWidget(loadingIndicator_);
    layout->addLayout(top);
    layout->addWidget(tableView_, 1);
}

// With rows 3 and 7 selected and 7 current the result is 7; if the current row is 5 and not
// selected, it is 3. The current index has to be checked because it can stay on a row that a Ctrl
// click has just deselected.
int SharedContentViewController::selectedRow() const {
    const QItemSelectionModel* selection = tableView_->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), {}))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> SharedContentViewController::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : tableView_->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model lists rows by its selection ranges, so choosing row 7 and then row 3 can
    // yield 7, 3. Sorting gives 3, 7, the displayed order that the callers count on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList SharedContentViewController::selectedNames() const {
    QStringList names;
    // A row without an item is skipped, so the list can be shorter than the selection and its
    // positions do not stand for row numbers.
    for (int row : selectedRows())
        if (const KubeTableItemPtr item = controller_->arrangedItem(row))
            names.append(item->name);
    return names;
}

QStringList SharedContentViewController::arrangedNames() const {
    QStringList names;
    // The count comes from the view's model and not from the controller's item list, so names the
    // filter hides are left out.
    const int rows = controller_->arrayController().rowCount();
    for (int row = 0; row < rows; ++row)
        if (const KubeTableItemPtr item = controller_->arrangedItem(row))
            names.append(item->name);
    return names;
}

bool SharedContentViewController::anyRowMatches(
    const std::function<bool(const QString& name)>& matches) const {
    // This walks the controller's own items and not the view's model, so the filter has no effect.
    // It stops at the first match, and an empty table gives false.
    for (const KubeTableItemPtr& item : controller_->tableItems())
        if (item && matches(item->name))
            return true;
    return false;
}

void SharedContentViewController::reloadContent() {
    controller_->reloadContent();
}

void SharedContentViewController::selectFilter() {
    filterField_->setFocus(Qt::ShortcutFocusReason);
    // The old text is selected so that typing replaces it.
    filterField_->selectAll();
}

void SharedContentViewController::copyName() {
    // The controller gets both the clicked and the selected row and settles which one counts. A
    // null item leaves the clipboard as it was.
    const KubeTableItemPtr item = controller_->itemForAction(clickedRow_, selectedRow());
    if (!item)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(item->name);
}

void SharedContentViewController::editConfiguration() {
    // The clicked row wins over the selection, since a right click does not select its row.
    const int row = clickedRow_ >= 0 ? clickedRow_ : selectedRow();
    // The upper bound counts all items, filtered out ones included, so the result of arrangedItem
    // is checked as well.
    if (row < 0 || row >= int(controller_->tableItems().size()))
        return;
    const KubeTableItemPtr item = controller_->arrangedItem(row);
    if (!item)
        return;
    // The editor runs on after this method returns and may outlast the table. The QPointer becomes
    // null when the controller is deleted, so the callback never passes on a dangling pointer. It
    // ignores its own arguments, so a reload is asked for whatever they report.
    QPointer<ResourceTableController> table(controller_);
    EditFile::create(this, controller_->windowKubeConfigPath())
        ->runAsync(controller_->editArguments(*item), true, {},
                   [table](const QString&, const std::optional<QString>&) {
                       ResourceTableController::reloadLater(table);
                   });
}

void SharedContentViewController::showQuickLookPanel() {
    QuickLookPanel* panel = QuickLookPanel::sharedPreviewPanel();
    // The source is set before the panel comes to the front, so the panel already belongs to this
    // table when it shows.
    panel->setDataSource(this);
    panel->makeKeyAndOrderFront();
}

int SharedContentViewController::numberOfPreviewItems() {
    return int(selectedRows().size());
}

// The index counts within the sorted selection: with rows 2, 5 and 9 selected, index 1 is row 5
// and index 3 gives nothing. The selection is read anew at each call, so an index from an earlier
// selection may be out of range and is checked.
std::optional<QuickLookItem> SharedContentViewController::previewItemAtIndex(int index) {
    const QList<int> rows = selectedRows();
    if (index < 0 || index >= rows.size())
        return std::nullopt;
    const KubeTableItemPtr item = controller_->arrangedItem(rows.at(index));
    if (!item)
        return std::nullopt;
    const KubeWindowState& state = controller_->windowState();
    // The namespace is read once, so the cache lookup, the displayed file name and the fetch all
    // use the same one.
    const QString namespaceName = state.windowNamespace();
    if (const auto file = quickLookCache_.freshFile(namespaceName, item->name))
        return QuickLookItem{*file, QuickLookCache::fileName(namespaceName, item->name)};
    // Fetched off the main thread; the preview asks again once the file is there. A failed fetch
    // shows nothing, and is tried again the next time the preview asks.
    quickLookCache_.requestQuickLookFile(namespaceName, controller_->resourceName, item->name,
                                         state.windowKubeCtl(), this,
                                         [this](const std::optional<QString>& file) {
                                             // The panel is looked up again when the fetch ends,
                                             // because by then it may be gone or may be showing
                                             // another table's rows.
                                             QuickLookPanel* panel = QuickLookPanel::existingPreviewPanel();
                                             if (file && panel && panel->dataSourceOwner() == this)
                                                 panel->reloadData();
                                         });
    return std::nullopt;
}

void SharedContentViewController::deleteResources() {
    // The question and the deletion both use these items and not row numbers: while the alert is
    // open, a reload or a new sort could put other objects on the same rows.
    const KubeTableItems chosen = controller_->itemsForDelete(clickedRow_, selectedRows());
    if (chosen.isEmpty())
        return;
    // The answer arrives later, perhaps after this widget has been destroyed; the QPointer is then
    // null and nothing is deleted.
    QPointer<SharedContentViewController> self(this);
    showAlert(this, QStringLiteral("Confirm Deletion"), controller_->deleteQuestion(chosen),
              QStringLiteral("Delete"), QStringLiteral("Cancel"), nullptr, [self, chosen](bool deleteChosen) {
                  if (deleteChosen && self)
                      self->controller_->runDelete(chosen);
              });
}

void SharedContentViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The table takes the focus at each show, so arrow keys and the space bar reach it without a
    // click.
    tableView_->setFocus(Qt::OtherFocusReason);
    // Qt sends show and hide events many times in a widget's life, so the controller must expect
    // this call and viewDidDisappear repeatedly.
    controller_->viewDidAppear();
}

void SharedContentViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    controller_->viewDidDisappear();
}

void SharedContentViewController::showContextMenu(const QPoint& position) {
    // Over the empty area below the rows indexAt gives an invalid index, whose row is -1, the same
    // value as no clicked row.
    clickedRow_ = tableView_->indexAt(position).row();
    // Validation reads clickedRow_, so it has to come after the assignment above.
    validateMenu(contextMenu_);
    // popup returns at once and the chosen action runs later from the event loop, which is why the
    // clicked row is kept in a member. The position is in the viewport's coordinates, so the
    // viewport maps it.
    contextMenu_->popup(tableView_->viewport()->mapToGlobal(position));
}

// Setting the prefix also changes how validateUserInterfaceItem answers. Each call adds another
// menu entry, so a table should call this once.
void SharedContentViewController::offerObjectLogs(const QString& targetPrefix) {
    logsTargetPrefix_ = targetPrefix;
    QAction* edit = nullptr;
    for (QAction* action : contextMenu_->actions())
        if (tableAction(action) == TableActions::editConfiguration)
            edit = action;
    auto* logs = new QAction(QStringLiteral("View Logs"), contextMenu_);
    setTableAction(logs, TableActions::viewLogs);
    connect(logs, &QAction::triggered, this, &SharedContentViewController::showLogs);
    // The entry goes in front of Edit; if no action carries that mark, edit is null and Qt appends
    // the entry at the end.
    contextMenu_->insertAction(edit, logs);
}

void SharedContentViewController::showLogs() {
    if (logsTargetPrefix_.isEmpty())
        return;
    // The function passed here turns a row into a log target: with the prefix "deploy/" and an
    // item named "web" it gives "deploy/web". A row without an item gives no target.
    const ContainerPairs request =
        PodActions::rowsLogsRequest(clickedRow_, selectedRows(), [this](int row) -> std::optional<QString> {
            const KubeTableItemPtr item = controller_->arrangedItem(row);
            return item ? std::optional<QString>(logsTargetPrefix_ + item->name) : std::nullopt;
        });
    if (request.isEmpty())
        return;
    const KubeWindowState& state = controller_->windowState();
    Q_EMIT openLogs(
        {controller_->windowKubeConfigPath(), state.windowContext(), state.windowNamespace(), request});
}

bool SharedContentViewController::validateUserInterfaceItem(const UserInterfaceItem& item) const {
    if (logsTargetPrefix_.isEmpty())
        return TableActions::enabledWithoutRowActions(item);
    // These rows have no containers to copy into.
    if (item.isMenuItem(TableActions::copyFileDialog) ||
        item.isToolbarItem(TableActions::copyFileToolbarItem))
        return false;
    return PodActions::validateUserInterfaceItem(item, {clickedRow_, int(selectedRows().size()), 0});
}

void SharedContentViewController::setTableAction(QAction* action, const QString& tableAction) {
    // The property name must match the one tableAction reads, otherwise each action would look
    // unmarked and keep its enabled state.
    action->setProperty("tableAction", tableAction);
}

QString SharedContentViewController::tableAction(const QAction* action) {
    // A property that was never set reads as an empty string, which is how separators and unmarked
    // actions are told apart.
    return action->property("tableAction").toString();
}

void SharedContentViewController::validateMenu(QMenu* menu) const {
    // Only the menu's direct actions are visited; the entries of a submenu would need a call of
    // their own.
    for (QAction* action : menu->actions()) {
        const QString sent = tableAction(action);
        if (!sent.isEmpty())
            action->setEnabled(validateUserInterfaceItem(UserInterfaceItem::menuItem(sent)));
    }
}

// An empty list arms the fit and the next list with rows uses it up, so ordinary refreshes keep
// the widths. Item counts of 0, 40, 41, 0 and 12 fit the columns at 40 and at 12.
void SharedContentViewController::fitColumnsWhenFilled() {
    if (controller_->tableItems().isEmpty()) {
        fillPending_ = true;
        return;
    }
    if (!fillPending_)
        return;
    fillPending_ = false;
    // While this is set, the sectionResized handler does not take the resizes below for the
    // user's, even if a header button happens to be down.
    fittingColumns_ = true;
    // Polishing applies the style and font first, so the widths are measured with what will be
    // drawn.
    tableView_->ensurePolished();
    const QHeaderView* header = tableView_->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        if (!handSizedColumns_.contains(column))
            tableView_->resizeColumnToContents(column);
    fittingColumns_ = false;
}

// Returning true keeps an event from the watched widget. The header branch merely notes the button
// and lets the event pass; a right press on the rows and the space bar's shortcut override are
// stopped.
bool SharedContentViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tableView_->horizontalHeader()->viewport()) {
        // A width changed while a button is held on the header is the user's: a drag of a
        // column's edge, or a double click on it.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            headerHeld_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            headerHeld_ = false;
    }
    if (watched == tableView_->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // A right click opens the menu for the clicked row and leaves the selection alone: the
        // table's own handling would select the row first, and a cancelled menu would leave
        // the selection changed. The menu still comes, from the context-menu event.
        return true;
    }
    if (watched == tableView_) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The space bar comes here rather than straight to a shortcut, so that a held key
            // fires its menu item once.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
                // Accepting the override tells Qt not to look for a shortcut, so the space comes
                // back as a KeyPress and reaches the branch below.
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A held key sends repeats marked as auto-repeat; dropping them leaves one offer for
            // each press.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                offerSpaceToMainMenu();
            // The key then goes on to the table's own handling.
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SharedContentViewController::offerSpaceToMainMenu() {
    QWidget* mainWindow = mainWindowWidget();
    const auto* menuBar = mainWindow ? mainWindow->findChild<QMenuBar*>() : nullptr;
    if (!menuBar)
        return;
    const QKeySequence space(Qt::Key_Space);
    // The list works as a queue: a submenu's entries join the end, so all actions of one level are
    // tried before deeper ones.
    QList<QAction*> pending = menuBar->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        // An action that opens a menu stands for its entries and is not triggered itself.
        if (QMenu* menu = action->menu()) {
            pending += menu->actions();
            continue;
        }
        // A disabled action is passed over, so a later enabled one with the same shortcut can
        // still answer. The whole sequence has to match: Ctrl+Space does not count. The first
        // match ends the search.
        if (action->isEnabled() && action->shortcuts().contains(space)) {
            action->trigger();
            return;
        }
    }
}
