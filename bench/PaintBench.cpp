// Painting a 10,000-topic map: open, layout and full paint into a 4000 x 4000 picture, and a
// repaint of a 400 x 300 piece of it, as the map view does while scrolling.

#include "RenderFixtures.h"

#include "core/formats/MindMapFormats.h"
#include "core/model/MindMap.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/render/TextLayoutCache.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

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
