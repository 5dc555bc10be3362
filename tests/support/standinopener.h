#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Puts a stand-in for the desktop's opener first on PATH: "xdg-open" in `folder`/bin, a shell
// script that runs `body`. False when it cannot be written.
inline bool installStandInOpener(const QString& folder, const QByteArray& body) {
    const QString bin = folder + QStringLiteral("/bin");
    if (!QDir().mkpath(bin))
        return false;
    QFile opener(bin + QStringLiteral("/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    opener.write("#!/bin/sh\n" + body);
    opener.close();
    if (!opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner))
        return false;
    qputenv("PATH", (bin + QStringLiteral(":") + QString::fromLocal8Bit(qgetenv("PATH"))).toUtf8());
    return true;
}
