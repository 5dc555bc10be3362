// Renders the YAML preview window and the drop overlay to PNG files, so a person can look at
// them under Xvfb: previewscreenshots quicklook|quicklook-next|dropoverlay FILE.png.
#include "core/kubectl/kubectl.h"
#include "core/preview/quicklookcache.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "ui/preview/quicklookpanel.h"
#include "ui/tables/destinationview.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {
// A table's selection over the real cache and the fake cluster.
class Selection final : public QObject, public QuickLookDataSource {
public:
    Selection(const QString& folder, const KubeCtl& kubeCtl)
        : cache_(folder)
        , kubeCtl_(kubeCtl) {}
    QList<QPair<QString, QString>> objects;
    int numberOfPreviewItems() override { return int(objects.size()); }
    // The index must lie in 0 to numberOfPreviewItems() - 1, since QList::at does not accept
    // others. When the cache yields no file the result is nullopt; otherwise the file is paired
    // with a title built from the same cluster, namespace, resource and name.
    std::optional<QuickLookItem> previewItemAtIndex(int index) override {
        const auto& [resource, name] = objects.at(index);
        const std::optional<QString> file =
            cache_.quickLookFile("fake-one", "default", resource, name, kubeCtl_);
        return file ? std::optional<QuickLookItem>(QuickLookItem{
                          *file, QuickLookCache::fileName("fake-one", "default", resource, name)})
                    : std::nullopt;
    }

private:
    QuickLookCache cache_;
    // A reference, not a copy: the KubeCtl given to the constructor must outlive this object.
    const KubeCtl& kubeCtl_;
};

QWidget* tablesWithOverlay() {
    auto* window = new QWidget;
    window->resize(900, 420);
    auto* view = new DestinationView(window);
    // Set once and not by a layout, so a later resize of the window would not carry the view
    // along.
    view->setGeometry(window->rect());
    auto* table = new QTableWidget(6, 4);
    table->setHorizontalHeaderLabels({"Name", "Ready", "Status", "Age"});
    const QStringList names{"api-5c6d7e8f9-klmno", "backup-manual-001-x7k2p", "debug",
                            "web-7d4b9c8f6-abcde", "web-7d4b9c8f6-fghij",     "worker-pending"};
    for (int row = 0; row < names.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(names.at(row)));
        table->setItem(row, 1, new QTableWidgetItem("1/1"));
        table->setItem(row, 2, new QTableWidgetItem(row == 5 ? "Pending" : "Running"));
        table->setItem(row, 3, new QTableWidgetItem("2d"));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 320);
    view->setContentView(table);
    window->show();
    auto* mime = new QMimeData;
    // A drag event does not own its mime data. The window does, so the data outlives this function
    // and goes when the window is deleted.
    mime->setParent(window);
    mime->setUrls({QUrl::fromLocalFile("/home/user/manifests/web.yaml")});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Only the enter is sent, with no leave or drop after it, so the view is still in its drag
    // state when main grabs the window.
    QApplication::sendEvent(view, &enter);
    return window;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: previewscreenshots quicklook|quicklook-next|dropoverlay FILE.png\n");
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    QWidget* widget = nullptr;
    // Locals are destroyed in reverse order: the selection goes before the cache folder and the
    // KubeCtl it works with, and the cluster goes last of these.
    FakeCluster cluster;
    KubeCtl kubeCtl;
    QTemporaryDir cacheFolder;
    std::unique_ptr<Selection> selection;
    // A prefix test, so both quicklook forms share this setup; only the exact "quicklook-next"
    // moves on below.
    if (what.startsWith(QLatin1String("quicklook"))) {
        if (!cluster.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(cluster.lastError()));
            return 1;
        }
        setKubectlExecutablePath(TestPaths::kubectl());
        kubeCtl.configPath = cluster.kubeconfig();
        selection = std::make_unique<Selection>(cacheFolder.path(), kubeCtl);
        // Order matters: "quicklook" pictures the secret at index 0, and "quicklook-next" steps
        // once, to the config map at index 1.
        selection->objects = {{"secrets", "db-credentials"}, {"configmaps", "app-config"}};
        QuickLookPanel* panel = QuickLookPanel::sharedPreviewPanel();
        panel->setDataSource(selection.get());
        panel->makeKeyAndOrderFront();
        if (what == QLatin1String("quicklook-next"))
            panel->showNext();
        widget = panel;
    } else if (what == QLatin1String("dropoverlay")) {
        widget = tablesWithOverlay();
    } else {
        std::fprintf(stderr, "unknown: %s\n", qPrintable(what));
        return 2;
    }
    // Runs the event loop so that pending show and paint events are handled before the grab.
    QTest::qWait(400);
    // The image format follows the file name's suffix; an unknown suffix or an unwritable path
    // makes save return false.
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
