/*
 * Lays out a form's fields as grid rows and later reads the answers back from the controls. The
 * constructor turns each field into a control and enters it in the registry under its key.
 * values() walks the registry and goes by each control's widget type, so it no longer needs the
 * fields; a new kind of control therefore needs a branch in both places.
 */
#include "ui/actions/formdialogview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The controls' size; the grid's width.
constexpr int kControlWidth = 200;
constexpr int kControlHeight = 24;
constexpr int kGridWidth = 300;
} // namespace

FormDialogView::FormDialogView(const QList<FormField>& fields, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pythonForm"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto enter = [this](const QString& key, QWidget* control) {
        control->setObjectName(key);
        // A repeated key keeps its first position but points at the newest control: keys a, b, a
        // give the order a, b, with a read from the third row. The first row's control stays on
        // screen, but its value is not read.
        for (auto& entry : registry_)
            if (entry.first == key) {
                entry.second = control;
                return;
            }
        registry_.append({key, control});
    };
    const auto rowLabel = [this](const FormField& field) {
        auto* label = new QLabel(field.label + QLatin1Char(':'), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    int row = 0;
    for (const FormField& field : fields) {
        switch (field.kind) {
        case FormField::Kind::TextField: {
            auto* edit = new QLineEdit(field.initialText, this);
            edit->setFixedSize(kControlWidth, kControlHeight);
            if (field.placeholder)
                edit->setPlaceholderText(*field.placeholder);
            grid->addWidget(rowLabel(field), row, 0, Qt::AlignRight);
            grid->addWidget(edit, row, 1);
            enter(field.key, edit);
            break;
        }
        case FormField::Kind::Dropdown: {
            auto* popUp = new QComboBox(this);
            popUp->setFixedSize(kControlWidth, kControlHeight);
            popUp->addItems(field.choices);
            // Filling an empty pop-up already makes its first item current, so Own ends there too.
            // For Titled, findText gives -1 when no item has the title; that clears the selection,
            // and values() then answers with an empty string.
            if (field.selection == FormField::Selection::First && popUp->count() > 0)
                popUp->setCurrentIndex(0);
            else if (field.selection == FormField::Selection::Titled)
                popUp->setCurrentIndex(popUp->findText(field.selectedTitle, Qt::MatchExactly));
            grid->addWidget(rowLabel(field), row, 0, Qt::AlignRight);
            grid->addWidget(popUp, row, 1);
            enter(field.key, popUp);
            break;
        }
        case FormField::Kind::Checkbox: {
            auto* box = new QCheckBox(field.label, this);
            box->setChecked(field.checked);
            // Column 0 stays empty in this row, which keeps the box in line with the controls
            // above and below.
            grid->addWidget(box, row, 1);
            enter(field.key, box);
            break;
        }
        }
        ++row;
    }
    // With no margins, 300 less the 200 of a control leaves 100 for the labels and the grid's
    // spacing.
    setFixedWidth(kGridWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Reads the controls as they are at the call, so it must run while they still exist.
FormValues FormDialogView::values() const {
    FormValues values;
    for (const auto& [key, control] : registry_) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            values.append({key, edit->text()});
        else if (const auto* popUp = qobject_cast<const QComboBox*>(control))
            values.append({key, popUp->currentIndex() < 0 ? QString() : popUp->currentText()});
        else if (const auto* box = qobject_cast<const QCheckBox*>(control))
            values.append({key, box->isChecked()});
    }
    return values;
}
