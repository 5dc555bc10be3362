// The pod table's own logic: the containers cell and its toggles, the chosen pairs, the logs
// request from rows, the copy's arguments and which items are enabled.
#include "core/kinds/kindregistry.h"
#include "core/tables/listingmerge.h"
#include "core/tables/listingparser.h"
#include "core/tables/podactions.h"

#include <QTest>

// Both types are used as test data columns, and addColumn() and QFETCH need them known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(ContainerPairs)
Q_DECLARE_METATYPE(UserInterfaceItem)

namespace {
// One pod line of the listing template: name, flags, phase, restarts, reasons, start, names.
QString podLine(const QString& name, const QString& containers) {
    // The two tabs in a row are the empty reasons field. The container names come last, separated
    // by blanks; with none, the line ends in a tab.
    return name + QStringLiteral("\ttrue\tRunning\t0\t\t2024-03-01T08:00:00Z\t") + containers;
}

// The rows after merging one listing into them, as the table does.
KubeTableItems merged(KubeTableItems items, const QStringList& lines) {
    // `items` is a copy of the list, but its pointers are shared: a pod that stays is the same
    // object afterwards and keeps its cell. The caller has to assign the result, which also lets
    // go of the pods that left.
    const ParsedListing parsed = parseListing(KindRegistry::descriptor("pod"), lines.join(QLatin1Char('\n')));
    const ListingMerge merge =
        mergeListing(KindRegistry::descriptor("pod"), items, parsed.rows, [&items](const QString& name) {
            // Gives the index of the row with this name, or -1 for a pod not yet in the list.
            for (qsizetype i = 0; i < items.size(); ++i)
                if (items.at(i)->name == name)
                    return i;
            return qsizetype(-1);
        });
    // Removed from the back, so the smaller indexes stay right: with 0 and 2 stale, taking out 0
    // first would move row 2 to 1.
    for (auto it = merge.staleIndexes.rbegin(); it != merge.staleIndexes.rend(); ++it)
        items.removeAt(*it);
    return items + merge.newItems;
}

// The cast holds because merged() fills these lists from the "pod" descriptor alone. The reference
// is valid while a list still holds the pod. An unknown name ends the whole program through
// qFatal(), so no return is needed after it.
Pod& pod(const KubeTableItems& items, const QString& name) {
    for (const KubeTableItemPtr& item : items)
        if (item->name == name)
            return static_cast<Pod&>(*item);
    qFatal("no pod %s", qPrintable(name));
}

// Writes each toggle as "web-1/sidecar", in the cell's order. A null cell gives an empty list, so
// rows without a cell can be compared in the same way.
QStringList titles(const std::shared_ptr<TableButtonView>& cell) {
    QStringList out;
    if (cell)
        for (const std::shared_ptr<ContainerButton>& button : cell->buttons)
            out.append(button->pod + QLatin1Char('/') + button->title);
    return out;
}
} // namespace

