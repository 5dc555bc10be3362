#include "core/kinds/kindregistry.h"

#include "core/kinds/clusterrole.h"
#include "core/kinds/configmap.h"
#include "core/kinds/cronjob.h"
#include "core/kinds/daemonset.h"
#include "core/kinds/deployment.h"
#include "core/kinds/endpoint.h"
#include "core/kinds/event.h"
#include "core/kinds/job.h"
#include "core/kinds/kindbuilder.h"
#include "core/kinds/persistentvolume.h"
#include "core/kinds/pod.h"
#include "core/kinds/replicaset.h"
#include "core/kinds/secret.h"
#include "core/kinds/service.h"
#include "core/kinds/serviceaccount.h"
#include "core/util/timeutilities.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Each kind is one function below: its entry, its listing template and its descriptor, made with
// its row type; `makeKinds` puts them in the tab host's order.
namespace {
const QString kTrue = QStringLiteral("true");
const QString kInfrastructure = QStringLiteral("Infrastructure");
const QString kTasks = QStringLiteral("Tasks");
const QString kConfiguration = QStringLiteral("Configuration");
const QString kStatus = QStringLiteral("Status");

QString goTemplate(const char* text) {
    return QStringLiteral("--template=") + QString::fromUtf8(text);
}
QString jsonPath(const char* text) {
    return QStringLiteral("-o=jsonpath=") + QString::fromUtf8(text);
}
const QString kGoTemplate = QStringLiteral("-ogo-template");

// Pods do not map field by field: one field gives two counts, the reasons are made distinct and
// a new order of the same container names is no change.
KindEntry pods() {
    KindEntry entry{
        .kind = QStringLiteral("pod"),
        .sidebarGroup = kInfrastructure,
        .sidebarTitle = QStringLiteral("Pods"),
        .sidebarPosition = 0,
        .pageTitle = QStringLiteral("Pods"),
        .scopeWords = {QStringLiteral("pod"), QStringLiteral("container")},
        .capabilities = KindEntry::Containers | KindEntry::Loggable,
        .listing = {
            QStringLiteral("po"),
            {jsonPath(
                "{range .items[*]}{.metadata.name}\t{.status.containerStatuses[*].ready}\t{.status.phase}\t"
                "{.status.containerStatuses[*].restartCount}\t{.status.containerStatuses[*].state.*.reason}\t"
                "{.status.startTime}\t{.spec.containers[*].name}\n{end}")},
            7}};
    KindBuilder<Pod> builder(entry.kind, entry.listing, QStringLiteral("pod"), QStringLiteral("pod"));
    builder.nameColumn()
        .column(
            QStringLiteral("Ready"), [](Pod&) { return QString(); },
            [](Pod& pod) { return QVariant(pod.isReadyImage()); })
        .column(
            QStringLiteral("Status"), [](Pod& pod) { return pod.isReadyText(); },
            [](Pod& pod) { return QVariant(pod.isReadyText()); })
        .countColumn(QStringLiteral("Restarts"), &Pod::restarts)
        .column(
            QStringLiteral("Containers"), [](Pod& pod) { return pod.containers.join(QStringLiteral(", ")); },
            [](Pod& pod) { return QVariant(pod.containers.join(QStringLiteral(", "))); },
            QStringLiteral("containersColumn"))
        .ageColumn();
    KindDescriptor pod = builder.build();
    pod.columns[1].imageName = [](KubeTableItem& item) { return static_cast<Pod&>(item).isReadyImage(); };

    pod.convert = [](const QStringList& fields) {
        const QStringList flags = FieldConversions::words(fields.at(1));
        const qint64 ready = flags.count(kTrue);
        QStringList reasons;
        for (const QString& word : FieldConversions::words(fields.at(4)))
            if (!reasons.contains(word))
                reasons.append(word);
        return QList<FieldValue>{ready,
                                 qint64(flags.size()) - ready,
                                 fields.at(2),
                                 FieldConversions::count(fields.at(3)),
                                 reasons.join(QStringLiteral(", ")),
                                 fields.at(5),
                                 FieldConversions::words(fields.at(6))};
    };
    pod.apply = [](KubeTableItem& item, const QList<FieldValue>& values) {
        auto& pod = static_cast<Pod&>(item);
        RowChange change;
        auto assign = [&change](auto& field, const auto& value) {
            if (field != value) {
                field = value;
                change.changed = true;
            }
        };
        const qint64 ready = std::get<qint64>(values.at(0));
        const qint64 notReady = std::get<qint64>(values.at(1));
        if (pod.readyCount != ready || pod.notReadyCount != notReady) {
            pod.readyCount = ready;
            pod.notReadyCount = notReady;
            change.changed = true;
        }
        assign(pod.status, std::get<QString>(values.at(2)));
        assign(pod.restarts, std::get<qint64>(values.at(3)));
        assign(pod.reason, std::get<QString>(values.at(4)));
        assign(pod.startTimeString, std::get<QString>(values.at(5)));
        const QStringList& names = std::get<QStringList>(values.at(6));
        // Equal lists are the common case of a refresh; only other orders need the sets.
        if (names != pod.containers && QSet<QString>(names.begin(), names.end()) !=
                                           QSet<QString>(pod.containers.begin(), pod.containers.end())) {
            pod.containers = names;
            change.changed = true;
            change.containersChanged = true;
        }
        return change;
    };
    entry.descriptor = std::move(pod);
    return entry;
}

// An address without a target prints its kind and name as "<no value>/<no value>": it has no
// target, so it adds none to the list.
QString endpointTargets(const QString& field) {
    QStringList targets;
    for (QStringView piece : QStringView(field).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString target = FieldConversions::withoutMissingParts(piece, QLatin1Char('/'));
        if (!target.isEmpty())
            targets.append(target);
    }
    return targets.join(QStringLiteral(", "));
}

KindEntry endpoints() {
    KindEntry entry{
        .kind = QStringLiteral("endpoint"),
        .sidebarGroup = kInfrastructure,
        .sidebarTitle = QStringLiteral("Endpoints"),
        .sidebarPosition = 4,
        .pageTitle = QStringLiteral("Endpoints"),
        .scopeWords = {QStringLiteral("endpoint")},
        .listing = {
            QStringLiteral("ep"),
            {kGoTemplate,
             goTemplate("{{range.items}}{{.metadata.name}}\t"
                        "{{range.subsets}}{{range.addresses}}{{.ip}},{{end}}{{end}}\t"
                        "{{range.subsets}}{{range.addresses}}{{.targetRef.kind}}/{{.targetRef.name}},"
                        "{{end}}{{end}}\t"
                        "{{range.subsets}}{{range.ports}}{{.name}}:{{.port}}/{{.protocol}},{{end}}{{end}}\t"
                        "{{.metadata.creationTimestamp}}\n{{end}}")},
            5}};
    entry.descriptor = KindBuilder<Endpoint>(entry.kind, entry.listing, QStringLiteral("endpoints"),
                                             QStringLiteral("endpoint"))
                           .list(&Endpoint::endpoints)
                           .field(&Endpoint::targets, endpointTargets)
                           .list(&Endpoint::ports)
                           .text(&Endpoint::startTimeString)
                           .nameColumn()
                           .textColumn(QStringLiteral("Endpoints"), &Endpoint::endpoints)
                           .textColumn(QStringLiteral("Targets"), &Endpoint::targets)
                           .textColumn(QStringLiteral("Ports"), &Endpoint::ports)
                           .ageColumn()
                           .build();
    return entry;
}

KindEntry serviceAccounts() {
    KindEntry entry{
        .kind = QStringLiteral("serviceaccount"),
        .sidebarGroup = kConfiguration,
        .sidebarTitle = QStringLiteral("Service Accounts"),
        .sidebarPosition = 12,
        .pageTitle = QStringLiteral("Service accounts"),
        .scopeWords = {QStringLiteral("serviceaccount")},
        .listing = {QStringLiteral("serviceaccounts"),
                    {kGoTemplate,
                     // "len" of a missing list fails the whole listing, and current clusters give accounts
                     // no secrets list: count only where there is one (an empty field reads as 0).
                     goTemplate("{{range.items}}{{.metadata.name}}\t{{if .secrets}}{{.secrets|len}}{{end}}\t"
                                "{{.metadata.creationTimestamp}}\n{{end}}")},
                    3}};
    entry.descriptor =
        KindBuilder<ServiceAccount>(entry.kind, entry.listing, QStringLiteral("serviceaccount"),
                                    QStringLiteral("service account"))
            .count(&ServiceAccount::secretsCount)
            .text(&ServiceAccount::startTimeString)
            .mismatch(QStringLiteral("Item count mismatch in service accounts"))
            .nameColumn()
            .countColumn(QStringLiteral("Secrets"), &ServiceAccount::secretsCount)
            .ageColumn()
            .build();
    return entry;
}

KindEntry clusterRoles() {
    KindEntry entry{
        .kind = QStringLiteral("clusterrole"),
        .sidebarGroup = kConfiguration,
        .sidebarTitle = QStringLiteral("Cluster Roles"),
        .sidebarPosition = 9,
        .pageTitle = QStringLiteral("Cluster roles"),
        .scopeWords = {QStringLiteral("clusterrole")},
        .listing = {
            QStringLiteral("clusterroles"),
            {kGoTemplate, goTemplate("{{range.items}}{{.metadata.name}}\t{{if .rules}}{{.rules|len}}{{end}}\t"
                                     "{{.metadata.creationTimestamp}}\n{{end}}")},
            3}};
    entry.descriptor = KindBuilder<ClusterRole>(entry.kind, entry.listing, QStringLiteral("clusterrole"),
                                                QStringLiteral("cluster role"))
                           .count(&ClusterRole::ruleCount)
                           .text(&ClusterRole::startTimeString)
                           .mismatch(QStringLiteral("Item count mismatch in cluster roles"))
                           .nameColumn()
                           .countColumn(QStringLiteral("Rules"), &ClusterRole::ruleCount)
                           .ageColumn()
                           .build();
    return entry;
}

KindEntry configMaps() {
    KindEntry entry{
        .kind = QStringLiteral("configmap"),
        .sidebarGroup = kConfiguration,
        .sidebarTitle = QStringLiteral("Config Maps"),
        .sidebarPosition = 10,
        .pageTitle = QStringLiteral("Config maps"),
        .scopeWords = {QStringLiteral("configmap")},
        .listing = {QStringLiteral("configmaps"),
                    {jsonPath("{range .items[*]}{.metadata.name}\t{.metadata.creationTimestamp}\n")},
                    2}};
    entry.descriptor = KindBuilder<ConfigMap>(entry.kind, entry.listing, QStringLiteral("configmap"),
                                              QStringLiteral("config map"))
                           .text(&ConfigMap::startTimeString)
                           .nameColumn()
                           .ageColumn()
                           .build();
    return entry;
}

KindEntry replicaSets() {
    KindEntry entry{
        .kind = QStringLiteral("replicaset"),
        .sidebarGroup = kInfrastructure,
        .sidebarTitle = QStringLiteral("Replica Sets"),
        .sidebarPosition = 6,
        .pageTitle = QStringLiteral("Replica sets"),
        .scopeWords = {QStringLiteral("replicasets")},
        .listing = {QStringLiteral("rs"),
                    {kGoTemplate, goTemplate("{{range.items}}{{.metadata.name}}\t{{.status.replicas}}\t"
                                             "{{.status.availableReplicas}}\t{{.status.readyReplicas}}\t"
                                             "{{.metadata.creationTimestamp}}\n{{end}}")},
                    5}};
    entry.descriptor = KindBuilder<ReplicaSet>(entry.kind, entry.listing, QStringLiteral("replicaset"),
                                               QStringLiteral("replicaset"))
                           .count(&ReplicaSet::desired)
                           .count(&ReplicaSet::current)
                           .count(&ReplicaSet::ready)
                           .text(&ReplicaSet::startTimeString)
                           .nameColumn()
                           .countColumn(QStringLiteral("Desired"), &ReplicaSet::desired)
                           .countColumn(QStringLiteral("Current"), &ReplicaSet::current)
                           .countColumn(QStringLiteral("Ready"), &ReplicaSet::ready)
                           .ageColumn()
                           .build();
    return entry;
}

KindEntry secrets() {
    KindEntry entry{
        .kind = QStringLiteral("secret"),
        .sidebarGroup = kConfiguration,
        .sidebarTitle = QStringLiteral("Secrets"),
        .sidebarPosition = 11,
        .pageTitle = QStringLiteral("Secrets"),
        .scopeWords = {QStringLiteral("secret")},
        .listing = {
            QStringLiteral("secrets"),
            {kGoTemplate,
             goTemplate("{{range .items}}{{.metadata.name}}\t{{.type}}\t{{if .data}}{{.data|len}}{{end}}\t"
                        "{{.metadata.creationTimestamp}}\n{{end}}")},
            4}};
    entry.descriptor =
        KindBuilder<Secret>(entry.kind, entry.listing, QStringLiteral("secret"), QStringLiteral("secret"))
            .text(&Secret::type)
            .count(&Secret::dataLength)
            .text(&Secret::startTimeString)
            .nameColumn()
            .textColumn(QStringLiteral("Type"), &Secret::type)
            .countColumn(QStringLiteral("Data"), &Secret::dataLength)
            .ageColumn()
            .build();
    return entry;
}
template <class Model> QVariant stampSortValue(const QString& stamp) {
    return KindBuilder<Model>::stampSortValue(isoDateFormatter().dateFromString(stamp));
}

KindEntry events() {
    KindEntry entry{
        .kind = QStringLiteral("event"),
        .sidebarGroup = kStatus,
        .sidebarTitle = QStringLiteral("Events"),
        .sidebarPosition = 13,
        .pageTitle = QStringLiteral("Events"),
        .scopeWords = {QStringLiteral("event")},
        .listing = {
            QStringLiteral("events"),
            // The message is printed quoted: a message with a TAB or a line break (a probe's output)
            // would otherwise split the event's line, and the event would not be shown.
            {QStringLiteral("--sort-by"), QStringLiteral(".lastTimestamp"), kGoTemplate,
             goTemplate(
                 "{{range .items}}{{.metadata.name}}\t{{.type}}\t{{.reason}}\t{{.involvedObject.kind}}\t"
                 "{{.involvedObject.name}}\t{{with .message}}{{printf \"%q\" .}}{{end}}\t"
                 "{{.metadata.creationTimestamp}}\n{{end}}")},
            7}};
    entry.descriptor =
        KindBuilder<Event>(entry.kind, entry.listing, QStringLiteral("event"), QStringLiteral("event"))
            .walkFromLast()
            .text(&Event::type)
            .text(&Event::reason)
            .fields(2, &Event::object,
                    [](const QStringList& kindAndName) { return kindAndName.join(QLatin1Char('/')); })
            .field(&Event::message,
                   [](const QString& field) {
                       return FieldConversions::oneLine(FieldConversions::goUnquoted(field));
                   })
            .text(&Event::startTimeString)
            // The message last: the table gives its last column the room that is left.
            .nameColumn()
            .textColumn(QStringLiteral("Type"), &Event::type)
            .textColumn(QStringLiteral("Reason"), &Event::reason)
            .textColumn(QStringLiteral("Object"), &Event::object)
            .ageColumn(QStringLiteral("startTimeInterval"))
            .textColumn(QStringLiteral("Message"), &Event::message, QStringLiteral("message"))
            .rowColor([](Event& event) { return event.getEventColor(); })
            .firstSort(QStringLiteral("startTimeInterval"), Qt::DescendingOrder)
            .build();
    return entry;
}

KindEntry persistentVolumes() {
    KindEntry entry{
        .kind = QStringLiteral("persistentvolume"),
        .sidebarGroup = kInfrastructure,
        .sidebarTitle = QStringLiteral("Persistent Volumes"),
        .sidebarPosition = 3,
        .pageTitle = QStringLiteral("Persistent volumes"),
        .scopeWords = {QStringLiteral("persistentvolume")},
        .listing = {
            QStringLiteral("persistentvolumes"),
            {kGoTemplate,
             goTemplate("{{range.items}}{{.metadata.name}}\t{{.spec.capacity.storage}}\t"
                        "{{range .spec.accessModes}}{{.}},{{end}}\t{{.spec.persistentVolumeReclaimPolicy}}\t"
                        "{{.status.phase}}\t{{.spec.claimRef.namespace}}/{{.spec.claimRef.name}}\t"
                        "{{.spec.storageClassName}}\t{{.metadata.creationTimestamp}}\n{{end}}")},
            8}};
    entry.descriptor =
        KindBuilder<PersistentVolume>(entry.kind, entry.listing, QStringLiteral("persistentvolume"),
                                      QStringLiteral("persistent volume"))
            .text(&PersistentVolume::capacity)
            .field(&PersistentVolume::accessModes,
                   [](QString field) {
                       return FieldConversions::list(
                           field.replace(QStringLiteral("ReadWriteOnce"), QStringLiteral("RWO")));
                   })
            .text(&PersistentVolume::reclaimPolicy)
            .text(&PersistentVolume::status)
            .field(&PersistentVolume::claim,
                   [](const QString& field) {
                       // An unbound volume prints its claim's missing namespace and name around the "/".
                       QString claim = FieldConversions::withoutMissingParts(field, QLatin1Char('/'));
                       qsizetype first = 0;
                       qsizetype last = claim.size();
                       while (first < last && claim.at(first) == QLatin1Char('/'))
                           ++first;
                       while (last > first && claim.at(last - 1) == QLatin1Char('/'))
                           --last;
                       return claim.mid(first, last - first);
                   })
            .text(&PersistentVolume::storageClass)
            .text(&PersistentVolume::startTimeString)
            .mismatch([](QStringView, qsizetype fieldCount) {
                return QStringLiteral("row count is %1").arg(fieldCount);
            })
            .nameColumn()
            .textColumn(QStringLiteral("Capacity"), &PersistentVolume::capacity)
            .textColumn(QStringLiteral("Access Modes"), &PersistentVolume::accessModes)
            .textColumn(QStringLiteral("Reclaim Policy"), &PersistentVolume::reclaimPolicy)
            .imageColumn(
                QStringLiteral("Status"), [](PersistentVolume& volume) { return volume.statusImage(); },
                [](PersistentVolume& volume) { return volume.status; },
                [](PersistentVolume& volume) { return QVariant(volume.status); })
            .textColumn(QStringLiteral("Claim"), &PersistentVolume::claim)
            .textColumn(QStringLiteral("Storage Class"), &PersistentVolume::storageClass)
            .ageColumn()
            .build();
    return entry;
}

KindEntry daemonSets() {
    KindEntry entry{
        .kind = QStringLiteral("daemonset"),
        .sidebarGroup = kInfrastructure,
        .sidebarTitle = QStringLiteral("Daemon Sets"),
        .sidebarPosition = 5,
        .pageTitle = QStringLiteral("Daemon sets"),
        .scopeWords = {QStringLiteral("daemonsets")},
        .listing = {
            QStringLiteral("ds"),
            {kGoTemplate,
             goTemplate("{{range.items}}{{.metadata.name}}\t{{.status.desiredNumberScheduled}}\t"
                        "{{.status.currentNumberScheduled}}\t{{.status.numberReady}}\t"
                        "{{.status.updatedNumberScheduled}}\t{{.status.numberAvailable}}\t"
                        "{{.spec.template.spec.nodeSelector}}\t{{.metadata.creationTimestamp}}\n{{end}}")},
            8}};
    entry.descriptor = KindBuilder<DaemonSet>(entry.kind, entry.listing, QStringLiteral("daemonset"),
                                              QStringLiteral("daemonset"))
                           .count(&DaemonSet::desired)
                           .count(&DaemonSet::current)
                           .count(&DaemonSet::ready)
                           .count(&DaemonSet::uptodate)
                           .count(&DaemonSet::available)
                           .field(&DaemonSet::nodeSelector,
                                  [](QString field) {
                                      // kubectl prints a map as map[key:value key:value]: the pairs alone are
                                      // shown. Compiled before first use, as listings on several workers may
                                      // share it.
                                      static const QRegularExpression map = [] {
                                          QRegularExpression expression(QStringLiteral("map\\[(.*?)\\]"));
                                          expression.optimize();
                                          return expression;
                                      }();
                                      return field.replace(map, QStringLiteral("\\1"));
                                  })
                           .text(&DaemonSet::startTimeString)
                           .mismatch([](QStringView, qsizetype fieldCount) {
                               return QStringLiteral("item count mismatch on daemonset %1").arg(fieldCount);
                           })
                           .nameColumn()
                           .countColumn(QStringLiteral("Desired"), &DaemonSet::desired)
                           .countColumn(QStringLiteral("Current"), &DaemonSet::current)
                           .countColumn(QStringLiteral("Ready"), &DaemonSet::ready)
                           .countColumn(QStringLiteral("Up-to-date"), &DaemonSet::uptodate)
                           .countColumn(QStringLiteral("Available"), &DaemonSet::available)
                           .textColumn(QStringLiteral("Node Selector"), &DaemonSet::nodeSelector)
                           .ageColumn()
                           .build();
    return entry;
}

KindEntry services() {
    KindEntry entry{
        .kind = QStringLiteral("service"),
        .sidebarGroup = kInfrastructure,
        .sidebarTitle = QStringLiteral("Services"),
        .sidebarPosition = 2,
        .pageTitle = QStringLiteral("Services"),
        .scopeWords = {QStringLiteral("service")},
        .capabilities = KindEntry::Loggable,
        .logsTargetPrefix = QStringLiteral("svc/"),
        .listing = {QStringLiteral("services"),
                    {jsonPath("{range .items[*]}{.metadata.name}\t{.spec.type}\t{.spec.clusterIP}\t"
                              "{.status.loadBalancer.ingress[0].hostname}\t"
                              "{.spec.ports[*].port}:{.spec.ports[*].nodePort}\t"
                              "{.metadata.creationTimestamp}\n")},
                    6}};
    entry.descriptor =
        KindBuilder<Service>(entry.kind, entry.listing, QStringLiteral("service"), QStringLiteral("service"))
            .text(&Service::type)
            .text(&Service::clusterIP)
            .text(&Service::externalIP)
            .field(&Service::ports,
                   [](const QString& field) {
                       return field.split(QLatin1Char(':'), Qt::SkipEmptyParts).join(QLatin1Char(':'));
                   })
            .text(&Service::startTimeString)
            .nameColumn()
            .textColumn(QStringLiteral("Type"), &Service::type)
            .textColumn(QStringLiteral("Cluster IP"), &Service::clusterIP)
            .textColumn(QStringLiteral("External IP"), &Service::externalIP)
            .textColumn(QStringLiteral("Ports"), &Service::ports)
            .ageColumn()
            .build();
    return entry;
}

KindEntry deployments() {
    KindEntry entry{
        .kind = QStringLiteral("deployment"),
        .sidebarGroup = kInfrastructure,
        .sidebarTitle = QStringLiteral("Deployments"),
        .sidebarPosition = 1,
        .pageTitle = QStringLiteral("Deployments"),
        .scopeWords = {QStringLiteral("deployment")},
        .capabilities = KindEntry::Scalable | KindEntry::Loggable,
        .logsTargetPrefix = QStringLiteral("deploy/"),
        .listing = {
            QStringLiteral("deploy"),
            {jsonPath(
                "{range .items[*]}{.metadata.name}\t{.status.replicas}\t{.status.readyReplicas}\t"
                "{.status.updatedReplicas}\t{.status.availableReplicas}\t{.metadata.creationTimestamp}\n")},
            6}};
    entry.descriptor =
        KindBuilder<Deployment>(entry.kind, entry.listing, QStringLiteral("deploy"),
                                QStringLiteral("deployment"))
            // Every listing settles the row: a change the slider made and nobody confirmed is gone.
            .field(&Deployment::desired, &Deployment::previousDesired,
                   [](const QString& field) {
                       const qint64 replicas = FieldConversions::count(field);
                       return std::pair<qint64, qint64>(replicas, replicas);
                   })
            .count(&Deployment::current)
            .count(&Deployment::upToDate)
            .count(&Deployment::available)
            .text(&Deployment::startTimeString)
            .nameColumn()
            .sliderColumn(
                QStringLiteral("Replicas"), &Deployment::desired,
                [](Deployment& deployment) { return deployment.sliderMaximum(); }, QStringLiteral("desired"))
            .countColumn(QStringLiteral("Ready"), &Deployment::current)
            .countColumn(QStringLiteral("Up-to-date"), &Deployment::upToDate)
            .countColumn(QStringLiteral("Available"), &Deployment::available)
            .ageColumn()
            .build();
    return entry;
}

KindEntry cronJobs() {
    KindEntry entry{
        .kind = QStringLiteral("cronjob"),
        .sidebarGroup = kTasks,
        .sidebarTitle = QStringLiteral("Cron Jobs"),
        .sidebarPosition = 7,
        .pageTitle = QStringLiteral("Cron jobs"),
        .scopeWords = {QStringLiteral("cronjob")},
        .capabilities = KindEntry::Runnable,
        .listing = {
            QStringLiteral("cj"),
            {jsonPath(
                "{range "
                ".items[*]}{.metadata.name}\t{.spec.schedule}\t{.spec.suspend}\t{.status.active[*].name}\t"
                "{.status.lastScheduleTime}\t{.metadata.creationTimestamp}\n")},
            6}};
    entry.descriptor =
        KindBuilder<CronJob>(entry.kind, entry.listing, QStringLiteral("cj"), QStringLiteral("cronjob"))
            .text(&CronJob::schedule)
            .field(&CronJob::suspend,
                   [](const QString& field) { return FieldConversions::capitalized(field); })
            .field(&CronJob::active, [](const QString& field) { return !field.isEmpty(); })
            .text(&CronJob::lastScheduleTime)
            .text(&CronJob::startTimeString)
            .nameColumn()
            .textColumn(QStringLiteral("Schedule"), &CronJob::schedule)
            .textColumn(QStringLiteral("Suspend"), &CronJob::suspend)
            .boolColumn(QStringLiteral("Active"), &CronJob::active)
            .column(
                QStringLiteral("Last Schedule"),
                [](CronJob& cronJob) { return cronJob.getLastScheduleAge(); },
                [](CronJob& cronJob) { return stampSortValue<CronJob>(cronJob.lastScheduleTime); })
            .ageColumn()
            .build();
    return entry;
}

// Each condition is printed as its type, ":", its reason when it has one, and ",". A reason that
// holds a comma leaves a piece without ":", which belongs to the reason before it.
std::pair<QString, QString> jobConditions(const QString& field) {
    QStringList types;
    QStringList reasons;
    for (QStringView piece : QStringView(field).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0 && !reasons.isEmpty()) {
            reasons.last() += QLatin1Char(',') + piece.toString();
            continue;
        }
        types.append(piece.left(colon < 0 ? piece.size() : colon).toString());
        reasons.append(colon < 0 ? QString() : piece.sliced(colon + 1).toString());
    }
    return {types.join(QStringLiteral(", ")), reasons.join(QStringLiteral(", "))};
}

