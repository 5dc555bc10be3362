#pragma once

#include <QString>
#include <optional>

// The embedded interpreter's start-up. Main thread, once, before any window.

// Where the runtime lies in the app folder (the folder holding bin/ and share/).
QString pythonRuntimeFolder(const QString& appRoot);

// Sets PYTHON_LIBRARY, PYTHONHOME and PYTHONPATH (overwriting) from the runtime in the app folder,
// after checking that the library and every folder exist. The text that says what is missing
// when one does not; nothing is set then.
std::optional<QString> setUpPythonEnvironment(const QString& appRoot);

// Starts the interpreter on its own thread (once; see PythonThread) and writes the interpreter
// line, "Python Version: " and "Python Path: " on standard output before it returns. The
// interpreter then lives as long as the process.
void printPythonInfo();

// Whether printPythonInfo has started the interpreter.
bool isPythonRunning();
