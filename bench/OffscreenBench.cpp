// Exports of generated maps: PDF and EPS of 10,000 topics, PNG (painted and encoded in bands) of
// 1,000 to 100,000 topics, with the file size as a counter. The spread map's lines reach from a
// topic's row to its children's rows ten times further down, so their length, and the pixels the
// picture has to draw, grow with the square of the topics; the listed map's lines are short, as
// a laid-out map's are, so its picture grows with the topics.

#include "OffscreenFixtures.h"
#include "RenderFixtures.h"

#include "core/model/MindMap.h"
#include "core/model/MindMapExportOptions.h"
#include "core/model/interfaces/MindMapRenderingView.h"
#include "core/render/MindMapPainter.h"
#include "core/render/OffscreenRenderer.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryFile>

namespace {

void exportBench(benchmark::State &state, MapRenderingFormat format)
{
    initRendering();
    const std::unique_ptr<MindMap> map = spreadMap(int(state.range(0)));
    map->validateElementStates();
    MindMapExportOptions options;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = format == MapRenderingFormat::PDF
            ? MindMapRenderingView::pdfDataWithMindMap(map.get(), options)
            : MindMapRenderingView::epsDataWithMindMap(map.get(), options);
        if (data.isEmpty()) {
            state.SkipWithError("the export gave nothing");
            break;
        }
        bytes = data.size();
    }
    state.counters["bytes"] = double(bytes);
}

void BM_PdfExport(benchmark::State &state)
{
    exportBench(state, MapRenderingFormat::PDF);
}
BENCHMARK(BM_PdfExport)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EpsExport(benchmark::State &state)
{
    exportBench(state, MapRenderingFormat::EPS);
}
BENCHMARK(BM_EpsExport)->Arg(10000)->Unit(benchmark::kMillisecond);

// A quarter of full size keeps the 100,000-topic picture to a few hundred megapixels. The file
// is streamed to disk as the export does.
void pngExportBench(benchmark::State &state, const std::unique_ptr<MindMap> &map)
{
    MindMapExportOptions options;
    options.setScaleFactor(0.25);
    qint64 bytes = 0;
    for (auto _ : state) {
        QTemporaryFile file;
        if (!file.open()
            || !OffscreenRenderer::writeBitmap(map.get(), MapRenderingFormat::PNG, options,
                                               &file)) {
            state.SkipWithError("the export gave nothing");
            break;
        }
        bytes = file.size();
    }
    state.counters["bytes"] = double(bytes);
}

void BM_PngExport(benchmark::State &state)
{
    initRendering();
    const std::unique_ptr<MindMap> map = spreadMap(int(state.range(0)));
    map->validateElementStates();
    pngExportBench(state, map);
}
BENCHMARK(BM_PngExport)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PngExportListed(benchmark::State &state)
{
    initRendering();
    const std::unique_ptr<MindMap> map = generatedMap(int(state.range(0)));
    map->validateElementStates();
    pngExportBench(state, map);
}
BENCHMARK(BM_PngExportListed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Thumbnail256(benchmark::State &state)
{
    initRendering();
    const std::unique_ptr<MindMap> map = spreadMap(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MindMapPainter::createThumbnailImage(map.get(), QSize(256, 256), 0x808));
}
BENCHMARK(BM_Thumbnail256)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The application's own thumbnail of a map (108 x 72), drawn exactly or with the view's cheaper
// picture of what is too small to see (1).
void BM_ApplicationThumbnail(benchmark::State &state)
{
    initRendering();
    const std::unique_ptr<MindMap> map = spreadMap(int(state.range(0)));
    const quint32 options = state.range(1) ? paintFlagLevelOfDetail : 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MindMapPainter::createThumbnailImage(map.get(), QSize(108, 72), options));
    }
}
BENCHMARK(BM_ApplicationThumbnail)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
