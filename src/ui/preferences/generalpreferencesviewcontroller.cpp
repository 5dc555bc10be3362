/*
 * Builds the General form and carries values between its widgets and the stored preferences. The
 * constructor lays out the widgets with their fixed entries and wires the signals, but reads
 * nothing stored. viewDidLoad then adds the installed applications and shows the stored values, in
 * that order. After that, user changes go through the slots straight into Preferences, with no
 * apply step.
 */
#include "ui/preferences/generalpreferencesviewcontroller.h"

#include "core/settings/preferences.h"
#include "platform/applications.h"
#include "platform/kubeconfigchooser.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

GeneralPreferencesViewController::GeneralPreferencesViewController(QWidget* parent)
    : PreferencesViewController(QStringLiteral("General"), parent) {
    setObjectName(QStringLiteral("generalPreferences"));

    auto* terminal = new QComboBox(this);
    terminal->setObjectName(QStringLiteral("preferredTerminalPopup"));
    terminal->addItem(terminalAppTitle);
    terminal->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    terminal->setMinimumWidth(200);
    preferredTerminalPopup_ = terminal;

    auto* editor = new QComboBox(this);
    editor->setObjectName(QStringLiteral("preferredEditorPopup"));
    editor->addItem(editorNotSetTitle);
    editor->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    editor->setMinimumWidth(200);
    preferredEditorPopup_ = editor;

    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("defaultKubeConfigField"));
    defaultKubeConfigField_ = field;

    auto* browse = new QPushButton(QStringLiteral("Browse…"), this);
    browse->setObjectName(QStringLiteral("browseKubeConfigButton"));
    browseButton_ = browse;

    auto* kubeConfigRow = new QHBoxLayout;
    kubeConfigRow->addWidget(field, 1);
    kubeConfigRow->addWidget(browse);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(20, 20, 20, 20);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(QStringLiteral("Terminal application:"), terminal);
    form->addRow(QStringLiteral("External editor:"), editor);
    form->addRow(QStringLiteral("Default kubeconfig:"), kubeConfigRow);

    // `activated` is the user's choice only, so showing the stored values stores nothing.
    connect(terminal, &QComboBox::activated, this,
            [this, terminal] { defaultTerminalAppSelected(terminal); });
    connect(editor, &QComboBox::activated, this, [this, editor] { setPreferredEditor(editor); });
    connect(browse, &QPushButton::clicked, this, &GeneralPreferencesViewController::browseKubeConfigClicked);
    // textEdited, unlike textChanged, stays silent on setText, so neither restorePreferences nor
    // the browse button comes back through this slot.
    connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    connect(field, &QLineEdit::returnPressed, this,
            &GeneralPreferencesViewController::defaultKubeConfigChanged);

    // Each dimension takes the larger value: a hint of 480 by 190 gives 600 by 190. The base class
    // reads this size at load, so it becomes the pane's preferred content size.
    resize(QSize(600, 160).expandedTo(sizeHint()));
}

void GeneralPreferencesViewController::viewDidLoad() {
    PreferencesViewController::viewDidLoad();
    // The entries have to be there before the restore, because selectItemWithTitle finds only
    // titles already in the pop-up.
    populateAppPopUps();
    restorePreferences();
}

void GeneralPreferencesViewController::populateAppPopUps() {
    const InstalledApplications installed = installedApplications();
    if (installed.error) {
        // Without the list the pop-ups keep the fixed entries from the constructor, and a stored
        // application outside them shows as no selection.
        debugLine(*installed.error);
        return;
    }
    if (installed.iTerm && preferredTerminalPopup_)
        preferredTerminalPopup_->addItem(iTermAppTitle);
    if (preferredEditorPopup_)
        for (const QString& title : installed.editors)
            preferredEditorPopup_->addItem(title);
}

void GeneralPreferencesViewController::restorePreferences() {
    selectItemWithTitle(preferredTerminalPopup_, preferredTerminalApp());
    // With no editor stored, the title of the fixed first entry is looked up, so the pop-up shows
    // that entry instead of a blank.
    selectItemWithTitle(preferredEditorPopup_, Preferences::preferredEditor().value_or(editorNotSetTitle));
    if (defaultKubeConfigField_) {
        defaultKubeConfigField_->setText(Preferences::defaultKubeConfigPath().value_or(QString()));
        defaultKubeConfigField_->setCursorPosition(0); // a long path shows its beginning
    }
}

// A title that no item has leaves no item selected, so the pop-up does not claim a choice that
// is not the stored one.
void GeneralPreferencesViewController::selectItemWithTitle(QComboBox* popup, const QString& title) {
    if (popup)
        popup->setCurrentIndex(popup->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void GeneralPreferencesViewController::defaultTerminalAppSelected(QObject* sender) {
    savePopUpSelection(sender, Preferences::preferredTerminalKey);
}

void GeneralPreferencesViewController::setPreferredEditor(QObject* sender) {
    savePopUpSelection(sender, Preferences::preferredEditorKey);
}

// Serves both pop-ups; the key decides which preference receives the visible title. A sender that
// is null or not a combo box is ignored.
void GeneralPreferencesViewController::savePopUpSelection(QObject* sender, const QString& key) {
    auto* popup = qobject_cast<QComboBox*>(sender);
    if (!popup)
        return;
    // An index of -1 means no item is selected, so the preference is dropped rather than stored as
    // an empty text.
    if (popup->currentIndex() < 0)
        Preferences::remove(key);
    else
        Preferences::setText(key, popup->currentText());
}

void GeneralPreferencesViewController::browseKubeConfigClicked() {
    const auto chosen = chooseKubeConfigFile(false, this);
    // Without a chosen file, the field and the stored path stay as they were.
    if (!chosen || !defaultKubeConfigField_)
        return;
    defaultKubeConfigField_->setText(chosen->first);
    defaultKubeConfigField_->setCursorPosition(0);
    // setText emits no textEdited, so the path has to be stored explicitly here.
    Preferences::setDefaultKubeConfigPath(defaultKubeConfigField_->text());
}

// Reached on each edit through controlTextDidChange and again on Return. The text is stored
// exactly as it stands, partly typed paths included.
void GeneralPreferencesViewController::defaultKubeConfigChanged() {
    if (!defaultKubeConfigField_)
        return;
    const QString text = defaultKubeConfigField_->text();
    debugLine(QStringLiteral("config changed ") + text);
    Preferences::setDefaultKubeConfigPath(text);
}

void GeneralPreferencesViewController::controlTextDidChange(QObject* object) {
    // The null test matters: a cleared QPointer would compare equal to a null object.
    if (object && object == defaultKubeConfigField_)
        defaultKubeConfigChanged();
}
