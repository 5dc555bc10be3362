#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <variant>

// What the form of a "FormDialog" request shows, read from the script's `form.fields` in its turn,
// so that the main thread never needs the interpreter.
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

// The texts of an alert, a form or a notification from the script's `_state` (empty when it is
// not a map from text to text).
using DialogState = QMap<QString, QString>;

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

// The row label of a field whose label is None: every "_" a blank, each word capitalised in the
// user's locale.
QString capitalizedKeyLabel(const QString& key);
