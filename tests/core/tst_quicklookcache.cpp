/*
 * Checks the quick-look cache end to end: kubectl fetches objects from a fake cluster, and the
 * cluster's request log tells a fetch from a reuse. Tests post objects through adminPost, ask
 * quickLookFile for a file, then look at its text, date and permissions. The cluster serves the
 * whole run, so request counts are compared with an earlier count or belong to a name used nowhere
 * else. Caches built by makeCache read their time from clock_, which init turns back before the
 * next test or data row.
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

using namespace std::chrono_literals;

namespace {
// A file that cannot be opened reads as a null string, which compares equal to an empty one. A
// missing request log therefore counts as no requests, and tests check the returned optional
// before they trust the text.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Masking with these six flags leaves nothing for a file with mode 0600, but ReadGroup and
// ReadOther for 0644. The mask is needed because Qt also reports the current user's rights as
// flags of their own, so comparing the whole set with the owner's flags would not do.
constexpr QFileDevice::Permissions kGroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

// QTest runs the private slots in the order they are declared; a slot ending in _data supplies the
// rows for the slot it is named after, and init runs again before each row.
class TestQuickLookCache : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    KubeCtl kubeCtl_;
    // The resolver set in initTestCase hands out this object's address, so errors from a fetch
    // arrive here until cleanupTestCase clears the resolver.
    ConsoleModel console_;
    // Caches made in one test share this time, so one step forward ages the files of both caches
    // where a test has two.
    QuickLookCache::Clock::time_point clock_;

    // A cache in a fresh folder whose clock the test turns.
    std::unique_ptr<QuickLookCache> makeCache(const QTemporaryDir& folder) {
        auto cache = std::make_unique<QuickLookCache>(folder.path());
        // The lambda reads clock_ at each call, so a test moves time by changing the member and
        // never touches the cache again.
        cache->now = [this] { return clock_; };
        return cache;
    }

    // How often kubectl asked the fake cluster for this one object.
    int getsOf(const QString& apiPath) const {
        int count = 0;
        // The log is read from the start at each call and only grows during the tests, so callers
        // subtract a count taken earlier.
        const QStringList lines =
            readFile(cluster_.requestLogPath()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // A line that is not complete JSON parses to an empty object, which matches neither
            // method nor path and is not counted. The path must match in full: a listing of
            // .../pods does not count for .../pods/shared.
            const QJsonObject request = QJsonDocument::fromJson(line.toUtf8()).object();
            if (request.value("method").toString() == QLatin1String("GET") &&
                request.value("path").toString() == apiPath)
                ++count;
        }
        return count;
    }

    // Gives the text to compare a cached file with. Its own GET lands in the same request log, so
    // a count taken before this call is no longer a valid baseline after it.
    QString kubectlGet(const QString& ns, const QString& resource, const QString& name) const {
        return kubeCtl_.makeShell()
            ->runSync({"kubectl", "get", "-n", ns, resource, name, "-o", "yaml"}, false, {})
            .output;
    }

private Q_SLOTS:
    void initTestCase() {
        // QSignalSpy keeps signal arguments as QVariants; unwritableFile later takes the optional
        // error out of one.
        qRegisterMetaType<std::optional<ConsoleError>>();
        setKubectlExecutablePath(TestPaths::kubectl());
        setMainConsoleResolver([this] { return &console_; });
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        kubeCtl_.configPath = cluster_.kubeconfig();
    }
    void cleanupTestCase() { setMainConsoleResolver({}); }
    // The start lies away from the clock's epoch on purpose: cacheTimes.value() gives a default
    // time point, the epoch, for a path without a date, so 1000s can only come from a recorded
    // fetch.
    void init() { clock_ = QuickLookCache::Clock::time_point(1000s); }

    // The Part's name for every ordinary object; a name from a bad listing that holds "/" (or
    // "%", the escape) is written so that the file still lies directly in the cache folder.
    void fileName_data() {
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("namespace and name") << "dev"
                                            << "web"
                                            << "dev-web.yaml";
        QTest::newRow("all namespaces, unchanged") << "All Namespaces"
                                                   << "web"
                                                   << "All Namespaces-web.yaml";
        QTest::newRow("dots and hyphens kept") << "kube-system"
                                               << "coredns.v1..x"
                                               << "kube-system-coredns.v1..x.yaml";
        // Only the slashes are rewritten, three of them here; the dots may stay, because without a
        // separator ".." is just part of one file name.
        QTest::newRow("name climbing out") << "default"
                                           << "../../../tmp/x"
                                           << "default-..%2F..%2F..%2Ftmp%2Fx.yaml";
        QTest::newRow("namespace climbing out") << "../.."
                                                << "x"
                                                << "..%2F..-x.yaml";
        // An empty namespace still leaves its hyphen in front, so the result starts with "-" and
        // can't be taken for an absolute path.
        QTest::newRow("an absolute name") << ""
                                          << "/etc/passwd"
                                          << "-%2Fetc%2Fpasswd.yaml";
        // Escaping "%" keeps different names apart: "a/b" becomes "a%2Fb", so an object really
        // named "a%2Fb" has to become "a%252Fb" or the two would share a file.
        QTest::newRow("escape is escaped") << "default"
                                           << "a%2Fb"
                                           << "default-a%252Fb.yaml";
    }
    void fileName() {
        QFETCH(QString, ns);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(QuickLookCache::fileName(ns, name), expected);
        // The folder need not exist, since QFileInfo works on the path's text here. absolutePath
        // drops the last component, so it equals the folder only if the name brought in no
        // separator of its own.
        QuickLookCache cache(QStringLiteral("/cache/folder"));
        QCOMPARE(QFileInfo(cache.filePath(ns, name)).absolutePath(), QStringLiteral("/cache/folder"));
    }

    // Within five seconds of its fetch a file is handed out again without kubectl; later it is
    // fetched again and rewritten with what kubectl prints now.
    void reuseWindow_data() {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("fetchesAgain");
        QTest::newRow("at once") << 0 << false;
        // The limit itself still counts as fresh: an age of 5000 ms reuses the file, 5001 ms does
        // not.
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
        QVERIFY(cluster_.adminPost("/_admin/objects", [&] {
            QJsonObject o = fakeClusterObject("Pod", pod);
            // QJsonObject hands out nested objects as copies, so the changed metadata has to be
            // inserted back into the pod to take effect.
            QJsonObject meta = o.value("metadata").toObject();
            meta.insert("annotations", QJsonObject{{"note", "first"}});
            o.insert("metadata", meta);
            return o;
        }()));
        // All rows use the same pod and the log carries on from row to row, so only the difference
        // from here means anything.
        const int before = getsOf(apiPath);

        const std::optional<QString> first = cache->quickLookFile("default", "pods", pod, kubeCtl_);
        QVERIFY(first);
        QCOMPARE(*first, folder.filePath("default-" + pod + ".yaml"));
        QCOMPARE(getsOf(apiPath), before + 1);
        QCOMPARE(readFile(*first), kubectlGet("default", "pods", pod)); // as runSync gives it
        QVERIFY(readFile(*first).contains("note: first"));

        // The cluster's object changes while the cached file does not, so the note in the file
        // tells which fetch it came from.
        QVERIFY(cluster_.adminPost("/_admin/objects", [&] {
            QJsonObject o = fakeClusterObject("Pod", pod);
            QJsonObject meta = o.value("metadata").toObject();
            meta.insert("annotations", QJsonObject{{"note", "second"}});
            o.insert("metadata", meta);
            return o;
        }()));
        // Counted afresh because kubectlGet above asked for this pod as well.
        const int afterChange = getsOf(apiPath);
        clock_ += std::chrono::milliseconds(afterMs);
        const std::optional<QString> again = cache->quickLookFile("default", "pods", pod, kubeCtl_);
        // The path is the same for a reused and a rewritten file; only the count, the note and the
        // date below can tell the two apart.
        QCOMPARE(again, first);
        QCOMPARE(getsOf(apiPath), afterChange + (fetchesAgain ? 1 : 0));
        QCOMPARE(readFile(*again).contains("note: second"), fetchesAgain);
        // Reuse must not push the date forward, or a file asked for often would never be fetched
        // again. After 5000 ms the date is still 1000 s; after 5001 ms it is 1005.001 s.
        QCOMPARE(cache->cacheTimes.value(*first),
                 fetchesAgain ? clock_ : QuickLookCache::Clock::time_point(1000s));
    }

    // A slow cluster: the five seconds count from when kubectl has given the object's YAML, not
    // from when it was asked, so a fetch that took two seconds is still reused 3.5 seconds
    // after it ended.
    void reuseCountsFromTheEndOfASlowFetch_data() {
        QTest::addColumn<int>("afterEndMs");
        QTest::addColumn<bool>("fetchesAgain");
        // Counted from the question this would be 2 + 3.5 = 5.5 seconds, past the window, so the
        // row fails if the date is taken before kubectl runs.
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
        // clock_ would stand still during the fetch and could not tell its start from its end, so
        // this cache runs on real time plus an offset that the test raises later.
        cache.now = [&turned] { return Clock::now() + turned; }; // the real clock, turned on at will
        // Each row has an object of its own, so the single delay below and the counted path belong
        // to that row alone.
        const QString name = QStringLiteral("slow-%1").arg(afterEndMs);
        QVERIFY(cluster_.adminPost("/_admin/objects", fakeClusterObject("ConfigMap", name)));
        const QString apiPath = QStringLiteral("/api/v1/namespaces/default/configmaps/") + name;
        // The pattern is anchored at both ends, so other requests kubectl makes are not slowed,
        // and with times set to 1 the second fetch of the six-second row gets its answer without
        // the delay.
        QVERIFY(cluster_.adminPost("/_admin/faults", QJsonObject{{"path", "^" + apiPath + "$"},
                                                                 {"method", "GET"},
                                                                 {"delaySeconds", 2},
                                                                 {"times", 1}}));

        const Clock::time_point asked = Clock::now();
        const std::optional<QString> file = cache.quickLookFile("default", "configmaps", name, kubeCtl_);
        QVERIFY(file);
        QVERIFY(Clock::now() - asked >= 2s); // the cluster did keep kubectl waiting
        // A date taken when the fetch began would lie close to asked and fail here.
        QVERIFY(cache.cacheTimes.value(*file) >= asked + 2s);
        const int gets = getsOf(apiPath);
        // Real time keeps running as well, so the file's age is slightly more than this offset;
        // 3.5 seconds leave about 1.5 seconds of slack before the window closes.
        turned = std::chrono::milliseconds(afterEndMs);
        QCOMPARE(cache.quickLookFile("default", "configmaps", name, kubeCtl_), file);
        QCOMPARE(getsOf(apiPath), gets + (fetchesAgain ? 1 : 0));
    }

    // A fetch that fails gives no file, leaves the earlier file and its date as they were, and
    // the next request tries again.
    void failedFetchKeepsTheEarlierFile() {
        QTemporaryDir folder;
        auto cache = makeCache(folder);
        QVERIFY(cluster_.adminPost("/_admin/objects", fakeClusterObject("ConfigMap", "short-lived")));
        const std::optional<QString> file =
            cache->quickLookFile("default", "configmaps", "short-lived", kubeCtl_);
        QVERIFY(file);
        const QString earlier = readFile(*file);
        QVERIFY(earlier.contains("name: short-lived"));
        const auto fetchedAt = cache->cacheTimes.value(*file);

        // With the object gone from the cluster, kubectl's next get fails.
        QVERIFY(cluster_.adminPost("/_admin/delete", QJsonObject{{"apiVersion", "v1"},
                                                                 {"kind", "ConfigMap"},
                                                                 {"namespace", "default"},
                                                                 {"name", "short-lived"}}));
        // Six seconds lie past the window; within it the earlier file would be handed out and the
        // failure never seen.
        clock_ += 6s;
        const QString apiPath = QStringLiteral("/api/v1/namespaces/default/configmaps/short-lived");
        const int before = getsOf(apiPath);
        QCOMPARE(cache->quickLookFile("default", "configmaps", "short-lived", kubeCtl_), std::nullopt);
        QCOMPARE(getsOf(apiPath), before + 1);
        QCOMPARE(readFile(*file), earlier);
        QCOMPARE(cache->cacheTimes.value(*file), fetchedAt);
        // The clock has not moved since the failed call, so had that call set a date, this one
        // would reuse the file and the count would stay at before + 1.
        QCOMPARE(cache->quickLookFile("default", "configmaps", "short-lived", kubeCtl_), std::nullopt);
        QCOMPARE(getsOf(apiPath), before + 2);
    }

    // A pod and a service of one name share the file; each table reuses it within its own five
    // seconds, whatever the other table wrote into it meanwhile.
    void kindsOfOneNameShareTheFile() {
        QTemporaryDir folder;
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
        auto pods = makeCache(folder);
        // Two caches on one folder stand for two tables: they write the same path but keep their
        // dates apart.
        auto services = makeCache(folder);
        const std::optional<QString> podFile = pods->quickLookFile("default", "pods", "shared", kubeCtl_);
        QVERIFY(podFile);
        // The line breaks around the text make it match the top-level kind only, not an indented
        // field of the same name.
        QVERIFY(readFile(*podFile).contains("\nkind: Pod\n"));
        clock_ += 1s;
        QCOMPARE(services->quickLookFile("default", "services", "shared", kubeCtl_), podFile);
        QVERIFY(readFile(*podFile).contains("\nkind: Service\n"));
        const int gets = getsOf("/api/v1/namespaces/default/pods/shared");
        // For this cache the file is one second old, fetched at 1000 s and asked for at 1001 s, so
        // it is reused although the services' cache has overwritten it in between.
        QCOMPARE(pods->quickLookFile("default", "pods", "shared", kubeCtl_), podFile);
        QCOMPARE(getsOf("/api/v1/namespaces/default/pods/shared"), gets);
        QVERIFY(readFile(*podFile).contains("\nkind: Service\n"));
    }

    // A secret's file holds its keys with masks, never its values, and only its owner can read
    // it, even when it replaces a readable file of another kind's object of the same name.
    void secretsAreMaskedAndOwnerOnly() {
        QTemporaryDir folder;
        auto configMaps = makeCache(folder);
        auto secrets = makeCache(folder);
        // The secret of this name is already in the cluster; the config map is added so that both
        // kinds lead to the same file.
        QJsonObject map = fakeClusterObject("ConfigMap", "db-credentials");
        map.insert("data", QJsonObject{{"visible", "plain-config-value"}});
        QVERIFY(cluster_.adminPost("/_admin/objects", map));

        const std::optional<QString> mapFile =
            configMaps->quickLookFile("default", "configmaps", "db-credentials", kubeCtl_);
        QVERIFY(mapFile);
        QVERIFY(readFile(*mapFile).contains("visible: plain-config-value"));
        // Writing into an existing file normally keeps its permissions, so the check at the end
        // proves something only if others could read the file at this point.
        QVERIFY2(QFileInfo(*mapFile).permissions() & QFileDevice::ReadOther, "precondition: a readable file");

        const std::optional<QString> secretFile =
            secrets->quickLookFile("default", "secrets", "db-credentials", kubeCtl_);
        QCOMPARE(secretFile, mapFile);
        const QString text = readFile(*secretFile);
        // The mask gives the size of the decoded value: eight base64 characters without padding
        // make 6 bytes, four make 3.
        QVERIFY2(text.contains("  password: \"<hidden: 6 bytes>\"\n  username: \"<hidden: 3 bytes>\"\n"),
                 qPrintable(text));
        // The encoded form must be gone too, since base64 can be turned back by anyone.
        QVERIFY(!text.contains("czNjcjN0"));
        QVERIFY(!text.contains("YXBw"));
        QVERIFY(text.contains("name: db-credentials"));
        const QFileDevice::Permissions permissions = QFileInfo(*secretFile).permissions();
        QVERIFY(permissions & QFileDevice::ReadOwner);
        QVERIFY(permissions & QFileDevice::WriteOwner);
        QCOMPARE(permissions & kGroupOrOther, QFileDevice::Permissions());
    }

    // Values of every shape kubectl prints: each key keeps its name and gets the exact size of
    // its value, and no value is left in the file.
    void everyShapeOfValueIsMasked() {
        QTemporaryDir folder;
        auto cache = makeCache(folder);
        // A key this long is printed in YAML's explicit form, "? key" with ": value" on the line
        // below, which the last alternative in maskedLine's pattern accepts.
        const QString longKey(140, QLatin1Char('k'));
        // The samples push the printer into different styles: blocks, kept line breaks, folded and
        // quoted text, and words that look like a number or a boolean. Sizes are counted in UTF-8
        // bytes, so the unicode sample is 14 bytes although it has 11 characters.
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
        // Holds each byte value once, so it is not valid text. Its base64 form has 344 characters,
        // and the mask must give 256, the decoded size.
        QByteArray binary;
        for (int byte = 0; byte < 256; ++byte)
            binary += char(byte);
        data.insert("binary", QString::fromLatin1(binary.toBase64()));
        data.insert("short", QString::fromLatin1(QByteArray("pw").toBase64()));
        QJsonObject secret = fakeClusterObject("Secret", "shapes");
        secret.insert("data", data);
        secret.insert("stringData", stringData);
        QJsonObject meta = secret.value("metadata").toObject();
        // kubectl apply keeps a copy of the applied object in this annotation, here with the same
        // data inside, so masking the data block alone would leave the values readable further up
        // in the file.
        const QString applied =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact)) +
            "\n";
        meta.insert("annotations", QJsonObject{{"kubectl.kubernetes.io/last-applied-configuration", applied},
                                               {"team", "payments"}});
        secret.insert("metadata", meta);
        QVERIFY(cluster_.adminPost("/_admin/objects", secret));

        const std::optional<QString> file = cache->quickLookFile("default", "secrets", "shapes", kubeCtl_);
        QVERIFY(file);
        const QString text = readFile(*file);
        // Accepts the key plain, in double quotes or in explicit form, then demands the exact mask
        // up to the end of the line, so a remainder of the value behind the mask fails too. The
        // key is escaped because the annotation's dots would otherwise match any character.
        auto maskedLine = [&text](const QString& key, qsizetype bytes) {
            const QString quotedKey =
                QStringLiteral("(%1|\"%1\"|\\? %1\\n\\s*)").arg(QRegularExpression::escape(key));
            const QRegularExpression pattern(QStringLiteral("\\n\\s+") + quotedKey + QStringLiteral(": ") +
                                             QRegularExpression::escape(SecretYamlMask::maskText(bytes)) +
                                             QStringLiteral("(\\n|$)"));
            return pattern.match(text).hasMatch();
        };
        for (auto it = stringData.begin(); it != stringData.end(); ++it)
            QVERIFY2(maskedLine(it.key(), it.value().toString().toUtf8().size()),
                     qPrintable(it.key() + "\n" + text));
        QVERIFY2(maskedLine("binary", 256), qPrintable(text));
        QVERIFY2(maskedLine("short", 2), qPrintable(text));
        QVERIFY2(maskedLine("kubectl.kubernetes.io/last-applied-configuration", applied.toUtf8().size()),
                 qPrintable(text));
        // Of the two annotations only the one that copies the data is masked.
        QVERIFY(text.contains("    team: payments\n"));
        // Fragments rather than whole values, because a long value may be printed across several
        // lines and a search for all of it would find nothing even if it were there.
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
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stderrText");
        QTest::addColumn<bool>("written");
        QTest::newRow("ordinary") << "default"
                                  << "web-1"
                                  << "" << true;
        QTest::newRow("name climbing out") << "default"
                                           << "../../outside"
                                           << "" << true;
        QTest::newRow("namespace climbing out") << "../../up"
                                                << "x"
                                                << "" << true;
        // Standard output carries the same complete YAML as in the other rows, so only the warning
        // can be the reason for no file.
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
        // The cache lies three levels down so that a path climbing out would still land inside
        // root and be noticed: "../../up-x.yaml" from here is a/up-x.yaml, which the listing of
        // "a" below would show.
        const QString cacheFolder = root.filePath("a/b/cache");
        QVERIFY(QDir().mkpath(cacheFolder));
        QuickLookCache cache(cacheFolder);
        const QString log = root.filePath("recorder.log");
        setKubectlExecutablePath(TestPaths::recorder());
        // This call takes a maker of shells instead of a KubeCtl. Starting from kubeCtl_'s own
        // shell keeps its KUBECONFIG, and the recorder's settings go into this one shell rather
        // than the test's environment.
        const std::optional<QString> file = cache.quickLookFile(ns, "pods", name, [&] {
            std::shared_ptr<Shell> shell = kubeCtl_.makeShell();
            shell->environment.insert("RECORDER_LOG", log);
            shell->environment.insert("RECORDER_STDOUT", "apiVersion: v1\nkind: Pod\n");
            shell->environment.insert("RECORDER_STDERR", stderrText);
            return shell;
        });
        // Put back before the first check, since a failing QCOMPARE returns at once and would
        // leave later tests running the recorder.
        setKubectlExecutablePath(TestPaths::kubectl());

        const QJsonObject run = QJsonDocument::fromJson(readFile(log).toUtf8()).object();
        // The name comes last, behind "--", so a leading hyphen can't turn it into an option.
        QCOMPARE(run.value("argv").toArray().toVariantList(),
                 QVariantList({"get", "-n", ns, "pods", "-o", "yaml", "--", name}));
        QCOMPARE(run.value("env").toObject().value("KUBECONFIG").toString(), cluster_.kubeconfig());
        QCOMPARE(file.has_value(), written);
        if (written) {
            QCOMPARE(QFileInfo(*file).absolutePath(), cacheFolder);
            // The recorder printed a line break at the end; the file holds the output without it.
            QCOMPARE(readFile(*file), QStringLiteral("apiVersion: v1\nkind: Pod"));
        }
        const QStringList everything =
            QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(everything, QStringList({"a", "recorder.log"}));
        QCOMPARE(QDir(root.filePath("a")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"b"});
        // Hidden files count as well, so a temporary file left beside the result, or after a
        // refused one, would be noticed.
        QCOMPARE(QDir(cacheFolder).entryList(QDir::Files | QDir::Hidden).size(), written ? 1 : 0);
    }

    // Names that read as options reach kubectl after "--": the secret comes from the window's
    // cluster, and the server the name points at hears nothing. A name with "/" in it names no
    // single object for kubectl at all: no file, and still no other server.
    void optionLikeNamesReachOnlyTheWindowsCluster_data() {
        QTest::addColumn<QString>("nameFormat"); // %1: the other server's port
        QTest::addColumn<bool>("fetched");
        QTest::newRow("server as host and port") << "--server=127.0.0.1:%1" << true;
        QTest::newRow("server as URL") << "--server=http://127.0.0.1:%1" << false;
    }
    void optionLikeNamesReachOnlyTheWindowsCluster() {
        QFETCH(QString, nameFormat);
        QFETCH(bool, fetched);
        // A second server that should stay untouched; its port goes into the object's name so that
        // a name read as an option would lead kubectl there.
        FakeCluster other(QStringLiteral("none"));
        QVERIFY2(other.start(), qPrintable(other.lastError()));
        const QString name = nameFormat.arg(other.port());
        QJsonObject secret = fakeClusterObject("Secret", name);
        secret.insert("data", QJsonObject{{"token", "c2VjcmV0"}});
        QVERIFY(cluster_.adminPost("/_admin/objects", secret));
        QTemporaryDir folder;
        auto cache = makeCache(folder);

        const std::optional<QString> file = cache->quickLookFile("default", "secrets", name, kubeCtl_);
        QCOMPARE(file.has_value(), fetched);
        if (fetched)
            QVERIFY2(readFile(*file).contains("name: " + name), qPrintable(readFile(*file)));
        // No earlier count is needed, as no other row or test uses this name.
        QCOMPARE(getsOf("/api/v1/namespaces/default/secrets/" + name), fetched ? 1 : 0);
        QCOMPARE(readFile(other.requestLogPath()), QString());
    }

    // A file that cannot be written: no item, the reason in the main window's console, and no
    // date, so the next request fetches again.
    void unwritableFile() {
        QTemporaryDir folder;
        auto cache = makeCache(folder);
        const QString path = cache->filePath("default", "app-config");
        // A folder in the file's place makes writing fail for any user, even one whom permission
        // bits would not stop.
        QVERIFY(QDir().mkpath(path)); // a folder where the file should go
        QSignalSpy entries(&console_, &ConsoleModel::entryReady);
        QCOMPARE(cache->quickLookFile("default", "configmaps", "app-config", kubeCtl_), std::nullopt);
        QVERIFY(!cache->cacheTimes.contains(path));
        // The entry may reach the console after quickLookFile has returned, so the check waits for
        // it.
        QTRY_COMPARE(entries.size(), 1);
        const auto error = entries.first().at(1).value<std::optional<ConsoleError>>();
        QVERIFY(error);
        QVERIFY2(error->description.startsWith("Unable to write cache file: "),
                 qPrintable(error->description));
        // Something has to follow the prefix, so a message without a reason does not pass.
        QVERIFY(error->description.size() > QStringLiteral("Unable to write cache file: ").size());
    }
};

// Runs with a QCoreApplication, which gives the signals an event loop without needing a display.
QTEST_GUILESS_MAIN(TestQuickLookCache)
#include "tst_quicklookcache.moc"
