#pragma once

#include <QString>
#include <QStringList>

class ResourceTableController;

// Running a cron job at once, outside its schedule: a job made from its template.
namespace CronJobRun {
// "manually-run-", the cron job's name cut to 32 characters (with "--" after a cut), "-" and five
// random letters or digits: at most 53 characters, and new for every run.
QString jobName(const QString& cronJobName);
// "kubectl", "create", "job", the context, the namespace argument, "--from=cronjob/" and the
// whole name, and the job's name.
QStringList arguments(const QString& context, const QString& namespaceArgument, const QString& cronJobName,
                      const QString& jobName);
// Runs it in the table's window, echoed in its console. Nothing follows: the new job shows in
// the jobs table at its next listing.
void runCronJobNow(ResourceTableController& table, const QString& cronJobName);
} // namespace CronJobRun
