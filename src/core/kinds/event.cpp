/*
 * Picks a colour name by exact, case-sensitive type; others get the label colour.
 */
#include "core/kinds/event.h"

QString Event::getEventColor() const {
    if (type == QLatin1String("Warning"))
        return warningColor();
    if (type == QLatin1String("Error"))
        return errorColor();
    return labelColor();
}
