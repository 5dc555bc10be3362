// The pod table with its containers cell, 5 000 pods of three containers each, on the offscreen
// platform: painting a full viewport (cells built, and the very first paint that builds them),
// scrolling through the whole table page by page (the first time, when every cell is built, and
// again), the merge of a refresh of the same pods, and the heap the cells add, against the same
// table showing the containers as text.
#include "core/kinds/kindregistry.h"
#include "core/tables/listingparser.h"
#include "ui/tables/podcontroller.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {
constexpr int kPods = 5000;

QString podListing(bool otherOrder) {
    QStringList lines;
    lines.reserve(kPods);
    const QString containers =
        otherOrder ? QStringLiteral("metrics app sidecar") : QStringLiteral("app sidecar metrics");
    for (int i = 0; i < kPods; ++i)
        lines.append(QStringLiteral("pod-%1\ttrue true true\tRunning\t0\t\t2024-03-01T08:00:00Z\t")
                         .arg(i, 5, 10, QLatin1Char('0')) +
                     containers);
    return lines.join(QLatin1Char('\n'));
}

const QList<ParsedRow>& listedRows(bool otherOrder = false) {
    static const QList<ParsedRow> rows =
        parseListing(KindRegistry::descriptor("pod"), podListing(false)).rows;
    static const QList<ParsedRow> reordered =
        parseListing(KindRegistry::descriptor("pod"), podListing(true)).rows;
    return otherOrder ? reordered : rows;
}

void merge(SharedContentViewController& table, const QList<ParsedRow>& rows) {
    bool merged = false;
    const QMetaObject::Connection done = QObject::connect(
        &table.controller(), &ResourceTableController::tableItemsChanged, [&merged] { merged = true; });
    table.controller().mergeRows(rows);
    while (!merged)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(done);
}

// A shown table (the pod table, or the shared table over pods, whose containers are text) with
// every pod listed.
template <class Table> std::unique_ptr<Table> shownTable() {
    std::unique_ptr<Table> table;
    if constexpr (std::is_same_v<Table, PodController>)
        table = std::make_unique<PodController>(nullptr);
    else
        table = std::make_unique<Table>(KindRegistry::descriptor("pod"), nullptr);
    table->resize(1100, 700);
    table->show();
    merge(*table, listedRows());
    return table;
}

void renderViewport(SharedContentViewController& table, QImage& into) {
    QWidget* viewport = table.tableView()->viewport();
    into.fill(Qt::white);
    viewport->render(&into);
}

QImage canvasFor(SharedContentViewController& table) {
    return QImage(table.tableView()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
}

// Page by page from the top to the bottom, each page painted.
int scrollThrough(SharedContentViewController& table, QImage& into) {
    QScrollBar* bar = table.tableView()->verticalScrollBar();
    int pages = 0;
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(qMin(value, bar->maximum()));
        renderViewport(table, into);
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    bar->setValue(0);
    return pages;
}

template <class Table> void paintViewport(benchmark::State& state) {
    auto table = shownTable<Table>();
    QImage canvas = canvasFor(*table);
    renderViewport(*table, canvas); // the first paint builds the shown cells
    for (auto _ : state)
        renderViewport(*table, canvas);
    state.counters["rowsShown"] = table->tableView()->rowAt(canvas.height() - 1) + 1;
}

void firstPaint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto table = shownTable<PodController>();
        QImage canvas = canvasFor(*table);
        state.ResumeTiming();
        renderViewport(*table, canvas);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

template <class Table> void scrollThroughAgain(benchmark::State& state) {
    auto table = shownTable<Table>();
    QImage canvas = canvasFor(*table);
    scrollThrough(*table, canvas);
    int pages = 0;
    for (auto _ : state)
        pages = scrollThrough(*table, canvas);
    state.counters["pages"] = pages;
}

void scrollThroughFirstTime(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = shownTable<PodController>();
        QImage canvas = canvasFor(*table);
        state.ResumeTiming();
        pages = scrollThrough(*table, canvas);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}

// The 30-second refresh of an unchanged cluster, every cell built; with the containers listed in
// another order no cell is rebuilt either.
void mergeRefresh(benchmark::State& state) {
    auto table = shownTable<PodController>();
    QImage canvas = canvasFor(*table);
    scrollThrough(*table, canvas);
    const QList<ParsedRow>& rows = listedRows(state.range(0) != 0);
    for (auto _ : state)
        merge(*table, rows);
    state.counters["toggles"] = double(table->containerButtons().count());
}

template <class Table> double heapAfterScrolling() {
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    auto table = shownTable<Table>();
    QImage canvas = canvasFor(*table);
    scrollThrough(*table, canvas);
    const size_t after = mallinfo2().uordblks;
    return double(after) - double(before);
}

// Heap in use by a listed, shown and fully scrolled table, with and without the cell.
void heap(benchmark::State& state) {
    double withCell = 0;
    double withoutCell = 0;
    for (auto _ : state) {
        withoutCell = heapAfterScrolling<SharedContentViewController>();
        withCell = heapAfterScrolling<PodController>();
    }
    state.counters["withCellMiB"] = withCell / (1024.0 * 1024.0);
    state.counters["withoutCellMiB"] = withoutCell / (1024.0 * 1024.0);
    state.counters["cellsMiB"] = (withCell - withoutCell) / (1024.0 * 1024.0);
    state.counters["cellBytesPerPod"] = (withCell - withoutCell) / kPods;
}
} // namespace

BENCHMARK(paintViewport<PodController>)->Name("paintViewport/withCell")->Unit(benchmark::kMillisecond);
BENCHMARK(paintViewport<SharedContentViewController>)
    ->Name("paintViewport/containersAsText")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(scrollThroughFirstTime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(scrollThroughAgain<PodController>)
    ->Name("scrollThroughAgain/withCell")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(scrollThroughAgain<SharedContentViewController>)
    ->Name("scrollThroughAgain/containersAsText")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(mergeRefresh)->Arg(0)->Arg(1)->ArgName("otherOrder")->Unit(benchmark::kMillisecond);
BENCHMARK(heap)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