// Has no members: each slot makes its own buttons and rows, so nothing passes from one data row to
// the next.
class TestPodActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One toggle per container, sorted by name, for the pod they belong to.
    void containersCell_data() {
        QTest::addColumn<QString>("containers");
        QTest::addColumn<bool>("hasCell");
        QTest::addColumn<QStringList>("toggles");
        QTest::newRow("sorted by name") << "web sidecar" << true << QStringList{"web-1/sidecar", "web-1/web"};
        // The order is by character code, where "B" (66) comes before "a" (97), not the order of a
        // dictionary.
        QTest::newRow("upper case sorts first")
            << "b a B" << true << QStringList{"web-1/B", "web-1/a", "web-1/b"};
        QTest::newRow("one") << "api" << true << QStringList{"web-1/api"};
        // A pod that never had a container gets no cell at all. That differs from one that lost
        // its containers, which gets an empty cell in cellKeptOrRebuilt.
        QTest::newRow("no container yet") << "" << false << QStringList{};
    }
    void containersCell() {
        QFETCH(QString, containers);
        ContainerButtons buttons;
        const KubeTableItems items = merged({}, {podLine("web-1", containers)});
        const std::shared_ptr<TableButtonView> cell = buttons.containersCell(pod(items, "web-1"));
        QTEST(bool(cell), "hasCell");
        QTEST(titles(cell), "toggles");
        // The pod itself must hold the cell it was given. For the row without containers both
        // sides are null.
        QCOMPARE(pod(items, "web-1").lastContainersView, cell);
        for (const auto& button : cell ? cell->buttons : QList<std::shared_ptr<ContainerButton>>{})
            QVERIFY(!button->on);
        // Asked again without a new listing: the same cell, and no toggle made twice.
        QCOMPARE(buttons.containersCell(pod(items, "web-1")), cell);
        // Two containers must still count as 2 after the second call, not 4.
        QCOMPARE(buttons.count(), titles(cell).size());
    }

    // A cell is rebuilt only when the pod's container list changed: the same names in another
    // order keep it (and its toggles' states); a new, a gone or no container give a new cell.
    void cellKeptOrRebuilt_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("toggles");
        QTest::addColumn<ContainerPairs>("chosen");
        // The test turns on "web" alone, so a kept cell still reports it, while a rebuilt one
        // reports nothing.
        const ContainerPairs webChosen{{"web-1", "web"}};
        QTest::newRow("same names, same order")
            << "web sidecar" << true << QStringList{"web-1/sidecar", "web-1/web"} << webChosen;
        QTest::newRow("same names, another order")
            << "sidecar web" << true << QStringList{"web-1/sidecar", "web-1/web"} << webChosen;
        // "web" is still among the names, yet its choice is lost, because the whole cell is made
        // anew.
        QTest::newRow("a new container")
            << "web sidecar metrics" << false << QStringList{"web-1/metrics", "web-1/sidecar", "web-1/web"}
            << ContainerPairs{};
        QTest::newRow("a container gone") << "web" << false << QStringList{"web-1/web"} << ContainerPairs{};
        QTest::newRow("no container left") << "" << false << QStringList{} << ContainerPairs{};
    }
    void cellKeptOrRebuilt() {
        QFETCH(QString, next);
        QFETCH(bool, kept);
        ContainerButtons buttons;
        KubeTableItems items = merged({}, {podLine("web-1", "web sidecar")});
        // Only the pod holds its cell, as in the table.
        const std::weak_ptr<TableButtonView> first = buttons.containersCell(pod(items, "web-1"));
        // Index 1 is "web" because the toggles are sorted: sidecar, then web.
        first.lock()->buttons.at(1)->on = true; // web

        items = merged(items, {podLine("web-1", next)});
        const std::shared_ptr<TableButtonView> second = buttons.containersCell(pod(items, "web-1"));
        // Must not be null even for the row with no container left, where the cell is there but
        // has no toggles.
        QVERIFY(second);
        // After a rebuild the old cell is gone and lock() gives null, which differs from the new
        // cell, so the comparison gives false as `kept` says.
        QCOMPARE(second == first.lock(), kept);
        // A rebuilt cell replaces the old one, whose toggles go with it; the new ones start off.
        QCOMPARE(first.expired(), !kept);
        QTEST(titles(second), "toggles");
        QTEST(buttons.chosenPairs(), "chosen");
        // The toggles of a replaced cell no longer count, without a call to prune() here.
        QCOMPARE(buttons.count(), second->buttons.size());
    }

    // The chosen pairs follow the order in which the toggles were made, whatever the order in
    // which they were turned on; toggles of pods that left the table do not count.
    void chosenPairsInTheOrderMade() {
        ContainerButtons buttons;
        // The listing has web-1 first, while the cells are asked for with api-1 first, so an order
        // taken from the rows would show as wrong.
        KubeTableItems items = merged(
            {}, {podLine("web-1", "web sidecar"), podLine("api-1", "api"), podLine("db-1", "postgres")});
        // Made in this order, as the rows were shown: api-1, web-1, db-1.
        const std::weak_ptr<TableButtonView> api = buttons.containersCell(pod(items, "api-1"));
        const std::weak_ptr<TableButtonView> web = buttons.containersCell(pod(items, "web-1"));
        const std::weak_ptr<TableButtonView> db = buttons.containersCell(pod(items, "db-1"));
        QCOMPARE(buttons.chosenPairs(), ContainerPairs{});
        // Turned on in the reverse of the order made: db-1, web-1, api-1. The result below still
        // starts with api-1.
        db.lock()->buttons.at(0)->on = true;
        web.lock()->buttons.at(1)->on = true;
        api.lock()->buttons.at(0)->on = true;
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(buttons.chosenPairs(),
                 (ContainerPairs{{"api-1", "api"}, {"web-1", "web"}, {"db-1", "postgres"}}));
        QCOMPARE(buttons.chosenCount(), 3);

        // db-1 leaves the table: its cell and toggle go with it.
        items = merged(items, {podLine("web-1", "web sidecar"), podLine("api-1", "api")});
        // The old list held the last pointer to db-1, so assigning the new one destroys the pod
        // and, with it, the cell.
        QVERIFY(db.expired());
        // Read before prune(), so chosenPairs() has to pass over the dead toggle by itself.
        QCOMPARE(buttons.chosenPairs(), (ContainerPairs{{"api-1", "api"}, {"web-1", "web"}}));
        // Four toggles were made: one for api-1, two for web-1, one for db-1. Without the last, 3
        // are left, whether on or off.
        buttons.prune();
        QCOMPARE(buttons.count(), 3);

        // The result tells whether a toggle was on, so the second call, with nothing left to turn
        // off, gives false.
        QVERIFY(buttons.turnAllOff());
        QCOMPARE(buttons.chosenPairs(), ContainerPairs{});
        QCOMPARE(buttons.chosenCount(), 0);
        QVERIFY(!buttons.turnAllOff());
    }

    // Without chosen containers, the logs request comes from the rows: the clicked row when it is
    // not selected, else the selection in displayed order.
    void rowsLogsRequest_data() {
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<QList<int>>("selectedRows");
        QTest::addColumn<ContainerPairs>("request");
        const QString all = PodActions::allContainers;
        QTest::newRow("nothing") << -1 << QList<int>{} << ContainerPairs{};
        // The rows come as 2 then 0, and the request is sorted by row: "a", then "c".
        QTest::newRow("the selection, in displayed order")
            << -1 << QList<int>{2, 0} << ContainerPairs{{"a", all}, {"c", all}};
        // Row 3 is not among the selected 0 and 1, so the request is for "d" alone and the
        // selection is ignored.
        QTest::newRow("a clicked row outside the selection")
            << 3 << QList<int>{0, 1} << ContainerPairs{{"d", all}};
        // A click on a selected row stands for the whole selection, so "a" is asked for as well.
        QTest::newRow("a clicked row inside the selection")
            << 1 << QList<int>{1, 0} << ContainerPairs{{"a", all}, {"b", all}};
        QTest::newRow("a clicked row, nothing selected") << 2 << QList<int>{} << ContainerPairs{{"c", all}};
        // Row 7 has no name, and the request is empty instead of falling back to the selected row
        // 0.
        QTest::newRow("a clicked row beyond the rows") << 7 << QList<int>{0} << ContainerPairs{};
    }
    void rowsLogsRequest() {
        QFETCH(int, clickedRow);
        QFETCH(QList<int>, selectedRows);
        const QStringList names{"a", "b", "c", "d"};
        // Stands in for the table's lookup from row to pod name; nullopt marks a row that doesn't
        // exist.
        const auto podName = [&names](int row) -> std::optional<QString> {
            return row >= 0 && row < names.size() ? std::optional<QString>(names.at(row)) : std::nullopt;
        };
        QTEST(PodActions::rowsLogsRequest(clickedRow, selectedRows, podName), "request");
    }

    void copyArguments_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("namespaceArgument");
        QTest::addColumn<QString>("pod");
        QTest::addColumn<QStringList>("arguments");
        // An empty text becomes the folder /tmp/ in the pod.
        QTest::newRow("nothing typed")
            << ""
            << "-ndev"
            << "web-1" << QStringList{"kubectl", "cp", "--context=c1",  "-ndev",      "-c",
                                      "api",     "--", "/home/u/a.txt", "web-1:/tmp/"};
        // The typed path is used as it is, with no slash added at its end.
        QTest::newRow("a typed folder")
            << "/srv/data"
            << "-ndev"
            << "web-1" << QStringList{"kubectl", "cp", "--context=c1",  "-ndev",          "-c",
                                      "api",     "--", "/home/u/a.txt", "web-1:/srv/data"};
        // The namespace argument is passed on as one ready word, whichever form it has.
        QTest::newRow("all namespaces")
            << ""
            << "--all-namespaces"
            << "web-1" << QStringList{"kubectl", "cp", "--context=c1",  "--all-namespaces", "-c",
                                      "api",     "--", "/home/u/a.txt", "web-1:/tmp/"};
        // The arguments are a list, so the blank needs no quotes and must not split the path.
        QTest::newRow("blanks stay in one argument")
            << "/tmp/my dir/"
            << "-ndev"
            << "web-1"
            << QStringList{
                   "kubectl",           "cp", "--context=c1", "-ndev", "-c", "api", "--", "/home/u/a.txt",
                   "web-1:/tmp/my dir/"};
        // The "--" before the file ends the options, so "--all:/tmp/" is read as a destination and
        // not as a flag.
        QTest::newRow("a pod named like an option")
            << ""
            << "-ndev"
            << "--all" << QStringList{"kubectl", "cp", "--context=c1",  "-ndev",      "-c",
                                      "api",     "--", "/home/u/a.txt", "--all:/tmp/"};
    }
    void copyArguments() {
        QFETCH(QString, typed);
        QFETCH(QString, namespaceArgument);
        QFETCH(QString, pod);
        // Runs the typed text through copyDestination() first, so each row covers both functions.
        QTEST(PodActions::copyArguments("c1", namespaceArgument, "/home/u/a.txt", pod,
                                        PodActions::copyDestination(typed), "api"),
              "arguments");
    }

    void validation_data() {
        QTest::addColumn<UserInterfaceItem>("item");
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("enabled");
        const auto copy = UserInterfaceItem::toolbarItem(TableActions::copyFileToolbarItem);
        const auto logs = UserInterfaceItem::toolbarItem(TableActions::viewLogsToolbarItem);
        // The copy item needs exactly one chosen container: 0 and 2 both leave it disabled.
        QTest::newRow("copy: no container") << copy << -1 << 1 << 0 << false;
        QTest::newRow("copy: one container") << copy << -1 << 0 << 1 << true;
        QTest::newRow("copy: two containers") << copy << -1 << 0 << 2 << false;
        QTest::newRow("copy: rows do not count") << copy << 2 << 3 << 0 << false;
        QTest::newRow("logs toolbar: nothing") << logs << -1 << 0 << 0 << false;
        QTest::newRow("logs toolbar: a selection") << logs << -1 << 1 << 0 << true;
        QTest::newRow("logs toolbar: a container") << logs << -1 << 0 << 1 << true;
        // The logs toolbar item looks at the selection and the chosen containers; a clicked row
        // alone does not enable it.
        QTest::newRow("logs toolbar: a clicked row does not count") << logs << 3 << 0 << 0 << false;
        // These four menu actions follow one rule: a clicked row or a selection enables them. The
        // first row has a chosen container and still expects false, even for the logs action.
        for (const QString& action : {TableActions::copyName, TableActions::showQuickLookPanel,
                                      TableActions::viewLogs, TableActions::editConfiguration}) {
            const auto item = UserInterfaceItem::menuItem(action);
            QTest::addRow("%s: main menu, nothing selected", qPrintable(action))
                << item << -1 << 0 << 1 << false;
            QTest::addRow("%s: main menu, a selection", qPrintable(action)) << item << -1 << 2 << 0 << true;
            QTest::addRow("%s: context menu, nothing selected", qPrintable(action))
                << item << 4 << 0 << 0 << true;
        }
        // From here on come items this check has no rule for; it answers true for them, even with
        // nothing clicked, selected or chosen.
        QTest::newRow("delete is not the pod table's to decide")
            << UserInterfaceItem::menuItem(TableActions::deleteResources) << -1 << 0 << 0 << true;
        QTest::newRow("copy menu item")
            << UserInterfaceItem::menuItem(TableActions::copyFileDialog) << -1 << 0 << 0 << true;
        QTest::newRow("another toolbar item")
            << UserInterfaceItem::toolbarItem("reloadToolbarItem") << -1 << 0 << 0 << true;
        // The same identifier is disabled as a menu item with nothing selected, so the kind of
        // item matters as well as its name.
        QTest::newRow("a toolbar identifier is no menu action")
            << UserInterfaceItem::toolbarItem(TableActions::copyName) << -1 << 0 << 0 << true;
    }
    void validation() {
        QFETCH(UserInterfaceItem, item);
        QFETCH(int, clickedRow);
        QFETCH(int, selected);
        QFETCH(int, chosen);
        // The braces are filled by position: clicked row, number of selected rows, number of
        // chosen containers. -1 means no clicked row.
        QTEST(PodActions::validateUserInterfaceItem(item, {clickedRow, selected, chosen}), "enabled");
    }

    // A table whose rows have no logs or copies leaves those items disabled, and no other.
    void tablesWithoutRowActions_data() {
        QTest::addColumn<UserInterfaceItem>("item");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("logs toolbar item")
            << UserInterfaceItem::toolbarItem(TableActions::viewLogsToolbarItem) << false;
        QTest::newRow("copy toolbar item")
            << UserInterfaceItem::toolbarItem(TableActions::copyFileToolbarItem) << false;
        QTest::newRow("logs menu item") << UserInterfaceItem::menuItem(TableActions::viewLogs) << false;
        // Disabled here, although validateUserInterfaceItem() lets the same item through for the
        // pod table.
        QTest::newRow("copy menu item") << UserInterfaceItem::menuItem(TableActions::copyFileDialog) << false;
        QTest::newRow("copy name") << UserInterfaceItem::menuItem(TableActions::copyName) << true;
        QTest::newRow("delete") << UserInterfaceItem::menuItem(TableActions::deleteResources) << true;
    }
    void tablesWithoutRowActions() {
        QFETCH(UserInterfaceItem, item);
        // Takes the item alone: the answer depends on no row, selection or container.
        QTEST(TableActions::enabledWithoutRowActions(item), "enabled");
    }
};

QTEST_GUILESS_MAIN(TestPodActions)
#include "tst_podactions.moc"
