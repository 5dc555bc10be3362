#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// One request to the fake cluster's admin API (demo/README.md): `method` on `path`
// ("/_admin/state", "/_admin/objects", ...) of the server on the loopback `port`, with `body` as
// JSON unless it is undefined. A blocking socket rather than an event loop, so that nothing else
// the test has queued runs while it waits. The answer's JSON on a 2xx status; otherwise nothing,
// and the running test fails with the reason (no answer within 10 s, the status and its text).
std::optional<QJsonDocument> fakeClusterAdminRequest(int port, const QByteArray& method, const QString& path,
                                                     const QJsonValue& body = QJsonValue::Undefined);

// A minimal object of a namespaced core kind, to put through the admin API.
QJsonObject fakeClusterObject(const QString& kind, const QString& name,
                              const QString& ns = QStringLiteral("default"));

// A pod whose containers all run, as the fake cluster follows their logs.
QJsonObject fakeClusterRunningPod(const QString& name, const QStringList& containers,
                                  const QString& ns = QStringLiteral("default"));
