#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// What an action's config.json says: what it works on and how it runs. Field names are the JSON
// keys. Only ever decoded; nothing writes a config.json.
struct CustomActionConfig {
    QString scope;
    std::optional<bool> open_in_terminal;
    std::optional<QString> use_name_matching_pattern;
    std::optional<QStringList> environment_variables;
    std::optional<QString> show_warning_text;
    std::optional<QStringList> active_in_contexts;
    std::optional<bool> is_smart_action;

    // The configuration of a folder without a usable config.json: scope "namespace" and a
    // present, empty warning text (so such an action asks before it runs).
    static CustomActionConfig builtInDefault();

    // The whole file decoded, or the failure's text: "scope" is required, a null counts as
    // absent, a value of the wrong type rejects the file, unknown keys are ignored. The empty
    // scope rule is not applied here (see CustomActionItem::loadConfig).
    static std::variant<CustomActionConfig, QString> decode(const QByteArray& json);

    bool operator==(const CustomActionConfig&) const = default;
};
