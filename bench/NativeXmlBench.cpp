// Reading native documents: a 10,000-topic map written by the native writer, then loaded the
// way a document opens.

#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int TopicCount = 10000;

// Ten main branches, each a tree of three levels below, every topic with a short text.
QByteArray generatedDocument()
{
    MindMap map;
    map.beginLoading();
    map.loadingCompleted();
    MindMapNode *theme = map.internalAddCentralTheme(QStringLiteral("Central theme"));
    QList<MindMapNode *> parents {theme};
    int count = 1;
    for (qsizetype next = 0; count < TopicCount; ++next) {
        MindMapNode *parent = parents.at(next);
        for (int i = 0; i < 10 && count < TopicCount; ++i, ++count) {
            MindMapNode *node = map.addMindMapNodeAsChild(parent, {double(count), 0});
            node->setText(QStringLiteral("Topic number ") + QString::number(count), 1);
            parents.append(node);
        }
    }
    return OvmxMindMapWriter::writeMindMap(&map);
}

void BM_ReadNativeDocument(benchmark::State &state)
{
    const QByteArray data = generatedDocument();
    for (auto _ : state) {
        auto map = std::make_unique<MindMap>();
        map->beginLoading();
        const bool read = OvmxMindMapReader::readMindMap(map.get(), data);
        benchmark::DoNotOptimize(read);
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ReadNativeDocument)->Unit(benchmark::kMillisecond);

// Reading plus completing the load (styles, visibility, validation and layout).
void BM_OpenNativeDocument(benchmark::State &state)
{
    const QByteArray data = generatedDocument();
    for (auto _ : state) {
        auto map = std::make_unique<MindMap>();
        map->beginLoading();
        OvmxMindMapReader::readMindMap(map.get(), data);
        map->loadingCompleted();
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
}
BENCHMARK(BM_OpenNativeDocument)->Unit(benchmark::kMillisecond);

} // namespace
