// The install rules run into fresh prefixes, and the application started from where they put it.
#include "support/fakecluster.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kId = QStringLiteral(MARROWVANE_BUNDLE_ID);

// An install: `root` holds the files, installed for `prefix` (the same unless staged with DESTDIR).
struct Install {
    QString root;
    QString prefix;
};

struct Run {
    bool ok = false; // exited normally with status 0
    QString output;  // standard output and error together
};
Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForStarted() && process.waitForFinished(180000);
    return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromLocal8Bit(process.readAll())};
}

Run install(const QString& prefix, const QString& destdir = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESTDIR"));
    if (!destdir.isEmpty())
        environment.insert(QStringLiteral("DESTDIR"), destdir);
    return run(QStringLiteral(MARROWVANE_CMAKE_COMMAND),
               {QStringLiteral("--install"), QStringLiteral(MARROWVANE_BUILD_DIR), QStringLiteral("--prefix"),
                prefix},
               environment);
}

// The raw value of a key in a desktop entry's main group.
QString desktopEntryValue(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inMainGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.section(QLatin1Char('='), 0, 0).trimmed() == key)
            return line.section(QLatin1Char('='), 1).trimmed();
    }
    return {};
}

// The arguments an Exec value stands for: the string escapes undone, then the words split as the
// desktop entry rules quote them, which are the POSIX shell's double quotes (so the shell splits them).
QStringList execArguments(const QString& value) {
    QString unescaped;
    for (qsizetype at = 0; at < value.size(); ++at) {
        if (value.at(at) != QLatin1Char('\\') || at + 1 == value.size()) {
            unescaped.append(value.at(at));
            continue;
        }
        const QChar next = value.at(++at);
        unescaped.append(next == QLatin1Char('s')   ? QChar(QLatin1Char(' '))
                         : next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                         : next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                         : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                                    : next);
    }
    unescaped.replace(QStringLiteral("%%"), QStringLiteral("%"));
    const Run split = run(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("eval \"set -- $1\"; printf '%s\\0' \"$@\""),
                           QStringLiteral("sh"), unescaped});
    QStringList arguments = split.output.split(QLatin1Char('\0'));
    arguments.removeLast(); // after the last NUL
    return split.ok ? arguments : QStringList{QStringLiteral("<unsplittable: %1>").arg(split.output)};
}

// The files below a folder by relative path, each with whether it is executable.
QMap<QString, bool> filesBelow(const QString& folder) {
    QMap<QString, bool> files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        files.insert(QDir(folder).relativeFilePath(entries.filePath()), entries.fileInfo().isExecutable());
    }
    return files;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// True once the request log holds a request of that method and path written after `from` bytes.
