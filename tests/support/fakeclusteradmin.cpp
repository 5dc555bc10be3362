#include "support/fakeclusteradmin.h"

#include "support/testpaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

bool fakeClusterAdminPost(int port, const QString& path, const QJsonValue& body) {
    QProcess python;
    python.start(TestPaths::python3(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, urllib.request\n"
                                 "r = urllib.request.Request(sys.argv[1], data=sys.stdin.buffer.read(), "
                                 "method='POST', headers={'Content-Type': 'application/json'})\n"
                                 "urllib.request.urlopen(r).read()\n"),
                  QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)});
    python.write(body.isArray() ? QJsonDocument(body.toArray()).toJson()
                                : QJsonDocument(body.toObject()).toJson());
    python.closeWriteChannel();
    return python.waitForFinished(20000) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

QJsonObject fakeClusterObject(const QString& kind, const QString& name, const QString& ns) {
    return QJsonObject{{QStringLiteral("apiVersion"), QStringLiteral("v1")},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("metadata"),
                        QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("namespace"), ns}}}};
}
