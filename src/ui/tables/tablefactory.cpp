#include "ui/tables/tablefactory.h"

#include "core/kinds/kindregistry.h"
#include "ui/tables/cronjobcontroller.h"
#include "ui/tables/deploymentcontroller.h"
#include "ui/tables/podcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"

SharedContentViewController* TableFactory::makeContentController(const KindEntry& kind, QWidget* parent) {
    // A kind's capabilities pick its controller: the kinds whose rows offer actions of their own
    // get theirs, the others the shared table.
    if (kind.has(KindEntry::Containers))
        return new PodController(parent);
    if (kind.has(KindEntry::Scalable))
        return new DeploymentController(parent);
    if (kind.has(KindEntry::Runnable))
        return new CronJobController(parent);
    return new SharedContentViewController(*kind.descriptor, parent);
}
