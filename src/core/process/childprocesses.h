#pragma once

#include <QMutex>
#include <QSet>
#include <QWaitCondition>
#include <QtGlobal>

// The children that end with the application: commands typed into the console, listings and the
// other kubectl runs, log streams. The command runner records each of its children here by process
// id, from its start until it has been waited for; a run that is to outlive the application (a
// `kubectl edit`, which applies the edit when its editor is closed) is never recorded.
class ChildProcesses final {
public:
    ChildProcesses() = default;
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // The one the application quits with. Never destroyed, so a worker that finishes while the
    // process ends still finds it.
    static ChildProcesses& processWide();

    // Records a child that has just started; with `group`, the child leads a process group of its
    // own, and the whole group is ended. False once `endAll` has begun: the caller then ends the
    // child itself, at once.
    bool add(qint64 pid, bool group = false);
    // The child has ended and been waited for.
    void remove(qint64 pid);
    bool contains(qint64 pid) const;
    // At quit: asks every recorded child to end (SIGTERM), kills those still running after
    // `graceMsecs` (SIGKILL) and returns when all are gone, or `graceMsecs` after that at the
    // latest. From then on no child is recorded any more.
    void endAll(int graceMsecs);

private:
    bool waitUntilEmpty(int msecs);

    mutable QMutex mutex_;
    QWaitCondition changed_;
    QSet<qint64> children_;
    QSet<qint64> groups_; // the children that lead a group of their own
    bool quitting_ = false;
};
