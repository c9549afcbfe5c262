/*
 * Checks the small preview pictures of style presets by probing pixels of the 40 by 40 image. A
 * test fills in a preset's style, marks the properties it customises, calls updateImage with a
 * reference style and then reads image(). For labels, topics and relations, unmarked properties
 * come from the reference, while group previews use the preset alone. Probe points sit clearly
 * inside or outside a shape, because antialiased edge pixels have partial alpha. The last test
 * also checks the hull outlines directly as path elements.
 */
#include "core/styles/StylePresetPreview.h"

#include "core/geometry/CloudShapes.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "platform/graphics/BezierPath.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Any two of these colours differ by more than 80 in some channel, so even at the tolerance of 40
// used by boxOfColor one pixel cannot match two of them.
const QColor Red(255, 0, 0);
const QColor Green(0, 160, 0);
const QColor Blue(0, 0, 200);
const QColor Yellow(255, 223, 37);

// Requires full opacity as well as a close colour, so a half-covered edge pixel over a transparent
// background does not match.
bool sameColor(const QImage &image, int x, int y, const QColor &color, int tolerance = 8)
{
    const QColor pixel = image.pixelColor(x, y);
    return pixel.alpha() == 255 && std::abs(pixel.red() - color.red()) <= tolerance
        && std::abs(pixel.green() - color.green()) <= tolerance
        && std::abs(pixel.blue() - color.blue()) <= tolerance;
}

int alphaAt(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).alpha();
}

// The box of the pixels drawn in `color`.
QRect boxOfColor(const QImage &image, const QColor &color)
{
    // Starts as a null rectangle, which the union ignores, so the result stays empty when no pixel
    // matches. The wide tolerance of 40 also takes in letter edges that are slightly blended with
    // the fill.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (sameColor(image, x, y, color, 40))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The last pixel index is 39. Topics, relations and groups leave the corners clear, while a label
// fills the picture up to them.
void expectCornersTransparent(const QImage &image)
{
    for (const QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39)})
        EXPECT_EQ(alphaAt(image, corner.x(), corner.y()), 0) << corner.x() << "," << corner.y();
}

class StylePresetPreviewTest : public testing::Test
{
protected:
    // Fills the shared cloud points once for the suite, before a test draws a cloud outline.
    static void SetUpTestSuite() { initCloudShapePoints(); }

    // What the picker hands over: a parentless copy of an element's look.
    static std::shared_ptr<NodeStyle> referenceTopic()
    {
        auto style = std::make_shared<NodeStyle>();
        style->setFillColor(Blue);
        style->setStrokeColor(Red);
        style->setTextColor(Yellow);
        style->setBorderStyle(sbsRoundRect);
        style->setBorderWidth(1);
        style->setCustomizedProps(0x7ff);
        return style;
    }
    // Each call builds a new style. Callers may pass get() of the returned temporary, since it
    // lives until the enclosing updateImage call has returned.
    static std::shared_ptr<RelationStyle> referenceRelation(qint32 pathStyle, qint32 lineStyle)
    {
        auto style = std::make_shared<RelationStyle>();
        style->setRelationPathStyle(pathStyle);
        style->setLineStyle(lineStyle);
        style->setLineWidth(2);
        style->setColor(Blue);
        style->setCustomizedProps(0x3f);
        return style;
    }
};

