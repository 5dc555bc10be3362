/*
 * Holds the key and value rows behind an editable Qt table and writes the whole list to
 * Preferences after each edit or removal. An edit enters through setData, which turns the column
 * into a field identifier and passes it to controlTextDidEndEditing, where the row changes and is
 * stored. Sorting happens only on loading, so added or renamed rows keep their place until the
 * next load. The rows may hold a key twice while the stored dictionary cannot.
 */
#include "core/settings/customenvvarsmodel.h"

#include "core/settings/preferences.h"

#include <QMap>
#include <algorithm>

QString CustomEnvVarsModel::fieldIdentifier(int column) {
    switch (column) {
    case KeyColumn:
        return keyFieldIdentifier;
    case ValueColumn:
        return valueFieldIdentifier;
    default:
        return {};
    }
}

QString CustomEnvVarsModel::cellIdentifier(int column) {
    switch (column) {
    case KeyColumn:
        return keyCellIdentifier;
    case ValueColumn:
        return valueCellIdentifier;
    default:
        return {};
    }
}

CustomEnvVarsModel::CustomEnvVarsModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void CustomEnvVarsModel::loadEnvVars() {
    QList<EnvVar> pairs;
    // With nothing usable stored, pairs stays empty and the reset below clears the table instead
    // of keeping old rows.
    if (const auto stored = Preferences::customEnvVars()) {
        for (auto it = stored->cbegin(); it != stored->cend(); ++it)
            pairs.append({it.key(), it.value()});
    }
    sortByKey(pairs);
    // The rows are sorted before the reset begins, and swapped only between begin and end, as
    // attached views require.
    beginResetModel();
    customEnvvars_ = std::move(pairs);
    endResetModel();
}

void CustomEnvVarsModel::sortByKey(QList<EnvVar>& pairs) {
    // QString's own ordering compares UTF-16 code units, which puts characters beyond the
    // Basic Multilingual Plane before U+E000..U+FFFF; the order wanted is by scalar value.
    std::stable_sort(pairs.begin(), pairs.end(), [](const EnvVar& a, const EnvVar& b) {
        // For example, U+1F600 is stored as the units D83D DE00 and would sort before U+FFFD; as
        // scalar values, 1F600 comes after FFFD.
        const QList<uint> left = a.first.toUcs4();
        const QList<uint> right = b.first.toUcs4();
        return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
    });
}

CustomEnvVarsModel::AddResult CustomEnvVarsModel::addEnvVar() {
    const int n = int(customEnvvars_.size());
    // Only the last row is examined, and both its texts must be empty. With three rows and a blank
    // last one the result is row 2, not inserted; otherwise a fourth row is added and the result
    // is row 3, inserted.
    if (n > 0 && customEnvvars_.last().first.isEmpty() && customEnvvars_.last().second.isEmpty())
        return {n - 1, false};
    beginInsertRows(QModelIndex(), n, n);
    customEnvvars_.append({QString(), QString()});
    endInsertRows();
    return {n, true};
}

void CustomEnvVarsModel::deleteRows(const QList<int>& rows) {
    QList<int> order = rows;
    // Going from the highest row down keeps the remaining numbers valid: {1, 3, 1} becomes 3, 1,
    // whereas removing row 1 first would move row 3 to 2. Sorting also brings repeats together,
    // which std::unique needs.
    std::sort(order.begin(), order.end(), std::greater<int>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (const int row : order) {
        if (row < 0 || row >= customEnvvars_.size())
            continue;
        // Each row is announced separately because the given rows need not be adjacent.
        beginRemoveRows(QModelIndex(), row, row);
        customEnvvars_.removeAt(row);
        endRemoveRows();
    }
    saveEnvVars();
}

void CustomEnvVarsModel::controlTextDidEndEditing(const QString& fieldIdentifier, int row,
                                                  const QString& text) {
    // The row can have been deleted while its field was still being edited, so it is checked
    // before use.
    const bool inList = row >= 0 && row < customEnvvars_.size();
    int column = -1;
    if (inList && fieldIdentifier == keyFieldIdentifier) {
        customEnvvars_[row].first = text;
        column = KeyColumn;
    } else if (inList && fieldIdentifier == valueFieldIdentifier) {
        customEnvvars_[row].second = text;
        column = ValueColumn;
    }
    if (column >= 0) {
        // Views read the cell again through data() on this signal, so it must follow the change.
        // Both roles are named because data() returns the same text for both.
        const QModelIndex changed = index(row, column);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    }
    saveEnvVars();
}

void CustomEnvVarsModel::saveEnvVars() const {
    QMap<QString, QString> dictionary;
    // Rows are inserted in display order, so ("A", "1") followed by ("A", "2") stores A as 2,
    // though the table shows both rows until it is loaded again.
    for (const EnvVar& pair : customEnvvars_)
        dictionary.insert(pair.first, pair.second);
    Preferences::setCustomEnvVars(dictionary);
}

int CustomEnvVarsModel::rowCount(const QModelIndex& parent) const {
    // Qt asks this for cells as parents too; a flat table must answer 0 there, or views would see
    // each cell as having children.
    return parent.isValid() ? 0 : int(customEnvvars_.size());
}

int CustomEnvVarsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CustomEnvVarsModel::data(const QModelIndex& index, int role) const {
    // Beyond this check the index belongs to this model and its row is in range, which at() below
    // requires.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const EnvVar& pair = customEnvvars_.at(index.row());
    switch (index.column()) {
    case KeyColumn:
        return pair.first;
    case ValueColumn:
        return pair.second;
    default:
        return {};
    }
}

QVariant CustomEnvVarsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case KeyColumn:
        return QStringLiteral("Variable");
    case ValueColumn:
        return QStringLiteral("Value");
    default:
        return {};
    }
}

Qt::ItemFlags CustomEnvVarsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool CustomEnvVarsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // The called method emits dataChanged and stores the list, so neither is repeated here.
    controlTextDidEndEditing(fieldIdentifier(index.column()), index.row(), value.toString());
    return true;
}
