/*
 * Builds, for the kinds of the resource tables, the descriptor that turns the fields kubectl
 * prints into typed values, merges them into a row and shows them in columns. Apart from pods, a
 * kind is one builder chain: the mapping calls carry no index, so their order is what ties them to
 * the printed fields, and the column calls then set the table's order. Pods set their own
 * conversion and merge on the built descriptor. Each descriptor is a function-local static, made
 * at the first call of its accessor and handed out by reference from then on.
 */
#include "core/kinds/kinds.h"

#include "core/kinds/clusterrole.h"
#include "core/kinds/configmap.h"
#include "core/kinds/cronjob.h"
#include "core/kinds/daemonset.h"
#include "core/kinds/deployment.h"
#include "core/kinds/endpoint.h"
#include "core/kinds/event.h"
#include "core/kinds/job.h"
#include "core/kinds/kindbuilder.h"
#include "core/kinds/kindregistry.h"
#include "core/kinds/persistentvolume.h"
#include "core/kinds/pod.h"
#include "core/kinds/replicaset.h"
#include "core/kinds/secret.h"
#include "core/kinds/service.h"
#include "core/kinds/serviceaccount.h"
#include "core/util/timeutilities.h"

#include <QRegularExpression>
#include <QSet>

namespace {
// Compared exactly and with case, so any other flag word, "True" included, counts as not ready.
const QString kTrue = QStringLiteral("true");

// Pods do not map field by field: one field gives two counts, the reasons are made distinct and
// a new order of the same container names is no change.
KindDescriptor makePod() {
    // Only the columns come from the builder here. No field is mapped on it, because the
    // conversion and the merge are assigned below, after `build`.
    KindBuilder<Pod> builder(QStringLiteral("pod"), QStringLiteral("pod"), QStringLiteral("pod"));
    // Ready has no text, only an image, and its sort value is the image's name, so rows with the
    // same image stand together when sorted.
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
    // Index 1 is the Ready column, as the name column is at 0. A column put in front of Ready has
    // to move this index too, or the image lands in the wrong column.
    pod.columns[1].imageName = [](KubeTableItem& item) { return static_cast<Pod&>(item).isReadyImage(); };

    // Reads the fields at 1 to 6 by position with `at`, which does not check the range in a
    // release build, so the list must hold at least seven fields by the time it gets here.
    pod.convert = [](const QStringList& fields) {
        const QStringList flags = FieldConversions::words(fields.at(1));
        // Flags true, true, false give 2 ready here and 3 - 2 = 1 not ready below. Without any
        // flags both counts are 0.
        const qint64 ready = flags.count(kTrue);
        // Keeps the first place of each reason: the words Completed, Error, Completed become
        // "Completed, Error". A set would lose that order, and the text could then differ between
        // two equal listings.
        QStringList reasons;
        for (const QString& word : FieldConversions::words(fields.at(4)))
            if (!reasons.contains(word))
                reasons.append(word);
        // The order and the types here are a contract with `apply`, which reads each value by
        // index with `std::get` and throws when the type held is another one. A new value needs
        // its place in both. The cast to qint64 keeps the second count in the same alternative as
        // the first.
        return QList<FieldValue>{ready,
                                 qint64(flags.size()) - ready,
                                 fields.at(2),
                                 FieldConversions::count(fields.at(3)),
                                 reasons.join(QStringLiteral(", ")),
                                 fields.at(5),
                                 FieldConversions::words(fields.at(6))};
    };
    // Writes a member only when its value differs, so a refresh with the same data returns a
    // change with nothing set. The cast is unchecked: the row must have been made as a Pod.
    pod.apply = [](KubeTableItem& item, const QList<FieldValue>& values) {
        auto& pod = static_cast<Pod&>(item);
        RowChange change;
        // Generic, so texts and counts share one rule: no write to a field through it goes without
        // setting `changed`.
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
        // With [a, b] on the row, a listing of [b, a] leaves the row's list and its order as they
        // were, and neither flag is set.
        const QStringList& names = std::get<QStringList>(values.at(6));
        // Equal lists are the common case of a refresh; only other orders need the sets.
        if (names != pod.containers && QSet<QString>(names.begin(), names.end()) !=
                                           QSet<QString>(pod.containers.begin(), pod.containers.end())) {
            // A different set of names, such as [app] becoming [app, proxy], sets both flags, so
            // the caller can tell it from a change of status or counts, which sets `changed`
            // alone.
            pod.containers = names;
            change.changed = true;
            change.containersChanged = true;
        }
        return change;
    };
    return pod;
}

// An address without a target prints its kind and name as "<no value>/<no value>": it has no
// target, so it adds none to the list.
QString endpointTargets(const QString& field) {
    QStringList targets;
    // The split drops empty pieces and the test below drops pieces without a target, so the joined
    // text has no leading, trailing or doubled ", ".
    for (QStringView piece : QStringView(field).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString target = FieldConversions::withoutMissingParts(piece, QLatin1Char('/'));
        if (!target.isEmpty())
            targets.append(target);
    }
    return targets.join(QStringLiteral(", "));
}

// The calls up to the time stamp consume the printed fields in turn; from `nameColumn` on they
// only lay out the table. Columns can be reordered freely, but a mapping call moves only together
// with its field in the listing template.
KindDescriptor makeEndpoint() {
    return KindBuilder<Endpoint>(QStringLiteral("endpoint"), QStringLiteral("endpoints"),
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
}

// The mismatch text is fixed here, while persistent volumes and daemon sets pass a function that
// puts the field count into theirs.
KindDescriptor makeServiceAccount() {
    return KindBuilder<ServiceAccount>(QStringLiteral("serviceaccount"), QStringLiteral("serviceaccount"),
                                       QStringLiteral("service account"))
        .count(&ServiceAccount::secretsCount)
        .text(&ServiceAccount::startTimeString)
        .mismatch(QStringLiteral("Item count mismatch in service accounts"))
        .nameColumn()
        .countColumn(QStringLiteral("Secrets"), &ServiceAccount::secretsCount)
        .ageColumn()
        .build();
}

// Of the rules only their number is mapped, so replacing one rule by another leaves the row as it
// was.
KindDescriptor makeClusterRole() {
    return KindBuilder<ClusterRole>(QStringLiteral("clusterrole"), QStringLiteral("clusterrole"),
                                    QStringLiteral("cluster role"))
        .count(&ClusterRole::ruleCount)
        .text(&ClusterRole::startTimeString)
        .mismatch(QStringLiteral("Item count mismatch in cluster roles"))
        .nameColumn()
        .countColumn(QStringLiteral("Rules"), &ClusterRole::ruleCount)
        .ageColumn()
        .build();
}

// The time stamp is the only field mapped besides the name, so the row shows nothing of the map's
// data.
KindDescriptor makeConfigMap() {
    return KindBuilder<ConfigMap>(QStringLiteral("configmap"), QStringLiteral("configmap"),
                                  QStringLiteral("config map"))
        .text(&ConfigMap::startTimeString)
        .nameColumn()
        .ageColumn()
        .build();
}

// The three counts have the same type, so exchanging two of these calls still compiles and quietly
// shows the numbers under the wrong titles. Current holds the available replicas.
KindDescriptor makeReplicaSet() {
    return KindBuilder<ReplicaSet>(QStringLiteral("replicaset"), QStringLiteral("replicaset"),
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
}

// Takes the type and the number of data keys; no field here receives a secret's values.
KindDescriptor makeSecret() {
    return KindBuilder<Secret>(QStringLiteral("secret"), QStringLiteral("secret"), QStringLiteral("secret"))
        .text(&Secret::type)
        .count(&Secret::dataLength)
        .text(&Secret::startTimeString)
        .nameColumn()
        .textColumn(QStringLiteral("Type"), &Secret::type)
        .countColumn(QStringLiteral("Data"), &Secret::dataLength)
        .ageColumn()
        .build();
}
// Gives a column that shows an age a sort value made from the stamp itself, since age texts do not
// sort by time: "10m" comes before "2m" as text. The stamp is handed to the parser at every call,
// unlike `startTime`, which keeps its parsed value.
template <class Model> QVariant stampSortValue(const QString& stamp) {
    return KindBuilder<Model>::stampSortValue(isoDateFormatter().dateFromString(stamp));
}

// An event's free-text field as the template quotes it, on one line.
QString eventText(const QString& field) {
    // Unquoting has to come first: inside the quotes a line break is still the two characters of
    // its escape, and only afterwards is it a real break that `oneLine` can remove.
    return FieldConversions::oneLine(FieldConversions::goUnquoted(field));
}

// The object takes two printed fields, so the five mapping calls consume six: type, reason, the
// object's kind, its name, message and time stamp. The first sort names its column by the
// identifier given to the age column, so the two strings must stay equal.
KindDescriptor makeEvent() {
    return KindBuilder<Event>(QStringLiteral("event"), QStringLiteral("event"), QStringLiteral("event"))
        .walkFromLast()
        .field(&Event::type, eventText)
        .field(&Event::reason, eventText)
        .fields(2, &Event::object,
                [](const QStringList& kindAndName) {
                    // Each part is unquoted by itself and then joined, so "Pod" and "web-1" give
                    // "Pod/web-1". `value` returns an empty string for an index out of range, so a
                    // short list does not fail here.
                    return eventText(kindAndName.value(0)) + QLatin1Char('/') +
                           eventText(kindAndName.value(1));
                })
        .field(&Event::message, eventText)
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
}

// Status shows an image and a text but sorts by the phase word. Bound and Released share the
// unavailable image and still sort as separate groups.
KindDescriptor makePersistentVolume() {
    return KindBuilder<PersistentVolume>(QStringLiteral("persistentvolume"),
                                         QStringLiteral("persistentvolume"),
                                         QStringLiteral("persistent volume"))
        .text(&PersistentVolume::capacity)
        .field(&PersistentVolume::accessModes,
               [](QString field) {
                   // The parameter is a copy because `replace` edits it in place. Modes without
                   // the replaced word, such as ReadOnlyMany, keep their full names.
                   return FieldConversions::list(
                       field.replace(QStringLiteral("ReadWriteOnce"), QStringLiteral("RWO")));
               })
        .text(&PersistentVolume::reclaimPolicy)
        .text(&PersistentVolume::status)
        .field(&PersistentVolume::claim,
               [](const QString& field) {
                   // An unbound volume prints its claim's missing namespace and name around the "/".
                   QString claim = FieldConversions::withoutMissingParts(field, QLatin1Char('/'));
                   // The two indexes close in from both ends and the text is cut once. "/data"
                   // gives first 1 and last 5, hence "data"; a lone "/" gives 1 and 1, hence an
                   // empty claim. The "/" inside "ns/data" is never reached. Comparing first with
                   // last before each `at` keeps an empty claim from being read out of range.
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
            // The text of the item is ignored and only its number of fields is reported: 5 gives
            // "row count is 5".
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
}

// Five counts of one type follow one another, so the compiler cannot notice a wrong order; it has
// to agree with the listing template.
KindDescriptor makeDaemonSet() {
    return KindBuilder<DaemonSet>(QStringLiteral("daemonset"), QStringLiteral("daemonset"),
                                  QStringLiteral("daemonset"))
        .count(&DaemonSet::desired)
        .count(&DaemonSet::current)
        .count(&DaemonSet::ready)
        .count(&DaemonSet::uptodate)
        .count(&DaemonSet::available)
        .field(&DaemonSet::nodeSelector,
               [](QString field) {
                   // kubectl prints a map as map[key:value key:value]: the pairs alone are shown.
                   // Compiled before first use, as listings on several workers may share it.
                   static const QRegularExpression map = [] {
                       // The lazy ".*?" stops at the first "]", so two maps in one field are
                       // unwrapped separately, where a greedy match would run from the first "["
                       // to the last "]". "map[disk:ssd zone:a]" becomes "disk:ssd zone:a", and
                       // "map[]" becomes empty.
                       QRegularExpression expression(QStringLiteral("map\\[(.*?)\\]"));
                       expression.optimize();
                       return expression;
                   }();
                   // Replaces each match by its captured pairs; a field without a map comes back
                   // unchanged.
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
}

KindDescriptor makeService() {
    return KindBuilder<Service>(QStringLiteral("service"), QStringLiteral("service"),
                                QStringLiteral("service"))
        .text(&Service::type)
        .text(&Service::clusterIP)
        .text(&Service::externalIP)
        .field(&Service::ports,
               [](const QString& field) {
                   // Drops the side that is empty together with its colon: "80:30080" stays as it
                   // is, "80:" becomes "80" and ":" becomes empty.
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
}

// Titles and members differ in name here: Replicas shows `desired` and Ready shows `current`. The
// slider asks each row for its own maximum.
KindDescriptor makeDeployment() {
    return KindBuilder<Deployment>(QStringLiteral("deployment"), QStringLiteral("deploy"),
                                   QStringLiteral("deployment"))
        // Every listing settles the row: a change the slider made and nobody confirmed is gone.
        .field(&Deployment::desired, &Deployment::previousDesired,
               [](const QString& field) {
                   // A field of 3 gives (3, 3), written to `desired` and `previousDesired` in the
                   // order the members are named above, so after a listing the two are equal.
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
}

// Active asks only whether its field has any text, so even "0" would read as true. Last Schedule
// shows an age but sorts by the time stamp behind it.
KindDescriptor makeCronJob() {
    return KindBuilder<CronJob>(QStringLiteral("cronjob"), QStringLiteral("cj"), QStringLiteral("cronjob"))
        .text(&CronJob::schedule)
        .field(&CronJob::suspend, [](const QString& field) { return FieldConversions::capitalized(field); })
        .field(&CronJob::active, [](const QString& field) { return !field.isEmpty(); })
        .text(&CronJob::lastScheduleTime)
        .text(&CronJob::startTimeString)
        .nameColumn()
        .textColumn(QStringLiteral("Schedule"), &CronJob::schedule)
        .textColumn(QStringLiteral("Suspend"), &CronJob::suspend)
        .boolColumn(QStringLiteral("Active"), &CronJob::active)
        .column(
            QStringLiteral("Last Schedule"), [](CronJob& cronJob) { return cronJob.getLastScheduleAge(); },
            [](CronJob& cronJob) { return stampSortValue<CronJob>(cronJob.lastScheduleTime); })
        .ageColumn()
        .build();
}

// Each condition is printed as its type, ":", its reason when it has one, and ",". A reason that
// holds a comma leaves a piece without ":", which belongs to the reason before it.
std::pair<QString, QString> jobConditions(const QString& field) {
    // Both lists grow together, one entry per condition, so the last reason belongs to the last
    // type. "Failed:a,b" splits into "Failed:a" and "b" and gives the type "Failed" with the
    // reason "a,b".
    QStringList types;
    QStringList reasons;
    for (QStringView piece : QStringView(field).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Only the first colon separates type from reason; later ones stay in the reason, so
        // "Failed:x:y" has the reason "x:y".
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        // The very first piece has no reason to be added to. Without a colon it becomes a type
        // with an empty reason, and `last` is never called on an empty list.
        if (colon < 0 && !reasons.isEmpty()) {
            // Puts back the comma that the split removed.
            reasons.last() += QLatin1Char(',') + piece.toString();
            continue;
        }
        types.append(piece.left(colon < 0 ? piece.size() : colon).toString());
        // When the colon ends the piece, colon + 1 equals its size, which `sliced` accepts and
        // answers with an empty view. The empty reason is still appended to keep the lists in
        // step.
        reasons.append(colon < 0 ? QString() : piece.sliced(colon + 1).toString());
    }
    return {types.join(QStringLiteral(", ")), reasons.join(QStringLiteral(", "))};
}

// The conditions are one printed field that fills two members, status first and reason second, so
// the object's own time stamp is the sixth mapped field.
KindDescriptor makeJob() {
    return KindBuilder<Job>(QStringLiteral("job"), QStringLiteral("job"), QStringLiteral("job"))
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
                // Sorts by the share that is done: 2 of 4 gives 0.5, where integer division would
                // give 0. A job with no completions to reach counts as 1.0, which also avoids
                // dividing by zero.
                return QVariant(job.completions > 0 ? double(job.succeeded) / double(job.completions) : 1.0);
            })
        .column(
            QStringLiteral("Duration"), [](Job& job) { return job.getDuration(); },
            [](Job& job) {
                const auto start = isoDateFormatter().dateFromString(job.lastStartTime);
                const auto end = isoDateFormatter().dateFromString(job.lastEndTime);
                // In milliseconds, so 90 seconds give 90000. Unless both stamps parse, the largest
                // qint64 stands in, which puts jobs without an end after every measured duration
                // in ascending order.
                return QVariant(start && end ? start->msecsTo(*end) : std::numeric_limits<qint64>::max());
            })
        .column(
            QStringLiteral("Started"), [](Job& job) { return job.getLastStartAge(); },
            [](Job& job) { return stampSortValue<Job>(job.lastStartTime); })
        .ageColumn()
        .textColumn(QStringLiteral("Status"), &Job::lastStatus)
        .textColumn(QStringLiteral("Reason"), &Job::lastReason)
        .build();
}
} // namespace

// The language runs the initialiser of a local static once, even when several threads arrive
// together, and the object then keeps its address until the program ends. The accessors below rely
// on the same rule.
const KindDescriptor& Kinds::pod() {
    static const KindDescriptor descriptor = makePod();
    return descriptor;
}
const KindDescriptor& Kinds::endpoint() {
    static const KindDescriptor descriptor = makeEndpoint();
    return descriptor;
}
const KindDescriptor& Kinds::serviceAccount() {
    static const KindDescriptor descriptor = makeServiceAccount();
    return descriptor;
}
const KindDescriptor& Kinds::clusterRole() {
    static const KindDescriptor descriptor = makeClusterRole();
    return descriptor;
}
const KindDescriptor& Kinds::configMap() {
    static const KindDescriptor descriptor = makeConfigMap();
    return descriptor;
}
const KindDescriptor& Kinds::replicaSet() {
    static const KindDescriptor descriptor = makeReplicaSet();
    return descriptor;
}
const KindDescriptor& Kinds::secret() {
    static const KindDescriptor descriptor = makeSecret();
    return descriptor;
}

const KindDescriptor& Kinds::event() {
    static const KindDescriptor descriptor = makeEvent();
    return descriptor;
}
const KindDescriptor& Kinds::persistentVolume() {
    static const KindDescriptor descriptor = makePersistentVolume();
    return descriptor;
}
const KindDescriptor& Kinds::daemonSet() {
    static const KindDescriptor descriptor = makeDaemonSet();
    return descriptor;
}
const KindDescriptor& Kinds::service() {
    static const KindDescriptor descriptor = makeService();
    return descriptor;
}
const KindDescriptor& Kinds::deployment() {
    static const KindDescriptor descriptor = makeDeployment();
    return descriptor;
}
const KindDescriptor& Kinds::cronJob() {
    static const KindDescriptor descriptor = makeCronJob();
    return descriptor;
}
const KindDescriptor& Kinds::job() {
    static const KindDescriptor descriptor = makeJob();
    return descriptor;
}

const QList<const KindDescriptor*>& Kinds::all() {
    // Filled at the first call and kept, in the order in which the registry holds its entries.
    static const QList<const KindDescriptor*> kinds = [] {
        QList<const KindDescriptor*> listed;
        for (const KindEntry& entry : KindRegistry::kinds())
            if (entry.descriptor)
                listed.append(entry.descriptor);
        return listed;
    }();
    return kinds;
}

const KindDescriptor* Kinds::byKind(const QString& kind) {
    // A word the registry does not know gives null, which is tested before the entry is read and
    // passed on to the caller.
    const KindEntry* entry = KindRegistry::byKind(kind);
    return entry ? entry->descriptor : nullptr;
}
