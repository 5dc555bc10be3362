/*
 * Extends its own copy of an argument list with object names.
 */
#include "core/kubectl/objectnames.h"

QStringList withObjectNames(QStringList arguments, const QStringList& names) {
    // Added even when `names` is empty.
    arguments.append(QStringLiteral("--"));
    arguments.append(names);
    return arguments;
}
