#pragma once

#include <QString>

// What the application delegate keeps for the whole process that the command layer writes:
// kubectl's own current context and namespace as the application believes them to be.
// Main thread only.
class AppState final {
public:
    static AppState& shared();

    QString appContext;
    QString appNamespace;

private:
    AppState() = default;
};
