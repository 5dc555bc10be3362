#include "core/settings/preferences.h"

#include "core/util/pathutilities.h"

#include <QFileInfo>
#include <QSettings>
#include <mutex>

namespace {
QSettings applicationSettings() {
    return QSettings(QStringLiteral("Marrowvane"), QStringLiteral("Marrowvane"));
}

// The settings hold the custom variables' values, often tokens: the file and its folder are the
// user's alone. Existing ones are tightened too; a file a write has just made is 0600 before
// anyone else could reach it, since its folder already is 0700.
void restrictToOwner(const QString& fileName) {
    createOwnerOnlyDirectory(QFileInfo(fileName).absolutePath());
    if (QFileInfo::exists(fileName))
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void sync(QSettings& settings) {
    restrictToOwner(settings.fileName());
    settings.sync();
    restrictToOwner(settings.fileName());
}
} // namespace

// The application's own settings, named explicitly so that every reader finds the same file
// whether or not the application object has been given its names yet.
QSettings Preferences::settings() {
    static std::once_flag tightened;
    std::call_once(tightened, [] { restrictToOwner(applicationSettings().fileName()); });
    return applicationSettings();
}

std::optional<QString> Preferences::text(const QString& key) {
    const QVariant stored = value(key);
    // Text is required here because toString() would also convert other types, such as numbers.
    if (!stored.isValid() || stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

void Preferences::setText(const QString& key, const std::optional<QString>& text) {
    if (text)
        setValue(key, *text);
    else
        remove(key);
}

QVariant Preferences::value(const QString& key) {
    return settings().value(key);
}

void Preferences::setValue(const QString& key, const QVariant& value) {
    QSettings stored = settings();
    stored.setValue(key, value);
    sync(stored);
}

void Preferences::remove(const QString& key) {
    QSettings stored = settings();
    stored.remove(key);
    sync(stored);
}

std::optional<QMap<QString, QString>> Preferences::textDictionary(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap stored = value.toMap();
    QMap<QString, QString> dictionary;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // One value that is not text rejects the whole dictionary: A as "1" with B as a list gives
        // none, not A alone. An empty map gives an empty dictionary.
        if (it.value().typeId() != QMetaType::QString)
            return std::nullopt;
        dictionary.insert(it.key(), it.value().toString());
    }
    return dictionary;
}

std::optional<QMap<QString, QString>> Preferences::customEnvVars() {
    return textDictionary(customEnvVarsValue());
}

void Preferences::setCustomEnvVars(const QMap<QString, QString>& variables) {
    // The copy is needed because textDictionary accepts only a QVariantMap when reading back.
    QVariantMap stored;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        stored.insert(it.key(), it.value());
    setValue(customEnvVarsKey, stored);
}
