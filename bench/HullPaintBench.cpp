// Painting the layers beneath the topics: a map of 500 branch hulls nested ten deep, and a matrix
// branch of 5,000 cells. The maps are laid out once; each iteration is one full paint pass.

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/RenderingStartup.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Times whole paint passes over two generated maps, drawn into an off-screen picture. Each
// benchmark starts the rendering, builds its map and hands it to the shared paint loop, which
// works out the selection and its bounds before the clock starts. Both builders end in the same
// three steps, themes, layout request and validation, so that a map arrives with its layout done
// and only painting is measured.
constexpr int ChainCount = 50;
constexpr int HullDepth = 10;
constexpr int MatrixRows = 50;
constexpr int MatrixColumns = 100;
constexpr int PictureSide = 4000;

MindMapNode *topic(MindMap &map, MindMapNode *parent, const QPointF &at, const QString &text)
{
    MindMapNode *node = map.addMindMapNodeAsChild(parent, at);
    node->setText(text, 1);
    return node;
}

// 50 branches, each a chain of ten topics that all show a hull, so every hull encloses the nine
// below it.
std::unique_ptr<MindMap> nestedHullMap()
{
    auto map = std::make_unique<MindMap>();
    map->newMindMap(QString(), false, QString());
    MindMapNode *theme = topic(*map, nullptr, {0, 0}, QStringLiteral("Hulls"));
    for (int chain = 0; chain < ChainCount; ++chain) {
        MindMapNode *parent = theme;
        // Centres the chains around y = 0, 90 units apart: chain 0 starts at -2250, chain 25 at 0
        // and chain 49 at 2160.
        const double y = (chain - ChainCount / 2) * 90.0;
        for (int depth = 0; depth < HullDepth; ++depth) {
            parent = topic(*map, parent, {200.0 + depth * 120, y + (depth % 2) * 20},
                           QStringLiteral("level %1").arg(depth + 1));
            // Parent already points at the new topic here, so the theme itself gets no hull.
            parent->assureHullStyle();
        }
        topic(*map, parent, {200.0 + HullDepth * 120, y}, QStringLiteral("leaf"));
    }
    map->rethinkCentralThemes();
    map->requestLayout();
    map->validateElementStates();
    return map;
}

std::unique_ptr<MindMap> matrixMap()
{
    auto map = std::make_unique<MindMap>();
    map->newMindMap(QString(), false, QString());
    MindMapNode *root = topic(*map, nullptr, {0, 0}, QStringLiteral("Matrix"));
    root->setDefaultLayoutMode(8);
    for (int row = 0; row < MatrixRows; ++row) {
        MindMapNode *head = topic(*map, root, {}, QStringLiteral("row %1").arg(row));
        for (int column = 0; column < MatrixColumns; ++column)
            topic(*map, head, {}, QStringLiteral("%1").arg(column));
    }
    map->rethinkCentralThemes();
    map->requestLayout();
    map->validateElementStates();
    return map;
}

void paintWhole(benchmark::State &state, MindMap &map)
{
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(&map, false);
    const QRectF area = visualAreaToImageBounds(selection.visualArea());
    QImage image(PictureSide, PictureSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The smaller ratio fits the whole area: 2000 by 1000 units gives min(2, 4) = 2, so 4000
        // by 2000 pixels are covered. Both sides of the area must be above zero, as they divide.
        const double scale = std::min(PictureSide / area.width(), PictureSide / area.height());
        painter.scale(scale, scale);
        // Comes after the scale so that the offset counts in map units; the top left corner of the
        // area lands on pixel 0, 0.
        painter.translate(-area.topLeft());
        MindMapPainter::paintMindMap(painter, selection, 0);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_PaintNestedHulls(benchmark::State &state)
{
    initRendering();
    std::unique_ptr<MindMap> map = nestedHullMap();
    state.counters["hulls"] = double(map->branchHulls().size());
    paintWhole(state, *map);
}
BENCHMARK(BM_PaintNestedHulls)->Unit(benchmark::kMillisecond);

void BM_PaintMatrix(benchmark::State &state)
{
    initRendering();
    std::unique_ptr<MindMap> map = matrixMap();
    paintWhole(state, *map);
    // Counts the 5,000 cells of a pass and leaves out the 50 row heads and the root.
    state.SetItemsProcessed(state.iterations() * MatrixRows * MatrixColumns);
}
BENCHMARK(BM_PaintMatrix)->Unit(benchmark::kMillisecond);

} // namespace