KindEntry jobs() {
    KindEntry entry{
        .kind = QStringLiteral("job"),
        .sidebarGroup = kTasks,
        .sidebarTitle = QStringLiteral("Jobs"),
        .sidebarPosition = 8,
        .pageTitle = QStringLiteral("Jobs"),
        .scopeWords = {QStringLiteral("job")},
        .capabilities = KindEntry::Loggable,
        .logsTargetPrefix = QStringLiteral("job/"),
        .listing = {
            QStringLiteral("job"),
            {kGoTemplate,
             goTemplate("{{range.items}}{{.metadata.name}}\t{{.spec.completions}}\t{{.status.succeeded}}\t"
                        "{{.status.startTime}}\t{{.status.completionTime}}\t"
                        "{{range .status.conditions}}{{.type}}:{{if .reason}}{{.reason}}{{end}},{{end}}\t"
                        "{{.metadata.creationTimestamp}}\n{{end}}")},
            7}};
    entry.descriptor =
        KindBuilder<Job>(entry.kind, entry.listing, QStringLiteral("job"), QStringLiteral("job"))
            .count(&Job::completions)
            .count(&Job::succeeded)
            .text(&Job::lastStartTime)
            .text(&Job::lastEndTime)
            .field(&Job::lastStatus, &Job::lastReason, jobConditions)
            .text(&Job::startTimeString)
            .nameColumn()
            .imageColumn(
                QStringLiteral("Completions"), [](Job& job) { return job.getCompletionsImage(); },
                [](Job& job) { return job.getCompletions(); },
                [](Job& job) {
                    return QVariant(job.completions > 0 ? double(job.succeeded) / double(job.completions)
                                                        : 1.0);
                })
            .column(
                QStringLiteral("Duration"), [](Job& job) { return job.getDuration(); },
                [](Job& job) {
                    const auto start = isoDateFormatter().dateFromString(job.lastStartTime);
                    const auto end = isoDateFormatter().dateFromString(job.lastEndTime);
                    return QVariant(start && end ? start->msecsTo(*end) : std::numeric_limits<qint64>::max());
                })
            .column(
                QStringLiteral("Started"), [](Job& job) { return job.getLastStartAge(); },
                [](Job& job) { return stampSortValue<Job>(job.lastStartTime); })
            .ageColumn()
            .textColumn(QStringLiteral("Status"), &Job::lastStatus)
            .textColumn(QStringLiteral("Reason"), &Job::lastReason)
            .build();
    return entry;
}

