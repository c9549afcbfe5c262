/*
 * Checks the shapes that the mind map painter lays over the map: tool glyphs, guide lines, lasso,
 * rearrange markers and anchor lines. A test builds its objects, hands a drawing step to the
 * fixture, and gets back the recorded paint calls, whose rectangles, pens, brushes and path
 * vertices it compares with expected numbers. Single-overlay tests call one painter method
 * directly, while the last two paint the whole structure to see how paint flags and selection
 * decide what appears. Nodes must be laid out before painting, because the expected coordinates
 * are absolute.
 */
#include "RecordingPaintDevice.h"

#include "TestSupport.h"
#include "core/layout/LayoutTestSupport.h"

#include "core/geometry/GuideLine.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/RearrangeMarker.h"
#include "core/operations/NodeCreatorTools.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Looks through the raw path elements, which for curves include the control points, so a match
// doesn't prove that the outline passes through the point.
bool hasVertex(const QPainterPath &path, const QPointF &point)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // The tolerance applies to each axis on its own and absorbs rounding from sums such as 100
        // - 4.2; a point that is off by 0.01 still fails.
        if (std::abs(e.x - point.x()) <= 1e-6 && std::abs(e.y - point.y()) <= 1e-6)
            return true;
    }
    return false;
}

// Alpha is ignored, so translucent white counts as white too.
bool isWhite(const QColor &color)
{
    return color.isValid() && color.red() == 255 && color.green() == 255 && color.blue() == 255;
}

// The white glyph parts of a tool, stroked or filled.
std::vector<PaintCall> glyphCalls(const std::vector<PaintCall> &calls)
{
    std::vector<PaintCall> result;
    for (const PaintCall &call : calls) {
        // A fill counts only with a solid brush, since a gradient, as used for a tool's disc, has
        // no single colour to compare. This keeps the disc's fill out of the glyph.
        if ((call.stroked() && isWhite(call.penColor()))
            || (call.filled() && call.brush.style() == Qt::SolidPattern
                && isWhite(call.brushColor())))
            result.push_back(call);
    }
    return result;
}

// The expected points of one glyph may be spread over several calls, so each point is looked up in
// all of them.
bool anyHasVertex(const std::vector<PaintCall> &calls, const QPointF &point)
{
    return std::any_of(calls.begin(), calls.end(),
                       [&](const PaintCall &call) { return hasVertex(call.path, point); });
}

// An editor view that hands the painter its element tools and lasso.
class OverlayEditor : public RecordingNodeEditor
{
public:
    explicit OverlayEditor(MindMap *map)
        : RecordingNodeEditor(&log)
        , tools(this)
        , m_map(map)
    { }
    MindMap *mindMap() const override { return m_map; }
    NodeCreatorTools *elementTools() override { return &tools; }
    // Null until a test assigns lasso, so an editor has no drag selector by default.
    std::shared_ptr<BezierPath> buildDragSelectorPath() override { return lasso; }

    CallLog log;
    NodeCreatorTools tools;
    std::shared_ptr<BezierPath> lasso;

private:
    // Not owned; the map must outlive this editor.
    MindMap *m_map;
};

class OverlayPainterTest : public LayoutTest
{
protected:
    void SetUp() override { initRendering(); }

    // Runs one drawing step on a painter of the test's map at the given scale.
    std::vector<PaintCall> paint(const std::function<void(MindMapPainter &)> &step, qreal scale = 1,
                                 quint32 flags = paintFlagDesigning)
    {
        RecordingPaintDevice device;
        QPainter painter(&device);
        // Scaling happens before the map painter is built, so it is in force for the whole step.
        // Recorded pen widths are compared unscaled: a width of 4 at scale 0.25 covers 1 pixel.
        painter.scale(scale, scale);
        MindMapPainter mapPainter(painter,
                                  MindMapPaintSelection::mindMapPaintSelection(&map, false), flags);
        step(mapPainter);
        // Painting has to be finished before the calls are read. They are returned by value, so
        // they outlive the local device.
        painter.end();
        return device.calls();
    }

    std::vector<PaintCall> record(quint32 flags)
    {
        return paint([](MindMapPainter &p) { p.paintStructure(); }, 1, flags);
    }
};

// One tool glyph to check. Each point in present must be a vertex of some white call, and no point
// in absent may be one.
struct GlyphCase
{
    const char *name;
    // The tool number handed to paintElementTool; it also decides which node state
    // collapsedOrHidden sets.
    qint64 code;
    QPointF offset;
    // Means collapsed for code 6 and hidden for code 9; the other codes ignore it.
    bool collapsedOrHidden;
    QList<QPointF> present;
    QList<QPointF> absent;
};

