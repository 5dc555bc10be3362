/*
 * Tests how a folder tree on disk becomes the menu of custom actions, and how the actions folder
 * itself is located, created and first filled. The scanning tests build a tree in a temporary
 * directory, load it through topLevelFolders() and loadActionFolders(), and mostly compare a text
 * outline of the entries. The folder tests work on the path under the user's generic data
 * location, which init() deletes beforehand so that each one starts with no folder. The resources
 * directory is shared state of ActionsFolder, so init() also sets it again before each test.
 */
#include "core/actions/actionsfolder.h"
#include "core/util/pathutilities.h"
#include "support/processtable.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Makes the folders and files of a tree: a path ending in "/" is a folder, any other a file.
void makeTree(const QString& root, const QStringList& paths) {
    for (const QString& path : paths) {
        const QString full = root + QLatin1Char('/') + path;
        if (path.endsWith(QLatin1Char('/'))) {
            // QVERIFY returns from makeTree alone: the test is marked failed, but the calling test
            // function carries on.
            QVERIFY(QDir().mkpath(full));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Every file gets this same text, whatever its name, so a test that needs real content,
        // such as a JSON config, has to overwrite it.
        file.write("#!/bin/sh\n");
    }
}

// The menu as text: one line per entry, submenus as "[title]" with their entries indented below,
// actions as their titles.
QStringList outline(const ActionMenuEntries& entries, const QString& indent = {}) {
    QStringList lines;
    for (const ActionMenuEntry& entry : entries) {
        if (entry.type == ActionMenuEntry::Type::Submenu) {
            lines.append(indent + QLatin1Char('[') + entry.title + QLatin1Char(']'));
            // Each level adds two spaces, so an action two submenus deep appears as "    Logs".
            lines.append(outline(entry.submenu, indent + QStringLiteral("  ")));
        } else {
            lines.append(indent + entry.title);
        }
    }
    return lines;
}

// Goes through both steps, so the rules for the top level and those for the levels below are
// tested together.
ActionMenuEntries scanTree(const QString& root) {
    return ActionsFolder::loadActionFolders(ActionsFolder::topLevelFolders(root));
}

// On Linux, XDG_DATA_HOME decides where this points, and with it which folder init() deletes.
QString actionsFolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Marrowvane/Actions");
}
} // namespace

class TestActionsFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row.
    void init() {
        QDir(actionsFolderPath()).removeRecursively();
        // Needed every time, because starterKitCopyFailureIsReportedAndLoadingGoesOn() leaves a
        // path here that does not exist.
        ActionsFolder::setResourcesDirectory(TestPaths::appDir() + QStringLiteral("/share/marrowvane"));
    }

    void compareByName_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("before");
        QTest::newRow("digit before capital") << "9 lives"
                                              << "Alpha" << true;
        QTest::newRow("capital before small") << "Zebra"
                                              << "apple" << true;
        QTest::newRow("small after capital") << "apple"
                                             << "Zebra" << false;
        QTest::newRow("prefix first") << "web"
                                      << "web-2" << true;
        // Comparing whole paths would give false, as "/z" sorts after "/a"; "alpha" against "beta"
        // gives true.
        QTest::newRow("only the last component counts") << "/z/alpha"
                                                        << "/a/beta" << true;
        // A composed and a decomposed é are the same name; é sorts after every ASCII letter.
        QTest::newRow("composed equals decomposed")
            << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("cafe\u0301") << false;
        // This direction catches a comparison without normalization: the plain e (U+0065) would
        // sort before é (U+00E9) and give true.
        QTest::newRow("decomposed equals composed")
            << QString::fromUtf8("cafe\u0301") << QString::fromUtf8("caf\u00e9") << false;
        // Unnormalized, the leading e (U+0065) would come before z (U+007A); composed, U+00E9
        // comes after it.
        QTest::newRow("accented after z") << QString::fromUtf8("e\u0301") << "z" << false;
        // By code point, U+FF5E comes before U+1F600, whose UTF-16 form starts with 0xD83D.
        QTest::newRow("beyond the BMP after U+FF5E")
            << QString::fromUcs4(U"\U0001F600") << QString::fromUcs4(U"\uFF5E") << false;
        // Comparing UTF-16 units would give false here, since 0xFF5E is greater than the surrogate
        // 0xD83D.
        QTest::newRow("U+FF5E before beyond the BMP")
            << QString::fromUcs4(U"\uFF5E") << QString::fromUcs4(U"\U0001F600") << true;
    }
    void compareByName() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, before);
        QCOMPARE(ActionsFolder::compareByName(first, second), before);
    }

    void scanBuildsTheMenuFromTheTree_data() {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("menu");
        // Digits, capitals, then small letters: 1 (U+0031), B (U+0042), a (U+0061), b (U+0062),
        // and within "a" likewise 2, Y, x. The tree is listed out of order on purpose.
        QTest::newRow("ordered by code point at every level")
            << QStringList{"b/main.sh", "B/main.sh", "1/main.sh", "a/x/main.sh", "a/Y/main.sh", "a/2/main.sh"}
            << QStringList{"1", "B", "[a]", "  2", "  Y", "  x", "b"};
        QTest::newRow("nested submenus")
            << QStringList{"Ops/Pods/Restart/main.sh", "Ops/Pods/Logs/main.py", "Ops/Top/main.sh"}
            << QStringList{"[Ops]", "  [Pods]", "    Logs", "    Restart", "  Top"};
        // "__Top" comes last because the underscore (U+005F) sorts after K (U+004B). Skipping
        // "__helpers" also drops the tool inside it, although that has a main file.
        QTest::newRow("__ skipped below the top level, not at it")
            << QStringList{"__Top/main.sh", "Kit/__helpers/tool/main.sh", "Kit/__lib/", "Kit/run/main.sh"}
            << QStringList{"[Kit]", "  run", "__Top"};
        QTest::newRow("a folder with sub-folders and a main file: submenu, then action")
            << QStringList{"Both/main.sh", "Both/inner/main.sh"} << QStringList{"[Both]", "  inner", "Both"};
        // "branch" has a sub-folder, so it becomes a submenu even though "leaf" adds nothing to
        // it. "Plain" and "Empty" have neither sub-folders nor a main file and give no entry.
        QTest::newRow("no main file: submenus only, even empty ones")
            << QStringList{"Tree/branch/leaf/", "Tree/branch/readme.txt", "Plain/config.json", "Empty/"}
            << QStringList{"[Tree]", "  [branch]"};
        // The name must start with "main." in small letters, so "main." alone is enough, while
        // "mainly.sh", "main" and "Main.sh" are not. In "E/sub" the "main.sh" is a folder: it
        // makes "sub" a submenu, not an action.
        QTest::newRow("only files named main. count")
            << QStringList{"A/mainly.sh", "B/main", "C/main.", "D/Main.sh", "E/sub/main.sh/"}
            << QStringList{"C", "[E]", "  [sub]"};
        QTest::newRow("files at the top level are ignored")
            << QStringList{"main.sh", "config.json", "Real/main.sh"} << QStringList{"Real"};
    }
    void scanBuildsTheMenuFromTheTree() {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, menu);
        QTemporaryDir root;
        makeTree(root.path(), tree);
        QCOMPARE(outline(scanTree(root.path())), menu);
    }

    void actionCarriesItsFiles() {
        QTemporaryDir root;
        makeTree(root.path(), {"Act/main.sh", "Act/icon.png", "Act/menu.png", "Act/config.json",
                               "Act/notes.md", "Bare/main.sh"});
        QFile config(root.filePath("Act/config.json"));
        // Truncate replaces the script line makeTree() wrote, which is not valid JSON.
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(R"({"scope": "deployment"})");
        // Writes are buffered, so the file has to be closed before the scan reads it.
        config.close();

        const ActionMenuEntries entries = scanTree(root.path());
        // Checked before at(0) and at(1) are used; "Act" sorts before "Bare".
        QCOMPARE(entries.size(), 2);
        const ActionMenuEntry& act = entries.at(0);
        QCOMPARE(act.mainFile, root.filePath("Act/main.sh"));
        QCOMPARE(act.icon, std::optional<QString>(root.filePath("Act/icon.png")));
        QCOMPARE(act.menuImage, std::optional<QString>(root.filePath("Act/menu.png")));
        QCOMPARE(act.config, std::optional<QString>(root.filePath("Act/config.json")));
        QVERIFY(act.action);
        QCOMPARE(act.action->title(), QStringLiteral("Act"));
        QCOMPARE(act.action->scriptURL(), act.mainFile);
        QCOMPARE(act.action->config().scope, QStringLiteral("deployment"));

        const ActionMenuEntry& bare = entries.at(1);
        // A missing optional file gives no value rather than an empty path.
        QCOMPARE(bare.icon, std::nullopt);
        QCOMPARE(bare.menuImage, std::nullopt);
        QCOMPARE(bare.config, std::nullopt);
        QVERIFY(bare.action);
        QCOMPARE(bare.action->configURL(), std::nullopt);
        QCOMPARE(ActionsFolder::actionsOf(entries).size(), 2);
    }

    // Alike names in different places: two menu items; the toolbar's map keeps the one scanned last.
    void alikeNamesInDifferentPlaces() {
        QTemporaryDir root;
        makeTree(root.path(), {"A/Same/main.sh", "B/Same/main.sh"});
        const ActionMenuEntries entries = scanTree(root.path());
        QCOMPARE(outline(entries), (QStringList{"[A]", "  Same", "[B]", "  Same"}));
        const QList<std::shared_ptr<CustomActionItem>> actions = ActionsFolder::actionsOf(entries);
        // actionsOf() keeps both despite the equal titles, in scan order, so a map filled from it
        // by title ends with the one from "B".
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.last()->scriptURL(), root.filePath("B/Same/main.sh"));
    }

    // Which of two "main." files is taken is the listing's order, whatever that is.
    void twoMainFilesTakeTheFirstListed() {
        QTemporaryDir root;
        makeTree(root.path(), {"Two/main.sh", "Two/main.py", "Two/other.txt"});
        QString firstListed;
        for (const QString& path : directoryContents(root.filePath("Two")))
            if (firstListed.isEmpty() && QFileInfo(path).fileName().startsWith("main."))
                firstListed = path;
        const ActionMenuEntries entries = scanTree(root.path());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().mainFile, firstListed);
    }

    void firstStartCopiesTheStarterKitOnce() {
        // The kit is copied only when the folder is created, so the test means nothing if the
        // folder is already there.
        QVERIFY(!QFileInfo::exists(actionsFolderPath()));
        const std::optional<QString> folder = ActionsFolder::actionsDirectory(true);
        QCOMPARE(folder, std::optional<QString>(actionsFolderPath()));
        const QString kit = *folder + QStringLiteral("/Starter Kit");
        const QStringList copied = QDir(kit).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QStringList shipped = QDir(TestPaths::sourceDir() + QStringLiteral("/resources/Starter Kit"))
                                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Without this, two empty lists would compare equal and a kit that was never copied would
        // pass.
        QVERIFY(!shipped.isEmpty());
        QCOMPARE(copied, shipped);
        for (const QString& action : copied) {
            const QFileInfo main(kit + QLatin1Char('/') + action + QStringLiteral("/main.sh"));
            // The copy has to keep the execute permission; actions with another kind of main file
            // are passed over.
            if (main.exists())
                QVERIFY2(main.isExecutable(), qPrintable(main.filePath()));
        }
        // The kit is scanned like any other top-level folder in the same load.
        const QStringList menu = outline(scanTree(*folder));
        QCOMPARE(menu.first(), QStringLiteral("[Starter Kit]"));
        QVERIFY(menu.contains(QStringLiteral("  Namespace Warnings")));

        // Once the folder exists the kit is never copied again, even when the user removed it.
        QVERIFY(QDir(kit).removeRecursively());
        // The argument again asks for the kit, so it is the existing folder alone that prevents
        // the copy.
        QCOMPARE(ActionsFolder::actionsDirectory(true), folder);
        QVERIFY(!QFileInfo::exists(kit));
    }

    void starterKitCopyFailureIsReportedAndLoadingGoesOn() {
        ActionsFolder::setResourcesDirectory(QStringLiteral("/nonexistent/resources"));
        StdoutCapture capture;
        const std::optional<QString> folder = ActionsFolder::actionsDirectory(true);
        // An exact match: the message appears once and nothing else is printed.
        QCOMPARE(capture.finish(), QByteArray("Error creating starter kit\n"));
        // The failed copy costs only the kit: the folder is still created, returned and empty.
        QVERIFY(folder);
        QVERIFY(QFileInfo(*folder).isDir());
        QVERIFY(ActionsFolder::topLevelFolders(*folder).isEmpty());
    }

    void showingTheFolderCreatesItWithoutTheKit() {
        // init() has set a resources directory, so it is the false argument that keeps the kit
        // out.
        const std::optional<QString> folder = ActionsFolder::actionsDirectory(false);
        QVERIFY(folder);
        QVERIFY(QFileInfo(*folder).isDir());
        QVERIFY(ActionsFolder::topLevelFolders(*folder).isEmpty());
    }

    void folderThatCannotBeMadeGivesNone() {
        const QString parent = QFileInfo(actionsFolderPath()).absolutePath();
        // The parent has to go first, since a file cannot be created under the name of an existing
        // folder.
        QDir(parent).removeRecursively();
        // Recreates the level above, without which the blocking file could not be opened for
        // writing.
        QVERIFY(QDir().mkpath(QFileInfo(parent).absolutePath()));
        QFile blocker(parent);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a plain file where the folder would go
        blocker.close();
        StdoutCapture capture;
        QCOMPARE(ActionsFolder::actionsDirectory(true), std::nullopt);
        // No kit message either: with no folder there is nothing to copy into.
        QCOMPARE(capture.finish(), QByteArray());
        // init() removes only the actions folder below this path, so a leftover file would stop
        // later tests from creating it.
        QVERIFY(QFile::remove(parent));
    }
};

QTEST_GUILESS_MAIN(TestActionsFolder)
#include "tst_actionsfolder.moc"
