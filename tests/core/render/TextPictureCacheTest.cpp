// The view draws big texts from pictures: where and as the text itself would be drawn, within a
// budget.

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/PaintPrimitives.h"
#include "core/render/RenderingStartup.h"
#include "core/render/TextPictureCache.h"
#include "core/text/TextRenderer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

struct Difference
{
    int largest = 0;
    // Summed over the pixels, as a share of the ink of the first picture.
    double share = 0;
};

// Compares pixel by pixel, taking the largest of the three channel differences at each. Both
// pictures must have the same size, since b is read at the coordinates of a.
Difference difference(const QImage &a, const QImage &b)
{
    Difference result;
    double ink = 0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            result.largest = std::max(result.largest, d);
            total += d;
            // Ink is the distance from white summed over three channels, so a black pixel adds 765
            // and a white one nothing.
            ink += 255 * 3 - qRed(p) - qGreen(p) - qBlue(p);
        }
    }
    // Dividing the ink by three puts it on the scale of one channel, like the differences: a black
    // pixel that turned white counts 255 / 255, a share of 1. A first picture without ink also
    // gives 1, so comparing against a blank reference fails the tests instead of passing them.
    result.share = ink > 0 ? total / (ink / 3) : 1;
    return result;
}

// All pictures share one size and an opaque white ground, which is what difference relies on for
// its ink.
QImage picture(const std::function<void(QPainter &)> &paint)
{
    QImage image(500, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return image;
}

class TextPictureCacheTest : public testing::Test
{
protected:
    // The cache belongs to the thread and outlives a test, so each test starts with an empty one
    // at the default budget. The budget test ends with a budget of 0, which would otherwise reach
    // whatever runs next.
    void SetUp() override
    {
        initRendering();
        cache().clear();
        cache().setByteBudget(TextPictureCache::defaultByteBudget);
        font.setPixelSize(16);
    }
    void TearDown() override
    {
        cache().clear();
        cache().setByteBudget(TextPictureCache::defaultByteBudget);
    }
    static TextPictureCache &cache() { return TextPictureCache::threadCache(); }

    QFont font = QFont(QStringLiteral("DejaVu Sans"));
};

TEST_F(TextPictureCacheTest, DrawsTheTextWhereAndAsItsLayoutDraws)
{
    const TextRenderer::Layout layout = TextRenderer::layout(
        StyledText(QStringLiteral("Quarterly figures\nand a Ågår line")), QSizeF(200, 60), font);
    struct Case
    {
        double scale;
        QPointF shift;
        QColor color;
    };
    // One layout throughout: each scale, pixel phase and colour has a picture of its own.
    const Case cases[] = {
        {4.0, {0, 0}, Qt::black},
        {4.0, {0.37, 0.81}, Qt::black},
        {4.0, {0.37, 0.81}, Qt::red},
        {4.0, {-7.6, 3.1}, Qt::blue},
        {5.3, {0.5, 0.25}, Qt::black},
        {2.5, {1.13, -2.9}, Qt::darkGreen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.shift.x() << "," << c.shift.y()
                                        << " " << c.color.name().toStdString());
        // The shift is applied before the scale, so it is in device pixels: at scale 4 with a
        // shift of 0.37, the text's x of 3 lands on 12.37.
        const auto place = [&](QPainter &painter) {
            painter.translate(c.shift);
            painter.scale(c.scale, c.scale);
            painter.setPen(plainPen(c.color));
        };
        const QImage direct = picture([&](QPainter &painter) {
            place(painter);
            layout.draw(painter, QPointF(3, 2));
        });
        const QImage fromPicture = picture([&](QPainter &painter) {
            place(painter);
            EXPECT_TRUE(cache().draw(painter, layout, QPointF(3, 2)));
        });
        const Difference d = difference(direct, fromPicture);
        // Placed to Qt's 64th of a pixel, the letters fall on the same pixels; the blending of
        // the picture may round a little differently.
        EXPECT_LT(d.largest, 16);
        EXPECT_LT(d.share, 0.01);
    }
    // Six cases must mean six misses. A smaller count would show that two cases shared a picture,
    // for example the black and red ones that differ in nothing but colour.
    EXPECT_EQ(cache().misses(), qint64(std::size(cases)));
    // Drawn again from the pictures, and in the painter's transform as it was.
    const QImage again = picture([&](QPainter &painter) {
        painter.scale(4, 4);
        painter.setPen(plainPen(Qt::red));
        const QTransform before = painter.worldTransform();
        // This reaches the third case by another route: the shift is divided by the scale and
        // added to the origin, giving 4 * (3 + 0.37 / 4) = 12.37 and likewise 8.81 down. The same
        // scale, pixel phase and colour have to find the stored picture, hence one hit and no
        // further miss.
        EXPECT_TRUE(cache().draw(painter, layout, QPointF(3.0 + 0.37 / 4, 2.0 + 0.81 / 4)));
        EXPECT_EQ(painter.worldTransform(), before);
    });
    EXPECT_EQ(cache().hits(), 1);
    EXPECT_EQ(cache().misses(), qint64(std::size(cases)));
}

TEST_F(TextPictureCacheTest, LeavesTurnedAndStretchedTextsToTheLayout)
{
    const TextRenderer::Layout layout
        = TextRenderer::layout(StyledText(QStringLiteral("Turned")), QSizeF(200, 30), font);
    // A rotation, an uneven scale and a mirroring: none of them is a plain enlargement. For these,
    // draw must return false, which tells the caller to draw the layout itself.
    const std::function<void(QPainter &)> transforms[] = {
        [](QPainter &painter) { painter.rotate(30); },
        [](QPainter &painter) { painter.scale(4, 3); },
        [](QPainter &painter) { painter.scale(-4, 4); },
    };
    for (const auto &transform : transforms) {
        picture([&](QPainter &painter) {
            transform(painter);
            EXPECT_FALSE(cache().draw(painter, layout, QPointF(10, 10)));
        });
    }
    // A refusal must leave nothing behind, or pictures that are never used would take up the
    // budget.
    EXPECT_EQ(cache().size(), 0);
}

TEST_F(TextPictureCacheTest, StaysWithinItsBudgetDroppingTheLeastRecentlyDrawn)
{
    // A budget of 1 MiB is too small for forty texts at four times their size, so the loop forces
    // pictures out.
    cache().setByteBudget(1024 * 1024);
    QList<TextRenderer::Layout> layouts;
    for (int i = 0; i < 40; ++i)
        layouts.append(TextRenderer::layout(StyledText(QStringLiteral("Topic %1").arg(i)),
                                            QSizeF(200, 30), font));
    picture([&](QPainter &painter) {
        painter.scale(4, 4);
        for (const TextRenderer::Layout &layout : layouts) {
            EXPECT_TRUE(cache().draw(painter, layout, QPointF(1, 1)));
            EXPECT_LE(cache().bytes(), cache().byteBudget());
            // The first one is drawn over and over, and so stays.
            cache().draw(painter, layouts.first(), QPointF(1, 1));
        }
    });
    EXPECT_LT(cache().size(), 40);
    EXPECT_GT(cache().size(), 2);
    // The first text was drawn last and the fortieth just before it, so these are the two most
    // recently used pictures. Drawing both again must not add a miss to the count taken here.
    const qint64 misses = cache().misses();
    picture([&](QPainter &painter) {
        painter.scale(4, 4);
        cache().draw(painter, layouts.first(), QPointF(1, 1));
        cache().draw(painter, layouts.last(), QPointF(1, 1));
    });
    EXPECT_EQ(cache().misses(), misses);
    // Smaller budgets drop pictures at once.
    cache().setByteBudget(0);
    EXPECT_EQ(cache().bytes(), 0);
}

TEST_F(TextPictureCacheTest, TheViewDrawsBigTopicTextsFromPicturesAndNothingElse)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {60, 20});
    theme->setText(QStringLiteral("Theme"), 1);
    map.rethinkCentralThemes();
    map.dropSelection();
    map.validateElementStates();
    // Only the flags and the zoom vary between pictures of one map, so a difference comes from how
    // the texts were drawn.
    const auto paint = [&](quint32 flags, double zoom) {
        return picture([&](QPainter &painter) {
            painter.scale(zoom, zoom);
            MindMapPainter::paintMindMap(painter, MindMapPaintSelection::wholeMapForView(&map),
                                         flags);
        });
    };
    const quint32 view = paintFlagDesigning | paintFlagLevelOfDetail;
    struct Case
    {
        quint32 flags;
        double zoom;
        bool pictured;
    };
    const Case cases[] = {
        {view, 4.0, true},
        {view, 1.0, false},
        // Exports and prints draw every letter.
        {paintFlagDesigning, 4.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.zoom);
        // Emptied for each case, so that size tells whether this paint alone stored a picture.
        cache().clear();
        const QImage image = paint(c.flags, c.zoom);
        EXPECT_EQ(cache().size() > 0, c.pictured);
        if (c.pictured) {
            // The reference is painted without the level-of-detail flag, which the last case shows
            // to leave the cache empty. This therefore compares the picture route with directly
            // drawn letters, within the limits used for single layouts.
            const Difference d = difference(paint(paintFlagDesigning, c.zoom), image);
            EXPECT_LT(d.largest, 16);
            EXPECT_LT(d.share, 0.01);
        }
    }
}

} // namespace
