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
    // A kind's capabilities pick its controller: the kinds whose rows offer actions of their own
    // get theirs, the others the shared table.
    SharedContentViewController* table = nullptr;
    if (kind.has(KindEntry::Containers))
        table = new PodController(windowState, parent);
    else if (kind.has(KindEntry::Scalable))
        table = new DeploymentController(windowState, parent);
    else if (kind.has(KindEntry::Runnable))
        table = new CronJobController(windowState, parent);
    else
        table = new SharedContentViewController(kind.descriptor, windowState, parent);
    // The pod table chooses its own targets; the other loggable kinds name their objects.
    if (kind.has(KindEntry::Loggable) && !kind.has(KindEntry::Containers))
        table->offerObjectLogs(kind.logsTargetPrefix);
    if (kind.has(KindEntry::Loggable))
        QObject::connect(table, &SharedContentViewController::openLogs, table,
                         [](const CombinedLogsRequest& request) {
                             openCombinedLogsWindow(request.kubeConfigPath, request.context,
                                                    request.nameSpace, request.containers);
                         });
    return table;
}
