// The kinds' rows: how a listed line becomes a row's values, the pods' derived texts, and what
// a table asks and runs for its kind.
#include "core/kinds/clusterrole.h"
#include "core/kinds/endpoint.h"
#include "core/kinds/fieldconversions.h"
#include "core/kinds/kindregistry.h"
#include "core/kinds/kinds.h"
#include "core/kinds/pod.h"
#include "core/kinds/replicaset.h"
#include "core/kinds/secret.h"
#include "core/kinds/serviceaccount.h"
#include "core/tables/listingparser.h"
#include "core/tables/resourcetablecontroller.h"
#include "support/testwindowstate.h"

#include <QSet>
#include <QTest>
#include <limits>

namespace {
std::shared_ptr<Pod> podFrom(const QString& line) {
    const ParsedListing parsed = parseListing(Kinds::pod(), line);
    if (parsed.rows.size() != 1)
        return nullptr;
    auto pod = std::static_pointer_cast<Pod>(Kinds::pod().make(parsed.rows.first().name));
    Kinds::pod().apply(*pod, parsed.rows.first().values);
    return pod;
}

QString podLine(const QString& flags, const QString& phase, const QString& restarts, const QString& reasons,
                const QString& names = QStringLiteral("app")) {
    return QStringList{"p", flags, phase, restarts, reasons, "2024-03-01T08:00:00Z", names}.join('\t');
}
} // namespace

