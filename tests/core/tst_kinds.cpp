// The kinds' rows: how a listed line becomes a row's values, the pods' derived texts, and what
// a table asks and runs for its kind.
#include "core/kinds/clusterrole.h"
#include "core/kinds/cronjob.h"
#include "core/kinds/daemonset.h"
#include "core/kinds/deployment.h"
#include "core/kinds/endpoint.h"
#include "core/kinds/event.h"
#include "core/kinds/fieldconversions.h"
#include "core/kinds/job.h"
#include "core/kinds/kindregistry.h"
#include "core/kinds/persistentvolume.h"
#include "core/kinds/pod.h"
#include "core/kinds/replicaset.h"
#include "core/kinds/secret.h"
#include "core/kinds/service.h"
#include "core/kinds/serviceaccount.h"
#include "core/tables/cronjobrun.h"
#include "core/tables/deploymentscale.h"
#include "core/tables/listingparser.h"
#include "core/tables/resourcetablecontroller.h"
#include "support/testwindowstate.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace {
// Takes a line through parse, make and apply, as a listing would. Gives null unless the text
// yields exactly one row, so callers check the pointer before they use it.
std::shared_ptr<Pod> podFrom(const QString& line) {
    const ParsedListing parsed = parseListing(KindRegistry::descriptor("pod"), line);
    if (parsed.rows.size() != 1)
        return nullptr;
    // The cast is unchecked and holds because the pod's descriptor makes pods. The new row knows
    // only its name; apply() below fills in the rest.
    auto pod = std::static_pointer_cast<Pod>(KindRegistry::descriptor("pod").make(parsed.rows.first().name));
    KindRegistry::descriptor("pod").apply(*pod, parsed.rows.first().values);
    return pod;
}

// Joins the seven fields of a pod's line: name, readiness flags, phase, restarts, reasons, time
// stamp and container names. An empty argument still leaves its TAB, so the field count stays at
// seven and the line is not skipped.
QString podLine(const QString& flags, const QString& phase, const QString& restarts, const QString& reasons,
                const QString& names = QStringLiteral("app")) {
    return QStringList{"p", flags, phase, restarts, reasons, "2024-03-01T08:00:00Z", names}.join('\t');
}

// A moment far enough in the past for an age to be told in days, and fixed, so it can be compared
// as text.
const QString kStamp = QStringLiteral("2024-03-01T08:00:00Z");

// The row a kind makes of one listed line of its fields (name first, time stamp last), as the
// listing's parse and merge make it; null when the line is skipped.
template <class Model> std::shared_ptr<Model> rowOf(const KindDescriptor& kind, const QStringList& fields) {
    const ParsedListing parsed = parseListing(kind, fields.join(QLatin1Char('\t')));
    if (parsed.rows.size() != 1)
        return nullptr;
    // The checked cast gives null when the descriptor makes another type, so a wrong pairing of
    // kind and model fails the caller's QVERIFY as a skipped line does.
    auto row = std::dynamic_pointer_cast<Model>(kind.make(parsed.rows.first().name));
    if (row)
        kind.apply(*row, parsed.rows.first().values);
    return row;
}

// Converted to UTC first, so that the text ends in "Z" like the stamps in a listing.
QString rfc3339(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}
} // namespace

