/*
 * Checks deliverUserNotification against the session bus: it returns false while nobody owns the
 * notification service's name, and true once a fake service there has taken the message. The data
 * rows supply a subtitle, a text and the one body expected from them. Test functions run in
 * declaration order, so the case without a service comes before a service is registered.
 */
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
        // Holds only on a bus where no other program provides the service, as under
        // dbus-run-session.
        QVERIFY(!deliverUserNotification("t", "s", "i"));
    }

    void deliveredToTheService_data() {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("subtitle and text") << "Deploy"
                                           << "3 pods restarted"
                                           << "Deploy\n3 pods restarted";
        // An empty part brings no stray newline: "" and "done" give just "done".
        QTest::newRow("text only") << ""
                                   << "done"
                                   << "done";
        QTest::newRow("subtitle only") << "Deploy"
                                       << ""
                                       << "Deploy";
    }
    void deliveredToTheService() {
        QFETCH(QString, subtitle);
        QFETCH(QString, text);
        QFETCH(QString, body);
        // The service lives on a connection of its own, as a separate program's would.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "service");
        if (!serviceBus.isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        FakeNotificationService service;
        QVERIFY(serviceBus.registerObject("/org/freedesktop/Notifications", &service,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService("org.freedesktop.Notifications"));
        // Written by the other thread through a reference, and read here only after that thread
        // has finished.
        bool delivered = false;
        // The service answers from this thread's event loop, so the blocking call runs elsewhere.
        QThread* caller =
            QThread::create([&] { delivered = deliverUserNotification("Action", subtitle, text); });
        caller->start();
        QTRY_VERIFY(caller->isFinished());
        delete caller;
        QVERIFY(delivered);
        QCOMPARE(service.summaries, QStringList{"Action"});
        QCOMPARE(service.bodies, QStringList{body});
        // Name and object are released so that the next data row can claim both again on a new
        // connection.
        serviceBus.unregisterService("org.freedesktop.Notifications");
        serviceBus.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("service");
    }
};

QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
