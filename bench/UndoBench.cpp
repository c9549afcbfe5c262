// Snapshot undo and element-state validation on generated maps: one command with its snapshot,
// its undo (a reload of the snapshot), and the validation a paint runs before drawing.

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/UndoManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Ten children per topic, breadth first, each with a short text.
std::unique_ptr<MindMap> generatedMap(int topicCount)
{
    auto map = std::make_unique<MindMap>();
    map->newMindMap(QStringLiteral("bench"), true, QStringLiteral("Central theme"));
    QList<MindMapNode *> parents {map->centralThemes().constFirst().get()};
    int count = 1;
    for (qsizetype next = 0; count < topicCount; ++next) {
        MindMapNode *parent = parents.at(next);
        for (int i = 0; i < 10 && count < topicCount; ++i, ++count) {
            MindMapNode *node = map->addMindMapNodeAsChild(parent, {double(count), 0});
            node->setText(QStringLiteral("Topic number ") + QString::number(count), 1);
            parents.append(node);
        }
    }
    map->validateElementStates();
    return map;
}

void BM_CommandSnapshotAndUndo(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = generatedMap(topicCount);
    for (auto _ : state) {
        map->setSelectedElement(map->mainCentralTheme());
        map->collapse();
        map->undoManager()->undo();
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_CommandSnapshotAndUndo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The first validation measures every topic; later ones only lay out.
void BM_FirstValidation(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MindMap> map = generatedMap(topicCount);
        for (const auto &node : map->nodes())
            node->setText(node->text() + QLatin1Char('.'), 1);
        state.ResumeTiming();
        map->validateElementStates();
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_FirstValidation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ValidationWithNothingPending(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = generatedMap(topicCount);
    for (auto _ : state) {
        map->requestLayout();
        map->validateElementStates();
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_ValidationWithNothingPending)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
