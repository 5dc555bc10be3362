#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// What the process writes to its standard output while the capture lives (from any thread).
class StdoutCapture {
public:
    StdoutCapture() {
        file_.open();
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(file_.handle(), STDOUT_FILENO);
    }
    // A capture that was not read (a test that failed on the way) hands on what it held, so a
    // failure message written meanwhile is not lost.
    ~StdoutCapture() {
        if (saved_ < 0)
            return;
        restore();
        std::fputs(contents().toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture and gives what was written.
    QString text() {
        restore();
        return contents();
    }

private:
    QString contents() {
        QFile read(file_.fileName());
        if (!read.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(read.readAll());
    }
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};