class ToolGlyphTest : public OverlayPainterTest, public testing::WithParamInterface<GlyphCase>
{
};

} // namespace

// The tool sits at (100, 100) unless offset; its disc is (93, 93, 14, 14) and R = 7.
TEST_P(ToolGlyphTest, GlyphPointsFollowTheToolSquare)
{
    const GlyphCase &c = GetParam();
    MindMapNode *topic = theme(1, {100, 100}, {80, 40});
    addChild(map, topic);
    layout();
    // Every expected point is measured from this location, so if layout moved the topic all of
    // them would be meaningless.
    ASSERT_EQ(topic->location(), QPointF(100, 100));
    // The state is changed after layout, and no further layout runs, so the checked location still
    // holds when the tool is painted.
    if (c.code == 6)
        topic->setCollapsed(c.collapsedOrHidden);
    if (c.code == 9 && c.collapsedOrHidden)
        topic->setIsHidden(true);
    ElementToolState state;
    state.offset = c.offset;
    state.visible = true;
    const auto calls
        = paint([&](MindMapPainter &p) { p.paintElementTool(c.code, state, topic, nullptr); });
    // Without any calls the absent points would pass trivially.
    ASSERT_FALSE(calls.empty());
    const auto glyph = glyphCalls(calls);
    for (const QPointF &point : c.present)
        EXPECT_TRUE(anyHasVertex(glyph, point)) << c.name << " " << point.x() << "," << point.y();
    for (const QPointF &point : c.absent)
        EXPECT_FALSE(anyHasVertex(glyph, point)) << c.name << " " << point.x() << "," << point.y();
}

// Points are offsets from the tool's centre. The creator's plus reaches 0.6 * R = 4.2 each way,
// hence 95.8 and 104.2. The mirrored resize case has its centre at (80, 100) and repeats the image
// resize points flipped left to right: (97.8, 96) lies 2.2 left of its centre, so its counterpart
// lies 2.2 right of 80, at (82.2, 96). The two hide cases differ by the upright bar: shown gives a
// minus, so (100, 96.5) must be absent, and hidden gives a plus.
INSTANTIATE_TEST_SUITE_P(
    AllTools, ToolGlyphTest,
    testing::Values(
        GlyphCase {
            "creator", 0, {}, false, {{95.8, 100}, {104.2, 100}, {100, 95.8}, {100, 104.2}}, {}},
        GlyphCase {
            "sibling",
            4,
            {},
            false,
            {{100, 95.8}, {96.15, 97.69}, {103.85, 102.31}, {96.15, 102.31}, {103.85, 97.69}},
            {}},
        GlyphCase {"expand", 6, {}, true, {{97.2, 95.8}, {104.2, 100}, {97.2, 104.2}}, {}},
        GlyphCase {"collapse", 6, {}, false, {{95.8, 97.2}, {104.2, 97.2}, {100, 104.2}}, {}},
        GlyphCase {"action bar", 2, {}, false, {{95, 99}, {99, 99}, {103, 99}, {105, 101}}, {}},
        GlyphCase {
            "note", 3, {}, false, {{100, 104.2}, {100, 97.2}, {95.8, 97.2}, {104.2, 97.2}}, {}},
        GlyphCase {"word wrap",
                   1,
                   {},
                   false,
                   {{94.2, 100}, {98.5, 95.7}, {98.5, 104.3}, {105.8, 100}, {101.5, 104.3}},
                   {}},
        GlyphCase {"image resize",
                   5,
                   {},
                   false,
                   {{97.8, 96}, {104, 96}, {104, 102.2}, {96, 97.8}, {96, 104}, {102.2, 104}},
                   {}},
        GlyphCase {"mirrored topic resize",
                   11,
                   {-20, 0},
                   false,
                   {{82.2, 96}, {76, 96}, {76, 102.2}, {84, 97.8}, {84, 104}, {77.8, 104}},
                   {}},
        GlyphCase {"hide shown", 9, {}, false, {{96.5, 100}, {103.5, 100}}, {{100, 96.5}}},
        GlyphCase {"hide hidden", 9, {}, true, {{96.5, 100}, {100, 96.5}, {100, 103.5}}, {}},
        GlyphCase {"rotate", 10, {}, false, {{96, 96}, {100, 96}, {99, 100}}, {}},
        GlyphCase {"unlock", 12, {}, false, {{96, 100}, {104, 104}}, {}}),
    caseFieldName);

