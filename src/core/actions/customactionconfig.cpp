/*
 * Reads an action's JSON configuration into typed fields, or gives a sentence saying why it
 * cannot. Decoding goes from the outside in: valid JSON, then an object, then the required scope,
 * then the optional keys through one reader per type. A single wrong type rejects the whole
 * configuration, so a caller gets either a complete result or an error text. Keys that are not
 * read here are ignored.
 */
#include "core/actions/customactionconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace {
QString wrongType(const QString& key, const char* expected) {
    return QStringLiteral("The value of \"%1\" is not %2.").arg(key, QLatin1String(expected));
}

// Each reader leaves the field untouched when the key is absent or null, and gives the failure
// text when the value has another type.
std::optional<QString> readBool(const QJsonObject& object, const QString& key, std::optional<bool>& field) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // Nothing is converted: 1 or "true" in place of true gives the failure text.
    if (!value.isBool())
        return wrongType(key, "a boolean");
    field = value.toBool();
    return std::nullopt;
}

std::optional<QString> readText(const QJsonObject& object, const QString& key,
                                std::optional<QString>& field) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        return wrongType(key, "a text");
    field = value.toString();
    return std::nullopt;
}

std::optional<QString> readTextList(const QJsonObject& object, const QString& key,
                                    std::optional<QStringList>& field) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        return wrongType(key, "a list of texts");
    // Gathered in a local list, so the field is set only once every element has passed. An empty
    // array sets an empty list, which differs from an absent key, and a null among the elements is
    // a failure.
    QStringList texts;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return wrongType(key, "a list of texts");
        texts.append(element.toString());
    }
    field = texts;
    return std::nullopt;
}
} // namespace

CustomActionConfig CustomActionConfig::builtInDefault() {
    // use_name_matching_pattern stays unset, so ActionDispatch goes by the selection for this
    // configuration.
    CustomActionConfig config;
    config.scope = QStringLiteral("namespace");
    config.open_in_terminal = false;
    config.environment_variables = QStringList();
    config.show_warning_text = QString();
    config.active_in_contexts = QStringList();
    config.is_smart_action = false;
    return config;
}

std::variant<CustomActionConfig, QString> CustomActionConfig::decode(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("The file is not valid JSON: %1 at offset %2.")
            .arg(parseError.errorString())
            .arg(parseError.offset);
    // An array at the top level is valid JSON too, so it passes the parser and is turned away
    // here.
    if (!document.isObject())
        return QStringLiteral("The file does not hold a JSON object.");
    const QJsonObject object = document.object();

    CustomActionConfig config;
    const QJsonValue scope = object.value(QLatin1String("scope"));
    // Unlike the optional keys, a null scope is an error, reported in the same words as an absent
    // one.
    if (scope.isUndefined() || scope.isNull())
        return QStringLiteral("The key \"scope\" is missing.");
    if (!scope.isString())
        return wrongType(QStringLiteral("scope"), "a text");
    config.scope = scope.toString();

    // The initializers run from left to right and all of them run, even after a failure. The loop
    // below then reports the first in this order, not in the file's: with both open_in_terminal
    // and is_smart_action of the wrong type, only open_in_terminal is named.
    const std::optional<QString> failures[] = {
        readBool(object, QStringLiteral("open_in_terminal"), config.open_in_terminal),
        readText(object, QStringLiteral("use_name_matching_pattern"), config.use_name_matching_pattern),
        readTextList(object, QStringLiteral("environment_variables"), config.environment_variables),
        readText(object, QStringLiteral("show_warning_text"), config.show_warning_text),
        readTextList(object, QStringLiteral("active_in_contexts"), config.active_in_contexts),
        readBool(object, QStringLiteral("is_smart_action"), config.is_smart_action),
    };
    for (const std::optional<QString>& failure : failures)
        if (failure)
            return *failure;
    // Absent optional keys are still unset here; the values of builtInDefault are not merged in.
    return config;
}
