#pragma once

#include "core/settings/customenvvarsmodel.h"
#include "ui/preferences/preferencesviewcontroller.h"

#include <QButtonGroup>
#include <QList>
#include <QPointer>
#include <QTableView>

class QToolButton;

// The Advanced pane: the custom environment variables that actions may ask for, one row each,
// added with +, removed with − or the delete key, stored at the end of every edit.
class AdvancedPreferencesViewController final : public PreferencesViewController {
    Q_OBJECT
public:
    explicit AdvancedPreferencesViewController(QWidget* parent = nullptr);

    QTableView* envvarTableView() const { return envvarTableView_; }
    // Segment 0 adds, segment 1 removes.
    QButtonGroup* envvarSegmentedControl() const { return envvarSegmentedControl_; }
    QToolButton* segment(int index) const;
    const QList<CustomEnvVarsModel::EnvVar>& customEnvvars() const { return model_->customEnvvars(); }
    CustomEnvVarsModel* model() const { return model_; }

    void addEnvVar();
    void saveEnvVars() { model_->saveEnvVars(); }

public Q_SLOTS:
    void envvarSegmentedControlClicked(int segment);
    // The standard delete action: removes the selected rows.
    void deleteSelectedRows();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CustomEnvVarsModel* model_ = nullptr;
    QPointer<QTableView> envvarTableView_;
    QPointer<QButtonGroup> envvarSegmentedControl_;
};
