#include "ui/tables/tablefactory.h"

#include "core/kinds/kindregistry.h"
#include "ui/logs/combinedlogsviewcontroller.h"
#include "ui/tables/cronjobcontroller.h"
#include "ui/tables/deploymentcontroller.h"
#include "ui/tables/podcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"

SharedContentViewController* TableFactory::makeContentController(const KindEntry& kind,
                                                                 const KubeWindowState* windowState,
                                                                 QWidget* parent) {
    if (!kind.descriptor)
        return nullptr;
    // A kind's capabilities pick its controller: the kinds whose rows offer actions of their own
    // get theirs, the others the shared table.
    if (kind.has(KindEntry::Containers)) {
        auto* pods = new PodController(windowState, parent);
        QObject::connect(pods, &PodController::openLogs, pods, [](const CombinedLogsRequest& request) {
            openCombinedLogsWindow(request.kubeConfigPath, request.context, request.nameSpace,
                                   request.containers);
        });
        return pods;
    }
    if (kind.has(KindEntry::Scalable))
        return new DeploymentController(windowState, parent);
    if (kind.has(KindEntry::Runnable))
        return new CronJobController(windowState, parent);
    return new SharedContentViewController(*kind.descriptor, windowState, parent);
}
