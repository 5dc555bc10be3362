#pragma once

#include <QString>

// Where the build put things, as the test runner tells each suite.
namespace TestPaths {
QString sourceDir();
QString appDir();
QString python3();
QString kubectl();          // the app folder's kubectl
QString actionSupervisor(); // the app folder's supervisor of action runs
QString fakeClusterDir();   // the fake cluster's server, as the demo ships it
QString recorder();         // the recording stand-in for kubectl
} // namespace TestPaths

// For programs outside ctest (the benchmarks): the app folder's kubectl, no inherited
// KUBECONFIG, and HOME in `home`, so kubectl's discovery cache stays out of the user's.
class QTemporaryDir;
void useAppKubectlWithScratchHome(const QTemporaryDir& home);
