// Building and releasing large maps: the cost must stay linear for very wide and very deep trees.

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int TopicCount = 100000;

// Builds the map the way the readers do: topics in loading mode, linked, then finished.
std::unique_ptr<MindMap> buildMap(bool deep)
{
    auto map = std::make_unique<MindMap>();
    MindMapNode *root = map->addNodeLoadingAtLocation({});
    MindMapNode *last = root;
    for (int i = 1; i < TopicCount; ++i) {
        MindMapNode *node = map->addNodeLoadingAtLocation({});
        node->setParent(deep ? last : root);
        last = node;
    }
    for (const auto &node : map->nodes())
        node->loaded();
    map->rethinkCentralThemes();
    map->setSelectedElement(last);
    return map;
}

void BM_BuildAndDestroyMap(benchmark::State &state)
{
    const bool deep = state.range(0) != 0;
    for (auto _ : state) {
        std::unique_ptr<MindMap> map = buildMap(deep);
        benchmark::DoNotOptimize(map.get());
        map.reset();
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
}
BENCHMARK(BM_BuildAndDestroyMap)->ArgName("deep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DestroyMap(benchmark::State &state)
{
    const bool deep = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MindMap> map = buildMap(deep);
        state.ResumeTiming();
        map.reset();
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
}
BENCHMARK(BM_DestroyMap)->ArgName("deep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Walks that every export and the outliner make over the whole map.
void BM_WalkMap(benchmark::State &state)
{
    const bool deep = state.range(0) != 0;
    std::unique_ptr<MindMap> map = buildMap(deep);
    MindMapNode *root = map->centralThemes().constFirst().get();
    for (auto _ : state) {
        QList<MindMapNode *> ordered;
        map->collectHierarchicallyOrderedNodes(ordered);
        root->fullCollapse();
        root->fullExpand();
        benchmark::DoNotOptimize(ordered.size());
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
}
BENCHMARK(BM_WalkMap)->ArgName("deep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
