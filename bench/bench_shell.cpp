// The cost of one child-process run, the baseline of later ratios: a bare /bin/true and a
// pod listing of 1 000 pods from the fake cluster through the real kubectl.
#include "core/kinds/kindregistry.h"
#include "core/kubectl/kubectl.h"
#include "core/process/shell.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Creating the shell is inside the timed loop, so its cost is counted together with the start and
// end of the child.
void runSyncTrue(benchmark::State& state) {
    for (auto _ : state) {
        const CommandResult result = Shell::create()->runSync({"/bin/true"}, false, {});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(runSyncTrue)->Unit(benchmark::kMillisecond);

void podListing1000(benchmark::State& state) {
    // Both statics are set on the first call only, so a repeated call reuses the running cluster,
    // or skips again if the start had failed.
    static FakeCluster cluster(QStringLiteral("pods:1000"));
    static const bool started = cluster.start();
    if (!started) {
        state.SkipWithError("the fake cluster did not start");
        return;
    }
    KubeCtl front;
    front.configPath = cluster.kubeconfig();
    const ListingTemplate* pods = &KindRegistry::byKind(QStringLiteral("pod"))->listing;
    const QStringList arguments =
        QStringList{"kubectl", "get", pods->word, "--context=fake-one", "-ndefault"} + pods->outputArguments;
    for (auto _ : state) {
        const CommandResult result = front.makeShell()->runSync(arguments, false, {});
        // 1 000 pods are expected as 999 newlines: one line for each pod, no header line and no
        // newline after the last one. Another count reports an error instead of a time that
        // belongs to a different listing.
        if (result.output.count('\n') + 1 != 1000)
            state.SkipWithError("unexpected listing");
        benchmark::DoNotOptimize(result);
    }
}
// The fixed count of ten keeps the library from choosing the number of iterations itself.
BENCHMARK(podListing1000)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // QTemporaryDir deletes its folder when it is destroyed, so it is declared here to outlast the
    // runs.
    QTemporaryDir home;
    useAppKubectlWithScratchHome(home);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
