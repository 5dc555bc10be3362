/*
 * Checks the cache that turns one Kubernetes object into a YAML file on disk. Most cases post
 * objects to a fake cluster, ask quickLookFile() for one of them through the real kubectl, and
 * then judge the result by three things: the file, the date kept in cacheTimes and the requests
 * the cluster logged. The cluster, the console and the kubectl settings are shared by all cases,
 * so request counts are mostly compared with a count taken just before the step under test. Time
 * comes from a clock the test turns by hand, which lets the five-second window be checked without
 * waiting. File names are checked separately, on text alone.
 */
#include "core/console/consolemodel.h"
#include "core/kubectl/kubectl.h"
#include "core/preview/quicklookcache.h"
#include "core/preview/secretyamlmask.h"
#include "support/fakecluster.h"
#include "support/fakeclusteradmin.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {
// A file that cannot be opened reads as an empty string, the same as an empty file. Checks that
// look for text in the result therefore fail on a missing file, while the check for a silent
// server accepts either a missing or an empty request log.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Used as a mask: permissions & kGroupOrOther is empty exactly when none of these six bits is set.
// The owner's bits are left out, so 0600 gives an empty result and 0644 leaves ReadGroup and
// ReadOther.
constexpr QFileDevice::Permissions kGroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

// Objects posted by one case stay in the fake cluster for the cases after it, and the request log
// keeps growing. Folders and caches are made anew inside each case, so no file or fetch date
// passes from one to the next.
class TestQuickLookCache : public QObject {
    Q_OBJECT

private:
    // Started once in initTestCase(). Its request log is the evidence for whether kubectl was run
    // against the cluster or a file was reused.
    FakeCluster cluster_;
    KubeCtl kubeCtl_;
    // Stands in for the main window's console; errors reach it through the resolver set in
    // initTestCase().
    ConsoleModel console_;
    // The time that caches from makeCache() see. It moves only when a case adds to it, and init()
    // sets it back.
    QuickLookCache::Clock::time_point clock_;

    // A cache in a fresh folder whose clock the test turns.
    std::unique_ptr<QuickLookCache> makeCache(const QTemporaryDir& folder) {
        // The returned cache keeps only what it was given: the folder still belongs to the caller,
        // whose QTemporaryDir deletes it at the end of the case.
        auto cache = std::make_unique<QuickLookCache>(folder.path());
        // The lambda reads clock_ at every call instead of copying it, so adding to clock_ later
        // is seen at once, and two caches made in one case share the same time.
        cache->now = [this] { return clock_; };
        return cache;
    }

    // How often kubectl asked the fake cluster for this one object (through that context, when
    // one is given).
    int getsOf(const QString& apiPath, const QString& context = QString()) const {
        // The whole log is read again on each call and holds the requests of all earlier cases
        // too, so callers usually take a count before the step and compare the difference.
        int count = 0;
        const QStringList lines =
            readFile(cluster_.requestLogPath()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // A line that is not valid JSON gives an empty object, whose method is an empty
            // string, so it is passed over and not counted.
            const QJsonObject request = QJsonDocument::fromJson(line.toUtf8()).object();
            // The path must match completely: a listing of .../pods does not count as a request
            // for .../pods/web. An empty context accepts requests from any context.
            if (request.value("method").toString() == QLatin1String("GET") &&
                request.value("path").toString() == apiPath &&
                (context.isEmpty() || request.value("context").toString() == context))
                ++count;
        }
        return count;
    }

    // Fetches the object without the cache, to compare with what the cache wrote. No context is
    // named, so kubectl uses the kubeconfig's current one. Each call adds a GET to the request
    // log, which matters to a caller that is counting.
    QString kubectlGet(const QString& ns, const QString& resource, const QString& name) const {
        return kubeCtl_.makeShell()
            ->runSync({"kubectl", "get", "-n", ns, resource, name, "-o", "yaml"}, false, {})
            .output;
    }

private Q_SLOTS:
    void initTestCase() {
        // QSignalSpy stores signal arguments by their meta type, and unwritableFile() reads this
        // type back out of a recorded signal.
        qRegisterMetaType<std::optional<ConsoleError>>();
        setKubectlExecutablePath(TestPaths::kubectl());
        // The resolver holds a pointer to this test object, which is why cleanupTestCase() takes
        // it away again.
        setMainConsoleResolver([this] { return &console_; });
        // The start has to succeed before the kubeconfig path is used. When this check fails, Qt
        // Test runs none of the test functions.
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        kubeCtl_.configPath = cluster_.kubeconfig();
    }
    // The resolver outlives this object unless it is replaced, and it would then return the
    // address of a console that is gone.
    void cleanupTestCase() { setMainConsoleResolver({}); }
    // Qt Test calls this before every test function and every data row, so no row inherits the
    // time another one left. The start is not zero, so a stored fetch date differs from the
    // default time that cacheTimes.value() gives for a path it does not know.
    void init() { clock_ = QuickLookCache::Clock::time_point(1000s); }

