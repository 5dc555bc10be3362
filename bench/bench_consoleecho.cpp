// The console's share of a Reload's echo of a large pod listing: the entry recorded by the
// window's console and the pieces it is rendered from, for listings of 5 000 and 50 000 pods.
#include "core/console/consolemodel.h"
#include "core/console/consolerendering.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
QString podListing(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("pod-%1  true true  Running  0 1    2024-03-01T08:00:00Z  app sidecar")
                         .arg(i, 5, 10, QLatin1Char('0')));
    return lines.join(QLatin1Char('\n'));
}

void BM_ReloadEcho(benchmark::State& state) {
    const QString response = podListing(int(state.range(0)));
    for (auto _ : state) {
        ConsoleModel console;
        console.addEntry(QStringLiteral("kubectl get pods"), response, std::nullopt);
        const QList<ConsolePiece> pieces = renderConsoleEntry(console.entries().first(), std::nullopt);
        benchmark::DoNotOptimize(pieces.size());
        QCoreApplication::processEvents(); // the entry's rendering signal, queued by the console
    }
}
BENCHMARK(BM_ReloadEcho)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
