// The map-wide spell check over a large map: the first Find Next (collecting the elements and
// walking to the first misspelled word) and a whole check through to its end.

#include "app/editor/text/MindMapSpellChecker.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/system/SpellChecker.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int TopicCount = 5000;

class BenchHost : public MindMapSpellCheckHost
{
public:
    MindMap *spellCheckedMindMap() const override { return map; }
    int autoFocusMode() const override { return 0; }
    void setAutoFocusMode(int) override { }
    MindMap *map = nullptr;
};

SpellChecker &englishChecker()
{
    static SpellChecker checker;
    static const bool loaded = checker.setLanguage(SpellChecker::DefaultLanguage);
    (void)loaded;
    return checker;
}

// Ten children per topic, breadth first; every topic holds a short correct sentence, and every
// `misspelledEvery`-th topic (counting from `firstMisspelled`) one wrong word.
std::unique_ptr<MindMap> buildMap(int firstMisspelled, int misspelledEvery)
{
    static const char *sentences[] = {
        "Review the quarterly budget with the finance team",
        "Collect feedback from customers about the new release",
        "Prepare the slides for Monday's planning meeting",
        "Write down open questions and possible answers",
    };
    auto map = std::make_unique<MindMap>();
    QList<MindMapNode *> nodes;
    nodes.reserve(TopicCount);
    for (int i = 0; i < TopicCount; ++i) {
        MindMapNode *node = map->addNodeLoadingAtLocation({});
        if (i > 0)
            node->setParent(nodes.at((i - 1) / 10));
        QString text = QString::fromLatin1(sentences[i % 4]);
        if (i >= firstMisspelled && (i - firstMisspelled) % misspelledEvery == 0)
            text += QStringLiteral(" recieve");
        node->setText(text, 1);
        nodes.append(node);
    }
    for (const auto &node : map->nodes())
        node->loaded();
    map->rethinkCentralThemes();
    return map;
}

// The first misspelled word sits in the very last topic: the whole map is walked once.
void BM_SpellCheckToFirstMisspelling(benchmark::State &state)
{
    std::unique_ptr<MindMap> map = buildMap(TopicCount - 1, TopicCount);
    SpellChecker &checker = englishChecker(); // the dictionary loads outside the timing
    BenchHost host;
    host.map = map.get();
    for (auto _ : state) {
        MindMapSpellChecker check(&host, nullptr, &checker);
        check.checkSpelling();
        if (check.misspelled() != QLatin1String("recieve"))
            state.SkipWithError("the misspelled word was not found");
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
}
BENCHMARK(BM_SpellCheckToFirstMisspelling)->Unit(benchmark::kMillisecond);

// A whole check: Find Next through the 100 misspelled words to the end of the map.
void BM_SpellCheckToEnd(benchmark::State &state)
{
    std::unique_ptr<MindMap> map = buildMap(25, TopicCount / 100);
    SpellChecker &checker = englishChecker();
    BenchHost host;
    host.map = map.get();
    for (auto _ : state) {
        MindMapSpellChecker check(&host, nullptr, &checker);
        int found = 0;
        check.checkSpelling();
        while (check.isBusy()) {
            ++found;
            check.checkSpelling();
        }
        if (found != 100)
            state.SkipWithError("not every misspelled word was found");
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
}
BENCHMARK(BM_SpellCheckToEnd)->Unit(benchmark::kMillisecond);

} // namespace
