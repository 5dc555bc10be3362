/*
 * Edits the custom environment variables in a table backed by model_, with add and remove buttons
 * below it. The buttons' group ids choose the action in envvarSegmentedControlClicked, and the
 * delete keys reach the same deleteSelectedRows through the event filter. Additions and removals
 * are made in the model; the table supplies the selection and the cell editor. The variables are
 * loaded in viewDidLoad, not in the constructor.
 */
#include "ui/preferences/advancedpreferencesviewcontroller.h"

#include "ui/preferences/customenvvarcelldelegate.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

AdvancedPreferencesViewController::AdvancedPreferencesViewController(QWidget* parent)
    : PreferencesViewController(QStringLiteral("Advanced"), parent)
    , model_(new CustomEnvVarsModel(this)) {
    setObjectName(QStringLiteral("advancedPreferences"));

    auto* caption = new QLabel(QStringLiteral("Custom environment variables for actions:"), this);

    auto* table = new QTableView(this);
    table->setObjectName(QStringLiteral("envvarTableView"));
    table->setModel(model_);
    table->setItemDelegate(new CustomEnvVarCellDelegate(table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Plain typing is not among the triggers, so a letter pressed on a selected row does not open
    // an editor; that takes a double click, the platform's edit key or a click on a selected cell.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setHighlightSections(false);
    table->installEventFilter(this);
    envvarTableView_ = table;

    // Two joined buttons standing for one segmented control; they take no focus, so pressing
    // one leaves a field that is being edited as it is.
    auto* segments = new QButtonGroup(this);
    segments->setObjectName(QStringLiteral("envvarSegmentedControl"));
    auto* segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(0);
    // The position in these lists is also the button's id in the group: 0 adds and 1 removes, so
    // the order has to match envvarSegmentedControlClicked and the object names below.
    const QStringList symbols{QStringLiteral("+"), QStringLiteral("−")};
    const QStringList tips{QStringLiteral("Add a variable"), QStringLiteral("Remove the selected variables")};
    for (int i = 0; i < symbols.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(i == 0 ? QStringLiteral("addEnvVarSegment")
                                     : QStringLiteral("removeEnvVarSegment"));
        button->setText(symbols.at(i));
        button->setToolTip(tips.at(i));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(28, 24);
        segments->addButton(button, i);
        segmentRow->addWidget(button);
    }
    segmentRow->addStretch(1);
    envvarSegmentedControl_ = segments;
    connect(segments, &QButtonGroup::idClicked, this,
            &AdvancedPreferencesViewController::envvarSegmentedControlClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(6);
    layout->addWidget(caption);
    layout->addWidget(table, 1);
    layout->addLayout(segmentRow);

    // 600 by 320 is the least starting size: a size hint of 640 by 280 gives 640 by 320.
    resize(QSize(600, 320).expandedTo(sizeHint()));
}

// Null for an index with no button, as the group then finds nothing to cast.
QToolButton* AdvancedPreferencesViewController::segment(int index) const {
    return envvarSegmentedControl_ ? qobject_cast<QToolButton*>(envvarSegmentedControl_->button(index))
                                   : nullptr;
}

void AdvancedPreferencesViewController::viewDidLoad() {
    PreferencesViewController::viewDidLoad();
    model_->loadEnvVars();
}

void AdvancedPreferencesViewController::envvarSegmentedControlClicked(int segment) {
    if (segment == 0)
        addEnvVar();
    else if (segment == 1)
        deleteSelectedRows();
}

void AdvancedPreferencesViewController::addEnvVar() {
    const CustomEnvVarsModel::AddResult added = model_->addEnvVar();
    if (!envvarTableView_ || added.row < 0)
        return;
    const QModelIndex cell = model_->index(added.row, CustomEnvVarsModel::KeyColumn);
    envvarTableView_->scrollTo(cell);
    envvarTableView_->setCurrentIndex(cell);
    // The row may be in editing already (add pressed twice): then its field takes the focus again.
    if (!envvarTableView_->indexWidget(cell))
        envvarTableView_->edit(cell);
    // Here indexWidget gives the open editor, whether edit has just made it or it was open before.
    // If it is not a line edit the cast gives null and the focus stays put. Selecting all lets
    // typing replace the key.
    if (auto* field = qobject_cast<QLineEdit*>(envvarTableView_->indexWidget(cell))) {
        field->setFocus();
        field->selectAll();
    }
}

void AdvancedPreferencesViewController::deleteSelectedRows() {
    debugLine(QStringLiteral("delete"));
    // The row numbers are gathered first and passed on in one call: removing rows one by one here
    // would shift the numbers of those still to go. With nothing selected, the list is empty.
    QList<int> rows;
    if (envvarTableView_ && envvarTableView_->selectionModel())
        for (const QModelIndex& index : envvarTableView_->selectionModel()->selectedRows())
            rows.append(index.row());
    model_->deleteRows(rows);
}

bool AdvancedPreferencesViewController::eventFilter(QObject* watched, QEvent* event) {
    // The delete key removes the selected rows; while a field is edited the field has the keys.
    if (watched == envvarTableView_ && event->type() == QEvent::KeyPress &&
        !envvarTableView_->indexWidget(envvarTableView_->currentIndex())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so the table does not handle it as well; other keys go
        // on to the base class.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            deleteSelectedRows();
            return true;
        }
    }
    return PreferencesViewController::eventFilter(watched, event);
}
