#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// The running children of this process, read from /proc: their ids and their argument lists.
namespace ProcessTable {
// The argument list of a process, or an empty list once it is gone.
inline QStringList arguments(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray& word : file.readAll().split('\0'))
        if (!word.isEmpty())
            words.append(QString::fromLocal8Bit(word));
    return words;
}

// Whether the process still exists and is not a zombie waiting to be reaped.
inline bool isRunning(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    const qsizetype state = stat.lastIndexOf(')') + 2;
    return state > 1 && state < stat.size() && stat.at(state) != 'Z';
}

// The running children of this process whose second argument is `word` (a kubectl's "logs").
inline QList<qint64> withSecondArgument(const QString& word) {
    QList<qint64> found;
    const QString self = QString::number(getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, the fields after it do not.
        const QByteArray stat = file.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields.at(1) != self.toLatin1() || fields.at(0) == "Z")
            continue;
        const QStringList words = arguments(pid);
        if (words.size() > 1 && words.at(1) == word)
            found.append(pid);
    }
    return found;
}
} // namespace ProcessTable

// What this process writes to its standard output while the capture lives (file descriptor 1
// goes to a temporary file and comes back when the capture ends).
class StdoutCapture final {
public:
    StdoutCapture() {
        std::fflush(stdout);
        if (file_.open()) {
            saved_ = dup(STDOUT_FILENO);
            dup2(file_.handle(), STDOUT_FILENO);
        }
    }
    ~StdoutCapture() { finish(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture and gives what was written.
    QByteArray finish() {
        if (saved_ >= 0) {
            std::fflush(stdout);
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
            saved_ = -1;
            file_.seek(0);
            text_ = file_.readAll();
        }
        return text_;
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
    QByteArray text_;
};
