#pragma once

#include <QString>

// `length` characters drawn uniformly from a-z and 0-9 with the system's secure generator.
QString randomName(qsizetype length);
