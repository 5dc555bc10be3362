/*
 * Runs one real window against a fake cluster and checks the tables behind the sidebar: which
 * scope leads to which table, how tables fill and reset, and how resources are created, edited and
 * previewed. initTestCase opens the window and waits for its namespace; the test slots then share
 * that window, the cluster's state and one temporary folder. Qt runs the slots in the order they
 * are declared, and later ones need it: the edit works on a config map that the create test made.
 * Listings and kubectl runs end asynchronously, so their results are polled with timeouts.
 */
#include "core/kubetableitem.h"
#include "core/preferences.h"
#include "support/drainqueues.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "ui/appdelegate.h"
#include "ui/consoleviewcontroller.h"
#include "ui/kubesplitviewcontroller.h"
#include "ui/mainwindowcontroller.h"
#include "ui/mainwindowgroup.h"
#include "ui/primarycontentcontroller.h"
#include "ui/sharedcontentviewcontroller.h"
#include "ui/sidebarcontroller.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
// Matches on kind and name together, as objects of different kinds can share a name. The namespace
// is not compared. Missing fields read as empty strings, so an incomplete item is simply no match.
bool stateHas(const FakeCluster& cluster, const QString& kind, const QString& name) {
    for (const QJsonValue& item : cluster.state().value("items").toArray()) {
        const QJsonObject object = item.toObject();
        if (object.value("kind").toString() == kind &&
            object.value("metadata").toObject().value("name").toString() == name)
            return true;
    }
    return false;
}

// Gives an empty object when nothing matches. A chain of value() and toObject() calls on it ends
// in an empty string, so a caller can poll a deep field without a null check.
QJsonObject stateObject(const FakeCluster& cluster, const QString& kind, const QString& name) {
    for (const QJsonValue& item : cluster.state().value("items").toArray()) {
        const QJsonObject object = item.toObject();
        if (object.value("kind").toString() == kind &&
            object.value("metadata").toObject().value("name").toString() == name)
            return object;
    }
    return {};
}

QStringList names(SharedContentViewController* table) {
    QStringList list;
    for (const KubeTableItemPtr& item : table->controller().tableItems())
        list.append(item->name);
    return list;
}
} // namespace

