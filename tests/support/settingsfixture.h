#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// The application's settings as a reader other than the code under test sees them: a fresh
// QSettings on the same organisation and application.
namespace SettingsFixture {
inline QString fileName() {
    return QSettings(QStringLiteral("Marrowvane"), QStringLiteral("Marrowvane")).fileName();
}

// Whether the suite's settings live in its own XDG_CONFIG_HOME, so no test touches the user's.
inline bool isPrivateToTheSuite() {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    return !home.isEmpty() && fileName().startsWith(home + QLatin1Char('/'));
}

inline void clear() {
    QSettings settings(QStringLiteral("Marrowvane"), QStringLiteral("Marrowvane"));
    settings.clear();
    settings.sync();
}

inline QVariant read(const QString& key) {
    return QSettings(QStringLiteral("Marrowvane"), QStringLiteral("Marrowvane")).value(key);
}

inline void write(const QString& key, const QVariant& value) {
    QSettings settings(QStringLiteral("Marrowvane"), QStringLiteral("Marrowvane"));
    settings.setValue(key, value);
    settings.sync();
}

// The text-to-text dictionary stored under the key as a plain map for comparison.
inline QVariantMap readMap(const QString& key) {
    return read(key).toMap();
}
} // namespace SettingsFixture
