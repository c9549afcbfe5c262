// Snapshot undo and element-state validation on generated maps: one command with its snapshot,
// its undo (a reload of the snapshot), and the validation a paint runs before drawing.

#include "WideMaps.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/Parallel.h"
#include "platform/foundation/UndoManager.h"

#include <QFile>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <unistd.h>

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

// The process's resident size, from the kernel's count of its pages.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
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

// Thirty renames on a big map, each an undo step: what a step holds beyond the map, as the
// growth of the resident size over the steps (after a first command, whose snapshot has no
// earlier one to share with).
void BM_RenameStepsHeld(benchmark::State &state)
{
    constexpr int Steps = 30;
    const int topicCount = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<MindMap> map = generatedMap(topicCount);
        const auto rename = [&map, topicCount](int step) {
            MindMapNode *node = map->nodes().at(((step + 1) * 7919 + 11) % topicCount).get();
            map->setSelectedElement(node);
            map->prepareUndoableOperation(QStringLiteral("rename"));
            node->setText(QStringLiteral("Renamed %1").arg(step), 1);
            map->validateElementStates();
        };
        rename(-1);
        const double before = residentBytes();
        state.ResumeTiming();
        for (int step = 0; step < Steps; ++step)
            rename(step);
        state.counters["held_per_step_KB"] = (residentBytes() - before) / Steps / 1024;
    }
}
BENCHMARK(BM_RenameStepsHeld)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A bigger font on a first-level branch moves the branches after it: its undo reads one topic
// again and takes the others' locations.
void BM_FontSizeAndUndo(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = generatedMap(topicCount);
    for (auto _ : state) {
        map->setSelectedElement(map->mainCentralTheme()->children().at(3));
        map->changeFontSize(QVariant(30));
        map->validateElementStates();
        map->undoManager()->undo();
        map->validateElementStates();
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_FontSizeAndUndo)->Arg(10000)->Unit(benchmark::kMillisecond);

// Where a command with its undo spends its time, phase by phase, as milliseconds per iteration:
// the snapshot (taken twice, once by the command and once by the undo for its redo), emptying
// the map, reading the snapshot, and completing the load (styles, visibility, measuring, layout).
void BM_UndoPhases(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = generatedMap(topicCount);
    double capture = 0;
    double clear = 0;
    double read = 0;
    double complete = 0;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        auto start = Clock::now();
        const MindMapUndoState snapshot = OvmxMindMapWriter::captureUndoState(map.get());
        capture += since(start);
        start = Clock::now();
        map->beginLoading();
        map->setLoadingState(2);
        clear += since(start);
        start = Clock::now();
        OvmxMindMapReader::loadMindMap(map.get(), snapshot.bytes());
        read += since(start);
        start = Clock::now();
        map->loadingCompleted();
        complete += since(start);
    }
    const double iterations = double(state.iterations());
    state.counters["capture_ms"] = capture / iterations;
    state.counters["clear_ms"] = clear / iterations;
    state.counters["read_ms"] = read / iterations;
    state.counters["complete_ms"] = complete / iterations;
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_UndoPhases)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The keys of a user on a big map, each with its undo step: a leaf in the middle of a spread map
// deleted and the deletion undone. Milliseconds per iteration for the snapshot the command takes,
// the command with the validation that lays out its change, and the undo with its validation;
// each should cost what the change touches, not what the map holds.
void BM_DeleteAndUndoPhases(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = shapedMap(MapShape::Spread, topicCount);
    map->validateElementStates();
    MindMapNode *leaf = nullptr;
    for (qsizetype index = map->nodes().size() / 2; index < map->nodes().size() && !leaf; ++index) {
        if (map->nodes().at(index)->children().isEmpty())
            leaf = map->nodes().at(index).get();
    }
    if (!leaf) {
        state.SkipWithError("no leaf");
        return;
    }
    const QString guid = leaf->guid();
    double snapshot = 0;
    double command = 0;
    double undo = 0;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        MindMapNode *topic = map->nodeWithGuid(guid);
        map->setSelectedElement(topic);
        auto start = Clock::now();
        map->prepareUndoableOperation(QStringLiteral("delete"));
        snapshot += since(start);
        start = Clock::now();
        map->removeMindMapNode(topic);
        map->validateElementStates();
        command += since(start);
        start = Clock::now();
        map->undoManager()->undo();
        map->validateElementStates();
        undo += since(start);
        map->undoManager()->removeAllActions();
    }
    const double iterations = double(state.iterations());
    state.counters["snapshot_ms"] = snapshot / iterations;
    state.counters["command_ms"] = command / iterations;
    state.counters["undo_ms"] = undo / iterations;
}
BENCHMARK(BM_DeleteAndUndoPhases)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The snapshot every undoable command takes of a spread map, written on one thread or on as
// many as the machine offers (0).
void BM_SpreadMapSnapshot(benchmark::State &state)
{
    const std::unique_ptr<MindMap> map = shapedMap(MapShape::Spread, int(state.range(0)));
    map->validateElementStates();
    setParallelThreadLimit(int(state.range(1)));
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = OvmxMindMapWriter::captureUndoState(map.get()).bytes().size();
    setParallelThreadLimit(0);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SpreadMapSnapshot)
    ->Args({1000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

// The first snapshot of a freshly loaded map (no pieces kept yet) and the next one, in
// milliseconds, written on one thread or on as many as the machine offers (0): the first command
// should cost no more than a later one.
void BM_FirstAndNextSnapshot(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // Every map stays until the end, so that none takes the pieces of one that went before it
    // at the same address.
    std::vector<std::unique_ptr<MindMap>> maps;
    double first = 0;
    double next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        maps.push_back(shapedMap(MapShape::Spread, int(state.range(0))));
        MindMap *map = maps.back().get();
        map->validateElementStates();
        setParallelThreadLimit(int(state.range(1)));
        state.ResumeTiming();
        auto start = Clock::now();
        benchmark::DoNotOptimize(OvmxMindMapWriter::captureUndoState(map));
        first += since(start);
        start = Clock::now();
        benchmark::DoNotOptimize(OvmxMindMapWriter::captureUndoState(map));
        next += since(start);
        setParallelThreadLimit(0);
    }
    state.counters["first_ms"] = first / double(state.iterations());
    state.counters["next_ms"] = next / double(state.iterations());
}
BENCHMARK(BM_FirstAndNextSnapshot)
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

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

// A chain's whole branch below the theme's child deleted and the deletion undone: the undo
// reloads a map as deep as it is long, which must not cost the square of its depth.
void BM_DeleteChainAndUndo(benchmark::State &state)
{
    const std::unique_ptr<MindMap> map = shapedMap(MapShape::Chain, int(state.range(0)));
    map->validateElementStates();
    MindMapNode *first = map->mainCentralTheme()->children().value(0);
    if (!first || first->children().isEmpty()) {
        state.SkipWithError("no chain");
        return;
    }
    const QString guid = first->children().constFirst()->guid();
    for (auto _ : state) {
        MindMapNode *topic = map->nodeWithGuid(guid);
        map->setSelectedElement(topic);
        map->prepareUndoableOperation(QStringLiteral("delete"));
        map->removeMindMapNode(topic);
        map->validateElementStates();
        map->undoManager()->undo();
        map->validateElementStates();
        map->undoManager()->removeAllActions();
    }
}
BENCHMARK(BM_DeleteChainAndUndo)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
