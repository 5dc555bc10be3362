#include "platform/notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kCallTimeoutMsecs = 5000;

// Whether the service reads markup in bodies (it announces "body-markup"), where a text's own
// &, < and > would be taken as markup.
bool readsBodyMarkup(QDBusConnection& bus) {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMsecs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
}

} // namespace

bool deliverUserNotification(const QString& title, const QString& subtitle, const QString& informativeText) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService).value())
        return false;
    // The notification spec has a summary and a body: the subtitle leads the body.
    QString body = informativeText;
    if (!subtitle.isEmpty())
        body = informativeText.isEmpty() ? subtitle : subtitle + QLatin1Char('\n') + informativeText;
    // The summary is plain text to every service; only a body can be read as markup.
    if (readsBodyMarkup(bus))
        body = body.toHtmlEscaped();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << QStringLiteral("Marrowvane") << 0u << QString() << title << body << QStringList() << QVariantMap()
         << -1;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMsecs);
    return reply.type() == QDBusMessage::ReplyMessage;
}
