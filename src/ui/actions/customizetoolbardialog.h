#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QListWidget;
class QPushButton;

// One item the window's toolbar can show: its identifier, label and image.
struct ToolbarChoice {
    QString identifier;
    QString label;
    QIcon icon;
};

// Where the toolbar's chosen items are remembered across starts. None when the user never chose:
// the window then shows its default items.
namespace ToolbarConfiguration {
inline const QString settingsKey = QStringLiteral("toolbarItemIdentifiers");
std::optional<QStringList> chosenIdentifiers();
void setChosenIdentifiers(const QStringList& identifiers);
} // namespace ToolbarConfiguration

// "Customize Toolbar": the allowed items on the left, the toolbar's items in their order on the
// right; Add, Remove, Move Up and Move Down change the right list. Double-clicking an item moves
// it to the other list.
class CustomizeToolbarDialog final : public QDialog {
    Q_OBJECT
public:
    // `shown`: the identifiers the toolbar shows now, in order; those not allowed are left out.
    CustomizeToolbarDialog(const QList<ToolbarChoice>& allowed, const QStringList& shown,
                           QWidget* parent = nullptr);

    // The right list's identifiers, in order.
    QStringList chosenIdentifiers() const;

    QListWidget* availableList() const { return available_; }
    QListWidget* toolbarList() const { return toolbar_; }

private:
    void addSelected();
    void removeSelected();
    void moveSelected(int offset);
    void updateButtons();

    QList<ToolbarChoice> allowed_;
    QListWidget* available_;
    QListWidget* toolbar_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
};
