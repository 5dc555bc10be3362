/*
 * Plays a file drag over the tables' window by sending drag events straight to the destination
 * view, with no real drag or file involved. A small window fixture sends the events, remembers the
 * drop action the view settled on and collects the URLs handed to the creation callback. The main
 * test follows one drag from entering through the drop to the answer in the confirmation, and the
 * others look at the overlay's lifetime and at a view with no callback. Order matters: the
 * callback may run only after the user has agreed.
 */
#include "ui/tables/destinationview.h"
#include "ui/tables/dropoverlayview.h"

#include "support/drainqueues.h"
#include "support/widgetlookup.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>

#include <QTest>

namespace {
// What a file manager puts on the drag: file URLs (a "remote:" entry stands for a web address).
std::unique_ptr<QMimeData> dragOf(const QStringList& files) {
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    // The marker "remote:" is 7 characters long, so "remote:a.yaml" becomes a web address ending
    // in a.yaml. It has the right extension but is not a local file.
    for (const QString& file : files)
        urls << (file.startsWith("remote:") ? QUrl("https://example.com/" + file.mid(7))
                                            : QUrl::fromLocalFile("/home/user/manifests/" + file));
    // An empty list gives plain text and no URLs at all, which is a different case from URLs with
    // the wrong extension.
    if (urls.isEmpty())
        mime->setText("no files at all");
    else
        mime->setUrls(urls);
    return mime;
}

// The tables' window: a destination view holding a table, as the tab host lays it out.
struct Window {
    // The view is a child of this widget and is destroyed with it.
    QWidget window;
    DestinationView* view = new DestinationView(&window);
    QTableWidget* table = new QTableWidget(4, 2);
    // One element for each call of the callback, so a test can tell one call with two files from
    // two calls with one file.
    QList<QList<QUrl>> created;
    Window() {
        view->setContentView(table);
        view->setGeometry(10, 10, 400, 300);
        // The lambda keeps a pointer to this fixture, which therefore has to stay where it was
        // built.
        view->createResources = [this](const QList<QUrl>& urls) { created << urls; };
        window.resize(420, 320);
        window.show();
    }
    // Returns whether the view took the drag and notes the action it chose. Positions are in the
    // view's own coordinates, since the event goes directly to the view.
    bool enter(const QMimeData* mime) {
        QDragEnterEvent event(QPoint(50, 50), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, mime,
                              Qt::LeftButton, Qt::NoModifier);
        event.setDropAction(Qt::MoveAction); // what a file manager proposes without a key held
        QApplication::sendEvent(view, &event);
        lastAction = event.dropAction();
        return event.isAccepted();
    }
    // Reports acceptance only; the action is left as enter() recorded it.
    bool move(const QMimeData* mime) {
        QDragMoveEvent event(QPoint(60, 60), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        return event.isAccepted();
    }
    void leave() {
        QDragLeaveEvent event;
        QApplication::sendEvent(view, &event);
    }
    // The mime data must outlive the call, as the event only points to it.
    void drop(const QMimeData* mime) {
        QDropEvent event(QPointF(60, 60), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        lastAction = event.dropAction();
    }
    // Finds the confirmation by its object name, and gives null when none is open.
    QMessageBox* alert() const { return window.findChild<QMessageBox*>(QStringLiteral("alertSheet")); }
    // Searches all descendants of the view, so an overlay left over from an earlier drag is
    // counted as well.
    int overlays() const { return int(view->findChildren<DropOverlayView*>().size()); }
    Qt::DropAction lastAction = Qt::IgnoreAction;
};

// Uses the same folder as dragOf(), so that the lists compare equal for local files.
QList<QUrl> urlsOf(const QStringList& files) {
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile("/home/user/manifests/" + file);
    return urls;
}
} // namespace

class TestDropView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A whole drag: whether it is taken, what the confirmation lists, and what is created.
    void dragAndDrop_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("informativeText");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("created");
        // Names are joined by a comma, a newline and four blanks, and a question mark closes the
        // list: "a.yaml,\n    b.yaml?".
        const QString ask = QStringLiteral("Are you sure you want to add the following: \n    ");
        // Only the first file decides whether the drag is taken. The others are filtered
        // afterwards, so b.txt is missing from both the question and the result.
        QTest::newRow("yaml then text: the first decides, the text file is left out")
            << QStringList{"a.yaml", "b.txt"} << true << ask + "a.yaml?"
            << "Create" << QStringList{"a.yaml"};
        QTest::newRow("two yaml files, in order")
            << QStringList{"a.yaml", "b.yaml"} << true << ask + "a.yaml,\n    b.yaml?"
            << "Create" << QStringList{"a.yaml", "b.yaml"};
        QTest::newRow("dots in the name") << QStringList{"app.v2.yaml"} << true << ask + "app.v2.yaml?"
                                          << "Create" << QStringList{"app.v2.yaml"};
        QTest::newRow("cancel creates nothing") << QStringList{"a.yaml"} << true << ask + "a.yaml?"
                                                << "Cancel" << QStringList{};
        // The same kinds of file in the other order: a valid second file does not rescue the drag.
        // Refused rows leave the text and the button empty, because the test returns before using
        // them.
        QTest::newRow("text first is refused") << QStringList{"b.txt", "a.yaml"} << false << ""
                                               << "" << QStringList{};
        QTest::newRow("capital extension is refused") << QStringList{"A.YAML"} << false << ""
                                                      << "" << QStringList{};
        QTest::newRow("yml is refused") << QStringList{"a.yml"} << false << ""
                                        << "" << QStringList{};
        // Here "yaml" is the whole file name, without a dot, so it has no extension.
        QTest::newRow("no extension is refused") << QStringList{"yaml"} << false << ""
                                                 << "" << QStringList{};
        QTest::newRow("a web address is refused") << QStringList{"remote:a.yaml"} << false << ""
                                                  << "" << QStringList{};
        QTest::newRow("no files is refused") << QStringList{} << false << ""
                                             << "" << QStringList{};
    }
    void dragAndDrop() {
        QFETCH(QStringList, files);
        QFETCH(bool, accepted);
        QFETCH(QString, informativeText);
        QFETCH(QString, press);
        QFETCH(QStringList, created);
        Window w;
        const auto mime = dragOf(files);
        QCOMPARE(w.enter(mime.get()), accepted);
        QCOMPARE(w.view->isHighlighed(), accepted);
        QCOMPARE(w.overlays(), accepted ? 1 : 0);
        // A refused drag shows no overlay or highlight, and there is no drop to follow.
        if (!accepted)
            return;
        QCOMPARE(w.lastAction, Qt::CopyAction); // never a move of the user's files
        QVERIFY(w.move(mime.get()));
        w.drop(mime.get());
        QCOMPARE(w.lastAction, Qt::CopyAction);
        // The drop ends the hover state at once, before the question is answered.
        QVERIFY(!w.view->isHighlighed());
        QCOMPARE(w.overlays(), 0);

        QMessageBox* alert = w.alert();
        QVERIFY(alert);
        QCOMPARE(alert->text(), QStringLiteral("Confirm Create"));
        QCOMPARE(alert->informativeText(), informativeText);
        QCOMPARE(alert->defaultButton()->text(), QStringLiteral("Create"));
        QVERIFY(buttonTitled(alert, "Cancel"));
        QVERIFY(w.created.isEmpty()); // nothing before the answer
        buttonTitled(alert, press)->click();
        QVERIFY(drainQueues());
        // The queues are drained first so that an empty list really means nothing was created.
        // Otherwise exactly one call is expected, carrying all accepted files in order.
        if (created.isEmpty())
            QVERIFY(w.created.isEmpty());
        else
            QCOMPARE(w.created, QList<QList<QUrl>>{urlsOf(created)});
    }