    // One file per context, namespace, kind and name. Whatever the parts hold, the file lies
    // directly in the cache folder, and parts that differ never give one file name.
    void fileName_data() {
        // An empty expected name stands for the hashed form, which fileName() checks by its shape
        // and not letter by letter.
        QTest::addColumn<QStringList>("parts"); // context, namespace, kind, name
        QTest::addColumn<QString>("expected");
        // The plain form joins the four parts with underscores, in the order context, namespace,
        // kind, name, and adds .yaml.
        QTest::newRow("ordinary") << QStringList{"fake-one", "dev", "deployment", "web"}
                                  << "fake-one_dev_deployment_web.yaml";
        QTest::newRow("dots, hyphens and tildes kept")
            << QStringList{"kind-kind", "kube-system", "pod", "coredns.v1..x~y"}
            << "kind-kind_kube-system_pod_coredns.v1..x~y.yaml";
        QTest::newRow("all namespaces")
            << QStringList{"c", "All Namespaces", "pod", "web"} << "c_All%20Namespaces_pod_web.yaml";
        // Colons become %3A and slashes %2F, so a context that looks like a path still gives one
        // file name and no subfolder.
        QTest::newRow("a cloud context")
            << QStringList{"arn:aws:eks:eu-west-1:1:cluster/prod", "default", "pod", "web"}
            << "arn%3Aaws%3Aeks%3Aeu-west-1%3A1%3Acluster%2Fprod_default_pod_web.yaml";
        // The underscore is the separator, so inside a part it is written as %5F. The name can
        // then be split in just one way.
        QTest::newRow("underscores escaped")
            << QStringList{"gke_p_z_c", "default", "pod", "a_b"} << "gke%5Fp%5Fz%5Fc_default_pod_a%5Fb.yaml";
        // The dots are kept but the slashes are not, so ".." is only text within a longer name and
        // cannot act as a step up to the parent folder.
        QTest::newRow("name climbing out") << QStringList{"c", "default", "pod", "../../../tmp/x"}
                                           << "c_default_pod_..%2F..%2F..%2Ftmp%2Fx.yaml";
        QTest::newRow("namespace climbing out")
            << QStringList{"c", "../..", "pod", "x"} << "c_..%2F.._pod_x.yaml";
        // Empty parts are not left out: the context and the namespace are empty here, so the name
        // starts with their two separators. The leading slash is escaped as well, which keeps the
        // path from becoming absolute.
        QTest::newRow("an absolute name")
            << QStringList{"", "", "pod", "/etc/passwd"} << "__pod_%2Fetc%2Fpasswd.yaml";
        // The percent sign itself becomes %25, so the name "a%2Fb" gives a%252Fb while "a/b" gives
        // a%2Fb. Without this the two would share a file.
        QTest::newRow("escape is escaped")
            << QStringList{"c", "default", "pod", "a%2Fb"} << "c_default_pod_a%252Fb.yaml";
        // The plain form would be 200 + 7 + 3 + 60 characters, three separators and five for
        // .yaml, 278 in all, which is more than the 255 bytes common file systems allow for a
        // name.
        QTest::newRow("too long for a file name")
            << QStringList{QString(200, QLatin1Char('c')), "default", "pod", QString(60, QLatin1Char('n'))}
            << "";
    }
    void fileName() {
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        const QString name = QuickLookCache::fileName(parts.at(0), parts.at(1), parts.at(2), parts.at(3));
        // The hashed form is 64 hexadecimal digits and .yaml, 69 characters whatever the length of
        // the parts.
        if (expected.isEmpty())
            QVERIFY2(QRegularExpression("^[0-9a-f]{64}\\.yaml$").match(name).hasMatch(), qPrintable(name));
        else
            QCOMPARE(name, expected);
        // Counted in UTF-8 bytes, since the limit of the file system applies to bytes and not to
        // characters.
        QVERIFY(name.toUtf8().size() <= 255);
        // The folder need not exist, because only the text of the path is looked at. A slash left
        // in the name would make absolutePath() something other than the cache folder.
        QuickLookCache cache(QStringLiteral("/cache/folder"));
        QCOMPARE(QFileInfo(cache.filePath(parts.at(0), parts.at(1), parts.at(2), parts.at(3))).absolutePath(),
                 QStringLiteral("/cache/folder"));
    }