TEST_F(OverlayPainterTest, DiscsReconnectHandlesAndTheEye)
{
    MindMapNode *topic = theme(1, {100, 100}, {80, 40});
    layout();
    ElementToolState state;
    state.visible = true;
    auto calls = paint([&](MindMapPainter &p) { p.paintElementTool(0, state, topic, nullptr); });
    ASSERT_GE(calls.size(), 2u);
    // The order matters: the gradient disc comes first and its outline second, with the glyph on
    // top.
    EXPECT_EQ(calls[0].brush.style(), Qt::LinearGradientPattern);
    EXPECT_EQ(calls[0].rect, QRectF(93, 93, 14, 14));
    EXPECT_TRUE(calls[1].stroked());
    EXPECT_EQ(calls[1].pen.widthF(), 0.75);

    calls = paint([&](MindMapPainter &p) { p.paintElementTool(7, state, topic, nullptr); });
    ASSERT_EQ(calls.size(), 2u);
    // Tool 7 has a smaller disc, radius 5 instead of 7, and its exact count of two calls leaves no
    // room for a glyph.
    EXPECT_EQ(calls[0].rect, QRectF(95, 95, 10, 10));

    // The eye: two arcs of radius 8.9 whose centres lie 3.9 above and below, then the iris
    // (radius 4, white) and the pupil (radius 2).
    calls = paint([&](MindMapPainter &p) { p.paintElementTool(13, state, topic, nullptr); });
    ASSERT_EQ(calls.size(), 4u);
    // The angle at the eye's corners, which lie 8 to each side of the centre: sqrt(8 * 8 + 3.9 *
    // 3.9) = 8.9. So 8.9 * cos(a) is 8 and the first arc starts at x = 92. Its centre is the lower
    // one, at y = 103.9, which puts its top at 95 and makes it the upper lid.
    const double a = std::atan(3.9 / 8);
    EXPECT_NEAR(calls[0].rect.left(), 100 - 8.9 * std::cos(a), 1e-6);
    EXPECT_NEAR(calls[0].rect.top(), 103.9 - 8.9, 1e-6);
    EXPECT_EQ(calls[2].rect, QRectF(96, 96, 8, 8));
    EXPECT_TRUE(isWhite(calls[2].brushColor()));
    EXPECT_EQ(calls[3].rect, QRectF(98, 98, 4, 4));
}

TEST_F(OverlayPainterTest, GuideLinesAndTheLassoKeepTheirScreenWidth)
{
    const QList<GuideLine> lines {{{0, 0}, {100, 0}}, {{50, -50}, {50, 50}}};
    struct Case
    {
        qreal scale;
        qreal guideWidth;
        qreal lassoWidth;
    };
    // Guide lines never get thinner than 1 unit, so they widen when zoomed out (4 * 0.25 = 1
    // pixel) but grow with the map at scale 2 (1 * 2 = 2 pixels). The lasso follows 1 / scale both
    // ways: 0.5 * 2 is still 1 pixel.
    for (const Case c : {Case {0.25, 4, 4}, Case {1, 1, 1}, Case {2, 1, 0.5}}) {
        auto calls = paint([&](MindMapPainter &p) { p.paintGuideLines(lines); }, c.scale);
        // Two calls for two lines: the lines share each pass, a solid one five times as wide below
        // and a dashed one on top.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].pen.widthF(), 5 * c.guideWidth);
        EXPECT_EQ(calls[0].pen.style(), Qt::SolidLine);
        EXPECT_EQ(calls[1].pen.widthF(), c.guideWidth);
        // Qt measures dashes in pen widths, so the same pattern holds at every scale.
        EXPECT_EQ(calls[1].pen.dashPattern(), QList<qreal>({5, 1.5}));
        EXPECT_TRUE(calls[1].penColor() == materialBlue900());

        BezierPath lasso;
        lasso.appendBezierPathWithRect({0, 0, 40, 30});
        calls = paint([&](MindMapPainter &p) { p.paintDragSelector(lasso); }, c.scale);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].pen.widthF(), 5 * c.lassoWidth);
        EXPECT_EQ(calls[1].pen.widthF(), c.lassoWidth);
    }
    EXPECT_TRUE(paint([](MindMapPainter &p) { p.paintGuideLines({}); }).empty());
}