class TestTabHost : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    AppDelegate* delegate_ = nullptr;
    MainWindowController* page_ = nullptr;
    QTemporaryDir dir_;

    PrimaryContentController* host() const {
        return page_->kubeSplitViewController()->primaryContentController();
    }
    QString consoleText() const {
        QStringList lines;
        for (const ConsoleEntry& entry : page_->windowConsoleController()->console()->entries())
            lines << entry.command + "\n" + entry.response;
        return lines.join('\n');
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        setKubectlExecutablePath(TestPaths::kubectl());
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        delegate_ = new AppDelegate(this);
        QVERIFY(!delegate_->createCacheDirectory().has_value());
        // The cluster's tab is added before the tab at index 0 is closed, so the group is not left
        // without a tab in between. page_ is the added tab, and the tests stay on it.
        MainWindowGroup* group = delegate_->newDocument();
        page_ = group->currentController()->addTab(cluster_.kubeconfig(), QStringLiteral("fake"));
        group->closeTab(0);
        page_->windowDidBecomeMain();
        // The namespace is set some time after the tab opens. The tests expect "default" in titles
        // and command lines, so setup waits for it here.
        QTRY_COMPARE_WITH_TIMEOUT(page_->kubeSplitViewController()->currentNamespace,
                                  QStringLiteral("default"), 20000);
    }

    void scopes_data() {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("tab");
        // An empty tab name stands for a scope without a table. "pod" and "container" both lead to
        // podTab, while "replicasets" has a table and the singular "replicaset" has none.
        QTest::newRow("pod") << "pod"
                             << "podTab";
        QTest::newRow("container") << "container"
                                   << "podTab";
        QTest::newRow("replicasets") << "replicasets"
                                     << "replicasetTab";
        QTest::newRow("replicaset is not a scope") << "replicaset"
                                                   << "";
        QTest::newRow("daemonsets has no table yet") << "daemonsets"
                                                     << "";
        QTest::newRow("daemonset is not a scope") << "daemonset"
                                                  << "";
        QTest::newRow("clusterrole") << "clusterrole"
                                     << "clusterroleTab";
        QTest::newRow("namespace") << "namespace"
                                   << "";
        QTest::newRow("case matters") << "Pod"
                                      << "";
    }
    void scopes() {
        QFETCH(QString, scope);
        QFETCH(QString, tab);
        SharedContentViewController* table = host()->contentController(scope);
        // Without a table the left side is a null string, which QString compares as equal to the
        // empty string of the row.
        QCOMPARE(table ? table->objectName() : QString(), tab);
    }

    void firstNamespaceFillsEveryTable() {
        // The namespace choice reset every table: each listed the seed of its kind.
        auto* pods = host()->contentController("pod");
        QTRY_VERIFY_WITH_TIMEOUT(names(pods).contains("debug"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(names(host()->contentController("configmap")).contains("app-config"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!names(host()->contentController("clusterrole")).isEmpty(), 20000);
        // Filling the other tables must not change the page in front: the pods stay shown.
        QCOMPARE(host()->currentWidget(), host()->podItem);
    }

    void resetEmptiesEveryTableAtOnce() {
        auto* pods = host()->contentController("pod");
        // The table has to hold rows first, or finding it empty after the reset would prove
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!names(pods).isEmpty(), 20000);
        host()->resetAllTabs();
        // No events are processed between the reset and this loop, so rows delivered through the
        // event loop cannot arrive before the check. Pages that are not tables are skipped by the
        // cast.
        for (int i = 0; i < host()->count(); ++i)
            if (auto* table = qobject_cast<SharedContentViewController*>(host()->widget(i)))
                QVERIFY2(table->controller().tableItems().isEmpty(), qPrintable(table->objectName()));
        QTRY_VERIFY_WITH_TIMEOUT(!names(pods).isEmpty(), 20000);
    }

    void sidebarShowsAndListsTheTable() {
        SidebarController* sidebar = page_->findChild<SidebarController*>();
        QVERIFY(sidebar);
        // Taken before the row is chosen, to show at the end that the listing added no console
        // entry.
        const int entriesBefore = int(page_->windowConsoleController()->console()->entries().size());
        QList<QTreeWidgetItem*> rows = sidebar->sidebarOutlineView()->findItems(
            "Service Accounts", Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(rows.size(), 1);
        auto* table = host()->contentController("serviceaccount");
        // The first namespace's listings are done (on a busy machine they take a while).
        QTRY_VERIFY_WITH_TIMEOUT(!table->controller().loading(), 30000);
        // The spy starts after the table is idle, so it counts the signals of this one listing:
        // two, for loading turned on and off again.
        QSignalSpy loading(&table->controller(), &ResourceTableController::loadingChanged);
        sidebar->sidebarOutlineView()->setCurrentItem(rows.first());
        QCOMPARE(host()->selectedTabName, QStringLiteral("service accounts"));
        QCOMPARE(host()->currentWidget(), host()->serviceAccountItem);
        // Listed once, without echo.
        QTRY_COMPARE_WITH_TIMEOUT(loading.size(), 2, 20000);
        QVERIFY(drainQueues()); // a second listing would have started by now
        QCOMPARE(loading.size(), 2);
        QCOMPARE(int(page_->windowConsoleController()->console()->entries().size()), entriesBefore);

        // A header changes nothing but the name.
        rows = sidebar->sidebarOutlineView()->findItems("Tasks", Qt::MatchExactly);
        sidebar->sidebarOutlineView()->setCurrentItem(rows.first());
        // The name follows the header that was chosen, while the page stays on the service
        // accounts from the step before.
        QCOMPARE(host()->selectedTabName, QStringLiteral("tasks"));
        QCOMPARE(host()->currentWidget(), host()->serviceAccountItem);
    }

    void createArguments() {
        // Several paths go into a single -f value, joined by commas, and -R makes kubectl descend
        // into folders.
        QCOMPARE(PrimaryContentController::createArguments("c1", "dev", {"/a/x.yaml", "/b/y.yaml"}),
                 (QStringList{"kubectl", "create", "--context", "c1", "-n", "dev", "-R", "-f",
                              "/a/x.yaml,/b/y.yaml"}));
    }

    void createFromFilesAndAFolder() {
        // The second file lies two folders down and only "more" is passed on, so it is created
        // only if the folder is read recursively.
        QVERIFY(QDir(dir_.path()).mkpath("more/deeper"));
        // The file is flushed and closed when the lambda returns, so its text is on disk before
        // kubectl reads it.
        const auto write = [this](const QString& path, const QString& name) {
            QFile file(dir_.filePath(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                QStringLiteral("apiVersion: v1\nkind: ConfigMap\nmetadata:\n  name: %1\ndata:\n  a: b\n")
                    .arg(name)
                    .toUtf8());
        };
        write("one.yaml", "created-one");
        write("more/deeper/two.yaml", "created-two");
        // The config maps must be in front, because the listing that follows the create is that of
        // the shown table.
        host()->showSidebarResource("config maps");
        host()->createResources({dir_.filePath("one.yaml"), dir_.filePath("more")});
        QTRY_VERIFY_WITH_TIMEOUT(stateHas(cluster_, "ConfigMap", "created-one"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(stateHas(cluster_, "ConfigMap", "created-two"), 20000);
        // The create is echoed in the window's console, and a second later the shown table lists
        // again with echo.
        QTRY_VERIFY_WITH_TIMEOUT(
            consoleText().contains("kubectl create --context fake-one -n default -R -f " +
                                   dir_.filePath("one.yaml") + "," + dir_.filePath("more")),
            20000);
        QTRY_VERIFY_WITH_TIMEOUT(names(host()->contentController("configmap")).contains("created-two"),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            consoleText().contains("kubectl get configmaps --context=fake-one -ndefault"), 20000);
    }

    void editThroughThePreferredEditor() {
        // A "code" launcher that edits non-interactively, as the real one would after a save.
        const QString bin = dir_.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        QFile launcher(bin + "/code");
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        // The empty loop leaves the last argument in $last, which is the file to edit. The sed
        // pattern fits the line "  a: b" with its two spaces, as the create test wrote it, and
        // turns it into "  a: edited".
        launcher.write("#!/bin/sh\nfor last; do :; done\nsed -i 's/^  a: b$/  a: edited/' \"$last\"\n");
        // Closed before use: the text must be flushed, and Linux refuses to execute a file that is
        // still open for writing.
        launcher.close();
        launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The folder goes in front of the old PATH, so this "code" is found before an installed
        // one.
        qputenv("PATH", bin.toLocal8Bit() + ":" + path);
        // kubectl prefers KUBE_EDITOR to EDITOR, so a value inherited from the caller's shell
        // could start another editor.
        qunsetenv("KUBE_EDITOR");
        Preferences::setPreferredEditor(QStringLiteral("Visual Studio Code"));

        host()->showSidebarResource("config maps");
        auto* table = host()->contentController("configmap");
        QTRY_VERIFY_WITH_TIMEOUT(names(table).contains("created-one"), 20000);
        // The row is looked up in the view's model, since selectRow counts rows as shown. A
        // missing name gives -1, which the check below catches.
        const int row = [&] {
            QAbstractItemModel* model = table->tableView()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, 0).data().toString() == QLatin1String("created-one"))
                    return r;
            return -1;
        }();
        QVERIFY(row >= 0);
        table->tableView()->selectRow(row);
        table->editConfiguration();
        QTRY_COMPARE_WITH_TIMEOUT(
            stateObject(cluster_, "ConfigMap", "created-one").value("data").toObject().value("a").toString(),
            QStringLiteral("edited"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains("Configuration saved."), 20000);
        QVERIFY(consoleText().contains("kubectl edit -n default configmap created-one -o yaml"));
        // The environment and the editor preference belong to the whole process, so both are put
        // back for the tests that follow.
        qputenv("PATH", path);
        Preferences::setPreferredEditor(std::nullopt);
    }

    void quickLookOfTheSelection() {
        host()->showSidebarResource("config maps");
        auto* table = host()->contentController("configmap");
        // Two config maps or more are needed for the preview to cover a real multiple selection;
        // the create test left at least two.
        QTRY_VERIFY_WITH_TIMEOUT(names(table).size() >= 2, 20000);
        table->tableView()->selectAll();
        const int count = table->numberOfPreviewItems();
        QCOMPARE(count, int(names(table).size()));
        const auto item = table->previewItemAtIndex(0);
        QVERIFY(item.has_value());
        QVERIFY(item->title.startsWith("default-"));
        QFile file(item->filePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("kind: ConfigMap"));
        // Valid indexes run from 0 to count - 1. The index count is one past the end and yields no
        // item.
        QVERIFY(!table->previewItemAtIndex(count).has_value());
    }
};

QTEST_MAIN(TestTabHost)
#include "tst_tabhost.moc"
