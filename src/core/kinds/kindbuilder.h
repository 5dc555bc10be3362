#pragma once

#include "core/kinds/fieldconversions.h"
#include "core/kinds/kinddescriptor.h"
#include "core/kinds/resourceitem.h"

#include <limits>
#include <memory>
#include <variant>

// Builds the descriptor of a kind whose line maps field by field onto members of its model, with
// one conversion per field. The fields are named in line order, field 1 first.
template <class Model> class KindBuilder final {
public:
    KindBuilder(QString kind, QString resourceName, QString humanReadableResourceName) {
        descriptor_.kind = std::move(kind);
        descriptor_.resourceName = std::move(resourceName);
        descriptor_.humanReadableResourceName = std::move(humanReadableResourceName);
        descriptor_.outputArguments = descriptor_.listing().outputArguments;
    }

    KindBuilder& text(QString Model::*member) { return field(Conversion::Text, member); }
    KindBuilder& count(qint64 Model::*member) { return field(Conversion::Count, member); }
    KindBuilder& list(QString Model::*member) { return field(Conversion::List, member); }
    KindBuilder& mismatch(QString text) {
        descriptor_.mismatchText = std::move(text);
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
    KindBuilder& textColumn(QString title, QString Model::*member) {
        return column(
            std::move(title), [member](Model& m) { return m.*member; },
            [member](Model& m) { return QVariant(m.*member); });
    }
    KindBuilder& countColumn(QString title, qint64 Model::*member) {
        return column(
            std::move(title), [member](Model& m) { return QString::number(m.*member); },
            [member](Model& m) { return QVariant(m.*member); });
    }
    KindBuilder& nameColumn() { return textColumn(QStringLiteral("Name"), &Model::name); }
    KindBuilder& ageColumn() {
        return column(
            QStringLiteral("Age"), [](Model& m) { return m.getAge(); },
            [](Model& m) { return ageSortValue(m); });
    }

    KindDescriptor build() {
        descriptor_.make = [](const QString& name) -> KubeTableItemPtr {
            return std::make_shared<Model>(name);
        };
        descriptor_.convert = [fields = fields_](const QStringList& line) {
            QList<FieldValue> values;
            values.reserve(fields.size());
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const QString& field = line.at(i + 1);
                switch (fields.at(i).conversion) {
                case Conversion::Text:
                    values.append(field);
                    break;
                case Conversion::Count:
                    values.append(FieldConversions::count(field));
                    break;
                case Conversion::List:
                    values.append(FieldConversions::list(field));
                    break;
                }
            }
            return values;
        };
        descriptor_.apply = [fields = fields_](KubeTableItem& item, const QList<FieldValue>& values) {
            auto& model = static_cast<Model&>(item);
            RowChange change;
            for (qsizetype i = 0; i < fields.size(); ++i)
                std::visit(
                    [&](auto member) {
                        using Value = std::remove_reference_t<decltype(model.*member)>;
                        const Value& value = std::get<Value>(values.at(i));
                        if (model.*member != value) {
                            model.*member = value;
                            change.changed = true;
                        }
                    },
                    fields.at(i).member);
            return change;
        };
        return std::move(descriptor_);
    }

    // Ages sort by time stamp, youngest first; rows whose stamp does not parse sort last.
    static QVariant ageSortValue(const ResourceItem& item) {
        const std::optional<QDateTime> start = item.startTime();
        return QVariant(start ? -start->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max());
    }

private:
    enum class Conversion { Text, Count, List };
    struct Field {
        Conversion conversion;
        std::variant<QString Model::*, qint64 Model::*> member;
    };

    template <class Member> KindBuilder& field(Conversion conversion, Member member) {
        fields_.append(Field{conversion, member});
        return *this;
    }

    KindDescriptor descriptor_;
    QList<Field> fields_;
};
