// The layout run on generated maps: its cost must grow linearly with the number of topics, also
// for very wide topics and very deep chains. Target: 10,000 topics in under 20 ms, a chain of
// 10,000 within twice the bushy map of that size; each automatic mode under 30 ms; pasting 200
// free-form topics into 5,000 under 50 ms. The 200,000 runs show the growth once the map no longer
// fits the processor's caches (not for the wide map: building it gives every first-level topic its
// palette colour, which grows with the square).

#include "core/layout/NestedNodeLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <memory>

namespace {

enum class Shape { Wide, Bushy, Mixed, FreeForm };

// Builds the map as the readers do, then measures it once; only layout runs are timed.
std::unique_ptr<MindMap> buildMap(Shape shape, int topicCount)
{
    auto map = std::make_unique<MindMap>();
    QRandomGenerator random(42);
    MindMapNode *root = map->addNodeLoadingAtLocation({});
    QList<MindMapNode *> nodes {root};
    for (int i = 1; i < topicCount; ++i) {
        const QPointF at(random.bounded(20000) - 10000, random.bounded(20000) - 10000);
        MindMapNode *node = map->addNodeLoadingAtLocation(at);
        // Wide: every topic below the theme; otherwise ten children a topic, level by level.
        node->setParent(shape == Shape::Wide ? root : nodes.at((i - 1) / 10));
        nodes.append(node);
    }
    for (const auto &node : map->nodes())
        node->loaded();
    map->rethinkCentralThemes();
    root->setDefaultLayoutMode(shape == Shape::FreeForm ? 1 : 2);
    if (shape == Shape::Mixed) {
        // Every 7th topic starts a branch of its own mode: free form, horizontal or vertical.
        for (int i = 7; i < topicCount; i += 7)
            nodes.at(i)->setDefaultLayoutMode(1 + (i / 7) % 3);
        NestedNodeLayouter::compressLayoutModes(map.get());
    }
    map->validateElementStates();
    return map;
}

std::unique_ptr<MindMap> buildChain(int length)
{
    auto map = std::make_unique<MindMap>();
    MindMapNode *last = nullptr;
    for (int i = 0; i < length; ++i) {
        MindMapNode *node = map->addNodeLoadingAtLocation({});
        if (last)
            node->setParent(last);
        last = node;
    }
    for (const auto &node : map->nodes())
        node->loaded();
    map->rethinkCentralThemes();
    map->centralThemes().constFirst()->setDefaultLayoutMode(2);
    map->validateElementStates();
    return map;
}

void runLayout(benchmark::State &state, MindMap *map, qint64 topics)
{
    MindMapLayoutEngine &engine = MindMapLayoutEngine::layoutEngine();
    for (auto _ : state)
        engine.layoutMindMap(map);
    state.SetItemsProcessed(state.iterations() * topics);
}

void BM_LayoutWide(benchmark::State &state)
{
    const auto map = buildMap(Shape::Wide, int(state.range(0)));
    runLayout(state, map.get(), state.range(0));
}
BENCHMARK(BM_LayoutWide)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LayoutBushy(benchmark::State &state)
{
    const auto map = buildMap(Shape::Bushy, int(state.range(0)));
    runLayout(state, map.get(), state.range(0));
}
BENCHMARK(BM_LayoutBushy)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

void BM_LayoutMixedModes(benchmark::State &state)
{
    const auto map = buildMap(Shape::Mixed, int(state.range(0)));
    runLayout(state, map.get(), state.range(0));
}
BENCHMARK(BM_LayoutMixedModes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

void BM_LayoutDeepChain(benchmark::State &state)
{
    const auto map = buildChain(int(state.range(0)));
    runLayout(state, map.get(), state.range(0));
}
// A deep chain is walked on a helper thread while this one waits: timed by the clock, as the CPU
// time of this thread would be next to nothing.
BENCHMARK(BM_LayoutDeepChain)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

// What a drag step costs: only the lines of the free-form branches are routed again.
void BM_UpdateRelationPaths(benchmark::State &state)
{
    const auto map = buildMap(Shape::FreeForm, int(state.range(0)));
    MindMapLayoutEngine &engine = MindMapLayoutEngine::layoutEngine();
    for (auto _ : state)
        engine.updateRelationPaths(map.get());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateRelationPaths)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

// Every automatic mode on a bushy map: ten children a topic, the root in the mode.
std::unique_ptr<MindMap> buildModeMap(LayoutMode mode, LayoutDirection direction, LayoutFlow flow,
                                      int topicCount)
{
    auto map = buildMap(Shape::Bushy, topicCount);
    MindMapNode *root = map->centralThemes().constFirst().get();
    root->setLayout(mode, direction, flow);
    NestedNodeLayouter::compressLayoutModes(map.get());
    map->validateElementStates();
    return map;
}

void BM_LayoutMode(benchmark::State &state)
{
    const auto map = buildModeMap(LayoutMode(state.range(0)), LayoutDirection(state.range(1)),
                                  LayoutFlow(state.range(2)), int(state.range(3)));
    runLayout(state, map.get(), state.range(3));
}
// Mode, direction, flow, topics: list, top-down, linear alternating and compact, radial plain,
// compact and equal angles, matrix left to right and right to left.
BENCHMARK(BM_LayoutMode)
    ->Args({4, 5, 1, 10000})
    ->Args({5, 5, 3, 10000})
    ->Args({6, 7, 3, 10000})
    ->Args({6, 8, 3, 10000})
    ->Args({7, 0, 0, 10000})
    ->Args({7, 0, 4, 10000})
    ->Args({7, 9, 0, 10000})
    ->Args({7, 0, 0, 50000})
    ->Args({7, 0, 4, 50000})
    ->Args({8, 5, 1, 10000})
    ->Args({8, 5, 2, 10000})
    ->Unit(benchmark::kMillisecond);

// Pasting a free-form branch: every topic of it is placed clear of the map's topics.
void BM_PasteFreeFormBranch(benchmark::State &state)
{
    const auto map = buildMap(Shape::FreeForm, int(state.range(0)));
    MindMapNode *root = map->centralThemes().constFirst().get();
    MindMapNode *hub = map->addNodeLoadingAtLocation({});
    hub->setParent(root);
    QList<MindMapNode *> branch {hub};
    for (int i = 1; i < state.range(1); ++i) {
        MindMapNode *node = map->addNodeLoadingAtLocation({});
        node->setParent(branch.at((i - 1) / 10));
        branch.append(node);
    }
    for (MindMapNode *node : branch)
        node->loaded();
    map->validateElementStates();
    MindMapLayoutEngine &engine = MindMapLayoutEngine::layoutEngine();
    for (auto _ : state) {
        state.PauseTiming();
        for (MindMapNode *node : branch)
            node->setLocation(root->location());
        state.ResumeTiming();
        engine.layoutSubTree(hub, true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_PasteFreeFormBranch)->Args({5000, 200})->Unit(benchmark::kMillisecond);

// Keeping a new topic of a free-form map clear of the others, as adding a sibling or a child
// does: the step should cost about the same on 1,000 topics as on 100,000.
void BM_AvoidOverlap(benchmark::State &state)
{
    const auto map = buildMap(Shape::FreeForm, int(state.range(0)));
    MindMapNode *root = map->centralThemes().constFirst().get();
    map->validateElementStates();
    MindMapNode *sibling = root->children().constFirst();
    MindMapNode *added = map->addNodeLoadingAtLocation({});
    added->setParent(sibling);
    added->loaded();
    map->validateElementStates();
    MindMapLayoutEngine &engine = MindMapLayoutEngine::layoutEngine();
    for (auto _ : state) {
        state.PauseTiming();
        // Where the add commands first put it: on its parent.
        added->setLocation(sibling->location());
        map->validateElementStates();
        state.ResumeTiming();
        engine.avoidOverlap(added);
    }
}
BENCHMARK(BM_AvoidOverlap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
