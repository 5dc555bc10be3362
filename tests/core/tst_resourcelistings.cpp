// The tables' listings and deletes end to end: the real kubectl against the fake cluster fills
// the tables with the seed's objects and merges later listings in place; the recording stand-in
// shows the exact argument lists.
#include "core/console/consolemodel.h"
#include "core/kinds/kindregistry.h"
#include "core/kinds/pod.h"
#include "core/tables/resourcetablecontroller.h"
#include "support/drainqueues.h"
#include "support/fakecluster.h"
#include "support/fakeclusteradmin.h"
#include "support/silentserver.h"
#include "support/testpaths.h"
#include "support/testwindowstate.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {
// In milliseconds, and an upper limit only: the waits return as soon as the signal has come, so a
// large value costs time only when a case fails.
constexpr int kListingTimeout = 20000;

// Each row as its cells read, with the image name before the text where a cell shows one and the
// row's colour first where it has one; ages only as known or not, since they grow.
QStringList rendered(ResourceTableController& table) {
    // The columns are recognised by their header text, so a renamed header would let the real,
    // growing age into the expected rows.
    static const QStringList ages{"Age", "Last Schedule", "Started"};
    const ResourceTableModel& model = table.tableModel();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            // The image is compared by its name, so no picture has to be loaded or drawn.
            const QString image = index.data(ResourceTableModel::ImageNameRole).toString();
            QString text = index.data().toString();
            // The text <unknown> is kept, so a row still shows whether a time was missing; every
            // other age becomes "aged".
            if (ages.contains(model.headerData(column, Qt::Horizontal).toString()))
                text = text == QLatin1String("<unknown>") ? text : QStringLiteral("aged");
            // A pod's state column has an image and no text and reads "NSStatusAvailable"; a job's
            // has both and reads "NSStatusAvailable 1/1".
            if (!image.isEmpty())
                text = text.isEmpty() ? image : image + QLatin1Char(' ') + text;
            cells.append(text);
        }
        // The colour is read from the first cell and stands for the whole row, as in "orangeColor:
        // name | Warning | ...". Rows without a colour get no prefix.
        const QString colour = model.index(row, 0).data(ResourceTableModel::ColorNameRole).toString();
        rows.append((colour.isEmpty() ? QString() : colour + QStringLiteral(": ")) +
                    cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

// One real tick of the table's refresh timer, and the merge of the listing it started.
bool tickOnce(ResourceTableController& table) {
    // The timer is a child of the controller and is found by its type. Without one the function
    // returns false, which fails the caller's QVERIFY at once and spares it the long wait.
    QTimer* timer = table.findChild<QTimer*>();
    if (!timer)
        return false;
    // With an interval of zero the timer fires as soon as the event loop runs, which happens in
    // wait() below.
    timer->setInterval(0);
    QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);
    // The first timeout stops the timer, so no second tick starts another listing. The connection
    // removes itself after use, so repeated calls on one table do not pile up connections.
    QObject::connect(timer, &QTimer::timeout, timer, &QTimer::stop, Qt::SingleShotConnection);
    // Showing the view is what starts the timer, so the listing takes the same path as in a
    // running window.
    table.viewDidAppear();
    return merged.wait(kListingTimeout);
}

// The spy exists before the listing starts, so the signal cannot be missed. The result is true
// once the rows are merged, also when there are none, and false after the time limit.
bool listOnce(ResourceTableController& table, bool logToConsole = false) {
    QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);
    table.loadContent(logToConsole);
    return merged.wait(kListingTimeout);
}

// Reads a log with one JSON object on each line. The format is shared by the recorder and the fake
// cluster's request log, so one reader serves both. A log that does not exist gives an empty list,
// which is how a case sees that kubectl was not started.
QList<QJsonObject> recordedCalls(const QString& log) {
    QList<QJsonObject> calls;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    // Splitting after the last line break leaves an empty piece at the end, which must not become
    // a call.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            calls.append(QJsonDocument::fromJson(line).object());
    return calls;
}

// The arguments as the process received them, without the program itself, in a form that can be
// compared with a QStringList.
QStringList argv(const QJsonObject& call) {
    QStringList out;
    for (const QJsonValue& value : call.value("argv").toArray())
        out.append(value.toString());
    return out;
}
} // namespace

// Qt Test runs the functions in the order they stand here, and that order matters: listing()
// expects the cluster's first set of objects, while later cases add, change and delete pods in the
// same cluster.
class TestResourceListings : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    // The window as the tables see it. Its context and kubeconfig are set once; each case that
    // uses it sets the namespace before listing.
    TestWindowState state_;
    // Entries pile up over all cases, so the checks compare with a number taken earlier in the
    // same case.
    ConsoleModel console_;
    // Holds the recorder logs and the kubeconfigs written by the cases, and is deleted with the
    // test object.
    QTemporaryDir dir_;

    // The API requests kubectl made to list that path.
    int listingsOf(const QString& path) const {
        // Only the exact path counts, so a request for a single object below it is left out. The
        // log covers all cases so far, so callers compare with an earlier count.
        int count = 0;
        for (const QJsonObject& request : recordedCalls(cluster_.requestLogPath()))
            if (request.value("method").toString() == QLatin1String("GET") &&
                request.value("path").toString() == path)
                ++count;
        return count;
    }

    // Has to be called before the table starts its kubectl. Both settings belong to the whole
    // process, and init() takes them back before the next case.
    void useRecorder(const QString& log) {
        setKubectlExecutablePath(TestPaths::recorder());
        qputenv("RECORDER_LOG", log.toUtf8()); // Shells copy the environment when made
    }

