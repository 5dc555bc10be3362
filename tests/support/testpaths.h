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
// Beside the app folder, for suites that lay out app folders or install trees of their own: on the
// build's own file system a further application binary can be a hard link to the built one, and
// nothing large lands in the system's temporary folder.
QString scratchDir();
// The built application binary at `destination`: a hard link where the file system allows one,
// else a copy. False when neither could be made.
bool placeAppBinary(const QString& destination);
} // namespace TestPaths

// For programs outside ctest (the benchmarks): the app folder's kubectl, no inherited
// KUBECONFIG, and HOME in `home`, so kubectl's discovery cache stays out of the user's.
class QTemporaryDir;
void useAppKubectlWithScratchHome(const QTemporaryDir& home);
