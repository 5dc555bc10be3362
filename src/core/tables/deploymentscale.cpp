#include "core/tables/deploymentscale.h"

#include "core/kubectl/kubectl.h"
#include "core/tables/resourcetablecontroller.h"

QString DeploymentScale::question(const Deployment& deployment) {
    return QStringLiteral("Are you sure you want to scale the deployment \"%1\" from %2 to %3?")
        .arg(deployment.name)
        .arg(deployment.previousDesired)
        .arg(deployment.desired);
}

QStringList DeploymentScale::arguments(const QString& context, const QString& namespaceArgument,
                                       const Deployment& deployment) {
    // The replica count is absolute: going from 2 to 5 passes 5, and the previous count appears
    // only in the question.
    return {QStringLiteral("kubectl"),
            QStringLiteral("scale"),
            QStringLiteral("--context=") + context,
            namespaceArgument,
            QStringLiteral("--replicas=") + QString::number(deployment.desired),
            QStringLiteral("deployment/") + deployment.name};
}

void DeploymentScale::scaleDeployment(ResourceTableController& table, const Deployment& deployment) {
    const KubeWindowState& state = table.windowState();
    // The table can be destroyed before the command ends; a QPointer then becomes null, where a
    // plain reference would dangle.
    QPointer<ResourceTableController> self(&table);
    state.windowKubeCtl().makeShell()->runAsync(
        arguments(state.windowContext(), table.namespaceArgument(), deployment), true, {},
        [self](const QString&, const std::optional<QString>&) {
            // On the "shellQueue" worker; the outcome is not read: the reload shows it.
            ResourceTableController::reloadLater(self);
        });
}
