// The merge of a large pod listing into a table: by the name index, against the same merge with
// a scan from the top for every row; into a table that holds every name (the refresh of an
// unchanged cluster) and into an empty one (the first listing). Also the worker's parse and the
// whole main-queue path of the table controller.
#include "core/kinds/kindregistry.h"
#include "core/tables/listingmerge.h"
#include "core/tables/listingparser.h"
#include "core/tables/resourcetablecontroller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

namespace {
QString podListing(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("pod-%1\ttrue true\tRunning\t0 1\t\t2024-03-01T08:00:00Z\tapp sidecar")
                         .arg(i, 5, 10, QLatin1Char('0')));
    return lines.join(QLatin1Char('\n'));
}

const QList<ParsedRow>& listedRows(int count) {
    static QHash<int, QList<ParsedRow>> cache;
    if (!cache.contains(count))
        cache.insert(count, parseListing(KindRegistry::descriptor("pod"), podListing(count)).rows);
    return cache[count];
}

// A table that already holds every listed pod, with the listed values.
KubeTableItems fullTable(int count) {
    const KindDescriptor& pod = KindRegistry::descriptor("pod");
    KubeTableItems items;
    for (const ParsedRow& row : listedRows(count)) {
        KubeTableItemPtr item = pod.make(row.name);
        pod.apply(*item, row.values);
        items.append(item);
    }
    return items;
}

qsizetype scanForName(const KubeTableItems& items, const QString& name) {
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i)->name == name)
            return i;
    return -1;
}

template <bool ByIndex> void mergeInto(benchmark::State& state, bool full) {
    const int count = int(state.range(0));
    const QList<ParsedRow>& rows = listedRows(count);
    const KubeTableItems items = full ? fullTable(count) : KubeTableItems();
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<ResourceTableModel>(KindRegistry::descriptor("pod"));
        model->appendItems(items); // a fresh model: its name index is built inside the timing
        state.ResumeTiming();
        ListingMerge merge = mergeListing(
            KindRegistry::descriptor("pod"), model->tableItems(), rows, [&](const QString& name) {
                return ByIndex ? model->firstRowNamed(name) : scanForName(model->tableItems(), name);
            });
        benchmark::DoNotOptimize(merge);
        state.PauseTiming();
        merge = {}; // new pods are freed outside the timing
        model.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_MergeUpdate_NameIndex(benchmark::State& state) {
    mergeInto<true>(state, true);
}
void BM_MergeUpdate_LinearScan(benchmark::State& state) {
    mergeInto<false>(state, true);
}
void BM_MergeIntoEmpty_NameIndex(benchmark::State& state) {
    mergeInto<true>(state, false);
}
void BM_MergeIntoEmpty_LinearScan(benchmark::State& state) {
    mergeInto<false>(state, false);
}

// What the "shellQueue" worker does with the output.
void BM_ParseListing(benchmark::State& state) {
    const QString output = podListing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseListing(KindRegistry::descriptor("pod"), output));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole main-queue part of a refresh: lookup and updates, the queued removal and append,
// the re-arrangement, on a table sorted by name.
void BM_ControllerRefresh(benchmark::State& state) {
    const int count = int(state.range(0));
    const QList<ParsedRow>& rows = listedRows(count);
    ResourceTableController table(KindRegistry::descriptor("pod"));
    table.arrayController().sort(0);
    QEventLoop loop;
    QObject::connect(&table, &ResourceTableController::tableItemsChanged, &loop, &QEventLoop::quit);
    table.mergeRows(rows);
    loop.exec();
    for (auto _ : state) {
        table.mergeRows(rows);
        loop.exec();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

BENCHMARK(BM_MergeUpdate_NameIndex)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeUpdate_LinearScan)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeIntoEmpty_NameIndex)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeIntoEmpty_LinearScan)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseListing)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerRefresh)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the controller's merge runs in queued blocks
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
