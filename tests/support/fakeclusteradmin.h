#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The fake cluster's admin API (tests/fakecluster/README.md), reached through the suite's Python
// so that the tests need no network module: POST `body` as JSON to `path` ("/_admin/objects",
// "/_admin/delete", ...). True when the server answered with success.
bool fakeClusterAdminPost(int port, const QString& path, const QJsonValue& body);

// A minimal object of a namespaced core kind, to put through the admin API.
QJsonObject fakeClusterObject(const QString& kind, const QString& name,
                              const QString& ns = QStringLiteral("default"));