private Q_SLOTS:
    void initTestCase() {
        // Recorded console signals carry this type, and the cases read it back out of QSignalSpy.
        qRegisterMetaType<std::optional<ConsoleError>>();
        QVERIFY(dir_.isValid());
        // The kubeconfig is taken only once the cluster runs; if it does not, Qt Test skips all
        // the cases.
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        state_.context = QStringLiteral("fake-one");
        state_.front.configPath = cluster_.kubeconfig();
        // The resolver keeps a pointer to this object until cleanupTestCase() replaces it.
        setMainConsoleResolver([this] { return &console_; });
    }

    // Runs before every function and every data row, so a case that used the recorder and ended
    // early cannot pass it on to the next one.
    void init() {
        setKubectlExecutablePath(TestPaths::kubectl());
        qunsetenv("RECORDER_LOG");
    }

    // The expected rows are in the form rendered() gives: cells joined by " | ", with two bars
    // side by side where a cell is empty.
    void listing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("namespaceName");
        QTest::addColumn<QStringList>("rows");

        // One of the two api containers is ready, which gives 1/2 and the unavailable image. The
        // finished backup shows its phase without a count, and the pending pod has no start time
        // yet, so its age is unknown.
        QTest::newRow("pods")
            << "pod"
            << "default"
            << QStringList{
                   "api-5c6d7e8f9-klmno | NSStatusUnavailable | 1/2 Running | 0 | api, proxy | aged",
                   "backup-manual-001-x7k2p | statusCompleted | Succeeded | 0 | backup | aged",
                   "debug | NSStatusAvailable | 1/1 Running | 0 | shell | aged",
                   "web-7d4b9c8f6-abcde | NSStatusAvailable | 2/2 Running | 0 | nginx, log-shipper | aged",
                   "web-7d4b9c8f6-fghij | NSStatusAvailable | 2/2 Running | 0 | nginx, log-shipper | aged",
                   "worker-pending | NSStatusUnavailable | Pending | 0 | worker | <unknown>"};
        // Two pods named debug in two namespaces give two rows on the first listing.
        QTest::newRow("pods everywhere")
            << "pod"
            << "All Namespaces"
            << QStringList{
                   "api-5c6d7e8f9-klmno | NSStatusUnavailable | 1/2 Running | 0 | api, proxy | aged",
                   "backup-manual-001-x7k2p | statusCompleted | Succeeded | 0 | backup | aged",
                   "debug | NSStatusAvailable | 1/1 Running | 0 | shell | aged",
                   "web-7d4b9c8f6-abcde | NSStatusAvailable | 2/2 Running | 0 | nginx, log-shipper | aged",
                   "web-7d4b9c8f6-fghij | NSStatusAvailable | 2/2 Running | 0 | nginx, log-shipper | aged",
                   "worker-pending | NSStatusUnavailable | Pending | 0 | worker | <unknown>",
                   "coredns-6f6b679f8f-2xk9q | NSStatusAvailable | 1/1 Running | 0 | coredns | aged",
                   "kube-proxy-8hz4w | NSStatusAvailable | 1/1 Running | 2 | kube-proxy | aged",
                   "debug | NSStatusUnavailable | 0/1 Running | 0 | shell | aged",
                   "web-6b5c4d3e2-pqrst | NSStatusAvailable | 1/1 Running | 0 | nginx | aged"};
        // Addresses, targets and ports come from kubectl as lists with a comma after every item;
        // the cells show them joined, without a comma left at the end. An endpoint without any
        // addresses or ports keeps its row with empty cells.
        QTest::newRow("endpoints") << "endpoint"
                                   << "default"
                                   << QStringList{
                                          "api-internal |  |  |  | aged",
                                          "api-public |  |  | https:8443/TCP | aged",
                                          // An address without a target shows none.
                                          "kubernetes | 192.0.2.10 |  | https:6443/TCP | aged",
                                          "web | 10.244.186.233, 10.244.156.194 | Pod/web-7d4b9c8f6-abcde, "
                                          "Pod/web-7d4b9c8f6-fghij | http:8080/TCP | aged"};
        QTest::newRow("service accounts")
            << "serviceaccount"
            << "staging" << QStringList{"builder | 1 | aged", "default | 0 | aged"};
        // Cluster roles belong to no namespace, so the one chosen in the window does not narrow
        // the list. A role without rules is printed with an empty field and shown as 0.
        QTest::newRow("cluster roles")
            << "clusterrole"
            << "default"
            << QStringList{"cluster-admin | 2 | aged", "monitoring-aggregate | 0 | aged",
                           "pod-reader | 1 | aged"};
        QTest::newRow("config maps") << "configmap"
                                     << "default"
                                     << QStringList{"app-config | aged", "empty-config | aged",
                                                    "kube-root-ca.crt | aged"};
        QTest::newRow("replica sets")
            << "replicaset"
            << "default"
            << QStringList{"api-5c6d7e8f9 | 1 | 0 | 0 | aged", "web-5f6a7b8c9 | 0 | 0 | 0 | aged",
                           "web-7d4b9c8f6 | 2 | 2 | 2 | aged"};
        QTest::newRow("secrets") << "secret"
                                 << "default"
                                 << QStringList{"db-credentials | Opaque | 2 | aged",
                                                "placeholder | Opaque | 0 | aged",
                                                "web-tls | kubernetes.io/tls | 2 | aged"};
        // An empty answer has to end like any other listing: the table still reports a merge, or
        // listOnce() would wait until its time limit and fail.
        QTest::newRow("a namespace without objects") << "secret"
                                                     << "kube-system" << QStringList{};
        // Merged from kubectl's last line (the most recent) up, coloured by type; the message
        // that held line breaks and a TAB is on one line, and an event without type or message
        // shows them empty.
        QTest::newRow("events")
            << "event"
            << "default"
            << QStringList{"orangeColor: api-5c6d7e8f9-klmno.17b9a0c1 | Warning | BackOff | "
                           "Pod/api-5c6d7e8f9-klmno | aged | "
                           "Back-off restarting failed container api in pod api-5c6d7e8f9-klmno_default",
                           "orangeColor: web-7d4b9c8f6-fghij.17b9a0c4 | Warning | Unhealthy | "
                           "Pod/web-7d4b9c8f6-fghij | aged | "
                           "Readiness probe failed: HTTP probe failed with statuscode: 503 body: not ready "
                           "retry later",
                           "orangeColor: worker-pending.17b9a0d3 | Warning | FailedScheduling | "
                           "Pod/worker-pending | aged | "
                           "0/1 nodes are available: 1 Insufficient memory.",
                           "labelColor: web-7d4b9c8f6-abcde.17b9a0b5 | Normal | Pulled | "
                           "Pod/web-7d4b9c8f6-abcde | aged | "
                           "Container image \"nginx:1.25\" already present on machine",
                           "labelColor: web.17b9a0b2 | Normal | ScalingReplicaSet | Deployment/web | aged | "
                           "Scaled up replica set web-7d4b9c8f6 from 0 to 2",
                           "labelColor: legacy-db.17b9a0fa |  | Sync | Service/legacy-db | aged | "};
        // The namespaces are mixed by time and not grouped: the migrate-schema event, which is not
        // in default, stands between two events that are.
        QTest::newRow("events everywhere")
            << "event"
            << "All Namespaces"
            << QStringList{"orangeColor: api-5c6d7e8f9-klmno.17b9a0c1 | Warning | BackOff | "
                           "Pod/api-5c6d7e8f9-klmno | aged | "
                           "Back-off restarting failed container api in pod api-5c6d7e8f9-klmno_default",
                           "orangeColor: web-7d4b9c8f6-fghij.17b9a0c4 | Warning | Unhealthy | "
                           "Pod/web-7d4b9c8f6-fghij | aged | "
                           "Readiness probe failed: HTTP probe failed with statuscode: 503 body: not ready "
                           "retry later",
                           "orangeColor: worker-pending.17b9a0d3 | Warning | FailedScheduling | "
                           "Pod/worker-pending | aged | "
                           "0/1 nodes are available: 1 Insufficient memory.",
                           "labelColor: web-7d4b9c8f6-abcde.17b9a0b5 | Normal | Pulled | "
                           "Pod/web-7d4b9c8f6-abcde | aged | "
                           "Container image \"nginx:1.25\" already present on machine",
                           "labelColor: web.17b9a0b2 | Normal | ScalingReplicaSet | Deployment/web | aged | "
                           "Scaled up replica set web-7d4b9c8f6 from 0 to 2",
                           "orangeColor: migrate-schema.17b9a0f8 | Warning | BackoffLimitExceeded | "
                           "Job/migrate-schema | aged | "
                           "Job has reached the specified backoff limit",
                           "labelColor: legacy-db.17b9a0fa |  | Sync | Service/legacy-db | aged | ",
                           "labelColor: debug.17b9a0e7 | Normal | Scheduled | Pod/debug | aged | "
                           "Successfully assigned staging/debug to node-1"};
        // An unbound volume shows no claim, one without a storage class none.
        QTest::newRow("persistent volumes")
            << "persistentvolume"
            << "default"
            << QStringList{"pv-data-01 | 10Gi | RWO | Retain | NSStatusUnavailable Bound | "
                           "default/data-web-0 | standard | aged",
                           "pv-old | 1Gi | RWO | Recycle | NSStatusUnavailable Released | staging/old-claim "
                           "|  | aged",
                           "pv-shared-logs | 500Mi | ReadWriteMany, ReadOnlyMany | Delete | "
                           "NSStatusAvailable Available |  | "
                           "nfs | aged"};
        // A daemon set without a node selector shows none, and missing counts are 0.
        QTest::newRow("daemon sets everywhere")
            << "daemonset"
            << "All Namespaces"
            << QStringList{
                   "gpu-exporter | 0 | 0 | 0 | 0 | 0 | accelerator:nvidia kubernetes.io/os:linux | aged",
                   "kube-proxy | 1 | 1 | 1 | 1 | 1 | kubernetes.io/os:linux | aged",
                   "node-agent | 3 | 3 | 2 | 3 | 2 |  | aged"};
        // JSONPath's extra line after the last service (a lone ":") is no row.
        QTest::newRow("services")
            << "service"
            << "default"
            << QStringList{
                   "api-internal | LoadBalancer | 10.96.30.8 |  | 9090:32090 | aged",
                   "api-public | LoadBalancer | 10.96.30.7 | api-public.lb.example.test | 443:31443 | aged",
                   "kubernetes | ClusterIP | 10.96.0.1 |  | 443 | aged",
                   "legacy-db | ExternalName |  |  |  | aged",
                   "web | NodePort | 10.96.12.40 |  | 80:30080 | aged"};
        // The four numbers are the replicas, and those ready, updated and available, in the order
        // the listing asks for them. So api has one replica that is updated but neither ready nor
        // available.
        QTest::newRow("deployments") << "deployment"
                                     << "default"
                                     << QStringList{"api | 1 | 0 | 1 | 0 | aged",
                                                    "web | 2 | 2 | 2 | 2 | aged"};
        // The Yes or No tells whether a job of the cron job is active now. The weekly report is
        // suspended and has not been scheduled, so its first time is unknown while its age is
        // known.
        QTest::newRow("cron jobs everywhere")
            << "cronjob"
            << "All Namespaces"
            << QStringList{"cleanup | */30 * * * * | False | Yes | aged | aged",
                           "nightly-backup | 0 2 * * * | False | No | aged | aged",
                           "weekly-report | 0 6 * * 1 | True | No | <unknown> | aged"};
        // Two of three completions done shows the partial image.
        QTest::newRow("jobs everywhere")
            << "job"
            << "All Namespaces"
            << QStringList{
                   "backup-manual-001 | NSStatusAvailable 1/1 | 1m | aged | aged | SuccessCriteriaMet, "
                   "Complete | "
                   "CompletionsReached, CompletionsReached",
                   "cleanup-28493070 | NSStatusUnavailable 0/1 |  | aged | aged |  | ",
                   "reindex-shards | NSStatusPartiallyAvailable 2/3 |  | aged | aged |  | ",
                   "migrate-schema | NSStatusUnavailable 0/1 |  | aged | aged | FailureTarget, Failed | "
                   "BackoffLimitExceeded, BackoffLimitExceeded"};
    }
    void listing() {
        QFETCH(QString, kind);
        QFETCH(QString, namespaceName);
        QFETCH(QStringList, rows);
        // Set before the listing starts, since it decides between one namespace and all of them.
        state_.namespaceName = namespaceName;
        ResourceTableController table(KindRegistry::descriptor(kind), &state_);
        // The tester follows every change of the model during the merge and reports broken rules,
        // such as rows added without notice, as failures of this case.
        QAbstractItemModelTester tester(&table.tableModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Connected before the listing, so that the signal for the start is recorded as well as
        // the one for the end.
        QSignalSpy loading(&table, &ResourceTableController::loadingChanged);
        QVERIFY(listOnce(table));
        QCOMPARE(rendered(table), rows);
        QCOMPARE(loading.count(), 2); // on while listing, off once merged
        QCOMPARE(loading.last().first().toBool(), false);
    }

    // A later listing after the cluster changed: a pod gone, one added, one with another set of
    // containers. The rows still listed are the same objects.
    void secondListingUpdatesInPlace() {
        state_.namespaceName = QStringLiteral("default");
        ResourceTableController table(KindRegistry::descriptor("pod"), &state_);
        QAbstractItemModelTester tester(&table.tableModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        {
            // The first fill changes every row's containers cell: the view hears of them as one range.
            QSignalSpy cells(&table, &ResourceTableController::containerCellsChanged);
            // Column 4 is the containers column. The six changed cells lie directly below each
            // other, so one dataChanged from row 0 to row 5 covers them.
            QSignalSpy changes(&table.tableModel(), &QAbstractItemModel::dataChanged);
            QVERIFY(listOnce(table));
            // The containers signal may come after the merge that listOnce() waited for, so the
            // check lets the event loop run on.
            QTRY_COMPARE(cells.count(), 1);
            QCOMPARE(cells.first().first().value<QList<int>>(), (QList<int>{0, 1, 2, 3, 4, 5}));
            QCOMPARE(changes.count(), 1);
            QCOMPARE(changes.first().at(0).toModelIndex(), table.tableModel().index(0, 4));
            QCOMPARE(changes.first().at(1).toModelIndex(), table.tableModel().index(5, 4));
        }
        // Remembers which object stood for which pod. The pointers are only compared and not
        // followed, so it does no harm that the one for the deleted pod goes stale.
        QHash<QString, KubeTableItem*> before;
        for (const KubeTableItemPtr& item : table.tableItems())
            before.insert(item->name, item.get());
        QCOMPARE(before.size(), 6);

        // The stored pod is read back and changed in one place, so its status and the rest of its
        // fields stay as they were and only the containers differ at the next listing.
        const std::optional<QJsonObject> stored = cluster_.object("Pod", "web-7d4b9c8f6-fghij");
        QVERIFY(stored);
        QJsonObject changed = *stored;
        QJsonObject spec = changed.value("spec").toObject();
        // Each value() gives a copy, so the changed array goes back into the spec and the spec
        // back into the pod.
        QJsonArray containers = spec.value("containers").toArray();
        containers.append(QJsonObject{{"name", "metrics"}, {"image", "example/metrics:1"}});
        spec.insert("containers", containers);
        changed.insert("spec", spec);
        const QJsonObject added{
            {"apiVersion", "v1"},
            {"kind", "Pod"},
            {"metadata", QJsonObject{{"name", "added-1"}, {"namespace", "default"}}},
            {"spec", QJsonObject{{"containers", QJsonArray{QJsonObject{{"name", "app"}, {"image", "x"}}}}}},
            {"status", QJsonObject{{"phase", "Pending"}}}};
        // The changed pod replaces the stored one of the same name, and the new pod joins it in
        // the same request.
        QVERIFY(cluster_.adminPost("/_admin/objects", QJsonArray{changed, added}));
        QVERIFY(cluster_.adminPost(
            "/_admin/delete",
            QJsonObject{{"apiVersion", "v1"}, {"kind", "Pod"}, {"namespace", "default"}, {"name", "debug"}}));

        // New spies, so that the signals of the first fill are not counted again.
        QSignalSpy cells(&table, &ResourceTableController::containerCellsChanged);
        QSignalSpy changes(&table.tableModel(), &QAbstractItemModel::dataChanged);
        QVERIFY(listOnce(table));
        QStringList names;
        for (const KubeTableItemPtr& item : table.tableItems()) {
            names.append(item->name);
            // The same address under the same name means that the row was updated and not built
            // anew. A view's selection and open details can hold on to such an item.
            if (before.contains(item->name))
                QVERIFY2(before.value(item->name) == item.get(), qPrintable(item->name));
        }
        // Rows that stay keep their order, the row of the deleted pod closes up, and the new pod
        // goes to the end.
        QCOMPARE(names, (QStringList{"api-5c6d7e8f9-klmno", "backup-manual-001-x7k2p", "web-7d4b9c8f6-abcde",
                                     "web-7d4b9c8f6-fghij", "worker-pending", "added-1"}));
        // The cast is valid because this table was made with the pod descriptor. Row 3 is where
        // the changed pod stands once debug, formerly row 2, is gone.
        const auto* pod = static_cast<const Pod*>(table.tableItems().at(3).get());
        QCOMPARE(pod->containers, (QStringList{"nginx", "log-shipper", "metrics"}));
        // Signals: the update of the changed pod where it stood then (row 4, before the stale row
        // went), then the containers cells of the changed pod and of the new one; nothing else.
        QTRY_COMPARE(cells.count(), 1);
        // Row numbers as they are after the merge: 3 for the changed pod and 5 for the new one.
        QCOMPARE(cells.first().first().value<QList<int>>(), (QList<int>{3, 5}));
        QStringList signalled;
        for (const QList<QVariant>& change : changes) {
            const QModelIndex from = change.at(0).toModelIndex();
            const QModelIndex to = change.at(1).toModelIndex();
            // Each signal must cover a single row. Rows 3 and 5 do not touch, so joining them into
            // one range would also announce row 4, which has not changed.
            QCOMPARE(from.row(), to.row());
            // Written as row:first column-last column, so 4:0-5 is the whole of row 4 and 3:4-4 is
            // one containers cell.
            signalled.append(QStringLiteral("%1:%2-%3").arg(from.row()).arg(from.column()).arg(to.column()));
        }
        // The first two entries are the same pod: row 4 while debug was still above it, and row 3
        // after that row was removed.
        QCOMPARE(signalled, (QStringList{"4:0-5", "3:4-4", "5:4-4"}));
    }

    // A listing started while the table was empty, whose rows come after another merge has filled
    // the table meanwhile, merges them by name like any other: the row already there stays the same
    // object, and none is doubled.
    void listingStartedOnAnEmptyTableMergesIntoRowsMadeMeanwhile() {
        state_.namespaceName = QStringLiteral("default");
        ResourceTableController table(KindRegistry::descriptor("pod"), &state_);
        QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);
        // Only starts the listing; kubectl's answer can be merged no earlier than when the event
        // loop runs again.
        table.loadContent(false);
        // One line as kubectl prints it for pods, with TABs between name, ready flags, phase,
        // restarts, reasons, start time and containers. The empty field is the reasons. It goes
        // through the same parser as a real listing.
        table.mergeRows(parseListing(KindRegistry::descriptor("pod"),
                                     "web-7d4b9c8f6-abcde\ttrue\tRunning\t0\t\t2024-03-01T08:00:00Z\tnginx")
                            .rows);
        QTRY_COMPARE(merged.count(), 1);
        QCOMPARE(table.tableItems().size(), 1);
        // Held as a shared pointer, so the object stays alive and its address cannot be given to
        // another item before the comparison at the end.
        const KubeTableItemPtr early = table.tableItems().first();
        // This second signal belongs to the real listing, which was started while the table had no
        // rows.
        QVERIFY(merged.wait(kListingTimeout));
        QStringList names;
        for (const KubeTableItemPtr& item : table.tableItems())
            names.append(item->name);
        // The other pods of the namespace came after it (what earlier cases left in the cluster).
        QVERIFY(names.size() > 2);
        // A set drops repeated names, so equal sizes mean that no pod has two rows.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        // The early row keeps its object and also its place at the top, although kubectl lists
        // other pods before it.
        QCOMPARE(table.tableItems().first(), early);
    }

    void deleteEndToEnd() {
        state_.namespaceName = QStringLiteral("staging");
        ResourceTableController table(KindRegistry::descriptor("pod"), &state_);
        QVERIFY(listOnce(table));
        // Without this check the wait for the pod's disappearance would succeed at once if the pod
        // had not been there to begin with.
        QVERIFY(cluster_.object("Pod", "web-6b5c4d3e2-pqrst", "staging"));
        const int entriesBefore = int(console_.entries().size());
        KubeTableItems chosen;
        // The chosen item is one of the table's own, as it would be with a selection in the
        // window.
        for (const KubeTableItemPtr& item : table.tableItems())
            if (item->name == QLatin1String("web-6b5c4d3e2-pqrst"))
                chosen.append(item);
        QCOMPARE(chosen.size(), 1);

        // kubectl deletes in the kubeconfig's current namespace, which the window keeps equal to
        // its own.
        std::atomic<int> switched{-1}; // the completion runs on a worker
        // -1 means that no answer has come yet, 0 that the switch failed and 1 that it worked. The
        // wait below also keeps this local variable alive until the completion has written to it.
        state_.front.setNamespace(QStringLiteral("staging"), [&switched](bool ok) { switched = ok ? 1 : 0; });
        QTRY_VERIFY_WITH_TIMEOUT(switched != -1, kListingTimeout);
        QCOMPARE(switched.load(), 1);

        // Created after the first listing, so the next signal it sees is from the listing that
        // follows the delete.
        QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);
        table.runDelete(chosen);
        // Asks the cluster itself, so the case proves that the pod was deleted and not merely
        // taken out of the table.
        QTRY_VERIFY_WITH_TIMEOUT(!cluster_.object("Pod", "web-6b5c4d3e2-pqrst", "staging"), kListingTimeout);
        QVERIFY(merged.wait(kListingTimeout)); // the reload a second later
        QStringList names;
        for (const KubeTableItemPtr& item : table.tableItems())
            names.append(item->name);
        // The other pod of the namespace is left, which also shows that the listing was made in
        // staging.
        QCOMPARE(names, QStringList{"debug"});
        // The delete is echoed; the reload is not.
        QTRY_COMPARE(int(console_.entries().size()), entriesBefore + 1);
        QCOMPARE(console_.entries().last().command, "kubectl delete pod -- web-6b5c4d3e2-pqrst");
    }

    void listingArguments_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("namespaceName");
        // The complete argument list is compared, since the order of the printed fields has to
        // agree with the parser that splits each line at its TABs.
        QTest::addColumn<QStringList>("arguments"); // after the program
        // The \t and \n in these strings are real TAB and line break characters by the time
        // kubectl gets them, not backslash sequences for it to interpret.
        QTest::newRow("pods") << "pod"
                              << "dev"
                              << QStringList{
                                     "get", "po", "--context=c1", "-ndev",
                                     "-o=jsonpath={range .items[*]}{.metadata.name}\t"
                                     "{.status.containerStatuses[*].ready}\t{.status.phase}\t"
                                     "{.status.containerStatuses[*].restartCount}\t"
                                     "{.status.containerStatuses[*].state.*.reason}\t{.status.startTime}\t"
                                     "{.spec.containers[*].name}\n{end}"};
        // "All Namespaces" is a choice in the window and not a real namespace, so it turns into
        // --all-namespaces and is not passed with -n.
        QTest::newRow("endpoints everywhere")
            << "endpoint"
            << "All Namespaces"
            << QStringList{
                   "get",
                   "ep",
                   "--context=c1",
                   "--all-namespaces",
                   "-ogo-template",
                   "--template={{range.items}}{{.metadata.name}}\t{{range.subsets}}{{range.addresses}}{{.ip}}"
                   ","
                   "{{end}}{{end}}\t{{range.subsets}}{{range.addresses}}{{.targetRef.kind}}/"
                   "{{.targetRef.name}},"
                   "{{end}}{{end}}\t{{range.subsets}}{{range.ports}}{{.name}}:{{.port}}/{{.protocol}},{{end}}"
                   "{{end}}\t{{.metadata.creationTimestamp}}\n{{end}}"};
        QTest::newRow("config maps") << "configmap"
                                     << "dev"
                                     << QStringList{"get", "configmaps", "--context=c1", "-ndev",
                                                    "-o=jsonpath={range .items[*]}{.metadata.name}\t"
                                                    "{.metadata.creationTimestamp}\n"};
        // The length is asked for only if there are rules, because len of a missing value would
        // make the template fail. The field is then empty, and the table shows 0.
        QTest::newRow("cluster roles")
            << "clusterrole"
            << "dev"
            << QStringList{"get",
                           "clusterroles",
                           "--context=c1",
                           "-ndev",
                           "-ogo-template",
                           "--template={{range.items}}{{.metadata.name}}\t{{if .rules}}"
                           "{{.rules|len}}{{end}}\t{{.metadata.creationTimestamp}}\n{{end}}"};
        // The message is printed quoted so that its line breaks and TABs stay inside its field.
        QTest::newRow("events") << "event"
                                << "dev"
                                << QStringList{
                                       "get",
                                       "events",
                                       "--context=c1",
                                       "-ndev",
                                       "--sort-by",
                                       ".lastTimestamp",
                                       "-ogo-template",
                                       "--template={{range .items}}{{.metadata.name}}\t{{.type}}\t"
                                       "{{.reason}}\t{{.involvedObject.kind}}\t{{.involvedObject.name}}\t"
                                       "{{with .message}}{{printf \"%q\" .}}{{end}}\t"
                                       "{{.metadata.creationTimestamp}}\n{{end}}"};
        // The slash between the claim's namespace and name is printed for a volume without a claim
        // too, so the parser has to turn that field into the empty cell that listing() expects.
        QTest::newRow("persistent volumes")
            << "persistentvolume"
            << "dev"
            << QStringList{
                   "get",
                   "persistentvolumes",
                   "--context=c1",
                   "-ndev",
                   "-ogo-template",
                   "--template={{range.items}}{{.metadata.name}}\t{{.spec.capacity.storage}}\t"
                   "{{range .spec.accessModes}}{{.}},{{end}}\t{{.spec.persistentVolumeReclaimPolicy}}\t"
                   "{{.status.phase}}\t{{.spec.claimRef.namespace}}/{{.spec.claimRef.name}}\t"
                   "{{.spec.storageClassName}}\t{{.metadata.creationTimestamp}}\n{{end}}"};
        // Go prints a map as map[key:value key:value] with its keys sorted. listing() expects just
        // the pairs, and an empty cell when there is no selector.
        QTest::newRow("daemon sets")
            << "daemonset"
            << "dev"
            << QStringList{
                   "get",
                   "ds",
                   "--context=c1",
                   "-ndev",
                   "-ogo-template",
                   "--template={{range.items}}{{.metadata.name}}\t{{.status.desiredNumberScheduled}}\t"
                   "{{.status.currentNumberScheduled}}\t{{.status.numberReady}}\t"
                   "{{.status.updatedNumberScheduled}}\t{{.status.numberAvailable}}\t"
                   "{{.spec.template.spec.nodeSelector}}\t{{.metadata.creationTimestamp}}\n{{end}}"};
        // All ports come first, then a colon, then all node ports. A service without ports, such
        // as legacy-db, prints the lone colon and has to show an empty cell.
        QTest::newRow("services") << "service"
                                  << "dev"
                                  << QStringList{
                                         "get", "services", "--context=c1", "-ndev",
                                         "-o=jsonpath={range .items[*]}{.metadata.name}\t{.spec.type}\t"
                                         "{.spec.clusterIP}\t{.status.loadBalancer.ingress[0].hostname}\t"
                                         "{.spec.ports[*].port}:{.spec.ports[*].nodePort}\t"
                                         "{.metadata.creationTimestamp}\n"};
        QTest::newRow("deployments everywhere")
            << "deployment"
            << "All Namespaces"
            << QStringList{"get", "deploy", "--context=c1", "--all-namespaces",
                           "-o=jsonpath={range .items[*]}{.metadata.name}\t{.status.replicas}\t"
                           "{.status.readyReplicas}\t{.status.updatedReplicas}\t{.status.availableReplicas}\t"
                           "{.metadata.creationTimestamp}\n"};
        // The names of the active jobs are asked for only to learn whether there are any; the
        // table shows Yes or No.
        QTest::newRow("cron jobs") << "cronjob"
                                   << "dev"
                                   << QStringList{
                                          "get", "cj", "--context=c1", "-ndev",
                                          "-o=jsonpath={range .items[*]}{.metadata.name}\t{.spec.schedule}\t"
                                          "{.spec.suspend}\t{.status.active[*].name}\t"
                                          "{.status.lastScheduleTime}\t{.metadata.creationTimestamp}\n"};
        // Each condition is printed as type:reason and a comma.
        // "SuccessCriteriaMet:CompletionsReached,Complete:CompletionsReached," gives the two types
        // in one cell and the two reasons in the next.
        QTest::newRow("jobs") << "job"
                              << "dev"
                              << QStringList{
                                     "get",
                                     "job",
                                     "--context=c1",
                                     "-ndev",
                                     "-ogo-template",
                                     "--template={{range.items}}{{.metadata.name}}\t{{.spec.completions}}\t"
                                     "{{.status.succeeded}}\t{{.status.startTime}}\t"
                                     "{{.status.completionTime}}\t{{range .status.conditions}}{{.type}}:"
                                     "{{if .reason}}{{.reason}}{{end}},{{end}}\t"
                                     "{{.metadata.creationTimestamp}}\n{{end}}"};
    }
    void listingArguments() {
        QFETCH(QString, kind);
        QFETCH(QString, namespaceName);
        QFETCH(QStringList, arguments);
        // One log for each row, named after it, so that the check for exactly one call is not
        // upset by the rows before.
        const QString log = dir_.filePath(QStringLiteral("listing-%1.jsonl").arg(QTest::currentDataTag()));
        useRecorder(log);
        // A state of its own, so the made-up context and kubeconfig do not get into the cases that
        // use the real cluster.
        TestWindowState state;
        state.context = QStringLiteral("c1");
        state.namespaceName = namespaceName;
        // The file need not exist, because the recorder only notes its environment and does not
        // read it.
        state.front.configPath = QStringLiteral("/tmp/window-kubeconfig");
        ResourceTableController table(KindRegistry::descriptor(kind), &state);
        // The merge shows that the recorder has ended, so its log is complete when it is read.
        QVERIFY(listOnce(table));
        const QList<QJsonObject> calls = recordedCalls(log);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(argv(calls.first()), arguments);
        const QJsonObject environment = calls.first().value("env").toObject();
        // The kubeconfig goes through the environment and not as an argument, so it is checked
        // here and is missing from the argument lists above.
        QCOMPARE(environment.value("KUBECONFIG").toString(), "/tmp/window-kubeconfig");
        QCOMPARE(environment.value("PATH").toString(), "/bin:/usr/bin/:/usr/local/bin");
    }

    // A delete names neither context nor namespace, and lists again a second after it ended,
    // without echo.
    void deleteArguments() {
        const QString log = dir_.filePath(QStringLiteral("delete.jsonl"));
        useRecorder(log);
        TestWindowState state;
        state.context = QStringLiteral("c1");
        state.namespaceName = QStringLiteral("dev");
        state.front.configPath = QStringLiteral("/tmp/window-kubeconfig");
        ResourceTableController table(KindRegistry::descriptor("pod"), &state);
        const int entriesBefore = int(console_.entries().size());
        QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);
        // The items are made directly from the descriptor, without a listing, since the delete
        // needs just their names.
        table.runDelete(
            {KindRegistry::descriptor("pod").make("a"), KindRegistry::descriptor("pod").make("b")});
        // The first merge of this table is the one after the delete, so both calls are in the log
        // by then.
        QVERIFY(merged.wait(kListingTimeout));
        const QList<QJsonObject> calls = recordedCalls(log);
        QCOMPARE(calls.size(), 2);
        // Both names go into a single kubectl call, behind "--", so a name that begins with a
        // hyphen is not read as an option.
        QCOMPARE(argv(calls.at(0)), (QStringList{"delete", "pod", "--", "a", "b"}));
        QCOMPARE(calls.at(0).value("env").toObject().value("KUBECONFIG").toString(),
                 "/tmp/window-kubeconfig");
        // The first four arguments are enough to recognise the listing; listingArguments() checks
        // the rest.
        QCOMPARE(argv(calls.at(1)).mid(0, 4), (QStringList{"get", "po", "--context=c1", "-ndev"}));
        // Two commands ran but one entry is added, so the listing after the delete stayed out of
        // the console.
        QTRY_COMPARE(int(console_.entries().size()), entriesBefore + 1);
        QCOMPARE(console_.entries().last().command, "kubectl delete pod -- a b");
    }

    // A listing that takes longer than the refresh interval: the ticks while it runs start no
    // second one, and the table fills once it is back.
    void ticksWhileAListingRunsDoNothing() {
        state_.namespaceName = QStringLiteral("default");
        ResourceTableController table(KindRegistry::descriptor("pod"), &state_);
        const QString path = QStringLiteral("/api/v1/namespaces/default/pods");
        // Three seconds is far longer than the few ticks of 50 ms below need, and the delay
        // applies to one request only.
        QVERIFY(cluster_.adminPost(
            "/_admin/faults",
            QJsonObject{{"path", "^" + path + "$"}, {"method", "GET"}, {"delaySeconds", 3}, {"times", 1}}));
        const int before = listingsOf(path);
        QTimer* timer = table.findChild<QTimer*>();
        QVERIFY(timer);
        timer->setInterval(50);
        // Counts the ticks themselves, so the case knows that the timer did fire while the listing
        // was running.
        QSignalSpy ticks(timer, &QTimer::timeout);
        QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);
        table.viewDidAppear();
        QTRY_VERIFY(ticks.count() >= 3);
        // Stops the timer before the listing comes back. Otherwise a later tick could start a
        // second listing, quite correctly, and spoil the count.
        table.viewDidDisappear();
        QCOMPARE(merged.count(), 0); // the first listing was still running at every tick
        QVERIFY(merged.wait(kListingTimeout));
        // Lets work that is still queued finish, so a second listing that a tick had set going
        // would be in the log before the count.
        QVERIFY(drainQueues());
        QCOMPARE(listingsOf(path), before + 1);
        QVERIFY(!table.tableItems().isEmpty());
    }

    // Before the window knows its namespace, neither a listing nor a reset starts kubectl.
    void emptyNamespaceListsNothing() {
        const QString log = dir_.filePath(QStringLiteral("empty-namespace.jsonl"));
        useRecorder(log);
        // The namespace is not set and so stays empty, as it is before the window has learned it.
        TestWindowState state;
        state.context = QStringLiteral("c1");
        ResourceTableController table(KindRegistry::descriptor("pod"), &state);
        QSignalSpy loading(&table, &ResourceTableController::loadingChanged);
        // The three ways to start a listing are called one after the other, since each of them has
        // to hold back by itself.
        table.loadContent(false);
        table.reloadContent();
        table.resetContent(false);
        QVERIFY(drainQueues()); // a listing would have run by now
        // The recorder creates the log when it runs, so no log at all reads as an empty list.
        QCOMPARE(recordedCalls(log), QList<QJsonObject>());
        // Loading must not be switched on either, because no listing would follow to switch it off
        // again.
        QCOMPARE(loading.count(), 0);
    }

    // A failed listing empties the table as before, and its error reaches the console once:
    // not again while the same failure repeats at every tick (kubectl's log lines in it carry
    // a new time each time), but again after a listing that worked, or for another failure.
    void failedListingTellsTheConsoleOnce_data() {
        // Any other number is the HTTP status with which the fake cluster answers the listing.
        QTest::addColumn<int>("status"); // 0: a port that refuses connections
        QTest::addColumn<QString>("text");
        QTest::newRow("refused port") << 0 << "The connection to the server 127.0.0.1:1 was refused";
        QTest::newRow("server error") << 500 << "Error from server (InternalError): injected failure";
        QTest::newRow("forbidden") << 403 << "Error from server (Forbidden): injected failure";
    }
    void failedListingTellsTheConsoleOnce() {
        QFETCH(int, status);
        QFETCH(QString, text);
        // A state of its own, because the case switches its kubeconfig back and forth.
        TestWindowState state;
        state.context = QStringLiteral("fake-one");
        state.namespaceName = QStringLiteral("default");
        state.front.configPath = cluster_.kubeconfig();
        const QString refused = dir_.filePath(QStringLiteral("refused-kubeconfig"));
        {
            // The inner block closes both files at its end, so the copy is fully written before
            // kubectl opens it.
            QFile original(cluster_.kubeconfig());
            QFile copy(refused);
            QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly));
            // Only the port in the server addresses changes. Contexts and the rest stay, so the
            // listing command reads the same and only the connection fails.
            copy.write(QString::fromUtf8(original.readAll())
                           .replace(QRegularExpression("http://127\\.0\\.0\\.1:\\d+"), "http://127.0.0.1:1")
                           .toUtf8());
        }
        // Makes the listings fail in the way of this row. The fault has no "times", so it lasts
        // for every request until recover() removes it.
        const auto fail = [&] {
            if (status == 0)
                state.front.configPath = refused;
            else
                return cluster_.adminPost(
                    "/_admin/faults",
                    QJsonObject{{"path", "^/api/v1/namespaces/default/pods$"}, {"status", status}});
            return true;
        };
        // Undoes both kinds of failure whichever was in use, so it can also be called between two
        // different ones.
        const auto recover = [&] {
            state.front.configPath = cluster_.kubeconfig();
            return fakeClusterAdminRequest(cluster_.port(), "DELETE", "/_admin/faults").has_value();
        };
        ResourceTableController table(KindRegistry::descriptor("pod"), &state);
        // Listed through the timer, because the rule against repeated errors is about refreshes
        // nobody asked for. The filled table shows afterwards that the failure emptied it.
        QVERIFY(tickOnce(table));
        QVERIFY(!table.tableItems().isEmpty());
        // Set up after the good listing, so it counts the entries caused by the failures alone.
        QSignalSpy entries(&console_, &ConsoleModel::entryReady);

        QVERIFY(fail());
        QVERIFY(tickOnce(table));
        // The same failure a second time. It empties the table again but must add no entry.
        QVERIFY(tickOnce(table));
        // Entries may still be on their way when the table has merged, so the queues are emptied
        // before counting.
        QVERIFY(drainQueues());
        QVERIFY(table.tableItems().isEmpty());
        QCOMPARE(entries.size(), 1);
        const ConsoleEntry entry = entries.first().at(0).value<ConsoleEntry>();
        // A refresh does not echo its command, but the entry for an error names it, so the reader
        // can tell what failed.
        QVERIFY2(entry.command.startsWith("kubectl get po --context=fake-one -ndefault "),
                 qPrintable(entry.command));
        const auto error = entries.first().at(1).value<std::optional<ConsoleError>>();
        QVERIFY(error);
        QVERIFY2(error->description.contains(text), qPrintable(error->description));

        QVERIFY(recover());
        // A good listing makes the table forget the last error, so the same failure counts as news
        // again and brings the second entry.
        QVERIFY(tickOnce(table));
        QVERIFY(!table.tableItems().isEmpty());
        QVERIFY(fail());
        QVERIFY(tickOnce(table));
        QVERIFY(drainQueues());
        QCOMPARE(entries.size(), 2);

        // Another failure straight after is told too.
        QVERIFY(recover());
        // The failure is swapped for the other kind with no listing in between: a refused port
        // becomes a server error, and a server error a refused port. The third entry can therefore
        // only come from the text being different.
        if (status == 0)
            QVERIFY(cluster_.adminPost(
                "/_admin/faults",
                QJsonObject{{"path", "^/api/v1/namespaces/default/pods$"}, {"status", 500}}));
        else
            state.front.configPath = refused;
        QVERIFY(tickOnce(table));
        QVERIFY(drainQueues());
        QCOMPARE(entries.size(), 3);
        // The fault would stay in the shared cluster and break the rows and cases that follow.
        QVERIFY(recover());
    }

    // A listing from a server that accepts and never answers ends at its time limit: the table
    // stops loading and the console tells why.
    void listingFromASilentServerEnds() {
        SilentServer silent;
        // Port 0 would mean that the server is not listening. kubectl would then be refused at
        // once and not kept waiting.
        QVERIFY(silent.port() != 0);
        QFile file(dir_.filePath("silent-kubeconfig"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(silentKubeconfigText(silent.port()).toUtf8());
        // Closed so that the text is on disk before kubectl reads it.
        file.close();
        TestWindowState state;
        state.context = QStringLiteral("silent");
        state.namespaceName = QStringLiteral("default");
        state.front.configPath = file.fileName();
        // The limit applies to every shell in the process, so the old value is kept and put back
        // at the end.
        const std::chrono::milliseconds before = Shell::defaultTimeLimit();
        // Set before the table starts kubectl, and short, so that the case takes seconds and not
        // the usual limit.
        Shell::setDefaultTimeLimit(std::chrono::milliseconds(1500));
        // A console of its own holds nothing but the entries of this case. The resolver refers to
        // this local variable and has to be set back before the function ends.
        ConsoleModel console;
        setMainConsoleResolver([&console] { return &console; });
        // Within this function the name hides the helper rendered() from the top.
        QSignalSpy rendered(&console, &ConsoleModel::entryReady);

        ResourceTableController table(KindRegistry::descriptor("pod"), &state);
        QSignalSpy loading(&table, &ResourceTableController::loadingChanged);
        table.loadContent(true);
        // Two signals, on and off. The limit here is well above the 1.5 seconds, which leaves time
        // for kubectl to start and be ended.
        QTRY_VERIFY_WITH_TIMEOUT(loading.size() == 2, 30000);
        QCOMPARE(loading.last().first().toBool(), false);
        // Shows that kubectl did connect and was left waiting, so the error below comes from the
        // time limit and not from a refused connection.
        QVERIFY(silent.hasWaitingClient());
        QTRY_VERIFY(!rendered.isEmpty());
        const auto error = rendered.first().at(1).value<std::optional<ConsoleError>>();
        QVERIFY(error.has_value());
        // The limit of 1500 ms appears in the message as 1.5 seconds.
        QCOMPARE(error->description,
                 QStringLiteral("kubectl did not finish within 1.5 seconds: the server did not answer."));

        // Put back together with the shared console, so nothing of this case's settings remains.
        Shell::setDefaultTimeLimit(before);
        setMainConsoleResolver([this] { return &console_; });
    }

    // The resolver points into this object, so it is replaced by an empty one before the object is
    // destroyed.
    void cleanupTestCase() { setMainConsoleResolver({}); }
};

// Provides main() with a QCoreApplication, so the tables are tested through their models and
// without a display.
QTEST_GUILESS_MAIN(TestResourceListings)
#include "tst_resourcelistings.moc"
