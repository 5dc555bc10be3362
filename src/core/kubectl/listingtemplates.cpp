#include "core/kubectl/listingtemplates.h"

namespace {
QString goTemplate(const char* text) {
    return QStringLiteral("--template=") + QString::fromUtf8(text);
}
QString jsonPath(const char* text) {
    return QStringLiteral("-o=jsonpath=") + QString::fromUtf8(text);
}
const QString kGoTemplate = QStringLiteral("-ogo-template");
} // namespace

const QList<ListingTemplate>& listingTemplates() {
    static const QList<ListingTemplate> templates = {
        {QStringLiteral("pod"),
         QStringLiteral("po"),
         {jsonPath(
             "{range .items[*]}{.metadata.name}\t{.status.containerStatuses[*].ready}\t{.status.phase}\t"
             "{.status.containerStatuses[*].restartCount}\t{.status.containerStatuses[*].state.*.reason}\t"
             "{.status.startTime}\t{.spec.containers[*].name}\n{end}")},
         7},
        {QStringLiteral("endpoint"),
         QStringLiteral("ep"),
         {kGoTemplate,
          goTemplate(
              "{{range.items}}{{.metadata.name}}\t{{range.subsets}}{{range.addresses}}{{.ip}},{{end}}{{end}}"
              "\t"
              "{{range.subsets}}{{range.addresses}}{{.targetRef.kind}}/{{.targetRef.name}},{{end}}{{end}}\t"
              "{{range.subsets}}{{range.ports}}{{.name}}:{{.port}}/{{.protocol}},{{end}}{{end}}\t"
              "{{.metadata.creationTimestamp}}\n{{end}}")},
         5},
        {QStringLiteral("serviceaccount"),
         QStringLiteral("serviceaccounts"),
         {kGoTemplate,
          // "len" of a missing list fails the whole listing, and current clusters give accounts
          // no secrets list: count only where there is one (an empty field reads as 0).
          goTemplate("{{range.items}}{{.metadata.name}}\t{{if .secrets}}{{.secrets|len}}{{end}}\t"
                     "{{.metadata.creationTimestamp}}\n{{end}}")},
         3},
        {QStringLiteral("clusterrole"),
         QStringLiteral("clusterroles"),
         {kGoTemplate, goTemplate("{{range.items}}{{.metadata.name}}\t{{if .rules}}{{.rules|len}}{{end}}\t"
                                  "{{.metadata.creationTimestamp}}\n{{end}}")},
         3},
        {QStringLiteral("configmap"),
         QStringLiteral("configmaps"),
         {jsonPath("{range .items[*]}{.metadata.name}\t{.metadata.creationTimestamp}\n")},
         2},
        {QStringLiteral("replicaset"),
         QStringLiteral("rs"),
         {kGoTemplate, goTemplate("{{range.items}}{{.metadata.name}}\t{{.status.replicas}}\t"
                                  "{{.status.availableReplicas}}\t{{.status.readyReplicas}}\t"
                                  "{{.metadata.creationTimestamp}}\n{{end}}")},
         5},
        {QStringLiteral("secret"),
         QStringLiteral("secrets"),
         {kGoTemplate,
          goTemplate("{{range .items}}{{.metadata.name}}\t{{.type}}\t{{if .data}}{{.data|len}}{{end}}\t"
                     "{{.metadata.creationTimestamp}}\n{{end}}")},
         4},
        {QStringLiteral("event"),
         QStringLiteral("events"),
         // Every free-text field is printed quoted: one with a TAB or a line break (a probe's
         // output in the message, a reason any client may set) would otherwise split the
         // event's line, and the event would not be shown.
         {QStringLiteral("--sort-by"), QStringLiteral(".lastTimestamp"), kGoTemplate,
          goTemplate("{{range .items}}{{.metadata.name}}\t{{with .type}}{{printf \"%q\" .}}{{end}}\t"
                     "{{with .reason}}{{printf \"%q\" .}}{{end}}\t"
                     "{{with .involvedObject.kind}}{{printf \"%q\" .}}{{end}}\t"
                     "{{with .involvedObject.name}}{{printf \"%q\" .}}{{end}}\t"
                     "{{with .message}}{{printf \"%q\" .}}{{end}}\t"
                     "{{.metadata.creationTimestamp}}\n{{end}}")},
         7},
        {QStringLiteral("persistentvolume"),
         QStringLiteral("persistentvolumes"),
         {kGoTemplate,
          goTemplate("{{range.items}}{{.metadata.name}}\t{{.spec.capacity.storage}}\t"
                     "{{range .spec.accessModes}}{{.}},{{end}}\t{{.spec.persistentVolumeReclaimPolicy}}\t"
                     "{{.status.phase}}\t{{.spec.claimRef.namespace}}/{{.spec.claimRef.name}}\t"
                     "{{.spec.storageClassName}}\t{{.metadata.creationTimestamp}}\n{{end}}")},
         8},
        {QStringLiteral("daemonset"),
         QStringLiteral("ds"),
         {kGoTemplate,
          goTemplate("{{range.items}}{{.metadata.name}}\t{{.status.desiredNumberScheduled}}\t"
                     "{{.status.currentNumberScheduled}}\t{{.status.numberReady}}\t"
                     "{{.status.updatedNumberScheduled}}\t{{.status.numberAvailable}}\t"
                     "{{.spec.template.spec.nodeSelector}}\t{{.metadata.creationTimestamp}}\n{{end}}")},
         8},
        {QStringLiteral("service"),
         QStringLiteral("services"),
         {jsonPath(
             "{range .items[*]}{.metadata.name}\t{.spec.type}\t{.spec.clusterIP}\t"
             "{.status.loadBalancer.ingress[0].hostname}\t{.spec.ports[*].port}:{.spec.ports[*].nodePort}\t"
             "{.metadata.creationTimestamp}\n")},
         6},
        {QStringLiteral("deployment"),
         QStringLiteral("deploy"),
         {jsonPath(
             "{range .items[*]}{.metadata.name}\t{.status.replicas}\t{.status.readyReplicas}\t"
             "{.status.updatedReplicas}\t{.status.availableReplicas}\t{.metadata.creationTimestamp}\n")},
         6},
        {QStringLiteral("cronjob"),
         QStringLiteral("cj"),
         {jsonPath("{range "
                   ".items[*]}{.metadata.name}\t{.spec.schedule}\t{.spec.suspend}\t{.status.active[*].name}\t"
                   "{.status.lastScheduleTime}\t{.metadata.creationTimestamp}\n")},
         6},
        {QStringLiteral("job"),
         QStringLiteral("job"),
         {kGoTemplate,
          goTemplate("{{range.items}}{{.metadata.name}}\t{{.spec.completions}}\t{{.status.succeeded}}\t"
                     "{{.status.startTime}}\t{{.status.completionTime}}\t"
                     "{{range .status.conditions}}{{.type}}:{{if .reason}}{{.reason}}{{end}},{{end}}\t"
                     "{{.metadata.creationTimestamp}}\n{{end}}")},
         7},
    };
    return templates;
}

const ListingTemplate* listingTemplate(const QString& kind) {
    for (const ListingTemplate& entry : listingTemplates())
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

QString contextsTemplateArgument() {
    return QStringLiteral("-ojsonpath={.current-context}\n{range .contexts[*]}{.name}\t{end}");
}

QString namespacesTemplateArgument() {
    return QStringLiteral("-o=jsonpath={.items[*].metadata.name}");
}