TEST_F(StylePresetPreviewTest, LabelFillsThePictureAndCentresTheLetter)
{
    auto reference = std::make_shared<TextStyle>();
    // With a clear reference fill the label is expected to be white, not transparent.
    reference->setFillColor(normalizedClearColor());
    reference->setTextColor(Red);
    reference->setCustomizedProps(TextStylePropColors);

    // Nothing is marked as customised, so the red letter can only come from the reference.
    TextStylePreset plain;
    plain.updateImage(reference.get());
    const QImage image = plain.image();
    ASSERT_EQ(image.size(), QSize(40, 40));
    EXPECT_TRUE(sameColor(image, 0, 0, Qt::white));
    EXPECT_TRUE(sameColor(image, 39, 39, Qt::white));
    const QRect letter = boxOfColor(image, Red);
    // Asserted first, because the centre of an empty box would say nothing about the letter.
    ASSERT_FALSE(letter.isEmpty());
    // Pixels run from 0 to 39, so the middle is 19.5. The vertical tolerance is larger because the
    // height and position of a glyph depend on the font.
    EXPECT_NEAR(letter.center().x(), 19.5, 2);
    EXPECT_NEAR(letter.center().y(), 19.5, 4);

    TextStylePreset filled;
    filled.textStyle()->setFillColor(Yellow);
    // Only the fill is marked, so the label turns yellow while the letter keeps the red of the
    // reference.
    filled.textStyle()->setCustomizedProps(TextStylePropFillColor);
    filled.updateImage(reference.get());
    EXPECT_TRUE(sameColor(filled.image(), 0, 0, Yellow));
    EXPECT_FALSE(boxOfColor(filled.image(), Red).isEmpty());

    // Without a reference and a fill of its own the label is white with a black letter.
    TextStylePreset alone;
    alone.updateImage(nullptr);
    EXPECT_TRUE(sameColor(alone.image(), 0, 0, Qt::white));
    EXPECT_FALSE(boxOfColor(alone.image(), Qt::black).isEmpty());
}

TEST_F(StylePresetPreviewTest, LetterSizeAndStyleComeFromTheFontProperty)
{
    auto reference = std::make_shared<TextStyle>();
    reference->setFillColor(Qt::white);
    reference->setTextColor(Blue);
    reference->setFontSize(14);
    reference->setCustomizedProps(0x1f);

    // Draws a label with the given font size and returns the box of its letter. Only the font is
    // marked, so the letter keeps the reference's blue, which the box search looks for.
    const auto letterBox = [&](double size) {
        TextStylePreset preset;
        preset.textStyle()->setFontSize(size);
        preset.textStyle()->setCustomizedProps(TextStylePropFont);
        preset.updateImage(reference.get());
        return boxOfColor(preset.image(), Blue);
    };
    const QRect small = letterBox(8);
    const QRect large = letterBox(16);
    ASSERT_FALSE(small.isEmpty());
    // Doubling the size must add more than 4 pixels of height. A preset that used the reference's
    // size of 14 in both calls would give equal boxes.
    EXPECT_GT(large.height(), small.height() + 4);
    // The letter grows about its centre and does not drift sideways.
    EXPECT_NEAR(small.center().x(), large.center().x(), 2);
}

// Fill, stroke and letter share one colour here, so each probe sees only the outline's area.
TEST_F(StylePresetPreviewTest, TopicOutlineFollowsTheBorderStyle)
{
    // Points in inside must be opaque green, and points in outside must have alpha 0, so neither
    // kind may touch an antialiased edge.
    struct Case
    {
        quint64 borderStyle;
        QList<QPoint> inside;
        QList<QPoint> outside;
    };
    // Without a border style the fill is still a rectangle, from pixel 4 on, with pixel 3 empty.
    // The unknown style 99 is expected to look like the rounded rectangle: (6, 6) is filled and
    // (4, 4) is cut away by the corner.
    const Case cases[] = {
        {sbsRoundRect, {{6, 6}, {20, 20}}, {{4, 4}}},
        {sbsHalfRound, {{7, 20}, {20, 20}}, {{6, 6}}},
        {sbsDropRoundRect, {{4, 4}, {20, 20}}, {{35, 35}}},
        {sbsEllipse, {{20, 5}, {20, 20}}, {{6, 6}}},
        {sbsCircle, {{20, 5}, {20, 20}}, {{6, 6}}},
        {sbsRectangle, {{4, 4}, {35, 35}}, {{2, 2}}},
        {sbsDiamond, {{20, 20}, {6, 20}}, {{8, 8}}},
        {sbsCloud, {{20, 20}}, {{20, 5}, {20, 34}}},
        {sbsRightArrow, {{5, 5}, {20, 20}}, {{6, 20}, {34, 6}}},
        {sbsLeftArrow, {{33, 5}, {20, 20}}, {{4, 4}, {34, 20}}},
        {sbsParallelogram, {{33, 5}, {6, 34}}, {{5, 5}, {34, 34}}},
        {sbsNone, {{4, 4}, {35, 35}}, {{3, 3}}},
        {99, {{6, 6}}, {{4, 4}}},
    };
    const auto reference = referenceTopic();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.borderStyle);
        NodeStylePreset preset;
        preset.nodeStyle()->setBorderStyle(c.borderStyle);
        preset.nodeStyle()->setFillColor(Green);
        preset.nodeStyle()->setStrokeColor(Green);
        preset.nodeStyle()->setTextColor(Green);
        // The border width is not marked and stays at the reference's 1.
        preset.nodeStyle()->setCustomizedProps(NodeStylePropBorderStyle | NodeStylePropColors);
        preset.updateImage(reference.get());
        const QImage image = preset.image();
        ASSERT_EQ(image.size(), QSize(40, 40));
        expectCornersTransparent(image);
        for (const QPoint &p : c.inside)
            EXPECT_TRUE(sameColor(image, p.x(), p.y(), Green)) << p.x() << "," << p.y();
        for (const QPoint &p : c.outside)
            EXPECT_EQ(alphaAt(image, p.x(), p.y()), 0) << p.x() << "," << p.y();
    }
}

