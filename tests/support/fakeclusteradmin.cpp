/*
 * Sends one HTTP request to the fake cluster's admin port on the loopback address and returns the
 * JSON it answers with, and builds the Kubernetes objects a test can post there. The exchange is
 * blocking and written by hand on a socket: connect, write, read to the end of the body, check the
 * status, parse. One deadline covers all the waits, and any failure marks the running test as
 * failed and comes back as an empty optional. The object builders touch no network, and the pod
 * builder extends the plain object.
 */
#include "support/fakeclusteradmin.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTest>

namespace {
constexpr int kAnswerTimeoutMsecs = 10000;

// Clamped at 0 because Qt's socket waits take a negative timeout as "wait forever".
int remaining(const QDeadlineTimer& deadline) {
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

// The Content-Length of a response head, or -1 when it has none.
qint64 contentLength(const QByteArray& head) {
    // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes before the number is
    // parsed. The status line is skipped since its name part never matches.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return -1;
}
} // namespace

std::optional<QJsonDocument> fakeClusterAdminRequest(int port, const QByteArray& method, const QString& path,
                                                     const QJsonValue& body) {
    const QString request = QStringLiteral("fake cluster admin %1 %2 on port %3")
                                .arg(QString::fromLatin1(method), path)
                                .arg(port);
    // qFail only records the failure and does not leave the test function, so callers still have
    // to handle the empty optional.
    const auto fail = [&request](const QString& why) -> std::optional<QJsonDocument> {
        QTest::qFail(qPrintable(request + QStringLiteral(": ") + why), __FILE__, __LINE__);
        return std::nullopt;
    };
    const QDeadlineTimer deadline(kAnswerTimeoutMsecs);
    const QString late = QStringLiteral("no complete answer within %1 s").arg(kAnswerTimeoutMsecs / 1000);

    QTcpSocket socket;
    // An application-wide proxy must not catch a connection meant for this machine.
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(remaining(deadline)))
        return fail(socket.error() == QAbstractSocket::SocketTimeoutError ? late : socket.errorString());

    // A body that is neither array nor object, such as a null value, leaves the payload empty; the
    // request then goes out with Content-Length 0 and no Content-Type.
    QByteArray payload;
    if (body.isArray())
        payload = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else if (body.isObject())
        payload = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    // "Connection: close" asks the server to hang up after answering, which is what ends a body
    // sent without a Content-Length.
    QByteArray message = method + ' ' + path.toUtf8() +
                         " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                         "\r\nConnection: close\r\n";
    if (!payload.isEmpty())
        message += "Content-Type: application/json\r\n";
    message += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n\r\n" + payload;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remaining(deadline)))
            return fail(socket.error() == QAbstractSocket::SocketTimeoutError ? late : socket.errorString());

    // The head, then the body by its Content-Length (or up to the close when there is none).
    QByteArray reply;
    qsizetype headEnd = -1;
    qint64 length = -1;
    for (;;) {
        reply += socket.readAll();
        if (headEnd < 0 && (headEnd = reply.indexOf("\r\n\r\n")) >= 0)
            length = contentLength(reply.left(headEnd));
        // With the blank line found at 60 and a length of 20, the answer is complete once 84 bytes
        // have arrived: 60 of head, 4 of separator, 20 of body.
        if (headEnd >= 0 && length >= 0 && reply.size() - (headEnd + 4) >= length)
            break;
        // Checked after readAll, so bytes that came with the close are already counted. Without a
        // length the close ends the body; with one, or before the head is complete, it means a
        // cut-off answer.
        if (socket.state() != QAbstractSocket::ConnectedState) {
            if (headEnd >= 0 && length < 0)
                break;
            return fail(QStringLiteral("the server closed the connection before its answer was complete"));
        }
        // A close by the server also makes this wait return false, but it is no error yet: the
        // next round reads what is left and decides.
        if (!socket.waitForReadyRead(remaining(deadline)) &&
            socket.error() != QAbstractSocket::RemoteHostClosedError)
            return fail(socket.error() == QAbstractSocket::SocketTimeoutError ? late : socket.errorString());
    }

    const QByteArray statusLine = reply.left(reply.indexOf("\r\n"));
    const int status = statusLine.split(' ').value(1).toInt();
    // A length of -1 makes mid() take everything after the head; otherwise bytes beyond the stated
    // length are dropped.
    const QByteArray content = reply.mid(headEnd + 4, length >= 0 ? length : -1);
    if (status < 200 || status > 299)
        return fail(
            QStringLiteral("answered %1 %2").arg(QString::fromUtf8(statusLine), QString::fromUtf8(content)));
    // An empty body is a parse error too, so even a 2xx answer has to carry JSON.
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("the answer is not JSON (%1)").arg(error.errorString()));
    return document;
}

// The apiVersion is fixed at v1, which suits core kinds such as Pod.
QJsonObject fakeClusterObject(const QString& kind, const QString& name, const QString& ns) {
    return QJsonObject{{QStringLiteral("apiVersion"), QStringLiteral("v1")},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("metadata"),
                        QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("namespace"), ns}}}};
}

// Spec and status entries are appended in the same pass, so each container has a ready, running
// status under its own name and at the same position.
QJsonObject fakeClusterRunningPod(const QString& name, const QStringList& containers, const QString& ns) {
    const QString started = QStringLiteral("2024-03-01T08:00:02Z");
    QJsonArray specs;
    QJsonArray statuses;
    for (const QString& container : containers) {
        specs.append(QJsonObject{{QStringLiteral("name"), container},
                                 {QStringLiteral("image"), QStringLiteral("busybox")}});
        statuses.append(QJsonObject{
            {QStringLiteral("name"), container},
            {QStringLiteral("image"), QStringLiteral("busybox")},
            {QStringLiteral("ready"), true},
            {QStringLiteral("restartCount"), 0},
            {QStringLiteral("state"),
             QJsonObject{{QStringLiteral("running"), QJsonObject{{QStringLiteral("startedAt"), started}}}}}});
    }
    QJsonObject pod = fakeClusterObject(QStringLiteral("Pod"), name, ns);
    pod.insert(QStringLiteral("spec"), QJsonObject{{QStringLiteral("containers"), specs}});
    pod.insert(QStringLiteral("status"), QJsonObject{{QStringLiteral("phase"), QStringLiteral("Running")},
                                                     {QStringLiteral("startTime"), started},
                                                     {QStringLiteral("containerStatuses"), statuses}});
    return pod;
}
