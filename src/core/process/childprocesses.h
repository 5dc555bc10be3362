#pragma once

#include <QtGlobal>

// The children that end with the application: commands typed into the console, listings and the
// other kubectl runs, log streams. A child is known by its process id from its start until it has
// been waited for. A `kubectl edit` is never recorded: it goes on by itself after a quit and
// applies the edit when its editor is closed.
namespace ChildProcesses {
// Records a child that has just started. False once the application is quitting: the caller then
// ends the child itself, at once.
bool add(qint64 pid);
// The child has ended and been waited for.
void remove(qint64 pid);
// At quit: asks every recorded child to end (SIGTERM), kills those still running after `graceMsecs`
// (SIGKILL) and returns when all are gone, or `graceMsecs` after that at the latest. From then on
// no child is recorded any more.
void endAll(int graceMsecs);
} // namespace ChildProcesses
