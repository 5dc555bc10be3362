/*
 * Runs the custom environment variables' list model against a settings store private to the suite,
 * comparing the rows in memory, the dictionary on disk and what a fresh load gives back. The
 * settings are cleared before each data row, a test stores its starting value, and a model that
 * checks itself through Qt's model tester is loaded from it. Edits, additions and deletions then
 * go through the model's own calls. Adding a row leaves the store alone, while ending an edit and
 * deleting rows write the whole list. The last tests cover the file's permissions and whether
 * unusual text survives storage.
 */
#include "core/settings/customenvvarsmodel.h"
#include "core/settings/preferences.h"
#include "support/settingsfixture.h"

#include "support/envvartexts.h"
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <sys/stat.h>

#include <QTest>

namespace {
// The setting that the tests seed and read back directly, past the model, so that they see what is
// really stored.
const QString key = QStringLiteral("customEnvVars");

// The permission bits of a file or folder; -1 when it does not exist.
int modeOf(const QString& path) {
    // The mask keeps the permission bits with set-user, set-group and sticky, and drops the file
    // type: a plain file of mode 0100600 gives 0600.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// One "name=value" text for each row in row order, so a wrong order fails a comparison as surely
// as a wrong value.
QStringList rowTexts(const CustomEnvVarsModel& model) {
    return envVarTexts(model.customEnvvars());
}

// A model loaded from what is stored, watched by the model tester for its whole life.
struct LoadedModel {
    // Must stay declared before the tester: members are built in this order and destroyed in
    // reverse, so the tester has a live model throughout.
    CustomEnvVarsModel model;
    // In this mode a broken model rule, such as a row count that disagrees with the signals, fails
    // the running test.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Loads in the body, when the tester is already attached, so the signals of loading are
    // checked too.
    LoadedModel() { model.loadEnvVars(); }
};

// One finished edit as the window would report it: the field's identifier, the row and the final
// text. The row may lie outside the list on purpose.
struct Edit {
    QString field;
    int row;
    QString text;
};
} // namespace

// Lets a list of edits be a test data column, which is kept in a QVariant. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class TestCustomEnvVars : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before the tests, and Qt Test runs none of them when it fails, so nothing is cleared or
    // overwritten unless the store is the suite's own.
    void initTestCase() { QVERIFY(SettingsFixture::isPrivateToTheSuite()); }
    // Qt Test calls this before each data row, not just once for a test function, so no row sees
    // what an earlier one stored.
    void init() { SettingsFixture::clear(); }

