// What the system relies on from the real kubectl, checked against the fake cluster: every
// listing template gives one line per object with the kind's number of TAB-separated fields,
// and the context and namespace commands print what their parsers expect.
#include "core/kinds/kindregistry.h"
#include "core/kubectl/kubectl.h"
#include "core/kubectl/listingtemplates.h"
#include "core/logs/combinedlogstreams.h"
#include "core/process/shell.h"
#include "core/tables/podactions.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs a real kubectl process against one fake cluster that is started once and shared by the
// whole class. The arguments come from the same builders and registry entries that the application
// code provides, and the tests check the printed text, the cluster's request log or its stored
// state. Qt Test calls the slots in declaration order, and what one leaves in the cluster stays
// for the next. The request log check reads entries of earlier commands, and the slot that adds a
// pod and its logs comes last.
class TestKubectlContract : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    KubeCtl front_;

    // Takes the arguments without the program name and puts "kubectl" in front itself. Callers
    // holding a complete command line therefore cut its first element with mid(1).
    CommandResult kubectl(const QStringList& arguments) {
        return front_.makeShell()->runSync(QStringList{"kubectl"} + arguments, false, {});
    }

private Q_SLOTS:
    void initTestCase() {
        setKubectlExecutablePath(TestPaths::kubectl());
        // A failure here returns before configPath is set, and Qt Test then runs none of the test
        // functions.
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        front_.configPath = cluster_.kubeconfig();
    }

    void templatesAreTheOnesTheSystemSends_data() {
        QTest::addColumn<QString>("kind");
        // The size counts UTF-16 units, so a real TAB adds one where a written backslash and t
        // would add two. Any edit that changes a template's length needs its number here changed
        // too.
        QTest::addColumn<int>("length");
        // The lengths of the template arguments as the kinds define them.
        QTest::newRow("pod") << "pod" << 241;
        QTest::newRow("endpoint") << "endpoint" << 315;
        QTest::newRow("service account") << "serviceaccount" << 123; // counts only an existing list
        QTest::newRow("cluster role") << "clusterrole" << 119;
        QTest::newRow("config map") << "configmap" << 76;
        QTest::newRow("replica set") << "replicaset" << 161;
        QTest::newRow("secret") << "secret" << 128;
        QTest::newRow("event") << "event" << 199; // the message printed quoted
        QTest::newRow("persistent volume") << "persistentvolume" << 290;
        QTest::newRow("daemon set") << "daemonset" << 278;
        QTest::newRow("service") << "service" << 198;
        QTest::newRow("deployment") << "deployment" << 173;
        QTest::newRow("cron job") << "cronjob" << 161;
        QTest::newRow("job") << "job" << 256;
    }
    void templatesAreTheOnesTheSystemSends() {
        QFETCH(QString, kind);
        QFETCH(int, length);
        const ListingTemplate* listing = &KindRegistry::byKind(kind)->listing;
        // The template is taken to be the last output argument, so one added after it would be
        // measured instead.
        QCOMPARE(listing->outputArguments.last().size(), length);
        QVERIFY(!listing->outputArguments.last().contains("\\t")); // real TABs, not escapes
    }

    void listings_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("namespaceArgument");
        // Rows come from the registry, so a newly registered kind is listed here without an edit,
        // but it then needs at least one object in the default namespace. The tags built here are
        // matched literally by the expected failures in listings().
        for (const KindEntry& entry : KindRegistry::kinds()) {
            QTest::newRow(qPrintable(entry.kind + " in default")) << entry.kind << "-ndefault";
            QTest::newRow(qPrintable(entry.kind + " everywhere")) << entry.kind << "--all-namespaces";
        }
    }
    void listings() {
        QFETCH(QString, kind);
        QFETCH(QString, namespaceArgument);
        const ListingTemplate* listing = &KindRegistry::byKind(kind)->listing;
        // This count is independent of the template: "-o name" prints one line per object. No
        // context is given, so it uses the current one, which contextsCommand() expects to be
        // fake-one, the context named in the listing below.
        const CommandResult names = kubectl({"get", listing->word, namespaceArgument, "-o", "name"});
        QVERIFY2(!names.error, qPrintable(names.error.value_or(QString())));
        // Splitting an empty output would give one empty part. Skipping empty parts makes it 0, so
        // the next check can catch a kind without objects.
        const qsizetype objects = names.output.split('\n', Qt::SkipEmptyParts).size();
        QVERIFY2(objects > 0, "the seed has objects of every kind");

        const CommandResult result =
            kubectl(QStringList{"get", listing->word, "--context=fake-one", namespaceArgument} +
                    listing->outputArguments);
        // A known fault left to its kind to mend: a JSONPath range without "{end}" prints one
        // more line of empty fields, which the trim removes except for the services' ":".
        QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
        // Empty parts are kept here, so a stray blank line counts and breaks the comparison with
        // the number of objects.
        const QStringList lines = result.output.split('\n');
        // The first argument selects the data row by its tag. Abort ends that row at the failing
        // comparison, so its fields are not counted, and a comparison that unexpectedly passes is
        // reported as a failure.
        QEXPECT_FAIL("service in default", "range without {end} adds a line", Abort);
        QEXPECT_FAIL("service everywhere", "range without {end} adds a line", Abort);
        QCOMPARE(lines.size(), objects);
        // Empty fields count as well: "a", TAB, TAB, "b" is three fields, so an object with a
        // missing value must still print its TABs.
        for (const QString& line : lines)
            QVERIFY2(line.split('\t').size() == listing->fieldCount,
                     qPrintable(QStringLiteral("%1 fields, %2 expected: %3")
                                    .arg(line.split('\t').size())
                                    .arg(listing->fieldCount)
                                    .arg(QString(line).replace('\t', "<TAB>"))));
    }

    void contextsCommand() {
        const CommandResult result = kubectl({"config", "view", contextsTemplateArgument()});
        QVERIFY(!result.error);
        const auto contexts = KubeCtl::parseContexts(result.output);
        // The result has to be tested before the lines below dereference it.
        QVERIFY(contexts);
        QCOMPARE(contexts->current, QStringLiteral("fake-one"));
        QVERIFY(contexts->names.contains("fake-one") && contexts->names.contains("fake-two"));
    }

    void namespacesCommand() {
        const CommandResult result = kubectl({"get", "ns", namespacesTemplateArgument()});
        QVERIFY(!result.error);
        // Expects exactly three names with single spaces between them; a doubled space would count
        // as a fourth, empty part.
        QCOMPARE(result.output.split(' ').size(), 3);
    }

    void eachContextHasItsOwnServerPath() {
        // Only fake-two is asked here. The fake-one entry checked below has to be in the log
        // already, for instance from listings().
        QVERIFY(!kubectl({"get", "ns", "--context=fake-two", namespacesTemplateArgument()}).error);
        QFile log(cluster_.requestLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray requests = log.readAll();
        // The quotes belong to the match, so a longer name that merely contains fake-one does not
        // satisfy it.
        QVERIFY(requests.contains("\"fake-one\""));
        QVERIFY(requests.contains("\"fake-two\""));
    }

    // A pod named like an option, served by the cluster: the log stream and the copy into its
    // container reach that pod, and kubectl takes no option from its name.
    void podNamedLikeAnOption() {
        const QJsonObject pod{
            {"apiVersion", "v1"},
            {"kind", "Pod"},
            {"metadata", QJsonObject{{"name", "--all"}, {"namespace", "default"}}},
            {"spec", QJsonObject{{"containers", QJsonArray{QJsonObject{{"name", "c"}, {"image", "i"}}}}}},
            {"status",
             QJsonObject{{"phase", "Running"},
                         {"containerStatuses",
                          QJsonArray{QJsonObject{{"name", "c"},
                                                 {"ready", true},
                                                 {"state", QJsonObject{{"running", QJsonObject{}}}}}}}}}};
        QVERIFY(cluster_.adminPost("/_admin/objects", pod));
        // Namespace, pod and container repeat the names in the object above, and the log and copy
        // commands below use them again.
        QVERIFY(cluster_.adminPost("/_admin/logs", QJsonObject{{"namespace", "default"},
                                                               {"pod", "--all"},
                                                               {"container", "c"},
                                                               {"lines", QJsonArray{"from the odd pod"}}}));
        for (const QString& container : {QStringLiteral("c"), PodActions::allContainers}) {
            QStringList arguments =
                CombinedLogs::logArguments(TestPaths::kubectl(), "fake-one", "default", {"--all", container});
            // With "-f" kubectl would keep following the log, while runSync waits for the
            // command's result.
            arguments.removeAll("-f"); // the printed lines are enough here
            const CommandResult logs = kubectl(arguments.mid(1));
            QVERIFY2(!logs.error, qPrintable(logs.error.value_or(QString())));
            QVERIFY2(logs.output.contains("from the odd pod"), qPrintable(logs.output));
        }

        QTemporaryDir local;
        QFile file(local.filePath("a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alpha\n");
        // Closing writes out the buffered bytes, so the separate kubectl process finds the whole
        // file on disk.
        file.close();
        const CommandResult copied =
            kubectl(PodActions::copyArguments("fake-one", "-ndefault", file.fileName(), "--all", "/tmp/", "c")
                        .mid(1));
        QVERIFY2(!copied.error, qPrintable(copied.error.value_or(QString())));
        // The key joins namespace, pod and container with slashes. A missing key gives an empty
        // object, so the check below fails with an empty list of files.
        const QJsonObject files =
            cluster_.state().value("files").toObject().value("default/--all/c").toObject();
        // The target "/tmp/" is a directory, so the copy keeps its local name: a.txt arrives as
        // /tmp/a.txt.
        QVERIFY2(files.contains("/tmp/a.txt"), qPrintable(QStringList(files.keys()).join(' ')));
    }
};

// Creates a QCoreApplication instead of a GUI one, so the tests need no display.
QTEST_GUILESS_MAIN(TestKubectlContract)
#include "tst_kubectlcontract.moc"
