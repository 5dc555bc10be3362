// placeholder replaced below
#include <QTest>
class TestKubectlContract : public QObject { Q_OBJECT };
// Starts on a core application, so the run needs no display.
QTEST_GUILESS_MAIN(TestKubectlContract)
#include "tst_kubectlcontract.moc"
