#include "core/tables/cronjobrun.h"

#include "core/kubectl/kubectl.h"
#include "core/tables/resourcetablecontroller.h"
#include "core/util/randomutilities.h"
#include "core/util/textutilities.h"

QString CronJobRun::jobName(const QString& cronJobName) {
    // The longest result is 13 + 32 + 2 + 1 + 5 = 53 characters, within the 63 Kubernetes allows
    // for a label value.
    return QStringLiteral("manually-run-") + truncated(cronJobName, 32, QStringLiteral("--")) +
           QLatin1Char('-') + randomName(5);
}

QStringList CronJobRun::arguments(const QString& context, const QString& namespaceArgument,
                                  const QString& cronJobName, const QString& jobName) {
    return {QStringLiteral("kubectl"),
            QStringLiteral("create"),
            QStringLiteral("job"),
            QStringLiteral("--context=") + context,
            namespaceArgument,
            QStringLiteral("--from=cronjob/") + cronJobName,
            jobName};
}

void CronJobRun::runCronJobNow(ResourceTableController& table, const QString& cronJobName) {
    const KubeWindowState& state = table.windowState();
    // The arguments are built before runAsync returns, and the Shell keeps itself alive, so the
    // table may go meanwhile.
    state.windowKubeCtl().makeShell()->runAsync(
        arguments(state.windowContext(), table.namespaceArgument(), cronJobName, jobName(cronJobName)), true,
        {}, [](const QString&, const std::optional<QString>&) {});
}
