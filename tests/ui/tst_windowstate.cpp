/*
 * Drives real windows of the application against a fake cluster and checks what a window shows,
 * what the settings remember and what kubectl writes into a kubeconfig. A typical case stores some
 * preferences, copies the cluster's kubeconfig, opens a window on the copy, waits for the
 * namespaces to be listed, acts on pop-ups or tabs and then compares controllers, settings and
 * file. Preferences, the shared AppState, the cluster and the application delegate outlive the
 * single case, so cases set the stored values they depend on before opening a window. Commands run
 * asynchronously: a polling wait is needed before their results are read, and the queues are
 * drained before a case asserts that nothing more happened. A smaller group of cases calls plain
 * functions directly, for titles, stored maps and frames.
 */
#include "app/appdelegate.h"
#include "core/console/consolemodel.h"
#include "core/kubectl/appstate.h"
#include "core/settings/preferences.h"
#include "core/settings/windowsettings.h"
#include "support/drainqueues.h"
#include "support/fakecluster.h"
#include "support/settingsfixture.h"
#include "support/testpaths.h"
#include "ui/console/consoleviewcontroller.h"
#include "ui/tables/sharedcontentviewcontroller.h"
#include "ui/window/aboutcontroller.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"
#include "ui/window/primarycontentcontroller.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWheelEvent>
#include <sys/stat.h>

namespace {
// Entries without text are left out, so a separator or blank row does not show up in the result. A
// case that must rule such rows out has to compare the pop-up's count() as well.
QStringList items(QComboBox* popup) {
    QStringList names;
    for (int i = 0; i < popup->count(); ++i)
        if (!popup->itemText(i).isEmpty())
            names.append(popup->itemText(i));
    return names;
}

// An unreadable file gives a null string, which fails a contains() check in the same way as a file
// with other content. Callers that poll rely on this: a read that comes to nothing is simply tried
// again.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The namespace that the kubeconfig file sets for a context, as kubectl reads it.
QString contextNamespace(const QString& config, const QString& context) {
    // Runs a kubectl of its own, outside the application's queues, and blocks until it ends. A
    // context without a namespace gives an empty string, and a timeout gives a text that no
    // expected namespace equals, so both fail a comparison. Inside a polling comparison a new
    // process is started for each try.
    QProcess kubectl;
    // KUBECONFIG is added to a copy of the inherited environment, so the process still finds its
    // home folder and search path while reading only the given file. The test's own environment
    // stays as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KUBECONFIG"), config);
    kubectl.setProcessEnvironment(environment);
    kubectl.start(TestPaths::kubectl(),
                  {"config", "view", "-o",
                   QStringLiteral("jsonpath={.contexts[?(@.name==\"%1\")].context.namespace}").arg(context)});
    if (!kubectl.waitForFinished(20000))
        return QStringLiteral("(kubectl did not answer)");
    return QString::fromUtf8(kubectl.readAllStandardOutput()).trimmed();
}

// The settings file as another reader finds it on disk (a copy, so this process's cache of the
// file plays no part).
QVariant storedOnDisk(const QString& path, const QString& key) {
    // QFile::copy does not overwrite, so a copy left by an earlier call has to go first. If the
    // settings file does not exist the result is an invalid QVariant, which toMap() turns into an
    // empty map.
    const QString copy = path + QStringLiteral(".read");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return {};
    return QSettings(copy, QSettings::IniFormat).value(key);
}

// Chooses from a pop-up as a user does: a key opens the pop-up's list, Down walks to the item and
// Return picks it.
bool pickFrom(QComboBox* combo, const QString& name) {
    // The walk goes only downward from the item shown, so the name has to stand at or below it:
    // with "staging" shown in a list of default, kube-system and staging, "default" is not
    // reached. The result is then false, as the text shown at the end is not the name asked for.
    QAbstractItemView* list = combo->view();
    QTest::keyClick(combo, Qt::Key_Down);
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    // The count bounds the walk: a name that is not in the list ends it after that many steps
    // instead of looping forever. If the name is current already, no Down is sent.
    for (int step = 0; step < combo->count() && list->currentIndex().data().toString() != name; ++step)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Both halves matter. The list has to close, which shows that Return was taken as a pick, and
    // the pop-up has to show the name, which shows that the walk stopped on the right item.
    return QTest::qWaitFor([list] { return !list->isVisible(); }) && combo->currentText() == name;
}

bool pickNamespace(MainWindowController* page, const QString& name) {
    return pickFrom(page->namespacesPopupButton(), name);
}

// A copy of the fake cluster's kubeconfig, so each case switches contexts in a file of its own.
QString copyKubeconfig(const FakeCluster& cluster, const QString& name, const QString& replaceCurrent = {}) {
    // The current context is changed by plain text replacement, so it relies on the cluster's file
    // holding exactly "current-context: fake-one". With "ghost" that line becomes
    // "current-context: ghost" while the list of contexts stays untouched. A second call with the
    // same name overwrites the first copy, hence the distinct names the cases pass.
    QString text = readFile(cluster.kubeconfig());
    if (!replaceCurrent.isEmpty())
        text.replace(QStringLiteral("current-context: fake-one"),
                     QStringLiteral("current-context: ") + replaceCurrent);
    const QString path = cluster.folder() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    return path;
}
} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot once for each
// row that its _data partner adds. cleanup() follows each of these runs, also a failed one, so
// windows never reach the next row, but stored preferences do.
class TestWindowState : public QObject {
    Q_OBJECT

private:
    // One cluster serves all cases. A case that changes its objects has to put them back before it
    // ends, as the deletion case does with a reset at its end.
    FakeCluster cluster_;
    // Created in initTestCase(), once the kubectl path is set and the cluster is running, and
    // owned by this object as its parent. It is not valid before that.
    AppDelegate* delegate_ = nullptr;

