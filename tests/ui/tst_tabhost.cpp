/*
 * Runs the tab host of the main window through Qt Test against a fake cluster and a real kubectl,
 * inside one window that the start-up step opens and the test slots share. A typical test shows a
 * resource, triggers an action, then waits for its effects in three places: the table's items, the
 * fake cluster's own state or request log, and the window's console text. Since kubectl answers
 * asynchronously, the waits poll with generous timeouts. Qt Test runs the slots in the order they
 * are declared, and some lean on that: the edit test needs an object that the file creation test
 * made, and the shown tab carries over from one slot to the next.
 */
#include "app/appdelegate.h"
#include "core/kinds/kubetableitem.h"
#include "core/settings/preferences.h"
#include "core/settings/windowsettings.h"
#include "core/tables/resourcetablemodel.h"
#include "support/drainqueues.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/preview/quicklookpanel.h"
#include "ui/tables/cronjobcontroller.h"
#include "ui/tables/deploymentcontroller.h"
#include "ui/tables/podcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"
#include "ui/window/sidebarcontroller.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// QVERIFY returns from the function it stands in, so a failed open marks the test as failed and
// leaves this helper, while the caller carries on. The file is flushed and closed when `file` goes
// out of scope.
void writeConfigMap(const QString& path, const QString& name) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("apiVersion: v1\nkind: ConfigMap\nmetadata:\n  name: %1\ndata:\n  a: b\n")
                   .arg(name)
                   .toUtf8());
}

// How many creates of config maps in `default` the fake cluster has been asked for.
int configMapCreates(const FakeCluster& cluster) {
    // A log that can't be opened counts as no creates, which suits a cluster that has not yet
    // written one.
    QFile log(cluster.requestLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    // Each line is parsed as a JSON document of its own. The empty piece after a final newline
    // parses to an empty object, whose method is "" and so isn't counted.
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        // The path is compared whole, so a create in another namespace or of another kind leaves
        // the count alone.
        if (request.value("method").toString() == QLatin1String("POST") &&
            request.value("path").toString() == QLatin1String("/api/v1/namespaces/default/configmaps"))
            ++count;
    }
    return count;
}

// The names the create dialog's list shows, in its order.
QStringList listed(QFileDialog* dialog) {
    // The name is the one Qt's own widget dialog gives its list. A dialog without such a child
    // yields an empty list instead of a crash.
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList shown;
    if (!list)
        return shown;
    // The model holds a tree of folders, so the rows are counted beneath the view's root, which is
    // the folder on show, and not from the top of the tree.
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
        shown.append(list->model()->index(row, 0, root).data().toString());
    // Sorting makes the result independent of the dialog's row order. The expected names in a
    // "listed" step therefore have to be written in sorted order too, as in "a.yaml,b.yaml,sub".
    shown.sort();
    return shown;
}

// Reads the controller's items and not the view's rows, so the order may differ from what the view
// shows. Code that needs a row number has to search the view's model instead.
QStringList names(SharedContentViewController* table) {
    QStringList list;
    for (const KubeTableItemPtr& item : table->controller().tableItems())
        list.append(item->name);
    return list;
}

// Sorted in the same way as `stateNames`, so that the two lists can be compared directly.
QStringList sortedNames(SharedContentViewController* table) {
    QStringList list = names(table);
    list.sort();
    return list;
}

// Takes the expected names from the cluster's own state, which spares the tests a copy of the seed
// data. Both kind and namespace must match exactly, so objects without a namespace don't turn up
// under "default".
QStringList stateNames(const FakeCluster& cluster, const QString& kind, const QString& nameSpace) {
    QStringList list;
    for (const QJsonValue& item : cluster.state().value("items").toArray()) {
        const QJsonObject object = item.toObject();
        const QJsonObject metadata = object.value("metadata").toObject();
        if (object.value("kind").toString() == kind && metadata.value("namespace").toString() == nameSpace)
            list.append(metadata.value("name").toString());
    }
    list.sort();
    return list;
}
} // namespace

// The members below are set up once and shared by all slots, so what one test creates or selects
// is still there for the next. A new test should either tolerate that state or record a starting
// value first, as the ones that count console entries do.
class TestTabHost : public QObject {
    Q_OBJECT

private:
    FakeCluster cluster_;
    // Parented to this object in `initTestCase`, so QObject deletes it and no slot has to.
    AppDelegate* delegate_ = nullptr;
    // The one tab under test. It is null until `initTestCase` has added it, and this class does
    // not delete it.
    MainWindowController* page_ = nullptr;
    QTemporaryDir dir_;
    // Numbers the rows of `createFromTheDialog`. It is raised before use, so the first row works
    // in "dialog1" and the next in "dialog2".
    int dialogCases_ = 0;

