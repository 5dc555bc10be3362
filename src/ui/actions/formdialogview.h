#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <variant>

// What one row of a form shows (read by its requester, a Python action's `form.fields`, before
// the form is made, so that the widget needs nothing of the requester).
struct FormField {
    enum class Kind { TextField, Dropdown, Checkbox };
    Kind kind = Kind::TextField;
    QString key;
    QString label; // without the colon
    std::optional<QString> placeholder;
    QString initialText;
    QStringList choices;
    // The pop-up's selection: the first item, the item with a title, or the pop-up's own.
    enum class Selection { First, Titled, Own };
    Selection selection = Selection::Own;
    QString selectedTitle;
    bool checked = false;
};

// A form's answer: per key, a text (text field, pop-up) or a boolean (check box), in the
// registry's order.
using FormValue = std::variant<QString, bool>;
using FormValues = QList<QPair<QString, FormValue>>;

// The grid of a form: one row per field, label right-aligned before its control (a check box
// carries its own title), and the control registry: per key the control holding its value, a
// later field of the same key replacing the earlier one (both rows shown).
class FormDialogView final : public QWidget {
    Q_OBJECT
public:
    explicit FormDialogView(const QList<FormField>& fields, QWidget* parent = nullptr);
    // Main thread, when the form is confirmed.
    FormValues values() const;

private:
    QList<QPair<QString, QWidget*>> registry_;
};
