/*
 * Lets the user pick and order toolbar items by moving list items between two lists, and reads or
 * stores the resulting identifiers in the preferences. The constructor splits the allowed choices
 * over the lists, so an identifier is on one side at a time, and each move takes the item out of
 * one place before putting it in another. The dialog itself stores nothing: its caller reads the
 * right list and decides whether to keep it.
 */
#include "ui/actions/customizetoolbardialog.h"

#include "core/settings/preferences.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Moves and results go by the identifier kept under this role; the label is only for show.
constexpr int identifierRole = Qt::UserRole;

// The item is made without a parent. The list it is added to owns it, and takeItem hands that
// ownership back to the code that moves it.
QListWidgetItem* makeItem(const ToolbarChoice& choice) {
    auto* item = new QListWidgetItem(choice.icon, choice.label);
    item->setData(identifierRole, choice.identifier);
    item->setToolTip(choice.identifier);
    return item;
}
} // namespace

// An absent value or one of another type counts as no choice. A single string becomes a list of
// one, and a stored empty list stays an empty list, which is different from none.
std::optional<QStringList> ToolbarConfiguration::chosenIdentifiers() {
    const QVariant stored = Preferences::value(settingsKey);
    if (!stored.isValid() ||
        (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QString &&
         stored.typeId() != QMetaType::QVariantList))
        return std::nullopt;
    return stored.toStringList();
}

void ToolbarConfiguration::setChosenIdentifiers(const QStringList& identifiers) {
    Preferences::setValue(settingsKey, identifiers);
}

CustomizeToolbarDialog::CustomizeToolbarDialog(const QList<ToolbarChoice>& allowed, const QStringList& shown,
                                               QWidget* parent)
    : QDialog(parent)
    , allowed_(allowed)
    , available_(new QListWidget(this))
    , toolbar_(new QListWidget(this))
    , add_(new QPushButton(QStringLiteral("Add"), this))
    , remove_(new QPushButton(QStringLiteral("Remove"), this))
    , up_(new QPushButton(QStringLiteral("Move Up"), this))
    , down_(new QPushButton(QStringLiteral("Move Down"), this)) {
    setObjectName(QStringLiteral("customizeToolbarDialog"));
    setWindowTitle(QStringLiteral("Customize Toolbar"));
    available_->setObjectName(QStringLiteral("availableItems"));
    toolbar_->setObjectName(QStringLiteral("toolbarItems"));
    for (QListWidget* list : {available_, toolbar_})
        list->setSelectionMode(QAbstractItemView::SingleSelection);

    // The order comes from the shown identifiers; unknown and repeated ones are dropped. With A,
    // B, C allowed and C, X, A, C shown, the right list gets C, A and the left one B.
    QStringList placed;
    for (const QString& identifier : shown)
        for (const ToolbarChoice& choice : allowed_)
            if (choice.identifier == identifier && !placed.contains(identifier)) {
                toolbar_->addItem(makeItem(choice));
                placed.append(identifier);
            }
    for (const ToolbarChoice& choice : allowed_)
        if (!placed.contains(choice.identifier))
            available_->addItem(makeItem(choice));

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {add_, remove_, up_, down_}) {
        // Push buttons in a dialog are auto-default, so without this Return could press Add or
        // Move Up instead of OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Available items:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Toolbar items, in order:"), this), 0, 2);
    grid->addWidget(available_, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(toolbar_, 1, 2);
    grid->addWidget(box, 2, 0, 1, 3);

    connect(add_, &QPushButton::clicked, this, &CustomizeToolbarDialog::addSelected);
    connect(remove_, &QPushButton::clicked, this, &CustomizeToolbarDialog::removeSelected);
    connect(up_, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(available_, &QListWidget::itemDoubleClicked, this, &CustomizeToolbarDialog::addSelected);
    connect(toolbar_, &QListWidget::itemDoubleClicked, this, &CustomizeToolbarDialog::removeSelected);
    for (QListWidget* list : {available_, toolbar_})
        connect(list, &QListWidget::itemSelectionChanged, this, &CustomizeToolbarDialog::updateButtons);
    // No selection signal has come yet, so the buttons need their first state set here.
    updateButtons();
    resize(520, 360);
}

QStringList CustomizeToolbarDialog::chosenIdentifiers() const {
    QStringList identifiers;
    for (int row = 0; row < toolbar_->count(); ++row)
        identifiers.append(toolbar_->item(row)->data(identifierRole).toString());
    return identifiers;
}

void CustomizeToolbarDialog::addSelected() {
    const QList<QListWidgetItem*> selected = available_->selectedItems();
    if (selected.isEmpty())
        return;
    // Single selection makes the first selected item the only one. Taking it out leaves the others
    // in the allowed order, which removeSelected relies on.
    QListWidgetItem* item = available_->takeItem(available_->row(selected.first()));
    toolbar_->addItem(item);
    toolbar_->setCurrentItem(item);
    updateButtons();
}

void CustomizeToolbarDialog::removeSelected() {
    const QList<QListWidgetItem*> selected = toolbar_->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = toolbar_->takeItem(toolbar_->row(selected.first()));
    // Back in the allowed order, so the left list stays easy to scan.
    const QString identifier = item->data(identifierRole).toString();
    // The place is just after the last left item that comes earlier in the allowed order, or 0
    // when there is none. With A, B, C, D allowed and A, D on the left, C passes A (position 1)
    // and B (not there), then stops, which gives A, C, D.
    int position = 0;
    for (const ToolbarChoice& choice : std::as_const(allowed_)) {
        if (choice.identifier == identifier)
            break;
        for (int row = 0; row < available_->count(); ++row)
            if (available_->item(row)->data(identifierRole).toString() == choice.identifier)
                position = row + 1;
    }
    available_->insertItem(position, item);
    available_->setCurrentItem(item);
    updateButtons();
}

// Moves the selected item by the offset; a target outside the list, such as -1 from the top row,
// changes nothing.
void CustomizeToolbarDialog::moveSelected(int offset) {
    const QList<QListWidgetItem*> selected = toolbar_->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = toolbar_->row(selected.first());
    const int target = row + offset;
    if (target < 0 || target >= toolbar_->count())
        return;
    QListWidgetItem* item = toolbar_->takeItem(row);
    // The target needs no correction after the take: moving row 1 of three down leaves two items,
    // and inserting at 2 puts it last.
    toolbar_->insertItem(target, item);
    // Taking the item out lost its selection; selecting it again lets the user press the same
    // button repeatedly.
    toolbar_->setCurrentItem(item);
    // Selection signals can arrive while the item is in neither place, so the buttons are worked
    // out again once the move is complete.
    updateButtons();
}

void CustomizeToolbarDialog::updateButtons() {
    const bool availableChosen = !available_->selectedItems().isEmpty();
    const QList<QListWidgetItem*> shown = toolbar_->selectedItems();
    // Row -1 stands for no selection and turns off the three right-hand buttons. In a list of
    // three, row 2 leaves Move Down off because 2 + 1 is not below 3.
    const int row = shown.isEmpty() ? -1 : toolbar_->row(shown.first());
    add_->setEnabled(availableChosen);
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < toolbar_->count());
}