    // Parts that would join to the same text with a plain separator give two files.
    void partsNeverRunTogether_data() {
        QTest::addColumn<QStringList>("one");
        QTest::addColumn<QStringList>("other");
        // Joined by hyphens with the kind in front of the namespace, both would read c-pod-a-b-c.
        QTest::newRow("hyphen between namespace and name")
            << QStringList{"c", "a-b", "pod", "c"} << QStringList{"c", "a", "pod", "b-c"};
        // Unescaped, both would read c_d_ns_pod_x. With escaping they are c%5Fd_ns_pod_x and
        // c_d%5Fns_pod_x.
        QTest::newRow("separator inside a part")
            << QStringList{"c_d", "ns", "pod", "x"} << QStringList{"c", "d_ns", "pod", "x"};
        QTest::newRow("kind") << QStringList{"c", "default", "deployment", "cart"}
                              << QStringList{"c", "default", "service", "cart"};
        QTest::newRow("context") << QStringList{"fake-one", "default", "pod", "web"}
                                 << QStringList{"fake-two", "default", "pod", "web"};
        // Both plain names would have 269 characters, so both take the short form. They differ
        // only in the last letter of the name, which cutting them off at 255 would lose; the short
        // form has to depend on the full parts.
        QTest::newRow("long, one letter apart")
            << QStringList{QString(250, QLatin1Char('c')), "default", "pod", "a"}
            << QStringList{QString(250, QLatin1Char('c')), "default", "pod", "b"};
    }
    void partsNeverRunTogether() {
        QFETCH(QStringList, one);
        QFETCH(QStringList, other);
        QVERIFY(QuickLookCache::fileName(one.at(0), one.at(1), one.at(2), one.at(3)) !=
                QuickLookCache::fileName(other.at(0), other.at(1), other.at(2), other.at(3)));
    }

    // Within five seconds of its fetch a file is handed out again without kubectl; later it is
    // fetched again and rewritten with what kubectl prints now.
    void reuseWindow_data() {
        // The limit belongs to the window: a file exactly 5000 ms old is still reused, and one
        // millisecond more fetches again.
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("fetchesAgain");
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("exactly five seconds") << 5000 << false;
        QTest::newRow("just past five seconds") << 5001 << true;
        QTest::newRow("six seconds") << 6000 << true;
    }
    void reuseWindow() {
        QFETCH(int, afterMs);
        QFETCH(bool, fetchesAgain);
        QTemporaryDir folder;
        auto cache = makeCache(folder);
        const QString pod = QStringLiteral("api-5c6d7e8f9-klmno");
        const QString apiPath = QStringLiteral("/api/v1/namespaces/default/pods/") + pod;
        // value() returns a copy of the metadata, so it has to be inserted again after the change.
        // The note is what tells the two states of the pod apart later.
        QVERIFY(cluster_.adminPost("/_admin/objects", [&] {
            QJsonObject o = fakeClusterObject("Pod", pod);
            QJsonObject meta = o.value("metadata").toObject();
            meta.insert("annotations", QJsonObject{{"note", "first"}});
            o.insert("metadata", meta);
            return o;
        }()));
        // All four rows use the same pod, so the log already holds the requests of the rows before
        // this one.
        const int before = getsOf(apiPath);

        const std::optional<QString> first =
            cache->quickLookFile("fake-one", "default", "pods", pod, kubeCtl_);
        QVERIFY(first);
        QCOMPARE(*first, folder.filePath("fake-one_default_pods_" + pod + ".yaml"));
        QCOMPARE(getsOf(apiPath), before + 1);
        // This comparison runs kubectl itself and so adds a GET of its own. It has to come after
        // the count above, and the count is taken again before the second request.
        QCOMPARE(readFile(*first), kubectlGet("default", "pods", pod)); // as runSync gives it
        QVERIFY(readFile(*first).contains("note: first"));

        // The object changes in the cluster while the file stays as it is, so the text of the file
        // shows whether the second request fetched or reused.
        QVERIFY(cluster_.adminPost("/_admin/objects", [&] {
            QJsonObject o = fakeClusterObject("Pod", pod);
            QJsonObject meta = o.value("metadata").toObject();
            meta.insert("annotations", QJsonObject{{"note", "second"}});
            o.insert("metadata", meta);
            return o;
        }()));
        const int afterChange = getsOf(apiPath);
        // The turn comes after the first fetch was dated at 1000 s, so afterMs is exactly the age
        // of the file at the second request.
        clock_ += std::chrono::milliseconds(afterMs);
        const std::optional<QString> again =
            cache->quickLookFile("fake-one", "default", "pods", pod, kubeCtl_);
        // The path is the same in both outcomes; a new fetch rewrites the file in place and does
        // not make another one beside it.
        QCOMPARE(again, first);
        QCOMPARE(getsOf(apiPath), afterChange + (fetchesAgain ? 1 : 0));
        QCOMPARE(readFile(*again).contains("note: second"), fetchesAgain);
        // Reuse leaves the date at 1000 s, so repeated requests do not stretch the window. After a
        // new fetch the date is the turned clock, 1005.001 s in the row just past the limit.
        QCOMPARE(cache->cacheTimes.value(*first),
                 fetchesAgain ? clock_ : QuickLookCache::Clock::time_point(1000s));
    }

