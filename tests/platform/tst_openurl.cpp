#include "core/process/commandrunner.h"
#include "platform/openurl.h"
#include "support/standinopener.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

// The desktop's opener is started with the environment the application started with: what a
// Python action put into the process environment later does not reach the browser.
class TestOpenUrl : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A stand-in opener first on PATH: it writes its argument and whether it saw the variable
        // set after start-up.
        QVERIFY(installStandInOpener(
            dir_.path(), "printf '%s\\n%s\\n' \"$1\" \"${ACTION_TOKEN-unset}\" > \"$OPENER_OUT.tmp\"\n"
                         "mv \"$OPENER_OUT.tmp\" \"$OPENER_OUT\"\n"));
        qputenv("OPENER_OUT", dir_.filePath("opened.txt").toUtf8());
        qunsetenv("ACTION_TOKEN");
        CommandRunner::captureProcessEnvironment();
        qputenv("ACTION_TOKEN", "secret"); // as os.environ does during a Python run
    }

    void openerGetsTheStartUpEnvironment_data() {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("a folder") << QUrl::fromLocalFile("/tmp/some folder");
        QTest::newRow("a web page") << QUrl("https://example.invalid/a?b=c d");
    }
    void openerGetsTheStartUpEnvironment() {
        QFETCH(QUrl, url);
        const QString out = dir_.filePath("opened.txt");
        QFile::remove(out);
        QVERIFY(openUrl(url));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
        QCOMPARE(readFile(out), url.toString(QUrl::FullyEncoded) + "\nunset\n");
    }
};

QTEST_MAIN(TestOpenUrl)
#include "tst_openurl.moc"
