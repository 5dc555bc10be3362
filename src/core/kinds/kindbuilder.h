#pragma once

#include "core/kinds/fieldconversions.h"
#include "core/kinds/kinddescriptor.h"
#include "core/kinds/resourceitem.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Builds the descriptor of a kind from declarations: how the fields of a listed line become
// members of its model, then its columns and how its table behaves. The line's fields are
// declared in line order from field 1, each declaration reading one field (or several
// neighbours) and writing one member (or two). Conversions run on the worker and must be pure;
// the writes run on the main queue.
template <class Model> class KindBuilder final {
public:
    // The kind word and listing template come from the kind's registry entry.
    KindBuilder(const QString& kind, const ListingTemplate& listing, QString resourceName,
                QString humanReadableResourceName) {
        descriptor_.kind = kind;
        descriptor_.listing = listing;
        descriptor_.resourceName = std::move(resourceName);
        descriptor_.humanReadableResourceName = std::move(humanReadableResourceName);
        descriptor_.outputArguments = listing.outputArguments;
    }

    KindBuilder& text(QString Model::*member) {
        return field(member, [](const QString& field) { return field; });
    }
    KindBuilder& count(qint64 Model::*member) {
        return field(member, [](const QString& field) { return FieldConversions::count(field); });
    }
    KindBuilder& list(QString Model::*member) {
        return field(member, [](const QString& field) { return FieldConversions::list(field); });
    }
    // One field through a conversion of its own, into a text, count, boolean or list member.
    template <class Value, class Convert> KindBuilder& field(Value Model::*member, Convert convert) {
        checkValueType<Value>();
        Step step;
        step.width = 1;
        step.outputs = 1;
        step.convert = [convert](const QStringList& line, qsizetype at, QList<FieldValue>& out) {
            out.append(FieldValue(Value(convert(line.at(at)))));
        };
        step.apply = [member](Model& model, const QList<FieldValue>& values, qsizetype at) {
            return assign(model.*member, std::get<Value>(values.at(at)));
        };
        steps_.append(std::move(step));
        return *this;
    }
    // One field into two members: the conversion gives both values as a pair, and both are
    // written together.
    template <class First, class Second, class Convert>
    KindBuilder& field(First Model::*first, Second Model::*second, Convert convert) {
        checkValueType<First>();
        checkValueType<Second>();
        Step step;
        step.width = 1;
        step.outputs = 2;
        step.convert = [convert](const QStringList& line, qsizetype at, QList<FieldValue>& out) {
            const std::pair<First, Second> values = convert(line.at(at));
            out.append(FieldValue(values.first));
            out.append(FieldValue(values.second));
        };
        step.apply = [first, second](Model& model, const QList<FieldValue>& values, qsizetype at) {
            const bool a = assign(model.*first, std::get<First>(values.at(at)));
            const bool b = assign(model.*second, std::get<Second>(values.at(at + 1)));
            return a || b;
        };
        steps_.append(std::move(step));
        return *this;
    }
    // `width` neighbouring fields into one member: the conversion gets them in line order.
    template <class Value, class Convert>
    KindBuilder& fields(int width, Value Model::*member, Convert convert) {
        checkValueType<Value>();
        Step step;
        step.width = width;
        step.outputs = 1;
        step.convert = [convert, width](const QStringList& line, qsizetype at, QList<FieldValue>& out) {
            out.append(FieldValue(Value(convert(line.mid(at, width)))));
        };
        step.apply = [member](Model& model, const QList<FieldValue>& values, qsizetype at) {
            return assign(model.*member, std::get<Value>(values.at(at)));
        };
        steps_.append(std::move(step));
        return *this;
    }

    // The line printed for a row of the wrong field count: the text, a blank and the row.
    KindBuilder& mismatch(QString text) {
        descriptor_.mismatchLine = [text = std::move(text)](QStringView row, qsizetype) {
            return text + QLatin1Char(' ') + row.toString();
        };
        return *this;
    }
    // The line printed for such a row, made from the row and its field count.
    KindBuilder& mismatch(std::function<QString(QStringView row, qsizetype fieldCount)> line) {
        descriptor_.mismatchLine = std::move(line);
        return *this;
    }
    KindBuilder& walkFromLast() {
        descriptor_.walkFromLast = true;
        return *this;
    }

    KindBuilder& column(QString title, std::function<QString(Model&)> text,
                        std::function<QVariant(Model&)> sort, QString identifier = {}) {
        KindColumn column;
        column.identifier = std::move(identifier);
        column.title = std::move(title);
        column.text = [text = std::move(text)](KubeTableItem& item) {
            return text(static_cast<Model&>(item));
        };
        column.sortValue = [sort = std::move(sort)](KubeTableItem& item) {
            return sort(static_cast<Model&>(item));
        };
        descriptor_.columns.append(std::move(column));
        return *this;
    }
    // A column that shows the named image before its text (the text may be empty).
    KindBuilder& imageColumn(QString title, std::function<QString(Model&)> image,
                             std::function<QString(Model&)> text, std::function<QVariant(Model&)> sort,
                             QString identifier = {}) {
        column(std::move(title), std::move(text), std::move(sort), std::move(identifier));
        descriptor_.columns.last().imageName = [image = std::move(image)](KubeTableItem& item) {
            return image(static_cast<Model&>(item));
        };
        return *this;
    }
    KindBuilder& textColumn(QString title, QString Model::*member, QString identifier = {}) {
        return column(
            std::move(title), [member](Model& m) { return m.*member; },
            [member](Model& m) { return QVariant(m.*member); }, std::move(identifier));
    }
    KindBuilder& countColumn(QString title, qint64 Model::*member) {
        return column(
            std::move(title), [member](Model& m) { return QString::number(m.*member); },
            [member](Model& m) { return QVariant(m.*member); });
    }
    KindBuilder& boolColumn(QString title, bool Model::*member) {
        return column(
            std::move(title),
            [member](Model& m) { return m.*member ? QStringLiteral("Yes") : QStringLiteral("No"); },
            [member](Model& m) { return QVariant(m.*member); });
    }
    KindBuilder& nameColumn() { return textColumn(QStringLiteral("Name"), &Model::name); }
    KindBuilder& ageColumn(QString identifier = {}) {
        return column(
            QStringLiteral("Age"), [](Model& m) { return m.getAge(); },
            [](Model& m) { return ageSortValue(m); }, std::move(identifier));
    }
    // A count the user sets in place with a slider from 0 to `maximum` of the row; the cell's
    // text is the count.
    KindBuilder& sliderColumn(QString title, qint64 Model::*member, std::function<qint64(Model&)> maximum,
                              QString identifier = {}) {
        countColumn(std::move(title), member);
        KindColumn& column = descriptor_.columns.last();
        column.identifier = std::move(identifier);
        column.delegate = QStringLiteral("slider");
        column.editValue = [member](KubeTableItem& item) {
            return QVariant(static_cast<Model&>(item).*member);
        };
        column.editMaximum = [maximum](KubeTableItem& item) { return maximum(static_cast<Model&>(item)); };
        column.setEditValue = [member, maximum](KubeTableItem& item, const QVariant& value) {
            bool ok = false;
            const qint64 wanted = value.toLongLong(&ok);
            auto& model = static_cast<Model&>(item);
            if (!ok || wanted < 0 || wanted > maximum(model))
                return false;
            model.*member = wanted;
            return true;
        };
        return *this;
    }

    // The colour of each row's text, by name; an empty name is the standard colour.
    KindBuilder& rowColor(std::function<QString(Model&)> name) {
        descriptor_.colorName = [name = std::move(name)](KubeTableItem& item) {
            return name(static_cast<Model&>(item));
        };
        return *this;
    }
    // The table's order before the user chooses a column: the column declared with this
    // identifier, in this direction. Declared after the columns.
    KindBuilder& firstSort(const QString& identifier, Qt::SortOrder order) {
        descriptor_.firstSort = FirstSort{descriptor_.columnNamed(identifier), order};
        if (descriptor_.firstSort.column < 0)
            fail(QStringLiteral("No column %1 to sort %2 by").arg(identifier, descriptor_.kind));
        return *this;
    }

    KindDescriptor build() {
        qsizetype width = 0;
        for (const Step& step : steps_)
            width += step.width;
        // The declarations must read exactly the fields after the name; a kind that does not is a
        // programming error, caught by the tests that make every descriptor. A kind that declares
        // no field sets its own `convert` and `apply` on the result (pods).
        if (!steps_.isEmpty() && width != descriptor_.fieldCount() - 1)
            fail(QStringLiteral("The fields declared do not match the listing of %1").arg(descriptor_.kind));
        descriptor_.make = [](const QString& name) -> KubeTableItemPtr {
            return std::make_shared<Model>(name);
        };
        descriptor_.convert = [steps = steps_](const QStringList& line) {
            QList<FieldValue> values;
            values.reserve(line.size());
            qsizetype at = 1;
            for (const Step& step : steps) {
                step.convert(line, at, values);
                at += step.width;
            }
            return values;
        };
        descriptor_.apply = [steps = steps_](KubeTableItem& item, const QList<FieldValue>& values) {
            auto& model = static_cast<Model&>(item);
            RowChange change;
            qsizetype at = 0;
            for (const Step& step : steps) {
                if (step.apply(model, values, at))
                    change.changed = true;
                at += step.outputs;
            }
            return change;
        };
        return std::move(descriptor_);
    }

    // Time stamps sort youngest first; rows whose stamp does not parse sort last.
    static QVariant stampSortValue(const std::optional<QDateTime>& stamp) {
        return QVariant(stamp ? -stamp->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max());
    }
    static QVariant ageSortValue(const ResourceItem& item) { return stampSortValue(item.startTime()); }

private:
    struct Step {
        int width = 1;   // fields read
        int outputs = 1; // values made, and members written
        std::function<void(const QStringList& line, qsizetype at, QList<FieldValue>& out)> convert;
        std::function<bool(Model& model, const QList<FieldValue>& values, qsizetype at)> apply;
    };

    template <class Value> static constexpr void checkValueType() {
        static_assert(std::is_same_v<Value, QString> || std::is_same_v<Value, qint64> ||
                          std::is_same_v<Value, bool> || std::is_same_v<Value, QStringList>,
                      "a member is a text, a count, a boolean or a list");
    }
    template <class Value> static bool assign(Value& member, const Value& value) {
        if (member == value)
            return false;
        member = value;
        return true;
    }
    [[noreturn]] static void fail(const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }

    KindDescriptor descriptor_;
    QList<Step> steps_;
};
