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
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

SharedContentViewController::SharedContentViewController(const KindDescriptor& kind, QWidget* parent)
    : QWidget(parent)
    , controller_(new ResourceTableController(kind, this))
    , filterField_(new QLineEdit(this))
    , tableView_(new QTableView(this))
    , loadingIndicator_(new QProgressBar(this))
    , contextMenu_(new QMenu(this))
    , quickLookCache_(applicationCacheDirectory()) {
    controller_->setWindowStateResolver([this] { return findWindowState(); });

    filterField_->setObjectName(QStringLiteral("filterField"));
    filterField_->setClearButtonEnabled(true);
    filterField_->setPlaceholderText(QStringLiteral("Filter"));
    connect(filterField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_->arrayController().setFilterFixedString(text); });

    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setModel(&controller_->arrayController());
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
    tableView_->setTextElideMode(Qt::ElideMiddle);
    tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 8);
    tableView_->horizontalHeader()->setDefaultSectionSize(120);
    tableView_->horizontalHeader()->resizeSection(0, 260);
    tableView_->horizontalHeader()->setStretchLastSection(true);
    // The kind's first order, or none: rows stay in listing order until a column header is chosen.
    tableView_->horizontalHeader()->setSortIndicator(kind.firstSort.column, kind.firstSort.order);
    tableView_->setSortingEnabled(true);
    tableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    tableView_->installEventFilter(this);
    tableView_->viewport()->installEventFilter(this);
    connect(tableView_, &QWidget::customContextMenuRequested, this,
            &SharedContentViewController::showContextMenu);
    // An open preview follows the selection of the table that fills it.
    connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        QuickLookPanel* panel = QuickLookPanel::existingPreviewPanel();
        if (panel && panel->dataSourceOwner() == this && panel->isVisible())
            panel->reloadData();
    });

    loadingIndicator_->setObjectName(QStringLiteral("loadingIndicator"));
    loadingIndicator_->setRange(0, 0);
    loadingIndicator_->setTextVisible(false);
    loadingIndicator_->setMaximumHeight(4);
    loadingIndicator_->setVisible(controller_->loading());
    connect(controller_, &ResourceTableController::loadingChanged, loadingIndicator_, &QWidget::setVisible);

    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    contextMenu_->addAction(QStringLiteral("Copy Name"), this, &SharedContentViewController::copyName);
    contextMenu_->addAction(QStringLiteral("Quick Look"), this,
                            &SharedContentViewController::showQuickLookPanel);
    contextMenu_->addAction(QStringLiteral("Edit"), this, &SharedContentViewController::editConfiguration);
    contextMenu_->addAction(QStringLiteral("Delete"), this, &SharedContentViewController::deleteResources);
    contextMenu_->addSeparator();
    contextMenu_->addAction(QStringLiteral("Reload"), this, &SharedContentViewController::reloadContent);
    // The clicked row belongs to the menu's actions, which run after the menu has closed.
    connect(contextMenu_, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { clickedRow_ = -1; }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(filterField_);
    layout->addWidget(loadingIndicator_);
    layout->addWidget(tableView_, 1);
}

KubeWindowState* SharedContentViewController::findWindowState() const {
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* state = dynamic_cast<KubeWindowState*>(ancestor))
            return state;
    return nullptr;
}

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
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SharedContentViewController::reloadContent() {
    controller_->reloadContent();
}

void SharedContentViewController::selectFilter() {
    filterField_->setFocus(Qt::ShortcutFocusReason);
    filterField_->selectAll();
}

void SharedContentViewController::copyName() {
    const KubeTableItemPtr item = controller_->itemForAction(clickedRow_, selectedRow());
    if (!item)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(item->name);
}

void SharedContentViewController::editConfiguration() {
    const int row = clickedRow_ >= 0 ? clickedRow_ : selectedRow();
    if (row < 0 || row >= int(controller_->tableItems().size()))
        return;
    const KubeTableItemPtr item = controller_->arrangedItem(row);
    if (!item)
        return;
    const KubeWindowState& state = controller_->windowState();
    const QStringList arguments{QStringLiteral("kubectl"), QStringLiteral("edit"),    QStringLiteral("-n"),
                                state.windowNamespace(),   controller_->resourceName, item->name,
                                QStringLiteral("-o"),      QStringLiteral("yaml")};
    QPointer<ResourceTableController> table(controller_);
    EditFile::create(this, state.windowKubeConfigPath())
        ->runAsync(arguments, true, {}, [table](const QString&, const std::optional<QString>&) {
            ResourceTableController::reloadLater(table);
        });
}

void SharedContentViewController::showQuickLookPanel() {
    QuickLookPanel* panel = QuickLookPanel::sharedPreviewPanel();
    panel->setDataSource(this);
    panel->makeKeyAndOrderFront();
}

int SharedContentViewController::numberOfPreviewItems() {
    return int(selectedRows().size());
}

std::optional<QuickLookItem> SharedContentViewController::previewItemAtIndex(int index) {
    const QList<int> rows = selectedRows();
    if (index < 0 || index >= rows.size())
        return std::nullopt;
    const KubeTableItemPtr item = controller_->arrangedItem(rows.at(index));
    if (!item)
        return std::nullopt;
    const KubeWindowState& state = controller_->windowState();
    const auto file = quickLookCache_.quickLookFile(state.windowNamespace(), controller_->resourceName,
                                                    item->name, state.windowKubeCtl());
    if (!file)
        return std::nullopt;
    return QuickLookItem{*file, QuickLookCache::fileName(state.windowNamespace(), item->name)};
}

void SharedContentViewController::deleteResources() {
    const KubeTableItems chosen = controller_->itemsForDelete(clickedRow_, selectedRows());
    if (chosen.isEmpty())
        return;
    QPointer<SharedContentViewController> self(this);
    showAlert(this, QStringLiteral("Confirm Deletion"), controller_->deleteQuestion(chosen),
              QStringLiteral("Delete"), QStringLiteral("Cancel"), nullptr, [self, chosen](bool deleteChosen) {
                  if (deleteChosen && self)
                      self->controller_->runDelete(chosen);
              });
}

void SharedContentViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tableView_->setFocus(Qt::OtherFocusReason);
    controller_->viewDidAppear();
}

void SharedContentViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    controller_->viewDidDisappear();
}

void SharedContentViewController::showContextMenu(const QPoint& position) {
    clickedRow_ = tableView_->indexAt(position).row();
    contextMenu_->popup(tableView_->viewport()->mapToGlobal(position));
}

bool SharedContentViewController::eventFilter(QObject* watched, QEvent* event) {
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
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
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
    QList<QAction*> pending = menuBar->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (QMenu* menu = action->menu()) {
            pending += menu->actions();
            continue;
        }
        if (action->isEnabled() && action->shortcuts().contains(space)) {
            action->trigger();
            return;
        }
    }
}