TEST_F(OverlayPainterTest, RearrangeMarkerShapes)
{
    struct Case
    {
        bool horizontal;
        // Selects the shape together with horizontal; the same number gives a differently turned
        // shape for each direction.
        qint32 info;
        QRectF bounds;
        QList<QPointF> vertices;
        QRectF drawn; // empty: not checked
    };
    const QRectF b(100, 100, 60, 40);
    // The bounds b have their middle at (130, 120), and several shapes are mirror images about it.
    // Info 1 is info 3 flipped vertically (108.65 becomes 131.35), info 2 is info 4 flipped
    // horizontally, and info 9 is info 8 flipped, so the tip at x = 190 moves to 70. Both tips lie
    // 30 outside the bounds. The 8.65 must match to within 1e-6, so a more exact 10 * sin(60°) =
    // 8.66 in the painter would fail here.
    const QList<Case> cases {
        // A vertical marker of height 10 is drawn 30 high about its middle.
        {false, 7, {100, 100, 4, 10}, {{100, 90}, {104, 120}}, {100, 90, 4, 30}},
        {true, 0, b, {{110, 120}, {150, 120}}, {100, 115, 60, 10}},
        {false, 0, b, {{130, 110}, {130, 130}}, b},
        {true, 3, b, {{110, 100}, {105, 108.65}, {155, 108.65}, {150, 100}}, {}},
        {false, 4, b, {{100, 110}, {108.65, 105}, {108.65, 135}, {100, 130}}, {}},
        {true, 1, b, {{110, 140}, {105, 131.35}, {155, 131.35}}, {}},
        {false, 2, b, {{160, 110}, {151.35, 105}, {151.35, 135}}, {}},
        {true, 5, b, {{160, 100}, {140, 120}, {160, 140}}, {}},
        {false, 5, b, {{110, 140}, {130, 160}, {150, 140}}, {}},
        {true, 6, b, {{100, 100}, {120, 120}, {100, 140}}, {}},
        {false, 6, b, {{110, 100}, {130, 80}, {150, 100}}, {}},
        {true, 8, b, {{100, 100}, {170, 100}, {190, 120}, {170, 140}}, {}},
        {true, 9, b, {{160, 140}, {90, 100}, {70, 120}, {90, 140}}, {}},
    };
    for (const Case &c : cases) {
        RearrangeMarker marker;
        marker.setVisible(true);
        marker.setHorizontal(c.horizontal);
        marker.setInfo(c.info);
        marker.setBounds(c.bounds);
        const auto calls = paint([&](MindMapPainter &p) { p.paintRearrangeMarker(&marker); });
        ASSERT_EQ(calls.size(), 1u) << c.info;
        EXPECT_TRUE(calls[0].stroked());
        EXPECT_FALSE(calls[0].filled());
        EXPECT_EQ(calls[0].pen.widthF(), 3);
        for (const QPointF &point : c.vertices) {
            EXPECT_TRUE(hasVertex(calls[0].path, point))
                << c.horizontal << " " << c.info << " " << point.x() << "," << point.y();
        }
        if (!c.drawn.isEmpty()) {
            // Only the vertical extent is compared; left and width are not checked.
            EXPECT_TRUE(std::abs(calls[0].rect.top() - c.drawn.top()) < 1e-6
                        && std::abs(calls[0].rect.height() - c.drawn.height()) < 1e-6)
                << c.horizontal << " " << c.info;
        }
    }
    // A new marker is not visible, so nothing is drawn even though info 7 has a shape.
    RearrangeMarker marker;
    marker.setBounds(b);
    marker.setInfo(7);
    EXPECT_TRUE(paint([&](MindMapPainter &p) { p.paintRearrangeMarker(&marker); }).empty());
    marker.setVisible(true);
    // An info value without a shape draws nothing, even on a visible marker.
    marker.setInfo(10);
    EXPECT_TRUE(paint([&](MindMapPainter &p) { p.paintRearrangeMarker(&marker); }).empty());
}

