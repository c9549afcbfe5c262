// The view's cheaper picture at low zoom, the clipping of topics to the repainted rectangle, and
// the cache of laid-out texts the painter draws from.

#include "RecordingPaintDevice.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/PaintPrimitives.h"
#include "core/render/RenderingStartup.h"
#include "core/render/TextLayoutCache.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/text/TextMeasureCache.h"
#include "platform/graphics/BezierPath.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// How far apart two pixels are: the largest difference of their colour channels.
int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

const QColor Fill(250, 200, 40);
const QColor Outline(200, 20, 20);
const QColor Ink(10, 60, 160);
const QColor Line(20, 160, 20);

struct TwoTopics
{
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *child = nullptr;

    explicit TwoTopics(double borderWidth = 2)
    {
        theme = map.addMindMapNodeAsChild(nullptr, {200, 100});
        theme->setText(QStringLiteral("Theme"), 1);
        child = map.addMindMapNodeAsChild(theme, {600, 100});
        child->setText(QStringLiteral("Child"), 1);
        for (MindMapNode *node : {theme, child}) {
            node->setCustomFillColor(Fill, Outline, Ink);
            node->style()->setPropCustomized(NodeStylePropBorderWidth, true);
            node->style()->setBorderWidth(borderWidth);
        }
        child->parentRelation()->style()->setPropCustomized(RelationStylePropColor, true);
        child->parentRelation()->style()->setColor(Line);
        map.rethinkCentralThemes();
        map.dropSelection();
        map.validateElementStates();
    }
};

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
        && std::abs(a.blue() - b.blue()) <= 3;
}

class LevelOfDetailTest : public testing::Test
{
protected:
    void SetUp() override { initRendering(); }

