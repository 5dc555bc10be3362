/*
 * Checks the sidebar at two levels: the static tree of headers and kinds, and the widget that
 * shows it. The tree tests pin its shape, order and image names without creating a
 * SidebarController. The widget test reads the rows back, then selects by kind word and by mouse
 * and compares what the resourceSelected signal carries. Names, kind words and order are written
 * out literally, so a change to the tree has to be repeated in these expectations.
 */
#include "ui/style/images.h"
#include "ui/window/sidebarcontroller.h"

#include <QMap>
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
            // Collected first and compared as one list, so a failure in the loop concerns the
            // structure and one after it concerns the number of kinds.
            counts << int(header.children.size());
            for (const SidebarItem& kind : header.children)
                QVERIFY(kind.isLeaf() && kind.children.isEmpty());
        }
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
        // Guards the at() calls below, which assert on an index out of range.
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
        QTest::newRow("daemon sets") << "Daemon Sets"
                                     << "daemonsets-sidebar" << true;
        QTest::newRow("persistent volumes") << "Persistent Volumes"
                                            << "persistentvolumes-sidebar" << true;
        // A header still derives an image name, but no image exists under it, so namedImage() has
        // to give a null image.
        QTest::newRow("header") << "Infrastructure"
                                << "infrastructure-sidebar" << false;
    }
    void imageNames() {
        QFETCH(QString, name);
        QFETCH(QString, image);
        QFETCH(bool, exists);
        // The name is lower-cased, loses its spaces and gets a suffix: "Daemon Sets" becomes
        // "daemonsets-sidebar". An item built from a name alone is enough for this.
        QCOMPARE(SidebarItem(name).imageName(), image);
        QCOMPARE(!namedImage(image).isNull(), exists);
    }

    // Walks the live tree rather than a fixed list, so a newly added kind without an image fails
    // here, with the image name in the message.
    void everyKindHasItsImage() {
        for (const SidebarItem& header : sidebarTree())
            for (const SidebarItem& kind : header.children)
                QVERIFY2(!namedImage(kind.imageName()).isNull(), qPrintable(kind.imageName()));
    }

    // The rows a user sees, top to bottom, each kind's row carrying its kind word; choosing a row
    // (by the mouse or by its kind word) reports its kind and its name lower-cased.
    void rowsAndSelection() {
        SidebarController sidebar;
        // The clicks below go to row coordinates, so the rows have to fit into the viewport; the
        // height is chosen for a tree of 18 rows.
        sidebar.resize(220, 700);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        QSignalSpy chosen(&sidebar, &SidebarController::resourceSelected);
        QTreeWidget* view = sidebar.sidebarOutlineView();
        QStringList rows;
        QMap<QString, QTreeWidgetItem*> items;
        // Visits parents before their children, which is the order on screen.
        for (QTreeWidgetItemIterator it(view); *it; ++it) {
            const QString kind = (*it)->data(0, SidebarController::KindRole).toString();
            // A header carries no kind word and is listed by its text alone; a kind reads like
            // "Pods=pod".
            rows << (kind.isEmpty() ? (*it)->text(0) : (*it)->text(0) + "=" + kind);
            items.insert((*it)->text(0), *it);
        }
        QCOMPARE(rows, (QStringList{"Infrastructure", "Pods=pod", "Deployments=deployment",
                                    "Services=service", "Persistent Volumes=persistentvolume",
                                    "Endpoints=endpoint", "Daemon Sets=daemonset", "Replica Sets=replicaset",
                                    "Tasks", "Cron Jobs=cronjob", "Jobs=job", "Configuration",
                                    "Cluster Roles=clusterrole", "Config Maps=configmap", "Secrets=secret",
                                    "Service Accounts=serviceaccount", "Status", "Events=event"}));

        const auto click = [view](QTreeWidgetItem* item) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
        };
        sidebar.selectKind("pod");
        // Selecting by kind word emits the signal before selectKind() returns, so no waiting is
        // needed.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.last(), (QVariantList{"pod", "pods"}));
        click(items.value("Service Accounts"));
        QCOMPARE(chosen.size(), 2);
        // Lower-casing keeps the space in the name, unlike the kind word "serviceaccount".
        QCOMPARE(chosen.last(), (QVariantList{"serviceaccount", "service accounts"}));
        click(items.value("Infrastructure")); // a header is reported too; the tab host has no tab for it
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen.last(), (QVariantList{"", "infrastructure"}));
        // Names and scope words are no kind words: the selection stays.
        sidebar.selectKind("pods");
        sidebar.selectKind("replicasets");
        // Headers have an empty kind as well, so an empty word must not be taken as a match for
        // one of them.
        sidebar.selectKind("");
        QCOMPARE(chosen.size(), 3);
        // The count shows that nothing was reported, and this shows that the highlighted row did
        // not move silently either.
        QCOMPARE(view->currentItem(), items.value("Infrastructure"));
    }
};

QTEST_MAIN(TestSidebar)
#include "tst_sidebar.moc"
