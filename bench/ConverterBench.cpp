// Outline conversion: a generated 10,000-topic Freemind file imported the way a document opens,
// and the imported map exported to OPML.

#include "FreemindBenchMaps.h"

#include "core/formats/MindMapConverter.h"
#include "core/model/MindMap.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int TopicCount = 10000;

void BM_ImportFreemind(benchmark::State &state)
{
    // Generated once ahead of the loop, so that only the import is timed.
    const QByteArray data = generatedFreemindFile(TopicCount, true);
    for (auto _ : state) {
        std::unique_ptr<MindMap> map = importedFreemindMap(data);
        benchmark::DoNotOptimize(map->nodes().size());
        // Keeps the destruction of the map out of the time.
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
    // Counts the bytes of Freemind text read, where the export below counts the bytes it writes.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ImportFreemind)->Unit(benchmark::kMillisecond);

void BM_ExportOpml(benchmark::State &state)
{
    // One map serves all rounds; its import happens before the clock starts.
    const std::unique_ptr<MindMap> map
        = importedFreemindMap(generatedFreemindFile(TopicCount, true));
    // Carries the length out of the loop, where `opml` is gone. Each round exports the same map,
    // so the last length stands for all.
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray opml = MindMapConverter::exportToOpml(map.get(), false);
        size = opml.size();
        benchmark::DoNotOptimize(opml.constData());
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ExportOpml)->Unit(benchmark::kMillisecond);

} // namespace