    // A slow cluster: the five seconds count from when kubectl has given the object's YAML, not
    // from when it was asked, so a fetch that took two seconds is still reused 3.5 seconds
    // after it ended.
    void reuseCountsFromTheEndOfASlowFetch_data() {
        QTest::addColumn<int>("afterEndMs");
        QTest::addColumn<bool>("fetchesAgain");
        QTest::newRow("3.5 seconds after the end") << 3500 << false;
        QTest::newRow("six seconds after the end") << 6000 << true;
    }
    void reuseCountsFromTheEndOfASlowFetch() {
        QFETCH(int, afterEndMs);
        QFETCH(bool, fetchesAgain);
        using Clock = QuickLookCache::Clock;
        QTemporaryDir folder;
        QuickLookCache cache(folder.path());
        std::chrono::milliseconds turned{0};
        // This case needs time to pass during the fetch, which the fixed clock_ would not show.
        // The lambda refers to turned, so setting it later moves the cache's time forward without
        // waiting.
        cache.now = [&turned] { return Clock::now() + turned; }; // the real clock, turned on at will
        // Each row has its own object, so the delay set for one row's path cannot slow the other
        // row.
        const QString name = QStringLiteral("slow-%1").arg(afterEndMs);
        QVERIFY(cluster_.adminPost("/_admin/objects", fakeClusterObject("ConfigMap", name)));
        const QString apiPath = QStringLiteral("/api/v1/namespaces/default/configmaps/") + name;
        // The delay applies to one GET of exactly this path. The fetch that the six-second row
        // makes later is therefore answered without it.
        QVERIFY(cluster_.adminPost("/_admin/faults", QJsonObject{{"path", "^" + apiPath + "$"},
                                                                 {"method", "GET"},
                                                                 {"delaySeconds", 2},
                                                                 {"times", 1}}));

        const Clock::time_point asked = Clock::now();
        const std::optional<QString> file =
            cache.quickLookFile("fake-one", "default", "configmaps", name, kubeCtl_);
        QVERIFY(file);
        QVERIFY(Clock::now() - asked >= 2s); // the cluster did keep kubectl waiting
        // turned is still zero here, so the stored date is real time. A date taken when kubectl
        // was started would lie about two seconds earlier and fail this check.
        QVERIFY(cache.cacheTimes.value(*file) >= asked + 2s);
        const int gets = getsOf(apiPath);
        // With 3500 the file is about 3.5 seconds old counted from the end of the fetch but at
        // least 5.5 counted from its start, so only the first way of counting reuses it. That
        // leaves about 1.5 seconds for the real time spent between the steps.
        turned = std::chrono::milliseconds(afterEndMs);
        QCOMPARE(cache.quickLookFile("fake-one", "default", "configmaps", name, kubeCtl_), file);
        QCOMPARE(getsOf(apiPath), gets + (fetchesAgain ? 1 : 0));
    }

    // A fetch that fails gives no file, leaves the earlier file and its date as they were, and
    // the next request tries again.
    void failedFetchKeepsTheEarlierFile() {
        QTemporaryDir folder;
        auto cache = makeCache(folder);
        QVERIFY(cluster_.adminPost("/_admin/objects", fakeClusterObject("ConfigMap", "short-lived")));
        const std::optional<QString> file =
            cache->quickLookFile("fake-one", "default", "configmaps", "short-lived", kubeCtl_);
        QVERIFY(file);
        const QString earlier = readFile(*file);
        QVERIFY(earlier.contains("name: short-lived"));
        // Kept to show below that a failed fetch does not date the old file anew.
        const auto fetchedAt = cache->cacheTimes.value(*file);

        QVERIFY(cluster_.adminPost("/_admin/delete", QJsonObject{{"apiVersion", "v1"},
                                                                 {"kind", "ConfigMap"},
                                                                 {"namespace", "default"},
                                                                 {"name", "short-lived"}}));
        // Past the five seconds, because within them the file would be handed out without asking
        // the cluster and the deletion would go unnoticed.
        clock_ += 6s;
        const QString apiPath = QStringLiteral("/api/v1/namespaces/default/configmaps/short-lived");
        const int before = getsOf(apiPath);
        // The earlier file is still on disk, but it is not offered in place of the failed result.
        QCOMPARE(cache->quickLookFile("fake-one", "default", "configmaps", "short-lived", kubeCtl_),
                 std::nullopt);
        // Proves that the empty result came from a real attempt and not from skipping the fetch.
        QCOMPARE(getsOf(apiPath), before + 1);
        QCOMPARE(readFile(*file), earlier);
        QCOMPARE(cache->cacheTimes.value(*file), fetchedAt);
        // The clock has not moved since the failure, so a second request to the cluster shows that
        // failures are not remembered for five seconds the way fetched files are.
        QCOMPARE(cache->quickLookFile("fake-one", "default", "configmaps", "short-lived", kubeCtl_),
                 std::nullopt);
        QCOMPARE(getsOf(apiPath), before + 2);
    }

