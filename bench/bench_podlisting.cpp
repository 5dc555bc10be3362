// What the application adds to a pod listing of 5 000 pods served by the fake cluster: from the
// start of the listing to the rows in the table, against the bare kubectl run with the same
// arguments, in one run; and the process's peak memory with the 5 000 pods listed.
#include "core/kinds/kindregistry.h"
#include "core/process/shell.h"
#include "core/tables/resourcetablecontroller.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "support/testwindowstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {
constexpr int kPods = 5000;

FakeCluster& cluster() {
    static FakeCluster server(QStringLiteral("pods:%1").arg(kPods));
    static const bool started = server.start();
    Q_UNUSED(started)
    return server;
}

TestWindowState& windowState() {
    static TestWindowState state;
    state.context = QStringLiteral("fake-one");
    state.namespaceName = QStringLiteral("default");
    state.front.configPath = cluster().kubeconfig();
    return state;
}

// The bare kubectl run that the table's listing makes.
void bareKubectl(benchmark::State& state) {
    ResourceTableController table(KindRegistry::descriptor("pod"), &windowState());
    const QStringList arguments = table.listingArguments();
    for (auto _ : state) {
        const CommandResult result = windowState().front.makeShell()->runSync(arguments, false, {});
        if (result.output.count(QLatin1Char('\n')) + 1 < kPods)
            state.SkipWithError("short listing");
    }
}

// The whole listing: runAsync, parse on the worker, merge on the main thread, rows in the model.
void tableListing(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new, empty table each time, so every run creates the rows.
        auto table =
            std::make_unique<ResourceTableController>(KindRegistry::descriptor("pod"), &windowState());
        QEventLoop loop;
        QObject::connect(table.get(), &ResourceTableController::tableItemsChanged, &loop, [&] {
            if (table->tableItems().size() >= kPods)
                loop.quit();
        });
        state.ResumeTiming();
        table->loadContent(false);
        loop.exec();
        state.PauseTiming();
        rows = table->tableItems().size();
        table.reset();
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssMiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["rows"] = double(rows);
}
} // namespace

BENCHMARK(bareKubectl)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(tableListing)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    useAppKubectlWithScratchHome(home);
    if (cluster().port() == 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
