#pragma once

#include "core/process/shell.h"
#include "support/testpaths.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The recording stand-in as the kubectl every shell runs, with a folder of the suite's own for its
// logs. What it logs to and prints is read from the environment when a shell is made.
class RecorderKubectl {
public:
    // Makes the recorder the kubectl; false when the folder could not be made.
    bool install() {
        if (!dir_.isValid())
            return false;
        setKubectlExecutablePath(TestPaths::recorder());
        return true;
    }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // The runs of the shells made from now on log their arguments to `log` and print `printed`.
    static void record(const QString& log, const QByteArray& printed) {
        qputenv("RECORDER_LOG", log.toLocal8Bit());
        qputenv("RECORDER_STDOUT", printed);
    }
    static void reset() {
        qunsetenv("RECORDER_LOG");
        qunsetenv("RECORDER_STDOUT");
        qunsetenv("RECORDER_STDERR");
        qunsetenv("RECORDER_EXIT");
    }

private:
    QTemporaryDir dir_;
};
