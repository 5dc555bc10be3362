/*
 * Builds one Notify call on the session bus and waits for its answer. A missing bus, an
 * unregistered service or an error reply all end in false.
 */
#include "platform/notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

bool deliverUserNotification(const QString& title, const QString& subtitle, const QString& informativeText) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService).value())
        return false;
    // The notification spec has a summary and a body: the subtitle leads the body.
    QString body = informativeText;
    // Title "Build", subtitle "api" and text "done" give summary "Build" and body "api\ndone";
    // with no text the body is just "api", without a trailing line break.
    if (!subtitle.isEmpty())
        body = informativeText.isEmpty() ? subtitle : subtitle + QLatin1Char('\n') + informativeText;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The argument types must match the Notify signature: the unsigned 0 replaces no earlier
    // notification, and the signed -1 leaves the expiry to the service.
    call << QStringLiteral("Marrowvane") << 0u << QString() << title << body << QStringList() << QVariantMap()
         << -1;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}