    // The overlay covers the view, above its tables, only while an accepted drag hovers, and
    // none stays behind.
    void overlayLifecycle() {
        Window w;
        const auto mime = dragOf({"a.yaml"});
        QVERIFY(w.enter(mime.get()));
        DropOverlayView* overlay = w.view->overlay();
        QVERIFY(overlay);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->geometry(), w.view->rect());
        // Qt stacks sibling widgets in the order of the parent's child list, the last one on top.
        QCOMPARE(w.view->children().last(), overlay); // stacked above the table
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The overlay has to follow a resize that happens while the drag hovers, or part of the
        // view would stay uncovered.
        w.view->resize(500, 350);
        QCOMPARE(overlay->geometry(), w.view->rect());
        w.leave();
        QCOMPARE(w.overlays(), 0);
        QVERIFY(!w.view->isHighlighed());

        // Entering, leaving and entering again must not pile up overlays: one at the second entry,
        // none after the last leave.
        QVERIFY(w.enter(mime.get()));
        w.leave();
        QVERIFY(w.enter(mime.get()));
        QCOMPARE(w.overlays(), 1);
        w.leave();
        QCOMPARE(w.overlays(), 0);
        QVERIFY(!w.alert());
    }

    // Without the tab host behind it a drop asks nothing and creates nothing.
    void dropWithoutTabHost() {
        Window w;
        // Only the callback is removed. The drag is still accepted, and it is the drop that then
        // has no effect.
        w.view->createResources = nullptr;
        const auto mime = dragOf({"a.yaml"});
        QVERIFY(w.enter(mime.get()));
        w.drop(mime.get());
        QVERIFY(drainQueues());
        QVERIFY(!w.alert());
        QCOMPARE(w.overlays(), 0);
    }
};

// Widgets are created in these tests, so main() has to set up a QApplication.
QTEST_MAIN(TestDropView)
#include "tst_dropview.moc"
