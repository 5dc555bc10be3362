/*
 * Looks up a colour by its exact name in a fixed table and returns no value for an unknown name,
 * which leaves the choice of a fallback to the caller.
 */
#include "ui/style/palette.h"

#include <QHash>

std::optional<QColor> namedColor(const QString& name) {
    // Built on the first call and kept. Names are case-sensitive and need their prefix:
    // "solarized-blue" gives 26 8b d2 in hex, while "blue" gives nothing.
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("solarized-base03"), QColor(0x00, 0x2b, 0x36)},
        {QStringLiteral("solarized-base02"), QColor(0x07, 0x36, 0x42)},
        {QStringLiteral("solarized-base01"), QColor(0x58, 0x6e, 0x75)},
        {QStringLiteral("solarized-base0"), QColor(0x83, 0x94, 0x96)},
        {QStringLiteral("solarized-base1"), QColor(0x93, 0xa1, 0xa1)},
        {QStringLiteral("solarized-base2"), QColor(0xee, 0xe8, 0xd5)},
        {QStringLiteral("solarized-base3"), QColor(0xfd, 0xf6, 0xe3)},
        {QStringLiteral("solarized-yellow"), QColor(0xb5, 0x89, 0x00)},
        {QStringLiteral("solarized-orange"), QColor(0xcb, 0x4b, 0x16)},
        {QStringLiteral("solarized-red"), QColor(0xdc, 0x32, 0x2f)},
        {QStringLiteral("solarized-magenta"), QColor(0xd3, 0x36, 0x82)},
        {QStringLiteral("solarized-violet"), QColor(0x6c, 0x71, 0xc4)},
        {QStringLiteral("solarized-blue"), QColor(0x26, 0x8b, 0xd2)},
        {QStringLiteral("solarized-cyan"), QColor(0x2a, 0xa1, 0x98)},
        {QStringLiteral("solarized-green"), QColor(0x85, 0x99, 0x00)},
    };
    // A lookup with value() would return an invalid QColor for a missing name; the iterator lets
    // the caller get an empty optional instead.
    const auto found = colours.constFind(name);
    if (found == colours.constEnd())
        return std::nullopt;
    return *found;
}
