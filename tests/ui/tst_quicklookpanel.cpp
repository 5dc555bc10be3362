/*
 * Drives a QuickLookPanel through its public calls and its child widgets, and compares what it
 * shows with what a data source answers. The panel asks the source for a count and for items by
 * index. One source here answers from prepared files, so a case can change the count or fail an
 * item at will, and the other fetches through QuickLookCache and kubectl from a fake cluster. The
 * prepared files are written once before the cases, which only read them. After a source's answers
 * change, a case calls reloadData() before it looks at the panel again.
 */
#include "core/kubectl/kubectl.h"
#include "core/preview/quicklookcache.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "ui/preview/quicklookpanel.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// A table's side of the contract over prepared files: `items` is what it would hand out, an
// empty path standing for a failed fetch; `count` may differ from the list (selection changed).
class FakeSource final : public QObject, public QuickLookDataSource {
public:
    QList<QString> items;
    int count = 0;
    // Counts each call, also those answered with nothing, so a case can tell that the panel asked
    // again even when the answer is the same as before.
    int itemRequests = 0;
    int numberOfPreviewItems() override { return count; }
    std::optional<QuickLookItem> previewItemAtIndex(int index) override {
        ++itemRequests;
        // The range test has to come first: `count` is set apart from `items`, so an index below
        // `count` can still lie past the end of the list, where at() must not be called.
        if (index < 0 || index >= items.size() || items.at(index).isEmpty())
            return std::nullopt;
        return QuickLookItem{items.at(index), QStringLiteral("title %1").arg(index)};
    }
};

// A table's side over the real cache: its "selection" is a list of (resource, name) pairs.
class CacheSource final : public QObject, public QuickLookDataSource {
public:
    // Only a reference to `kubeCtl` is kept, so the caller's object has to outlive this source.
    CacheSource(QString folder, const KubeCtl& kubeCtl)
        : cache(std::move(folder))
        , kubeCtl_(kubeCtl) {}
    QuickLookCache cache;
    QList<QPair<QString, QString>> selection;
    int numberOfPreviewItems() override { return int(selection.size()); }
    std::optional<QuickLookItem> previewItemAtIndex(int index) override {
        // There is no range test here: the index must be below numberOfPreviewItems(). The names
        // refer into the list, so `selection` must not change during the fetch.
        const auto& [resource, name] = selection.at(index);
        const std::optional<QString> file =
            cache.quickLookFile("fake-one", "default", resource, name, kubeCtl_);
        if (!file)
            return std::nullopt;
        return QuickLookItem{*file, QuickLookCache::fileName("fake-one", "default", resource, name)};
    }

private:
    const KubeCtl& kubeCtl_;
};

// Returns the path, or an empty string when the file cannot be opened. The QFile closes on return,
// so the text is on disk before a caller reads it.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QString& text) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text.toUtf8());
    return path;
}
} // namespace