class TestKinds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind in the tab host's order, with where the window shows it, the custom-action
    // scopes that reach it and what its rows offer.
    void registry_data() {
        // The tab number is the kind's index in the registry's list, so moving an entry there
        // breaks the row for it here.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("scopes");
        QTest::addColumn<int>("capabilities");
        // The flags are taken as plain integers because the column holds an int; the test casts
        // the entry's capabilities the same way.
        const int containers = KindEntry::Containers;
        const int logs = KindEntry::Loggable;
        const int scale = KindEntry::Scalable;
        const int run = KindEntry::Runnable;
        // Names each data row after its kind, so a failure says which entry differs.
        const auto row = [](int tab, const char* kind, const char* word, const char* group, const char* title,
                            const char* page, const QStringList& scopes, int capabilities) {
            QTest::newRow(kind) << tab << kind << word << group << title << page << scopes << capabilities;
        };
        // The pod is the one kind here with two scopes: an action for "container" reaches it as
        // well as one for "pod".
        row(0, "pod", "po", "Infrastructure", "Pods", "Pods", {"pod", "container"}, containers | logs);
        row(1, "deployment", "deploy", "Infrastructure", "Deployments", "Deployments", {"deployment"},
            scale | logs);
        row(2, "service", "services", "Infrastructure", "Services", "Services", {"service"}, logs);
        row(3, "persistentvolume", "persistentvolumes", "Infrastructure", "Persistent Volumes",
            "Persistent volumes", {"persistentvolume"}, 0);
        row(4, "cronjob", "cj", "Tasks", "Cron Jobs", "Cron jobs", {"cronjob"}, run);
        row(5, "configmap", "configmaps", "Configuration", "Config Maps", "Config maps", {"configmap"}, 0);
        row(6, "secret", "secrets", "Configuration", "Secrets", "Secrets", {"secret"}, 0);
        row(7, "event", "events", "Status", "Events", "Events", {"event"}, 0);
        row(8, "endpoint", "ep", "Infrastructure", "Endpoints", "Endpoints", {"endpoint"}, 0);
        row(9, "job", "job", "Tasks", "Jobs", "Jobs", {"job"}, logs);
        row(10, "serviceaccount", "serviceaccounts", "Configuration", "Service Accounts", "Service accounts",
            {"serviceaccount"}, 0);
        row(11, "clusterrole", "clusterroles", "Configuration", "Cluster Roles", "Cluster roles",
            {"clusterrole"}, 0);
        // The scope words of this kind and the next are plurals, unlike the kind words
        // "replicaset" and "daemonset", so neither can stand in for the other.
        row(12, "replicaset", "rs", "Infrastructure", "Replica Sets", "Replica sets", {"replicasets"}, 0);
        row(13, "daemonset", "ds", "Infrastructure", "Daemon Sets", "Daemon sets", {"daemonsets"}, 0);
    }
    void registry() {
        QFETCH(int, tab);
        QFETCH(QString, kind);
        // Guards the at() below, which asserts on an index past the end.
        QVERIFY(tab < KindRegistry::kinds().size());
        const KindEntry& entry = KindRegistry::kinds().at(tab);
        QCOMPARE(entry.kind, kind);
        // Compares addresses: the lookup has to return the entry in the list itself, not an equal
        // copy.
        QCOMPARE(KindRegistry::byKind(kind), &entry);
        QTEST(entry.listing.word, "word");
        QTEST(entry.sidebarGroup, "group");
        QTEST(entry.sidebarTitle, "title");
        QTEST(entry.pageTitle, "page");
        QTEST(entry.scopeWords, "scopes");
        QTEST(int(entry.capabilities), "capabilities");
        // Every kind is listed, through its one descriptor.
        QCOMPARE(&KindRegistry::descriptor(kind), &entry.descriptor);
        // The entry, its listing and its descriptor repeat the kind and the word, so they are held
        // against each other.
        QCOMPARE(entry.descriptor.kind, kind);
        QCOMPARE(entry.descriptor.listing.word, entry.listing.word);
    }

    // Looks for clashes across the entries, which the row by row test above can't see.
    void registryHoldsEachKindOnce() {
        const QList<KindEntry>& kinds = KindRegistry::kinds();
        // A new kind changes this number, the set of positions below and the table of rows above
        // together.
        QCOMPARE(kinds.size(), 14);
        QSet<QString> words;
        QSet<QString> scopes;
        QSet<int> positions;
        for (const KindEntry& entry : kinds) {
            words.insert(entry.kind);
            positions.insert(entry.sidebarPosition);
            for (const QString& scope : entry.scopeWords) {
                // Asked before the insert, since a set takes a duplicate silently. A word shared
                // by two kinds would let one custom action reach both.
                QVERIFY2(!scopes.contains(scope), qPrintable(scope));
                scopes.insert(scope);
            }
        }
        // A set drops duplicates, so equal sizes mean that no two entries share a kind word.
        QCOMPARE(words.size(), kinds.size());
        // Fourteen entries fill the fourteen values 0 to 13, which leaves no room for a gap or for
        // two kinds in one place.
        QCOMPARE(positions, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        // Scope words and sidebar names are no kind words of their own.
        QVERIFY(!KindRegistry::byKind("replicasets"));
        // The lookup wants the exact kind word: neither the plural nor a resource that has no
        // table of its own finds an entry.
        QVERIFY(!KindRegistry::byKind("pods"));
        QVERIFY(!KindRegistry::byKind("namespace"));
    }

    // The sidebar shows the kinds header by header: each header's kinds follow one another.
    void sidebarOrder() {
        QStringList titles;
        QStringList groups;
        for (const KindEntry* entry : KindRegistry::sidebarOrder()) {
            titles.append(entry->sidebarTitle);
            // A header is noted when it differs from the last one. If it was noted earlier its
            // kinds are split: Infrastructure, Tasks, Infrastructure would fail at the third.
            if (groups.isEmpty() || groups.last() != entry->sidebarGroup) {
                QVERIFY2(!groups.contains(entry->sidebarGroup), qPrintable(entry->sidebarGroup));
                groups.append(entry->sidebarGroup);
            }
        }
        QCOMPARE(groups, (QStringList{"Infrastructure", "Tasks", "Configuration", "Status"}));
        // This order is not the tab order: Daemon Sets come before Replica Sets here, although
        // they have tabs 13 and 12.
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

        // Each flag is one container: "true false" counts one ready and one not, which gives "1/2
        // Running" and the image for unavailable.
        QTest::newRow("one of two ready")
            << podLine("true false", "Running", "3", "") << 1ll << 1ll << "1/2 Running"
            << "NSStatusUnavailable" << 3ll << "";
        // "1 0" is two counts in one field and not a number as a whole, so restarts is 0, the same
        // result the test of counts expects.
        QTest::newRow("two of two ready")
            << podLine("true true", "Running", "1 0", "") << 2ll << 0ll << "2/2 Running"
            << "NSStatusAvailable" << 0ll << "";
        // A succeeded pod shows its phase alone. The reason is kept in its field but not added to
        // the text, and the image is neither the available nor the unavailable one.
        QTest::newRow("succeeded") << podLine("false", "Succeeded", "0", "Completed") << 0ll << 1ll
                                   << "Succeeded"
                                   << "statusCompleted" << 0ll << "Completed";
        // Outside the running phase the text joins phase and reason instead of showing counts. The
        // empty restarts field reads as 0.
        QTest::newRow("waiting with a reason") << podLine("false", "Pending", "", "ContainerCreating") << 0ll
                                               << 1ll << "Pending: ContainerCreating"
                                               << "NSStatusUnavailable" << 0ll << "ContainerCreating";
        QTest::newRow("phase alone without reasons")
            << podLine("", "Pending", "", "") << 0ll << 0ll << "Pending"
            << "NSStatusUnavailable" << 0ll << "";
        // Without flags both counts are 0. The text still shows them, and the image stays
        // unavailable: ready equal to total is not enough when there are no containers.
        QTest::newRow("no statuses yet while running")
            << podLine("", "Running", "", "") << 0ll << 0ll << "0/0 Running"
            << "NSStatusUnavailable" << 0ll << "";
        // The reasons are split at blanks, with the empty piece between two blanks and the second
        // "Error" dropped, then joined as "Error, OOMKilled".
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
        // The texts are worked out when asked for: even after isReadyText() has run, neither this
        // field nor the age is filled.
        QVERIFY(pod->readyString.isEmpty());
        QVERIFY(pod->age.isEmpty());
    }

    void podContainers_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QStringList>("containers");
        QTest::addColumn<bool>("containersChanged");
        QTest::newRow("same names") << "nginx log-shipper" << QStringList{"nginx", "log-shipper"} << false;
        // Names are compared without their order, so the row keeps its old list and reports no
        // change.
        QTest::newRow("another order") << "log-shipper nginx" << QStringList{"nginx", "log-shipper"} << false;
        QTest::newRow("a new name") << "nginx log-shipper metrics"
                                    << QStringList{"nginx", "log-shipper", "metrics"} << true;
        QTest::newRow("a name gone") << "nginx" << QStringList{"nginx"} << true;
        // Still two names, so comparing their number would miss this change.
        QTest::newRow("one renamed") << "nginx shipper" << QStringList{"nginx", "shipper"} << true;
    }
    void podContainers() {
        QFETCH(QString, names);
        // Gives the row its first two names; the next line is then applied to the same object, as
        // a repeated listing would do.
        std::shared_ptr<Pod> pod = podFrom(podLine("true true", "Running", "0", "", "nginx log-shipper"));
        QVERIFY(pod);
        const ParsedListing next =
            parseListing(KindRegistry::descriptor("pod"), podLine("true true", "Running", "0", "", names));
        // The result of the second apply() is what counts here. The test reads the first row
        // unchecked, since each of these lines has all seven fields.
        const RowChange change = KindRegistry::descriptor("pod").apply(*pod, next.rows.first().values);
        QTEST(pod->containers, "containers");
        QTEST(change.containersChanged, "containersChanged");
    }

    void age_data() {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<bool>("parses");
        QTest::newRow("RFC 3339") << "2024-03-01T08:00:00Z" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("kubectl's missing value") << "<no value>" << false;
        // A valid date, but without a time it does not count as a time stamp.
        QTest::newRow("date only") << "2024-03-01" << false;
    }
    void age() {
        QFETCH(QString, stamp);
        QFETCH(bool, parses);
        // Runs each stamp through every registered kind, so a model with its own way of telling
        // its age is covered too.
        for (const KindEntry& entry : KindRegistry::kinds()) {
            const KindDescriptor* kind = &entry.descriptor;
            auto item = std::dynamic_pointer_cast<ResourceItem>(kind->make(QStringLiteral("x")));
            QVERIFY(item);
            item->startTimeString = stamp;
            // Returns the text and, for most kinds, writes the interval in seconds as a side
            // effect, which is why the interval is checked after it.
            const QString age = item->getAge();
            if (parses) {
                QVERIFY2(age.endsWith(QLatin1String("days")), qPrintable(age));
                // A cron job's interval follows its last scheduled run, not its age.
                if (kind == &KindRegistry::descriptor("cronjob"))
                    QCOMPARE(item->startTimeInterval, 0.0);
                else
                    QVERIFY(item->startTimeInterval > 86400.0 * 200);
            } else {
                QCOMPARE(age, QStringLiteral("<unknown>"));
                QCOMPARE(item->startTimeInterval, 0.0); // a new row keeps its 0
            }
        }
        // A stamp that no longer parses keeps the interval the last good one gave.
        Pod pod(QStringLiteral("p"));
        // Gives the pod a good stamp first, so there is an interval that a bad stamp could wrongly
        // wipe out.
        pod.startTimeString = QStringLiteral("2024-03-01T08:00:00Z");
        pod.getAge();
        const double known = pod.startTimeInterval;
        pod.startTimeString = stamp;
        pod.getAge();
        // Only for stamps that don't parse: a good one is measured against the clock again and may
        // differ by the moment in between.
        if (!parses)
            QCOMPARE(pod.startTimeInterval, known);
    }

    // A field is a whole number with an optional sign or it is 0; nothing is read from the front
    // part of a field that goes wrong later.
    void count_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("value");
        QTest::newRow("digits") << "5" << 5ll;
        QTest::newRow("plus sign") << "+5" << 5ll;
        QTest::newRow("minus sign") << "-5" << -5ll;
        QTest::newRow("sign alone") << "-" << 0ll;
        QTest::newRow("empty") << "" << 0ll;
        // Blanks are not trimmed on either side, so a field with one is no number at all.
        QTest::newRow("leading blank") << " 5" << 0ll;
        QTest::newRow("trailing blank") << "5 " << 0ll;
        QTest::newRow("two counts") << "1 0" << 0ll;
        QTest::newRow("letters") << "5a" << 0ll;
        QTest::newRow("kubectl's missing value") << "<no value>" << 0ll;
        // U+0663 is the digit three in another script. Only the digits 0 to 9 count.
        QTest::newRow("other digits") << QString::fromUtf8("\u0663") << 0ll;
        QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
        // One more than the largest value gives 0; it neither wraps to a negative number nor stops
        // at the largest.
        QTest::newRow("overflow") << "9223372036854775808" << 0ll;
        // Read as decimal whatever the zeros in front.
        QTest::newRow("leading zeros") << "007" << 7ll;
    }
    void count() {
        QFETCH(QString, field);
        QTEST(FieldConversions::count(field), "value");
    }

    void list_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Templates end each item with a comma. The empty piece after the last one is dropped and
        // the others are joined with a comma and a blank.
        QTest::newRow("two with trailing commas") << "10.0.0.1,10.0.0.2,"
                                                  << "10.0.0.1, 10.0.0.2";
        QTest::newRow("one") << "http:80/TCP,"
                             << "http:80/TCP";
        QTest::newRow("empty") << ""
                               << "";
        // Empty pieces leave no separators behind, so a field of commas shows as an empty cell.
        QTest::newRow("commas only") << ",,"
                                     << "";
        // The pieces " a " and " b" are not trimmed: joined with ", " they give " a ,  b", with
        // two blanks before the b.
        QTest::newRow("blanks kept") << " a , b,"
                                     << " a ,  b";
    }
    void list() {
        QFETCH(QString, field);
        QTEST(FieldConversions::list(field), "value");
    }

    // Each kind's line of K fields, into its model.
    void kindRows() {
        // Returns the row under its common type, or null for a skipped line. The callers below
        // cast without a check because their lines have the right number of fields.
        const auto one = [](const KindDescriptor& kind, const QString& line) {
            const ParsedListing parsed = parseListing(kind, line);
            KubeTableItemPtr item = parsed.rows.isEmpty() ? nullptr : kind.make(parsed.rows.first().name);
            if (item)
                kind.apply(*item, parsed.rows.first().values);
            return item;
        };
        auto ep = std::static_pointer_cast<Endpoint>(
            one(KindRegistry::descriptor("endpoint"),
                "web\t10.0.0.1,10.0.0.2,\tPod/a,Pod/b,\thttp:80/TCP,\t2024-03-01T08:00:00Z"));
        QCOMPARE(ep->endpoints, "10.0.0.1, 10.0.0.2");
        QCOMPARE(ep->targets, "Pod/a, Pod/b");
        QCOMPARE(ep->ports, "http:80/TCP");
        // None of the five fields carries a length, so the value a new row starts with remains.
        QCOMPARE(ep->dataLength, 0);
        auto bare = std::static_pointer_cast<Endpoint>(
            one(KindRegistry::descriptor("endpoint"), "none\t\t\t\t2024-03-01T08:00:00Z"));
        // Joining the three texts checks at once that each of them is empty.
        QCOMPARE(bare->endpoints + bare->targets + bare->ports, QString());
        // A count that is no number becomes 0 and the row is kept; only a wrong number of fields
        // skips a line.
        auto sa = std::static_pointer_cast<ServiceAccount>(
            one(KindRegistry::descriptor("serviceaccount"), "x\tabc\t2024-03-01T08:00:00Z"));
        QCOMPARE(sa->secretsCount, 0);
        auto role = std::static_pointer_cast<ClusterRole>(
            one(KindRegistry::descriptor("clusterrole"), "r\t3\t2024-03-01T08:00:00Z"));
        QCOMPARE(role->ruleCount, 3);
        // The missing value in the middle gives 0 for current alone. The 3 before it and the 2
        // after it keep their places.
        auto rs = std::static_pointer_cast<ReplicaSet>(
            one(KindRegistry::descriptor("replicaset"), "web-1\t3\t<no value>\t2\t2024-03-01T08:00:00Z"));
        QCOMPARE(rs->desired, 3);
        QCOMPARE(rs->current, 0);
        QCOMPARE(rs->ready, 2);
        auto secret = std::static_pointer_cast<Secret>(
            one(KindRegistry::descriptor("secret"), "s\tOpaque\t\t2024-03-01T08:00:00Z"));
        // The third field is empty but its TAB is there, so the line has its four fields and the
        // length is 0.
        QCOMPARE(secret->type, "Opaque");
        QCOMPARE(secret->dataLength, 0);
        QCOMPARE(secret->startTimeString, "2024-03-01T08:00:00Z");
    }

    // A line with too few or too many fields is left out. Service accounts, cluster roles,
    // persistent volumes and daemon sets also leave a message, while the other kinds here skip it
    // without a word.
    void fieldCounts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("mismatches");
        // Two fields where three are needed. The message quotes the line with its TAB, and the
        // good line after it is still read.
        QTest::newRow("service account of two fields")
            << "serviceaccount"
            << "default\t2024-01-10T09:00:05Z\nbuilder\t1\t2024-02-20T09:00:00Z" << QStringList{"builder"}
            << QStringList{"Item count mismatch in service accounts default\t2024-01-10T09:00:05Z"};
        QTest::newRow("cluster role of four fields")
            << "clusterrole"
            << "a\t1\t2\t2024-01-10T09:00:05Z\nb\t\t2024-01-10T09:00:05Z" << QStringList{"b"}
            << QStringList{"Item count mismatch in cluster roles a\t1\t2\t2024-01-10T09:00:05Z"};
        // Empty fields count: "c" with four TABs has its five fields and makes a row, while "a"
        // and "b" alone are two fields.
        QTest::newRow("endpoints skip silently") << "endpoint"
                                                 << "a\tb\nc\t\t\t\t" << QStringList{"c"} << QStringList{};
        // Two fields are needed: "a" has one and "c" has three, so only "b" with its empty second
        // field is kept.
        QTest::newRow("config maps skip silently") << "configmap"
                                                   << "a\nb\t\nc\td\te" << QStringList{"b"} << QStringList{};
        QTest::newRow("replica sets skip silently") << "replicaset"
                                                    << "a\t1\t1\t1" << QStringList{} << QStringList{};
        // The TAB at the end opens a fifth, empty field, which is one too many for a secret.
        QTest::newRow("secrets skip silently") << "secret"
                                               << "s\tOpaque\t1\t\t" << QStringList{} << QStringList{};
        QTest::newRow("pods skip silently")
            << "pod"
            << "p\ttrue\tRunning\t0\t\t2024" << QStringList{} << QStringList{};
        // Eight fields are needed. This kind's message tells the number found and not the line
        // itself.
        QTest::newRow("persistent volume of seven fields")
            << "persistentvolume"
            << "pv-a\t1Gi\tReadWriteOnce,\tRetain\tBound\t/\t2024-01-10T09:00:05Z\n"
               "pv-b\t1Gi\t\tRetain\tAvailable\t/\tstandard\t2024-01-10T09:00:05Z"
            << QStringList{"pv-b"} << QStringList{"row count is 7"};
        QTest::newRow("daemon set of nine fields")
            << "daemonset"
            << "ds-a\t1\t1\t1\t1\t1\tmap[]\t2024-01-10T09:00:05Z\textra\n"
               "ds-b\t1\t1\t1\t1\t1\tmap[]\t2024-01-10T09:00:05Z"
            << QStringList{"ds-b"} << QStringList{"item count mismatch on daemonset 9"};
        // Events are walked from the last line up.
        QTest::newRow("events skip silently")
            << "event"
            << "e1\tNormal\tr\tPod\tp\t\"m\"\t2024\ne2\tNormal\tr\tPod\tp\tm\tx\t2024\n"
               "e3\tWarning\tr\tPod\tp\t\"m\"\t2024"
            << QStringList{"e3", "e1"} << QStringList{};
        // The first line has six fields, with an empty one for the external address. The second
        // has only five.
        QTest::newRow("services skip silently")
            << "service"
            << "web\tClusterIP\t10.0.0.1\t\t80:\t2024\n\t\t\t\t:" << QStringList{"web"} << QStringList{};
        // One field too few and one too many around the six that are needed, so no row is left.
        QTest::newRow("deployments skip silently")
            << "deployment"
            << "web\t2\t2\t2\t2\nweb\t2\t2\t2\t2\t2024\t" << QStringList{} << QStringList{};
        QTest::newRow("cron jobs skip silently")
            << "cronjob"
            << "a\t* * * * *\tfalse\t\t\t2024\nb" << QStringList{"a"} << QStringList{};
        QTest::newRow("jobs skip silently")
            << "job"
            << "j\t1\t1\t\t\tComplete:,\t2024\tx" << QStringList{} << QStringList{};
        // No output is no line at all, rather than one line with a single empty field, so there is
        // nothing to report either.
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
        // The order of the rows is part of the result: names are compared as a list, which is how
        // the reversed events show.
        const ParsedListing parsed = parseListing(KindRegistry::descriptor(kind), output);
        QStringList names;
        for (const ParsedRow& row : parsed.rows)
            names.append(row.name);
        QTEST(names, "names");
        QTEST(parsed.mismatches, "mismatches");
    }

    // A kind goes by several words: the one for listing, the one for other commands and the one
    // people read. The last column is the full number of arguments of the listing command.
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
        // Listing and other commands use different words here: "ep" for the one, "endpoints" for
        // the other.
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
        // Six arguments mean that the output format and its JSONPath share the last one. Kinds
        // with a Go template need seven, with the format and the template apart.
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
        // Nine are the seven of a template listing and two more for the sorting.
        QTest::newRow("event") << "event"
                               << "events"
                               << "event"
                               << "event" << 9;
        QTest::newRow("persistent volume") << "persistentvolume"
                                           << "persistentvolumes"
                                           << "persistentvolume"
                                           << "persistent volume" << 7;
        QTest::newRow("daemon set") << "daemonset"
                                    << "ds"
                                    << "daemonset"
                                    << "daemonset" << 7;
        QTest::newRow("service") << "service"
                                 << "services"
                                 << "service"
                                 << "service" << 6;
        // The short "deploy" goes into commands only; questions to the user say "deployment".
        QTest::newRow("deployment") << "deployment"
                                    << "deploy"
                                    << "deploy"
                                    << "deployment" << 6;
        QTest::newRow("cron job") << "cronjob"
                                  << "cj"
                                  << "cj"
                                  << "cronjob" << 6;
        QTest::newRow("job") << "job"
                             << "job"
                             << "job"
                             << "job" << 7;
    }
    void words() {
        QFETCH(QString, kind);
        QFETCH(QString, word);
        QFETCH(int, arguments);
        const KindDescriptor* descriptor = &KindRegistry::descriptor(kind);
        // Made without a window state, which the two words don't need as they come from the
        // descriptor.
        ResourceTableController table(*descriptor);
        QTEST(table.resourceName, "resourceName");
        QTEST(table.humanReadableResourceName, "noun");
        const QStringList list = descriptor->listingArguments("c1", "-ndev");
        QCOMPARE(list.size(), arguments);
        // The first five places are the same for every kind: context at index 3 and namespace at
        // index 4, where the test of the namespace argument looks for them.
        QCOMPARE(list.mid(0, 5), (QStringList{"kubectl", "get", word, "--context=c1", "-ndev"}));
        if (arguments == 9) // events ask kubectl to sort by the last occurrence
            QCOMPARE(list.mid(5, 2), (QStringList{"--sort-by", ".lastTimestamp"}));
        // Counted from the end, because the events' two sorting arguments move the format from
        // place 5 to 7.
        if (arguments >= 7)
            QCOMPARE(list.at(arguments - 2), "-ogo-template");
        // The last argument carries the template itself, in the form that goes with the number of
        // arguments.
        QVERIFY(list.last().startsWith(arguments >= 7 ? "--template=" : "-o=jsonpath="));
    }

    // The one template that differs from the table of templates: see the kind.
    void serviceAccountsCountOnlySecretsThatExist() {
        // The length is asked for only when there are secrets. Both TABs stand outside the
        // condition, so an account without any still has three fields, with an empty count that
        // reads as 0.
        QCOMPARE(KindRegistry::descriptor("serviceaccount").outputArguments.last(),
                 QStringLiteral(
                     "--template={{range.items}}{{.metadata.name}}\t{{if .secrets}}{{.secrets|len}}{{end}}\t"
                     "{{.metadata.creationTimestamp}}\n{{end}}"));
        // The descriptor and the registry's listing each hold the arguments, so a change to just
        // one of them fails here.
        for (const KindEntry& entry : KindRegistry::kinds())
            QCOMPARE(entry.descriptor.outputArguments, entry.listing.outputArguments);
    }

    void columns() {
        const KindDescriptor& pod = KindRegistry::descriptor("pod");
        // The cells below are read by number: 1 holds the image, 2 the readiness, 3 the restarts
        // and 4 the containers.
        QCOMPARE(pod.columnNamed("containersColumn"), 4);
        ResourceTableModel model(pod);
        QCOMPARE(model.headerData(4, Qt::Horizontal, ResourceTableModel::IdentifierRole).toString(),
                 "containersColumn");
        // One flag but two names: readiness counts flags only, so the cell below says "1/1".
        auto row = podFrom(podLine("true", "Running", "12", "", "nginx log-shipper"));
        model.appendItems({row});
        QCOMPARE(model.index(0, 4).data().toString(), "nginx, log-shipper");
        QCOMPARE(model.index(0, 1).data(ResourceTableModel::ImageNameRole).toString(), "NSStatusAvailable");
        QCOMPARE(model.index(0, 2).data().toString(), "1/1 Running");
        // Counts sort as numbers, not as their text.
        QCOMPARE(model.index(0, 3).data(ResourceTableModel::SortRole).typeId(), QMetaType::LongLong);
    }

    // kubectl's "<no value>" for a field the object lacks is an empty field, in every kind: a
    // line of such fields gives a row with nothing but its name and zeros.
    void missingValuesAreEmpty_data() {
        QTest::addColumn<QString>("kind");
        for (const KindEntry& entry : KindRegistry::kinds())
            QTest::newRow(qPrintable(entry.kind)) << entry.kind;
    }
    void missingValuesAreEmpty() {
        QFETCH(QString, kind);
        const KindDescriptor& descriptor = KindRegistry::descriptor(kind);
        // The name is the one real value; the loop adds a missing value for each further field the
        // descriptor asks for, so the line is not skipped.
        QStringList fields{"x"};
        for (int i = 1; i < descriptor.fieldCount(); ++i)
            fields.append(QStringLiteral("<no value>"));
        const ParsedListing parsed = parseListing(descriptor, fields.join('\t'));
        // Also guards the first() below, which needs a row.
        QCOMPARE(parsed.rows.size(), 1);
        KubeTableItemPtr row = descriptor.make("x");
        descriptor.apply(*row, parsed.rows.first().values);
        // Goes through the table because its cells include texts made from several fields, such as
        // a volume's claim, and not only the fields themselves.
        ResourceTableModel model(descriptor);
        model.appendItems({row});
        for (int column = 1; column < model.columnCount(); ++column) {
            const QString text = model.index(0, column).data().toString();
            // Looks for the words anywhere in the cell, so a marker left inside a joined text is
            // found as well.
            QVERIFY2(!text.contains(QLatin1String("no value")), qPrintable(text));
        }
    }

    void missingParts_data() {
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("value");
        QTest::newRow("both present") << "default/data-web-0"
                                      << "default/data-web-0";
        // With each part missing the separator goes too, and the cell is empty instead of "/".
        QTest::newRow("both missing") << "<no value>/<no value>"
                                      << "";
        // One part is present, so the separator stays: "default/" still shows that something
        // follows it.
        QTest::newRow("name missing") << "default/<no value>"
                                      << "default/";
        // Both parts are empty but not marked as missing, so the text is left as it is.
        QTest::newRow("a lone separator") << "/"
                                          << "/";
        // A part is missing only if the marker is all of it; here the marker is a piece of a
        // longer part.
        QTest::newRow("missing value is the whole text only") << "x<no value>/y"
                                                              << "x<no value>/y";
    }
    void missingParts() {
        QFETCH(QString, joined);
        QTEST(FieldConversions::withoutMissingParts(joined, '/'), "value");
    }

    // Go's %q quoting undone, then the message on one line.
    void eventMessage_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "\"Pulled image\""
                               << "Pulled image";
        // Line breaks and TABs turn into one blank, also where two come together: "\r\n" before
        // "retry" leaves a single blank.
        QTest::newRow("line breaks and a TAB") << "\"probe failed: 503\\nbody:\\tnot ready\\r\\nretry later\""
                                               << "probe failed: 503 body: not ready retry later";
        // In the field itself each inner quote has one backslash and the path has two; undoing
        // them gives plain quotes and one backslash.
        QTest::newRow("quotes and backslashes") << "\"image \\\"nginx:1.25\\\" at C:\\\\tmp\""
                                                << "image \"nginx:1.25\" at C:\\tmp";
        // The four control characters become a blank each and, unlike line breaks, are not merged.
        // With the blanks before and after them that makes six.
        QTest::newRow("escaped characters")
            << "\"caf\\u00e9 \\U0001f600 \\a\\v\\f\\x7f end\""
            << QString::fromUtf8("caf\u00e9 \U0001f600") + QString(6, ' ') + "end";
        // Each byte that can't be part of UTF-8 becomes one replacement character, and the text
        // after it goes on.
        QTest::newRow("bytes that are not UTF-8")
            << "\"bad \\xff\\xfe byte\"" << QString::fromUtf8("bad \ufffd\ufffd byte");
        // Two byte escapes make one letter, so the bytes have to be gathered before they are
        // decoded: one at a time, each would be invalid.
        QTest::newRow("UTF-8 spelled as bytes") << "\"caf\\xc3\\xa9\"" << QString::fromUtf8("caf\u00e9");
        // U+2028 breaks a line in a text view although it is no line feed, so it becomes a blank
        // too.
        QTest::newRow("a line separator") << "\"one\\u2028two\""
                                          << "one two";
        QTest::newRow("an empty message") << "\"\""
                                          << "";
        QTest::newRow("no message") << ""
                                    << "";
        QTest::newRow("not quoted: as it is") << "plain text"
                                              << "plain text";
        // The one character is both first and last. Taking a quote off each end needs at least
        // two.
        QTest::newRow("a quote alone") << "\""
                                       << "\"";
        QTest::newRow("an escape Go does not write") << "\"\\q and \\u12\""
                                                     << "q and \\u12";
    }
    void eventMessage() {
        QFETCH(QString, field);
        // Sends the field through the parser as part of a line. Its TABs are written as a
        // backslash and a letter, so they don't split it.
        const auto event = rowOf<Event>(KindRegistry::descriptor("event"),
                                        {"e", "Normal", "Pulled", "Pod", "web-1", field, kStamp});
        QVERIFY(event);
        QTEST(event->message, "message");
    }

    void eventFields_data() {
        QTest::addColumn<QStringList>("fields"); // type, reason, kind, name
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("color");
        // The object joins the kind and the name with a slash, and the colour is chosen by the
        // type.
        QTest::newRow("warning") << QStringList{"Warning", "BackOff", "Pod", "api-1"} << "Pod/api-1"
                                 << "orangeColor";
        QTest::newRow("error") << QStringList{"Error", "Failed", "Job", "migrate"} << "Job/migrate"
                               << "redColor";
        QTest::newRow("normal") << QStringList{"Normal", "Pulled", "Pod", "web-1"} << "Pod/web-1"
                                << "labelColor";
        // The type is matched with its exact letters, so "warning" gets the ordinary colour, as
        // "ERROR" does below.
        QTest::newRow("warning in lower case") << QStringList{"warning", "x", "Pod", "a"} << "Pod/a"
                                               << "labelColor";
        QTest::newRow("error in upper case") << QStringList{"ERROR", "x", "Pod", "a"} << "Pod/a"
                                             << "labelColor";
        QTest::newRow("no type") << QStringList{"<no value>", "Sync", "Service", "legacy-db"}
                                 << "Service/legacy-db"
                                 << "labelColor";
        // The slash is put in whatever its sides hold, so two empty fields give "/".
        QTest::newRow("two empty object fields") << QStringList{"Normal", "x", "", ""} << "/"
                                                 << "labelColor";
        // A slash or a blank inside a field is neither escaped nor trimmed, so the text can't be
        // split back into its two fields with certainty.
        QTest::newRow("object fields as they are") << QStringList{"Normal", "x", "a/b", " c"} << "a/b/ c"
                                                   << "labelColor";
    }
    void eventFields() {
        QFETCH(QStringList, fields);
        // The four fields go between the name and the message with the stamp, which gives the
        // seven that an event needs.
        const auto event = rowOf<Event>(KindRegistry::descriptor("event"),
                                        QStringList{"e"} + fields + QStringList{"\"m\"", kStamp});
        QVERIFY(event);
        // The marker for a missing value reaches the model as an empty text, which is also why
        // that row has the ordinary colour.
        QCOMPARE(event->type, fields.at(0) == QLatin1String("<no value>") ? QString() : fields.at(0));
        QCOMPARE(event->reason, fields.at(1));
        QTEST(event->object, "object");
        QTEST(event->getEventColor(), "color");
        QCOMPARE(event->startTimeString, kStamp);
        // The table shows the colour for the whole row.
        ResourceTableModel model(KindRegistry::descriptor("event"));
        model.appendItems({event});
        for (int column = 0; column < model.columnCount(); ++column)
            QTEST(model.index(0, column).data(ResourceTableModel::ColorNameRole).toString(), "color");
    }

    void persistentVolumeFields_data() {
        QTest::addColumn<QString>("modes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("claimField");
        QTest::addColumn<QString>("accessModes");
        QTest::addColumn<QString>("claim");
        QTest::addColumn<QString>("image");
        // ReadWriteOnce is the mode shown short, as RWO; the other modes in these rows keep their
        // full names. A bound volume has the unavailable image, as only the status "Available"
        // gives the other one.
        QTest::newRow("bound, one mode") << "ReadWriteOnce,"
                                         << "Bound"
                                         << "default/data-web-0"
                                         << "RWO"
                                         << "default/data-web-0"
                                         << "NSStatusUnavailable";
        QTest::newRow("available, two modes") << "ReadWriteOnce,ReadOnlyMany,"
                                              << "Available"
                                              << "/"
                                              << "RWO, ReadOnlyMany"
                                              << ""
                                              << "NSStatusAvailable";
        // Both halves of the claim are missing, so nothing of it remains, not even the slash.
        QTest::newRow("unbound, kubectl's missing values") << "ReadWriteMany,"
                                                           << "Available"
                                                           << "<no value>/<no value>"
                                                           << "ReadWriteMany"
                                                           << ""
                                                           << "NSStatusAvailable";
        QTest::newRow("no modes, released") << ""
                                            << "Released"
                                            << "staging/old-claim"
                                            << ""
                                            << "staging/old-claim"
                                            << "NSStatusUnavailable";
        // The missing name leaves "staging/", and the slash at the end is then taken off.
        QTest::newRow("failed, claim without its name") << "ReadOnlyMany,"
                                                        << "Failed"
                                                        << "staging/<no value>"
                                                        << "ReadOnlyMany"
                                                        << "staging"
                                                        << "NSStatusUnavailable";
        // Slashes go from both ends and the inner one stays. A mode listed twice is shown twice,
        // and an empty status counts as not available.
        QTest::newRow("slashes at both ends") << "ReadWriteOnce,ReadWriteOnce,"
                                              << ""
                                              << "//a/b//"
                                              << "RWO, RWO"
                                              << "a/b"
                                              << "NSStatusUnavailable";
    }
    void persistentVolumeFields() {
        QFETCH(QString, modes);
        QFETCH(QString, status);
        QFETCH(QString, claimField);
        // The fields in order: name, capacity, access modes, reclaim policy, status, claim,
        // storage class and time stamp.
        const auto volume = rowOf<PersistentVolume>(
            KindRegistry::descriptor("persistentvolume"),
            {"pv", "10Gi", modes, "Retain", status, claimField, "<no value>", kStamp});
        QVERIFY(volume);
        QTEST(volume->accessModes, "accessModes");
        QTEST(volume->claim, "claim");
        QTEST(volume->statusImage(), "image");
        QCOMPARE(volume->capacity, "10Gi");
        QCOMPARE(volume->reclaimPolicy, "Retain");
        QCOMPARE(volume->storageClass, QString());
        // No field of the line feeds the reason, so it remains empty even for a failed volume.
        QVERIFY(volume->reason.isEmpty());
    }

    void daemonSetFields_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("nodeSelector");
        // Go prints a map as "map[...]"; the wrapping is removed and the pairs inside stay as
        // printed.
        QTest::newRow("one pair") << "map[kubernetes.io/os:linux]"
                                  << "kubernetes.io/os:linux";
        QTest::newRow("two pairs") << "map[accelerator:nvidia kubernetes.io/os:linux]"
                                   << "accelerator:nvidia kubernetes.io/os:linux";
        QTest::newRow("an empty map") << "map[]"
                                      << "";
        QTest::newRow("none") << "<no value>"
                              << "";
        // The map is replaced where it stands, so the field need not be a map from end to end.
        QTest::newRow("text around a map stays") << "x map[a:b] y"
                                                 << "x a:b y";
        // Each map ends at its nearest bracket. A greedy match would run to the last one and keep
        // "a:b] map[c:d" as a single piece.
        QTest::newRow("the shortest match") << "map[a:b] map[c:d]"
                                            << "a:b c:d";
    }
    void daemonSetFields() {
        QFETCH(QString, selector);
        // Besides the selector this passes a missing and an unreadable count, the fifth and the
        // sixth field.
        const auto set = rowOf<DaemonSet>(KindRegistry::descriptor("daemonset"),
                                          {"ds", "3", "3", "2", "<no value>", "x", selector, kStamp});
        QVERIFY(set);
        QTEST(set->nodeSelector, "nodeSelector");
        // One comparison for the five counts in their order, so two swapped fields would show: 3,
        // 3, 2, then 0 and 0 for the two bad ones.
        QCOMPARE((QList<qint64>{set->desired, set->current, set->ready, set->uptodate, set->available}),
                 (QList<qint64>{3, 3, 2, 0, 0}));
    }

    void servicePorts_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("ports");
        // The field is the ports, a colon and the node ports. A colon with nothing on one side is
        // dropped, so "443:" shows as "443".
        QTest::newRow("a port without a node port") << "443:"
                                                    << "443";
        QTest::newRow("a colon alone") << ":"
                                       << "";
        // With both sides filled the text stays whole. The blanks part the numbers within each
        // side.
        QTest::newRow("two ports and two node ports") << "80 443:30080 30443"
                                                      << "80 443:30080 30443";
        // A colon in front goes as well, so the cell doesn't show which side the number came from.
        QTest::newRow("node ports alone") << ":30080"
                                          << "30080";
    }
    void servicePorts() {
        QFETCH(QString, field);
        // The fields in order: name, type, cluster address, external address, ports and time
        // stamp.
        const auto service =
            rowOf<Service>(KindRegistry::descriptor("service"),
                           {"web", "NodePort", "10.96.12.40", "lb.example.test", field, kStamp});
        QVERIFY(service);
        QTEST(service->ports, "ports");
        QCOMPARE(service->type, "NodePort");
        QCOMPARE(service->clusterIP, "10.96.12.40");
        QCOMPARE(service->externalIP, "lb.example.test");
    }

    // Each listing settles a deployment's two counts on the listed replica count, also over a
    // slider that was moved and not confirmed.
    void deploymentCounts_data() {
        QTest::addColumn<qint64>("moved"); // the slider's count before the listing; -1: not moved
        QTest::addColumn<QString>("replicas");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<qint64>("desired");
        QTest::addColumn<qint64>("current");
        QTest::newRow("a new row") << -1ll << "3"
                                   << "2" << 3ll << 2ll;
        // The slider stood at 5 unconfirmed; the listed 3 replaces it in both counts, so nothing
        // is left to confirm.
        QTest::newRow("over a moved slider") << 5ll << "3"
                                             << "3" << 3ll << 3ll;
        QTest::newRow("no ready replicas") << -1ll << "1"
                                           << "" << 1ll << 0ll;
        // Missing counts settle on 0 and do not leave the 4 of the slider or the earlier 3
        // standing.
        QTest::newRow("no replicas") << 4ll << "<no value>"
                                     << "<no value>" << 0ll << 0ll;
    }
    void deploymentCounts() {
        QFETCH(qint64, moved);
        QFETCH(QString, replicas);
        QFETCH(QString, ready);
        const QString line = QStringList{"web", replicas, ready, "2", "2", kStamp}.join('\t');
        const ParsedListing parsed = parseListing(KindRegistry::descriptor("deployment"), line);
        QCOMPARE(parsed.rows.size(), 1);
        auto deployment =
            std::static_pointer_cast<Deployment>(KindRegistry::descriptor("deployment").make("web"));
        // Both counts start at 3, like a row that was listed before. Where the listing says 1 or
        // 0, a field that is not written would show.
        deployment->desired = deployment->previousDesired = 3;
        // Only the wanted count moves, which is the state between dragging the slider and
        // confirming it.
        if (moved >= 0)
            deployment->desired = moved;
        KindRegistry::descriptor("deployment").apply(*deployment, parsed.rows.first().values);
        QTEST(deployment->desired, "desired");
        // Held against the same column as the line above: after a listing the two counts have to
        // agree.
        QTEST(deployment->previousDesired, "desired");
        QTEST(deployment->current, "current");
        QCOMPARE(deployment->upToDate, 2);
        QCOMPARE(deployment->available, 2);
    }

    // The slider's range follows the listed count; it takes no count beyond it.
    void deploymentSlider() {
        const KindDescriptor& kind = KindRegistry::descriptor("deployment");
        // Looked up by name, so the test does not depend on where the column stands. A negative
        // number would mean there is none.
        const int column = kind.columnNamed("desired");
        QVERIFY(column >= 0);
        QCOMPARE(kind.columns.at(column).delegate, "slider");
        ResourceTableModel model(kind);
        auto deployment = std::static_pointer_cast<Deployment>(kind.make("web"));
        deployment->desired = deployment->previousDesired = 2;
        model.appendItems({deployment});
        // Stays valid to the end of the test, because no row is added or removed after this.
        const QModelIndex cell = model.index(0, column);
        // A listed count of 2 gives a maximum of 10, and 40 gives 80 below: twice the count, but
        // at least 10, fits both.
        QCOMPARE(cell.data(ResourceTableModel::MaximumRole).toLongLong(), 10);
        QCOMPARE(cell.data(Qt::EditRole).toLongLong(), 2);
        // Attached after the row was added, so it counts the slider's change alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(cell, 5));
        QCOMPARE(deployment->desired, 5);
        // The listed count stays at 2 while the wanted one is 5; the question before scaling needs
        // both for its "from" and "to".
        QCOMPARE(deployment->previousDesired, 2);
        QCOMPARE(cell.data().toString(), "5");
        QCOMPARE(changed.count(), 1);
        // One past the maximum of 10, then below zero, then no number at all: each is refused, not
        // moved to the nearest valid count.
        QVERIFY(!model.setData(cell, 11));
        QVERIFY(!model.setData(cell, -1));
        QVERIFY(!model.setData(cell, "many"));
        // The first column can't be edited, so the refusal here is the column's and not the
        // value's.
        QVERIFY(!model.setData(model.index(0, 0), "renamed"));
        QCOMPARE(deployment->desired, 5);
        QCOMPARE(deployment->name, "web");
        // Written straight to the row without telling the model; the next question for the maximum
        // still sees it, so the value isn't kept from before.
        deployment->previousDesired = 40;
        QCOMPARE(cell.data(ResourceTableModel::MaximumRole).toLongLong(), 80);
    }

    void cronJobFields_data() {
        QTest::addColumn<QString>("suspendField");
        QTest::addColumn<QString>("activeField");
        QTest::addColumn<QString>("suspend");
        QTest::addColumn<bool>("active");
        QTest::newRow("suspended") << "true"
                                   << ""
                                   << "True" << false;
        // The field holds the names of running jobs, not a flag, so a text in it means active.
        QTest::newRow("running a job") << "false"
                                       << "cleanup-28493070"
                                       << "False" << true;
        QTest::newRow("two active jobs") << "false"
                                         << "a b"
                                         << "False" << true;
        // An empty flag shows as an empty cell and is not turned into "False".
        QTest::newRow("no flag") << ""
                                 << ""
                                 << "" << false;
        // The first letter of each word goes up and the rest down, so "tRUE" becomes "True". The
        // words themselves are not checked.
        QTest::newRow("each word capitalised") << "tRUE maybe"
                                               << ""
                                               << "True Maybe" << false;
    }
    void cronJobFields() {
        QFETCH(QString, suspendField);
        QFETCH(QString, activeField);
        // The fifth field, the last scheduled time, is empty: a job that has not run yet still
        // makes a row.
        const auto cronJob = rowOf<CronJob>(KindRegistry::descriptor("cronjob"),
                                            {"nightly", "0 2 * * *", suspendField, activeField, "", kStamp});
        QVERIFY(cronJob);
        QTEST(cronJob->suspend, "suspend");
        QTEST(cronJob->active, "active");
        QCOMPARE(cronJob->schedule, "0 2 * * *");
    }

    // A cron job's interval follows its last scheduled run: written when that age is shown, never
    // by its age.
    void cronJobAges() {
        CronJob cronJob("nightly");
        cronJob.startTimeString = kStamp;
        // No last run is set yet, so its age is unknown although the creation stamp is good.
        QCOMPARE(cronJob.getLastScheduleAge(), "<unknown>");
        QVERIFY(cronJob.getAge().endsWith("days"));
        // The age was told in days just before, yet the interval is still 0: this kind leaves it
        // to the last run.
        QCOMPARE(cronJob.startTimeInterval, 0.0);
        // Two hours and 300 seconds ago is 7500 seconds, shown as "2h 5m". Cutting the
        // milliseconds off the text only makes the moment earlier, so the interval doesn't fall
        // below 7500.
        cronJob.lastScheduleTime = rfc3339(QDateTime::currentDateTimeUtc().addSecs(-2 * 3600 - 300));
        QCOMPARE(cronJob.getLastScheduleAge(), "2h 5m");
        // Leaves a minute for a slow run, the same span in which the text would still say 5
        // minutes.
        QVERIFY(cronJob.startTimeInterval >= 2 * 3600 + 300 && cronJob.startTimeInterval < 2 * 3600 + 360);
        const double interval = cronJob.startTimeInterval;
        cronJob.getAge();
        QCOMPARE(cronJob.startTimeInterval, interval);
        cronJob.lastScheduleTime = QStringLiteral("<no value>");
        QCOMPARE(cronJob.getLastScheduleAge(), "<unknown>");
        // A stamp that can't be read changes the text but keeps the last known interval, so
        // sorting by it doesn't jump to 0.
        QCOMPARE(cronJob.startTimeInterval, interval);
    }

    void jobConditions_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason");
        // Each condition is written as type, colon, reason and comma. The colon is there even
        // without a reason.
        QTest::newRow("one without a reason") << "Complete:,"
                                              << "Complete"
                                              << "";
        // The second condition leaves an empty place after the comma, so the reasons still line up
        // with the statuses one to one.
        QTest::newRow("the first with a reason, the second without")
            << "Failed:BackoffLimitExceeded,Complete:,"
            << "Failed, Complete"
            << "BackoffLimitExceeded, ";
        QTest::newRow("two with reasons")
            << "SuccessCriteriaMet:CompletionsReached,Complete:CompletionsReached,"
            << "SuccessCriteriaMet, Complete"
            << "CompletionsReached, CompletionsReached";
        QTest::newRow("none") << ""
                              << ""
                              << "";
        // A piece without ":" is what a reason holding a comma leaves: it stays with that reason.
        QTest::newRow("a reason with a comma") << "Failed:Deadline,Exceeded,Complete:,"
                                               << "Failed, Complete"
                                               << "Deadline,Exceeded, ";
        // There is no earlier reason for the first piece to join, so it becomes a status with an
        // empty reason.
        QTest::newRow("a piece without a colon first") << "Odd,Complete:Done,"
                                                       << "Odd, Complete"
                                                       << ", Done";
    }
    void jobConditions() {
        QFETCH(QString, field);
        // The fields in order: name, completions, succeeded, start, end, conditions and time
        // stamp.
        const auto job =
            rowOf<Job>(KindRegistry::descriptor("job"), {"j", "1", "1", kStamp, kStamp, field, kStamp});
        QVERIFY(job);
        QTEST(job->lastStatus, "status");
        QTEST(job->lastReason, "reason");
        // The conditions carry no message, so this field stays as it was made.
        QVERIFY(job->lastMessage.isEmpty());
    }

    void jobCompletions_data() {
        QTest::addColumn<QString>("completions");
        QTest::addColumn<QString>("succeeded");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("image");
        // Some but not all done has an image of its own, between the ones for none and for all.
        QTest::newRow("two of three") << "3"
                                      << "2"
                                      << "2/3"
                                      << "NSStatusPartiallyAvailable";
        QTest::newRow("none of three") << "3"
                                       << "0"
                                       << "0/3"
                                       << "NSStatusUnavailable";
        QTest::newRow("all three") << "3"
                                   << "3"
                                   << "3/3"
                                   << "NSStatusAvailable";
        // The unreadable number counts as 0, and 0 of 0 is taken as all done, so the image is the
        // available one.
        QTest::newRow("completions not a number") << "x"
                                                  << "0"
                                                  << "0/0"
                                                  << "NSStatusAvailable";
        // A job without a succeeded pod lacks the field; it counts as 0 and the job shows "0/1".
        QTest::newRow("still running") << "1"
                                       << "<no value>"
                                       << "0/1"
                                       << "NSStatusUnavailable";
    }
    void jobCompletions() {
        QFETCH(QString, completions);
        QFETCH(QString, succeeded);
        const auto job = rowOf<Job>(KindRegistry::descriptor("job"),
                                    {"j", completions, succeeded, kStamp, "", "", kStamp});
        QVERIFY(job);
        QTEST(job->getCompletions(), "text");
        QTEST(job->getCompletionsImage(), "image");
        // The table's cell shows the image before the text.
        ResourceTableModel model(KindRegistry::descriptor("job"));
        model.appendItems({job});
        QTEST(model.index(0, 1).data().toString(), "text");
        // The same cell gives text and image under two roles, so both must come from the same job.
        QTEST(model.index(0, 1).data(ResourceTableModel::ImageNameRole).toString(), "image");
    }

    void jobTimes_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("duration");
        QTest::newRow("five minutes") << "2024-03-03T02:00:00Z"
                                      << "2024-03-03T02:05:00Z"
                                      << "5m";
        // 49 hours: from a day upwards only whole days are shown, so the last hour is left out.
        QTest::newRow("over a day") << "2024-03-03T02:00:00Z"
                                    << "2024-03-05T03:00:00Z"
                                    << "2 days";
        // Without an end there is no duration at all; the time passed so far is not shown in its
        // place.
        QTest::newRow("still running") << "2024-03-03T02:00:00Z"
                                       << "<no value>"
                                       << "";
        QTest::newRow("not started") << ""
                                     << ""
                                     << "";
    }
    void jobTimes() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        const auto job =
            rowOf<Job>(KindRegistry::descriptor("job"), {"j", "1", "1", start, end, "Complete:,", kStamp});
        QVERIFY(job);
        QTEST(job->getDuration(), "duration");
        // An empty start can't be told as an age, while the one from March 2024 lies many days
        // back.
        if (start.isEmpty())
            QCOMPARE(job->getLastStartAge(), "<unknown>");
        else
            QVERIFY(job->getLastStartAge().endsWith("days"));
        // Unlike a cron job's last run, a job's last start doesn't touch the interval, so it is
        // still 0 after being asked.
        job->getLastStartAge();
        QCOMPARE(job->startTimeInterval, 0.0); // only its age writes it
    }

    void runNowJobName_data() {
        QTest::addColumn<QString>("cronJob");
        QTest::addColumn<QString>("kept"); // what of the name the job's name holds
        QTest::addColumn<int>("length");
        // The length is 13 for "manually-run-", 10 for the name, 1 for the dash and 5 random
        // characters: 29.
        QTest::newRow("ten characters") << "backup-db1"
                                        << "backup-db1" << 29;
        // The longest name that is kept whole: 13 + 32 + 1 + 5 = 51.
        QTest::newRow("exactly 32") << QString(32, 'a') << QString(32, 'a') << 51;
        // After 32 characters the rest gives way to two dashes: 13 + 32 + 2 + 1 + 5 = 53, whatever
        // the length of the original name.
        QTest::newRow("forty") << QString(32, 'b') + "cdefghij" << QString(32, 'b') + "--" << 53;
    }
    void runNowJobName() {
        QFETCH(QString, cronJob);
        QFETCH(QString, kept);
        const QString name = CronJobRun::jobName(cronJob);
        QTEST(int(name.size()), "length");
        QVERIFY(name.startsWith("manually-run-" + kept + "-"));
        // Static, so that the pattern is compiled once for the three data rows.
        static const QRegularExpression random(QStringLiteral("-[a-z0-9]{5}$"));
        QVERIFY2(random.match(name).hasMatch(), qPrintable(name));
        // Each run draws its own five characters.
        const QString again = CronJobRun::jobName(cronJob);
        // Without the last five characters two names for one cron job are the same, so the random
        // part is the only difference.
        QCOMPARE(again.chopped(5), name.chopped(5));
        // Two draws may be equal by chance, once in 36 to the power of 5 or about 60 million, so a
        // third draw gets a say before the test fails.
        QVERIFY(again != name || CronJobRun::jobName(cronJob) != name);
        // The job is made from the whole name.
        const QStringList arguments = CronJobRun::arguments("c1", "--all-namespaces", cronJob, name);
        // The job's own name may be shortened, but the cron job is named in full, or kubectl would
        // not find it.
        QCOMPARE(arguments, (QStringList{"kubectl", "create", "job", "--context=c1", "--all-namespaces",
                                         "--from=cronjob/" + cronJob, name}));
    }

    void scaleQuestion_data() {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("namespaceArgument");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("up") << 2ll << 5ll << "-ndefault"
                            << "Are you sure you want to scale the deployment \"web\" from 2 to 5?"
                            << QStringList{"kubectl",   "scale",        "--context=c1",
                                           "-ndefault", "--replicas=5", "deployment/web"};
        // Scaling to 0 is a valid request and is asked in the same words. The namespace argument
        // is passed through as it was given.
        QTest::newRow("down to none, everywhere")
            << 3ll << 0ll << "--all-namespaces"
            << "Are you sure you want to scale the deployment \"web\" from 3 to 0?"
            << QStringList{"kubectl",          "scale",        "--context=c1",
                           "--all-namespaces", "--replicas=0", "deployment/web"};
    }
    void scaleQuestion() {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, namespaceArgument);
        Deployment deployment("web");
        // The question's "from" is the count last listed and its "to" the slider's; the command
        // carries only the latter.
        deployment.previousDesired = from;
        deployment.desired = to;
        QTEST(DeploymentScale::question(deployment), "question");
        QTEST(DeploymentScale::arguments("c1", namespaceArgument, deployment), "arguments");
    }

    void namespaceArgument_data() {
        QTest::addColumn<QString>("namespaceName");
        QTest::addColumn<QString>("argument");
        QTest::newRow("a namespace") << "kube-system"
                                     << "-nkube-system";
        // This exact text stands for the whole cluster and becomes a flag without a name.
        QTest::newRow("every namespace") << "All Namespaces"
                                         << "--all-namespaces";
        // Any other spelling is taken for a namespace's name. The blank stays inside a single
        // argument.
        QTest::newRow("other letter case") << "all namespaces"
                                           << "-nall namespaces";
        // An empty name is not treated as the whole cluster; the argument is the bare "-n".
        QTest::newRow("none chosen yet") << ""
                                         << "-n";
    }
    void namespaceArgument() {
        QFETCH(QString, namespaceName);
        // Declared before the table, which gets a pointer to it and is therefore destroyed first.
        TestWindowState state;
        state.context = QStringLiteral("c1");
        state.namespaceName = namespaceName;
        ResourceTableController table(KindRegistry::descriptor("pod"), &state);
        QTEST(table.namespaceArgument(), "argument");
        // The listing command has to carry the same argument at index 4, after the context at
        // index 3.
        QCOMPARE(table.listingArguments().at(4), table.namespaceArgument());
        QCOMPARE(table.listingArguments().at(3), "--context=c1");
    }

    void deleteQuestion_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("arguments");
        // A single row is asked about by name. The "--" ends the options, so a name that begins
        // with a dash would not be read as one.
        QTest::newRow("one deployment")
            << "deployment"
            << "deployment" << QStringList{"api"} << "Are you sure you want to delete the deployment \"api\"?"
            << QStringList{"kubectl", "delete", "deployment", "--", "api"};
        // From two rows on the question gives their number and adds an "s" to the noun; the names
        // are only in the command.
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
        // The table of one kind is given other words below, which shows that question and command
        // follow these two fields and not the descriptor.
        ResourceTableController table(KindRegistry::descriptor("configmap"));
        table.resourceName = resource;
        table.humanReadableResourceName = noun;
        KubeTableItems items;
        for (const QString& name : names)
            items.append(KindRegistry::descriptor("configmap").make(name));
        QTEST(table.deleteQuestion(items), "question");
        QTEST(table.deleteArguments(items), "arguments");
    }

    // Rows for an action are in the displayed order: the clicked row alone, else the selection.
    void rowsForActions() {
        ResourceTableController table(KindRegistry::descriptor("pod"));
        // Added out of order on purpose, so a position in the list and a position on the screen
        // mean different rows: 0 is "c" in the one and "a" in the other.
        KubeTableItems rows;
        for (const char* name : {"c", "a", "d", "b"})
            rows.append(KindRegistry::descriptor("pod").make(name));
        table.tableModel().appendItems(rows);
        table.arrayController().sort(0, Qt::AscendingOrder); // a b c d
        const auto names = [](const KubeTableItems& items) {
            QStringList out;
            for (const auto& item : items)
                out.append(item->name);
            return out;
        };
        // The clicked row 3 is not in the selection and is taken alone, so the selected rows 0 to
        // 2 are left untouched.
        QCOMPARE(names(table.itemsForDelete(3, {0, 1, 2})), QStringList{"d"});
        // Without a clicked row the selection counts, and its order 2, 0, 1 is put back into that
        // of the screen.
        QCOMPARE(names(table.itemsForDelete(-1, {2, 0, 1})), (QStringList{"a", "b", "c"}));
        QCOMPARE(names(table.itemsForDelete(-1, {})), QStringList{});
        // A clicked row past the end gives nothing at all; it does not fall back to the selected
        // row 0, which the user didn't click.
        QCOMPARE(names(table.itemsForDelete(9, {0})), QStringList{});
        // Takes the clicked row first and the selected one second: 1 is "b" on the screen, and
        // with no click the selected 3 is "d".
        QCOMPARE(table.itemForAction(1, 3)->name, "b");
        QCOMPARE(table.itemForAction(-1, 3)->name, "d");
        // Neither clicked nor selected gives null, so a caller has to check before it uses the
        // row.
        QVERIFY(!table.itemForAction(-1, -1));
    }
};

// Needs no display, since the tables are driven through their models and controllers without a
// window.
QTEST_GUILESS_MAIN(TestKinds)
#include "tst_kinds.moc"