    // Goes through `page_` on each call, so it can be used only once `initTestCase` has set that
    // pointer.
    PrimaryContentController* host() const {
        return page_->kubeSplitViewController()->primaryContentController();
    }
    // Joins the command and response of every entry the console holds, not just those of the
    // current test. To prove that an action caused an echo, check that the text is absent
    // beforehand, as `podPageIsThePodTable` does.
    QString consoleText() const {
        QStringList lines;
        for (const ConsoleEntry& entry : page_->windowConsoleController()->console()->entries())
            lines << entry.command + "\n" + entry.response;
        return lines.join('\n');
    }
    // The create commands the window's console has echoed, in order.
    QStringList echoedCreates() const {
        // The prefix matches any kind of create, including "kubectl create job", and entries of
        // earlier tests stay in the list. Callers therefore compare its size with one taken
        // beforehand.
        QStringList commands;
        for (const ConsoleEntry& entry : page_->windowConsoleController()->console()->entries())
            if (entry.command.startsWith(QLatin1String("kubectl create ")))
                commands.append(entry.command);
        return commands;
    }

private Q_SLOTS:
    // Qt Test calls this once before the other slots, and a failure here keeps them from running,
    // so they may take the cluster, the window and the namespace as given.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The path is set and the cluster started before any window exists, because the tab added
        // below needs the cluster's kubeconfig and soon begins to run kubectl.
        setKubectlExecutablePath(TestPaths::kubectl());
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        delegate_ = new AppDelegate(this);
        // The returned optional carries a value on failure, so an empty one means the directory is
        // ready.
        QVERIFY(!delegate_->createCacheDirectory().has_value());
        // The window's default frame, wider than the offscreen screen, not one an earlier run
        // left (that is cut to the screen).
        Preferences::remove(SettingsKeys::frame);
        // The tab for the fake cluster is added before tab 0 is closed, so the group is not left
        // without a tab in between, and `page_` remains as the tab to test.
        MainWindowGroup* group = delegate_->newDocument();
        page_ = group->currentController()->addTab(cluster_.kubeconfig(), QStringLiteral("fake"));
        group->closeTab(0);
        // Called directly instead of waiting for the window system to report the window as main.
        // The namespace arrives later, and the wait for "default" is what lets the slots below
        // assume that one is chosen.
        page_->windowDidBecomeMain();
        QTRY_COMPARE_WITH_TIMEOUT(page_->kubeSplitViewController()->currentNamespace,
                                  QStringLiteral("default"), 20000);
    }

    // An empty `tab` means that the word must lead to no table at all. The rows fix that matching
    // is case-sensitive and that singular and plural are not interchangeable: "replicasets" is
    // known, "replicaset" is not.
    void scopes_data() {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("tab");
        QTest::newRow("pod") << "pod"
                             << "podTab";
        QTest::newRow("container") << "container"
                                   << "podTab";
        QTest::newRow("replicasets") << "replicasets"
                                     << "replicasetTab";
        QTest::newRow("replicaset is not a scope") << "replicaset"
                                                   << "";
        QTest::newRow("daemonsets") << "daemonsets"
                                    << "daemonsetTab";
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
        // A null result is turned into an empty string, so known and unknown words go through the
        // same comparison.
        SharedContentViewController* table = host()->contentController(scope);
        QCOMPARE(table ? table->objectName() : QString(), tab);
    }

    // The host's named tabs in their order, with the sidebar name and the scope words that reach
    // each.
    void namedTabs_data() {
        // The index column fixes the order of the tabs, so inserting or moving a page means
        // renumbering the rows after it.
        QTest::addColumn<QString>("field"); // the kind word
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("sidebarName");
        QTest::addColumn<QStringList>("scopes");
        QTest::newRow("pod") << "pod" << 0 << "podTab"
                             << "pods" << QStringList{"pod", "container"};
        QTest::newRow("deployment") << "deployment" << 1 << "deploymentTab"
                                    << "deployments" << QStringList{"deployment"};
        QTest::newRow("service") << "service" << 2 << "serviceTab"
                                 << "services" << QStringList{"service"};
        QTest::newRow("persistentvolume") << "persistentvolume" << 3 << "persistentvolumeTab"
                                          << "persistent volumes" << QStringList{"persistentvolume"};
        QTest::newRow("cronjob") << "cronjob" << 4 << "cronjobTab"
                                 << "cron jobs" << QStringList{"cronjob"};
        QTest::newRow("configmap") << "configmap" << 5 << "configmapTab"
                                   << "config maps" << QStringList{"configmap"};
        QTest::newRow("secret") << "secret" << 6 << "secretTab"
                                << "secrets" << QStringList{"secret"};
        QTest::newRow("event") << "event" << 7 << "eventTab"
                               << "events" << QStringList{"event"};
        QTest::newRow("endpoint") << "endpoint" << 8 << "endpointTab"
                                  << "endpoints" << QStringList{"endpoint"};
        QTest::newRow("job") << "job" << 9 << "jobTab"
                             << "jobs" << QStringList{"job"};
        QTest::newRow("serviceaccount") << "serviceaccount" << 10 << "serviceaccountTab"
                                        << "service accounts" << QStringList{"serviceaccount"};
        QTest::newRow("clusterrole") << "clusterrole" << 11 << "clusterroleTab"
                                     << "cluster roles" << QStringList{"clusterrole"};
        QTest::newRow("replicaset") << "replicaset" << 12 << "replicasetTab"
                                    << "replica sets" << QStringList{"replicasets"};
        QTest::newRow("daemonset") << "daemonset" << 13 << "daemonsetTab"
                                   << "daemon sets" << QStringList{"daemonsets"};
    }
    void namedTabs() {
        QFETCH(QString, field);
        QFETCH(QString, sidebarName);
        QFETCH(QStringList, scopes);
        QWidget* page = host()->page(field);
        QVERIFY(page);
        // QTEST compares the value with the column of that name in the current data row, which is
        // why "index" and "page" are not fetched above.
        QTEST(host()->indexOf(page), "index");
        QTEST(page->objectName(), "page");
        // A scope word is resolved in two steps: `scopeMap` gives a sidebar name, and `sidebarMap`
        // gives the page. For example, "container" leads to "pods", which leads to the pod page.
        QCOMPARE(host()->sidebarMap.value(sidebarName), page);
        for (const QString& scope : scopes)
            QCOMPARE(host()->scopeMap.value(scope), sidebarName);
    }
    // Complements `namedTabs`, which proves that the listed entries exist, by proving that there
    // are no others. There are 14 pages; 13 of them have one scope word and the pod page has two,
    // which makes 13 + 2 = 15 scopes.
    void mapsHoldTheKindsAlone() {
        QCOMPARE(host()->count(), 14);
        QCOMPARE(host()->sidebarMap.size(), 14);
        QCOMPARE(host()->scopeMap.size(), 15);
    }

    void firstNamespaceFillsEveryTable() {
        // The namespace choice reset every table: each listed the seed of its kind.
        auto* pods = host()->contentController("pod");
        QTRY_VERIFY_WITH_TIMEOUT(names(pods).contains("debug"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(names(host()->contentController("configmap")).contains("app-config"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!names(host()->contentController("clusterrole")).isEmpty(), 20000);
        // Holds because no earlier slot switches tabs. A test that shows another resource has to
        // be declared after this one.
        QCOMPARE(host()->currentWidget(), host()->page("pod"));
    }

    // The pod page is the pod table, over the fake cluster's pods of the namespace; the other
    // listed kinds are the shared table.
    void podPageIsThePodTable() {
        auto* pods = qobject_cast<PodController*>(host()->page("pod"));
        QVERIFY(pods);
        QCOMPARE(host()->contentController("pod"), pods);
        QCOMPARE(host()->contentController("container"), pods);
        QVERIFY(!qobject_cast<PodController*>(host()->page("configmap")));
        QVERIFY(qobject_cast<SharedContentViewController*>(host()->page("configmap")));

        // The check for a non-empty list matters: without it, a table that never filled would
        // match an empty expectation.
        const QStringList seeded = stateNames(cluster_, "Pod", "default");
        QVERIFY(!seeded.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(sortedNames(pods), seeded, 20000);
        QAbstractItemModel* model = pods->tableView()->model();
        QCOMPARE(model->rowCount(), seeded.size());
        // Column 4 is recognised by its identifier and not by its title, so the wording of the
        // header may change without breaking this.
        QCOMPARE(model->headerData(4, Qt::Horizontal, ResourceTableModel::IdentifierRole).toString(),
                 QStringLiteral("containersColumn"));

        // Its own reload lists again with echo.
        const QString listing = QStringLiteral("kubectl get po --context=fake-one -ndefault");
        // The listing must not have been echoed so far. That shows the earlier listings were
        // silent, and it makes the match after `reloadPods` proof of this reload.
        QVERIFY(!consoleText().contains(listing));
        pods->reloadPods();
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains(listing), 20000);
    }

    void resetEmptiesEveryTableAtOnce() {
        auto* pods = host()->contentController("pod");
        QTRY_VERIFY_WITH_TIMEOUT(!names(pods).isEmpty(), 20000);
        host()->resetAllTabs();
        // Runs straight after the reset without waiting, so a table that empties late, or refills
        // first, can't slip through.
        for (int i = 0; i < host()->count(); ++i)
            if (auto* table = qobject_cast<SharedContentViewController*>(host()->widget(i)))
                QVERIFY2(table->controller().tableItems().isEmpty(), qPrintable(table->objectName()));
        // Nothing here asks for a listing, so the reset itself has to start the one that fills the
        // table again.
        QTRY_VERIFY_WITH_TIMEOUT(!names(pods).isEmpty(), 20000);
    }

    void sidebarShowsAndListsTheTable() {
        SidebarController* sidebar = page_->findChild<SidebarController*>();
        QVERIFY(sidebar);
        // Recorded so that the end of the test can show that choosing a row in the sidebar adds
        // nothing to the console.
        const int entriesBefore = int(page_->windowConsoleController()->console()->entries().size());
        // The entry sits below a group header, hence the recursive search. The single match
        // matters because `rows.first()` is selected further down.
        QList<QTreeWidgetItem*> rows = sidebar->sidebarOutlineView()->findItems(
            "Service Accounts", Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(rows.size(), 1);
        auto* table = host()->contentController("serviceaccount");
        // The first namespace's listings are done (on a busy machine they take a while).
        QTRY_VERIFY_WITH_TIMEOUT(!table->controller().loading(), 30000);
        // The spy is attached once the table is idle. Attached earlier, it would also count the
        // end of the first listing and upset the expected number of signals.
        QSignalSpy loading(&table->controller(), &ResourceTableController::loadingChanged);
        sidebar->sidebarOutlineView()->setCurrentItem(rows.first());
        // The selected name is the row's text in lower case: "Service Accounts" becomes "service
        // accounts", the form used as key in `sidebarMap`.
        QCOMPARE(host()->selectedTabName, QStringLiteral("service accounts"));
        QCOMPARE(host()->currentWidget(), host()->page("serviceaccount"));
        // Listed once, without echo.
        QTRY_COMPARE_WITH_TIMEOUT(loading.size(), 2, 20000);
        QVERIFY(drainQueues()); // a second listing would have started by now
        // One listing changes the loading state twice, on and off again, so 2 signals mean one
        // listing and a second one would raise the count to 4.
        QCOMPARE(loading.size(), 2);
        QCOMPARE(int(page_->windowConsoleController()->console()->entries().size()), entriesBefore);

        // A header changes nothing but the name.
        rows = sidebar->sidebarOutlineView()->findItems("Tasks", Qt::MatchExactly);
        // The lookup for "Tasks" is not recursive, so it finds top-level rows alone. Its name has
        // no page in the map, which is why the service accounts stay on show.
        sidebar->sidebarOutlineView()->setCurrentItem(rows.first());
        QCOMPARE(host()->selectedTabName, QStringLiteral("tasks"));
        QCOMPARE(host()->currentWidget(), host()->page("serviceaccount"));
    }

    void createArguments() {
        // Needs neither cluster nor window, since the function is static. All paths become one
        // argument joined by commas after a single -f, and -R makes kubectl descend into folders.
        QCOMPARE(PrimaryContentController::createArguments("c1", "dev", {"/a/x.yaml", "/b/y.yaml"}),
                 (QStringList{"kubectl", "create", "--context", "c1", "-n", "dev", "-R", "-f",
                              "/a/x.yaml,/b/y.yaml"}));
    }

    void createFromFilesAndAFolder() {
        // The second file lies two folders below the chosen one, so it is created only if the
        // folder is read recursively.
        QVERIFY(QDir(dir_.path()).mkpath("more/deeper"));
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
        // Shown before the create, because the listing that follows a create goes to the table on
        // show, and the checks below look for it in the config maps.
        host()->showSidebarResource("configmap");
        host()->createResources({dir_.filePath("one.yaml"), dir_.filePath("more")});
        // The cluster is asked first, and the console and table afterwards. A failure thus tells
        // whether the create itself or the refresh of the window went wrong.
        QTRY_VERIFY_WITH_TIMEOUT(cluster_.object("ConfigMap", "created-one").has_value(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(cluster_.object("ConfigMap", "created-two").has_value(), 20000);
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

    // The real dialog, driven as a user would: clicks in its list, keys into its file-name field,
    // its Open button. Each step is "select NAME" (a Ctrl-click on the entry), "type TEXT" (in place
    // of what the file-name field holds), "return" (Return in that field), "return in list"
    // (Return in the list), "open" (a click on Open), "in FOLDER" (the dialog shows that folder and is still
    // open), "listed A,B" (its list shows exactly those entries) or "refused NAME" (Return in the field is
    // answered with a warning that names the file, and the dialog stays). Every case ends in one create of
    // exactly `chosen`, each file of it created once.
    void createFromTheDialog_data() {
        // `chosen` holds paths relative to the case's folder, and `created` holds the part of each
        // object name after the tag: "c" in the fourth case of the run means "dialog4-c".
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("created");
        // The folder also holds B.YAML and notes.yml, so the "listed" step proves that the
        // dialog's filter hides both.
        QTest::newRow("two files picked in the list")
            << QStringList{"listed a.yaml,b.yaml,sub", "select a.yaml", "select b.yaml", "open"}
            << QStringList{"a.yaml", "b.yaml"} << QStringList{"a", "b"};
        QTest::newRow("a folder picked in the list")
            << QStringList{"select sub", "open"} << QStringList{"sub"} << QStringList{"c"};
        QTest::newRow("a file name typed")
            << QStringList{"type b.yaml", "return"} << QStringList{"b.yaml"} << QStringList{"b"};
        QTest::newRow("a folder name typed enters it")
            << QStringList{"type sub", "return", "in sub", "listed c.yaml", "select c.yaml", "open"}
            << QStringList{"sub/c.yaml"} << QStringList{"c"};
        QTest::newRow("Return on a folder in the list enters it")
            << QStringList{"select sub", "return in list", "in sub", "select c.yaml", "return in list"}
            << QStringList{"sub/c.yaml"} << QStringList{"c"};
        // The "@" is replaced by the case's folder when the step runs, because the temporary path
        // isn't known when the rows are built.
        QTest::newRow("a folder path typed enters it")
            << QStringList{"type @/sub", "return", "in sub", "type c.yaml", "return"}
            << QStringList{"sub/c.yaml"} << QStringList{"c"};
        // After the refusal, "in ." confirms that the dialog is still open in the same folder, and
        // the rest shows that it can still be used to finish the job.
        QTest::newRow("a typed name of another extension is refused")
            << QStringList{"type B.YAML", "refused B.YAML", "in .", "type a.yaml", "return"}
            << QStringList{"a.yaml"} << QStringList{"a"};
    }
    void createFromTheDialog() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, created);
        // A folder per case, so that every case creates objects of its own.
        const QString tag = QStringLiteral("dialog%1").arg(++dialogCases_);
        const QString folder = dir_.filePath(tag);
        // Creates the case's folder and its "sub" in one call, since mkpath makes missing parents
        // as well.
        QVERIFY(QDir(folder).mkpath("sub"));
        writeConfigMap(folder + "/a.yaml", tag + "-a");
        writeConfigMap(folder + "/b.yaml", tag + "-b");
        writeConfigMap(folder + "/sub/c.yaml", tag + "-c");
        // Needs a case-sensitive file system, where this file and b.yaml are two different files.
        writeConfigMap(folder + "/B.YAML", tag + "-upper"); // only ".yaml" can be created
        writeConfigMap(folder + "/notes.yml", tag + "-yml");
        host()->showSidebarResource("configmap");
        // Both the request log and the console keep what earlier tests did, so the checks at the
        // end work with the difference from these two numbers.
        const int createsBefore = configMapCreates(cluster_);
        const qsizetype createsEchoed = echoedCreates().size();

        bool drove = false;
        // `createFromFileDialog` blocks in the dialog's own event loop, so the steps are queued
        // first and run from inside that loop. The captures by reference hold because this
        // function's locals live until the dialog has closed. A failed check in here leaves the
        // lambda alone, and `drove` then stays false to tell the outer function.
        QTimer::singleShot(0, this, [&] {
            QFileDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())));
            // Turns null if the dialog is deleted while a step is running, so the later checks can
            // ask whether it still exists before touching it.
            const QPointer<QFileDialog> open(dialog);
            // Wherever a failed check leaves the dialog, it is closed, so the run goes on.
            const auto closeLeftOpen = qScopeGuard([open] {
                // Runs however the lambda is left. Without it a failed check would leave the modal
                // dialog open and `createFromFileDialog` would not return. A dialog that is hidden
                // or gone is left alone.
                if (open && open->isVisible())
                    open->reject();
            });
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Select a .yaml file(s) to create resources."));
            // Replaces whatever folder the dialog opened with, so the steps don't depend on
            // earlier cases.
            dialog->setDirectory(folder);
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            // These are object names of Qt's widget dialog. A native dialog has no such children
            // and fails here, before any step dereferences them.
            QVERIFY(list && field && buttons);
            for (const QString& step : std::as_const(steps)) {
                // Splits at the first space: "select a.yaml" gives the word "select" and the
                // argument "a.yaml", while a bare "return" gives an empty argument.
                const QString word = step.section(' ', 0, 0);
                QString argument = step.section(' ', 1);
                argument.replace('@', folder);
                if (word == QLatin1String("listed")) {
                    // The file system model loads folders in the background, so the comparison is
                    // retried until the entries are there.
                    QTRY_COMPARE(listed(dialog), argument.split(','));
                } else if (word == QLatin1String("select")) {
                    auto* model = qobject_cast<QFileSystemModel*>(list->model());
                    QVERIFY(model);
                    // Looks the entry up by its full path in the folder currently shown, so after
                    // entering "sub" the same step finds sub/c.yaml. It relies on the view using
                    // the file system model directly and not through a proxy.
                    const QModelIndex index = model->index(dialog->directory().filePath(argument));
                    QVERIFY2(index.isValid(), qPrintable(argument));
                    // The view lays its items out late; until then the entry has no rectangle and
                    // a click would miss it.
                    QTRY_VERIFY(list->visualRect(index).isValid());
                    // With Ctrl held, a click adds to the selection, so selecting a.yaml and then
                    // b.yaml leaves both chosen.
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      list->visualRect(index).center());
                } else if (word == QLatin1String("type")) {
                    field->setFocus();
                    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier); // typing replaces it
                    QTest::keyClicks(field, argument);
                } else if (step == QLatin1String("return in list")) {
                    // This branch compares the whole step and has to come before the next one,
                    // whose test for the word "return" would match it as well.
                    QTest::keyClick(list, Qt::Key_Return);
                } else if (word == QLatin1String("return") || word == QLatin1String("refused")) {
                    // The warning, when one comes, is answered from within its own event loop;
                    // the watch ends with this step.
                    QString warning;
                    // A warning box blocks inside the key click below, so nothing after that call
                    // could close it. The timer keeps firing in the box's own loop, notes the text
                    // and accepts it, and the key click can return.
                    QTimer answer;
                    answer.setInterval(10);
                    QObject::connect(&answer, &QTimer::timeout, [&] {
                        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                            warning = box->text();
                            box->accept();
                        }
                    });
                    answer.start();
                    // With the completion list open, keys go to it first, as they do for a user.
                    QWidget* popup = QApplication::activePopupWidget();
                    // Return may both close the popup and act on the dialog, or open a warning;
                    // `warning` is already filled in by the time this call returns.
                    QTest::keyClick(popup ? popup : field, Qt::Key_Return);
                    // "refused" wants the file's name in quotes within the warning. A plain
                    // "return" wants no warning at all, so an unexpected box fails the step even
                    // though the timer has closed it.
                    if (word == QLatin1String("refused"))
                        QVERIFY2(warning.contains('"' + argument + '"'), qPrintable(warning));
                    else
                        QVERIFY2(warning.isEmpty(), qPrintable(warning));
                } else if (word == QLatin1String("open")) {
                    QPushButton* openButton = buttons->button(QDialogButtonBox::Open);
                    QVERIFY(openButton && openButton->isEnabled());
                    QTest::mouseClick(openButton, Qt::LeftButton);
                } else if (word == QLatin1String("in")) {
                    // The guarded pointer is tested before `dialog` is used below, since the step
                    // before may have closed and deleted it.
                    QVERIFY2(open && open->isVisible(), qPrintable(step));
                    // The path is cleaned so that "in ." compares equal to the case's folder
                    // itself, and "in sub" to the folder's "sub".
                    QCOMPARE(dialog->directory().absolutePath(),
                             QDir::cleanPath(QDir(folder).filePath(argument)));
                } else {
                    // A misspelt step in the data fails the test instead of being skipped.
                    QFAIL(qPrintable("unknown step " + step));
                }
            }
            // The last step must have closed the dialog. This comes before `drove` is set, so a
            // case that leaves it open fails even though the guard then closes it.
            QVERIFY(!open || !open->isVisible());
            drove = true;
        });
        // Returns once the dialog has closed, by which time the queued steps have run.
        host()->createFromFileDialog();
        QVERIFY(drove);

        QStringList paths;
        for (const QString& path : std::as_const(chosen))
            paths.append(folder + '/' + path);
        // Waits for exactly one more echoed create. The objects are then looked up without
        // waiting, so the test relies on the echo appearing after kubectl has finished its work.
        QTRY_COMPARE_WITH_TIMEOUT(echoedCreates().size(), createsEchoed + 1, 20000);
        QCOMPARE(echoedCreates().constLast(),
                 "kubectl create --context fake-one -n default -R -f " + paths.join(','));
        for (const QString& name : std::as_const(created))
            QVERIFY2(cluster_.object("ConfigMap", tag + '-' + name).has_value(), qPrintable(name));
        // Counts the requests themselves, which catches a file sent twice even if the second
        // attempt changed nothing: two chosen files must give a difference of 2, the folder with
        // one file a difference of 1.
        QCOMPARE(configMapCreates(cluster_) - createsBefore, int(created.size()));
        QVERIFY(!consoleText().contains("AlreadyExists"));
    }

    void editThroughThePreferredEditor() {
        // A "code" launcher that edits non-interactively, as the real one would after a save.
        const QString bin = dir_.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        QFile launcher(bin + "/code");
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        // The empty loop walks through the arguments and leaves the final one, the file to edit,
        // in `last`. The sed call then changes the line that `writeConfigMap` and its like write
        // as "  a: b", and the script ends, which kubectl takes as the editor being closed.
        launcher.write("#!/bin/sh\nfor last; do :; done\nsed -i 's/^  a: b$/  a: edited/' \"$last\"\n");
        // Closed before it is made executable and run, so the whole script is on disk by then.
        launcher.close();
        launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Kept to be put back at the end. The launcher's folder goes in front of it, so "code"
        // resolves to the script above even where a real one is installed, and other programs are
        // still found.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ":" + path);
        // kubectl would prefer an editor of the user's own to the chosen one.
        qputenv("KUBE_EDITOR", "false");
        // The variable set above names a command that does nothing but fail, so the edit can
        // succeed only if the preference chosen here takes precedence over it.
        Preferences::setPreferredEditor(QStringLiteral("Visual Studio Code"));

        host()->showSidebarResource("configmap");
        auto* table = host()->contentController("configmap");
        // This object comes from `createFromFilesAndAFolder`, which therefore has to run earlier.
        QTRY_VERIFY_WITH_TIMEOUT(names(table).contains("created-one"), 20000);
        // Searches the view's model because its row order decides what `selectRow` selects. The
        // result is -1 if no row carries the name.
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
        // While the object or its data is missing, the lookups fall through to an empty string, so
        // the comparison just keeps polling.
        QTRY_COMPARE_WITH_TIMEOUT(
            cluster_.object("ConfigMap", "created-one").value_or(QJsonObject()).value("data")["a"].toString(),
            QStringLiteral("edited"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains("Configuration saved."), 20000);
        QVERIFY(consoleText().contains("kubectl edit -n default configmap -o yaml -- created-one"));
        // Environment and preference belong to the whole process and would reach the programs that
        // later tests start, so they are put back.
        qputenv("PATH", path);
        qunsetenv("KUBE_EDITOR");
        Preferences::setPreferredEditor(std::nullopt);
    }

    // Each column is as wide as its content once the table has filled, the last one taking what
    // is left; a width the user sets by dragging a column's edge stays through later listings.
    void columnsFitTheirContent() {
        host()->showSidebarResource("endpoint");
        auto* table = host()->contentController("endpoint");
        QTableView* view = table->tableView();
        QTRY_VERIFY_WITH_TIMEOUT(names(table).contains("web") && names(table).contains("kubernetes"), 20000);
        QHeaderView* header = view->horizontalHeader();
        QAbstractItemModel* model = view->model();
        // Item views draw text with the focus frame margin plus one pixel on either side, hence
        // twice that sum.
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // Works out the least width a column needs: the widest of its title and its cells, each
        // measured in the font it is drawn with, plus the margin.
        const auto contentWidth = [&](int column) {
            int widest =
                header->fontMetrics().horizontalAdvance(model->headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < model->rowCount(); ++row)
                widest = std::max(widest, view->fontMetrics().horizontalAdvance(
                                              model->index(row, column).data().toString()));
            return widest + margin;
        };
        int contents = 0;
        for (int column = 0; column < header->count(); ++column) {
            QVERIFY2(header->sectionSize(column) >= contentWidth(column),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(model->headerData(column, Qt::Horizontal).toString())
                                    .arg(header->sectionSize(column))
                                    .arg(contentWidth(column))));
            contents += contentWidth(column);
        }
        // The content fits this window: the last column fills the rest of it and no more.
        QVERIFY(contents < view->viewport()->width());
        QCOMPARE(header->length(), view->viewport()->width());
        const int last = header->count() - 1;
        // Guards against columns that are squeezed while the last one swallows most of the window.
        QVERIFY(header->sectionSize(last) < view->viewport()->width() / 3);

        // The user widens the second column by its right edge.
        const int before = header->sectionSize(1);
        // The resize handle is at the section's right border, so the press lands on its last
        // pixel: a section at 100 that is 80 wide is gripped at x = 179. Dragging that by 60 makes
        // it 140 wide.
        const QPoint edge(header->sectionViewportPosition(1) + before - 1, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        // Built by hand to state that the left button is held during the move. A header that sees
        // a move without a pressed button takes the drag as over and resizes nothing.
        QMouseEvent drag(QEvent::MouseMove, QPointF(edge + QPoint(60, 0)),
                         header->viewport()->mapToGlobal(QPointF(edge + QPoint(60, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &drag);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(60, 0));
        QCOMPARE(header->sectionSize(1), before + 60);
        // Taken after the drag, as the width that the first column has to return to when it is
        // fitted to the same content again.
        const int first = header->sectionSize(0);

        // A listing, and an emptied table that fills again, keep it; the others fit again.
        QSignalSpy merged(&table->controller(), &ResourceTableController::tableItemsChanged);
        table->reloadContent();
        QVERIFY(merged.wait(20000));
        QCOMPARE(header->sectionSize(1), before + 60);
        // Empties the table at once, which the next line checks before any event is handled. The
        // refill then has to fit the other columns afresh while leaving the dragged one alone.
        table->resetContent(false);
        QVERIFY(table->controller().tableItems().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(names(table).contains("web"), 20000);
        QCOMPARE(header->sectionSize(1), before + 60);
        QCOMPARE(header->sectionSize(0), first);
    }

    // Quick Look of the selection from a slow server: the key returns to the event loop at once,
    // while the fetch still runs, and the preview fills once the server answers.
    void quickLookOfTheSelection() {
        host()->showSidebarResource("configmap");
        auto* table = host()->contentController("configmap");
        // With at least two objects, the selection is more than a single row and the count below
        // means something.
        QTRY_VERIFY_WITH_TIMEOUT(names(table).size() >= 2, 20000);
        // Delays one matching GET by two seconds. The trailing slash belongs to the path of a
        // single object, as the preview fetches it, and is absent from the path of the listing.
        QVERIFY(cluster_.adminPost(
            "/_admin/faults",
            QJsonObject{{"path", "/configmaps/"}, {"method", "GET"}, {"delaySeconds", 2}, {"times", 1}}));
        table->tableView()->selectAll();
        const int count = table->numberOfPreviewItems();
        QCOMPARE(count, int(names(table).size()));
        bool fetchRanWhenTheLoopWasBack = false;
        // Queued before the panel is asked for, so it runs as soon as control is back in the event
        // loop. If `showQuickLookPanel` waited for the server, no file would be pending by then
        // and the flag would stay false.
        QTimer::singleShot(0, table, [&] {
            fetchRanWhenTheLoopWasBack = !table->quickLookCache().pendingFiles().isEmpty();
        });
        table->showQuickLookPanel();
        QuickLookPanel* panel = QuickLookPanel::existingPreviewPanel();
        QVERIFY(panel);
        // This wait is what lets the event loop run and the timer above fire.
        QTRY_VERIFY(fetchRanWhenTheLoopWasBack);
        QTRY_VERIFY_WITH_TIMEOUT(panel->currentText().contains("kind: ConfigMap"), 20000);
        QVERIFY(panel->windowTitle().startsWith("default-"));
        const auto item = table->previewItemAtIndex(0);
        QVERIFY(item.has_value());
        QCOMPARE(item->filePath, panel->currentFilePath());
        // Valid indexes run from 0 to `count` - 1, so `count` is the first one past the end and
        // must give nothing.
        QVERIFY(!table->previewItemAtIndex(count).has_value());
        panel->close();
    }

    // Every kind's page is its table; those with actions of their own get their controller.
    void everyKindHasItsTable() {
        for (int i = 0; i < host()->count(); ++i)
            QVERIFY2(qobject_cast<SharedContentViewController*>(host()->widget(i)),
                     qPrintable(host()->widget(i)->objectName()));
        QVERIFY(qobject_cast<DeploymentController*>(host()->page("deployment")));
        QVERIFY(qobject_cast<CronJobController*>(host()->page("cronjob")));
        // The event table had no test of its own so far, so one seeded name confirms that it
        // fills.
        QTRY_VERIFY_WITH_TIMEOUT(names(host()->contentController("event")).contains("web.17b9a0b2"), 20000);
    }

    // Cluster > Run Cron Job Now runs the selected cron job while the cron jobs table is shown,
    // and is disabled elsewhere.
    void runCronJobFromTheClusterMenu() {
        auto* group = qobject_cast<MainWindowGroup*>(page_->window());
        QVERIFY(group);
        // Menus and keys need an active window, and the tests before this one may have left the
        // focus in the preview panel.
        group->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(group));
        QMenuBar* bar = group->menuBar();
        auto* cluster = bar->findChild<QMenu*>(QStringLiteral("clusterMenu"));
        QVERIFY(cluster);
        QAction* runNow = nullptr;
        for (QAction* action : cluster->actions())
            if (action->text() == QLatin1String("Run Cron Job Now"))
                runNow = action;
        QVERIFY(runNow);
        // Clicks the real menu bar, so the enabled state is read after the menu has opened,
        // including whatever is updated at that moment. A failed wait leaves just this lambda, and
        // the checks after the call go on.
        const auto openMenu = [&] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(cluster->menuAction()).center());
            QTRY_VERIFY(cluster->isVisible());
        };

        host()->showSidebarResource("pod");
        openMenu();
        QVERIFY(!runNow->isEnabled());
        // The menu has to be closed again, or the next click on the bar would close it instead of
        // opening it.
        QTest::keyClick(cluster, Qt::Key_Escape);
        QTRY_VERIFY(!cluster->isVisible());

        host()->showSidebarResource("cronjob");
        SharedContentViewController* table = host()->contentController("cronjob");
        QTRY_VERIFY_WITH_TIMEOUT(names(table).contains("cleanup"), 20000);
        // The row is found by name because the command acts on the selection, and other cron jobs
        // may be listed above or below.
        QAbstractItemModel* model = table->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == QLatin1String("cleanup"))
                table->tableView()->selectRow(row);
        openMenu();
        QVERIFY(runNow->isEnabled());
        QTest::mouseClick(cluster, Qt::LeftButton, {}, cluster->actionGeometry(runNow).center());
        // The macro evaluates the lambda anew at each poll, so the cluster's state is read afresh.
        // The job's name ends in a generated part, which is why only its prefix is compared.
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                for (const QString& name : stateNames(cluster_, "Job", "default"))
                    if (name.startsWith("manually-run-cleanup-"))
                        return true;
                return false;
            }(),
            20000);
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains("kubectl create job --context=fake-one -ndefault "
                                                        "--from=cronjob/cleanup manually-run-cleanup-"),
                                 20000);
    }

    // Edit > Find, by its keys, puts the focus into the search field of the table shown.
    void findFocusesTheSearchField_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("scope");
        // The second row starts from the console's field, to show that the shortcut works from
        // outside the table as well.
        QTest::addColumn<bool>("fromConsole");
        QTest::newRow("pods, from the table") << "pod"
                                              << "pod" << false;
        QTest::newRow("config maps, from the console field") << "configmap"
                                                             << "configmap" << true;
    }
    void findFocusesTheSearchField() {
        QFETCH(QString, resource);
        QFETCH(QString, scope);
        QFETCH(bool, fromConsole);
        // A widget in an inactive window doesn't get keyboard focus, so both focus checks below
        // depend on this activation.
        QWidget* window = page_->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        host()->showSidebarResource(resource);
        SharedContentViewController* table = host()->contentController(scope);
        QCOMPARE(host()->currentWidget(), table);
        QWidget* start =
            fromConsole ? static_cast<QWidget*>(page_->windowConsoleController()->commandEntryTextField())
                        : table->tableView();
        start->setFocus();
        // Confirms the starting point. Otherwise a search field that already had the focus from
        // before would pass without the shortcut doing anything.
        QTRY_VERIFY(start->hasFocus());
        // Uses the platform's standard keys for Find, so the test doesn't name a fixed
        // combination.
        QTest::keySequence(start, QKeySequence::Find);
        QTRY_VERIFY(table->filterField()->hasFocus());
    }
};

// Supplies `main` with a QApplication, which the widgets need. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTabHost)
#include "tst_tabhost.moc"
