// Painting a 10,000-topic map: open, layout and full paint into a 4000 x 4000 picture, a
// repaint of a 400 x 300 piece of it, as the map view does while scrolling, and a repaint of the
// view where the most long lines cross, at three zoom levels.

#include "OffscreenFixtures.h"
#include "RenderFixtures.h"

#include "core/formats/MindMapFormats.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/render/TextLayoutCache.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int TopicCount = 10000;
constexpr int PictureSide = 4000;

const QByteArray &nativeDocument()
{
    static const QByteArray data = [] {
        std::unique_ptr<MindMap> map = generatedMap(TopicCount);
        return map->dataOfType(ImportFormatNativeXML);
    }();
    return data;
}

// Maps the visual area into the picture, keeping its proportions.
void fitInto(QPainter &painter, const QRectF &area, const QSizeF &size)
{
    const double scale = std::min(size.width() / area.width(), size.height() / area.height());
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
}

void BM_OpenLayoutAndPaint(benchmark::State &state)
{
    initRendering();
    const QByteArray &data = nativeDocument();
    QImage image(PictureSide, PictureSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A freshly opened file: no text laid out yet.
        TextLayoutCache::threadCache().clear();
        MindMap map;
        map.readFromData(data, QString(), ImportFormatNativeXML);
        map.requestLayout();
        map.validateElementStates();
        const MindMapPaintSelection selection
            = MindMapPaintSelection::mindMapPaintSelection(&map, false);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        fitInto(painter, visualAreaToImageBounds(selection.visualArea()), image.size());
        MindMapPainter::paintMindMap(painter, selection, 0);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetItemsProcessed(state.iterations() * TopicCount);
}
BENCHMARK(BM_OpenLayoutAndPaint)->Unit(benchmark::kMillisecond)->Iterations(4);

// The share of opening and validating (which lays the map out) in the first benchmark.
void BM_OpenAndLayout(benchmark::State &state)
{
    initRendering();
    const QByteArray &data = nativeDocument();
    for (auto _ : state) {
        MindMap map;
        map.readFromData(data, QString(), ImportFormatNativeXML);
        map.requestLayout();
        map.validateElementStates();
        benchmark::DoNotOptimize(&map);
    }
}
BENCHMARK(BM_OpenAndLayout)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_FullPaint(benchmark::State &state)
{
    initRendering();
    std::unique_ptr<MindMap> map = generatedMap(TopicCount);
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(map.get(), false);
    QImage image(PictureSide, PictureSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        fitInto(painter, visualAreaToImageBounds(selection.visualArea()), image.size());
        MindMapPainter::paintMindMap(painter, selection, 0);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond)->Iterations(4);

// The editor's repaint of a dirty 400 x 300 rectangle at 100 %: the painter clips by bounds.
void BM_ClippedRepaint(benchmark::State &state)
{
    initRendering();
    std::unique_ptr<MindMap> map = generatedMap(TopicCount);
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(map.get(), false);
    const QRectF area = selection.visualArea();
    const QRectF dirty(area.center(), QSizeF(400, 300));
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-dirty.topLeft());
        painter.setClipRect(dirty);
        MindMapPainter::paintMindMap(painter, selection, paintFlagDesigning, dirty);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ClippedRepaint)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The map of bench/big_map_file, laid out as the editor shows it.
MindMap &bigSpreadMap()
{
    static const std::unique_ptr<MindMap> map = [] {
        initRendering();
        std::unique_ptr<MindMap> made = spreadMap(TopicCount);
        made->validateElementStates();
        return made;
    }();
    return *map;
}

// The editor's repaint of a 1200 x 800 view over that region, at 25 %, 100 % and 400 %.
void BM_LongLinesRepaint(benchmark::State &state)
{
    MindMap &map = bigSpreadMap();
    const MindMapPaintSelection selection = MindMapPaintSelection::wholeMapForView(&map);
    const double zoom = double(state.range(0)) / 100.0;
    const QSizeF view(1200, 800);
    const QRectF clip(longLinesRegion(map) - QPointF(view.width(), view.height()) / (2 * zoom),
                      view / zoom);
    QImage image(view.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(zoom, zoom);
        painter.translate(-clip.topLeft());
        MindMapPainter::paintMindMap(painter, selection,
                                     paintFlagDesigning | paintFlagLevelOfDetail, clip);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_LongLinesRepaint)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