    // A pod and a service of one name, or one pod seen from two contexts, have a file each,
    // fetched from the window's own context; each holds its own object and keeps its own five
    // seconds.
    void eachObjectHasItsOwnFile() {
        QTemporaryDir folder;
        // Both objects are posted under one name, so only the kind can keep their files apart.
        QVERIFY(cluster_.adminPost(
            "/_admin/objects",
            QJsonArray{[] {
                           QJsonObject pod = fakeClusterObject("Pod", "shared");
                           pod.insert("spec",
                                      QJsonObject{{"containers",
                                                   QJsonArray{QJsonObject{{"name", "c"}, {"image", "i"}}}}});
                           return pod;
                       }(),
                       fakeClusterObject("Service", "shared")}));
        // Two cache objects write to one folder and see the same clock, so a clash of file names
        // would show as one file overwriting the other.
        auto pods = makeCache(folder);
        auto services = makeCache(folder);
        // Counted for one context, because the same API path is requested through fake-two further
        // down.
        const int podGets = getsOf("/api/v1/namespaces/default/pods/shared", "fake-one");
        const std::optional<QString> podFile =
            pods->quickLookFile("fake-one", "default", "pods", "shared", kubeCtl_);
        QVERIFY(podFile);
        QVERIFY(readFile(*podFile).contains("\nkind: Pod\n"));
        QCOMPARE(getsOf("/api/v1/namespaces/default/pods/shared", "fake-one"), podGets + 1);
        // The service is fetched one second after the pod, so the two files get different dates.
        clock_ += 1s;
        const std::optional<QString> serviceFile =
            services->quickLookFile("fake-one", "default", "services", "shared", kubeCtl_);
        QVERIFY(serviceFile);
        QVERIFY(*serviceFile != *podFile);
        QVERIFY(readFile(*serviceFile).contains("\nkind: Service\n"));
        // The pod's file is one second old here and is reused, although another file was written
        // to the folder in between. The count below stays at one fetch.
        QCOMPARE(pods->quickLookFile("fake-one", "default", "pods", "shared", kubeCtl_), podFile);
        QVERIFY(readFile(*podFile).contains("\nkind: Pod\n"));
        QCOMPARE(getsOf("/api/v1/namespaces/default/pods/shared", "fake-one"), podGets + 1);

        const int otherGets = getsOf("/api/v1/namespaces/default/pods/shared", "fake-two");
        // The same pod at the same moment but through another context: the file made through
        // fake-one must not answer for it, since the two contexts may be different clusters.
        const std::optional<QString> otherContext =
            pods->quickLookFile("fake-two", "default", "pods", "shared", kubeCtl_);
        QVERIFY(otherContext);
        QVERIFY(*otherContext != *podFile);
        QCOMPARE(getsOf("/api/v1/namespaces/default/pods/shared", "fake-two"), otherGets + 1);
        // The pod, the service and the pod seen through fake-two, and no other visible file left
        // behind by the writing.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    }

    // A secret's file holds its keys with masks, never its values, and only its owner can read
    // it; a config map of the same name beside it, left readable to all, changes nothing.
    void secretsAreMaskedAndOwnerOnly() {
        QTemporaryDir folder;
        auto configMaps = makeCache(folder);
        auto secrets = makeCache(folder);
        // The config map gets the name of a secret that the cluster already holds, so the two
        // files differ only in the kind.
        QJsonObject map = fakeClusterObject("ConfigMap", "db-credentials");
        map.insert("data", QJsonObject{{"visible", "plain-config-value"}});
        QVERIFY(cluster_.adminPost("/_admin/objects", map));

        const std::optional<QString> mapFile =
            configMaps->quickLookFile("fake-one", "default", "configmaps", "db-credentials", kubeCtl_);
        QVERIFY(mapFile);
        QVERIFY(readFile(*mapFile).contains("visible: plain-config-value"));
        // As an earlier version left it: readable by everyone.
        QVERIFY(QFile::setPermissions(*mapFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));

        // Fetched after the neighbouring file was opened to everyone, so the secret's permissions
        // cannot have been taken over from it.
        const std::optional<QString> secretFile =
            secrets->quickLookFile("fake-one", "default", "secrets", "db-credentials", kubeCtl_);
        QVERIFY(secretFile && *secretFile != *mapFile);
        const QString text = readFile(*secretFile);
        // The sizes are those of the decoded values: eight base64 characters without padding hold
        // 6 bytes, and four hold 3.
        QVERIFY2(text.contains("  password: \"<hidden: 6 bytes>\"\n  username: \"<hidden: 3 bytes>\"\n"),
                 qPrintable(text));
        // The base64 text must be gone as well as the plain text, since anyone can turn it back
        // into the value.
        QVERIFY(!text.contains("czNjcjN0"));
        QVERIFY(!text.contains("YXBw"));
        QVERIFY(text.contains("name: db-credentials"));
        const QFileDevice::Permissions permissions = QFileInfo(*secretFile).permissions();
        // The owner's bits are checked too, because a file without any permission would pass the
        // mask check below and still be of no use for a preview.
        QVERIFY(permissions & QFileDevice::ReadOwner);
        QVERIFY(permissions & QFileDevice::WriteOwner);
        QCOMPARE(permissions & kGroupOrOther, QFileDevice::Permissions());
    }

    // Every kind's file is for its owner alone (0600): config maps hold credentials as often as
    // secrets do. So is a file that replaces one left readable by everyone.
    void everyFileIsOwnerOnly_data() {
        // The rows with replacesReadable put a file in the place first, since opening an existing
        // file for writing keeps the permissions it already has.
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("replacesReadable");
        QTest::newRow("pod") << "pods"
                             << "web-7d4b9c8f6-abcde" << false;
        QTest::newRow("pod, over a readable file") << "pods"
                                                   << "web-7d4b9c8f6-abcde" << true;
        QTest::newRow("config map") << "configmaps"
                                    << "app-settings" << false;
        QTest::newRow("config map, over a readable file") << "configmaps"
                                                          << "app-settings" << true;
        QTest::newRow("secret") << "secrets"
                                << "app-credentials" << false;
    }
    void everyFileIsOwnerOnly() {
        QFETCH(QString, resource);
        QFETCH(QString, name);
        QFETCH(bool, replacesReadable);
        // The pod is part of the cluster's own objects, while the config map and the secret are
        // posted here. A secret's data has to be base64; a config map's is plain text.
        if (resource != "pods") {
            QJsonObject object = fakeClusterObject(resource == "secrets" ? "Secret" : "ConfigMap", name);
            object.insert("data", QJsonObject{{"password", resource == "secrets" ? "czNjcjN0" : "s3cr3t"}});
            QVERIFY(cluster_.adminPost("/_admin/objects", object));
        }
        QTemporaryDir folder;
        auto cache = makeCache(folder);
        // Asked for before the fetch, so that the old file can be put exactly where the cache will
        // write.
        const QString path = cache->filePath("fake-one", "default", resource, name);
        if (replacesReadable) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("left by an earlier version\n");
            old.close();
            // Set explicitly, because the permissions of a newly created file depend on the umask
            // of the process running the tests.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        }
        // The old file is on disk, but this new cache has no date for it, so it must fetch and not
        // hand the old text out. The check for the object's name below confirms that.
        const std::optional<QString> file =
            cache->quickLookFile("fake-one", "default", resource, name, kubeCtl_);
        QCOMPARE(file, path);
        QVERIFY(readFile(*file).contains("name: " + name));
        // The keyword struct is needed, since stat is also the name of the function called on the
        // next line.
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(*file).constData(), &status) == 0);
        // The mask drops the file type from st_mode but keeps the setuid, setgid and sticky bits,
        // so the comparison demands 0600 and none of those.
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
    }

    // Values of every shape kubectl prints: each key keeps its name and gets the exact size of
    // its value, and no value is left in the file.
    void everyShapeOfValueIsMasked() {
        QTemporaryDir folder;
        auto cache = makeCache(folder);
        // YAML can write a key this long in its explicit form, with "? " before the key and the
        // value on the next line after ": ". A mask that looks for key and value on one line would
        // miss it.
        const QString longKey(140, QLatin1Char('k'));
        // Each value pushes the YAML printer towards another way of writing it: blocks over
        // several lines, folded long text, quotes and escapes, or quotes that keep 12345 and true
        // from being read as a number and a boolean. Trailing line breaks count towards the size:
        // "kept" with three of them is 7 bytes.
        const QJsonObject stringData{
            {"multi", "line one\nline two\n"},
            {"keep", "kept\n\n\n"},
            {"lead", " leading space\nand more"},
            {"long", QString("spaced words ").repeated(12)},
            {"quoted", "it's: a \"quote\" " + QString("again ").repeated(15)},
            {"trailing", "line with trailing space \nnext line here"},
            {"unicode", QString::fromUtf8("caf\u00e9 \u2603 snow")},
            {"number", "12345"},
            {"truth", "true"},
            {"tab", "col1\tcol2"},
            {"empty", ""},
            {longKey, "long key value"},
        };
        QJsonObject data;
        QByteArray binary;
        // All 256 byte values once, so the decoded value is not valid text. Its base64 form has
        // 344 characters, yet the mask must say 256.
        for (int byte = 0; byte < 256; ++byte)
            binary += char(byte);
        data.insert("binary", QString::fromLatin1(binary.toBase64()));
        // Two bytes encode to four characters with one "=" of padding, which must not be counted.
        data.insert("short", QString::fromLatin1(QByteArray("pw").toBase64()));
        QJsonObject secret = fakeClusterObject("Secret", "shapes");
        secret.insert("data", data);
        secret.insert("stringData", stringData);
        QJsonObject meta = secret.value("metadata").toObject();
        // kubectl apply keeps a JSON copy of the whole object in this annotation, so a secret's
        // values appear there a second time and have to be masked there too.
        const QString applied =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact)) +
            "\n";
        meta.insert("annotations", QJsonObject{{"kubectl.kubernetes.io/last-applied-configuration", applied},
                                               {"team", "payments"}});
        secret.insert("metadata", meta);
        QVERIFY(cluster_.adminPost("/_admin/objects", secret));

        const std::optional<QString> file =
            cache->quickLookFile("fake-one", "default", "secrets", "shapes", kubeCtl_);
        QVERIFY(file);
        const QString text = readFile(*file);
        // Tells whether the key stands on a line of its own with exactly the mask for that many
        // bytes after it.
        auto maskedLine = [&text](const QString& key, qsizetype bytes) {
            // Three ways to write a key are accepted: bare, in double quotes, or in the explicit
            // form with the value on the next line. The key is escaped because the dots of the
            // annotation's name would otherwise match any character.
            const QString quotedKey =
                QStringLiteral("(%1|\"%1\"|\\? %1\\n\\s*)").arg(QRegularExpression::escape(key));
            // The mask must be followed by the end of the line, so a mask with a remainder of the
            // value behind it does not match.
            const QRegularExpression pattern(QStringLiteral("\\n\\s+") + quotedKey + QStringLiteral(": ") +
                                             QRegularExpression::escape(SecretYamlMask::maskText(bytes)) +
                                             QStringLiteral("(\\n|$)"));
            return pattern.match(text).hasMatch();
        };
        // Sizes are UTF-8 bytes and not characters: the unicode value has 11 characters but 14
        // bytes, because the accented letter takes two and the snowman three.
        for (auto it = stringData.begin(); it != stringData.end(); ++it)
            QVERIFY2(maskedLine(it.key(), it.value().toString().toUtf8().size()),
                     qPrintable(it.key() + "\n" + text));
        QVERIFY2(maskedLine("binary", 256), qPrintable(text));
        QVERIFY2(maskedLine("short", 2), qPrintable(text));
        // The annotation is masked as a whole, so its size is that of the complete JSON text with
        // the final line break.
        QVERIFY2(maskedLine("kubectl.kubernetes.io/last-applied-configuration", applied.toUtf8().size()),
                 qPrintable(text));
        // Other annotations stay readable; only the one that repeats the values is masked.
        QVERIFY(text.contains("    team: payments\n"));
        // Pieces of the values, none of which occurs in a key name, so a hit means that part of a
        // value got through. The binary value is searched by its first 12 characters, which would
        // be found even if the long text were broken into lines further on.
        const QStringList words{
            "line one",    "kept",           "leading", "spaced",
            "again again", "next line here", "snow",    "12345",
            "col1",        "long key value", "cHc=",    QString::fromLatin1(binary.toBase64().left(12))};
        for (const QString& word : words)
            QVERIFY2(!text.contains(word), qPrintable(word));
        QCOMPARE(QFileInfo(*file).permissions() & kGroupOrOther, QFileDevice::Permissions());
    }

    // With a stand-in kubectl that prints the same YAML for any name: the exact command, and a
    // file inside the cache folder whatever the name; a warning on standard error means no file.
    void commandAndFileOfAnyName_data() {
        // written is false where kubectl gives YAML but also writes to standard error.
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stderrText");
        QTest::addColumn<bool>("written");
        QTest::newRow("ordinary") << "default"
                                  << "web-1"
                                  << "" << true;
        // The recorder answers any name with the same YAML, so a file is written even for names
        // the real kubectl would turn down. That lets the path itself be tested.
        QTest::newRow("name climbing out") << "default"
                                           << "../../outside"
                                           << "" << true;
        QTest::newRow("namespace climbing out") << "../../up"
                                                << "x"
                                                << "" << true;
        QTest::newRow("warning on standard error") << "default"
                                                   << "web-1"
                                                   << "Warning: deprecated\n"
                                                   << false;
    }
    void commandAndFileOfAnyName() {
        QFETCH(QString, ns);
        QFETCH(QString, name);
        QFETCH(QString, stderrText);
        QFETCH(bool, written);
        QTemporaryDir root;
        // The cache folder lies three levels below root, so a path that climbed two levels would
        // still end inside root, where the listings at the end would show it.
        const QString cacheFolder = root.filePath("a/b/cache");
        QVERIFY(QDir().mkpath(cacheFolder));
        QuickLookCache cache(cacheFolder);
        const QString log = root.filePath("recorder.log");
        // This path applies to the whole process, not to one cache, so it has to be put back after
        // the call.
        setKubectlExecutablePath(TestPaths::recorder());
        // This form of quickLookFile() takes a function that makes the shell, which is how the
        // recorder's variables reach the one process the cache starts.
        const std::optional<QString> file = cache.quickLookFile("fake-one", ns, "pods", name, [&] {
            std::shared_ptr<Shell> shell = kubeCtl_.makeShell();
            shell->environment.insert("RECORDER_LOG", log);
            shell->environment.insert("RECORDER_STDOUT", "apiVersion: v1\nkind: Pod\n");
            shell->environment.insert("RECORDER_STDERR", stderrText);
            return shell;
        });
        // Put back before the first check, because a failed check returns from the function at
        // once and would leave the recorder in place for the cases after it.
        setKubectlExecutablePath(TestPaths::kubectl());

        // The whole log is parsed as one JSON document. Two recorded calls would not parse and
        // would leave the object empty, so the checks below also require a single call.
        const QJsonObject run = QJsonDocument::fromJson(readFile(log).toUtf8()).object();
        // The name comes last, behind "--", so kubectl cannot take it for an option. It is passed
        // as it is; escaping is for the file name alone.
        QCOMPARE(run.value("argv").toArray().toVariantList(),
                 QVariantList({"get", "--context=fake-one", "-n", ns, "pods", "-o", "yaml", "--", name}));
        QCOMPARE(run.value("env").toObject().value("KUBECONFIG").toString(), cluster_.kubeconfig());
        QCOMPARE(file.has_value(), written);
        if (written) {
            QCOMPARE(QFileInfo(*file).absolutePath(), cacheFolder);
            // The recorder printed a final line break, which the file does not have.
            QCOMPARE(readFile(*file), QStringLiteral("apiVersion: v1\nkind: Pod"));
        }
        // Anything written outside the cache folder would add an entry here or in the folder a.
        // Hidden entries are listed too, so a temporary file would show.
        const QStringList everything =
            QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(everything, QStringList({"a", "recorder.log"}));
        QCOMPARE(QDir(root.filePath("a")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"b"});
        // With a warning the folder stays empty, hidden files included, so nothing half written is
        // left there.
        QCOMPARE(QDir(cacheFolder).entryList(QDir::Files | QDir::Hidden).size(), written ? 1 : 0);
    }

    // Names that read as options reach kubectl after "--": the secret comes from the window's
    // cluster, and the server the name points at hears nothing. A name with "/" in it names no
    // single object for kubectl at all: no file, and still no other server.
    void optionLikeNamesReachOnlyTheWindowsCluster_data() {
        QTest::addColumn<QString>("nameFormat"); // %1: the other server's port
        QTest::addColumn<bool>("fetched");
        // Without a slash the whole text can be the name of one object, so kubectl finds the
        // secret that was posted under it.
        QTest::newRow("server as host and port") << "--server=127.0.0.1:%1" << true;
        // The slashes of the URL make kubectl read the argument as a resource and a name, so it
        // asks for no object and the cache has nothing to write.
        QTest::newRow("server as URL") << "--server=http://127.0.0.1:%1" << false;
    }
    void optionLikeNamesReachOnlyTheWindowsCluster() {
        QFETCH(QString, nameFormat);
        QFETCH(bool, fetched);
        FakeCluster other(QStringLiteral("none"));
        // The other server has to run and log, otherwise a request sent to it would leave no
        // trace. Its port is known only after the start, so the name is put together afterwards.
        QVERIFY2(other.start(), qPrintable(other.lastError()));
        const QString name = nameFormat.arg(other.port());
        // The secret is stored in the window's cluster under the odd name, so a fetch can succeed
        // there if the name is taken literally.
        QJsonObject secret = fakeClusterObject("Secret", name);
        secret.insert("data", QJsonObject{{"token", "c2VjcmV0"}});
        QVERIFY(cluster_.adminPost("/_admin/objects", secret));
        QTemporaryDir folder;
        auto cache = makeCache(folder);

        const std::optional<QString> file =
            cache->quickLookFile("fake-one", "default", "secrets", name, kubeCtl_);
        QCOMPARE(file.has_value(), fetched);
        if (fetched)
            QVERIFY2(readFile(*file).contains("name: " + name), qPrintable(readFile(*file)));
        // An absolute count is enough here, since no other step in this case asks for that path.
        QCOMPARE(getsOf("/api/v1/namespaces/default/secrets/" + name), fetched ? 1 : 0);
        // An empty log means that no request arrived, neither for the secret nor for anything else
        // kubectl asks a server on first contact.
        QCOMPARE(readFile(other.requestLogPath()), QString());
    }

    // A file that cannot be written: no item, the reason in the main window's console, and no
    // date, so the next request fetches again.
    void unwritableFile() {
        QTemporaryDir folder;
        auto cache = makeCache(folder);
        const QString path = cache->filePath("fake-one", "default", "configmaps", "app-config");
        // The fetch itself works, as the config map exists; only the writing fails, so the case
        // reaches the step after kubectl.
        QVERIFY(QDir().mkpath(path)); // a folder where the file should go
        // Set up before the request so that the entry is not missed.
        QSignalSpy entries(&console_, &ConsoleModel::entryReady);
        QCOMPARE(cache->quickLookFile("fake-one", "default", "configmaps", "app-config", kubeCtl_),
                 std::nullopt);
        // A date here would make the next request within five seconds hand out a path that holds
        // no file.
        QVERIFY(!cache->cacheTimes.contains(path));
        // The entry may come through the event loop after the call has returned, so the check
        // waits for it.
        QTRY_COMPARE(entries.size(), 1);
        const auto error = entries.first().at(1).value<std::optional<ConsoleError>>();
        QVERIFY(error);
        QVERIFY2(error->description.startsWith("Unable to write cache file: "),
                 qPrintable(error->description));
        // The text must go on after the fixed opening, so the reason for the failure is not left
        // empty.
        QVERIFY(error->description.size() > QStringLiteral("Unable to write cache file: ").size());
    }
};

// Runs the tests with a QCoreApplication, which needs no display. The include below is needed
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestQuickLookCache)
#include "tst_quicklookcache.moc"
