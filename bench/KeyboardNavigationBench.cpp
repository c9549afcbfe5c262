// The arrow keys' geometric search on a free-form map of 5,000 topics.

#include "app/editor/KeyboardHandler.h"
#include "core/layout/CoreServices.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/interfaces/MindMapNodeEditor.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>

namespace {

// Times the geometric arrow-key search, once as a bare cone search and once as a whole key press.
// Main sets up the application and the core services, then builds one scattered map that both
// benchmarks share through a global pointer. The map comes bundled with a stub view and the key
// handler, which is given that view and not the map. The cone search gets its start topic and
// candidates directly, while the key press works from the map's selection.
constexpr int TopicCount = 5000;

// Only what the handler asks of the view.
class BenchEditor : public MindMapNodeEditor
{
public:
    explicit BenchEditor(MindMap *map)
        : m_map(map)
    { }
    MindMap *mindMap() const override { return m_map; }
    void mindMapLoaded(qint32) override { }
    void startEditingNewNode(MindMapNode *, const MindMapUndoState &) override { }
    void startEditingExistingNode(MindMapNode *) override { }
    void startEditingText(MindMapText *, const MindMapUndoState &, bool) override { }
    void cancelEditorModes() override { }
    void mindMapChanged() override { }
    void selectedElementChanged() override { }
    void updateElementTools(MindMapElement *) override { }
    void scrollElementVisible(MindMapElement *) override { }
    void scrollElementVisible(MindMapElement *, bool) override { }
    void scrollElementToCenter(MindMapElement *) override { }
    void scrollElementToCenter(MindMapElement *, bool) override { }
    void scrollMindMapToCenter() override { }
    std::shared_ptr<BezierPath> buildDragSelectorPath() override { return nullptr; }
    NodeCreatorTools *elementTools() override { return nullptr; }
    void createToolInvokedAt(const QPointF &) override { }
    void createToolMoved(qint64) override { }
    void hideTopicToolLongPressed(const QPointF &) override { }
    void relinkRelationTo(bool, const QPointF &) override { }
    void relinkRelationToolMoved(bool, const QPointF &) override { }
    void invokeElementActionBar() override { }
    void openFullSizeImage() override { }
    QImage getFullSizeImage(MindMapImage *) override { return {}; }
    QImage getFullSizeEmbeddedImage(MindMapNode *) override { return {}; }
    void enterGroupEditMode() override { }
    void getEditorScrollState(MindMapEditorScrollState *) override { }
    void setEditorScrollState(MindMapEditorScrollState *) override { }
    bool isReadOnly() const override { return false; }
    bool isFocused() const override { return true; }

private:
    MindMap *m_map;
};

// A free-form theme with 4,999 children scattered over 20,000 x 20,000 units (fixed seed).
struct ScatteredMap
{
    ScatteredMap()
        : editor(&map)
        , handler(&editor)
    {
        theme = map.addMindMapNodeAsChild(nullptr, {});
        map.rethinkCentralThemes();
        theme->setLayout(1, 6, 0);
        QRandomGenerator random(31);
        // Starts at 1 because the theme is the first of the 5,000 topics. Each coordinate falls
        // between -10000 and just below 10000.
        for (int i = 1; i < TopicCount; ++i) {
            MindMapNode *node = map.addMindMapNodeAsChild(theme, {});
            node->setLocation(
                QPointF(random.bounded(20000.0) - 10000, random.bounded(20000.0) - 10000));
        }
        // Plain pointers to topics the map owns, so none may be removed while the list is in use.
        for (const auto &node : map.nodes())
            candidates.append(node.get());
    }

    // The order of these three matters: members are initialised as declared, and the editor needs
    // the map, the handler the editor. They are destroyed in reverse.
    MindMap map;
    BenchEditor editor;
    KeyboardHandler handler;
    MindMapNode *theme = nullptr;
    QList<MindMapNode *> candidates;
};

// Made in main, after the application and before the benchmarks run.
ScatteredMap *sharedMap = nullptr;

ScatteredMap &scatteredMap()
{
    return *sharedMap;
}

// One cone of the search over the whole candidate list.
void BM_ConeSearch5000(benchmark::State &state)
{
    ScatteredMap &fixture = scatteredMap();
    MindMapNode *from = fixture.candidates.at(TopicCount / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            KeyboardHandler::findNode(from, fixture.candidates, 0, M_PI / 7, 1000000));
    }
}
BENCHMARK(BM_ConeSearch5000)->Unit(benchmark::kMicrosecond);

// A whole key press from a topic: candidates gathered, cones tried, the result selected.
void BM_ArrowKeyGeometric5000(benchmark::State &state)
{
    ScatteredMap &fixture = scatteredMap();
    const quint32 keys[]
        = {RightArrowFunctionKey, DownArrowFunctionKey, LeftArrowFunctionKey, UpArrowFunctionKey};
    qsizetype index = 0;
    for (auto _ : state) {
        // Steps through positions 1 to 4999 and leaves out 0: rounds 0, 1 and 2 start from 1, 2921
        // and 842. As 7919 and 4999 share no factor, each position comes up once before any
        // repeats.
        MindMapNode *from = fixture.candidates.at(1 + (index * 7919) % (TopicCount - 1));
        // The handler is given only the key, so the start topic has to be selected first; the
        // press before may have moved the selection. This step is timed too.
        fixture.map.setSelectedElement(from);
        benchmark::DoNotOptimize(fixture.handler.arrowKeyPressed(keys[index % 4]));
        ++index;
    }
}
BENCHMARK(BM_ArrowKeyGeometric5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the application object, which picks its platform plugin when constructed. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerCoreServices();
    ScatteredMap map;
    sharedMap = &map;
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; any other argument left over ends the program
    // before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
