#pragma once

#include "core/console/consolerendering.h"

#include <QFont>
#include <QTextCharFormat>

// The console's font: the application's console font when it is installed, otherwise the
// system's fixed-pitch font at 12 points; the prompt arrow then comes from the Powerline
// symbols font through font fallback.
QFont consoleFont();
// The character format of one console style, made once per process.
const QTextCharFormat& consoleFormat(ConsoleStyle style);
