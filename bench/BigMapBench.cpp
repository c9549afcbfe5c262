// Very wide and very deep maps against balanced ones of the same size: opening, importing,
// adding and deleting must cost about the same whatever the shape.

#include "core/formats/MindMapConverter.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum Shape { Balanced = 0, Wide = 1, Chain = 2 };

// The parent of topic i (topic 0 is the central theme).
int parentIndex(Shape shape, int index)
{
    // The result is below `index` for every index from 1 up, so a map can be built in one pass
    // with each parent already there. Topic 0 must not be asked for: a chain would answer -1.
    switch (shape) {
    case Wide:
        return 0;
    case Chain:
        return index - 1;
    case Balanced:
        break;
    }
    // Integer division gives ten children a topic: 1 to 10 go below 0, 11 to 20 below 1, and 25
    // below 24 / 10 = 2.
    return (index - 1) / 10;
}

// Built the way the readers build, so that making the fixture costs the same before and after.
std::unique_ptr<MindMap> loadedMap(Shape shape, int topicCount)
{
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    QList<MindMapNode *> nodes;
    nodes.reserve(topicCount);
    for (int i = 0; i < topicCount; ++i) {
        MindMapNode *node = map->addNodeLoadingAtLocation({double(i), 0});
        node->setText(QStringLiteral("Topic number ") + QString::number(i), 1);
        // Topic 0 stays without a parent and so becomes the root of all the others.
        if (i > 0)
            node->setParent(nodes.at(parentIndex(shape, i)));
        nodes.append(node);
    }
    map->nodesLoadedFromIndex(0);
    map->rethinkCentralThemes();
    return map;
}

QByteArray nativeDocument(Shape shape, int topicCount)
{
    const std::unique_ptr<MindMap> map = loadedMap(shape, topicCount);
    return OvmxMindMapWriter::writeMindMap(map.get());
}

QByteArray opmlDocument(Shape shape, int topicCount)
{
    // Children of a balanced topic i are 10 i + 1 to 10 i + 10; written depth first.
    QByteArray data("<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><head><title>bench</title>"
                    "</head><body>\n");
    // Each entry is a topic and whether its end tag is due. The explicit stack replaces recursion,
    // which would go 20,000 calls deep on the chain.
    QList<std::pair<int, bool>> stack {{0, false}};
    while (!stack.isEmpty()) {
        auto [index, closing] = stack.takeLast();
        if (closing) {
            data += "</outline>\n";
            continue;
        }
        data += "<outline text=\"Topic number " + QByteArray::number(index) + "\">\n";
        // Pushed before the children, so it is popped after the whole branch and the end tag lands
        // behind it.
        stack.append({index, true});
        if (shape == Wide && index == 0) {
            // Pushed from last to first because takeLast() pops the newest entry: topic 1 is
            // written first. The other topics of a wide map match no branch here and stay leaves.
            for (int child = topicCount - 1; child >= 1; --child)
                stack.append({child, false});
        } else if (shape == Chain) {
            if (index + 1 < topicCount)
                stack.append({index + 1, false});
        } else if (shape == Balanced) {
            for (int child = 10 * index + 10; child >= 10 * index + 1; --child) {
                // Cuts the last level off at the topic count: of 20,000 topics, topic 1999 would
                // have 19991 to 20000, and 20000 is dropped.
                if (child < topicCount)
                    stack.append({child, false});
            }
        }
    }
    return data + "</body></opml>\n";
}

std::unique_ptr<MindMap> openedMap(const QByteArray &data)
{
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    // A document that cannot be read gives null, without the completing call.
    if (!OvmxMindMapReader::readMindMap(map.get(), data))
        return nullptr;
    map->loadingCompleted();
    return map;
}

