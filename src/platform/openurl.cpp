/*
 * Hands the address to xdg-open as a detached process on Linux, and falls through to Qt's opener
 * when xdg-open is not found or does not start.
 */
#include "platform/openurl.h"

#include "core/process/commandrunner.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

bool openUrl(const QUrl& url) {
#if defined(Q_OS_LINUX)
    const QProcessEnvironment environment = CommandRunner::processEnvironment();
    const QString opener = QStandardPaths::findExecutable(
        QStringLiteral("xdg-open"), environment.value(QStringLiteral("PATH")).split(QLatin1Char(':')));
    if (!opener.isEmpty()) {
        QProcess process;
        process.setProgram(opener);
        process.setArguments({url.toString(QUrl::FullyEncoded)});
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        // Success here means only that the opener started; what it then does with the address is
        // not reported.
        if (process.startDetached())
            return true;
    }
#endif
    return QDesktopServices::openUrl(url);
}
