#pragma once

#include "ui/preferences/preferencesviewcontroller.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// The General pane: the terminal for actions run in a terminal, the external editor, and the
// kubeconfig that new windows take. Every change is stored at once.
class GeneralPreferencesViewController final : public PreferencesViewController {
    Q_OBJECT
public:
    explicit GeneralPreferencesViewController(QWidget* parent = nullptr);

    QComboBox* preferredTerminalPopup() const { return preferredTerminalPopup_; }
    QComboBox* preferredEditorPopup() const { return preferredEditorPopup_; }
    QLineEdit* defaultKubeConfigField() const { return defaultKubeConfigField_; }
    QPushButton* browseButton() const { return browseButton_; }

    // Adds the installed terminal and editors to the pop-ups' fixed items.
    void populateAppPopUps();
    // Shows what is stored now.
    void restorePreferences();

public Q_SLOTS:
    void defaultTerminalAppSelected(QObject* sender);
    void setPreferredEditor(QObject* sender);
    void browseKubeConfigClicked();
    void defaultKubeConfigChanged();
    // The field's delegate: every keystroke in the default kubeconfig field is stored.
    void controlTextDidChange(QObject* object);

protected:
    void viewDidLoad() override;

private:
    static void savePopUpSelection(QObject* sender, const QString& key);
    static void selectItemWithTitle(QComboBox* popup, const QString& title);

    QPointer<QComboBox> preferredTerminalPopup_;
    QPointer<QComboBox> preferredEditorPopup_;
    QPointer<QLineEdit> defaultKubeConfigField_;
    QPointer<QPushButton> browseButton_;
};