TEST_F(StylePresetPreviewTest, TopicTakesUncustomisedPropertiesFromTheReference)
{
    const auto reference = referenceTopic();
    reference->setBorderStyle(sbsRectangle);
    reference->setBorderWidth(3);

    // An untouched preset has to reproduce the reference completely: fill, border style, width,
    // stroke and letter colour.
    NodeStylePreset plain;
    plain.updateImage(reference.get());
    QImage image = plain.image();
    // Lies inside the border but below and to the left of the letter, so it shows the bare fill.
    EXPECT_TRUE(sameColor(image, 8, 30, Blue));
    EXPECT_TRUE(sameColor(image, 4, 20, Red)); // 3 wide on the left edge at x = 4
    // The 3 wide stroke covers 2.5 to 5.5, so pixel 3 is fully inside it, and on a square corner
    // that holds in both directions.
    EXPECT_TRUE(sameColor(image, 3, 3, Red));
    const QRect letter = boxOfColor(image, Yellow);
    ASSERT_FALSE(letter.isEmpty());
    // Keeps the letter within columns 10 to 29 and rows 8 to 31, away from the border.
    EXPECT_TRUE(QRect(10, 8, 20, 24).contains(letter)) << letter.x() << "," << letter.y();

    NodeStylePreset greenFill;
    greenFill.nodeStyle()->setFillColor(Green);
    greenFill.nodeStyle()->setTextColor(Red);
    // Only fill and letter colour are marked, so the red border must survive while the reference's
    // yellow letter disappears.
    greenFill.nodeStyle()->setCustomizedProps(NodeStylePropFillColor | NodeStylePropTextColor);
    greenFill.updateImage(reference.get());
    image = greenFill.image();
    EXPECT_TRUE(sameColor(image, 8, 30, Green));
    EXPECT_TRUE(sameColor(image, 4, 20, Red));
    EXPECT_TRUE(boxOfColor(image, Yellow).isEmpty());
    EXPECT_FALSE(boxOfColor(image, Red).intersected(QRect(14, 12, 12, 16)).isEmpty());
}

TEST_F(StylePresetPreviewTest, BorderWidthOnATopicWithoutOutlineDrawsARoundedOutline)
{
    const auto reference = referenceTopic();
    reference->setBorderStyle(sbsNone);

    NodeStylePreset widthOnly;
    widthOnly.nodeStyle()->setBorderWidth(3);
    // Marking the width alone is the special case: the reference has no outline, and a width would
    // otherwise have nothing to act on.
    widthOnly.nodeStyle()->setCustomizedProps(NodeStylePropBorderWidth);
    widthOnly.updateImage(reference.get());
    EXPECT_TRUE(sameColor(widthOnly.image(), 4, 20, Red));
    // Shows that the outline is rounded. With the same width, a rectangular border paints (3, 3)
    // red.
    EXPECT_EQ(alphaAt(widthOnly.image(), 3, 3), 0);

    // Without the width the outline stays a plain filled rectangle.
    NodeStylePreset plain;
    plain.updateImage(reference.get());
    EXPECT_TRUE(sameColor(plain.image(), 4, 20, Blue));
    EXPECT_TRUE(sameColor(plain.image(), 4, 4, Blue));
    // No stroke is drawn, so the shape ends at the fill edge, x = 4.
    EXPECT_EQ(alphaAt(plain.image(), 3, 20), 0);

    // A preset that names the style itself keeps it.
    NodeStylePreset styleAndWidth;
    styleAndWidth.nodeStyle()->setBorderStyle(sbsNone);
    styleAndWidth.nodeStyle()->setBorderWidth(3);
    styleAndWidth.nodeStyle()->setCustomizedProps(NodeStylePropBorderWidth
                                                  | NodeStylePropBorderStyle);
    styleAndWidth.updateImage(reference.get());
    // The left edge keeps the fill colour, since an explicit choice of no outline wins over the
    // width.
    EXPECT_TRUE(sameColor(styleAndWidth.image(), 4, 20, Blue));
}

