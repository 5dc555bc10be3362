/*
 * Reads a log with one JSON object per line and returns the "argv" array of each as strings, in
 * the order of the lines; a log that cannot be opened gives an empty list.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The argument lists the recording kubectl logged, one per run, without the program name.
inline QList<QStringList> recordedArguments(const QString& log) {
    QList<QStringList> calls;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QStringList arguments;
        // A line without a readable "argv" still adds an empty list, so positions match the
        // non-blank lines.
        for (const QJsonValue& value : QJsonDocument::fromJson(line).object().value("argv").toArray())
            arguments.append(value.toString());
        calls.append(arguments);
    }
    return calls;
}
