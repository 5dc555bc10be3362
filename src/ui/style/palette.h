#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The application's named colours (solarized).
std::optional<QColor> namedColor(const QString& name);