    // Gives back a page that has just begun to load: its contexts and namespaces arrive only when
    // events are processed, so callers have to wait before they read them. A spy connected right
    // after this call still sees the first reload.
    MainWindowController* openWindow(const QString& kubeconfig, const QString& title = {}) {
        MainWindowGroup* group = delegate_->newDocument();
        // Taken before addTab(), because the added tab becomes the current one. The index used for
        // closing is looked up only afterwards, when the new tab has its place, so it is right
        // wherever that tab went in.
        MainWindowController* first = group->currentController();
        // A tab on the chosen kubeconfig, as the chooser opens it; the default tab goes.
        MainWindowController* page = first->addTab(kubeconfig, title);
        group->closeTab(group->tabs()->indexOf(first));
        return page;
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip the cases. The stored namespaces, context, frame and
    // default kubeconfig are removed so that values left by an earlier run cannot decide what the
    // first windows open on.
    void initTestCase() {
        setKubectlExecutablePath(TestPaths::kubectl());
        QVERIFY2(cluster_.start(), qPrintable(cluster_.lastError()));
        delegate_ = new AppDelegate(this);
        for (const QString& key : {SettingsKeys::lastNamespaces, SettingsKeys::lastContext,
                                   SettingsKeys::frame, Preferences::defaultKubeConfigPathKey})
            Preferences::remove(key);
    }
    // Closing a window group also stores its frame, so a frame preference usually exists when the
    // next case starts. Cases about frames therefore write their own value first or set the
    // geometry themselves.
    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        // The closed windows' commands end here, not in the middle of the next case.
        QVERIFY(drainQueues());
        // Deferred deletions are sent explicitly, as returning from a test function does not by
        // itself deliver them. Doing it after the drain means that commands still running do not
        // end on controllers that are already gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void titles_data() {
        QTest::addColumn<QString>("configTitle");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("tab");
        QTest::newRow("config title") << "prod"
                                      << "/k/config"
                                      << "prod : default"
                                      << "prod : default";
        // Without a config title the window falls back to the path but the tab does not:
        // "/k/config" gives the window "/k/config : default" and the tab just "default". With a
        // title, as in the row above, both read alike.
        QTest::newRow("path only") << ""
                                   << "/k/config"
                                   << "/k/config : default"
                                   << "default";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "default"
                                 << "default";
    }
    void titles() {
        QFETCH(QString, configTitle);
        QFETCH(QString, path);
        QFETCH(QString, window);
        QFETCH(QString, tab);
        const WindowTitles titles = windowTitles(configTitle, path, "default");
        QCOMPARE(titles.windowTitle, window);
        QCOMPARE(titles.tabTitle, tab);
    }

