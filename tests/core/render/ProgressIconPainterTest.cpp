/*
 * Checks what ProgressIconPainter draws by letting it paint on a recording device and reading the
 * logged calls back. The drawing tests set up an icon, pass it to the local draw helper and look
 * at fills, strokes and bounds by their position in the log. Call order is therefore part of what
 * is tested: splitting, merging or reordering strokes in the painter shifts the indexes even if
 * the picture looks the same.
 */
#include "RecordingPaintDevice.h"

#include "core/render/ProgressIconPainter.h"
#include "core/support/NamedColors.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The log is returned by value because the device that owns it ends with this function. A new
// device per call means index 0 is the first thing drawn in that call, even when a test reuses its
// icon.
std::vector<PaintCall> draw(ProgressIconPainter &icon, const QRectF &rect)
{
    RecordingPaintDevice device;
    QPainter painter(&device);
    icon.draw(painter, rect);
    painter.end();
    return device.calls();
}

TEST(ProgressIconPainterTest, DrawsIntoTheSquareAtTheLeftEdge)
{
    ProgressIconPainter icon;
    icon.setCheckboxMode(1);
    const std::vector<PaintCall> calls = draw(icon, QRectF(10, 20, 20, 16));
    // The shorter side of the rectangle sets the square: 20 by 16 gives 16 by 16, and a side of 16
    // is scale 1.
    EXPECT_EQ(icon.bounds(), QRectF(10, 20, 16, 16));
    EXPECT_DOUBLE_EQ(icon.scale(), 1.0);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().path.boundingRect(), QRectF(10, 20, 16, 16));

    icon.setCheckboxMode(0);
    EXPECT_TRUE(draw(icon, QRectF(0, 0, 16, 16)).empty());
}

TEST(ProgressIconPainterTest, UncheckedFrameAvoidsTheFillColour)
{
    // A white tint on a white background: the frame becomes grey 700.
    ProgressIconPainter icon;
    icon.setCheckboxMode(1);
    icon.setTintColor(Qt::white);
    const std::vector<PaintCall> calls = draw(icon, QRectF(0, 0, 16, 16));
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].brushColor(), QColor(Qt::white));
    EXPECT_EQ(calls[1].penColor(), materialGrey700());
    EXPECT_DOUBLE_EQ(calls[1].pen.widthF(), 1.5);
}

TEST(ProgressIconPainterTest, ProgressDialByProgress)
{
    const QColor tint(0, 100, 200);
    ProgressIconPainter icon;
    icon.setCheckboxMode(2);
    icon.setTintColor(tint);

    // Done: a filled tinted disc with a white tick and no pie.
    icon.setProgress(100);
    std::vector<PaintCall> calls = draw(icon, QRectF(0, 0, 32, 32));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].brushColor(), tint);
    EXPECT_EQ(calls[2].penColor(), QColor(Qt::white));
    // A side of 32 is scale 2, so the tick's pen of 1.8 becomes 3.6 wide.
    EXPECT_DOUBLE_EQ(calls[2].pen.widthF(), 2 * 1.8);

    // Nothing done: the background disc outlined in the tint.
    icon.setProgress(0);
    calls = draw(icon, QRectF(0, 0, 32, 32));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].brushColor(), QColor(Qt::white));
    EXPECT_EQ(calls[1].penColor(), tint);

    // A quarter: a wedge from twelve to three o'clock.
    icon.setProgress(25);
    calls = draw(icon, QRectF(0, 0, 32, 32));
    ASSERT_EQ(calls.size(), 3u);
    // The dial is centred on 16, 16 with a radius of 12 here, so its upper right quarter spans 16
    // to 28 across and 4 to 16 down.
    const QRectF wedge = calls[2].path.boundingRect();
    EXPECT_NEAR(wedge.left(), 16, 1e-6);
    EXPECT_NEAR(wedge.top(), 4, 1e-6);
    EXPECT_NEAR(wedge.right(), 28, 1e-6);
    EXPECT_NEAR(wedge.bottom(), 16, 1e-6);
}

TEST(ProgressIconPainterTest, DimmingOnADarkBackgroundHalvesTheLightness)
{
    ProgressIconPainter icon;
    icon.setDimmed(true);
    icon.setDarkBackground(true);
    const QColor colour = QColor::fromHslF(0.5, 0.8, 0.6);
    const QColor dimmed = icon.getDimmedColor(colour);
    // Saturation drops along with lightness, from 0.8 to 0.48; the tolerances absorb the rounding
    // of colour components.
    EXPECT_NEAR(dimmed.lightnessF(), 0.3, 0.01);
    EXPECT_NEAR(dimmed.hslSaturationF(), 0.48, 0.02);
    icon.setDimmed(false);
    EXPECT_EQ(icon.getDimmedColor(colour), colour);
    EXPECT_EQ(icon.getDimmedColor(QColor()), QColor(Qt::white));
}

} // namespace

namespace {

TEST(ProgressIconPainterTest, RoundedSquareDialShowsItsPieInsideAWhiteRing)
{
    const QColor tint(0, 150, 60);
    ProgressIconPainter icon;
    icon.setCheckboxMode(3);
    icon.setTintColor(tint);
    icon.setProgress(75);
    const std::vector<PaintCall> calls = draw(icon, QRectF(0, 0, 16, 16));
    // Square (fill, stroke), disc (fill, stroke), pie, inner ring.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].brushColor(), tint);
    EXPECT_EQ(calls[2].brushColor(), QColor(Qt::white));
    EXPECT_EQ(calls[4].brushColor(), tint);
    // Three quarters of a circle still touch its left and right edges, so the pie's bounds are as
    // wide as the full diameter.
    EXPECT_NEAR(calls[4].path.boundingRect().width(), 12, 1e-6);
    EXPECT_EQ(calls[5].penColor(), QColor(Qt::white));
}

} // namespace
