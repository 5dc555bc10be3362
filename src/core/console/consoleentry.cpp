/*
 * Wraps a plain text as a console error with a fixed domain and code.
 */
#include "core/console/consoleentry.h"

ConsoleError makeConsoleError(const QString& text) {
    return {QStringLiteral("Console"), -1, text};
}
