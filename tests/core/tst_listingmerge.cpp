// How listings are merged into a table's rows: by name, in place, with the stale rows removed
// from the highest position down, and with the model signals a view relies on.
#include "core/kinds/event.h"
#include "core/kinds/kindregistry.h"
#include "core/kinds/pod.h"
#include "core/tables/listingparser.h"
#include "core/tables/resourcetablecontroller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
// A table whose resets only empty it: the listing a reset starts is not wanted here.
class QuietTable final : public ResourceTableController {
public:
    using ResourceTableController::ResourceTableController;
    int loads = 0;
    void loadContent(bool) override { ++loads; }
};

QString describe(const KubeTableItemPtr& item) {
    if (const auto* pod = dynamic_cast<const Pod*>(item.get()))
        return pod->name + QLatin1Char('@') + pod->isReadyText();
    return item->name + QLatin1Char('@') + static_cast<const ResourceItem*>(item.get())->startTimeString;
}

QStringList describeAll(const KubeTableItems& items) {
    QStringList out;
    for (const KubeTableItemPtr& item : items)
        out.append(describe(item));
    return out;
}

// Config-map lines: a name and a time stamp, which tells an updated row from an old one.
QString maps(const QStringList& rows) {
    QStringList lines;
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char('@'));
        lines.append(parts.first() + QLatin1Char('\t') +
                     QStringLiteral("2024-03-0%1T00:00:00Z").arg(parts.value(1, "1")));
    }
    return lines.join(QLatin1Char('\n'));
}

// Event lines in kubectl's order (by last occurrence, the most recent last), named and stamped
// like the config maps.
QString events(const QStringList& rows) {
    QStringList lines;
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char('@'));
        lines.append(QStringList{parts.first(), "Normal", "Pulled", "Pod", "web-1", "\"pulled\"",
                                 QStringLiteral("2024-03-0%1T00:00:00Z").arg(parts.value(1, "1"))}
                         .join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

QString ranges(const QSignalSpy& spy, int firstArgument, int lastArgument) {
    QStringList out;
    for (const QList<QVariant>& call : spy) {
        const auto first = call.at(firstArgument);
        const auto last = call.at(lastArgument);
        const int a = first.canConvert<QModelIndex>() ? first.toModelIndex().row() : first.toInt();
        const int b = last.canConvert<QModelIndex>() ? last.toModelIndex().row() : last.toInt();
        out.append(QStringLiteral("%1-%2").arg(a).arg(b));
    }
    return out.join(QLatin1Char(','));
}
} // namespace

class TestListingMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void merge_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("resetDuringParse");
        QTest::addColumn<QStringList>("expected"); // name@value, in table order
        QTest::addColumn<QStringList>("kept");     // names whose objects survived the second listing
        QTest::addColumn<QString>("removed");      // rowsRemoved ranges during the second listing
        QTest::addColumn<QString>("inserted");     // rowsInserted ranges during the second listing
        QTest::addColumn<QString>("changed");      // dataChanged row ranges during the second listing

        const QString pod = QStringLiteral("pod");
        const QString map = QStringLiteral("configmap");
        QTest::newRow("same names keep their objects")
            << map << maps({"a", "b", "c"}) << maps({"a", "b", "c"}) << false
            << QStringList{"a@2024-03-01T00:00:00Z", "b@2024-03-01T00:00:00Z", "c@2024-03-01T00:00:00Z"}
            << QStringList{"a", "b", "c"} << ""
            << ""
            << "";
        QTest::newRow("a changed row is updated in place")
            << map << maps({"a", "b"}) << maps({"a@2", "b"}) << false
            << QStringList{"a@2024-03-02T00:00:00Z", "b@2024-03-01T00:00:00Z"} << QStringList{"a", "b"} << ""
            << ""
            << "0-0";
        QTest::newRow("most rows changed gives one signal")
            << map << maps({"a", "b", "c", "d"}) << maps({"a@2", "b", "c@2", "d@2"}) << false
            << QStringList{"a@2024-03-02T00:00:00Z", "b@2024-03-01T00:00:00Z", "c@2024-03-02T00:00:00Z",
                           "d@2024-03-02T00:00:00Z"}
            << QStringList{"a", "b", "c", "d"} << ""
            << ""
            << "0-3";
        QTest::newRow("an empty listing empties the table at once")
            << map << maps({"a", "b"}) << QString() << false << QStringList{} << QStringList{} << "0-1"
            << ""
            << "";
        QTest::newRow("stale 1 and 3 of five go highest first")
            << map << maps({"a", "b", "c", "d", "e"}) << maps({"a", "c", "e"}) << false
            << QStringList{"a@2024-03-01T00:00:00Z", "c@2024-03-01T00:00:00Z", "e@2024-03-01T00:00:00Z"}
            << QStringList{"a", "c", "e"} << "3-3,1-1"
            << ""
            << "";
        // The reset empties the table after the listing found its rows: the stale position 0 is
        // beyond the empty table, so nothing more is removed and the new row is appended.
        QTest::newRow("reset while the listing was parsed")
            << map << maps({"a", "b"}) << maps({"b@2", "x"}) << true << QStringList{"x@2024-03-01T00:00:00Z"}
            << QStringList{} << "0-1"
            << "0-0"
            << "1-1";
        QTest::newRow("empty table and no stale rows")
            << map << QString() << maps({"a", "b"}) << false
            << QStringList{"a@2024-03-01T00:00:00Z", "b@2024-03-01T00:00:00Z"} << QStringList{} << ""
            << "0-1"
            << "";
        QTest::newRow("every name changed")
            << map << maps({"a", "b", "c"}) << maps({"x", "y"}) << false
            << QStringList{"x@2024-03-01T00:00:00Z", "y@2024-03-01T00:00:00Z"} << QStringList{} << "0-2"
            << "0-1"
            << "";
        // All Namespaces: one name in two namespaces. The first listing adds both; the next one
        // finds the first row for both lines (the later line's fields win) and drops the second.
        const QString twoDebugs = QStringLiteral("debug\ttrue\tRunning\t0\t\t2024-03-05T15:00:01Z\tshell\n"
                                                 "debug\tfalse\tRunning\t0\t\t2024-03-05T16:00:01Z\tshell");
        QTest::newRow("one pod name in two namespaces")
            << pod << twoDebugs << twoDebugs << false << QStringList{"debug@0/1 Running"}
            << QStringList{"debug"} << "1-1"
            << ""
            << "0-0";
        // Events are merged from the last line up: the most recent join the table first.
        const QString event = QStringLiteral("event");
        QTest::newRow("events from the last line")
            << event << QString() << events({"a", "b", "c"}) << false
            << QStringList{"c@2024-03-01T00:00:00Z", "b@2024-03-01T00:00:00Z", "a@2024-03-01T00:00:00Z"}
            << QStringList{} << ""
            << "0-2"
            << "";
        QTest::newRow("events listed again keep their rows")
            << event << events({"a", "b", "c"}) << events({"a", "b", "c"}) << false
            << QStringList{"c@2024-03-01T00:00:00Z", "b@2024-03-01T00:00:00Z", "a@2024-03-01T00:00:00Z"}
            << QStringList{"c", "b", "a"} << ""
            << ""
            << "";
        QTest::newRow("new events, the most recent first")
            << event << events({"a", "b"}) << events({"b@2", "d", "e"}) << false
            << QStringList{"b@2024-03-02T00:00:00Z", "e@2024-03-01T00:00:00Z", "d@2024-03-01T00:00:00Z"}
            << QStringList{"b"} << "1-1"
            << "1-2"
            << "0-0";
    }
    void merge() {
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, resetDuringParse);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, kept);
        QFETCH(QString, removed);
        QFETCH(QString, inserted);
        QFETCH(QString, changed);

        const KindDescriptor& descriptor = KindRegistry::descriptor(kind);
        QuietTable table(descriptor);
        QAbstractItemModelTester modelTester(&table.tableModel(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(&table.arrayController(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);

        table.mergeRows(parseListing(descriptor, first).rows);
        QTRY_COMPARE(merged.count(), 1);
        QHash<QString, KubeTableItem*> before;
        for (const KubeTableItemPtr& item : table.tableItems())
            if (!before.contains(item->name))
                before.insert(item->name, item.get());

        QSignalSpy removals(&table.tableModel(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&table.tableModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&table.tableModel(), &QAbstractItemModel::dataChanged);
        table.mergeRows(parseListing(descriptor, second).rows);
        if (resetDuringParse)
            table.resetContent(false);
        QTRY_COMPARE(merged.count(), resetDuringParse ? 3 : 2);

        QCOMPARE(describeAll(table.tableItems()), expected);
        QCOMPARE(table.arrayController().rowCount(), expected.size());
        QStringList survivors;
        for (const KubeTableItemPtr& item : table.tableItems())
            if (before.value(item->name) == item.get())
                survivors.append(item->name);
        QCOMPARE(survivors, kept);
        QCOMPARE(ranges(removals, 1, 2), removed);
        QCOMPARE(ranges(insertions, 1, 2), inserted);
        QCOMPARE(ranges(changes, 0, 1), changed);
    }

    // The lookup by name finds the first row of a name, as a scan from the top would.
    void lookupFindsTheFirstRowOfAName() {
        ResourceTableModel model(KindRegistry::descriptor("configmap"));
        const KindDescriptor& maps = KindRegistry::descriptor("configmap");
        model.appendItems({maps.make("a"), maps.make("b"), maps.make("a")});
        QCOMPARE(model.firstRowNamed("a"), 0);
        QCOMPARE(model.firstRowNamed("b"), 1);
        QCOMPARE(model.firstRowNamed("A"), -1);
        model.removeRowsFromHighest({0});
        QCOMPARE(model.firstRowNamed("a"), 1);
        QCOMPARE(model.firstRowNamed("b"), 0);
    }

    // Merges queued one after another each use what their own listing found.
    void twoListingsThatAddTheSameName() {
        QuietTable table(KindRegistry::descriptor("configmap"));
        QAbstractItemModelTester tester(&table.tableModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);
        const QList<ParsedRow> rows = parseListing(KindRegistry::descriptor("configmap"), maps({"a"})).rows;
        table.mergeRows(rows);
        table.mergeRows(rows); // read the same empty table: adds "a" again
        QTRY_COMPARE(merged.count(), 2);
        QCOMPARE(table.tableItems().size(), 2);
        KubeTableItem* first = table.tableItems().first().get();
        table.mergeRows(rows);
        QTRY_COMPARE(merged.count(), 3);
        QCOMPARE(table.tableItems().size(), 1);
        QCOMPARE(table.tableItems().first().get(), first);
    }

    // An event row is made once: later listings update it and keep the moment it was first seen.
    void eventsKeepWhenTheyWereFirstSeen() {
        QuietTable table(KindRegistry::descriptor("event"));
        QSignalSpy merged(&table, &ResourceTableController::tableItemsChanged);
        table.mergeRows(parseListing(KindRegistry::descriptor("event"), events({"a", "b"})).rows);
        QTRY_COMPARE(merged.count(), 1);
        QHash<QString, QDateTime> firstSeen;
        for (const KubeTableItemPtr& item : table.tableItems())
            firstSeen.insert(item->name, static_cast<const Event*>(item.get())->startDate);
        QVERIFY(firstSeen.value("a").isValid());
        table.mergeRows(parseListing(KindRegistry::descriptor("event"), events({"a@2", "b", "c"})).rows);
        QTRY_COMPARE(merged.count(), 2);
        QCOMPARE(describeAll(table.tableItems()),
                 (QStringList{"b@2024-03-01T00:00:00Z", "a@2024-03-02T00:00:00Z", "c@2024-03-01T00:00:00Z"}));
        for (const KubeTableItemPtr& item : table.tableItems())
            if (firstSeen.contains(item->name))
                QCOMPARE(static_cast<const Event*>(item.get())->startDate, firstSeen.value(item->name));
        QVERIFY(static_cast<const Event*>(table.tableItems().last().get())->startDate >=
                firstSeen.value("b"));
    }

    void mergeOfAGoneTableIsDropped() {
        auto* table = new QuietTable(KindRegistry::descriptor("configmap"));
        table->applyTableItems({KindRegistry::descriptor("configmap").make("a")}, {});
        delete table;
        QCoreApplication::processEvents(); // the queued merge finds its table gone and does nothing
    }
};

QTEST_GUILESS_MAIN(TestListingMerge)
#include "tst_listingmerge.moc"
