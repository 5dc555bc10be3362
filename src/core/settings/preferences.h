#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

class QSettings;

// The four keys the preferences window edits, in the application's settings ("Marrowvane" /
// "Marrowvane"). Every write is synced at once, so a reader anywhere sees what was stored last;
// nothing is cached here. No defaults are registered: an unset key reads as none. Each call uses
// a QSettings of its own, so the edit and action runners may read from their workers.
class Preferences final {
public:
    static inline const QString preferredTerminalKey = QStringLiteral("preferredTerminal");
    static inline const QString preferredEditorKey = QStringLiteral("preferredEditor");
    static inline const QString defaultKubeConfigPathKey = QStringLiteral("defaultKubeConfigPath");
    static inline const QString customEnvVarsKey = QStringLiteral("customEnvVars");

    static std::optional<QString> preferredTerminal() { return text(preferredTerminalKey); }
    static void setPreferredTerminal(const std::optional<QString>& title) {
        setText(preferredTerminalKey, title);
    }

    static std::optional<QString> preferredEditor() { return text(preferredEditorKey); }
    static void setPreferredEditor(const std::optional<QString>& title) {
        setText(preferredEditorKey, title);
    }

    static std::optional<QString> defaultKubeConfigPath() { return text(defaultKubeConfigPathKey); }
    static void setDefaultKubeConfigPath(const std::optional<QString>& path) {
        setText(defaultKubeConfigPathKey, path);
    }

    // What is stored under "customEnvVars", whatever its type (invalid when absent).
    static QVariant customEnvVarsValue() { return value(customEnvVarsKey); }
    // The stored variables when they are a dictionary of text to text; none otherwise.
    static std::optional<QMap<QString, QString>> customEnvVars();
    // Replaces whatever was stored.
    static void setCustomEnvVars(const QMap<QString, QString>& variables);

    // The text stored under a key: none when absent or not text.
    static std::optional<QString> text(const QString& key);
    // Stores the text, or removes the key for none.
    static void setText(const QString& key, const std::optional<QString>& text);
    static QVariant value(const QString& key);
    static void setValue(const QString& key, const QVariant& value);
    static void remove(const QString& key);

    // The application's settings themselves, for a change that must read what is stored first.
    static QSettings settings();

    // A dictionary of text to text, or none when the value is anything else.
    static std::optional<QMap<QString, QString>> textDictionary(const QVariant& value);

private:
    Preferences() = delete;
};