    static std::vector<PaintCall> record(MindMap &map, quint32 flags, double scale,
                                         const QRectF &clip = QRectF())
    {
        RecordingPaintDevice device;
        QPainter painter(&device);
        painter.scale(scale, scale);
        MindMapPainter::paintMindMap(painter, MindMapPaintSelection::wholeMapForView(&map), flags,
                                     clip);
        painter.end();
        return device.calls();
    }
    static QImage raster(MindMap &map, quint32 flags, double scale)
    {
        QImage image(900, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        MindMapPainter::paintMindMap(painter, MindMapPaintSelection::wholeMapForView(&map), flags);
        painter.end();
        return image;
    }
    static int count(const std::vector<PaintCall> &calls,
                     const std::function<bool(const PaintCall &)> &match)
    {
        return int(std::count_if(calls.begin(), calls.end(), match));
    }
    static bool isText(const PaintCall &call) { return call.kind == PaintCall::Text; }
    static bool isOutline(const PaintCall &call)
    {
        return call.stroked() && near(call.penColor(), Outline);
    }
    // A bar standing for a line of text: a fill in the text's colour.
    static bool isTextBar(const PaintCall &call)
    {
        return call.filled() && near(call.brushColor(), Ink);
    }
};

TEST_F(LevelOfDetailTest, ChangesNothingAtNormalZoomsNorForPicturesOutsideTheView)
{
    TwoTopics small(0.25);
    const quint32 view = paintFlagDesigning | paintFlagLevelOfDetail;
    for (double scale : {2.0, 1.0, 0.5}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(raster(small.map, view, scale), raster(small.map, paintFlagDesigning, scale));
    }
    // Nor in a thumbnail where the map can be read.
    const quint32 thumbnail = paintFlagThumbnail | paintFlagHighResThumbnail;
    EXPECT_EQ(raster(small.map, thumbnail | paintFlagLevelOfDetail, 0.5),
              raster(small.map, thumbnail, 0.5));
}

TEST_F(LevelOfDetailTest, LeavesOutWhatCannotShowAtLowZoom)
{
    const quint32 view = paintFlagDesigning;
    const quint32 thumbnail = paintFlagThumbnail | paintFlagHighResThumbnail;
    struct Case
    {
        double borderWidth;
        double scale;
        bool levelOfDetail;
        bool outline;
        bool letters;
        quint32 flags = view;
    };
    const Case cases[] = {
        // Without the flag everything is drawn as it is.
        {0.25, 0.2, false, true, true},
        {0.25, 0.05, false, true, true},
        {2.0, 0.05, false, true, true, thumbnail},
        // An outline under a tenth of a device pixel goes; a wider one stays.
        {0.25, 0.2, true, false, true},
        {2.0, 0.2, true, true, true},
        {0.25, 0.5, true, true, true},
        // Letters under about a pixel high become bars.
        {2.0, 0.05, true, true, false},
        // The same in a thumbnail that asks for it.
        {0.25, 0.05, true, false, false, thumbnail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.borderWidth << " scale " << c.scale
                                        << " lod " << c.levelOfDetail << " flags " << c.flags);
        TwoTopics small(c.borderWidth);
        const std::vector<PaintCall> calls
            = record(small.map, c.flags | (c.levelOfDetail ? paintFlagLevelOfDetail : 0), c.scale);
        EXPECT_EQ(count(calls, isOutline), c.outline ? 2 : 0);
        EXPECT_EQ(count(calls, isText) > 0, c.letters);
        EXPECT_EQ(count(calls, isTextBar), c.letters ? 0 : 2);
    }
}

TEST_F(LevelOfDetailTest, TextBarsCoverTheLinesAndKeepInside)
{
    TwoTopics small;
    small.child->setText(QStringLiteral("First line\nsecond"), 1);
    small.map.validateElementStates();
    const double scale = 0.05;
    const std::vector<PaintCall> calls
        = record(small.map, paintFlagDesigning | paintFlagLevelOfDetail, scale);
    const QRectF text(small.child->textOrigin() * scale, small.child->textSize() * scale);
    int bars = 0;
    for (const PaintCall &call : calls) {
        if (!isTextBar(call) || !text.contains(call.rect.center()))
            continue;
        ++bars;
        EXPECT_TRUE(text.adjusted(-0.01, -0.01, 0.01, 0.01).contains(call.rect)) << bars;
        EXPECT_LT(call.brushColor().alphaF(), 1.0);
    }
    EXPECT_EQ(bars, 2);
}

TEST_F(LevelOfDetailTest, BarsFromMeasuredSizesWithoutLayingTextsOut)
{
    const quint32 flags = paintFlagDesigning | paintFlagLevelOfDetail;
    for (double scale : {0.05, 0.01}) {
        SCOPED_TRACE(scale);
        TwoTopics small;
        small.child->setText(QStringLiteral("First line\nsecond"), 1);
        small.map.validateElementStates();
        // Measured texts give their bars without a layout...
        TextLayoutCache::threadCache().clear();
        const QImage measured = raster(small.map, flags, scale);
        EXPECT_EQ(TextLayoutCache::threadCache().misses(), 0);
        // ...and the same bars as laid-out ones, which texts not measured yet get.
        TextMeasureCache::shared().clear();
        EXPECT_EQ(raster(small.map, flags, scale), measured);
        EXPECT_GT(TextLayoutCache::threadCache().misses(), 0);
        EXPECT_EQ(count(record(small.map, flags, scale), isTextBar), 3);
    }
}

TEST_F(LevelOfDetailTest, WhatCoversNoPixelIsNeitherLaidOutNorPainted)
{
    // A branch below the child, which the walks can pass over whole.
    TwoTopics small;
    for (int i = 0; i < 3; ++i) {
        MindMapNode *leaf = small.map.addMindMapNodeAsChild(small.child, {900, 60.0 + 40 * i});
        leaf->setText(QStringLiteral("Leaf %1").arg(i), 1);
        leaf->setCustomFillColor(Fill, Outline, Ink);
    }
    small.map.validateElementStates();
    const quint32 thumbnail = paintFlagThumbnail | paintFlagHighResThumbnail;
    for (quint32 flags : {paintFlagDesigning, thumbnail}) {
        SCOPED_TRACE(flags);
        TextLayoutCache::threadCache().clear();
        TextMeasureCache::shared().clear();
        // Far below a pixel: nothing at all, and no text laid out for it.
        EXPECT_EQ(record(small.map, flags | paintFlagLevelOfDetail, 1e-5).size(), 0u);
        EXPECT_EQ(TextLayoutCache::threadCache().misses(), 0);
        // Which is what the exact picture shows there.
        EXPECT_EQ(raster(small.map, flags | paintFlagLevelOfDetail, 1e-5),
                  raster(small.map, flags, 1e-5));
        // At a scale where they show, topics, lines and texts are painted.
        const std::vector<PaintCall> shown
            = record(small.map, flags | paintFlagLevelOfDetail, 0.05);
        EXPECT_EQ(count(shown, isTextBar), 5);
        EXPECT_GT(count(shown, [](const PaintCall &call) { return near(call.penColor(), Line); }),
                  0);
    }
}

TEST_F(LevelOfDetailTest, ClipRectangleCullsTopicsEntirelyOutside)
{
    TwoTopics small;
    const QRectF child = small.child->bounds();
    struct Case
    {
        const char *name;
        QRectF clip;
        bool childPainted;
    };
    const Case cases[] = {
        {"no clip", QRectF(), true},
        {"around the theme", small.theme->bounds(), false},
        {"a corner of the child", QRectF(child.topLeft() - QPointF(50, 50), QSizeF(55, 55)), true},
        {"beyond the child", QRectF(child.right() + 5, child.top(), 100, 100), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PaintCall> calls = record(small.map, paintFlagDesigning, 1.0, c.clip);
        const bool childText = count(calls,
                                     [](const PaintCall &call) {
                                         return call.kind == PaintCall::Text
                                             && call.text.contains(QStringLiteral("Child"));
                                     })
            > 0;
        EXPECT_EQ(childText, c.childPainted);
    }
}

TEST(TextLayoutCacheTest, FollowsTextFontColourAndSize)
{
    TextLayoutCache &cache = TextLayoutCache::threadCache();
    cache.clear();
    const StyledText text(QStringLiteral("Budget"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    const QSizeF size(200, 40);
    cache.layout(text, size, font);
    EXPECT_EQ(cache.misses(), 1);
    cache.layout(text, size, font);
    EXPECT_EQ(cache.hits(), 1);

    StyledText coloured = text;
    coloured.setForegroundColor(Qt::red, 0, coloured.length());
    QFont bold = font;
    bold.setBold(true);
    QFont larger = font;
    larger.setPixelSize(15);
    struct Case
    {
        const char *name;
        StyledText text;
        QFont font;
        QSizeF size;
    };
    const Case changes[] = {
        {"text", StyledText(QStringLiteral("Budget!")), font, size},
        {"colour", coloured, font, size},
        {"weight", text, bold, size},
        {"font size", text, larger, size},
        {"container", text, font, QSizeF(30, 40)},
    };
    for (const Case &c : changes) {
        SCOPED_TRACE(c.name);
        const qint64 misses = cache.misses();
        const TextRenderer::Layout &layout = cache.layout(c.text, c.size, c.font);
        EXPECT_EQ(cache.misses(), misses + 1);
        const TextRenderer::Layout fresh = TextRenderer::layout(c.text, c.size, c.font);
        EXPECT_EQ(layout.usedSize(), fresh.usedSize());
        EXPECT_EQ(layout.lineCount(), fresh.lineCount());
    }
    // Each is found again as it was made.
    const qint64 misses = cache.misses();
    cache.layout(text, size, font);
    for (const Case &c : changes)
        cache.layout(c.text, c.size, c.font);
    EXPECT_EQ(cache.misses(), misses);
    cache.clear();
}

TEST_F(LevelOfDetailTest, CachedTextFollowsTheZoom)
{
    TwoTopics small;
    TextLayoutCache::threadCache().clear();
    const auto childText = [](const std::vector<PaintCall> &calls) {
        for (const PaintCall &call : calls) {
            if (call.kind == PaintCall::Text && call.text.contains(QStringLiteral("Child")))
                return call.rect;
        }
        return QRectF();
    };
    const QRectF atOne = childText(record(small.map, paintFlagDesigning, 1.0));
    const qint64 misses = TextLayoutCache::threadCache().misses();
    const QRectF atTwo = childText(record(small.map, paintFlagDesigning, 2.0));
    // The same layout, drawn twice as large.
    EXPECT_EQ(TextLayoutCache::threadCache().misses(), misses);
    ASSERT_FALSE(atOne.isEmpty());
    EXPECT_NEAR(atTwo.left(), 2 * atOne.left(), 0.5);
    EXPECT_NEAR(atTwo.width(), 2 * atOne.width(), 2);
    // A changed text is drawn as changed.
    small.child->setText(QStringLiteral("Child renamed"), 1);
    small.map.validateElementStates();
    bool renamed = false;
    for (const PaintCall &call : record(small.map, paintFlagDesigning, 2.0))
        renamed = renamed || call.text.contains(QStringLiteral("renamed"));
    EXPECT_TRUE(renamed);
}

TEST(RoundedRectPathCache, GivesTheOutlineOfEachRectangleAndRadius)
{
    const struct
    {
        QRectF rect;
        qreal radius;
    } cases[] = {
        {{10, 20, 120, 30}, 7}, {{10, 20, 120, 30}, 15}, {{10, 20, 120, 31}, 7},
        {{11, 20, 120, 30}, 7}, {{0, 0, 4, 4}, 7},       {{5, 5, 50, 20}, 0},
    };
    // Twice round, so the second time every outline comes from the cache.
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x"
                         << c.rect.height() << " r " << c.radius << " round " << round);
            BezierPath made;
            appendRoundedRect(made, c.rect, c.radius);
            const BezierPath cached = roundedRectPath(c.rect, c.radius);
            EXPECT_EQ(cached.painterPath(), made.painterPath());
            EXPECT_EQ(cached.elementCount(), made.elementCount());
        }
    }
}

// One theme whose children lie far above and below it, as an imported flat outline's do: each
// tapered line from the theme crosses a view of the theme with most of its length outside it.
struct WideTheme
{
    MindMap map;
    MindMapNode *theme = nullptr;