    void loadSortsStoredVariables_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("rows");
        // Order goes by character code: "A" is 0x41, "B" 0x42 and "a" 0x61, so "B" comes before
        // "a".
        QTest::newRow("capitals before small letters")
            << QVariant(mapOf({"B=2", "a=3", "A=1"})) << QStringList{"A=1", "B=2", "a=3"};
        // By UTF-16 units U+1F600 (a surrogate pair from 0xD83D) would sort before U+FF01.
        QTest::newRow("by scalar value beyond the basic plane")
            << QVariant(mapOf({QStringLiteral("\U0001F600=smile"), QStringLiteral("\uFF01=bang"), "Z=z"}))
            << QStringList{"Z=z", QStringLiteral("\uFF01=bang"), QStringLiteral("\U0001F600=smile")};
        QTest::newRow("an empty name comes first")
            << QVariant(mapOf({"A=1", "="})) << QStringList{"=", "A=1"};
        // An invalid QVariant means nothing is stored: the test skips the write and expects the
        // later read to be invalid as well.
        QTest::newRow("absent") << QVariant() << QStringList{};
        QTest::newRow("text instead of a dictionary") << QVariant(QStringLiteral("A=1")) << QStringList{};
        QTest::newRow("a list") << QVariant(QStringList{"A", "1"}) << QStringList{};
        // One number among the values voids the whole dictionary, so the well-formed A=1 gives no
        // row either.
        QTest::newRow("a value that is not text")
            << QVariant(QVariantMap{{"A", QStringLiteral("1")}, {"B", 2}}) << QStringList{};
        QTest::newRow("an empty dictionary") << QVariant(QVariantMap{}) << QStringList{};
    }
    void loadSortsStoredVariables() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, rows);
        if (stored.isValid())
            SettingsFixture::write(key, stored);
        LoadedModel loaded;
        QCOMPARE(rowTexts(loaded.model), rows);
        QCOMPARE(loaded.model.rowCount(), rows.size());
        // Reads the cells by index as a view does, so the two columns are checked against the list
        // and not just the list against itself.
        for (int row = 0; row < rows.size(); ++row) {
            const auto [name, value] = loaded.model.customEnvvars().at(row);
            QCOMPARE(loaded.model.index(row, CustomEnvVarsModel::KeyColumn).data().toString(), name);
            QCOMPARE(loaded.model.index(row, CustomEnvVarsModel::ValueColumn).data().toString(), value);
        }
        // Loading alone never writes.
        QCOMPARE(SettingsFixture::read(key), stored);
    }

    // Names that are equal keep their given order: "first" stays ahead of "second" although "a"
    // stood between them.
    void sortIsStable() {
        QList<CustomEnvVarsModel::EnvVar> pairs{{"b", "1"}, {"A", "first"}, {"a", "2"}, {"A", "second"}};
        CustomEnvVarsModel::sortByKey(pairs);
        const QList<CustomEnvVarsModel::EnvVar> expected{
            {"A", "first"}, {"A", "second"}, {"a", "2"}, {"b", "1"}};
        QCOMPARE(pairs, expected);
    }

    // Both lists need one entry for each press, since the test reads them by the number of the
    // press.
    void addEnvVar_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QList<int>>("editedRows");
        QTest::addColumn<QList<bool>>("inserted");
        QTest::addColumn<QStringList>("rows");
        // The first press makes row 0. The second finds the last row still empty, so it returns
        // row 0 again with nothing inserted.
        QTest::newRow("twice on an empty list adds one row")
            << QVariant() << 2 << QList<int>{0, 0} << QList<bool>{true, false} << QStringList{"="};
        QTest::newRow("after a named row") << QVariant(mapOf({"A=1"})) << 2 << QList<int>{1, 1}
                                           << QList<bool>{true, false} << QStringList{"A=1", "="};
        QTest::newRow("a last row with only a value is not empty")
            << QVariant(mapOf({"=v"})) << 1 << QList<int>{1} << QList<bool>{true} << QStringList{"=v", "="};
        // The empty row sorts first, so the last row is not the empty one.
        QTest::newRow("an empty row that is not the last")
            << QVariant(mapOf({"=", "A=1"})) << 2 << QList<int>{2, 2} << QList<bool>{true, false}
            << QStringList{"=", "A=1", "="};
    }
    void addEnvVar() {
        QFETCH(QVariant, stored);
        QFETCH(int, presses);
        QFETCH(QList<int>, editedRows);
        QFETCH(QList<bool>, inserted);
        QFETCH(QStringList, rows);
        if (stored.isValid())
            SettingsFixture::write(key, stored);
        LoadedModel loaded;
        // Attached after loading, so only the rows that the presses insert are counted.
        QSignalSpy inserts(&loaded.model, &QAbstractItemModel::rowsInserted);
        for (int i = 0; i < presses; ++i) {
            const auto result = loaded.model.addEnvVar();
            QCOMPARE(result.row, editedRows.at(i));
            QCOMPARE(result.inserted, inserted.at(i));
        }
        QCOMPARE(inserts.size(), int(inserted.count(true)));
        QCOMPARE(rowTexts(loaded.model), rows);
        // Adding stores nothing; storing happens when editing ends.
        QCOMPARE(SettingsFixture::read(key), stored);
    }

    // The three text lists differ on purpose: the rows as they stand in the model, the dictionary
    // written, and the sorted rows of a new model.
    void endEditing_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("adds");
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("dictionary");
        QTest::addColumn<QStringList>("rowsAfterRestart");
        const QString keyField = CustomEnvVarsModel::keyFieldIdentifier;
        const QString valueField = CustomEnvVarsModel::valueFieldIdentifier;
        // The empty name stays in row 1 while the model lives and moves to row 0 on the next load,
        // where it sorts first.
        QTest::newRow("a new row ended empty stores an empty name")
            << QVariant(mapOf({"B=2"})) << 1 << QList<Edit>{{keyField, 1, ""}} << QStringList{"B=2", "="}
            << QStringList{"=", "B=2"} << QStringList{"=", "B=2"};
        // The value holds a "=" itself, so only the first one in "TOKEN=s3cr=t" parts name from
        // value.
        QTest::newRow("key then value")
            << QVariant() << 1 << QList<Edit>{{keyField, 0, "TOKEN"}, {valueField, 0, "s3cr=t"}}
            << QStringList{"TOKEN=s3cr=t"} << QStringList{"TOKEN=s3cr=t"} << QStringList{"TOKEN=s3cr=t"};
        // Both rows stay in the list, but a dictionary holds a name once. Row 1 is the later one,
        // so its value 2 replaces 1.
        QTest::newRow("the later of two equal keys wins")
            << QVariant(mapOf({"A=1", "B=2"})) << 0 << QList<Edit>{{keyField, 1, "A"}}
            << QStringList{"A=1", "A=2"} << QStringList{"A=2"} << QStringList{"A=2"};
        // No sorting happens during editing, or the row would move under the user. Z stays in row
        // 0 and goes behind B only when loaded again.
        QTest::newRow("an edited key stays in its row")
            << QVariant(mapOf({"A=1", "B=2"})) << 0 << QList<Edit>{{keyField, 0, "Z"}}
            << QStringList{"Z=1", "B=2"} << QStringList{"B=2", "Z=1"} << QStringList{"B=2", "Z=1"};
        // The stored text loads as an empty list and one row is added. The unknown field leaves
        // that row as it is, yet the list replaces the text.
        QTest::newRow("another field changes nothing but stores")
            << QVariant(QStringLiteral("not a dictionary")) << 1 << QList<Edit>{{"SomeOtherField", 0, "X"}}
            << QStringList{"="} << QStringList{"="} << QStringList{"="};
        QTest::newRow("a field without identifier changes nothing")
            << QVariant(mapOf({"A=1"})) << 0 << QList<Edit>{{"", 0, "X"}} << QStringList{"A=1"}
            << QStringList{"A=1"} << QStringList{"A=1"};
        // Covers both ends of the range: row 3 is past a list of one row and -1 is before it.
        QTest::newRow("a row no longer in the list changes nothing")
            << QVariant(mapOf({"A=1"})) << 0 << QList<Edit>{{keyField, 3, "X"}, {valueField, -1, "Y"}}
            << QStringList{"A=1"} << QStringList{"A=1"} << QStringList{"A=1"};
    }
    void endEditing() {
        QFETCH(QVariant, stored);
        QFETCH(int, adds);
        QFETCH(QList<Edit>, edits);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, dictionary);
        QFETCH(QStringList, rowsAfterRestart);
        if (stored.isValid())
            SettingsFixture::write(key, stored);
        {
            // Lives in an inner block, so this model is gone before the second one loads and only
            // the store links the two.
            LoadedModel loaded;
            for (int i = 0; i < adds; ++i)
                loaded.model.addEnvVar();
            QSignalSpy changes(&loaded.model, &QAbstractItemModel::dataChanged);
            for (const Edit& edit : edits) {
                // Counts each edit by itself; otherwise the second edit of a row would see two
                // signals.
                changes.clear();
                loaded.model.controlTextDidEndEditing(edit.field, edit.row, edit.text);
                const bool known = edit.field == CustomEnvVarsModel::keyFieldIdentifier ||
                                   edit.field == CustomEnvVarsModel::valueFieldIdentifier;
                const bool inList = edit.row >= 0 && edit.row < loaded.model.rowCount();
                // A known field in a listed row announces one change, and any other edit announces
                // none.
                QCOMPARE(changes.size(), known && inList ? 1 : 0);
                if (!changes.isEmpty())
                    QCOMPARE(changes.first().first().toModelIndex().row(), edit.row);
            }
            QCOMPARE(rowTexts(loaded.model), rows);
        }
        QCOMPARE(SettingsFixture::readMap(key), mapOf(dictionary));
        LoadedModel restarted;
        QCOMPARE(rowTexts(restarted.model), rowsAfterRestart);
    }

    // The model's own editing path stores as well: after two accepted writes the dictionary holds
    // HOST=h, and a write under another role is refused.
    void editThroughSetData() {
        LoadedModel loaded;
        loaded.model.addEnvVar();
        QVERIFY(loaded.model.setData(loaded.model.index(0, CustomEnvVarsModel::KeyColumn),
                                     QStringLiteral("HOST")));
        QVERIFY(loaded.model.setData(loaded.model.index(0, CustomEnvVarsModel::ValueColumn),
                                     QStringLiteral("h")));
        QVERIFY(!loaded.model.setData(loaded.model.index(0, 0), QStringLiteral("X"), Qt::DecorationRole));
        QCOMPARE(SettingsFixture::readMap(key), mapOf({"HOST=h"}));
    }

    void deleteRows_data() {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<QStringList>("rows");
        // Row numbers mean the list before the deletion. Taking out row 1 first moves D from 3 to
        // 2, so a plain loop would then remove E.
        QTest::newRow("rows 1 and 3") << QList<int>{1, 3} << QStringList{"A=a", "C=c", "E=e"};
        QTest::newRow("rows 3 and 1") << QList<int>{3, 1} << QStringList{"A=a", "C=c", "E=e"};
        // The repeated 3 must count once, or E, which moves up to 3, would go with D.
        QTest::newRow("a row named twice") << QList<int>{3, 1, 3} << QStringList{"A=a", "C=c", "E=e"};
        QTest::newRow("first and last") << QList<int>{4, 0} << QStringList{"B=b", "C=c", "D=d"};
        QTest::newRow("rows not in the list")
            << QList<int>{7, -1, 4} << QStringList{"A=a", "B=b", "C=c", "D=d"};
        QTest::newRow("every row") << QList<int>{0, 1, 2, 3, 4} << QStringList{};
        QTest::newRow("no selection") << QList<int>{} << QStringList{"A=a", "B=b", "C=c", "D=d", "E=e"};
    }
    void deleteRows() {
        QFETCH(QList<int>, selection);
        QFETCH(QStringList, rows);
        SettingsFixture::write(key, mapOf({"E=e", "D=d", "C=c", "B=b", "A=a"}));
        LoadedModel loaded;
        // Something else overwrote the stored value meanwhile: deleting stores the list regardless.
        SettingsFixture::write(key, QStringLiteral("junk"));
        loaded.model.deleteRows(selection);
        QCOMPARE(rowTexts(loaded.model), rows);
        const QVariant stored = SettingsFixture::read(key);
        // Checked before the content because toMap() on a text gives an empty map, which would
        // pass for the row that deletes everything.
        QCOMPARE(stored.typeId(), QMetaType::QVariantMap);
        QCOMPARE(stored.toMap(), mapOf(rows));
    }

    // The values are often tokens: the settings file and its folder are the user's alone, whatever
    // they were before.
    void settingsFileIsTheUsersAlone_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("an existing file and folder open to others") << true;
        QTest::newRow("neither there yet") << false;
    }
    void settingsFileIsTheUsersAlone() {
        QFETCH(bool, existing);
        const QString file = SettingsFixture::fileName();
        const QString folder = QFileInfo(file).absolutePath();
        // Both cases start without the folder, whatever earlier tests left there.
        QVERIFY(QDir(folder).removeRecursively());
        if (existing) {
            SettingsFixture::write("preferredTerminal", "Terminal");
            // Qt writes permissions as hex digits for owner, user, group and others, so 0x7755 is
            // mode 0755 and 0x6644 below is 0644.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6644)));
            // Makes sure the modes really are open to others first; otherwise the check after the
            // write would prove nothing.
            QCOMPARE(modeOf(file), 0644);
            QCOMPARE(modeOf(folder), 0755);
        }
        Preferences::setCustomEnvVars({{"API_TOKEN", "s3cr3t"}});
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(Preferences::customEnvVars().value_or(QMap<QString, QString>()).value("API_TOKEN"),
                 QStringLiteral("s3cr3t"));
        // The setting that was there before is still readable, so tightening the file does not
        // cost its content.
        if (existing)
            QCOMPARE(Preferences::preferredTerminal(), std::optional<QString>("Terminal"));
    }

    // Accents, a symbol, a line break and shell characters come back unchanged: nothing is
    // escaped, trimmed or cut on the way.
    void storedDictionaryReadsBackAsText() {
        LoadedModel loaded;
        loaded.model.addEnvVar();
        loaded.model.controlTextDidEndEditing(CustomEnvVarsModel::keyFieldIdentifier, 0,
                                              QStringLiteral("naïve ☃"));
        loaded.model.controlTextDidEndEditing(CustomEnvVarsModel::valueFieldIdentifier, 0,
                                              QStringLiteral("line one\nline two; $(rm -rf /)"));
        const auto variables = Preferences::customEnvVars();
        QVERIFY(variables.has_value());
        QCOMPARE(variables->value(QStringLiteral("naïve ☃")),
                 QStringLiteral("line one\nline two; $(rm -rf /)"));
    }
};

QTEST_GUILESS_MAIN(TestCustomEnvVars)
#include "tst_customenvvars.moc"
