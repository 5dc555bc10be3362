#pragma once

#include <QString>

// Where the build put things, as the test runner tells each suite.
namespace TestPaths {
QString sourceDir();
QString appDir();
QString python3();
QString kubectl(); // the app folder's kubectl
QString fakeClusterDir();
QString recorder(); // the recording stand-in for kubectl
} // namespace TestPaths