    WideTheme()
    {
        theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
        theme->setText(QStringLiteral("Theme"), 1);
        for (int index = 1; index <= 24; ++index) {
            const double y = (index % 2 ? -1 : 1) * (2000.0 + 1500.0 * index);
            MindMapNode *child = map.addMindMapNodeAsChild(theme, {400, y});
            child->setText(QStringLiteral("Child"), 1);
        }
        map.rethinkCentralThemes();
        map.dropSelection();
        map.validateElementStates();
    }
};

TEST_F(LevelOfDetailTest, TaperedLinesReachingFarBeyondTheViewAreCutToIt)
{
    WideTheme wide;
    const MindMapNode *child = wide.map.nodes().at(1).get();
    ASSERT_TRUE(child->parentRelation()->isTapered());
    const QRectF view(-300, -200, 600, 400);
    const quint32 flags = paintFlagDesigning | paintFlagLevelOfDetail;
    RecordingPaintDevice device(QPaintEngine::Raster);
    QPainter painter(&device);
    painter.setClipRect(view);
    MindMapPainter::paintMindMap(painter, MindMapPaintSelection::wholeMapForView(&wide.map), flags,
                                 view);
    painter.end();
    int drawn = 0;
    for (const PaintCall &call : device.calls()) {
        if (call.kind != PaintCall::Path && call.kind != PaintCall::Image)
            continue;
        ++drawn;
        // Within the reach of the line's width and smoothing beyond the view.
        EXPECT_TRUE(view.adjusted(-20, -20, 20, 20).contains(call.rect)) << call.rect.y();
    }
    EXPECT_GT(drawn, 0);

    // The pixels are those of the lines painted whole, up to the rasteriser's rounding: a few
    // levels of 255 at the edges of some.
    const auto picture = [&](quint32 paintFlags) {
        QImage image(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter onImage(&image);
        onImage.setRenderHint(QPainter::Antialiasing);
        onImage.translate(-view.topLeft());
        onImage.setClipRect(view);
        MindMapPainter::paintMindMap(onImage, MindMapPaintSelection::wholeMapForView(&wide.map),
                                     paintFlags, view);
        onImage.end();
        return image;
    };
    const QImage cut = picture(flags);
    const QImage whole = picture(paintFlagDesigning);
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < cut.height(); ++y) {
        for (int x = 0; x < cut.width(); ++x) {
            const QRgb a = cut.pixel(x, y);
            const QRgb b = whole.pixel(x, y);
            const int difference = channelDifference(a, b);
            differing += difference > 0;
            largest = std::max(largest, difference);
        }
    }
    EXPECT_LE(largest, 8);
    EXPECT_LT(differing, cut.width() * cut.height() / 100);
    EXPECT_NE(whole, QImage(whole.size(), whole.format()));
}

// One theme with a column of children far below and above it: all their tapered lines pass
// through the view near the theme, lying on each other there.
struct FlatFan
{
    MindMap map;

