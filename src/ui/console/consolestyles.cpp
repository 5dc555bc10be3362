/*
 * Builds the console's font and one text format per console style, both on first use and kept for
 * the rest of the process. Each format starts as a copy of a base that holds the font and then
 * gets its own colours from the named palette, so a change to the font reaches all styles.
 */
#include "ui/console/consolestyles.h"

#include "ui/style/palette.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

namespace {
const QString kConsoleFontFamily = QStringLiteral("Menlo Regular for Powerline Nerd Font Complete");
const QString kPowerlineFamily = QStringLiteral("PowerlineSymbols");

// A name the palette does not know leaves that colour as it was in the format, so the text still
// shows, in inherited colours.
void setConsoleStyleColors(QTextCharFormat& format, const QString& foreground, const QString& background) {
    if (const auto colour = namedColor(foreground))
        format.setForeground(*colour);
    if (const auto colour = namedColor(background))
        format.setBackground(*colour);
}

QTextCharFormat deriveConsoleStyle(const QTextCharFormat& base, const QString& foreground,
                                   const QString& background) {
    QTextCharFormat derived = base;
    setConsoleStyleColors(derived, foreground, background);
    return derived;
}
} // namespace

QFont consoleFont() {
    // The font database needs the GUI application object, so the first call must come after that
    // is made. Fonts installed later are not noticed.
    static const QFont font = [] {
        QFont chosen;
        // Asked for by name first, because QFont accepts an unknown family and quietly uses
        // another font.
        if (QFontDatabase::families().contains(kConsoleFontFamily)) {
            chosen = QFont(kConsoleFontFamily, 12);
        } else {
            chosen = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            chosen.setPointSize(12);
            // The system's name may be an alias ("Monospace"): name the real family, so that
            // the substitution below adds a fallback instead of replacing the font.
            chosen.setFamily(QFontInfo(chosen).family());
        }
        // Make sure the arrow glyph (U+E0B0) is looked for in the Powerline font first.
        if (QFontDatabase::families().contains(kPowerlineFamily))
            QFont::insertSubstitution(chosen.family(), kPowerlineFamily);
        return chosen;
    }();
    return font;
}

const QTextCharFormat& consoleFormat(ConsoleStyle style) {
    static const QHash<int, QTextCharFormat> formats = [] {
        QTextCharFormat base;
        base.setFont(consoleFont());
        QHash<int, QTextCharFormat> all;
        all.insert(int(ConsoleStyle::Base), base);
        all.insert(int(ConsoleStyle::Timestamp), deriveConsoleStyle(base, QStringLiteral("solarized-base2"),
                                                                    QStringLiteral("solarized-blue")));
        // The foreground here is the timestamp's background blue, so a glyph drawn in this style
        // continues the colour of the timestamp's block.
        all.insert(int(ConsoleStyle::Separator), deriveConsoleStyle(base, QStringLiteral("solarized-blue"),
                                                                    QStringLiteral("solarized-base03")));
        all.insert(int(ConsoleStyle::Text), deriveConsoleStyle(base, QStringLiteral("solarized-base2"),
                                                               QStringLiteral("solarized-base03")));
        all.insert(int(ConsoleStyle::Error), deriveConsoleStyle(base, QStringLiteral("solarized-red"),
                                                                QStringLiteral("solarized-base03")));
        QTextCharFormat link =
            deriveConsoleStyle(base, QStringLiteral("solarized-blue"), QStringLiteral("solarized-base03"));
        link.setFontUnderline(true);
        link.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        // Without a colour of its own the underline follows the text's foreground.
        if (const auto blue = namedColor(QStringLiteral("solarized-blue")))
            link.setUnderlineColor(*blue);
        all.insert(int(ConsoleStyle::Link), link);
        return all;
    }();
    // The style must have an entry above: for a missing one, find gives the end iterator, which
    // has no value to read. So a new ConsoleStyle needs its insert too. The returned reference
    // stays valid because the table is never changed after it is made.
    return formats.find(int(style)).value();
}
