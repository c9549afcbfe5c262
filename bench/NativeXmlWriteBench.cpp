// Writing native documents: saving, undo snapshots and copying of generated maps.

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Pasteboard.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// Ten children per topic, breadth first, every topic with a short text and each tenth with a
// label.
std::unique_ptr<MindMap> generatedMap(int topicCount)
{
    auto map = std::make_unique<MindMap>();
    MindMapNode *theme = map->internalAddCentralTheme(QStringLiteral("Central theme"));
    QList<MindMapNode *> parents {theme};
    int count = 1;
    for (qsizetype next = 0; count < topicCount; ++next) {
        MindMapNode *parent = parents.at(next);
        for (int i = 0; i < 10 && count < topicCount; ++i, ++count) {
            MindMapNode *node = map->addMindMapNodeAsChild(parent, {double(count), 0});
            node->setText(QStringLiteral("Topic number ") + QString::number(count), 1);
            if (count % 10 == 0)
                node->addLabel()->setText(QStringLiteral("label"), 1);
            parents.append(node);
        }
    }
    return map;
}

void BM_WriteNativeDocument(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = generatedMap(topicCount);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray data = OvmxMindMapWriter::writeMindMap(map.get());
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_WriteNativeDocument)
    ->ArgName("topics")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The snapshot every command takes before it changes the map.
void BM_CaptureUndoState(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = generatedMap(topicCount);
    map->setSelectedElement(map->nodes().constLast().get());
    for (auto _ : state) {
        const MindMapUndoState data = OvmxMindMapWriter::captureUndoState(map.get());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_CaptureUndoState)
    ->ArgName("topics")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Copying the whole map from its central theme onto an in-memory pasteboard.
void BM_CopyWholeMap(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    const std::unique_ptr<MindMap> map = generatedMap(topicCount);
    map->setSelectedElement(map->centralThemes().constFirst().get());
    MemoryPasteboard pasteboard;
    ServiceRegistry<Pasteboard>::registerService(&pasteboard);
    // Copying empties the clipboard image store, so it gets a folder of its own.
    QTemporaryDir clipboardFolder;
    CustomImageStore::initClipboardImageStore(clipboardFolder.path());
    for (auto _ : state)
        OvmxMindMapWriter::copySelectionToClipboard(map.get());
    CustomImageStore::resetSharedImageStores();
    ServiceRegistry<Pasteboard>::registerService(nullptr);
    state.SetItemsProcessed(state.iterations() * topicCount);
}
BENCHMARK(BM_CopyWholeMap)->ArgName("topics")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