    explicit FlatFan(int children)
    {
        MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
        theme->setText(QStringLiteral("Theme"), 1);
        for (int index = 0; index < children; ++index) {
            const double y = (index - children / 2) * 40.0;
            MindMapNode *child
                = map.addMindMapNodeAsChild(theme, {index % 2 ? 350.0 : -350.0, y * 3});
            child->setText(QStringLiteral("Child"), 1);
        }
        map.rethinkCentralThemes();
        map.dropSelection();
        map.validateElementStates();
    }
};

TEST_F(LevelOfDetailTest, AWideTopicsLinesArePaintedTogetherAtTheCostOfTheirPixels)
{
    const QRectF view(-300, -200, 600, 400);
    const quint32 flags = paintFlagDesigning | paintFlagLevelOfDetail;
    // What the view's repaint hands the engine: the lines' fills and strokes grow with the
    // children no longer; they come as pictures of the repainted area.
    const auto calls = [&](FlatFan &fan) {
        RecordingPaintDevice device(QPaintEngine::Raster);
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(view);
        MindMapPainter::paintMindMap(painter, MindMapPaintSelection::wholeMapForView(&fan.map),
                                     flags, view);
        painter.end();
        int paths = 0;
        int images = 0;
        for (const PaintCall &call : device.calls()) {
            paths += call.kind == PaintCall::Path;
            images += call.kind == PaintCall::Image;
        }
        return std::pair(paths, images);
    };
    FlatFan small(100);
    FlatFan wide(600);
    ASSERT_TRUE(wide.map.nodes().at(1)->parentRelation()->isTapered());
    const auto [smallPaths, smallImages] = calls(small);
    const auto [widePaths, wideImages] = calls(wide);
    EXPECT_LE(widePaths, smallPaths + 8);
    EXPECT_LT(widePaths, 100);
    EXPECT_GE(wideImages, 1);

    // The picture is the one of the lines painted one by one, up to the rounding of the edges
    // where hundreds of them lie on each other.
    const auto picture = [&](quint32 paintFlags, double scale) {
        QImage image(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter onImage(&image);
        onImage.setRenderHint(QPainter::Antialiasing);
        onImage.translate(-view.topLeft() * scale);
        onImage.scale(scale, scale);
        const QRectF area(view.topLeft(), view.size() / scale);
        onImage.setClipRect(area);
        MindMapPainter::paintMindMap(onImage, MindMapPaintSelection::wholeMapForView(&wide.map),
                                     paintFlags, area);
        onImage.end();
        return image;
    };
    // At half size the lines are thinner than a pixel and hundreds of them share each pixel of
    // the fan, where the rounding of each adds up to a few more levels.
    struct Case
    {
        double scale;
        int largest; // levels of 255
        int visiblyPerMille; // pixels more than 12 levels apart, per thousand
    };
    for (const Case &tolerance : {Case {1.0, 12, 0}, Case {2.0, 12, 0}, Case {0.5, 40, 5}}) {
        const double scale = tolerance.scale;
        SCOPED_TRACE(scale);
        const QImage together = picture(flags, scale);
        const QImage alone = picture(paintFlagDesigning, scale);
        int differing = 0;
        int visibly = 0;
        int largest = 0;
        for (int y = 0; y < together.height(); ++y) {
            for (int x = 0; x < together.width(); ++x) {
                const QRgb a = together.pixel(x, y);
                const QRgb b = alone.pixel(x, y);
                const int difference = channelDifference(a, b);
                differing += difference > 2;
                visibly += difference > 12;
                largest = std::max(largest, difference);
            }
        }
        const int pixels = together.width() * together.height();
        EXPECT_LE(largest, tolerance.largest);
        EXPECT_LE(visibly, pixels * tolerance.visiblyPerMille / 1000);
        EXPECT_LT(differing, pixels * 3 / 100);
        EXPECT_NE(alone, QImage(alone.size(), alone.format()));
    }
}

// Tapered, dashed and cable lines from one wide topic, few and very many: the view's picture, with
// its lines held and painted together, is the one of the lines painted one by one up to the
// rounding of their edges.
TEST_F(LevelOfDetailTest, HeldLinesKeepThePictureForEachStyleAndFanOut)
{
    const QRectF view(-300, -200, 600, 400);
    const auto picture = [&](MindMap &map, quint32 paintFlags) {
        QImage image(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter onImage(&image);
        onImage.setRenderHint(QPainter::Antialiasing);
        onImage.translate(-view.topLeft());
        onImage.setClipRect(view);
        MindMapPainter::paintMindMap(onImage, MindMapPaintSelection::wholeMapForView(&map),
                                     paintFlags, view);
        onImage.end();
        return image;
    };
    const qint32 styles[] = {penTapered, penAutoTapered, penDashedThin, penCable};
    for (const int children : {40, 400}) {
        FlatFan fan(children);
        for (const qint32 lineStyle : styles) {
            SCOPED_TRACE(testing::Message() << children << " children, line style " << lineStyle);
            for (const auto &node : fan.map.nodes()) {
                if (!node->parent())
                    continue;
                RelationStyle *style = node->parentRelation()->style();
                style->setPropCustomized(RelationStylePropLineStyle, true);
                style->setLineStyle(lineStyle);
            }
            fan.map.validateElementStates();
            const QImage together = picture(fan.map, paintFlagDesigning | paintFlagLevelOfDetail);
            const QImage alone = picture(fan.map, paintFlagDesigning);
            int differing = 0;
            int visibly = 0;
            int inked = 0;
            for (int y = 0; y < together.height(); ++y) {
                for (int x = 0; x < together.width(); ++x) {
                    const QRgb a = together.pixel(x, y);
                    const QRgb b = alone.pixel(x, y);
                    const int difference = channelDifference(a, b);
                    differing += difference > 2;
                    visibly += difference > 12;
                    inked += b != qRgb(255, 255, 255);
                }
            }
            const int pixels = together.width() * together.height();
            EXPECT_LE(visibly, pixels / 1000) << differing;
            EXPECT_LT(differing, pixels * 3 / 100);
            EXPECT_GT(inked, pixels / 20);
        }
    }
}

} // namespace
