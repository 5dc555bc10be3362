/*
 * Checks the sidebar at two levels: the fixed tree of headers and kinds with the image name each
 * entry yields, and the widget a SidebarController builds from it. The data cases read
 * sidebarTree() directly; the last case walks the widget's rows and listens for the name reported
 * when a row is selected. The cases share no state, so their order does not matter.
 */
#include "ui/style/images.h"
#include "ui/window/sidebarcontroller.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

class TestSidebar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tree() {
        const QList<SidebarItem>& tree = sidebarTree();
        QCOMPARE(tree.size(), 4);
        QList<int> counts;
        for (const SidebarItem& header : tree) {
            QVERIFY(header.isHeader());
            counts << int(header.children.size());
            for (const SidebarItem& kind : header.children)
                QVERIFY(kind.isLeaf() && kind.children.isEmpty());
        }
        // Children per header in tree order: 7 + 2 + 4 + 1 = 14 kinds, which with the 4 headers
        // make the 18 rows expected in rowsAndSelection().
        QCOMPARE(counts, (QList<int>{7, 2, 4, 1}));
        QCOMPARE(tree.at(3).children.first().name, QStringLiteral("Events"));
    }

    void treeOrder_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("Infrastructure")
            << 0 << "Infrastructure"
            << QStringList{"Pods",      "Deployments", "Services",    "Persistent Volumes",
                           "Endpoints", "Daemon Sets", "Replica Sets"};
        QTest::newRow("Tasks") << 1 << "Tasks" << QStringList{"Cron Jobs", "Jobs"};
        QTest::newRow("Configuration")
            << 2 << "Configuration"
            << QStringList{"Cluster Roles", "Config Maps", "Secrets", "Service Accounts"};
        QTest::newRow("Status") << 3 << "Status" << QStringList{"Events"};
    }
    void treeOrder() {
        QFETCH(int, index);
        const QList<SidebarItem>& tree = sidebarTree();
        QVERIFY(index < tree.size());
        QTEST(tree.at(index).name, "header");
        QStringList kinds;
        for (const SidebarItem& kind : tree.at(index).children)
            kinds.append(kind.name);
        QTEST(kinds, "kinds");
    }

    void imageNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("exists");
        // The image name drops the spaces, goes to lower case and gains a suffix, so two words
        // become one.
        QTest::newRow("daemon sets") << "Daemon Sets"
                                     << "daemonsets-sidebar" << true;
        QTest::newRow("persistent volumes") << "Persistent Volumes"
                                            << "persistentvolumes-sidebar" << true;
        // A header yields an image name by the same rule, but nothing exists under it and
        // namedImage() gives a null image.
        QTest::newRow("header") << "Infrastructure"
                                << "infrastructure-sidebar" << false;
    }
    void imageNames() {
        QFETCH(QString, name);
        QFETCH(QString, image);
        QFETCH(bool, exists);
        QCOMPARE(SidebarItem(name).imageName(), image);
        QCOMPARE(!namedImage(image).isNull(), exists);
    }

    void everyKindHasItsImage() {
        for (const SidebarItem& header : sidebarTree())
            for (const SidebarItem& kind : header.children)
                QVERIFY2(!namedImage(kind.imageName()).isNull(), qPrintable(kind.imageName()));
    }

    void rowsAndSelection() {
        SidebarController sidebar;
        QSignalSpy chosen(&sidebar, &SidebarController::resourceSelected);
        QTreeWidget* view = sidebar.sidebarOutlineView();
        QCOMPARE(view->topLevelItemCount(), 4);
        int rows = 0;
        QStringList names;
        // The iterator goes depth first and counts headers too: row 0 is Infrastructure, 1 to 7
        // its kinds, 8 Tasks, and so on to Events at 17.
        for (QTreeWidgetItemIterator it(view); *it; ++it, ++rows)
            names << (*it)->text(0);
        QCOMPARE(rows, 18);
        QCOMPARE(names.at(1), QStringLiteral("Pods"));
        QCOMPARE(names.at(17), QStringLiteral("Events"));

        sidebar.selectRow(1);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.last().first().toString(), QStringLiteral("pods"));
        // names was filled in row order, so the index found, 15, is the row itself. The reported
        // name is in lower case but keeps its space, unlike the image name.
        sidebar.selectRow(names.indexOf("Service Accounts"));
        QCOMPARE(chosen.last().first().toString(), QStringLiteral("service accounts"));
        sidebar.selectRow(0); // a header is reported too; the tab host has no tab for it
        QCOMPARE(chosen.last().first().toString(), QStringLiteral("infrastructure"));
    }
};

QTEST_MAIN(TestSidebar)
#include "tst_sidebar.moc"
