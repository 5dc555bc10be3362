#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <utility>

// The rows of the custom environment variables table: (key, value) pairs in display order,
// with the rules by which they are loaded, added, edited, removed and stored. The table widget
// shows this model; all storing goes through `saveEnvVars`. Main thread only.
class CustomEnvVarsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using EnvVar = std::pair<QString, QString>;

    // The columns and the identifiers of their cells and of the text fields inside them.
    enum Column { KeyColumn = 0, ValueColumn = 1 };
    static inline const QString keyCellIdentifier = QStringLiteral("CustomEnvVarCell");
    static inline const QString valueCellIdentifier = QStringLiteral("CustomEnvValueCell");
    static inline const QString keyFieldIdentifier = QStringLiteral("CustomEnvVarField");
    static inline const QString valueFieldIdentifier = QStringLiteral("CustomEnvValueField");
    // The field identifier of a column; empty for any other column.
    static QString fieldIdentifier(int column);
    static QString cellIdentifier(int column);

    explicit CustomEnvVarsModel(QObject* parent = nullptr);

    const QList<EnvVar>& customEnvvars() const { return customEnvvars_; }

    // Replaces the rows by what is stored under "customEnvVars" (none when it is not a
    // dictionary of text to text), sorted by key.
    void loadEnvVars();
    // Sorts stably by key, comparing Unicode scalar values, so capitals come before small letters.
    static void sortByKey(QList<EnvVar>& pairs);

    // Either inserts an empty row at the end or, when the last row is still empty, adds nothing.
    // Returns the row to put into editing. Stores nothing.
    struct AddResult {
        int row = -1;
        bool inserted = false;
    };
    AddResult addEnvVar();

    // Removes the given rows, highest first (repeats and rows not in the list are ignored), then
    // stores the list, even when nothing was removed.
    void deleteRows(const QList<int>& rows);

    // The end of editing of a text field in `row`: the key field sets the key, the value field
    // the value, any other field nothing; the list is stored in every case. A row that is no
    // longer in the list changes nothing (and the list is stored as it is).
    void controlTextDidEndEditing(const QString& fieldIdentifier, int row, const QString& text);

    // Stores the rows as one dictionary under "customEnvVars"; of two rows with the same key the
    // later one wins; empty keys and values are stored as they are.
    void saveEnvVars() const;

    // The table's data source: one row per pair; the key in the first column, the value in the
    // second; both editable, and an edit is the end of editing of that column's field.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QList<EnvVar> customEnvvars_;
};