// Custom actions name most kinds by their kind word, but replica sets and daemon sets by the
// plural, and pods also by "container".
QList<KindEntry> makeKinds() {
    return {
        pods(),   deployments(), services(), persistentVolumes(), cronJobs(),     configMaps(),  secrets(),
        events(), endpoints(),   jobs(),     serviceAccounts(),   clusterRoles(), replicaSets(), daemonSets(),
    };
}
} // namespace

const QList<KindEntry>& KindRegistry::kinds() {
    // A function-local static is built only once, even when several threads arrive together. The
    // descriptor functions of Kinds run inside this initialisation, so none of them may call
    // kinds() or Kinds::all(): the static would be re-entered before it is complete.
    static const QList<KindEntry> kinds = makeKinds();
    return kinds;
}

// The word is compared exactly, so "Pod" or "pods" gives null. The result points to the shared
// entry and is not the caller's to delete.
const KindEntry* KindRegistry::byKind(const QString& kind) {
    for (const KindEntry& entry : kinds())
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

const KindDescriptor& KindRegistry::descriptor(const QString& kind) {
    const KindEntry* entry = byKind(kind);
    if (!entry) {
        // Every caller names a kind of this file: another word is a programming error.
        std::fprintf(stderr, "No kind %s in the registry\n", qPrintable(kind));
        std::abort();
    }
    return entry->descriptor;
}

// Makes a new list on each call and sorts only pointers, so the order of kinds() is untouched.
QList<const KindEntry*> KindRegistry::sidebarOrder() {
    QList<const KindEntry*> order;
    for (const KindEntry& entry : kinds())
        order.append(&entry);
    // std::sort does not keep equal elements in order, so the result is settled only because no
    // two entries share a position. Endpoints, ninth in the table with position 4, comes out
    // fifth.
    std::sort(order.begin(), order.end(),
              [](const KindEntry* a, const KindEntry* b) { return a->sidebarPosition < b->sidebarPosition; });
    return order;
}
