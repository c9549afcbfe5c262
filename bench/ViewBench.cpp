// Frames of the map view at 1280 x 800 on generated maps of 1,000 and 10,000 topics: a full
// repaint at zoom 1.0, 0.4 and 0.2, a pan tick, a zoom tick and a drag tick, each with its
// repaint; a repaint and a pan tick at the theme of a flat and a balanced map of 20,000 and
// 100,000 topics. Target: p95 under 16 ms at 1,000 topics and under 33 ms at 10,000. Each benchmark
// reports the p95 of its frames (milliseconds) as a counter. Also the tool-tip lookup of a
// resting pointer on 5,000 topics.

#include "RenderFixtures.h"
#include "WideMaps.h"

#include "app/editor/MindMapViewer.h"
#include "core/layout/CoreServices.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"
#include "platform/foundation/Clock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace {

const QSize ViewSize(1280, 800);

// One generated map per size, kept for all benchmarks (generating 10,000 topics takes a while)
// and released by main while the application object still exists.
std::map<int, std::unique_ptr<MindMap>> sharedMaps;

MindMap *sharedMap(int topicCount)
{
    std::unique_ptr<MindMap> &map = sharedMaps[topicCount];
    if (!map) {
        map = generatedMap(topicCount);
        map->setEnabled(true);
        map->validateElementStates();
    }
    return map.get();
}

struct Frame
{
    explicit Frame(int topicCount)
        : Frame(sharedMap(topicCount))
    { }
    explicit Frame(MindMap *shown)
        : map(shown)
        , image(ViewSize, QImage::Format_ARGB32_Premultiplied)
    {
        view.setClock(&clock);
        view.resize(ViewSize);
        view.setMindMap(map);
        map->setSelectedElement(nullptr);
        // Start at the top of the map, where its columns are full.
        view.setPosition({0, 0});
    }
    ~Frame() { view.setMindMap(nullptr); }

    void paint()
    {
        QPainter painter(&image);
        view.paintMap(painter, QRectF(QPointF(), QSizeF(ViewSize)));
    }

    ManualClock clock;
    MindMap *map;
    MindMapViewer view;
    QImage image;
};

