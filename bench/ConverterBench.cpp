// Outline conversion: a generated 10,000-topic Freemind file imported the way a document opens,
// and the imported map exported to OPML.

#include "core/formats/MindMapConverter.h"
#include "core/model/MindMap.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int TopicCount = 10000;

// Ten topics below every topic, numbered level by level up to 10,000; every tenth topic has a
// note of two paragraphs and every seventh a web link.
QByteArray generatedFreemindFile()
{
    // Children of topic i are the topics 10 * i + 1 to 10 * i + 10.
    QByteArray data("<map version=\"1.0.1\">\n");
    QList<std::pair<int, bool>> stack {{0, false}};
    while (!stack.isEmpty()) {
        auto [index, closing] = stack.takeLast();
        if (closing) {
            data += "</node>\n";
            continue;
        }
        data += "<node ID=\"ID_" + QByteArray::number(index) + "\" TEXT=\"Topic number "
            + QByteArray::number(index) + "\"";
        if (index % 7 == 3)
            data += " LINK=\"https://example.org/topics/" + QByteArray::number(index) + "\"";
        data += ">\n";
        if (index % 10 == 5)
            data
                += "<richcontent TYPE=\"NOTE\"><html><head></head><body><p>First line of the "
                   "note</p><p>Second line with <b>bold</b> text</p></body></html></richcontent>\n";
        stack.append({index, true});
        for (int child = 10 * index + 10; child >= 10 * index + 1; --child) {
            if (child < TopicCount)
                stack.append({child, false});
        }
    }
    return data + "</map>\n";
}

std::unique_ptr<MindMap> importedMap(const QByteArray &data)
{
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    MindMapConverter::importFromFreemind(map.get(), data);
    map->loadingCompleted();
    return map;
}

void BM_ImportFreemind(benchmark::State &state)
{
    const QByteArray data = generatedFreemindFile();
    for (auto _ : state) {
        std::unique_ptr<MindMap> map = importedMap(data);
        benchmark::DoNotOptimize(map->nodes().size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ImportFreemind)->Unit(benchmark::kMillisecond);

void BM_ExportOpml(benchmark::State &state)
{
    const std::unique_ptr<MindMap> map = importedMap(generatedFreemindFile());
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