class TestKinds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind in the tab host's order, with where the window shows it, the custom-action
    // scopes that reach it and what its rows offer.
    void registry_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("scopes");
        QTest::addColumn<int>("capabilities");
        QTest::addColumn<bool>("listed");
        const int containers = KindEntry::Containers;
        const int logs = KindEntry::Loggable;
        const int scale = KindEntry::Scalable;
        const int run = KindEntry::Runnable;
        const auto row = [](int tab, const char* kind, const char* word, const char* group, const char* title,
                            const char* page, const QStringList& scopes, int capabilities, bool listed) {
            QTest::newRow(kind) << tab << kind << word << group << title << page << scopes << capabilities
                                << listed;
        };
        row(0, "pod", "po", "Infrastructure", "Pods", "Pods", {"pod", "container"}, containers | logs, true);
        row(1, "deployment", "deploy", "Infrastructure", "Deployments", "Deployments", {"deployment"},
            scale | logs, false);
        row(2, "service", "services", "Infrastructure", "Services", "Services", {"service"}, logs, false);
        row(3, "persistentvolume", "persistentvolumes", "Infrastructure", "Persistent Volumes",
            "Persistent volumes", {"persistentvolume"}, 0, false);
        row(4, "cronjob", "cj", "Tasks", "Cron Jobs", "Cron jobs", {"cronjob"}, run, false);
        row(5, "configmap", "configmaps", "Configuration", "Config Maps", "Config maps", {"configmap"}, 0,
            true);
        row(6, "secret", "secrets", "Configuration", "Secrets", "Secrets", {"secret"}, 0, true);
        row(7, "event", "events", "Status", "Events", "Events", {"event"}, 0, false);
        row(8, "endpoint", "ep", "Infrastructure", "Endpoints", "Endpoints", {"endpoint"}, 0, true);
        row(9, "job", "job", "Tasks", "Jobs", "Jobs", {"job"}, logs, false);
        row(10, "serviceaccount", "serviceaccounts", "Configuration", "Service Accounts", "Service accounts",
            {"serviceaccount"}, 0, true);
        row(11, "clusterrole", "clusterroles", "Configuration", "Cluster Roles", "Cluster roles",
            {"clusterrole"}, 0, true);
        row(12, "replicaset", "rs", "Infrastructure", "Replica Sets", "Replica sets", {"replicasets"}, 0,
            true);
        row(13, "daemonset", "ds", "Infrastructure", "Daemon Sets", "Daemon sets", {"daemonsets"}, 0, false);
    }
    void registry() {
        QFETCH(int, tab);
        QFETCH(QString, kind);
        QFETCH(bool, listed);
        QVERIFY(tab < KindRegistry::kinds().size());
        const KindEntry& entry = KindRegistry::kinds().at(tab);
        QCOMPARE(entry.kind, kind);
        QCOMPARE(KindRegistry::byKind(kind), &entry);
        QVERIFY(entry.listing);
        QCOMPARE(entry.listing->kind, kind);
        QTEST(entry.listing->word, "word");
        QTEST(entry.sidebarGroup, "group");
        QTEST(entry.sidebarTitle, "title");
        QTEST(entry.pageTitle, "page");
        QTEST(entry.scopeWords, "scopes");
        QTEST(int(entry.capabilities), "capabilities");
        QCOMPARE(entry.descriptor != nullptr, listed);
        QCOMPARE(Kinds::byKind(kind), entry.descriptor);
        if (listed) {
            QCOMPARE(entry.descriptor->kind, kind);
            QVERIFY(Kinds::all().contains(entry.descriptor));
        }
    }

    void registryHoldsEachKindOnce() {
        const QList<KindEntry>& kinds = KindRegistry::kinds();
        QCOMPARE(kinds.size(), 14);
        QSet<QString> words;
        QSet<QString> scopes;
        QSet<int> positions;
        for (const KindEntry& entry : kinds) {
            words.insert(entry.kind);
            positions.insert(entry.sidebarPosition);
            for (const QString& scope : entry.scopeWords) {
                QVERIFY2(!scopes.contains(scope), qPrintable(scope));
                scopes.insert(scope);
            }
        }
        QCOMPARE(words.size(), kinds.size());
        QCOMPARE(positions, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        // Scope words and sidebar names are no kind words of their own.
        QVERIFY(!KindRegistry::byKind("replicasets"));
        QVERIFY(!KindRegistry::byKind("pods"));
        QVERIFY(!KindRegistry::byKind("namespace"));
        QVERIFY(!Kinds::byKind("deployment")); // not listed yet
    }

    // The sidebar shows the kinds header by header: each header's kinds follow one another.
    void sidebarOrder() {
        QStringList titles;
        QStringList groups;
        for (const KindEntry* entry : KindRegistry::sidebarOrder()) {
            titles.append(entry->sidebarTitle);
            if (groups.isEmpty() || groups.last() != entry->sidebarGroup) {
                QVERIFY2(!groups.contains(entry->sidebarGroup), qPrintable(entry->sidebarGroup));
                groups.append(entry->sidebarGroup);
            }
        }
        QCOMPARE(groups, (QStringList{"Infrastructure", "Tasks", "Configuration", "Status"}));
        QCOMPARE(titles, (QStringList{"Pods", "Deployments", "Services", "Persistent Volumes", "Endpoints",
                                      "Daemon Sets", "Replica Sets", "Cron Jobs", "Jobs", "Cluster Roles",
                                      "Config Maps", "Secrets", "Service Accounts", "Events"}));
    }

    void podFields_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("ready");
        QTest::addColumn<qint64>("notReady");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("image");
        QTest::addColumn<qint64>("restarts");
        QTest::addColumn<QString>("reason");

        QTest::newRow("one of two ready")
            << podLine("true false", "Running", "3", "") << 1ll << 1ll << "1/2 Running"
            << "NSStatusUnavailable" << 3ll << "";
        QTest::newRow("two of two ready")
            << podLine("true true", "Running", "1 0", "") << 2ll << 0ll << "2/2 Running"
            << "NSStatusAvailable" << 0ll << "";
        QTest::newRow("succeeded") << podLine("false", "Succeeded", "0", "Completed") << 0ll << 1ll
                                   << "Succeeded"
                                   << "statusCompleted" << 0ll << "Completed";
        QTest::newRow("waiting with a reason") << podLine("false", "Pending", "", "ContainerCreating") << 0ll
                                               << 1ll << "Pending: ContainerCreating"
                                               << "NSStatusUnavailable" << 0ll << "ContainerCreating";
        QTest::newRow("phase alone without reasons")
            << podLine("", "Pending", "", "") << 0ll << 0ll << "Pending"
            << "NSStatusUnavailable" << 0ll << "";
        QTest::newRow("no statuses yet while running")
            << podLine("", "Running", "", "") << 0ll << 0ll << "0/0 Running"
            << "NSStatusUnavailable" << 0ll << "";
        QTest::newRow("one reason for two containers")
            << podLine("false false", "Failed", "2 5", "Error  Error OOMKilled") << 0ll << 2ll
            << "Failed: Error, OOMKilled"
            << "NSStatusUnavailable" << 0ll << "Error, OOMKilled";
    }
    void podFields() {
        QFETCH(QString, line);
        const std::shared_ptr<Pod> pod = podFrom(line);
        QVERIFY(pod);
        QTEST(pod->readyCount, "ready");
        QTEST(pod->notReadyCount, "notReady");
        QTEST(pod->isReadyText(), "text");
        QTEST(pod->isReadyImage(), "image");
        QTEST(pod->restarts, "restarts");
        QTEST(pod->reason, "reason");
        QVERIFY(pod->readyString.isEmpty());
        QVERIFY(pod->age.isEmpty());
    }

    void podContainers_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QStringList>("containers");
        QTest::addColumn<bool>("containersChanged");
        QTest::newRow("same names") << "nginx log-shipper" << QStringList{"nginx", "log-shipper"} << false;
        QTest::newRow("another order") << "log-shipper nginx" << QStringList{"nginx", "log-shipper"} << false;
        QTest::newRow("a new name") << "nginx log-shipper metrics"
                                    << QStringList{"nginx", "log-shipper", "metrics"} << true;
        QTest::newRow("a name gone") << "nginx" << QStringList{"nginx"} << true;
        QTest::newRow("one renamed") << "nginx shipper" << QStringList{"nginx", "shipper"} << true;
    }
    void podContainers() {
        QFETCH(QString, names);
        std::shared_ptr<Pod> pod = podFrom(podLine("true true", "Running", "0", "", "nginx log-shipper"));
        QVERIFY(pod);
        const ParsedListing next =
            parseListing(Kinds::pod(), podLine("true true", "Running", "0", "", names));
        const RowChange change = Kinds::pod().apply(*pod, next.rows.first().values);
        QTEST(pod->containers, "containers");
        QTEST(change.containersChanged, "containersChanged");
    }

    void age_data() {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<bool>("parses");
        QTest::newRow("RFC 3339") << "2024-03-01T08:00:00Z" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("kubectl's missing value") << "<no value>" << false;
        QTest::newRow("date only") << "2024-03-01" << false;
    }
    void age() {
        QFETCH(QString, stamp);
        QFETCH(bool, parses);
        for (const KindDescriptor* kind : Kinds::all()) {
            auto item = std::dynamic_pointer_cast<ResourceItem>(kind->make(QStringLiteral("x")));
            QVERIFY(item);
            item->startTimeString = stamp;
            const QString age = item->getAge();
            if (parses) {
                QVERIFY2(age.endsWith(QLatin1String("days")), qPrintable(age));
                QVERIFY(item->startTimeInterval > 86400.0 * 200);
            } else {
                QCOMPARE(age, QStringLiteral("<unknown>"));
                QCOMPARE(item->startTimeInterval, 0.0); // a new row keeps its 0
            }
        }
        // A stamp that no longer parses keeps the interval the last good one gave.
        Pod pod(QStringLiteral("p"));
        pod.startTimeString = QStringLiteral("2024-03-01T08:00:00Z");
        pod.getAge();
        const double known = pod.startTimeInterval;
        pod.startTimeString = stamp;
        pod.getAge();
        if (!parses)
            QCOMPARE(pod.startTimeInterval, known);
    }

    void count_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("value");
        QTest::newRow("digits") << "5" << 5ll;
        QTest::newRow("plus sign") << "+5" << 5ll;
        QTest::newRow("minus sign") << "-5" << -5ll;
        QTest::newRow("sign alone") << "-" << 0ll;
        QTest::newRow("empty") << "" << 0ll;
        QTest::newRow("leading blank") << " 5" << 0ll;
        QTest::newRow("trailing blank") << "5 " << 0ll;
        QTest::newRow("two counts") << "1 0" << 0ll;
        QTest::newRow("letters") << "5a" << 0ll;
        QTest::newRow("kubectl's missing value") << "<no value>" << 0ll;
        QTest::newRow("other digits") << QString::fromUtf8("\u0663") << 0ll;
        QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
        QTest::newRow("overflow") << "9223372036854775808" << 0ll;
        QTest::newRow("leading zeros") << "007" << 7ll;
    }
    void count() {
        QFETCH(QString, field);
        QTEST(FieldConversions::count(field), "value");
    }

    void list_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("two with trailing commas") << "10.0.0.1,10.0.0.2,"
                                                  << "10.0.0.1, 10.0.0.2";
        QTest::newRow("one") << "http:80/TCP,"
                             << "http:80/TCP";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("commas only") << ",,"
                                     << "";
        QTest::newRow("blanks kept") << " a , b,"
                                     << " a ,  b";
    }
    void list() {
        QFETCH(QString, field);
        QTEST(FieldConversions::list(field), "value");
    }

    // Each kind's line of K fields, into its model.
    void kindRows() {
        const auto one = [](const KindDescriptor& kind, const QString& line) {
            const ParsedListing parsed = parseListing(kind, line);
            KubeTableItemPtr item = parsed.rows.isEmpty() ? nullptr : kind.make(parsed.rows.first().name);
            if (item)
                kind.apply(*item, parsed.rows.first().values);
            return item;
        };
        auto ep = std::static_pointer_cast<Endpoint>(one(
            Kinds::endpoint(), "web\t10.0.0.1,10.0.0.2,\tPod/a,Pod/b,\thttp:80/TCP,\t2024-03-01T08:00:00Z"));
        QCOMPARE(ep->endpoints, "10.0.0.1, 10.0.0.2");
        QCOMPARE(ep->targets, "Pod/a, Pod/b");
        QCOMPARE(ep->ports, "http:80/TCP");
        QCOMPARE(ep->dataLength, 0);
        auto bare =
            std::static_pointer_cast<Endpoint>(one(Kinds::endpoint(), "none\t\t\t\t2024-03-01T08:00:00Z"));
        QCOMPARE(bare->endpoints + bare->targets + bare->ports, QString());
        auto sa = std::static_pointer_cast<ServiceAccount>(
            one(Kinds::serviceAccount(), "x\tabc\t2024-03-01T08:00:00Z"));
        QCOMPARE(sa->secretsCount, 0);
        auto role =
            std::static_pointer_cast<ClusterRole>(one(Kinds::clusterRole(), "r\t3\t2024-03-01T08:00:00Z"));
        QCOMPARE(role->ruleCount, 3);
        auto rs = std::static_pointer_cast<ReplicaSet>(
            one(Kinds::replicaSet(), "web-1\t3\t<no value>\t2\t2024-03-01T08:00:00Z"));
        QCOMPARE(rs->desired, 3);
        QCOMPARE(rs->current, 0);
        QCOMPARE(rs->ready, 2);
        auto secret =
            std::static_pointer_cast<Secret>(one(Kinds::secret(), "s\tOpaque\t\t2024-03-01T08:00:00Z"));
        QCOMPARE(secret->type, "Opaque");
        QCOMPARE(secret->dataLength, 0);
        QCOMPARE(secret->startTimeString, "2024-03-01T08:00:00Z");
    }

    void fieldCounts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("mismatches");
        QTest::newRow("service account of two fields")
            << "serviceaccount"
            << "default\t2024-01-10T09:00:05Z\nbuilder\t1\t2024-02-20T09:00:00Z" << QStringList{"builder"}
            << QStringList{"Item count mismatch in service accounts default\t2024-01-10T09:00:05Z"};
        QTest::newRow("cluster role of four fields")
            << "clusterrole"
            << "a\t1\t2\t2024-01-10T09:00:05Z\nb\t\t2024-01-10T09:00:05Z" << QStringList{"b"}
            << QStringList{"Item count mismatch in cluster roles a\t1\t2\t2024-01-10T09:00:05Z"};
        QTest::newRow("endpoints skip silently") << "endpoint"
                                                 << "a\tb\nc\t\t\t\t" << QStringList{"c"} << QStringList{};
        QTest::newRow("config maps skip silently") << "configmap"
                                                   << "a\nb\t\nc\td\te" << QStringList{"b"} << QStringList{};
        QTest::newRow("replica sets skip silently") << "replicaset"
                                                    << "a\t1\t1\t1" << QStringList{} << QStringList{};
        QTest::newRow("secrets skip silently") << "secret"
                                               << "s\tOpaque\t1\t\t" << QStringList{} << QStringList{};
        QTest::newRow("pods skip silently")
            << "pod"
            << "p\ttrue\tRunning\t0\t\t2024" << QStringList{} << QStringList{};
        QTest::newRow("empty output") << "serviceaccount"
                                      << "" << QStringList{} << QStringList{};
        // kubectl's report of a failed template arrives on standard output among the rows.
        QTest::newRow("a template error in the output")
            << "serviceaccount"
            << "default\tError executing template: output:1:45\n\ttemplate was:\nbuilder\t1\tx"
            << QStringList{"builder"}
            << QStringList{
                   "Item count mismatch in service accounts default\tError executing template: output:1:45",
                   "Item count mismatch in service accounts \ttemplate was:"};
    }
    void fieldCounts() {
        QFETCH(QString, kind);
        QFETCH(QString, output);
        const ParsedListing parsed = parseListing(*Kinds::byKind(kind), output);
        QStringList names;
        for (const ParsedRow& row : parsed.rows)
            names.append(row.name);
        QTEST(names, "names");
        QTEST(parsed.mismatches, "mismatches");
    }

    void words_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("resourceName");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<int>("arguments");
        QTest::newRow("pod") << "pod"
                             << "po"
                             << "pod"
                             << "pod" << 6;
        QTest::newRow("endpoint") << "endpoint"
                                  << "ep"
                                  << "endpoints"
                                  << "endpoint" << 7;
        QTest::newRow("service account") << "serviceaccount"
                                         << "serviceaccounts"
                                         << "serviceaccount"
                                         << "service account" << 7;
        QTest::newRow("cluster role") << "clusterrole"
                                      << "clusterroles"
                                      << "clusterrole"
                                      << "cluster role" << 7;
        QTest::newRow("config map") << "configmap"
                                    << "configmaps"
                                    << "configmap"
                                    << "config map" << 6;
        QTest::newRow("replica set") << "replicaset"
                                     << "rs"
                                     << "replicaset"
                                     << "replicaset" << 7;
        QTest::newRow("secret") << "secret"
                                << "secrets"
                                << "secret"
                                << "secret" << 7;
    }
    void words() {
        QFETCH(QString, kind);
        QFETCH(QString, word);
        QFETCH(int, arguments);
        const KindDescriptor* descriptor = Kinds::byKind(kind);
        QVERIFY(descriptor);
        ResourceTableController table(*descriptor);
        QTEST(table.resourceName, "resourceName");
        QTEST(table.humanReadableResourceName, "noun");
        const QStringList list = descriptor->listingArguments("c1", "-ndev");
        QCOMPARE(list.size(), arguments);
        QCOMPARE(list.mid(0, 5), (QStringList{"kubectl", "get", word, "--context=c1", "-ndev"}));
        if (arguments == 7)
            QCOMPARE(list.at(5), "-ogo-template");
        QVERIFY(list.last().startsWith(arguments == 7 ? "--template=" : "-o=jsonpath="));
    }

    // The one template that differs from the table of templates: see the kind.
    void serviceAccountsCountOnlySecretsThatExist() {
        QCOMPARE(Kinds::serviceAccount().outputArguments.last(),
                 QStringLiteral(
                     "--template={{range.items}}{{.metadata.name}}\t{{if .secrets}}{{.secrets|len}}{{end}}\t"
                     "{{.metadata.creationTimestamp}}\n{{end}}"));
        for (const KindDescriptor* kind : Kinds::all())
            if (kind != &Kinds::serviceAccount())
                QCOMPARE(kind->outputArguments, kind->listing().outputArguments);
    }

    void columns() {
        const KindDescriptor& pod = Kinds::pod();
        QCOMPARE(pod.columnNamed("containersColumn"), 4);
        ResourceTableModel model(pod);
        QCOMPARE(model.headerData(4, Qt::Horizontal, ResourceTableModel::IdentifierRole).toString(),
                 "containersColumn");
        auto row = podFrom(podLine("true", "Running", "12", "", "nginx log-shipper"));
        model.appendItems({row});
        QCOMPARE(model.index(0, 4).data().toString(), "nginx, log-shipper");
        QCOMPARE(model.index(0, 1).data(ResourceTableModel::ImageNameRole).toString(), "NSStatusAvailable");
        QCOMPARE(model.index(0, 2).data().toString(), "1/1 Running");
        // Counts sort as numbers, not as their text.
        QCOMPARE(model.index(0, 3).data(ResourceTableModel::SortRole).typeId(), QMetaType::LongLong);
    }

    void namespaceArgument_data() {
        QTest::addColumn<QString>("namespaceName");
        QTest::addColumn<QString>("argument");
        QTest::newRow("a namespace") << "kube-system"
                                     << "-nkube-system";
        QTest::newRow("every namespace") << "All Namespaces"
                                         << "--all-namespaces";
        QTest::newRow("other letter case") << "all namespaces"
                                           << "-nall namespaces";
        QTest::newRow("none chosen yet") << ""
                                         << "-n";
    }
    void namespaceArgument() {
        QFETCH(QString, namespaceName);
        TestWindowState state;
        state.context = QStringLiteral("c1");
        state.namespaceName = namespaceName;
        ResourceTableController table(Kinds::pod(), &state);
        QTEST(table.namespaceArgument(), "argument");
        QCOMPARE(table.listingArguments().at(4), table.namespaceArgument());
        QCOMPARE(table.listingArguments().at(3), "--context=c1");
    }

    void deleteQuestion_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("one deployment")
            << "deployment"
            << "deployment" << QStringList{"api"} << "Are you sure you want to delete the deployment \"api\"?"
            << QStringList{"kubectl", "delete", "deployment", "--", "api"};
        QTest::newRow("two services")
            << "service"
            << "service" << QStringList{"a", "b"} << "Are you sure you want to delete 2 services?"
            << QStringList{"kubectl", "delete", "service", "--", "a", "b"};
        QTest::newRow("one service account")
            << "serviceaccount"
            << "service account" << QStringList{"builder"}
            << "Are you sure you want to delete the service account \"builder\"?"
            << QStringList{"kubectl", "delete", "serviceaccount", "--", "builder"};
    }
    void deleteQuestion() {
        QFETCH(QString, resource);
        QFETCH(QString, noun);
        QFETCH(QStringList, names);
        ResourceTableController table(Kinds::configMap());
        table.resourceName = resource;
        table.humanReadableResourceName = noun;
        KubeTableItems items;
        for (const QString& name : names)
            items.append(Kinds::configMap().make(name));
        QTEST(table.deleteQuestion(items), "question");
        QTEST(table.deleteArguments(items), "arguments");
    }

    // Rows for an action are in the displayed order: the clicked row alone, else the selection.
    void rowsForActions() {
        ResourceTableController table(Kinds::pod());
        KubeTableItems rows;
        for (const char* name : {"c", "a", "d", "b"})
            rows.append(Kinds::pod().make(name));
        table.tableModel().appendItems(rows);
        table.arrayController().sort(0, Qt::AscendingOrder); // a b c d
        const auto names = [](const KubeTableItems& items) {
            QStringList out;
            for (const auto& item : items)
                out.append(item->name);
            return out;
        };
        QCOMPARE(names(table.itemsForDelete(3, {0, 1, 2})), QStringList{"d"});
        QCOMPARE(names(table.itemsForDelete(-1, {2, 0, 1})), (QStringList{"a", "b", "c"}));
        QCOMPARE(names(table.itemsForDelete(-1, {})), QStringList{});
        QCOMPARE(names(table.itemsForDelete(9, {0})), QStringList{});
        QCOMPARE(table.itemForAction(1, 3)->name, "b");
        QCOMPARE(table.itemForAction(-1, 3)->name, "d");
        QVERIFY(!table.itemForAction(-1, -1));
    }
};

QTEST_GUILESS_MAIN(TestKinds)
#include "tst_kinds.moc"
