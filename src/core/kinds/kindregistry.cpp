/*
 * Holds the fixed table of resource kinds and answers lookups in it. The first call to kinds()
 * runs makeKinds(), which joins each entry to its descriptor from Kinds and to its listing
 * template, and ends the process if either is absent. byKind() and sidebarOrder() read that one
 * list and give out pointers into it, which stay valid because the list is not changed afterwards.
 * The list's own order is the one written here; the sidebar's comes from sidebarPosition.
 */
#include "core/kinds/kindregistry.h"

#include "core/kinds/kinds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Initialised with the program's other globals, so kinds() must not be called from another
// global's initialiser: makeKinds() could copy these headers while they are still empty.
const QString kInfrastructure = QStringLiteral("Infrastructure");
const QString kTasks = QStringLiteral("Tasks");
const QString kConfiguration = QStringLiteral("Configuration");
const QString kStatus = QStringLiteral("Status");

// The positions run from 0 to 13 without gaps or repeats, and each header owns one unbroken run:
// Infrastructure 0 to 6, Tasks 7 and 8, Configuration 9 to 12, Status 13. A kind put into the
// middle needs the later positions moved up by one.
QList<KindEntry> makeKinds() {
    // Custom actions name most kinds by their kind word, but replica sets and daemon sets by the
    // plural, and pods also by "container".
    QList<KindEntry> kinds = {
        {.kind = QStringLiteral("pod"),
         .sidebarGroup = kInfrastructure,
         .sidebarTitle = QStringLiteral("Pods"),
         .sidebarPosition = 0,
         .pageTitle = QStringLiteral("Pods"),
         .scopeWords = {QStringLiteral("pod"), QStringLiteral("container")},
         .capabilities = KindEntry::Containers | KindEntry::Loggable,
         .descriptor = &Kinds::pod()},
        {.kind = QStringLiteral("deployment"),
         .sidebarGroup = kInfrastructure,
         .sidebarTitle = QStringLiteral("Deployments"),
         .sidebarPosition = 1,
         .pageTitle = QStringLiteral("Deployments"),
         .scopeWords = {QStringLiteral("deployment")},
         .capabilities = KindEntry::Scalable | KindEntry::Loggable,
         .logsTargetPrefix = QStringLiteral("deploy/"),
         .descriptor = &Kinds::deployment()},
        {.kind = QStringLiteral("service"),
         .sidebarGroup = kInfrastructure,
         .sidebarTitle = QStringLiteral("Services"),
         .sidebarPosition = 2,
         .pageTitle = QStringLiteral("Services"),
         .scopeWords = {QStringLiteral("service")},
         .capabilities = KindEntry::Loggable,
         .logsTargetPrefix = QStringLiteral("svc/"),
         .descriptor = &Kinds::service()},
        {.kind = QStringLiteral("persistentvolume"),
         .sidebarGroup = kInfrastructure,
         .sidebarTitle = QStringLiteral("Persistent Volumes"),
         .sidebarPosition = 3,
         .pageTitle = QStringLiteral("Persistent volumes"),
         .scopeWords = {QStringLiteral("persistentvolume")},
         .descriptor = &Kinds::persistentVolume()},
        {.kind = QStringLiteral("cronjob"),
         .sidebarGroup = kTasks,
         .sidebarTitle = QStringLiteral("Cron Jobs"),
         .sidebarPosition = 7,
         .pageTitle = QStringLiteral("Cron jobs"),
         .scopeWords = {QStringLiteral("cronjob")},
         .capabilities = KindEntry::Runnable,
         .descriptor = &Kinds::cronJob()},
        {.kind = QStringLiteral("configmap"),
         .sidebarGroup = kConfiguration,
         .sidebarTitle = QStringLiteral("Config Maps"),
         .sidebarPosition = 10,
         .pageTitle = QStringLiteral("Config maps"),
         .scopeWords = {QStringLiteral("configmap")},
         .descriptor = &Kinds::configMap()},
        {.kind = QStringLiteral("secret"),
         .sidebarGroup = kConfiguration,
         .sidebarTitle = QStringLiteral("Secrets"),
         .sidebarPosition = 11,
         .pageTitle = QStringLiteral("Secrets"),
         .scopeWords = {QStringLiteral("secret")},
         .descriptor = &Kinds::secret()},
        {.kind = QStringLiteral("event"),
         .sidebarGroup = kStatus,
         .sidebarTitle = QStringLiteral("Events"),
         .sidebarPosition = 13,
         .pageTitle = QStringLiteral("Events"),
         .scopeWords = {QStringLiteral("event")},
         .descriptor = &Kinds::event()},
        {.kind = QStringLiteral("endpoint"),
         .sidebarGroup = kInfrastructure,
         .sidebarTitle = QStringLiteral("Endpoints"),
         .sidebarPosition = 4,
         .pageTitle = QStringLiteral("Endpoints"),
         .scopeWords = {QStringLiteral("endpoint")},
         .descriptor = &Kinds::endpoint()},
        {.kind = QStringLiteral("job"),
         .sidebarGroup = kTasks,
         .sidebarTitle = QStringLiteral("Jobs"),
         .sidebarPosition = 8,
         .pageTitle = QStringLiteral("Jobs"),
         .scopeWords = {QStringLiteral("job")},
         .capabilities = KindEntry::Loggable,
         .logsTargetPrefix = QStringLiteral("job/"),
         .descriptor = &Kinds::job()},
        {.kind = QStringLiteral("serviceaccount"),
         .sidebarGroup = kConfiguration,
         .sidebarTitle = QStringLiteral("Service Accounts"),
         .sidebarPosition = 12,
         .pageTitle = QStringLiteral("Service accounts"),
         .scopeWords = {QStringLiteral("serviceaccount")},
         .descriptor = &Kinds::serviceAccount()},
        {.kind = QStringLiteral("clusterrole"),
         .sidebarGroup = kConfiguration,
         .sidebarTitle = QStringLiteral("Cluster Roles"),
         .sidebarPosition = 9,
         .pageTitle = QStringLiteral("Cluster roles"),
         .scopeWords = {QStringLiteral("clusterrole")},
         .descriptor = &Kinds::clusterRole()},
        {.kind = QStringLiteral("replicaset"),
         .sidebarGroup = kInfrastructure,
         .sidebarTitle = QStringLiteral("Replica Sets"),
         .sidebarPosition = 6,
         .pageTitle = QStringLiteral("Replica sets"),
         .scopeWords = {QStringLiteral("replicasets")},
         .descriptor = &Kinds::replicaSet()},
        {.kind = QStringLiteral("daemonset"),
         .sidebarGroup = kInfrastructure,
         .sidebarTitle = QStringLiteral("Daemon Sets"),
         .sidebarPosition = 5,
         .pageTitle = QStringLiteral("Daemon sets"),
         .scopeWords = {QStringLiteral("daemonsets")},
         .descriptor = &Kinds::daemonSet()},
    };
    // By reference, so that the template pointer lands in the list and not in a copy. The template
    // is looked up from the entry's own kind word, so a misspelt word shows up as null here, at
    // first use.
    for (KindEntry& entry : kinds) {
        entry.listing = listingTemplate(entry.kind);
        // A kind without a template or a descriptor is a programming error, caught by the tests.
        if (!entry.listing || !entry.descriptor) {
            std::fprintf(stderr, "No listing template or descriptor for the kind %s\n",
                         qPrintable(entry.kind));
            std::abort();
        }
    }
    return kinds;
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
