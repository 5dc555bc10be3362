#include "core/kinds/kinds.h"

#include "core/kinds/clusterrole.h"
#include "core/kinds/configmap.h"
#include "core/kinds/endpoint.h"
#include "core/kinds/kindbuilder.h"
#include "core/kinds/kindregistry.h"
#include "core/kinds/pod.h"
#include "core/kinds/replicaset.h"
#include "core/kinds/secret.h"
#include "core/kinds/serviceaccount.h"

#include <QSet>

namespace {
const QString kTrue = QStringLiteral("true");

// Pods do not map field by field: one field gives two counts, the reasons are made distinct and
// a new order of the same container names is no change.
KindDescriptor makePod() {
    KindBuilder<Pod> builder(QStringLiteral("pod"), QStringLiteral("pod"), QStringLiteral("pod"));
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
    return pod;
}

KindDescriptor makeEndpoint() {
    return KindBuilder<Endpoint>(QStringLiteral("endpoint"), QStringLiteral("endpoints"),
                                 QStringLiteral("endpoint"))
        .list(&Endpoint::endpoints)
        .list(&Endpoint::targets)
        .list(&Endpoint::ports)
        .text(&Endpoint::startTimeString)
        .nameColumn()
        .textColumn(QStringLiteral("Endpoints"), &Endpoint::endpoints)
        .textColumn(QStringLiteral("Targets"), &Endpoint::targets)
        .textColumn(QStringLiteral("Ports"), &Endpoint::ports)
        .ageColumn()
        .build();
}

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

KindDescriptor makeConfigMap() {
    return KindBuilder<ConfigMap>(QStringLiteral("configmap"), QStringLiteral("configmap"),
                                  QStringLiteral("config map"))
        .text(&ConfigMap::startTimeString)
        .nameColumn()
        .ageColumn()
        .build();
}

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
} // namespace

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

const QList<const KindDescriptor*>& Kinds::all() {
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
    const KindEntry* entry = KindRegistry::byKind(kind);
    return entry ? entry->descriptor : nullptr;
}
