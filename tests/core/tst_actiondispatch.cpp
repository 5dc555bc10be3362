/*
 * Checks the rules that decide which name a custom action works on and whether its menu or toolbar
 * item is enabled, using plain strings and counts in place of windows and tables. Each data
 * function fills rows that the test of the same name fetches by column name and passes to one
 * ActionDispatch function. The enabling tests also pass a callback that searches the row's names,
 * standing for the table that would be asked.
 */
#include "core/actions/actiondispatch.h"

#include <QTest>

namespace {
// Only scope and pattern are set, so a test result can depend on nothing else in the
// configuration. A missing pattern is nullopt, which is a different case from an empty one.
CustomActionConfig config(const QString& scope, const std::optional<QString>& pattern = std::nullopt) {
    CustomActionConfig result;
    result.scope = scope;
    result.use_name_matching_pattern = pattern;
    return result;
}

using Names = QStringList;
using OptionalText = std::optional<QString>;
} // namespace

// QTest stores column values by meta-type, so the optional has to be declared before addColumn and
// QFETCH can use it. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(OptionalText)

class TestActionDispatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chosenName_data() {
        QTest::addColumn<OptionalText>("pattern");
        QTest::addColumn<Names>("selected");
        QTest::addColumn<Names>("arranged");
        QTest::addColumn<OptionalText>("chosen");
        // Deliberately not in alphabetical order: a result of "front-b" shows that the order on
        // screen decides, not the sorted one.
        const Names services{"api", "front-b", "front-a"};
        QTest::newRow("no pattern: the first selected only")
            << OptionalText() << Names{"web", "api"} << Names{"web", "api"} << OptionalText("web");
        QTest::newRow("no pattern, no selection: nothing")
            << OptionalText() << Names{} << Names{"web", "api"} << OptionalText();
        QTest::newRow("pattern, no selection: the first match shown")
            << OptionalText("front*") << Names{} << services << OptionalText("front-b");
        // The search goes through the selection before the shown rows: "front-a" is chosen
        // although "front-b" stands above it and matches too.
        QTest::newRow("a matching selected row wins")
            << OptionalText("front*") << Names{"front-a"} << services << OptionalText("front-a");
        // "api" is selected but fails "front*", so the search falls back to the shown rows and
        // stops at "front-b".
        QTest::newRow("a selected row that does not match is passed over")
            << OptionalText("front*") << Names{"api"} << services << OptionalText("front-b");
        // "my-web-1" contains a match but does not begin with "web-", so it is refused; "web-"
        // passes because the star may stand for no characters.
        QTest::newRow("whole names only")
            << OptionalText("web-*") << Names{} << Names{"my-web-1", "web-"} << OptionalText("web-");
        QTest::newRow("case-sensitive")
            << OptionalText("Web*") << Names{} << Names{"web-1"} << OptionalText();
        QTest::newRow("a single star takes the first selected")
            << OptionalText("*") << Names{"b"} << Names{"a", "b"} << OptionalText("b");
        QTest::newRow("a single star without selection takes the first shown")
            << OptionalText("*") << Names{} << Names{"a", "b"} << OptionalText("a");
        QTest::newRow("no rows at all") << OptionalText("*") << Names{} << Names{} << OptionalText();
        // The name equals the pattern letter for letter and still is not chosen: a pattern that
        // cannot be compiled is not compared as plain text instead.
        QTest::newRow("an invalid expression matches nothing")
            << OptionalText("web(") << Names{} << Names{"web("} << OptionalText();
    }
    void chosenName() {
        QFETCH(OptionalText, pattern);
        QFETCH(Names, selected);
        QFETCH(Names, arranged);
        QFETCH(OptionalText, chosen);
        QCOMPARE(ActionDispatch::chosenName(pattern, selected, arranged), chosen);
    }

    void environments() {
        QCOMPARE(ActionDispatch::windowEnvironment("/k/conf", "c1", "dev"),
                 (ActionEnvironment{{"KUBECONFIG", "/k/conf"}, {"CONTEXT", "c1"}, {"NAMESPACE", "dev"}}));
        // kubectl's default kubeconfig: the variable is there, empty.
        const ActionEnvironment defaults = ActionDispatch::windowEnvironment("", "c1", "All Namespaces");
        // value() gives an empty string for a missing key as well, so only contains() can tell an
        // empty variable from an absent one.
        QVERIFY(defaults.contains("KUBECONFIG"));
        QCOMPARE(defaults.value("KUBECONFIG"), QString());
        QCOMPARE(defaults.value("NAMESPACE"), QStringLiteral("All Namespaces"));
        // The word is only upper-cased; a plural stays plural and a singular stays singular, and
        // scripts depend on that exact spelling.
        QCOMPARE(ActionDispatch::resourceVariable("replicasets"), QStringLiteral("REPLICASETS"));
        QCOMPARE(ActionDispatch::resourceVariable("persistentvolume"), QStringLiteral("PERSISTENTVOLUME"));
    }

    // The items of a kind's table (deployment, service ...): `hasTable` false for a scope word the
    // tab host does not know. `rows` are every row of the table, shown or not.
    void tableActionEnabling_data() {
        QTest::addColumn<OptionalText>("pattern");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<int>("selected");
        QTest::addColumn<Names>("rows");
        QTest::addColumn<bool>("enabled");
        // One row is selected and a row exists, yet the missing table alone disables the item. The
        // next row shows that a pattern does not change this.
        QTest::newRow("no table") << OptionalText() << false << 1 << Names{"web"} << false;
        QTest::newRow("no table, with a pattern") << OptionalText("*") << false << 0 << Names{"web"} << false;
        QTest::newRow("no pattern, a selection") << OptionalText() << true << 1 << Names{"web"} << true;
        QTest::newRow("no pattern, no selection") << OptionalText() << true << 0 << Names{"web"} << false;
        // With a pattern the selection no longer counts: nothing is selected, but "front-a"
        // matches and enables the item. The row after it is the reverse, with one row selected and
        // no match.
        QTest::newRow("pattern matching a row")
            << OptionalText("front*") << true << 0 << Names{"api", "front-a"} << true;
        QTest::newRow("pattern matching no row, with a selection")
            << OptionalText("front*") << true << 1 << Names{"api"} << false;
        // An empty pattern is still a pattern, so the selected row does not enable the item, and
        // "api" is not an empty name.
        QTest::newRow("empty pattern matches only an empty name")
            << OptionalText("") << true << 1 << Names{"api"} << false;
    }
    void tableActionEnabling() {
        QFETCH(OptionalText, pattern);
        QFETCH(bool, hasTable);
        QFETCH(int, selected);
        QFETCH(Names, rows);
        QFETCH(bool, enabled);
        // The dispatch code supplies the compiled pattern and the caller supplies the names, so
        // the rule needs to know nothing about how a table stores its rows.
        const auto anyRow = [&rows](const Glob& matcher) {
            return std::any_of(rows.begin(), rows.end(),
                               [&](const QString& name) { return matcher.matches(name); });
        };
        QCOMPARE(
            ActionDispatch::validateTableAction(config("deployment", pattern), hasTable, selected, anyRow),
            enabled);
    }

    // The pod table's answer for a custom action: `arranged` are the pods it shows.
    void podTableActionEnabling_data() {
        // `selected` counts pod rows and `chosen` counts containers. They are separate because the
        // container scope looks only at the second and the pod scope without a pattern only at the
        // first.
        QTest::addColumn<QString>("scope");
        QTest::addColumn<OptionalText>("pattern");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<Names>("arranged");
        QTest::addColumn<bool>("enabled");
        const Names pods{"web-1", "api-1"};
        QTest::newRow("container, one chosen") << "container" << OptionalText() << 0 << 1 << pods << true;
        QTest::newRow("container, two chosen") << "container" << OptionalText() << 0 << 2 << pods << true;
        QTest::newRow("container, rows selected, none chosen")
            << "container" << OptionalText() << 2 << 0 << pods << false;
        // No pod matches "nothing*", but the item stays enabled: for containers one chosen
        // container is enough and the pattern is not consulted.
        QTest::newRow("container ignores its pattern")
            << "container" << OptionalText("nothing*") << 0 << 1 << pods << true;
        QTest::newRow("pod, selected") << "pod" << OptionalText() << 1 << 0 << pods << true;
        QTest::newRow("pod, nothing selected") << "pod" << OptionalText() << 0 << 1 << pods << false;
        QTest::newRow("pod pattern matching a shown pod")
            << "pod" << OptionalText("api-*") << 0 << 0 << pods << true;
        // Both counts are 1 and the item is still disabled, since a pattern replaces the selection
        // instead of adding to it.
        QTest::newRow("pod pattern matching no shown pod")
            << "pod" << OptionalText("db-*") << 1 << 1 << pods << false;
        // The pod table answers only for its own two scopes, so a foreign scope is refused
        // whatever the counts are.
        QTest::newRow("another scope") << "deployment" << OptionalText() << 1 << 1 << pods << false;
    }
    void podTableActionEnabling() {
        QFETCH(QString, scope);
        QFETCH(OptionalText, pattern);
        QFETCH(int, selected);
        QFETCH(int, chosen);
        QFETCH(Names, arranged);
        QFETCH(bool, enabled);
        const auto anyShown = [&arranged](const Glob& matcher) {
            return std::any_of(arranged.begin(), arranged.end(),
                               [&](const QString& name) { return matcher.matches(name); });
        };
        QCOMPARE(ActionDispatch::validatePodTableAction(config(scope, pattern), selected, chosen, anyShown),
                 enabled);
    }
};

// Starts a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestActionDispatch)
#include "tst_actiondispatch.moc"
