#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>

// The memory the process holds now (its resident set), in bytes; -1 when it cannot be read.
inline qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}
