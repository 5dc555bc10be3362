#include "core/preview/secretyamlmask.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <yaml.h>

// The text is read by libyaml's event parser, whose events carry the place of every node in the
// text. A hidden value is cut out at exactly that place and the mask put in; every other byte is
// copied as it stands. The result is parsed again and must give the same events with the masks
// in place of the hidden values, or nothing of the secret is shown.
namespace {

const QByteArray kLastApplied = QByteArrayLiteral("kubectl.kubernetes.io/last-applied-configuration");

// One parser event, placed by byte offsets into the UTF-8 text.
struct Event {
    yaml_event_type_t type = YAML_NO_EVENT;
    QByteArray value;  // a scalar's text
    QByteArray anchor; // the node's anchor; for an alias, the anchor it names
    QByteArray tag;
    int style = 0; // the scalar style, or the collection style
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype last = 0;    // the index of the node's last event: its end event for a collection
    qsizetype target = -1; // an alias: the index of the node it names
};

using Events = std::vector<Event>;

class Parser {
public:
    Parser()
        : ready(yaml_parser_initialize(&parser) != 0) {}
    ~Parser() { yaml_parser_delete(&parser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    yaml_parser_t parser;
    const bool ready;
};

class RawEvent {
public:
    RawEvent() = default;
    ~RawEvent() {
        if (filled)
            yaml_event_delete(&event);
    }
    RawEvent(const RawEvent&) = delete;
    RawEvent& operator=(const RawEvent&) = delete;

    yaml_event_t event{};
    bool filled = false;
};

QByteArray textOf(const yaml_char_t* text) {
    return text ? QByteArray(reinterpret_cast<const char*>(text)) : QByteArray();
}

// Every event of the text, or none when the text is not valid YAML (which includes an alias to an
// anchor that its document does not define).
std::optional<Events> parse(const QByteArray& utf8) {
    // libyaml counts its marks in characters (a CR LF pair as two) after a byte order mark, which
    // it skips uncounted; the table turns them into byte offsets.
    const qsizetype bom = utf8.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    std::vector<qsizetype> offsets;
    offsets.reserve(size_t(utf8.size()) + 1);
    for (qsizetype at = bom; at < utf8.size(); ++at)
        if ((static_cast<uchar>(utf8.at(at)) & 0xC0) != 0x80)
            offsets.push_back(at);
    offsets.push_back(utf8.size());
    auto offsetOf = [&offsets](const yaml_mark_t& mark) -> std::optional<qsizetype> {
        if (mark.index >= offsets.size())
            return std::nullopt;
        return offsets[mark.index];
    };

    Parser parser;
    if (!parser.ready)
        return std::nullopt;
    yaml_parser_set_input_string(&parser.parser, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                 size_t(utf8.size()));
    Events events;
    std::vector<qsizetype> open;
    QHash<QByteArray, qsizetype> anchors;
    for (bool done = false; !done;) {
        RawEvent raw;
        if (!yaml_parser_parse(&parser.parser, &raw.event))
            return std::nullopt;
        raw.filled = true;
        const yaml_event_t& e = raw.event;
        const std::optional<qsizetype> start = offsetOf(e.start_mark);
        const std::optional<qsizetype> end = offsetOf(e.end_mark);
        if (!start || !end || *end < *start)
            return std::nullopt;
        const auto index = qsizetype(events.size());
        Event event;
        event.type = e.type;
        event.start = *start;
        event.end = *end;
        event.last = index;
        switch (e.type) {
        case YAML_STREAM_END_EVENT:
            done = true;
            break;
        case YAML_DOCUMENT_START_EVENT:
            anchors.clear(); // anchors belong to their document
            break;
        case YAML_SCALAR_EVENT:
            event.value = QByteArray(reinterpret_cast<const char*>(e.data.scalar.value),
                                     qsizetype(e.data.scalar.length));
            event.anchor = textOf(e.data.scalar.anchor);
            event.tag = textOf(e.data.scalar.tag);
            event.style = e.data.scalar.style;
            break;
        case YAML_SEQUENCE_START_EVENT:
            event.anchor = textOf(e.data.sequence_start.anchor);
            event.tag = textOf(e.data.sequence_start.tag);
            event.style = e.data.sequence_start.style;
            open.push_back(index);
            break;
        case YAML_MAPPING_START_EVENT:
            event.anchor = textOf(e.data.mapping_start.anchor);
            event.tag = textOf(e.data.mapping_start.tag);
            event.style = e.data.mapping_start.style;
            open.push_back(index);
            break;
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT:
            if (open.empty())
                return std::nullopt;
            events[size_t(open.back())].last = index;
            open.pop_back();
            break;
        case YAML_ALIAS_EVENT: {
            event.anchor = textOf(e.data.alias.anchor);
            const auto named = anchors.constFind(event.anchor);
            if (named == anchors.constEnd())
                return std::nullopt;
            event.target = *named;
            break;
        }
        default:
            break;
        }
        if (!event.anchor.isEmpty() && e.type != YAML_ALIAS_EVENT)
            anchors.insert(event.anchor, index);
        events.push_back(std::move(event));
    }
    return events;
}

bool isCollection(const Event& event) {
    return event.type == YAML_MAPPING_START_EVENT || event.type == YAML_SEQUENCE_START_EVENT;
}

enum class SizeOf { Base64, Text };

qsizetype byteSize(const QByteArray& value, SizeOf sizeOf) {
    if (sizeOf == SizeOf::Base64) {
        const auto decoded = QByteArray::fromBase64Encoding(value, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return decoded.decoded.size();
    }
    return value.size();
}

QString maskValue(qsizetype bytes) {
    return bytes == 1 ? QStringLiteral("<hidden: 1 byte>") : QStringLiteral("<hidden: %1 bytes>").arg(bytes);
}

// The line break that ends a piece of text, if it ends with one.
QByteArray trailingBreak(QByteArrayView text) {
    for (const char* lineBreak : {"\r\n", "\n", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"})
        if (text.endsWith(lineBreak))
            return QByteArray(lineBreak);
    return {};
}

// Decides which nodes of a parsed text are hidden, and with what size.
class Hider {
public:
    explicit Hider(const Events& events)
        : events(events) {}

    // Marks the values of every Secret document; false when the text holds no Secret.
    bool hideSecrets() {
        bool secret = false;
        for (qsizetype index = 0; index < qsizetype(events.size()); ++index) {
            if (events[size_t(index)].type != YAML_DOCUMENT_START_EVENT || !isSecretDocument(index + 1))
                continue;
            secret = true;
            for (const auto& [key, value] : entries(index + 1)) {
                const std::optional<QByteArray> name = scalarText(key);
                if (name == "data") {
                    hideValues(value, SizeOf::Base64);
                } else if (name == "stringData") {
                    hideValues(value, SizeOf::Text);
                } else if (name == "metadata") {
                    for (const auto& [metaKey, metaValue] : entries(value))
                        if (scalarText(metaKey) == "annotations")
                            for (const auto& [annotation, text] : entries(metaValue))
                                if (scalarText(annotation) == kLastApplied)
                                    hide(text, SizeOf::Text);
                }
            }
        }
        return secret;
    }

    // The text with the hidden nodes replaced by their masks; none when the places do not fit.
    std::optional<QByteArray> apply(const QByteArray& utf8) const {
        QByteArray out;
        qsizetype copied = 0;
        qsizetype covered = -1; // the last event inside a node already replaced
        for (const auto& [node, bytes] : hidden) {
            if (node <= covered)
                continue;
            const Event& event = at(node);
            const qsizetype start = event.start;
            const qsizetype end = textEnd(node);
            if (start < copied || end < start || end > utf8.size())
                return std::nullopt;
            QByteArray replacement;
            if (start == end)
                replacement += ' '; // an empty value stands right after its colon
            else if (event.type == YAML_SEQUENCE_START_EVENT && event.style == YAML_BLOCK_SEQUENCE_STYLE)
                replacement += "  "; // its dashes may stand at its key's indentation; a scalar may not
            // The anchor stays on the mask, so an alias to the value shows the mask too.
            if (event.type != YAML_ALIAS_EVENT && !event.anchor.isEmpty())
                replacement += '&' + event.anchor + ' ';
            replacement += SecretYamlMask::maskText(bytes).toUtf8();
            // A block scalar's text ends with the line break of its last line; the mask keeps it.
            replacement += trailingBreak(QByteArrayView(utf8).sliced(start, end - start));
            out += QByteArrayView(utf8).sliced(copied, start - copied);
            out += replacement;
            copied = end;
            covered = event.last;
        }
        out += QByteArrayView(utf8).sliced(copied);
        return out;
    }

    // True when `after`, the parse of the masked text, holds the same events as the original
    // except for one masked scalar, anchor kept, in place of each hidden node.
    bool matches(const Events& after) const {
        size_t next = 0;
        for (size_t index = 0; index < events.size(); ++index, ++next) {
            if (next >= after.size())
                return false;
            const Event& before = events[index];
            const Event& now = after[next];
            if (const auto found = hidden.find(qsizetype(index)); found != hidden.end()) {
                const QByteArray anchor = before.type == YAML_ALIAS_EVENT ? QByteArray() : before.anchor;
                if (now.type != YAML_SCALAR_EVENT || now.value != maskValue(found->second).toUtf8() ||
                    now.anchor != anchor || now.style != YAML_DOUBLE_QUOTED_SCALAR_STYLE)
                    return false;
                index = size_t(before.last);
                continue;
            }
            if (now.type != before.type || now.value != before.value || now.anchor != before.anchor ||
                now.tag != before.tag || now.style != before.style)
                return false;
        }
        return next == after.size();
    }

private:
    const Event& at(qsizetype index) const { return events[size_t(index)]; }

    // The node an alias names, or the node itself.
    qsizetype resolved(qsizetype node) const {
        return at(node).type == YAML_ALIAS_EVENT ? at(node).target : node;
    }

    std::optional<QByteArray> scalarText(qsizetype node) const {
        const Event& event = at(resolved(node));
        if (event.type != YAML_SCALAR_EVENT)
            return std::nullopt;
        return event.value;
    }

    std::vector<qsizetype> children(qsizetype node) const {
        std::vector<qsizetype> out;
        for (qsizetype child = node + 1; child < at(node).last; child = at(child).last + 1)
            out.push_back(child);
        return out;
    }

    // The (key, value) pairs of a mapping, through an alias; none for any other node.
    std::vector<std::pair<qsizetype, qsizetype>> entries(qsizetype node) const {
        std::vector<std::pair<qsizetype, qsizetype>> out;
        const qsizetype map = resolved(node);
        if (at(map).type != YAML_MAPPING_START_EVENT)
            return out;
        const std::vector<qsizetype> nodes = children(map);
        for (size_t index = 0; index + 1 < nodes.size(); index += 2)
            out.emplace_back(nodes[index], nodes[index + 1]);
        return out;
    }

    bool isSecretDocument(qsizetype root) const {
        for (const auto& [key, value] : entries(root))
            if (scalarText(key) == "kind" && scalarText(value) == "Secret")
                return true;
        return false;
    }

    // Where the text of a node ends. A block collection's end event stands where the next node
    // begins, beyond the indentation of that node's line; its own text ends with its last child.
    qsizetype textEnd(qsizetype node) const {
        const Event& event = at(node);
        if (!isCollection(event))
            return event.end;
        const bool flow = event.type == YAML_MAPPING_START_EVENT ? event.style == YAML_FLOW_MAPPING_STYLE
                                                                 : event.style == YAML_FLOW_SEQUENCE_STYLE;
        const std::vector<qsizetype> nodes = children(node);
        if (flow || nodes.empty())
            return at(event.last).end;
        return textEnd(nodes.back());
    }

    qsizetype sizeOf(qsizetype node, SizeOf sizeOf) const {
        const qsizetype named = resolved(node);
        const Event& event = at(named);
        if (event.type == YAML_SCALAR_EVENT)
            return byteSize(event.value, sizeOf);
        // A map or list where a value belongs: the size of its text.
        return textEnd(named) - event.start;
    }

    // Hides one value. An alias hides the node it names too, wherever that stands, since that
    // node holds the value's bytes.
    void hide(qsizetype node, SizeOf sizeOf) {
        if (at(node).type == YAML_ALIAS_EVENT)
            hidden.emplace(at(node).target, this->sizeOf(at(node).target, sizeOf));
        hidden.emplace(node, this->sizeOf(node, sizeOf));
    }

    // Hides the values of a map, keeping its keys; anything else in its place is hidden whole.
    void hideValues(qsizetype node, SizeOf sizeOf) {
        if (at(resolved(node)).type == YAML_MAPPING_START_EVENT) {
            for (const auto& [key, value] : entries(node))
                hide(value, sizeOf);
            return;
        }
        const Event& event = at(node);
        if (event.type == YAML_SCALAR_EVENT && event.style == YAML_PLAIN_SCALAR_STYLE &&
            event.value.isEmpty() && event.anchor.isEmpty() && event.tag.isEmpty())
            return; // a key with nothing after it holds no value
        hide(node, sizeOf);
    }

    const Events& events;
    std::map<qsizetype, qsizetype> hidden; // node index (text order) -> its size in bytes
};

// For text that is not valid YAML: any line that reads as the kind of a Secret, at any depth.
bool looksLikeSecret(const QString& yaml) {
    static const QRegularExpression kindLine(
        QStringLiteral(R"(^\s*["']?kind["']?\s*:\s*["']?Secret["']?\s*(#.*)?$)"),
        QRegularExpression::MultilineOption);
    return kindLine.match(yaml).hasMatch();
}

} // namespace

bool SecretYamlMask::isSecret(const QString& yaml) {
    const std::optional<Events> events = parse(yaml.toUtf8());
    if (!events)
        return looksLikeSecret(yaml);
    return Hider(*events).hideSecrets();
}

QString SecretYamlMask::maskText(qsizetype bytes) {
    return QLatin1Char('"') + maskValue(bytes) + QLatin1Char('"');
}

// Without a parse nothing tells a value from a key: an unclosed quote or a line indented one
// blank too far makes every later line part of a value, so no line of such a text is safe to
// keep, not even the key names. The stand-in is a YAML comment, so the file is still a valid
// (empty) YAML document, and it tells the reader why the secret is missing.
QString SecretYamlMask::unreadableText() {
    return QStringLiteral("# This secret is not shown: its YAML could not be read well enough to hide its "
                          "values.\n");
}

QString SecretYamlMask::masked(const QString& yaml) {
    const QByteArray utf8 = yaml.toUtf8();
    const std::optional<Events> events = parse(utf8);
    if (!events)
        return looksLikeSecret(yaml) ? unreadableText() : yaml;
    Hider hider(*events);
    if (!hider.hideSecrets())
        return yaml;
    const std::optional<QByteArray> text = hider.apply(utf8);
    if (!text)
        return unreadableText();
    const std::optional<Events> check = parse(*text);
    if (!check || !hider.matches(*check))
        return unreadableText();
    // The decoder drops a byte order mark that opens the text; it stays as kubectl printed it.
    const QString result = QString::fromUtf8(*text);
    return yaml.startsWith(QChar(0xFEFF)) ? QChar(0xFEFF) + result : result;
}
