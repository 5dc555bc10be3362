#pragma once

#include "core/kinds/deployment.h"

#include <QString>
#include <QStringList>

class ResourceTableController;

// Scaling a deployment to the count its row's slider shows.
namespace DeploymentScale {
// The confirmation's text: the name and the change from `previousDesired` to `desired`.
QString question(const Deployment& deployment);
// "kubectl", "scale", the context, the namespace argument, "--replicas=" and `desired`, and
// "deployment/" and the name.
QStringList arguments(const QString& context, const QString& namespaceArgument, const Deployment& deployment);
// Runs the scale in the table's window, echoed in its console; whatever it prints, the table
// lists again, without echo, a second after it has finished.
void scaleDeployment(ResourceTableController& table, const Deployment& deployment);
} // namespace DeploymentScale
