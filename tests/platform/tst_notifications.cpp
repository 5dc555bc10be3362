#include "platform/notifications.h"
#include "support/fakenotificationservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <QThread>

class TestNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutAServiceNothingHappens() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        QVERIFY(!deliverUserNotification("t", "s", "i"));
    }

    // The texts as the service gets them: the subtitle leads the body; where the service reads
    // markup in bodies, the body's &, < and > are escaped (the summary is plain text for every
    // service).
    void deliveredToTheService_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        const QStringList markup{"body", "body-markup"};
        const QStringList plain{"body"};
        QTest::newRow("subtitle and text") << markup << "Action"
                                           << "Deploy"
                                           << "3 pods restarted"
                                           << "Deploy\n3 pods restarted";
        QTest::newRow("text only") << markup << "Action"
                                   << ""
                                   << "done"
                                   << "done";
        QTest::newRow("subtitle only") << markup << "Action"
                                       << "Deploy"
                                       << ""
                                       << "Deploy";
        QTest::newRow("markup characters, a service that reads markup")
            << markup << "a & <b>"
            << "x<y"
            << "info & <i>more</i> > less"
            << "x&lt;y\ninfo &amp; &lt;i&gt;more&lt;/i&gt; &gt; less";
        // Text that already looks escaped gets no exception: its & becomes &amp; and the remaining
        // "amp;" follows, so "&amp;" arrives as "&amp;amp;".
        QTest::newRow("an entity stays as typed") << markup << "Action"
                                                  << ""
                                                  << "&amp;"
                                                  << "&amp;amp;";
        QTest::newRow("markup characters, a service without markup") << plain << "a & <b>"
                                                                     << "x<y"
                                                                     << "info & <i>more</i>"
                                                                     << "x<y\ninfo & <i>more</i>";
    }
    void deliveredToTheService() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, text);
        QFETCH(QString, body);
        // The service lives on a connection of its own, as a separate program's would.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "service");
        if (!serviceBus.isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        FakeNotificationService service;
        service.capabilities = capabilities;
        QVERIFY(serviceBus.registerObject("/org/freedesktop/Notifications", &service,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService("org.freedesktop.Notifications"));
        bool delivered = false;
        // The service answers from this thread's event loop, so the blocking call runs elsewhere.
        QThread* caller =
            QThread::create([&] { delivered = deliverUserNotification(title, subtitle, text); });
        caller->start();
        // The waiting macro keeps processing events, which lets the service reply; a plain wait()
        // on the thread would block the very loop the call depends on. Once the thread has
        // finished, reading delivered no longer competes with its write.
        QTRY_VERIFY(caller->isFinished());
        delete caller;
        QVERIFY(delivered);
        // Comparing whole lists also checks that exactly one notification arrived.
        QCOMPARE(service.summaries, QStringList{title});
        QCOMPARE(service.bodies, QStringList{body});
        // The name and path are given back here so that the next row's own service object can
        // claim them.
        serviceBus.unregisterService("org.freedesktop.Notifications");
        serviceBus.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("service");
    }
};

// Nothing here draws, so a QCoreApplication with its event loop is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