void BM_OpenShapedMap(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    const int topicCount = int(state.range(1));
    const QByteArray data = nativeDocument(shape, topicCount);
    for (auto _ : state) {
        std::unique_ptr<MindMap> map = openedMap(data);
        // Also catches a document that opens with topics lost, which would make the time look too
        // good.
        if (!map || map->nodes().size() != topicCount) {
            state.SkipWithError("the generated document does not open");
            break;
        }
        // The map is destroyed here with the clock stopped; left to the end of the scope, its
        // destructor would be timed too.
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    // Gives topics per second, so that runs of different sizes can be compared.
    state.SetItemsProcessed(state.iterations() * topicCount);
}
// Each shape has a balanced map of its own size to be held against: 100,000 topics for the wide
// one, 20,000 for the chain.
BENCHMARK(BM_OpenShapedMap)
    ->ArgNames({"shape", "topics"})
    ->Args({Balanced, 100000})
    ->Args({Wide, 100000})
    ->Args({Balanced, 20000})
    ->Args({Chain, 20000})
    ->Unit(benchmark::kMillisecond);

void BM_ImportShapedOpml(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    const int topicCount = int(state.range(1));
    const QByteArray data = opmlDocument(shape, topicCount);
    for (auto _ : state) {
        auto map = std::make_unique<MindMap>();
        map->beginLoading();
        MindMapConverter::importFromOpml(map.get(), data);
        map->loadingCompleted();
        // Uses the result, so that the compiler cannot drop the work as dead.
        benchmark::DoNotOptimize(map->nodes().size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_ImportShapedOpml)
    ->ArgNames({"shape", "topics"})
    ->Args({Balanced, 20000})
    ->Args({Wide, 20000})
    ->Args({Chain, 20000})
    ->Unit(benchmark::kMillisecond);

// One delete command on 10,000 selected topics: every tenth topic, taking its branch along.
void BM_DeleteTopics(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    constexpr int TopicCount = 100000;
    const QByteArray data = nativeDocument(shape, TopicCount);
    for (auto _ : state) {
        // Every round needs a fresh map, since the deletion uses it up; opening and selecting stay
        // out of the time.
        state.PauseTiming();
        std::unique_ptr<MindMap> map = openedMap(data);
        // 10,000 leaves spread over the map: first-level topics of the wide map, the deepest
        // topics of the balanced one.
        QList<MindMapNode *> leaves;
        for (const auto &node : map->nodes()) {
            if (node->childCount() == 0)
                leaves.append(node.get());
        }
        // Both registered shapes give a step of 9: the wide map has 99,999 leaves, the balanced
        // one 90,000, as its topics 0 to 9999 have children. The last index is then 9999 * 9 =
        // 89,991. A shape needs at least 10,000 leaves here; a chain has one, and the step would
        // be 0.
        const qsizetype step = leaves.size() / 10000;
        // The first leaf starts the selection and the loop adds the other 9,999.
        map->setSelectedElement(leaves.at(0));
        for (qsizetype i = 1; i < 10000; ++i)
            map->toggleSelection(leaves.at(i * step), false);
        state.ResumeTiming();
        map->deleteSelection();
        state.PauseTiming();
        benchmark::DoNotOptimize(map->nodes().size());
        map.reset();
        // The clock has to run again before the loop goes round, as the library stops it itself
        // after the last round.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteTopics)
    ->ArgName("shape")
    ->Arg(Balanced)
    ->Arg(Wide)
    ->Unit(benchmark::kMillisecond);

// 20,000 topics added one by one under one topic, or ten under each of 2,000 topics.
void BM_AddChildren(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    constexpr int Added = 20000;
    for (auto _ : state) {
        state.PauseTiming();
        auto map = std::make_unique<MindMap>();
        // A new map each round keeps the parents from starting with the children of the round
        // before.
        map->newMindMap(QStringLiteral("bench"), true, QStringLiteral("Central theme"));
        MindMapNode *theme = map->centralThemes().constFirst().get();
        QList<MindMapNode *> parents;
        if (shape == Balanced) {
            for (int i = 0; i < Added / 10; ++i)
                parents.append(map->addMindMapNodeAsChild(theme, {0, 0}));
        } else {
            parents.append(map->addMindMapNodeAsChild(theme, {0, 0}));
        }
        state.ResumeTiming();
        for (int i = 0; i < Added; ++i)
            map->addMindMapNodeAsChild(parents.at(i % parents.size()), {double(i), 0});
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Added);
}
BENCHMARK(BM_AddChildren)
    ->ArgName("shape")
    ->Arg(Balanced)
    ->Arg(Wide)
    ->Unit(benchmark::kMillisecond);

} // namespace
