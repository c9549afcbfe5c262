// One drag step of the element mover (move, snap, drop target and rearrange search, relation
// paths) on generated maps. Target: p95 under 4 ms at 10,000 topics, without painting; 1,000 and
// 100,000 topics show the growth. The p95 of the timed steps is reported as a counter.

#include "../tests/core/model/ModelFakes.h"

#include "core/geometry/SnapEngineOptions.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/model/interfaces/SnapEngine.h"
#include "core/operations/ElementMover.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

class BenchEditor : public RecordingNodeEditor, public IEditorSnapEngineAccess
{
public:
    explicit BenchEditor(MindMap *map)
        : RecordingNodeEditor(&m_log)
        , mover(this)
        , m_map(map)
    {
        map->setNodeEditor(this);
    }
    ~BenchEditor() override { m_map->setNodeEditor(nullptr); }
    MindMap *mindMap() const override { return m_map; }
    SnapEngine *getSnapEngine() override { return &snapEngine; }
    void mindMapChanged() override { }

    SnapEngine snapEngine;
    ElementMover mover;

private:
    CallLog m_log;
    MindMap *m_map;
};

// A free-form theme over ten children a topic, level by level, at random places; every 7th
// topic starts a strict-horizontal or strict-vertical branch so that the rearrange search has
// slots to look at. A free branch of 200 topics (9 children of 21 children each) hangs below
// the theme for the branch drag.
std::unique_ptr<MindMap> buildMap(int topicCount, MindMapNode **branchRoot)
{
    auto map = std::make_unique<MindMap>();
    QRandomGenerator random(7);
    MindMapNode *root = map->addNodeLoadingAtLocation({});
    QList<MindMapNode *> nodes {root};
    for (int i = 1; i < topicCount; ++i) {
        const QPointF at(random.bounded(20000) - 10000, random.bounded(20000) - 10000);
        MindMapNode *node = map->addNodeLoadingAtLocation(at);
        node->setParent(nodes.at((i - 1) / 10));
        nodes.append(node);
    }
    *branchRoot = map->addNodeLoadingAtLocation({-12000, 0});
    (*branchRoot)->setParent(root);
    for (int i = 0; i < 9; ++i) {
        MindMapNode *child = map->addNodeLoadingAtLocation({-12500, i * 400.0});
        child->setParent(*branchRoot);
        for (int j = 0; j < 21; ++j) {
            MindMapNode *leaf = map->addNodeLoadingAtLocation({-13000, i * 400.0 + j * 18});
            leaf->setParent(child);
        }
    }
    for (const auto &node : map->nodes())
        node->loaded();
    map->rethinkCentralThemes();
    root->setDefaultLayoutMode(1);
    for (int i = 7; i < topicCount; i += 7)
        nodes.at(i)->setDefaultLayoutMode(1 + (i / 7) % 3);
    MindMapLayoutEngine::layoutEngine().compressLayoutModes(map.get());
    map->validateElementStates();
    return map;
}

// Presses the topic (with Shift, its whole branch), starts the drag and times steps that
// wander around the press point.
void runDrag(benchmark::State &state, int topicCount, bool wholeBranch)
{
    MindMapNode *branchRoot = nullptr;
    const auto map = buildMap(topicCount, &branchRoot);
    SnapEngineOptions::instance().setSnapEnabled(true);
    SnapEngineOptions::instance().setActiveGuideLines(SnapEngineOptions::GuideLinesX
                                                      | SnapEngineOptions::GuideLinesY);
    BenchEditor editor(map.get());
    // The branch, or the first free leaf below the theme.
    MindMapNode *pressed = wholeBranch ? branchRoot : nullptr;
    for (const auto &node : map->nodes()) {
        if (pressed)
            break;
        if (node->parent() && !node->isAutoLayout() && node->childCount() == 0)
            pressed = node.get();
    }
    if (!pressed) {
        state.SkipWithError("no topic to drag");
        return;
    }
    const QPointF press = pressed->location();
    editor.mover.beginMoveOperation(pressed, wholeBranch ? Qt::ShiftModifier : Qt::NoModifier,
                                    press);
    editor.mover.startMoving();
    state.counters["selected"] = double(map->selection().size());
    // The whole step, and the mover's part of it (without the map's validation, which
    // re-routes the relation paths).
    std::vector<double> steps;
    std::vector<double> moverSteps;
    int step = 0;
    using Clock = std::chrono::steady_clock;
    const auto millis = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    for (auto _ : state) {
        const QPointF to = press + QPointF((step % 40) * 7.5, (step % 23) * 11.0);
        ++step;
        const auto start = Clock::now();
        editor.mover.moveSelection(to, Qt::NoModifier);
        const auto moved = Clock::now();
        map->validateElementStates();
        steps.push_back(millis(Clock::now() - start));
        moverSteps.push_back(millis(moved - start));
    }
    editor.mover.cancelMoveOperation();
    const auto p95 = [](std::vector<double> &values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0
                              : values.at(std::min(values.size() - 1, values.size() * 95 / 100));
    };
    state.counters["p95_ms"] = p95(steps);
    state.counters["mover_p95_ms"] = p95(moverSteps);
}

void BM_DragStepSingleTopic(benchmark::State &state)
{
    runDrag(state, int(state.range(0)), false);
}
BENCHMARK(BM_DragStepSingleTopic)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_DragStepBranch200(benchmark::State &state)
{
    runDrag(state, int(state.range(0)), true);
}
BENCHMARK(BM_DragStepBranch200)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