TEST_F(OverlayPainterTest, EditorToolsLassoAndMarkersAppearOnlyWhileDesigning)
{
    MindMapNode *topic = theme(1, {0, 0}, {80, 40});
    MindMapNode *kid = child(topic, {60, 20}, {200, 0});
    child(kid, {60, 20}, {300, 0});
    layout();
    OverlayEditor editor(&map);
    map.setNodeEditor(&editor);
    map.setSelectedElement(kid);
    // The tools take their element from the selection, so the node has to be selected first.
    editor.tools.attachToSelection();
    editor.tools.updateToolsVisibility();
    editor.tools.setVisible(true);
    ASSERT_TRUE(editor.tools.getCreatorTool().visible);
    editor.lasso = std::make_shared<BezierPath>();
    editor.lasso->appendBezierPathWithRect({-50, -50, 20, 20});
    map.rearrangeMarker()->setVisible(true);
    map.rearrangeMarker()->setInfo(7);
    map.rearrangeMarker()->setBounds({400, 400, 50, 50});

    const QPointF creator = editor.tools.toolLocation(creatorToolIndex);
    // The same radius of 7 as in the glyph tests, now around wherever the tools placed the
    // creator.
    const QRectF disc(creator.x() - 7, creator.y() - 7, 14, 14);
    // Calls are identified by their exact rectangle, so the disc, lasso and marker must keep
    // rectangles that nothing else on the map shares.
    auto countRect = [](const std::vector<PaintCall> &calls, const QRectF &rect) {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const PaintCall &call) { return call.rect == rect; });
    };
    auto designed = record(paintFlagDesigning);
    EXPECT_EQ(countRect(designed, disc), 2); // gradient fill and outline
    EXPECT_EQ(countRect(designed, {-50, -50, 20, 20}), 2);
    // At 50 high this info 7 marker keeps its bounds, unlike the marker of height 10 that is
    // stretched to 30.
    EXPECT_EQ(countRect(designed, {400, 400, 50, 50}), 1);
    // The lasso is the last thing drawn.
    EXPECT_EQ(designed.back().rect, QRectF(-50, -50, 20, 20));

    // No flags at all: the same editor, lasso and visible marker are still attached, so the
    // missing designing flag alone must suppress them.
    const auto exported = record(0);
    EXPECT_EQ(countRect(exported, disc), 0);
    EXPECT_EQ(countRect(exported, {-50, -50, 20, 20}), 0);
    EXPECT_EQ(countRect(exported, {400, 400, 50, 50}), 0);

    // The line to the creator tool shows only while it is pressed.
    auto toolLine = [&](const PaintCall &call) {
        return call.stroked() && hasVertex(call.path, kid->location())
            && hasVertex(call.path, creator) && call.pen.widthF() == 1.5;
    };
    EXPECT_EQ(std::count_if(designed.begin(), designed.end(), toolLine), 0);
    // The move begins at the tool's own position, so creator is still the line's end point.
    editor.tools.beginToolMove(creatorToolIndex, creator);
    designed = record(paintFlagDesigning);
    EXPECT_EQ(std::count_if(designed.begin(), designed.end(), toolLine), 1);
    editor.tools.cancelToolMove();
    // The editor is local and is destroyed before the fixture's map, which must not keep pointing
    // to it.
    map.setNodeEditor(nullptr);
}

TEST_F(OverlayPainterTest, AnchorLinesJoinSelectedLabelsToTheirTopicsWhileDragging)
{
    MindMapNode *topic = theme(1, {0, 0}, {80, 40});
    MindMapText *label = topic->addLabel();
    label->setText(QStringLiteral("note"), 1);
    label->setLocation({150, 80});
    MindMapText *callOut = topic->addLabel();
    callOut->setText(QStringLiteral("call-out"), 1);
    callOut->setLocation({-150, 80});
    callOut->style()->setCallOut(1);
    layout();
    map.setSelectedElement(label);
    map.toggleSelection(callOut, false);
    // Makes sure the call-out really is selected; otherwise its missing line below would prove
    // nothing.
    ASSERT_EQ(map.selection().size(), 2);

    auto anchorLines = [&](quint32 flags) {
        std::vector<PaintCall> lines;
        for (const PaintCall &call : record(flags)) {
            // The dash pattern is what tells anchor lines from the map's other strokes, so a
            // change to it in the painter must be repeated here.
            if (call.stroked() && call.pen.dashPattern() == QList<qreal>({3.06, 3.06}))
                lines.push_back(call);
        }
        return lines;
    };
    const auto lines = anchorLines(paintFlagDesigning | paintFlagDragging);
    ASSERT_EQ(lines.size(), 1u);
    // A move and a line, hence one segment; a second label in the same path would add elements.
    EXPECT_EQ(lines[0].path.elementCount(), 2); // only the label without call-out
    EXPECT_TRUE(hasVertex(lines[0].path, label->location()));
    EXPECT_TRUE(hasVertex(lines[0].path, topic->location()));
    EXPECT_TRUE(anchorLines(paintFlagDesigning).empty());

    // A topic in the selection turns them off.
    map.toggleSelection(topic, false);
    // The label is still selected and both flags are set, so the added topic is the only
    // difference from the case that drew a line.
    EXPECT_TRUE(anchorLines(paintFlagDesigning | paintFlagDragging).empty());
}