// Times each iteration of `step` (which paints) and reports the 95th percentile.
template<typename Step> void timeFrames(benchmark::State &state, Step step)
{
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

void BM_ViewRepaint(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    frame.view.setUserScaleFactor(state.range(1) / 100.0);
    frame.view.setPosition({0, 0});
    frame.paint();
    timeFrames(state, [&] { frame.paint(); });
}
BENCHMARK(BM_ViewRepaint)
    ->ArgsProduct({{1000, 10000}, {100, 40, 20}})
    ->Unit(benchmark::kMillisecond);

// One theme with every other topic as its child ("flat") beside ten children a topic
// ("spread"), the view at the theme: a full repaint, and a pan tick with its repaint. A flat
// map's lines all pass through the view near its theme.
std::map<std::pair<int, int>, std::unique_ptr<MindMap>> shapedMaps;

MindMap *sharedShapedMap(int shape, int topicCount)
{
    std::unique_ptr<MindMap> &map = shapedMaps[{shape, topicCount}];
    if (!map) {
        map = shapedMap(shape ? MapShape::Flat : MapShape::Spread, topicCount);
        map->setEnabled(true);
        map->validateElementStates();
    }
    return map.get();
}

void atTheme(Frame &frame)
{
    const MindMapNode *theme = frame.map->nodes().at(0).get();
    frame.view.setPosition(QPointF());
    const QPointF at = frame.view.mapToViewSpace(theme->location());
    frame.view.scrollBy(at.x() - ViewSize.width() / 2.0, at.y() - ViewSize.height() / 2.0);
}

void BM_ViewRepaintShaped(benchmark::State &state)
{
    Frame frame(sharedShapedMap(int(state.range(0)), int(state.range(1))));
    atTheme(frame);
    frame.paint();
    timeFrames(state, [&] { frame.paint(); });
}
BENCHMARK(BM_ViewRepaintShaped)
    ->ArgNames({"flat", "topics"})
    ->ArgsProduct({{0, 1}, {20000, 100000}})
    ->Unit(benchmark::kMillisecond);

void BM_ViewPanTickShaped(benchmark::State &state)
{
    Frame frame(sharedShapedMap(int(state.range(0)), int(state.range(1))));
    atTheme(frame);
    frame.paint();
    int step = 0;
    timeFrames(state, [&] {
        const int direction = (step++ / 20) % 2 ? -1 : 1;
        frame.view.scrollBy(7 * direction, 3 * direction);
        frame.paint();
    });
}
BENCHMARK(BM_ViewPanTickShaped)
    ->ArgNames({"flat", "topics"})
    ->ArgsProduct({{0, 1}, {20000, 100000}})
    ->Unit(benchmark::kMillisecond);

void BM_ViewPanTick(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    frame.paint();
    int step = 0;
    timeFrames(state, [&] {
        // Back and forth, so the view stays over the same part of the map.
        const int direction = (step++ / 20) % 2 ? -1 : 1;
        frame.view.scrollBy(7 * direction, 3 * direction);
        frame.paint();
    });
}
BENCHMARK(BM_ViewPanTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ViewZoomTick(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    frame.paint();
    const QPointF focus(640, 400);
    bool zoomingIn = false;
    timeFrames(state, [&] {
        if (frame.view.userScaleFactor() >= 1.5)
            zoomingIn = false;
        else if (frame.view.userScaleFactor() <= 0.5)
            zoomingIn = true;
        frame.view.userScale(
            zoomingIn ? frame.view.getZoomInScaleStep() : frame.view.getZoomOutScaleStep(), focus);
        frame.paint();
    });
}
BENCHMARK(BM_ViewZoomTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void sendMouse(MindMapViewer &view, QEvent::Type type, const QPointF &point)
{
    QMouseEvent event(type, point, view.mapToGlobal(point),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

void BM_ViewDragTick(benchmark::State &state)
{
    Frame frame(int(state.range(0)));
    // A topic of the second level, dragged with its branch along a small circle.
    MindMapNode *dragged = frame.map->nodes().at(2).get();
    const QPointF pressed = frame.view.mapToViewSpace(dragged->location());
    sendMouse(frame.view, QEvent::MouseButtonPress, pressed);
    sendMouse(frame.view, QEvent::MouseMove, pressed + QPointF(10, 10));
    frame.paint();
    int step = 0;
    timeFrames(state, [&] {
        const double angle = (step++ % 36) * 10 * M_PI / 180;
        sendMouse(frame.view, QEvent::MouseMove,
                  pressed + QPointF(60 * std::cos(angle), 60 * std::sin(angle)));
        frame.paint();
    });
    // Escape puts the map back for the next benchmark.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&frame.view, &escape);
    sendMouse(frame.view, QEvent::MouseButtonRelease, pressed);
}
BENCHMARK(BM_ViewDragTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The tool tip under a resting pointer, found by walking the visible topics when Qt asks; every
// tenth topic carries a note. The points sweep the view on a grid, so hits and misses alternate.
void BM_ToolTipHitTest(benchmark::State &state)
{
    const int topicCount = int(state.range(0));
    std::unique_ptr<MindMap> map = generatedMap(topicCount);
    map->setEnabled(true);
    int index = 0;
    for (const auto &node : map->nodes()) {
        if (index++ % 10 == 0)
            node->setNote(QStringLiteral("note"), 1);
    }
    map->validateElementStates();
    ManualClock clock;
    MindMapViewer view;
    view.setClock(&clock);
    view.resize(ViewSize);
    view.setMindMap(map.get());
    view.setPosition({0, 0});
    {
        QImage image(ViewSize, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        view.paintMap(painter, QRectF(QPointF(), QSizeF(ViewSize)));
    }
    int step = 0;
    qint64 hits = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const QPointF point((step * 37) % ViewSize.width(), (step * 53) % ViewSize.height());
        ++step;
        const auto start = std::chrono::steady_clock::now();
        const QString tip = view.toolTipAt(point);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tip);
        hits += !tip.isEmpty();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    view.setMindMap(nullptr);
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["p95_us"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["hit_ratio"] = double(hits) / double(times.size());
}
BENCHMARK(BM_ToolTipHitTest)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initRendering();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedMaps.clear();
    shapedMaps.clear();
    return 0;
}