class TestQuickLookPanel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QStringList files_;

    // Reads the file afresh as UTF-8, the encoding writeFile() wrote, so the expected text comes
    // from the disk and not from the panel.
    QString textOf(int index) const {
        QFile file(files_.at(index));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Looks a button up by its object name. The callers use the result without a null test, so a
    // renamed button in the panel has to be renamed here too.
    static QToolButton* button(QuickLookPanel& panel, const char* name) {
        return panel.findChild<QToolButton*>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        for (int index = 0; index < 3; ++index)
            files_ << writeFile(
                folder_, QStringLiteral("default-item%1.yaml").arg(index),
                QStringLiteral("apiVersion: v1\nkind: Pod\nmetadata:\n  name: item%1").arg(index));
    }

    // Opened for three selected objects it shows the first, as fixed-pitch read-only text.
    void opensOnTheFirstItem() {
        // Declared before the panel and so destroyed after it: the panel is given only the
        // source's address.
        FakeSource source;
        source.items = files_;
        source.count = 3;
        QuickLookPanel panel;
        panel.setDataSource(&source);
        panel.makeKeyAndOrderFront();
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.numberOfPreviewItems(), 3);
        QCOMPARE(panel.currentPreviewItemIndex(), 0);
        QCOMPARE(panel.currentFilePath(), files_.at(0));
        QCOMPARE(panel.currentText(), textOf(0));
        QCOMPARE(panel.windowTitle(), QStringLiteral("title 0"));
        QCOMPARE(panel.findChild<QLabel*>("counterLabel")->text(), QStringLiteral("1 of 3"));
        QVERIFY(!button(panel, "previousButton")->isEnabled());
        QVERIFY(button(panel, "nextButton")->isEnabled());
        auto* view = panel.findChild<QPlainTextEdit*>("textView");
        QVERIFY(view->isReadOnly());
        // QFontInfo describes the font actually matched on this machine, whereas the QFont holds
        // just what was requested.
        QVERIFY(QFontInfo(view->font()).fixedPitch());
        QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);

        // The key goes to the text view, not to the panel, so this also shows that the view does
        // not keep Escape from closing the window.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!panel.isVisible());
    }

    // Buttons and keys step through the items and stop at both ends.
    void navigation_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("index");
        QTest::newRow("next button twice") << QStringList{"next", "next"} << 2;
        // The index goes 0, 1, 2 and stays. The third "next" clicks a disabled button, which does
        // nothing, so it takes the right key to test the panel's own stop at the end.
        QTest::newRow("past the last stays there") << QStringList{"next", "next", "next", "right"} << 2;
        QTest::newRow("before the first stays there") << QStringList{"previous", "left"} << 0;
        QTest::newRow("right key") << QStringList{"right"} << 1;
        QTest::newRow("right, right, left keys") << QStringList{"right", "right", "left"} << 1;
        QTest::newRow("next then previous button") << QStringList{"next", "previous"} << 0;
    }
    void navigation() {
        QFETCH(QStringList, steps);
        QFETCH(int, index);
        FakeSource source;
        source.items = files_;
        source.count = 3;
        QuickLookPanel panel;
        panel.setDataSource(&source);
        panel.makeKeyAndOrderFront();
        auto* view = panel.findChild<QPlainTextEdit*>("textView");
        for (const QString& step : steps) {
            if (step == QLatin1String("next"))
                button(panel, "nextButton")->click();
            else if (step == QLatin1String("previous"))
                button(panel, "previousButton")->click();
            else // keys reach the window while its text has the focus
                QTest::keyClick(view, step == QLatin1String("right") ? Qt::Key_Right : Qt::Key_Left);
        }
        QCOMPARE(panel.currentPreviewItemIndex(), index);
        QCOMPARE(panel.currentText(), textOf(index));
        QCOMPARE(panel.findChild<QLabel*>("counterLabel")->text(), QStringLiteral("%1 of 3").arg(index + 1));
        QCOMPARE(button(panel, "previousButton")->isEnabled(), index > 0);
        QCOMPARE(button(panel, "nextButton")->isEnabled(), index < 2);
    }

    // The window shows what its data source answers now: a smaller selection, a failed fetch,
    // a new data source, a data source that went away.
    void followsItsDataSource() {
        // On the heap because the case deletes it while the panel still uses it.
        auto* source = new FakeSource;
        source->items = files_;
        source->count = 3;
        QuickLookPanel panel;
        panel.setDataSource(source);
        panel.setCurrentPreviewItemIndex(2);
        QCOMPARE(panel.currentText(), textOf(2));

        source->count = 1; // two objects were deselected
        panel.reloadData();
        QCOMPARE(panel.numberOfPreviewItems(), 1);
        // Index 2 no longer exists among one item, so the reload has to move to a valid one.
        QCOMPARE(panel.currentPreviewItemIndex(), 0);
        QCOMPARE(panel.currentText(), textOf(0));
        QVERIFY(!button(panel, "nextButton")->isEnabled());

        source->items = {QString(), files_.at(1)}; // the fetch of the first failed
        source->count = 2;
        panel.reloadData();
        // Nothing of the item shown before may remain when the fetch fails, or the old text would
        // pass for the new item's.
        QCOMPARE(panel.currentFilePath(), QString());
        QCOMPARE(panel.currentText(), QString());
        QCOMPARE(panel.windowTitle(), QString());
        // A failed item keeps its place in the count, so stepping from 0 reaches index 1 as usual.
        panel.showNext();
        QCOMPARE(panel.currentText(), textOf(1));

        FakeSource other;
        other.items = {files_.at(2)};
        other.count = 1;
        panel.setDataSource(&other);
        // The index was 1 under the former source; a new source starts at its first item, without
        // a call to reloadData().
        QCOMPARE(panel.currentPreviewItemIndex(), 0);
        QCOMPARE(panel.currentText(), textOf(2));
        // Taken before the switch back, so that only requests caused by setDataSource() make the
        // number grow.
        const int asked = source->itemRequests;
        panel.setDataSource(source); // back to the first table, which then goes away
        QVERIFY(source->itemRequests > asked);
        // The panel is not told of this by any call; it has to notice the deletion itself and then
        // answer as if it had no items.
        delete source;
        QCOMPARE(panel.numberOfPreviewItems(), 0);
        QCOMPARE(panel.currentText(), QString());
        QCOMPARE(panel.findChild<QLabel*>("counterLabel")->text(), QString());
        panel.reloadData(); // nothing left to ask
        QCOMPARE(panel.dataSourceOwner(), nullptr);
    }

    // Over the real cache and the real kubectl: a secret's preview shows the masks, the next
    // item (a config map) its data.
    void previewOfASecretShowsTheMask() {
        FakeCluster cluster;
        QVERIFY2(cluster.start(), qPrintable(cluster.lastError()));
        // Set before the panel is given its source, since showing an item runs kubectl.
        setKubectlExecutablePath(TestPaths::kubectl());
        KubeCtl kubeCtl;
        kubeCtl.configPath = cluster.kubeconfig();
        QTemporaryDir cacheFolder;
        CacheSource source(cacheFolder.path(), kubeCtl);
        source.selection = {{"secrets", "db-credentials"}, {"configmaps", "app-config"}};
        QuickLookPanel panel;
        panel.setDataSource(&source);
        panel.makeKeyAndOrderFront();
        QCOMPARE(panel.windowTitle(), QStringLiteral("fake-one_default_secrets_db-credentials.yaml"));
        // The key stays readable and the value is replaced by its size, here 6 bytes.
        QVERIFY2(panel.currentText().contains("password: \"<hidden: 6 bytes>\""),
                 qPrintable(panel.currentText()));
        QVERIFY(!panel.currentText().contains("czNjcjN0"));
        panel.showNext();
        QCOMPARE(panel.windowTitle(), QStringLiteral("fake-one_default_configmaps_app-config.yaml"));
        QVERIFY2(panel.currentText().contains("LOG_LEVEL: info"), qPrintable(panel.currentText()));
    }
};

// Makes the application object that widgets need before any case runs. The include below it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestQuickLookPanel)
#include "tst_quicklookpanel.moc"
