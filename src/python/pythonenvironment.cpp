#include "python/pythonenvironment.h"

#include "python/pythonthread.h"
#include "pythonbuildinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <pybind11/embed.h>

namespace py = pybind11;

namespace {
// sys.executable as the runtime's own interpreter (bin/ under sys.exec_prefix, the version's own
// name first), so that a script's subprocess of it runs this Python; left alone when the
// runtime has none.
void pointExecutableAtRuntime() {
    const py::module_ sys = py::module_::import("sys");
    const QDir bin(QDir(QString::fromStdString(std::string(py::str(sys.attr("exec_prefix")))))
                       .filePath(QStringLiteral("bin")));
    const py::object version = sys.attr("version_info");
    const QString exact = QStringLiteral("python%1.%2")
                              .arg(version.attr("major").cast<int>())
                              .arg(version.attr("minor").cast<int>());
    for (const QString& name : {exact, QStringLiteral("python3")}) {
        const QFileInfo program(bin.filePath(name));
        if (program.isFile() && program.isExecutable()) {
            sys.attr("executable") = program.filePath().toStdString();
            return;
        }
    }
}
} // namespace

QString pythonRuntimeFolder(const QString& appRoot) {
    return QDir(appRoot).filePath(QString::fromUtf8(PythonBuildInfo::runtimeFolder));
}

std::optional<QString> setUpPythonEnvironment(const QString& appRoot) {
    const QDir home(pythonRuntimeFolder(appRoot));
    const auto missing = [](const QString& what, const QString& path) {
        return QStringLiteral("Marrowvane cannot start: its Python runtime is missing (%1 %2).")
            .arg(what, path);
    };
    if (!QFileInfo(home.path()).isDir())
        return missing(QStringLiteral("folder"), home.path());
    const QString library = home.filePath(QString::fromUtf8(PythonBuildInfo::library));
    if (!QFileInfo(library).isFile())
        return missing(QStringLiteral("library"), library);
    QStringList searchPath;
    for (const char* folder : PythonBuildInfo::searchPath) {
        const QString path = home.filePath(QString::fromUtf8(folder));
        if (!QFileInfo(path).isDir())
            return missing(QStringLiteral("module folder"), path);
        searchPath.append(path);
    }
    qputenv("PYTHON_LIBRARY", QFile::encodeName(library));
    qputenv("PYTHONHOME", QFile::encodeName(home.path()));
    qputenv("PYTHONPATH", QFile::encodeName(searchPath.join(QLatin1Char(':'))));
    return std::nullopt;
}

void printPythonInfo() {
    PythonThread::start([] {
        PyRun_SimpleString("import sys; sys.argv = ['']");
        // Modules are read from their sources every time: a compiled copy written within the same
        // second as an edit would hide the edit from the next run.
        PyRun_SimpleString("import sys; sys.dont_write_bytecode = True");
        pointExecutableAtRuntime();
        std::printf("Python interpreter: %s\n", qgetenv("PYTHON_LIBRARY").constData());
        const py::module_ sys = py::module_::import("sys");
        std::printf("Python Version: %s\n", std::string(py::str(sys.attr("version"))).c_str());
        std::printf("Python Path: %s\n", std::string(py::str(sys.attr("path"))).c_str());
        std::fflush(stdout);
    });
}

bool isPythonRunning() {
    return PythonThread::isStarted();
}
