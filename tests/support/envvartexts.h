#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantMap>

// Custom environment variables written as "KEY=value" texts (the first "=" separates), so a
// test can state rows and stored dictionaries in one line.
inline QStringList envVarTexts(const QList<QPair<QString, QString>>& rows) {
    QStringList texts;
    for (const auto& [name, value] : rows)
        texts.append(name + QLatin1Char('=') + value);
    return texts;
}

inline QVariantMap mapOf(const QStringList& texts) {
    QVariantMap map;
    for (const QString& text : texts) {
        const qsizetype split = text.indexOf(QLatin1Char('='));
        map.insert(text.left(split), text.mid(split + 1));
    }
    return map;
}