bool requested(const QString& log, qint64 from, const QString& method, const QString& path) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (request.value(QLatin1String("method")).toString() == method &&
            request.value(QLatin1String("path")).toString() == path)
            return true;
    }
    return false;
}
} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    // Spaces in every path, as a user's prefix or home may have.
    QTemporaryDir folder_{TestPaths::scratchDir() + QStringLiteral("/marrowvane install XXXXXX")};
    QMap<QString, Install> installs_;
    FakeCluster cluster_;

    // A fresh home for one start of the application, on the fake cluster unless `kubeconfig` says
    // otherwise, without a display.
    QProcessEnvironment startEnvironment(const QString& home, const QString& kubeconfig) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        environment.insert(QStringLiteral("KUBECONFIG"), kubeconfig);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    QString newHome(const QString& name) const {
        const QString home = folder_.filePath(QStringLiteral("home ") + name);
        return QDir().mkpath(home + QStringLiteral("/tmp")) ? home : QString();
    }

    void addInstallRows(const QStringList& names) {
        QTest::addColumn<QString>("name");
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }

    // Ends the application with SIGTERM, as a desktop session does; its exit status, -1 when it
    // did not end.
    static int terminate(QProcess& app) {
        app.terminate();
        if (!app.waitForFinished(30000))
            return -1;
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        const QString base = QDir(folder_.path()).canonicalPath();
        // Into the prefix it runs from.
        const QString prefix = base + QStringLiteral("/prefix");
        Run installed = install(prefix);
        QVERIFY2(installed.ok, qPrintable(installed.output));
        installs_.insert(QStringLiteral("--prefix"), {prefix, prefix});
        // Staged for /opt/marrowvane as a packager does, and run from the stage.
        installed = install(QStringLiteral("/opt/marrowvane"), base + QStringLiteral("/stage"));
        QVERIFY2(installed.ok, qPrintable(installed.output));
        installs_.insert(QStringLiteral("DESTDIR"),
                         {base + QStringLiteral("/stage/opt/marrowvane"), QStringLiteral("/opt/marrowvane")});
        // A prefix with the characters a desktop entry's Exec key must quote or escape (CMake itself
        // takes no backslash in a prefix).
        const QString odd = base + QStringLiteral("/it's \"odd\" $HOME `x` 100%");
        installed = install(odd);
        QVERIFY2(installed.ok, qPrintable(installed.output));
        installs_.insert(QStringLiteral("odd characters"), {odd, odd});

        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
    }

    // The app folder's links, pointing where the build's point: the kubectl found when configuring
    // and the Python runtime's prefix.
    void links_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("kubectl") << "libexec/marrowvane/kubectl";
        QTest::newRow("Python runtime") << "share/marrowvane/python3";
    }
    void links() {
        QFETCH(QString, path);
        const QFileInfo installed(installs_.value("--prefix").root + "/" + path);
        const QFileInfo built(TestPaths::appDir() + "/" + path);
        QVERIFY2(installed.isSymLink(), qPrintable(installed.filePath()));
        QVERIFY(built.isSymLink());
        QCOMPARE(installed.symLinkTarget(), built.symLinkTarget());
        QVERIFY(installed.exists());
    }

    // Every Starter Kit file, with its programs executable, as the user's copy needs them.
    void starterKit() {
        const QMap<QString, bool> source = filesBelow(TestPaths::sourceDir() + "/resources/Starter Kit");
        QVERIFY(source.values().contains(true));
        QCOMPARE(filesBelow(installs_.value("--prefix").root + "/share/marrowvane/Starter Kit"), source);
    }

    // The binary alone in bin/ and the demo's server without the tests' files.
    void leavesOutWhatTheTestsUse() {
        const QString root = installs_.value("--prefix").root;
        QCOMPARE(filesIn(root + "/bin"), QStringList{"marrowvane"});
        QVERIFY(QFileInfo(root + "/bin/marrowvane").isExecutable());
        QCOMPARE(filesIn(root + "/share/marrowvane/fakecluster"),
                 (QStringList{"execstream.py", "fakecluster.py", "k8s-proto-fields.json", "k8sproto.py",
                              "seed.py"}));
        QCOMPARE(
            QDir(root + "/share/marrowvane").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"Starter Kit", "fakecluster", "python3"}));
    }

    void icons_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
        QTest::newRow("scalable") << 0;
    }
    void icons() {
        QFETCH(int, size);
        const QString themes = installs_.value("--prefix").root + "/share/icons/hicolor/";
        if (size == 0) {
            QFile installed(themes + "scalable/apps/" + kId + ".svg");
            QFile drawn(TestPaths::sourceDir() + "/resources/desktop/app-icon.svg");
            QVERIFY(installed.open(QIODevice::ReadOnly) && drawn.open(QIODevice::ReadOnly));
            QCOMPARE(installed.readAll(), drawn.readAll());
            return;
        }
        QImageReader png(themes + QStringLiteral("%1x%1/apps/").arg(size) + kId + ".png");
        QCOMPARE(png.format(), QByteArray("png"));
        QCOMPARE(png.size(), QSize(size, size));
    }

    // Exec names the installed binary by the prefix it is installed for (never the DESTDIR stage),
    // quoted so that a desktop starts exactly that file; Icon names the installed icons.
    void desktopEntry_data() { addInstallRows({"--prefix", "DESTDIR", "odd characters"}); }
    void desktopEntry() {
        QFETCH(QString, name);
        const Install installed = installs_.value(name);
        const QString entry = installed.root + "/share/applications/" + kId + ".desktop";
        QCOMPARE(execArguments(desktopEntryValue(entry, "Exec")),
                 QStringList{installed.prefix + "/bin/marrowvane"});
        QCOMPARE(desktopEntryValue(entry, "Icon"), kId);
        const Run valid = run(QStringLiteral(MARROWVANE_DESKTOP_FILE_VALIDATE), {entry});
        QVERIFY2(valid.ok, qPrintable(valid.output));
        QVERIFY2(!valid.output.contains("error:") && !valid.output.contains("warning:"),
                 qPrintable(valid.output));
    }

    void metainfo() {
        const QString root = installs_.value("--prefix").root;
        const Run valid = run(QStringLiteral(MARROWVANE_APPSTREAMCLI),
                              {"validate", "--no-net", root + "/share/metainfo/" + kId + ".metainfo.xml"});
        QVERIFY2(valid.ok, qPrintable(valid.output));
    }

    void version_data() { addInstallRows({"--prefix", "DESTDIR", "odd characters"}); }
    void version() {
        QFETCH(QString, name);
        QProcess app;
        app.setProcessEnvironment(startEnvironment(newHome("version " + name), cluster_.kubeconfig()));
        app.start(installs_.value(name).root + "/bin/marrowvane", {"--version"});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(app.readAllStandardOutput()), "Marrowvane " MARROWVANE_VERSION "\n");
    }

    // A first start from the install: the Python runtime found below it, the Starter Kit copied
    // into the new actions folder, and the pods of the cluster listed through its kubectl.
    void startsAndListsPods_data() { addInstallRows({"--prefix", "DESTDIR"}); }
    void startsAndListsPods() {
        QFETCH(QString, name);
        const QString root = installs_.value(name).root;
        const QString home = newHome("start " + name);
        QVERIFY(!home.isEmpty());
        const qint64 logged = QFileInfo(cluster_.requestLogPath()).size();
        QProcess app;
        app.setProcessEnvironment(startEnvironment(home, cluster_.kubeconfig()));
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(root + "/bin/marrowvane");
        QVERIFY(app.waitForStarted());

        QString output;
        QVERIFY(QTest::qWaitFor(
            [&] {
                output += QString::fromLocal8Bit(app.readAllStandardOutput());
                return app.state() == QProcess::NotRunning ||
                       (output.contains("Python Path: ") && output.endsWith('\n'));
            },
            60000));
        QVERIFY2(output.contains("Python Path: "), qPrintable(output));
        QVERIFY2(output.contains("Python interpreter: " + root + "/share/marrowvane/python3/"),
                 qPrintable(output));
        QTRY_VERIFY_WITH_TIMEOUT(
            requested(cluster_.requestLogPath(), logged, "GET", "/api/v1/namespaces/default/pods"), 60000);
        const QString copied = home + "/.local/share/Marrowvane/Actions/Starter Kit";
        QTRY_COMPARE_WITH_TIMEOUT(filesBelow(copied), filesBelow(root + "/share/marrowvane/Starter Kit"),
                                  30000);
        QCOMPARE(terminate(app), 0);
    }

    // --demo starts the server installed beside the application, and kubectl can list its pods.
    void demo() {
        const QString home = newHome("demo");
        QVERIFY(!home.isEmpty());
        QProcess app;
        app.setProcessEnvironment(startEnvironment(home, QString()));
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(installs_.value("--prefix").root + "/bin/marrowvane", {"--demo"});
        QVERIFY(app.waitForStarted());
        // The interpreter starts after the demo cluster is up; without it the start-up ends there.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return app.state() == QProcess::NotRunning || app.peek(1 << 16).contains("Python Path: ");
            },
            60000));
        QVERIFY2(app.peek(1 << 16).contains("Python Path: "), "the demo did not start (its reason is above)");
        QString kubeconfig;
        QDirIterator found(home + "/tmp", {"kubeconfig"}, QDir::Files, QDirIterator::Subdirectories);
        if (found.hasNext())
            kubeconfig = found.next();
        QVERIFY2(!kubeconfig.isEmpty(), "the demo wrote no kubeconfig");
        const Run pods = run(TestPaths::kubectl(), {"--kubeconfig", kubeconfig, "get", "pods", "-o", "name"});
        QVERIFY2(pods.ok && pods.output.startsWith("pod/"), qPrintable(pods.output));
        QCOMPARE(terminate(app), 0);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
