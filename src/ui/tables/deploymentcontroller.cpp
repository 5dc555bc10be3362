#include "ui/tables/deploymentcontroller.h"

#include "core/kinds/kindregistry.h"
#include "core/tables/deploymentscale.h"
#include "platform/alerts.h"
#include "ui/tables/sliderdelegate.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

DeploymentController::DeploymentController(const KubeWindowState* windowState, QWidget* parent)
    : SharedContentViewController(KindRegistry::descriptor(QStringLiteral("deployment")), windowState, parent)
    , sliderColumn_(
          KindRegistry::descriptor(QStringLiteral("deployment")).columnNamed(QStringLiteral("desired")))
    , slider_(qobject_cast<SliderDelegate*>(tableView()->itemDelegateForColumn(sliderColumn_))) {
    tableView()->horizontalHeader()->resizeSection(sliderColumn_, 220);
    connect(slider_, &SliderDelegate::released, this, &DeploymentController::sliderChanged);
}

void DeploymentController::sliderChanged(const QModelIndex& index) {
    auto deployment = std::dynamic_pointer_cast<Deployment>(controller().arrangedItem(index.row()));
    if (!deployment || deployment->previousDesired == deployment->desired)
        return;
    QPointer<DeploymentController> self(this);
    showAlert(this, QStringLiteral("Confirm Scale"), DeploymentScale::question(*deployment),
              QStringLiteral("Scale Deployment"), QStringLiteral("Cancel"), nullptr,
              [self, deployment](bool confirmed) {
                  if (self)
                      self->handleScaleConfirmation(deployment, confirmed);
              });
}

void DeploymentController::handleScaleConfirmation(const std::shared_ptr<Deployment>& deployment,
                                                   bool confirmed) {
    if (confirmed) {
        scaleDeployment(deployment);
        deployment->previousDesired = deployment->desired;
        return;
    }
    deployment->desired = deployment->previousDesired;
    controller().rearrangeObjects(deployment);
}

void DeploymentController::scaleDeployment(const std::shared_ptr<Deployment>& deployment) {
    DeploymentScale::scaleDeployment(controller(), *deployment);
}
