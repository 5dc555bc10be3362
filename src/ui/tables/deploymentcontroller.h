#pragma once

#include "core/kinds/deployment.h"
#include "ui/tables/sharedcontentviewcontroller.h"

#include <memory>

class SliderDelegate;

// The deployments table: each row's slider sets the replica count, and letting go of it asks
// to confirm the change before the deployment is scaled.
class DeploymentController final : public SharedContentViewController {
    Q_OBJECT
public:
    explicit DeploymentController(const KubeWindowState* windowState, QWidget* parent = nullptr);

    SliderDelegate* sliderDelegate() const { return slider_; }
    int sliderColumn() const { return sliderColumn_; }

public Q_SLOTS:
    // A row's slider was let go with the left button (the view's index): a count that differs
    // from the settled one is asked about.
    void sliderChanged(const QModelIndex& index);
    // Runs the scale to the row's `desired`; the table lists again a second after it finished.
    void scaleDeployment(const std::shared_ptr<Deployment>& deployment);

private:
    void handleScaleConfirmation(const std::shared_ptr<Deployment>& deployment, qint64 asked, bool confirmed);

    int sliderColumn_;
    SliderDelegate* slider_;
};