    // The two kinds of bad entry are treated differently. The text "All Namespaces" drops only its
    // own entry, so two stored entries leave one; a value that is not text, such as the number 3,
    // discards the whole map, so even the good entry "a" is lost and the size is 0.
    void storedNamespacesMustBeTextMaps_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("entries");
        QTest::newRow("map of text") << QVariant(QVariantMap{{"a", "x"}, {"b", "y"}}) << 2;
        QTest::newRow("every namespace is forgotten")
            << QVariant(QVariantMap{{"a", "x"}, {"b", "All Namespaces"}}) << 1;
        QTest::newRow("a value that is not text") << QVariant(QVariantMap{{"a", "x"}, {"b", 3}}) << 0;
        QTest::newRow("not a map") << QVariant(QStringLiteral("a=x")) << 0;
        QTest::newRow("absent") << QVariant() << 0;
    }
    void storedNamespacesMustBeTextMaps() {
        QFETCH(QVariant, stored);
        QFETCH(int, entries);
        QCOMPARE(lastNamespacesFromSetting(stored).size(), entries);
    }

    // A namespace remembered for one context changes that entry of the map as it is stored now:
    // what another instance (another process writing the file, or another settings object on it
    // here) stored since this one read the file stays.
    void rememberingChangesOnlyTheOneContext_data() {
        // The expected map follows one rule: take what the file holds now and set ctx-a to
        // kube-system. With {ctx-a: default, ctx-b: staging} stored since, ctx-a is overwritten
        // and ctx-b stays. A stored value that is not a map cannot be merged, so the result holds
        // ctx-a alone.
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QVariant>("storedSince");
        QTest::addColumn<QVariantMap>("expected");
        const QVariant otherContext = QVariantMap{{"ctx-b", "staging"}};
        const QVariantMap both{{"ctx-a", "kube-system"}, {"ctx-b", "staging"}};
        QTest::newRow("other context, another process") << "process" << otherContext << both;
        QTest::newRow("other context, another settings object") << "object" << otherContext << both;
        QTest::newRow("same context chosen since")
            << "process" << QVariant(QVariantMap{{"ctx-a", "default"}, {"ctx-b", "staging"}}) << both;
        QTest::newRow("stored value is no map") << "process" << QVariant(QStringLiteral("ctx-b=staging"))
                                                << QVariantMap{{"ctx-a", "kube-system"}};
        QTest::newRow("nothing stored") << "none" << QVariant() << QVariantMap{{"ctx-a", "kube-system"}};
    }
    void rememberingChangesOnlyTheOneContext() {
        QFETCH(QString, writer);
        QFETCH(QVariant, storedSince);
        QFETCH(QVariantMap, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("settings.conf");
        QSettings mine(path, QSettings::IniFormat);
        QVERIFY(!mine.value(SettingsKeys::lastNamespaces).isValid()); // read before the other writes
        if (writer == "process") {
            // Another process's settings replace the file with one they wrote in full.
            const QString written = folder.filePath("other.conf");
            {
                // The inner scope is needed: QSettings writes its pending changes when it is
                // destroyed, so the file is complete on disk before it is renamed.
                QSettings other(written, QSettings::IniFormat);
                other.setValue(SettingsKeys::lastNamespaces, storedSince);
            }
            // QFile::rename refuses a target that exists. It works here because the first settings
            // object has only been read from so far and has not created the file.
            QVERIFY(QFile::rename(written, path));
        } else if (writer == "object") {
            QSettings other(path, QSettings::IniFormat);
            other.setValue(SettingsKeys::lastNamespaces, storedSince);
            other.sync();
        }
        // Nothing is synced between this call and the look at the disk, so the function itself has
        // to bring the value into the file. It is handed the object that read the file before the
        // other writer did, which is the state that could bring back old entries.
        rememberNamespace(mine, "ctx-a", "kube-system");
        QCOMPARE(storedOnDisk(path, SettingsKeys::lastNamespaces).toMap(), expected);
    }

    // A remembered namespace counts only if the cluster still lists it. "deleted-long-ago" is not
    // among default, kube-system and staging, so the window opens on default. "All Namespaces" is
    // dropped when the stored map is read, which leaves the same result as having nothing
    // remembered.
    void windowListsContextsAndNamespaces_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("remembered namespace") << "staging"
                                              << "staging";
        QTest::newRow("remembered one is gone") << "deleted-long-ago"
                                                << "default";
        QTest::newRow("nothing remembered") << ""
                                            << "default";
        QTest::newRow("every namespace remembered") << "All Namespaces"
                                                    << "default";
    }
    void windowListsContextsAndNamespaces() {
        QFETCH(QString, remembered);
        QFETCH(QString, chosen);
        // An earlier row's window stored its own choice for fake-one, so the row without a
        // remembered namespace has to remove the key and not merely skip writing it.
        if (remembered.isEmpty())
            Preferences::remove(SettingsKeys::lastNamespaces);
        else
            Preferences::setValue(SettingsKeys::lastNamespaces, QVariantMap{{"fake-one", remembered}});
        const QString config =
            copyKubeconfig(cluster_, "window-" + QString(QTest::currentDataTag()).replace(' ', '-'));
        MainWindowController* page = openWindow(config, "prod");
        KubeSplitViewController* split = page->kubeSplitViewController();
        // Connected before events are processed for the new window, so it counts the reload that
        // ends the opening. The later comparison with 1 thus shows that opening a window reloads
        // the tables exactly once.
        QSignalSpy resets(split, &KubeSplitViewController::resetAllTabsRequested);
        // The only long wait for the window itself. The comparisons after it do not poll, so
        // pop-ups, titles, the reload signal and the remembered map all have to be in place by the
        // time the namespace is seen.
        QTRY_COMPARE_WITH_TIMEOUT(split->currentNamespace, chosen, 20000);
        QCOMPARE(split->currentContext, QStringLiteral("fake-one"));
        QCOMPARE(items(page->contextPopupButton()), (QStringList{"fake-one", "fake-two"}));
        QCOMPARE(page->contextPopupButton()->currentText(), QStringLiteral("fake-one"));
        QVERIFY(page->contextPopupButton()->isEnabled());
        // Exactly the listed names: no entry for every namespace.
        QCOMPARE(items(page->namespacesPopupButton()), (QStringList{"default", "kube-system", "staging"}));
        // The names were compared without blank entries; the count shows that there is no
        // separator or blank row besides these three.
        QCOMPARE(page->namespacesPopupButton()->count(), 3);
        QCOMPARE(page->namespacesPopupButton()->currentText(), chosen);
        QCOMPARE(page->windowTitle(), "prod : " + chosen);
        auto* group = qobject_cast<MainWindowGroup*>(page->window());
        QVERIFY(group);
        QCOMPARE(group->windowTitle(), "prod : " + chosen);
        QCOMPARE(group->tabs()->tabText(group->tabs()->indexOf(page)), "prod : " + chosen);
        QCOMPARE(resets.size(), 1);
        // The choice is remembered and kubectl's namespace in the window's file follows it.
        QCOMPARE(
            lastNamespacesFromSetting(Preferences::value(SettingsKeys::lastNamespaces)).value("fake-one"),
            chosen);
        // This one has to poll, as kubectl writes the file in a process of its own and may still
        // be running when the window already shows its choice.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(config).contains("namespace: " + chosen), 20000);
    }

    // Follows one window through three choices and counts the reloads: the same namespace again
    // gives 1, the context already current leaves it at 1, and another context makes it 2 once its
    // namespaces are listed.
    void choosingContextsAndNamespaces() {
        const QString config = copyKubeconfig(cluster_, "choosing");
        // Cleared first because AppState is shared with the cases before: a "default" left there
        // would end the wait below before this window's own kubectl command has finished.
        AppState::shared().appNamespace.clear();
        MainWindowController* page = openWindow(config);
        KubeSplitViewController* split = page->kubeSplitViewController();
        QTRY_COMPARE_WITH_TIMEOUT(split->currentNamespace, QStringLiteral("default"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(AppState::shared().appNamespace, QStringLiteral("default"), 20000);
        QSignalSpy resets(split, &KubeSplitViewController::resetAllTabsRequested);

        // The same namespace again still reloads every table.
        AppState::shared().appNamespace.clear();
        split->selectNamespace("default");
        QCOMPARE(resets.size(), 1);
        // kubectl writes the namespace into the file before the next change of context: two
        // writes of one kubeconfig at once make the second fail on kubectl's lock.
        QTRY_COMPARE_WITH_TIMEOUT(AppState::shared().appNamespace, QStringLiteral("default"), 20000);
        // The context already current only writes "lastContext".
        split->selectContext("fake-one");
        QCOMPARE(Preferences::value(SettingsKeys::lastContext).toString(), QStringLiteral("fake-one"));
        // The drain gives a reload started by mistake the time to arrive. Without it the
        // comparison that follows could pass simply because it came too early.
        QVERIFY(drainQueues());
        QCOMPARE(resets.size(), 1);

        // Another context: kubectl switches first, then the namespaces are listed again.
        split->selectContext("fake-two");
        // The reload comes last, after the switch and the new listing. That is why the file and
        // the context are compared without further waiting once the second signal is in.
        QTRY_COMPARE_WITH_TIMEOUT(resets.size(), 2, 20000);
        QVERIFY(readFile(config).contains("current-context: fake-two"));
        QCOMPARE(split->currentContext, QStringLiteral("fake-two"));
        // The window was opened without a title, so the path stands in the window title while the
        // tab shows the namespace alone.
        QCOMPARE(page->windowTitle(), config + " : default");
        QCOMPARE(page->tabTitle(), QStringLiteral("default"));
    }

    // Over a closed pop-up a wheel notch does nothing and a key that would step the choice opens
    // the list instead: the choice, the window's context and namespace, the remembered context
    // and kubectl's configuration all stay as they were, and no table is reloaded.
    void closedPopupChoosesNothing_data() {
        // The loops give seven acts for each of the two pop-ups, tagged for example "context,
        // wheel down"; the letter row comes on top for the namespaces only. There "s" is the first
        // letter of staging, so a search by key would step from kube-system to it.
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("opensList");
        for (const QString popup : {"context", "namespace"}) {
            const auto row = [&popup](const char* act, bool opens) {
                QTest::addRow("%s, %s", qPrintable(popup), act) << popup << QString(act) << opens;
            };
            row("wheel down", false);
            row("wheel up", false);
            row("Down", true);
            row("Up", true);
            row("PageDown", true);
            row("End", true);
            row("keypad Down", true);
        }
        QTest::newRow("namespace, letter") << "namespace"
                                           << "s" << true;
    }
    void closedPopupChoosesNothing() {
        QFETCH(QString, popup);
        QFETCH(QString, act);
        QFETCH(bool, opensList);
        // With nothing remembered the window opens on default, the namespace that the comparisons
        // at the end count on.
        Preferences::remove(SettingsKeys::lastNamespaces);
        const QString config = copyKubeconfig(
            cluster_, "closed-" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-"));
        MainWindowController* page = openWindow(config);
        KubeSplitViewController* split = page->kubeSplitViewController();
        QComboBox* combo = popup == "context" ? page->contextPopupButton() : page->namespacesPopupButton();
        QTRY_VERIFY_WITH_TIMEOUT(
            page->namespacesPopupButton()->isEnabled() && page->namespacesPopupButton()->count() == 3, 20000);
        QCOMPARE(split->currentNamespace, QStringLiteral("default"));
        QVERIFY(drainQueues());
        // Shown: an item from which the act would step to another one.
        const bool upward = act == "wheel up" || act == "Up";
        // In the three namespaces index 1, kube-system, has a neighbour on both sides. The two
        // contexts need a start that depends on the direction: fake-two for an upward act,
        // fake-one for the others. Setting the index in code does not count as a choice, so the
        // pop-up may show fake-two while the window's context is still fake-one, as compared
        // below.
        combo->setCurrentIndex(popup == "namespace" || upward ? 1 : 0);
        const QString shown = combo->currentText();
        const QString before = readFile(config);
        // A marker that no context has as its name. Choosing even the context already current
        // writes this key, so the marker also reveals a choice that would leave the window's
        // context and the file unchanged.
        Preferences::setValue(SettingsKeys::lastContext, QStringLiteral("untouched"));
        // Both spies are connected after the index was set and the queues were drained, so that
        // only what the act itself causes is counted.
        QSignalSpy resets(split, &KubeSplitViewController::resetAllTabsRequested);
        QSignalSpy activated(combo, &QComboBox::activated);

        if (act.startsWith("wheel")) {
            const QPoint at = combo->rect().center();
            // Qt measures the wheel in eighths of a degree, and 120 is one notch of an ordinary
            // mouse. A negative vertical value turns towards the user, which in a pop-up would
            // step to the next item.
            const int delta = act == "wheel down" ? -120 : 120;
            QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &wheel);
        } else if (act == "keypad Down") {
            QTest::keyClick(combo, Qt::Key_Down, Qt::KeypadModifier);
        } else if (act.size() == 1) {
            QTest::keyClicks(combo, act);
        } else {
            const QMap<QString, Qt::Key> keys{{"Down", Qt::Key_Down},
                                              {"Up", Qt::Key_Up},
                                              {"PageDown", Qt::Key_PageDown},
                                              {"End", Qt::Key_End}};
            QTest::keyClick(combo, keys.value(act));
        }
        QCOMPARE(combo->view()->isVisible(), opensList);
        QCOMPARE(combo->currentText(), shown);
        QCOMPARE(activated.size(), 0);
        QCOMPARE(split->currentContext, QStringLiteral("fake-one"));
        QCOMPARE(split->currentNamespace, QStringLiteral("default"));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(Preferences::value(SettingsKeys::lastContext).toString(), QStringLiteral("untouched"));
        // Nothing was started that could still switch kubectl.
        QVERIFY(drainQueues());
        QCOMPARE(readFile(config), before);
        QCOMPARE(resets.size(), 0);
        // Closes the list that the key rows have left open, so that cleanup() does not meet an
        // open pop-up. For the wheel rows it changes nothing.
        combo->hidePopup();
    }

    // A pick from the opened list chooses: with the mouse (open the pop-up, move to an item,
    // click it) or with keys (a key opens the list, Down moves in it, Return picks).
    void pickFromTheOpenedListChooses_data() {
        // The mouse and key rows aim at the same item, the second in its list, so both ways of
        // picking are held to the same result: fake-two for contexts and kube-system for
        // namespaces.
        QTest::addColumn<QString>("popup");
        QTest::addColumn<bool>("withMouse");
        QTest::newRow("context, mouse") << "context" << true;
        QTest::newRow("context, keys") << "context" << false;
        QTest::newRow("namespace, mouse") << "namespace" << true;
        QTest::newRow("namespace, keys") << "namespace" << false;
    }
    void pickFromTheOpenedListChooses() {
        QFETCH(QString, popup);
        QFETCH(bool, withMouse);
        Preferences::remove(SettingsKeys::lastNamespaces);
        const QString config = copyKubeconfig(
            cluster_, "pick-" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-"));
        MainWindowController* page = openWindow(config);
        KubeSplitViewController* split = page->kubeSplitViewController();
        QComboBox* combo = popup == "context" ? page->contextPopupButton() : page->namespacesPopupButton();
        QTRY_VERIFY_WITH_TIMEOUT(
            page->namespacesPopupButton()->isEnabled() && page->namespacesPopupButton()->count() == 3, 20000);
        QVERIFY(drainQueues());
        QSignalSpy resets(split, &KubeSplitViewController::resetAllTabsRequested);

        QAbstractItemView* list = combo->view();
        if (withMouse) {
            QTest::mouseClick(combo, Qt::LeftButton);
            QTRY_VERIFY(list->isVisible());
            // visualRect() gives viewport coordinates, which is why the moves and the click go to
            // the list's viewport and not to the list itself. Row 1 can be used directly because
            // the contexts and namespaces have been waited for.
            const QPoint item = list->visualRect(list->model()->index(1, 0)).center();
            QTest::mouseMove(list->viewport(), item - QPoint(0, 12));
            QTest::mouseMove(list->viewport(), item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
        } else {
            QTest::keyClick(combo, Qt::Key_Down);
            QTRY_VERIFY(list->isVisible());
            // The list opens on the item shown, which is row 0 here: fake-one, the file's current
            // context, or default, as nothing is remembered. One Down therefore lands on row 1.
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QTRY_VERIFY(!list->isVisible());
        // The window's context and the remembered one change at once with the pick, while the file
        // and the reload follow when kubectl has run. For a namespace the reload is immediate too,
        // and only the write into the file has to be waited for.
        if (popup == "context") {
            QCOMPARE(combo->currentText(), QStringLiteral("fake-two"));
            QCOMPARE(split->currentContext, QStringLiteral("fake-two"));
            QCOMPARE(Preferences::value(SettingsKeys::lastContext).toString(), QStringLiteral("fake-two"));
            QTRY_VERIFY_WITH_TIMEOUT(readFile(config).contains("current-context: fake-two"), 20000);
            // The namespaces of the new context are listed and chosen again.
            QTRY_COMPARE_WITH_TIMEOUT(resets.size(), 1, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(contextNamespace(config, "fake-two"), QStringLiteral("default"), 20000);
        } else {
            QCOMPARE(combo->currentText(), QStringLiteral("kube-system"));
            QCOMPARE(split->currentNamespace, QStringLiteral("kube-system"));
            QCOMPARE(resets.size(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(contextNamespace(config, "fake-one"), QStringLiteral("kube-system"),
                                      20000);
        }
    }

    // Two windows, each in a context of its own, each choose a namespace: both choices are
    // remembered, and a window opened later in the first context opens on its choice.
    void windowsRememberTheirOwnContexts() {
        // Opening a window already remembers the namespace it settles on, so both contexts first
        // get "default" in the map. The two picks have to replace their own entries only: a window
        // that wrote back the map as it knew it could undo the other's choice.
        Preferences::remove(SettingsKeys::lastNamespaces);
        MainWindowController* one = openWindow(copyKubeconfig(cluster_, "remember-one"));
        MainWindowController* two = openWindow(copyKubeconfig(cluster_, "remember-two", "fake-two"));
        KubeSplitViewController* first = one->kubeSplitViewController();
        KubeSplitViewController* second = two->kubeSplitViewController();
        QTRY_COMPARE_WITH_TIMEOUT(first->currentNamespace, QStringLiteral("default"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(second->currentNamespace, QStringLiteral("default"), 20000);
        QCOMPARE(second->currentContext, QStringLiteral("fake-two"));

        QVERIFY(pickNamespace(one, "kube-system"));
        QVERIFY(pickNamespace(two, "staging"));
        QCOMPARE(SettingsFixture::readMap(SettingsKeys::lastNamespaces),
                 (QVariantMap{{"fake-one", "kube-system"}, {"fake-two", "staging"}}));

        // A fresh copy of the kubeconfig, which the first window's kubectl has not written to. The
        // pick made in that window can reach this one only through the settings.
        MainWindowController* again = openWindow(copyKubeconfig(cluster_, "remember-again"));
        QTRY_COMPARE_WITH_TIMEOUT(again->kubeSplitViewController()->currentNamespace,
                                  QStringLiteral("kube-system"), 20000);
    }

    // A kubeconfig may name a current context that it does not define. The window then keeps
    // "ghost" as its context, but the pop-up lists only the contexts that exist and gets no extra
    // entry for it.
    void currentContextNotListed() {
        const QString config = copyKubeconfig(cluster_, "unlisted", "ghost");
        MainWindowController* page = openWindow(config);
        KubeSplitViewController* split = page->kubeSplitViewController();
        QTRY_COMPARE_WITH_TIMEOUT(split->currentContext, QStringLiteral("ghost"), 20000);
        QCOMPARE(items(page->contextPopupButton()), (QStringList{"fake-one", "fake-two"}));
        QVERIFY(page->contextPopupButton()->findText("ghost") < 0);
    }

    void noNamespaces() {
        // A server that refuses: the namespace listing is empty.
        QFile file(cluster_.folder() + "/refused");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            "apiVersion: v1\nkind: Config\nclusters:\n- name: c\n  cluster:\n    server: http://127.0.0.1:9\n"
            "users:\n- name: u\n  user: {}\ncontexts:\n- name: gone\n  context:\n    cluster: c\n    user: "
            "u\n"
            "current-context: gone\n");
        // Closing flushes the text to disk. The window's kubectl is another process and would
        // otherwise read an empty or partial file.
        file.close();
        MainWindowController* page = openWindow(file.fileName());
        page->windowDidBecomeMain(); // its console gets the messages
        KubeSplitViewController* split = page->kubeSplitViewController();
        QSignalSpy resets(split, &KubeSplitViewController::resetAllTabsRequested);
        // An empty listing still ends in one reload, now with an empty namespace, so the tables do
        // not keep waiting. The pop-up stays enabled although it has no entries.
        QTRY_COMPARE_WITH_TIMEOUT(resets.size(), 1, 30000);
        QCOMPARE(split->currentNamespace, QString());
        QCOMPARE(page->namespacesPopupButton()->count(), 0);
        QVERIFY(page->namespacesPopupButton()->isEnabled());
        const QString message =
            QStringLiteral("No namespaces could be found.  Please ensure you have a valid connection to the "
                           "server and then select the menu item `Cluster: Reload Namespace`.");
        QTextBrowser* text = page->windowConsoleController()->consoleTextView();
        QTRY_VERIFY2(text->toPlainText().contains(message), qPrintable(text->toPlainText()));
    }

    // Two windows on kubeconfigs of their own, on different contexts and namespaces: every table
    // of each runs kubectl with its own window's kubeconfig, context, namespace and console, and
    // follows its own window's choice, never the other's.
    void tablesReadTheirOwnWindow() {
        // Stored before the windows open, so each starts on a namespace other than default. An
        // argument taken from a fixed default, or from the other window, would then show up in the
        // comparisons.
        Preferences::setValue(SettingsKeys::lastNamespaces,
                              QVariantMap{{"fake-one", "kube-system"}, {"fake-two", "staging"}});
        MainWindowController* one = openWindow(copyKubeconfig(cluster_, "own-one"));
        MainWindowController* two = openWindow(copyKubeconfig(cluster_, "own-two", "fake-two"));
        QTRY_COMPARE_WITH_TIMEOUT(one->kubeSplitViewController()->currentNamespace,
                                  QStringLiteral("kube-system"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(two->kubeSplitViewController()->currentNamespace, QStringLiteral("staging"),
                                  20000);
        // Looks at the arguments a table would list with, so no listing has to finish first. A
        // failed comparison inside the lambda leaves only the lambda; Qt Test still records the
        // case as failed.
        const auto checkTables = [](MainWindowController* page, const QString& context,
                                    const QString& nameSpace) {
            KubeSplitViewController* split = page->kubeSplitViewController();
            PrimaryContentController* host = split->primaryContentController();
            int tables = 0;
            for (int i = 0; i < host->count(); ++i) {
                auto* table = qobject_cast<SharedContentViewController*>(host->widget(i));
                if (!table)
                    continue;
                ++tables;
                const ResourceTableController& controller = table->controller();
                QCOMPARE(controller.windowKubeConfigPath(), page->kubeConfigPath);
                QCOMPARE(controller.windowState().windowKubeCtl().configPath, page->kubeConfigPath);
                QCOMPARE(controller.windowState().windowConsole(), split->consoleController()->console());
                const QStringList arguments = controller.listingArguments();
                QVERIFY2(arguments.contains("--context=" + context), qPrintable(arguments.join(' ')));
                QVERIFY2(arguments.contains("-n" + nameSpace), qPrintable(arguments.join(' ')));
            }
            // The loop skips pages that are not tables. Without this check, a host with no tables
            // at all would pass with nothing compared.
            QVERIFY(tables > 0);
        };
        // With equal paths the comparisons below could not tell one window's kubeconfig from the
        // other's.
        QVERIFY(one->kubeConfigPath != two->kubeConfigPath);
        checkTables(one, "fake-one", "kube-system");
        checkTables(two, "fake-two", "staging");

        // The second window's user picks another namespace: only its tables follow.
        QComboBox* popup = two->namespacesPopupButton();
        QTRY_VERIFY_WITH_TIMEOUT(popup->isEnabled() && popup->findText("default") >= 0, 20000);
        QVERIFY(QTest::qWaitForWindowExposed(two->window()));
        QAbstractItemView* list = popup->view();
        QTest::mouseClick(popup, Qt::LeftButton);
        QTRY_VERIFY(list->isVisible());
        // "default" stands above the chosen "staging", where pickNamespace(), which only walks
        // down, would not get. The mouse can go to any row, and the wait above makes sure that
        // findText() gives a valid index.
        const QPoint item = list->visualRect(list->model()->index(popup->findText("default"), 0)).center();
        QTest::mouseMove(list->viewport(), item - QPoint(0, 12));
        QTest::mouseMove(list->viewport(), item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(two->kubeSplitViewController()->currentNamespace, QStringLiteral("default"));
        checkTables(one, "fake-one", "kube-system");
        checkTables(two, "fake-two", "default");
    }

    // Two windows on different contexts and namespaces of one kubeconfig: becoming the main
    // window switches kubectl's context, then its namespace, back and forth; once in step,
    // nothing runs. Each step waits for its own write to be in the file, or, where the file holds
    // that value already, for the command's completion.
    void becomingMainSwitchesKubectl() {
        const QString config = copyKubeconfig(cluster_, "shared");
        Preferences::setValue(SettingsKeys::lastNamespaces, QVariantMap{{"fake-one", "kube-system"}});
        MainWindowController* one = openWindow(config);
        QTRY_COMPARE_WITH_TIMEOUT(contextNamespace(config, "fake-one"), QStringLiteral("kube-system"), 20000);
        // Changed between the two openings so that the second window starts in the same context on
        // another namespace. Its write turns fake-one's namespace in the file from kube-system to
        // default, and the first window's later write back to kube-system becomes visible. The
        // first window itself keeps kube-system.
        Preferences::setValue(SettingsKeys::lastNamespaces,
                              QVariantMap{{"fake-one", "default"}, {"fake-two", "staging"}});
        MainWindowController* two = openWindow(config);
        KubeSplitViewController* second = two->kubeSplitViewController();
        QTRY_COMPARE_WITH_TIMEOUT(contextNamespace(config, "fake-one"), QStringLiteral("default"), 20000);

        // The second window's own switch: the context, then its remembered namespace.
        second->selectContext("fake-two");
        QTRY_COMPARE_WITH_TIMEOUT(contextNamespace(config, "fake-two"), QStringLiteral("staging"), 20000);
        QVERIFY(readFile(config).contains("current-context: fake-two"));
        QCOMPARE(AppState::shared().appContext, QStringLiteral("fake-two"));
        QTRY_COMPARE(AppState::shared().appNamespace, QStringLiteral("staging"));

        // Two writes have to follow: the context back to fake-one and then its namespace from
        // default to kube-system. Since the namespace comes second, the context can be read from
        // the file without waiting once the namespace is there.
        one->windowDidBecomeMain();
        QTRY_COMPARE_WITH_TIMEOUT(contextNamespace(config, "fake-one"), QStringLiteral("kube-system"), 20000);
        QVERIFY(readFile(config).contains("current-context: fake-one"));
        QCOMPARE(AppState::shared().appContext, QStringLiteral("fake-one"));
        QTRY_COMPARE(AppState::shared().appNamespace, QStringLiteral("kube-system"));

        two->windowDidBecomeMain();
        // The file already holds staging for fake-two from the earlier switch, so polling it would
        // succeed before the command has run. The shared state changes from kube-system to staging
        // only when the command is done.
        QTRY_COMPARE_WITH_TIMEOUT(AppState::shared().appNamespace, QStringLiteral("staging"), 20000);
        QVERIFY(readFile(config).contains("current-context: fake-two"));
        QCOMPARE(AppState::shared().appContext, QStringLiteral("fake-two"));
        QCOMPARE(contextNamespace(config, "fake-two"), QStringLiteral("staging"));

        // Once in step, becoming main again runs nothing.
        QVERIFY(drainQueues());
        const QString before = readFile(config);
        // The content alone would not betray a command that writes the same text again; the
        // modification time does.
        const QDateTime modified = QFileInfo(config).lastModified();
        two->windowDidBecomeMain();
        QVERIFY(drainQueues());
        QCOMPARE(readFile(config), before);
        QCOMPARE(QFileInfo(config).lastModified(), modified);
    }

    // Two tabs of one window on one kubeconfig, on different contexts: switching between them by
    // their tabs, slowly and fast, each keeps its own context and namespace, and the kubeconfig
    // follows the shown tab.
    void tabsOnOneKubeconfigKeepTheirContexts() {
        // Unlike the case before, this one does not call windowDidBecomeMain() itself: clicks on
        // the tab bar have to be enough to make kubectl follow. The window is shown and activated
        // first for that reason.
        const QString config = copyKubeconfig(cluster_, "tabs");
        Preferences::setValue(SettingsKeys::lastNamespaces,
                              QVariantMap{{"fake-one", "kube-system"}, {"fake-two", "staging"}});
        MainWindowController* one = openWindow(config);
        auto* group = qobject_cast<MainWindowGroup*>(one->window());
        QVERIFY(group);
        group->show();
        group->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(group));
        QTRY_COMPARE_WITH_TIMEOUT(one->kubeSplitViewController()->currentNamespace,
                                  QStringLiteral("kube-system"), 20000);
        // The new tab reads the same file, whose current context is still fake-one, so it starts
        // on kube-system like the first. Only the pick below takes it to fake-two and the
        // namespace remembered there.
        MainWindowController* two = one->addTab(config, QString());
        QVERIFY(two && two != one);
        KubeSplitViewController* second = two->kubeSplitViewController();
        QTRY_COMPARE_WITH_TIMEOUT(second->currentNamespace, QStringLiteral("kube-system"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(two->contextPopupButton()->findText("fake-two") >= 0, 20000);
        QVERIFY(pickFrom(two->contextPopupButton(), "fake-two"));
        QTRY_COMPARE_WITH_TIMEOUT(second->currentNamespace, QStringLiteral("staging"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(config).contains("current-context: fake-two"), 20000);
        // The offscreen platform leaves the window inactive once the pop-up's list has closed.
        group->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(group));

        QTabBar* bar = group->tabs()->tabBar();
        const auto show = [&](MainWindowController* page) {
            const int index = group->tabs()->indexOf(page);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        };
        // Drains several times because the end of one command may start another, as a context
        // switch is followed by the write of its namespace. It gives up on the first drain that
        // fails.
        const auto settle = [&] {
            for (int round = 0; round < 4; ++round)
                if (!drainQueues())
                    return false;
            return true;
        };
        // Compares both tabs each time, not just the shown one, since the likely damage is a
        // switch that changes the hidden tab. The namespaces of both contexts in the file have to
        // be right too: a namespace written while the wrong context is current would land in the
        // other's entry.
        const auto check = [&](MainWindowController* shown) {
            QCOMPARE(group->currentController(), shown);
            QCOMPARE(one->kubeSplitViewController()->currentContext, QStringLiteral("fake-one"));
            QCOMPARE(one->kubeSplitViewController()->currentNamespace, QStringLiteral("kube-system"));
            QCOMPARE(second->currentContext, QStringLiteral("fake-two"));
            QCOMPARE(second->currentNamespace, QStringLiteral("staging"));
            QCOMPARE(one->contextPopupButton()->currentText(), QStringLiteral("fake-one"));
            QCOMPARE(two->contextPopupButton()->currentText(), QStringLiteral("fake-two"));
            const QString context = shown == one ? QStringLiteral("fake-one") : QStringLiteral("fake-two");
            QVERIFY2(readFile(config).contains("current-context: " + context), qPrintable(context));
            QCOMPARE(contextNamespace(config, "fake-one"), QStringLiteral("kube-system"));
            QCOMPARE(contextNamespace(config, "fake-two"), QStringLiteral("staging"));
        };

        // One switch at a time, each waited for.
        for (int round = 0; round < 5; ++round)
            for (MainWindowController* page : {one, two}) {
                show(page);
                QVERIFY(settle());
                check(page);
                // The comparisons in the lambda return only from the lambda. Without this test the
                // remaining rounds would go on after a failure and bury the first message.
                if (QTest::currentTestFailed())
                    return;
            }
        // Many switches in a row, without waiting in between.
        for (int round = 0; round < 6; ++round)
            for (MainWindowController* page : {one, two, one})
                show(page);
        QVERIFY(settle());
        check(one);
    }

    // kubectl cannot write the switch (a lock left by a kubectl killed in the middle of one, as
    // root ignores a read-only file): the console says so with kubectl's words, and a confirmed
    // Delete goes to the context the window shows and lists, not to the kubeconfig's current one.
    void deleteAfterAFailedSwitchReachesTheShownContext() {
        const QString config = copyKubeconfig(cluster_, "stale-lock");
        Preferences::remove(SettingsKeys::lastNamespaces);
        MainWindowController* page = openWindow(config);
        auto* group = qobject_cast<MainWindowGroup*>(page->window());
        group->show();
        group->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(group));
        page->windowDidBecomeMain();
        KubeSplitViewController* split = page->kubeSplitViewController();
        QTRY_VERIFY_WITH_TIMEOUT(page->namespacesPopupButton()->isEnabled() &&
                                     page->contextPopupButton()->findText("fake-two") >= 0,
                                 20000);
        // The window's opening commands have to be finished before the lock file appears.
        // Otherwise they would fail on it as well, and the failure seen later might not be the one
        // of the context switch.
        QVERIFY(drainQueues());
        QFile lock(config + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        // Connected after the opening, so that only messages from the switch onward are searched.
        // In entryReady the second argument carries the optional error, which is why entries
        // without one are passed over below.
        QSignalSpy console(split->consoleController()->console(), &ConsoleModel::entryReady);

        QVERIFY(pickFrom(page->contextPopupButton(), "fake-two"));
        QCOMPARE(split->currentContext, QStringLiteral("fake-two"));
        const auto failureTold = [&console] {
            for (const QList<QVariant>& entry : std::as_const(console)) {
                const auto error = entry.at(1).value<std::optional<ConsoleError>>();
                if (error && error->description.startsWith("Context fake-two could not be loaded") &&
                    error->description.contains(".lock: file exists"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(failureTold(), 20000);
        // From here on the two sources disagree: the window says fake-two and the file still says
        // fake-one. The rest of the case depends on this, since only then does it matter that
        // commands name their context explicitly.
        QVERIFY(readFile(config).contains("current-context: fake-one"));

        PrimaryContentController* host = split->primaryContentController();
        host->showSidebarResource("configmap");
        auto* table = qobject_cast<SharedContentViewController*>(host->currentWidget());
        QVERIFY(table);
        QVERIFY2(table->controller().listingArguments().contains("--context=fake-two"),
                 qPrintable(table->controller().listingArguments().join(' ')));
        QTRY_VERIFY_WITH_TIMEOUT(table->arrangedNames().contains("app-config"), 20000);
        QTableView* view = table->tableView();
        // The position in arrangedNames() serves as the row of the view, so both have to be in the
        // same order. The wait above ensures that the name is present and the index is not -1.
        const int row = int(table->arrangedNames().indexOf("app-config"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        QCOMPARE(table->selectedNames(), QStringList{"app-config"});
        // The size of the log before the deletion. Reading starts at this offset later, so that
        // requests from the opening, or from earlier cases, are not counted.
        const qint64 logged = QFile(cluster_.requestLogPath()).size();
        table->deleteResources();
        // The sheet is window-modal and returns at once: it is answered once it shows.
        QMessageBox* alert = nullptr;
        QTRY_VERIFY((alert = table->window()->findChild<QMessageBox*>(QStringLiteral("alertSheet"))) &&
                    alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("Confirm Deletion"));
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == QLatin1String("Delete"))
                QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!cluster_.object("ConfigMap", "app-config"), 20000);
        QStringList deletes;
        QFile log(cluster_.requestLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly) && log.seek(logged));
        // The log has one JSON object per line. The empty piece after the last line break parses
        // to an empty object, whose method is not DELETE, so it drops out without a special case.
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            if (request.value("method").toString() == QLatin1String("DELETE"))
                deletes.append(request.value("context").toString() + ' ' + request.value("path").toString());
        }
        // Comparing the whole list shows two things: the request went to fake-two, and there was
        // just this one, so fake-one's object of the same name was not asked to go.
        QCOMPARE(deletes, QStringList{"fake-two /api/v1/namespaces/default/configmaps/app-config"});
        QFile::remove(config + ".lock");
        // kubectl waits for the object to be gone: put back only once it has ended.
        QVERIFY(drainQueues());
        // The cluster is shared, so the deleted object has to be restored for later cases.
        QVERIFY(cluster_.adminPost("/_admin/reset", QJsonObject{{"seed", "default"}}));
    }

    void frameIsSavedAndRestored() {
        MainWindowGroup* first = delegate_->newDocument();
        // Within the offscreen platform's one screen, so the frame is taken back as it was.
        first->setGeometry(QRect(40, 50, 720, 530));
        QTRY_COMPARE(first->geometry(), QRect(40, 50, 720, 530)); // the window has taken the frame
        const QRect saved = first->geometry();
        // Closing is what stores the frame, so the geometry has to be settled before this call.
        // The wait above takes care of that, as a window system may apply a new geometry later.
        first->close();
        QCOMPARE(Preferences::value(SettingsKeys::frame).toRect(), saved);
        MainWindowGroup* next = delegate_->newDocument();
        QCOMPARE(next->geometry().size(), saved.size());
        QVERIFY(next->minimumSize() == QSize(600, 310));
        // A stored value that is not a rectangle is ignored and the window opens in its default
        // size of 1100 by 700, not in the 720 by 530 of the windows before.
        Preferences::setValue(SettingsKeys::frame, QStringLiteral("not a rectangle"));
        MainWindowGroup* fallback = delegate_->newDocument();
        QCOMPARE(fallback->size(), QSize(1100, 700));
    }

    // A stored frame is taken only where it lies on a screen there is now, cut to that screen.
    // The rectangles are the screens' available areas (a panel may take a strip of one).
    void frameOnScreens_data() {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QRect>("expected"); // a null rectangle: the window keeps its default
        // The half that lies on a screen decides which one is used; the frame is then shifted onto
        // it and shrunk only if it is larger. No overlap with a screen gives no frame at all.
        const QList<QRect> one{QRect(0, 0, 1400, 900)};
        const QList<QRect> two{QRect(0, 0, 1400, 900), QRect(1400, 0, 1920, 1080)};
        const auto row = [](const char* tag, const QList<QRect>& screens, const QVariant& stored,
                            const QRect& expected) { QTest::newRow(tag) << screens << stored << expected; };
        row("on the screen", one, QRect(100, 100, 1100, 700), QRect(100, 100, 1100, 700));
        row("filling the screen", one, QRect(0, 0, 1400, 900), QRect(0, 0, 1400, 900));
        row("from a monitor that is gone", one, QRect(3000, 1200, 1100, 700), QRect());
        // A QRect at 0 with width 1400 covers the columns 0 to 1399. A frame that begins at 1400
        // therefore only touches the edge and does not overlap the screen.
        row("just beyond the right edge", one, QRect(1400, 100, 1100, 700), QRect());
        row("huge", one, QRect(0, 0, 30000, 30000), QRect(0, 0, 1400, 900));
        row("huge, reaching over the screen", one, QRect(-5000, -5000, 30000, 30000), QRect(0, 0, 1400, 900));
        // The right edge would be at 1000 + 1100 = 2100, so the frame moves left to 1400 - 1100 =
        // 300. Downwards 600 + 700 = 1300 is past 900, which gives 900 - 700 = 200. The size is
        // unchanged.
        row("partly off right and bottom", one, QRect(1000, 600, 1100, 700), QRect(300, 200, 1100, 700));
        row("partly off left and top", one, QRect(-200, -100, 1100, 700), QRect(0, 0, 1100, 700));
        row("under a panel at the top", {QRect(0, 32, 1400, 868)}, QRect(100, 0, 1100, 700),
            QRect(100, 32, 1100, 700));
        row("on the second screen", two, QRect(1600, 100, 1100, 700), QRect(1600, 100, 1100, 700));
        row("the second screen is gone", one, QRect(1600, 100, 1100, 700), QRect());
        // From 1200 to 2300, the frame has 200 columns on the first screen and 900 on the second,
        // so it moves right to 1400. In the next row it runs from 600 to 1700 with 800 columns on
        // the first, and so moves left to 300.
        row("across two screens, mostly on the second", two, QRect(1200, 100, 1100, 700),
            QRect(1400, 100, 1100, 700));
        row("across two screens, mostly on the first", two, QRect(600, 100, 1100, 700),
            QRect(300, 100, 1100, 700));
        row("larger than the smaller screen", {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 800)},
            QRect(2000, 0, 1500, 1000), QRect(1920, 0, 1280, 800));
        row("a screen left of the first", {QRect(0, 0, 1400, 900), QRect(-1280, 0, 1280, 800)},
            QRect(-1200, 50, 900, 600), QRect(-1200, 50, 900, 600));
        // A text that spells a rectangle is still a text: only a value that holds a QRect is
        // accepted.
        row("not a rectangle", one, QStringLiteral("@Rect(100 100 1100 700)"), QRect());
        row("a size", one, QSize(1100, 700), QRect());
        row("an empty rectangle", one, QRect(100, 100, 0, 0), QRect());
        row("nothing stored", one, QVariant(), QRect());
        row("no screen", {}, QRect(100, 100, 1100, 700), QRect());
    }
    void frameOnScreens() {
        QFETCH(QList<QRect>, screens);
        QFETCH(QVariant, stored);
        QFETCH(QRect, expected);
        // The leading colons are needed. Inside the class the plain name means this test slot,
        // which hides the function under test.
        const std::optional<QRect> frame = ::frameOnScreens(stored, screens);
        QCOMPARE(frame.has_value(), !expected.isNull());
        if (frame)
            QCOMPARE(*frame, expected);
    }

    // A window opened after one was closed off the screen or far larger than it: visible on the
    // screen, with its default frame or one cut to the screen.
    void windowOpensOnTheScreen_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("defaultFrame");
        QTest::newRow("from a monitor that is gone") << QRect(3000, 1200, 1100, 700) << true;
        QTest::newRow("huge") << QRect(0, 0, 30000, 30000) << false;
        QTest::newRow("partly off") << QRect(300, 300, 700, 480) << false;
    }
    void windowOpensOnTheScreen() {
        QFETCH(QRect, stored);
        QFETCH(bool, defaultFrame);
        // Taken from the platform at run time, so the expectation for the cut frames fits whatever
        // size the test screen has.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // As a window closed on another monitor, or grown beyond the screen, left it.
        Preferences::setValue(SettingsKeys::frame, stored);
        MainWindowGroup* next = delegate_->newDocument();
        if (defaultFrame) {
            QCOMPARE(next->size(), QSize(1100, 700));
            QVERIFY(next->geometry().intersects(screen));
        } else {
            // The expected size comes from the function whose own rows are checked above, so this
            // case tests that the window applies its result. The rows marked false have to overlap
            // the screen, as the optional is used without a check.
            QCOMPARE(next->size(), ::frameOnScreens(stored, {screen})->size());
            // Where the platform has moved the window to keep its decorations on the screen too.
            const QMargins decorations(next->x() - next->frameGeometry().x(),
                                       next->y() - next->frameGeometry().y(),
                                       next->frameGeometry().right() - next->geometry().right(),
                                       next->frameGeometry().bottom() - next->geometry().bottom());
            QVERIFY2(screen.marginsAdded(decorations).contains(next->geometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(next->x())
                                    .arg(next->y())
                                    .arg(next->width())
                                    .arg(next->height())));
        }
    }

    void defaultKubeconfigWithTilde() {
        // The preference keeps the tilde as typed, and the window has to turn it into the home
        // folder before kubectl gets the path, as no shell is there to expand it.
        Preferences::setDefaultKubeConfigPath(QStringLiteral("~/kube/conf"));
        MainWindowGroup* group = delegate_->newDocument();
        QCOMPARE(group->currentController()->kubeConfigPath, QDir::homePath() + "/kube/conf");
        // With neither a path nor a title the tab takes the default kubeconfig and leaves its
        // title empty. It also comes to the front, next to the tab that the window opened with.
        MainWindowController* tab = group->currentController()->addTab(std::nullopt, std::nullopt);
        QCOMPARE(tab->kubeConfigPath, QDir::homePath() + "/kube/conf");
        QCOMPARE(tab->configTitle, QString());
        QCOMPARE(group->tabs()->count(), 2);
        QCOMPARE(group->currentController(), tab);
        // Removes the override, so that windows opened by later cases do not start on a path that
        // was made up for this one.
        Preferences::setDefaultKubeConfigPath(std::nullopt);
    }

    void aboutAndQuit() {
        QCOMPARE(AboutController::versionText("2.0", "57"), QStringLiteral("Version 2.0 (Build 57)"));
        delegate_->showAbout();
        AboutController* about = delegate_->aboutController();
        QVERIFY(about && about->isVisible());
        QVERIFY(about->versionLabel()->text().startsWith("Version "));
        delegate_->showAbout();
        QCOMPARE(delegate_->aboutController(), about); // the same window again
        // The version goes into a query string, where the space of "1.2 beta" has to be encoded;
        // here it becomes a plus sign.
        QCOMPARE(AppDelegate::feedbackAddress("https://x.test", "1.2 beta"),
                 QStringLiteral("https://x.test/feedback/?product_name=Marrowvane&version_number=1.2+beta"));
        QVERIFY(delegate_->applicationShouldTerminate()); // nothing unsaved: quits at once
    }

    void cacheDirectory() {
        // An empty result means success; a value would carry the error. The second call checks
        // that a folder already there does not count as one.
        QVERIFY(!delegate_->createCacheDirectory().has_value());
        QVERIFY(!delegate_->createCacheDirectory().has_value()); // an existing folder is fine
        QVERIFY(QFileInfo(delegate_->cacheDirectoryURL).isDir());
        // Its Quick Look files hold objects' YAML: the folder is its owner's alone.
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(delegate_->cacheDirectoryURL).constData(), &status) == 0);
        // The mask drops the file type bits from st_mode but keeps the set-ID and sticky bits
        // along with the permissions. The comparison is exact, so read access for the group fails
        // it just as a missing right of the owner does.
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        QVERIFY(delegate_->cacheDirectoryURL.startsWith(QDir::homePath()));
    }
};

// Expands to a main function that creates the application object and runs the slots of the class.
// The moc output is included below because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_MAIN(TestWindowState)
#include "tst_windowstate.moc"
