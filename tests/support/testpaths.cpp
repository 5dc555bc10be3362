#include "support/testpaths.h"

#include <QtGlobal>

namespace {
QString fromEnv(const char* name, const char* fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}
} // namespace

QString TestPaths::sourceDir() { return fromEnv("MARROWVANE_SOURCE_DIR", "."); }
QString TestPaths::appDir() { return fromEnv("MARROWVANE_APP_DIR", "./app"); }
QString TestPaths::python3() { return fromEnv("MARROWVANE_PYTHON3", "/usr/bin/python3"); }
QString TestPaths::kubectl() { return appDir() + QStringLiteral("/libexec/marrowvane/kubectl"); }
QString TestPaths::fakeClusterDir() { return sourceDir() + QStringLiteral("/tests/fakecluster"); }
QString TestPaths::recorder() { return fakeClusterDir() + QStringLiteral("/kubectl-recorder"); }
