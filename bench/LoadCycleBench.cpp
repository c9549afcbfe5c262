// The load cycle on generated maps, with the measured-size cache cold (first open in a process)
// and warm (the same map opened again): native open and Freemind import of the same 10,000
// topics, native open of 100,000, a command with its undo, and validation with nothing pending.

#include <chrono>
#include "FreemindBenchMaps.h"

#include "core/formats/MindMapConverter.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/text/TextMeasureCache.h"
#include "platform/foundation/UndoManager.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

void forgetMeasuredSizes()
{
    TextMeasureCache::shared().clear();
}

// The Freemind file of the same map as the native one.
QByteArray freemindDocument(int topicCount)
{
    return generatedFreemindFile(topicCount, false);
}

// The native document of the imported map, so that both paths load the same topics.
QByteArray nativeDocument(int topicCount)
{
    const std::unique_ptr<MindMap> map = importedFreemindMap(freemindDocument(topicCount));
    return OvmxMindMapWriter::writeMindMap(map.get());
}

std::unique_ptr<MindMap> openedMap(const QByteArray &data)
{
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    OvmxMindMapReader::readMindMap(map.get(), data);
    map->loadingCompleted();
    return map;
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

template<typename Load>
void runLoad(benchmark::State &state, const QByteArray &data, int topicCount, Load load)
{
    const bool cold = state.range(0) != 0;
    double heapPerTopic = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            forgetMeasuredSizes();
            state.ResumeTiming();
        }
        state.PauseTiming();
        const size_t heapBefore = heapInUse();
        state.ResumeTiming();
        std::unique_ptr<MindMap> map = load(data);
        if (map->nodes().size() != topicCount) {
            state.SkipWithError("the generated map does not load");
            break;
        }
        state.PauseTiming();
        // What the loaded map keeps on the heap (measured sizes kept for later loads included).
        heapPerTopic = (double(heapInUse()) - double(heapBefore)) / topicCount;
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
    state.counters["heap_per_topic"] = heapPerTopic;
}

void BM_LoadNative(benchmark::State &state)
{
    const int topicCount = int(state.range(1));
    runLoad(state, nativeDocument(topicCount), topicCount, openedMap);
}
BENCHMARK(BM_LoadNative)
    ->ArgNames({"cold", "topics"})
    ->Args({1, 10000})
    ->Args({0, 10000})
    ->Args({1, 100000})
    ->Args({0, 100000})
    ->Unit(benchmark::kMillisecond);

void BM_LoadFreemind(benchmark::State &state)
{
    const int topicCount = int(state.range(1));
    runLoad(state, freemindDocument(topicCount), topicCount, importedFreemindMap);
}
BENCHMARK(BM_LoadFreemind)
    ->ArgNames({"cold", "topics"})
    ->Args({1, 10000})
    ->Args({0, 10000})
    ->Unit(benchmark::kMillisecond);

void BM_CollapseAndUndo(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = openedMap(nativeDocument(topicCount));
    using Clock = std::chrono::steady_clock;
    double phases[4] = {};
    for (auto _ : state) {
        map->setSelectedElement(map->mainCentralTheme());
        auto start = Clock::now();
        const auto lap = [&](int phase) {
            const auto now = Clock::now();
            phases[phase] += std::chrono::duration<double, std::milli>(now - start).count();
            start = now;
        };
        map->collapse();
        lap(0);
        map->validateElementStates();
        lap(1);
        map->undoManager()->undo();
        lap(2);
        map->validateElementStates();
        lap(3);
    }
    const double iterations = double(state.iterations());
    state.counters["collapse_ms"] = phases[0] / iterations;
    state.counters["hide_ms"] = phases[1] / iterations;
    state.counters["undo_ms"] = phases[2] / iterations;
    state.counters["show_ms"] = phases[3] / iterations;
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_CollapseAndUndo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What a repaint asks of a map that nobody changed.
void BM_ValidationIdle(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = openedMap(nativeDocument(topicCount));
    map->validateElementStates();
    for (auto _ : state)
        map->validateElementStates();
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_ValidationIdle)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
