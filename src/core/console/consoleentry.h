#pragma once

#include <QDateTime>
#include <QString>

// The error object a console entry may carry; only its description is ever shown.
struct ConsoleError {
    QString domain;
    int code = 0;
    QString description;
};

// One console record. The error travels beside it and is rendered, never kept.
struct ConsoleEntry {
    QDateTime date;
    QString command;
    QString response;
};

// An error object for the console from a plain text.
ConsoleError makeConsoleError(const QString& text);
