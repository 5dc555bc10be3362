// The Debian package cpack made from this build: its files, what it depends on, and its binary run
// from the unpacked files.
#include "support/testpaths.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kId = QStringLiteral(MARROWVANE_BUNDLE_ID);

struct Run {
    bool ok = false;
    QString output; // standard output alone
};
Run dpkgDeb(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(MARROWVANE_DPKG_DEB), arguments);
    const bool finished = process.waitForStarted() && process.waitForFinished(120000);
    return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// One line of the package's file list: its mode ("-rwxr-xr-x") and, for a link, its target.
struct Entry {
    QString mode;
    QString target;
};
} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    const QString package_ = QStringLiteral(MARROWVANE_DEB_PATH);
    QMap<QString, Entry> files_; // by absolute path in the installed system
    QTemporaryDir unpacked_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFileInfo::exists(package_), qPrintable(package_));
        const Run list = dpkgDeb({"--contents", package_});
        QVERIFY(list.ok);
        // "MODE OWNER SIZE DATE TIME ./PATH[ -> TARGET]"; paths may hold spaces.
        static const QRegularExpression line(R"(^(\S+)\s+\S+\s+\d+\s+\S+\s+\S+\s+\.(/.*?)(?: -> (.*))?$)");
        for (const QString& text : list.output.split('\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = line.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            QString path = match.captured(2);
            if (path.size() > 1 && path.endsWith('/'))
                path.chop(1);
            files_.insert(path, {match.captured(1), match.captured(3)});
        }
        QVERIFY(unpacked_.isValid());
        QVERIFY(dpkgDeb({"--extract", package_, unpacked_.path()}).ok);
    }

    // The package holds the application as an install under /usr lays it out.
    void contents_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QChar>("type");       // '-' a file, 'x' an executable file, 'l' a link
        QTest::addColumn<QString>("linkedAs"); // for a link: the app folder's link it copies
        QTest::newRow("the binary") << "/usr/bin/marrowvane" << QChar('x') << "";
        QTest::newRow("the kubectl link")
            << "/usr/libexec/marrowvane/kubectl" << QChar('l') << "libexec/marrowvane/kubectl";
        QTest::newRow("the Python runtime link")
            << "/usr/share/marrowvane/python3" << QChar('l') << "share/marrowvane/python3";
        QTest::newRow("a Starter Kit program")
            << "/usr/share/marrowvane/Starter Kit/Describe Pod/main.sh" << QChar('x') << "";
        QTest::newRow("the demo cluster's server")
            << "/usr/share/marrowvane/fakecluster/fakecluster.py" << QChar('-') << "";
        QTest::newRow("the desktop entry")
            << "/usr/share/applications/" + kId + ".desktop" << QChar('-') << "";
        QTest::newRow("the scalable icon")
            << "/usr/share/icons/hicolor/scalable/apps/" + kId + ".svg" << QChar('-') << "";
        QTest::newRow("the 48 px icon")
            << "/usr/share/icons/hicolor/48x48/apps/" + kId + ".png" << QChar('-') << "";
        QTest::newRow("the AppStream data")
            << "/usr/share/metainfo/" + kId + ".metainfo.xml" << QChar('-') << "";
    }
    void contents() {
        QFETCH(QString, path);
        QFETCH(QChar, type);
        QFETCH(QString, linkedAs);
        QVERIFY2(files_.contains(path), qPrintable(files_.keys().join('\n')));
        const Entry entry = files_.value(path);
        if (type == 'l') {
            QCOMPARE(entry.mode.at(0), 'l');
            QCOMPARE(entry.target, QFileInfo(TestPaths::appDir() + "/" + linkedAs).symLinkTarget());
            return;
        }
        QCOMPARE(entry.mode.at(0), '-');
        QCOMPARE(entry.mode.at(3) == 'x', type == 'x');
    }

    // Nothing that only the tests run goes into the package.
    void leavesOutWhatTheTestsUse() {
        for (const QString& path : files_.keys()) {
            QVERIFY2(!path.contains("test_") && !path.contains("kubectl-recorder") && !path.contains("/tst_"),
                     qPrintable(path));
            if (path.startsWith("/usr/bin/"))
                QCOMPARE(path, "/usr/bin/marrowvane");
        }
    }

    // What the application needs at run time: the libraries it links (as dpkg-shlibdeps finds
    // them), the plug-ins it loads, kubectl and the demo's interpreter.
    void depends_data() {
        QTest::addColumn<QString>("dependency");
        QTest::newRow("kubectl") << R"(kubectl \| kubernetes-client)";
        QTest::newRow("Qt widgets") << R"(libqt6widgets6 \(>= [^)]+\))";
        QTest::newRow("the SVG plug-ins") << "libqt6svg6";
        QTest::newRow("libyaml") << R"(libyaml-0-2(?: \([^)]+\))?)";
        QTest::newRow("libpython") << R"(libpython3\.\d+ \(>= [^)]+\))";
        QTest::newRow("the demo's interpreter") << "python3";
    }
    void depends() {
        QFETCH(QString, dependency);
        const Run field = dpkgDeb({"--field", package_, "Depends"});
        QVERIFY(field.ok);
        const QString depends = field.output.trimmed();
        QVERIFY2(QRegularExpression("(^|, )" + dependency + "(,|$)").match(depends).hasMatch(),
                 qPrintable(depends));
    }

    // The entry the menu shows starts the packaged binary, and that binary (stripped) runs.
    void packagedApplicationRuns() {
        QFile entry(unpacked_.filePath("usr/share/applications/" + kId + ".desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY2(entry.readAll().contains("\nExec=/usr/bin/marrowvane\n"), qPrintable(entry.fileName()));
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(environment);
        app.start(unpacked_.filePath("usr/bin/marrowvane"), {"--version"});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(app.readAllStandardOutput()), "Marrowvane " MARROWVANE_VERSION "\n");
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