TEST_F(StylePresetPreviewTest, DashedTopicBorderLeavesGaps)
{
    const auto reference = referenceTopic();
    reference->setBorderStyle(sbsRectangle);
    reference->setBorderWidth(2);
    // Counts the empty pixels along the top border for a stroke style. The 2 wide stroke on the
    // edge at y = 4 covers rows 3 and 4, and the fill starts at row 4, so a gap in row 3 is fully
    // transparent.
    const auto transparentOnTopEdge = [&](qint32 strokeStyle) {
        NodeStylePreset preset;
        preset.nodeStyle()->setStrokeStyle(strokeStyle);
        preset.nodeStyle()->setCustomizedProps(NodeStylePropStrokeStyle);
        preset.updateImage(reference.get());
        int count = 0;
        // Columns 6 to 33 keep away from the corners, where the side borders would cover the row.
        for (int x = 6; x < 34; ++x)
            count += alphaAt(preset.image(), x, 3) == 0;
        return count;
    };
    EXPECT_EQ(transparentOnTopEdge(borderStrokeSolid), 0);
    EXPECT_GT(transparentOnTopEdge(borderStrokeDashShort), 4);
}

TEST_F(StylePresetPreviewTest, RelationLineFollowsThePathStyle)
{
    struct Case
    {
        qint32 pathStyle;
        QList<QPoint> onLine;
        QList<QPoint> offLine;
    };
    // The curve climbs from lower left to upper right. Ortho and rounded run at row 24, cross over
    // at x = 20 and go on at row 15, and they share probes that stay away from the bends. The
    // straight line covers rows 19 and 20.
    const Case cases[] = {
        {relationPathBezier, {{6, 27}, {20, 19}, {33, 12}}, {{8, 23}, {20, 25}}},
        {relationPathOrtho, {{12, 24}, {20, 20}, {28, 15}}, {{12, 20}, {28, 20}}},
        {relationPathRounded, {{12, 24}, {20, 20}, {28, 15}}, {{12, 20}, {28, 20}}},
        {relationPathStraight, {{6, 19}, {20, 20}, {33, 19}}, {{20, 16}, {20, 23}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pathStyle);
        RelationStylePreset preset;
        preset.relationStyle()->setColor(Red);
        preset.relationStyle()->setCustomizedProps(RelationStylePropColor);
        // Path style and width come from the reference, while the red colour comes from the
        // preset, since the reference line is blue.
        preset.updateImage(referenceRelation(c.pathStyle, penSolidThin).get());
        const QImage image = preset.image();
        ASSERT_EQ(image.size(), QSize(40, 40));
        expectCornersTransparent(image);
        for (const QPoint &p : c.onLine)
            EXPECT_TRUE(sameColor(image, p.x(), p.y(), Red)) << p.x() << "," << p.y();
        for (const QPoint &p : c.offLine)
            EXPECT_EQ(alphaAt(image, p.x(), p.y()), 0) << p.x() << "," << p.y();
    }
}

TEST_F(StylePresetPreviewTest, RelationLineStyleAndArrows)
{
    // Counts columns where the line is interrupted. A 2 wide line centred on y = 20 fills rows 19
    // and 20, so a column is a gap only if both are empty.
    const auto gapsOnStraightLine = [](const QImage &image) {
        int gaps = 0;
        for (int x = 6; x < 34; ++x)
            gaps += alphaAt(image, x, 19) == 0 && alphaAt(image, x, 20) == 0;
        return gaps;
    };
    struct Case
    {
        qint32 lineStyle;
        bool dashed;
    };
    // The flag describes the expected picture, not the name: only the two solid pens give an
    // unbroken line, while cable, double and tapered are drawn with gaps like the dashed pen.
    const Case cases[] = {{penCable, true},      {penSolidThick, false}, {penDouble, true},
                          {penSolidThin, false}, {penDashedThin, true},  {penTapered, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lineStyle);
        RelationStylePreset preset;
        preset.updateImage(referenceRelation(relationPathStraight, c.lineStyle).get());
        EXPECT_EQ(gapsOnStraightLine(preset.image()) > 0, c.dashed);
        // This column has to fall on a dash, so it is painted for the broken lines as well.
        EXPECT_TRUE(sameColor(preset.image(), 21, 20, Blue));
    }

    // Arrows are solid chevrons at the ends, from either style.
    const auto reference = referenceRelation(relationPathStraight, penCable);
    reference->setSourceArrowStyle(relationArrowFilled);
    RelationStylePreset arrows;
    arrows.relationStyle()->setTargetArrowStyle(relationArrowOpenCircle);
    arrows.relationStyle()->setCustomizedProps(RelationStylePropTargetArrow);
    arrows.updateImage(reference.get());
    // Rows 17 and 22 lie off the line, so alpha there comes from an arrow. The limit of 200 leaves
    // room for antialiasing.
    EXPECT_GT(alphaAt(arrows.image(), 7, 17), 200);
    EXPECT_GT(alphaAt(arrows.image(), 32, 17), 200);
    EXPECT_GT(alphaAt(arrows.image(), 7, 22), 200);

    // The same line without arrows shows that the probes above do not pick up the line itself.
    RelationStylePreset none;
    none.updateImage(referenceRelation(relationPathStraight, penCable).get());
    EXPECT_EQ(alphaAt(none.image(), 7, 17), 0);
    EXPECT_EQ(alphaAt(none.image(), 32, 17), 0);
}

TEST_F(StylePresetPreviewTest, GroupBorderWidthIsLimited)
{
    // A rectangle with its left edge at x = 3: the stroke covers 3 - w / 2 to 3 + w / 2.
    struct Case
    {
        double borderWidth;
        // Pixel 1 has a range because the stroke may cover it partly: at width 3.6 it covers 0.8
        // of the pixel, or an alpha of about 204.
        int alphaAt0, minAlphaAt1, maxAlphaAt1;
    };
    // Width 2 is drawn as it is, 6 shrinks to 3.6 and 10 to 4, so pixel 0 stays empty in all three
    // cases.
    const Case cases[] = {
        {2, 0, 0, 0}, // 2 to 4
        {6, 0, 150, 240}, // 3.6: 1.2 to 4.8
        {10, 0, 255, 255}, // 4: 1 to 5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.borderWidth);
        NodeGroupStylePreset preset;
        preset.nodeGroupStyle()->setBorderStyle(groupBorderRectangle);
        preset.nodeGroupStyle()->setBorderWidth(c.borderWidth);
        // With a clear fill, alpha at the left edge comes from the stroke alone, and the centre
        // must stay empty.
        preset.nodeGroupStyle()->setFillColor(normalizedClearColor());
        preset.nodeGroupStyle()->setStrokeColor(Red);
        // No property is marked and there is no reference, yet the values set above must show,
        // since groups read the preset directly.
        preset.updateImage(nullptr);
        const QImage image = preset.image();
        ASSERT_EQ(image.size(), QSize(40, 40));
        EXPECT_EQ(alphaAt(image, 0, 20), c.alphaAt0);
        EXPECT_GE(alphaAt(image, 1, 20), c.minAlphaAt1);
        EXPECT_LE(alphaAt(image, 1, 20), c.maxAlphaAt1);
        EXPECT_TRUE(sameColor(image, 3, 20, Red));
        EXPECT_EQ(alphaAt(image, 20, 20), 0);
    }
}

TEST_F(StylePresetPreviewTest, GroupUsesOnlyThePreset)
{
    auto reference = std::make_shared<NodeGroupStyle>();
    // Red must not show up: the centre is expected in the preset's yellow.
    reference->setFillColor(Red);

    NodeGroupStylePreset preset;
    preset.nodeGroupStyle()->setBorderStyle(groupBorderRoundRect);
    preset.nodeGroupStyle()->setFillColor(Yellow);
    preset.nodeGroupStyle()->setStrokeColor(Blue);
    preset.nodeGroupStyle()->setStrokeStyle(borderStrokeDashMedium);
    preset.updateImage(reference.get());
    const QImage image = preset.image();
    expectCornersTransparent(image);
    EXPECT_TRUE(sameColor(image, 20, 20, Yellow));
    int strokes = 0;
    int gaps = 0;
    // Rows 10 to 29 stay on the straight part of the left edge, away from the rounded corners.
    // Each true comparison adds one.
    for (int y = 10; y < 30; ++y) {
        strokes += sameColor(image, 3, y, Blue);
        gaps += alphaAt(image, 1, y) == 0;
    }
    EXPECT_GT(strokes, 0);
    EXPECT_GT(gaps, 0);

    // Unknown border styles draw nothing at all.
    preset.nodeGroupStyle()->setBorderStyle(42);
    // Updating the same preset again must replace the old picture, so the yellow of the first one
    // has to be gone while the size stays 40 by 40.
    preset.updateImage(nullptr);
    EXPECT_EQ(preset.image().size(), QSize(40, 40));
    EXPECT_TRUE(boxOfColor(preset.image(), Yellow).isEmpty());
    EXPECT_EQ(alphaAt(preset.image(), 20, 20), 0);
}

TEST_F(StylePresetPreviewTest, HullOutlines)
{
    // The unit u is a tenth of the side, 34 / 10, and the outline points are multiples of it added
    // to the origin 3.
    const QRectF bounds(3, 3, 34, 34); // u = 3.4
    BezierPath hull;
    addHullToPath(hull, bounds);
    // In units of u the first corners are (0, 6.5), (4, 9) and (8.5, 9). For example, 3 + 6.5 *
    // 3.4 = 25.1 and 3 + 4 * 3.4 = 16.6.
    const QList<QPointF> expected = {{3, 25.1},  {16.6, 33.6}, {31.9, 33.6}, {37, 28.5},
                                     {37, 11.5}, {31.9, 6.4},  {16.6, 6.4},  {3, 14.9}};
    // Eight corners and the closing element. Asserted, because the loop below indexes the
    // elements.
    ASSERT_EQ(hull.elementCount(), expected.size() + 1);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(hull.elementAt(i).endPoint().x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(hull.elementAt(i).endPoint().y(), expected[i].y(), 1e-9) << i;
    }
    EXPECT_EQ(hull.elementAt(expected.size()).type, BezierPath::ElementType::ClosePath);

    BezierPath cloud;
    addCloudHullToPath(cloud, bounds);
    ASSERT_EQ(cloud.elementCount(), 6);
    // The start point and the ends of four curves, the last of which returns to the start.
    const QList<QPointF> ends = {{3, 25.1}, {16.6, 13.2}, {35.3, 14.9}, {16.6, 28.5}, {3, 25.1}};
    for (qsizetype i = 0; i < ends.size(); ++i) {
        EXPECT_NEAR(cloud.elementAt(i).endPoint().x(), ends[i].x(), 1e-9) << i;
        EXPECT_NEAR(cloud.elementAt(i).endPoint().y(), ends[i].y(), 1e-9) << i;
    }
    // The first curve's quadratic control (u, 2.5u) as a cubic: start + 2/3 (control - start).
    const BezierPath::Element &first = cloud.elementAt(1);
    // The control point lies at (6.4, 11.5), so the first cubic control is about (5.267, 16.033).
    EXPECT_NEAR(first.points[0].x(), 3 + 2.0 / 3 * 3.4, 1e-9);
    EXPECT_NEAR(first.points[0].y(), 25.1 + 2.0 / 3 * (11.5 - 25.1), 1e-9);

    // Both show in a group preview.
    for (qint32 style : {groupBorderHull, groupBorderCloudHull}) {
        NodeGroupStylePreset preset;
        preset.nodeGroupStyle()->setBorderStyle(style);
        preset.nodeGroupStyle()->setFillColor(Green);
        preset.nodeGroupStyle()->setStrokeColor(Green);
        preset.updateImage(nullptr);
        // The point (17, 22) lies inside both outlines, while (5, 5) is in the top left corner
        // that both cut off. Fill and stroke share one colour, so it does not matter which of them
        // paints a probe.
        EXPECT_TRUE(sameColor(preset.image(), 17, 22, Green)) << style;
        EXPECT_EQ(alphaAt(preset.image(), 5, 5), 0) << style;
    }
}

} // namespace
