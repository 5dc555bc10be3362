/*
 * Locates the source tree, the built application and the helper programs for the tests. Root
 * folders come from environment variables with compiled-in fallbacks, and the other paths are
 * built on them at each call, so overriding a root moves whatever lies beneath it.
 */
#include "support/testpaths.h"

#include "core/process/shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <unistd.h>

namespace {
QString fromEnv(const char* name, const char* fallback) {
    const QString value = qEnvironmentVariable(name);
    // A variable set to nothing counts as unset; otherwise an empty source root would turn "/demo"
    // into a path at the file system root.
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}
} // namespace

QString TestPaths::sourceDir() {
    return fromEnv("MARROWVANE_SOURCE_DIR", MARROWVANE_SOURCE_DIR_DEFAULT);
}
QString TestPaths::appDir() {
    return fromEnv("MARROWVANE_APP_DIR", MARROWVANE_APP_DIR_DEFAULT);
}
QString TestPaths::python3() {
    return fromEnv("MARROWVANE_PYTHON3", MARROWVANE_PYTHON3_DEFAULT);
}
QString TestPaths::kubectl() {
    return appDir() + QStringLiteral("/libexec/marrowvane/kubectl");
}
QString TestPaths::actionSupervisor() {
    return appDir() + QStringLiteral("/libexec/marrowvane/actionsupervisor");
}
QString TestPaths::fakeClusterDir() {
    return sourceDir() + QStringLiteral("/demo");
}
QString TestPaths::recorder() {
    return sourceDir() + QStringLiteral("/tests/fakecluster/kubectl-recorder");
}
QString TestPaths::scratchDir() {
    // The ".." is folded away, so /b/app gives /b/test-scratch, beside the application folder.
    const QString dir = QDir(appDir() + QStringLiteral("/../test-scratch")).absolutePath();
    QDir().mkpath(dir);
    return dir;
}
bool TestPaths::placeAppBinary(const QString& destination) {
    const QString binary = appDir() + QStringLiteral("/bin/marrowvane");
    // A hard link avoids copying the data but cannot cross file systems, hence the copy below.
    // Neither replaces an existing destination, which gives false.
    if (::link(QFile::encodeName(binary).constData(), QFile::encodeName(destination).constData()) == 0)
        return true;
    return QFile::copy(binary, destination);
}

// The caller keeps `home` alive meanwhile: by default a QTemporaryDir deletes its folder when
// destroyed.
void useAppKubectlWithScratchHome(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toLocal8Bit());
    // kubectl treats an empty KUBECONFIG as unset and looks under the HOME set above.
    qputenv("KUBECONFIG", "");
    setKubectlExecutablePath(TestPaths::kubectl());
}
