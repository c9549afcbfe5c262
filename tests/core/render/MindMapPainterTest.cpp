/*
 * Checks what the map painter draws, mostly by painting small hand-built maps into a recording
 * device and asking which calls were made, in which colours and in what order. Where the exact
 * picture matters, the same map is painted twice into images under different conditions and the
 * pixels are compared. A test builds the map, settles it with rethinkCentralThemes and
 * validateElementStates, and only then paints, because the painter reads the geometry worked out
 * there. The recorded calls carry no reference to the topic or line they came from, so distinct
 * fill and pen colours serve as the tags by which the tests find them again.
 */
#include "RecordingPaintDevice.h"
#include "TestSupport.h"

#include "core/model/ModelFakes.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/geometry/RelationPath.h"
#include "core/model/MindMapSearchData.h"
#include "core/render/FontResolution.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/render/TextLayoutCache.h"
#include "core/render/TextPictureCache.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "core/text/TextMeasureCache.h"
#include "core/text/TextRenderer.h"
#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// Recorded calls are recognised by colour alone, so these five have to stay further apart than the
// tolerance of near(). If two came within 3 levels of each other in red, green and blue,
// firstIndex could return the call of another element and the order checks would compare the wrong
// things.
const QColor ThemeFill(250, 200, 40);
const QColor ChildFill(40, 200, 250);
const QColor RelationColor(200, 0, 0);
const QColor HierarchyLinkColor(0, 150, 0);
const QColor CrossLinkColor(0, 0, 180);

// The second colour is the outline's and the third the text's. Both are dark here, so an outline
// or a text can't be taken for one of the bright tag colours.
void setFill(MindMapNode *node, const QColor &fill)
{
    node->setCustomFillColor(fill, QColor(20, 20, 20), QColor(0, 0, 0));
}

// The colour is set together with its customized mark, so that it counts as this relation's own
// value and tells its calls apart from those of other lines.
void setRelationColor(MindMapRelation *relation, const QColor &color)
{
    relation->style()->setPropCustomized(RelationStylePropColor, true);
    relation->style()->setColor(color);
}

// Compares red, green and blue within the tolerance and leaves alpha out. So (200, 0, 0) at half
// opacity still matches RelationColor, and a test that cares about opacity has to check alpha
// itself, as the ones for fine dashes and thumbnails do.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A theme with one child, a cross-link drawn as hierarchy and one drawn freely.
struct SmallMap
{
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *child = nullptr;
    MindMapNode *other = nullptr;
    CrossLink *hierarchyLink = nullptr;
    CrossLink *freeLink = nullptr;

    SmallMap()
    {
        // The theme and the child share the height y = 100 and lie 200 apart, while the third
        // topic sits at y = 300. The clip and pixel tests rely on these places.
        theme = map.addMindMapNodeAsChild(nullptr, {200, 100});
        theme->setText(QStringLiteral("Theme"), 1);
        child = map.addMindMapNodeAsChild(theme, {400, 100});
        child->setText(QStringLiteral("Child"), 1);
        other = map.addMindMapNodeAsChild(theme, {400, 300});
        other->setText(QStringLiteral("Other"), 1);
        setFill(theme, ThemeFill);
        setFill(child, ChildFill);
        setRelationColor(child->parentRelation(), RelationColor);
        setRelationColor(other->parentRelation(), RelationColor);
        // This link joins the two children, so as a hierarchy line it comes in addition to their
        // parent relations. Its own colour lets the order test tell the two kinds apart.
        hierarchyLink = map.addCrossLinkFromSource(child, other);
        hierarchyLink->setAsHierarchy(true);
        setRelationColor(hierarchyLink, HierarchyLinkColor);
        freeLink = map.addCrossLinkFromSource(theme, other);
        freeLink->setAsHierarchy(false);
        setRelationColor(freeLink, CrossLinkColor);
        // The settling steps come after the structure and the styles are complete. Dropping the
        // selection keeps selection outlines and halos out of the recorded calls, and validating
        // last brings the geometry up to date with what was set above. A test that changes the
        // map's geometry afterwards has to validate again before it paints.
        map.rethinkCentralThemes();
        map.dropSelection();
        map.validateElementStates();
    }
};

// Topics measure with the real text renderer, so that what is measured is what gets drawn.
class MindMapPainterTest : public testing::Test
{
protected:
    // Runs before the body of each test, hence before a topic is given text and measured.
    void SetUp() override { initRendering(); }

    // Paints the whole map into the recording device and answers its calls.
    static std::vector<PaintCall> record(MindMap &map, quint32 flags,
                                         QPaintEngine::Type type = QPaintEngine::User,
                                         const QRectF &clip = QRectF())
    {
        // The engine type is what the painter sees of the device, so a recording device can pass
        // for another kind of output. The default clip is the zero rectangle, which means no
        // clipping.
        RecordingPaintDevice device(type);
        QPainter painter(&device);
        MindMapPainter::paintMindMap(
            painter, MindMapPaintSelection::mindMapPaintSelection(&map, false), flags, clip);
        // Painting is finished before the calls are read. The vector is returned by value because
        // the device ends with this method.
        painter.end();
        return device.calls();
    }

    // Returns the position of the first matching call, or -1 when there is none. As calls are
    // recorded in painting order, a smaller index means painted earlier and so lying underneath.
    // An order check with EXPECT_LT would also hold for a left side of -1, so the index has to be
    // asserted as 0 or more first.
    static qsizetype firstIndex(const std::vector<PaintCall> &calls,
                                const std::function<bool(const PaintCall &)> &match)
    {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (match(calls[i]))
                return qsizetype(i);
        }
        return -1;
    }
    // The colour is captured by value, so the returned predicate stays valid after the argument is
    // gone, for instance when a temporary QColor is passed. A call that is filled but not stroked
    // doesn't match, even in the right colour.
    static std::function<bool(const PaintCall &)> strokedIn(const QColor &color)
    {
        return [color](const PaintCall &call) {
            return call.stroked() && near(call.penColor(), color);
        };
    }
    static std::function<bool(const PaintCall &)> filledIn(const QColor &color)
    {
        return [color](const PaintCall &call) {
            return call.filled() && near(call.brushColor(), color);
        };
    }
};

// Looks through the path's elements, which include the control points of curves as well as the end
// points of lines. A point lying in the middle of a straight segment is therefore not found; only
// points at which the path was actually built are.
bool hasVertex(const QPainterPath &path, const QPointF &point, double tolerance = 1e-6)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (std::abs(element.x - point.x()) <= tolerance
            && std::abs(element.y - point.y()) <= tolerance)
            return true;
    }
    return false;
}

// Flag table.

struct FlagCase
{
    // The flags handed to the painter. Together with the next field they are the input of a case;
    // the remaining fields are the switches expected from them.
    quint32 flags;
    bool searching; // the map is being searched
    bool designing;
    // What the painter should report as searching, which is not the same as the map being
    // searched. With paintFlagAutoFocus alone and a searched map the state is false, because it
    // also takes the designing switch.
    bool searchingState;
    bool autoFocus;
    bool suppressDimmed;
    // Checked against isDragging() too, so dragging is expected to be reported only where anchors
    // are shown: without designing, the dragging flag gives false for both.
    bool showAnchors;
    bool simplifyLines;
    bool simplifyFineDashes;
    bool thumbnail;
    bool highResThumbnail;
};

class PaintFlagTableTest : public MindMapPainterTest, public testing::WithParamInterface<FlagCase>
{
};

TEST_P(PaintFlagTableTest, DerivesTheSwitchesOnce)
{
    const FlagCase &c = GetParam();
    MindMap map;
    map.addMindMapNodeAsChild(nullptr, {0, 0})->setText(QStringLiteral("Findme"), 1);
    map.rethinkCentralThemes();
    // The pattern doesn't occur in the only topic's text. The searching state thus follows from
    // the map having search data at all, not from a match.
    MindMapSearchData search(QStringLiteral("zzz"));
    search.setScope(MindMapSearchData::ScopeText);
    if (c.searching)
        map.setSearchData(&search);
    // The image is never looked at. It only gives the QPainter something to be active on while the
    // map painter is constructed and asked for its switches.
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter qp(&image);
    MindMapPainter painter(qp, MindMapPaintSelection::mindMapPaintSelection(&map, false), c.flags);
    EXPECT_EQ(painter.designing(), c.designing);
    EXPECT_EQ(painter.searching(), c.searchingState);
    EXPECT_EQ(painter.autoFocus(), c.autoFocus);
    EXPECT_EQ(painter.suppressDimmed(), c.suppressDimmed);
    EXPECT_EQ(painter.showAnchors(), c.showAnchors);
    EXPECT_EQ(painter.isDragging(), c.showAnchors);
    EXPECT_EQ(painter.simplifyLines(), c.simplifyLines);
    EXPECT_EQ(painter.simplifyFineDashes(), c.simplifyFineDashes);
    EXPECT_EQ(painter.thumbnailPainting(), c.thumbnail);
    EXPECT_EQ(painter.highResThumbnail(), c.highResThumbnail);
    EXPECT_FALSE(painter.insertHyperlinkUrls());
    // The search data is declared after the map and so destroyed before it. Taking it out of the
    // map here keeps the map from pointing at a destroyed object during its own destruction.
    if (c.searching)
        map.setSearchData(nullptr);
}

// The rows pair single flags with the combinations that change their meaning. The thumbnail flag
// brings simplified lines along without paintFlagSimplifyLines, the high-resolution flag counts
// only next to the thumbnail flag, and fine dashes are simplified only while designing. When a
// switch gets a new condition, the row with the flag alone and the row with the flag plus its
// condition both need to be kept.
INSTANTIATE_TEST_SUITE_P(
    Flags, PaintFlagTableTest,
    testing::Values(
        // flags, map searched | designing, searching, autoFocus, suppress, anchors, simplify,
        // fine dashes, thumbnail, high-res thumbnail
        FlagCase {0, false, false, false, false, false, false, false, false, false, false},
        FlagCase {paintFlagDesigning, false, true, false, false, false, false, false, false, false,
                  false},
        // A thumbnail is never designing: no tools, markers or anchors.
        FlagCase {paintFlagDesigning | paintFlagThumbnail | paintFlagDragging, false, false, false,
                  false, false, false, true, false, true, false},
        FlagCase {paintFlagThumbnail | paintFlagHighResThumbnail, false, false, false, false, false,
                  false, true, false, true, true},
        FlagCase {paintFlagHighResThumbnail, false, false, false, false, false, false, false, false,
                  false, false},
        FlagCase {paintFlagDesigning | paintFlagDragging | paintFlagSimplifyFineDashes, false, true,
                  false, false, false, true, false, true, false, false},
        FlagCase {paintFlagSimplifyFineDashes | paintFlagDragging, false, false, false, false,
                  false, false, false, false, false, false},
        // Auto-focus gives way to a search; without a search it holds.
        FlagCase {paintFlagDesigning | paintFlagAutoFocus | paintFlagSlideshow
                      | paintFlagSuppressDimmed,
                  true, true, true, false, false, false, false, false, false, false},
        FlagCase {paintFlagDesigning | paintFlagAutoFocus | paintFlagSlideshow
                      | paintFlagSuppressDimmed,
                  false, true, false, true, true, false, false, false, false, false},
        // Suppression needs the slideshow.
        FlagCase {paintFlagAutoFocus | paintFlagSuppressDimmed, false, false, false, true, false,
                  false, false, false, false, false},
        // A search outside the editor does not dim.
        FlagCase {paintFlagAutoFocus, true, false, false, true, false, false, false, false, false,
                  false},
        FlagCase {paintFlagSimplifyLines, false, false, false, false, false, false, true, false,
                  false, false}),
    caseIndexName);

TEST_F(MindMapPainterTest, BackgroundClipScaleAndPdfLinksComeFromThePainterState)
{
    MindMap map;
    map.style()->setPropCustomized(MindMapStylePropBackgroundColor, true);
    map.style()->setBackgroundColor(QColor::fromHslF(0.6, 0.5, 0.35));
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter qp(&image);
    // The painter is expected to read its scale factor from the transform already set on the
    // QPainter, so this has to come before the painters are constructed.
    qp.scale(2.5, 2.5);
    const MindMapPaintSelection selection(&map);
    {
        MindMapPainter painter(qp, selection, paintFlagHyperlinks);
        // Lightness exactly 0.35 counts as dark.
        EXPECT_TRUE(painter.darkBackground());
        EXPECT_EQ(painter.lineSelectionColor(), QColor(64, 80, 96));
        EXPECT_DOUBLE_EQ(painter.scaleFactor(), 2.5);
        EXPECT_FALSE(painter.useClipRect());
        // Links go into PDFs only.
        EXPECT_FALSE(painter.insertHyperlinkUrls());
    }
    {
        // The white flag takes precedence over the map's own dark background, and the selection
        // colour changes with it. The rectangle has no width or height, so isNull() and isEmpty()
        // are both true for it although its corner is at (500, 500). A painter that tested either
        // of them would take it for no clip at all.
        MindMapPainter painter(qp, selection, paintFlagWhiteBackground, QRectF(500, 500, 0, 0));
        EXPECT_EQ(painter.backgroundColor(), QColor(Qt::white));
        EXPECT_FALSE(painter.darkBackground());
        EXPECT_EQ(painter.lineSelectionColor(), QColor(200, 220, 250));
        // Any rectangle but the zero one clips, even an empty one elsewhere.
        EXPECT_TRUE(painter.useClipRect());
    }
    qp.end();
    // The recording device only claims to be a PDF engine, which is enough for the decision tested
    // here: the hyperlink flag and the engine type must both be there. Real PDF output is checked
    // further down.
    RecordingPaintDevice pdf(QPaintEngine::Pdf);
    QPainter pdfPainter(&pdf);
    EXPECT_TRUE(MindMapPainter(pdfPainter, selection, paintFlagHyperlinks).insertHyperlinkUrls());
    EXPECT_FALSE(MindMapPainter(pdfPainter, selection, 0).insertHyperlinkUrls());
}

TEST_F(MindMapPainterTest, DimmedColoursFadeTowardsTheBackground)
{
    MindMap map;
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter qp(&image);
    const MindMapPaintSelection selection(&map);
    MindMapPainter light(qp, selection, paintFlagWhiteBackground);
    // For this colour the lightness is (200 + 30) / 510, about 0.45, and the HSL saturation 170 /
    // 230, about 0.74. The bounds below are relative to these: on white the faded colour must keep
    // less than about 0.15 of saturation, and on the dark background its lightness must stay below
    // about 0.14.
    const QColor red(200, 30, 30);
    // The two cases that change nothing: an invalid colour stays invalid instead of turning into
    // some shade, and a colour that isn't to be dimmed comes back as it was.
    EXPECT_FALSE(light.getDimmedColor(QColor(), true).isValid());
    EXPECT_EQ(light.getDimmedColor(red, false), red);
    const QColor faded = light.getDimmedColor(red, true);
    EXPECT_GT(faded.lightnessF(), 0.85);
    EXPECT_LT(faded.hslSaturationF(), red.hslSaturationF() * 0.2);

    map.style()->setPropCustomized(MindMapStylePropBackgroundColor, true);
    map.style()->setBackgroundColor(QColor(20, 20, 20));
    // A second painter is made once the background is dark, with flags 0 so that the map's own
    // colour counts and not white paper. Fading now has to make the colour darker, the opposite
    // direction from the light case.
    MindMapPainter dark(qp, selection, 0);
    EXPECT_LT(dark.getDimmedColor(red, true).lightnessF(), red.lightnessF() * 0.31);
}

// Painting order.

TEST_F(MindMapPainterTest, RelationsLieUnderTopicsAndHierarchyLinksUnderParentRelations)
{
    SmallMap small;
    const std::vector<PaintCall> calls = record(small.map, 0);
    const qsizetype hierarchy = firstIndex(calls, strokedIn(HierarchyLinkColor));
    const qsizetype parent = firstIndex(calls, strokedIn(RelationColor));
    const qsizetype free = firstIndex(calls, strokedIn(CrossLinkColor));
    const qsizetype themeFill = firstIndex(calls, filledIn(ThemeFill));
    const qsizetype childFill = firstIndex(calls, filledIn(ChildFill));
    // The first text call of whichever topic comes first. As the theme leads the pre-order, it can
    // be compared with the theme's fill.
    const qsizetype text
        = firstIndex(calls, [](const PaintCall &call) { return call.kind == PaintCall::Text; });
    // These must come before the comparisons, since a missing element has index -1 and would pass
    // as lying underneath everything else.
    ASSERT_GE(hierarchy, 0);
    ASSERT_GE(parent, 0);
    ASSERT_GE(free, 0);
    ASSERT_GE(themeFill, 0);
    ASSERT_GE(childFill, 0);
    ASSERT_GE(text, 0);
    // Read as one chain from bottom to top: links drawn as hierarchy, parent relations, free
    // cross-links, then the topics. Lines that ran over a topic would cross its text.
    EXPECT_LT(hierarchy, parent);
    EXPECT_LT(parent, free);
    EXPECT_LT(free, themeFill);
    // Topics in pre-order, each with its text after its outline.
    EXPECT_LT(themeFill, childFill);
    EXPECT_LT(themeFill, text);
}

TEST_F(MindMapPainterTest, DropTargetIsPaintedLastWithAGlowFirst)
{
    SmallMap small;
    // The drop target is recorded twice, in the map and as a flag on the topic itself, and the
    // test sets both.
    small.map.setDropTarget(small.theme);
    small.theme->setIsDropTarget(true);
    const std::vector<PaintCall> calls = record(small.map, paintFlagDesigning);
    // Collects the position of each fill in the theme's colour instead of just the first. The drop
    // target accounts for two of them, and a third would show that the theme had also been painted
    // at its usual place ahead of the child.
    std::vector<qsizetype> themeFills;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].filled() && near(calls[i].brushColor(), ThemeFill))
            themeFills.push_back(qsizetype(i));
    }
    ASSERT_EQ(themeFills.size(), 2u);
    EXPECT_GT(themeFills.front(), firstIndex(calls, filledIn(ChildFill)));
    // The glow is recognised by its blue pen through red 51 and blue 255. It has to come before
    // the theme's first fill, so that the topic covers the inner part and only the rim shows
    // around it.
    const qsizetype glow = firstIndex(calls, [](const PaintCall &call) {
        return call.stroked() && call.penColor().blue() == 255 && call.penColor().red() == 51;
    });
    ASSERT_GE(glow, 0);
    EXPECT_LT(glow, themeFills.front());
}

TEST_F(MindMapPainterTest, SearchAndAutoFocusDimOrSuppressTopics)
{
    SmallMap small;
    // Auto-focus on the theme only: the child's fill fades toward white.
    small.theme->setIsAutoFocused(true);
    std::vector<PaintCall> calls = record(small.map, paintFlagAutoFocus);
    EXPECT_GE(firstIndex(calls, filledIn(ThemeFill)), 0);
    EXPECT_LT(firstIndex(calls, filledIn(ChildFill)), 0);
    // The expected faded colour is asked from a painter on a scratch image rather than written
    // down as a number, so the test follows the fading formula when that changes. Flags 0 give it
    // the same background as the recorded painting, which matters because colours fade toward the
    // background.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter scratchPainter(&scratch);
    const QColor dimmedChild = MindMapPainter(scratchPainter, MindMapPaintSelection(&small.map), 0)
                                   .getDimmedColor(ChildFill, true);
    scratchPainter.end();
    EXPECT_GE(firstIndex(calls, filledIn(dimmedChild)), 0);

    // In a slideshow with suppression the child is left out entirely.
    calls = record(small.map, paintFlagAutoFocus | paintFlagSlideshow | paintFlagSuppressDimmed);
    // Looking for both the faded and the full colour proves that the child is left out and not
    // merely painted in one of the two ways.
    EXPECT_LT(firstIndex(calls, filledIn(dimmedChild)), 0);
    EXPECT_LT(firstIndex(calls, filledIn(ChildFill)), 0);

    // While searching in the editor every relation is dimmed, matches keep their colours.
    ModelTestAccess::appendSearchMatch(small.map, small.child);
    // The search isn't run. The match is entered by hand in the map's list and on the topic, which
    // keeps the test independent of the search code.
    MindMapSearchData search(QStringLiteral("Child"));
    search.setScope(MindMapSearchData::ScopeText);
    small.map.setSearchData(&search);
    small.child->setSearchMatch(true);
    // The theme still carries its auto-focus mark from above, yet its full colour must be gone:
    // while searching in the editor only matches keep their colours, and the focus no longer
    // counts.
    calls = record(small.map, paintFlagDesigning | paintFlagAutoFocus);
    small.map.setSearchData(nullptr);
    EXPECT_GE(firstIndex(calls, filledIn(ChildFill)), 0);
    EXPECT_LT(firstIndex(calls, filledIn(ThemeFill)), 0);
    EXPECT_LT(firstIndex(calls, strokedIn(RelationColor)), 0);
}

TEST_F(MindMapPainterTest, ClipRectangleSkipsElementsOutsideIt)
{
    SmallMap small;
    // Only the neighbourhood of the child at (400, 100).
    const std::vector<PaintCall> calls
        = record(small.map, 0, QPaintEngine::User, QRectF(380, 90, 40, 20));
    // The selection still holds the whole map, so what is missing is left out because of the clip.
    // The theme at (200, 100) lies well left of x = 380, and no fill for it may reach the device
    // at all; clipping by QPainter alone would still have recorded the call.
    EXPECT_GE(firstIndex(calls, filledIn(ChildFill)), 0);
    EXPECT_LT(firstIndex(calls, filledIn(ThemeFill)), 0);
}

// Topics piled on one spot: the lower one is left out only where the upper one, painted after
// it, covers all it paints with an opaque outline of the same shape and height.
enum class PileChange { None, AboveDashed, AboveTranslucent, BelowNote, BelowSelected, AboveOval };

struct PileCase
{
    // The text of the topic added first, hence painted first. The next field is the text of the
    // one that lies on top of it.
    const char *below;
    const char *above;
    PileChange change;
    // Whether the lower topic must still be painted. Leaving it out is right only if not a pixel
    // of it could be seen.
    bool belowShows;
};

class TopicPileTest : public MindMapPainterTest, public testing::WithParamInterface<PileCase>
{
};

TEST_P(TopicPileTest, OnlyWhatShowsIsPainted)
{
    const PileCase &c = GetParam();
    const QColor belowFill(240, 90, 90);
    const QColor aboveFill(90, 240, 90);
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {-400, 0});
    theme->setText(QStringLiteral("Theme"), 1);
    // Both topics get the same location, and the order of adding them decides which is painted
    // later. The theme is placed 400 to the left so that it takes no part in the covering.
    MindMapNode *below = map.addMindMapNodeAsChild(theme, {0, 0});
    below->setText(QString::fromLatin1(c.below), 1);
    MindMapNode *above = map.addMindMapNodeAsChild(theme, {0, 0});
    above->setText(QString::fromLatin1(c.above), 1);
    setFill(below, belowFill);
    // A translucent fill lets the lower topic shine through. The last check still finds this fill
    // by colour, because near() doesn't look at alpha.
    setFill(above, c.change == PileChange::AboveTranslucent ? QColor(90, 240, 90, 128) : aboveFill);
    if (c.change == PileChange::AboveDashed) {
        above->style()->setPropCustomized(NodeStylePropStrokeStyle, true);
        above->style()->setStrokeStyle(borderStrokeDashMedium);
    }
    if (c.change == PileChange::AboveOval) {
        above->style()->setPropCustomized(NodeStylePropBorderStyle, true);
        above->style()->setBorderStyle(sbsEllipse);
    }
    if (c.change == PileChange::BelowNote)
        below->setNote(QStringLiteral("A note"), 1);
    map.rethinkCentralThemes();
    map.dropSelection();
    // Selected after dropSelection, which would otherwise undo it, and before the states are
    // validated.
    if (c.change == PileChange::BelowSelected)
        map.setSelectedElement(below);
    map.validateElementStates();

    const std::vector<PaintCall> calls = record(map, paintFlagDesigning);
    EXPECT_EQ(firstIndex(calls, filledIn(belowFill)) >= 0, c.belowShows);
    EXPECT_GE(firstIndex(calls, filledIn(aboveFill)), 0);
}

// The texts steer the size of the outlines. "Topic 10" is one digit wider than "Topic 9" and
// covers it, while the other way round the lower one sticks out at the sides. "Topic\n9" is
// narrower but two lines high, so the heights differ. The remaining rows repeat the covering pair
// and change one thing that must bring the lower topic back: a border with gaps, a see-through
// fill, a note, a selection or another shape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopicPileTest,
    testing::Values(PileCase {"Topic 7", "Topic 7", PileChange::None, false},
                    PileCase {"Topic 9", "Topic 10", PileChange::None, false},
                    PileCase {"Topic 10", "Topic 9", PileChange::None, true},
                    PileCase {"Topic\n9", "Topic 10", PileChange::None, true},
                    PileCase {"Topic 9", "Topic 10", PileChange::AboveDashed, true},
                    PileCase {"Topic 9", "Topic 10", PileChange::AboveTranslucent, true},
                    PileCase {"Topic 9", "Topic 10", PileChange::BelowNote, true},
                    PileCase {"Topic 9", "Topic 10", PileChange::BelowSelected, true},
                    PileCase {"Topic 9", "Topic 10", PileChange::AboveOval, true}));

// A chain stored at the origin paints its last topic, not every topic of it.
TEST_F(MindMapPainterTest, AChainAtTheOriginPaintsItsTopTopic)
{
    const QColor chainFill(240, 90, 90);
    MindMap map;
    MindMapNode *node = map.addMindMapNodeAsChild(nullptr, {0, 0});
    node->setText(QStringLiteral("Theme"), 1);
    // Each topic is the child of the previous one and lies on the same spot, so each is painted
    // over its parent. The theme gets no chain colour and isn't counted. The numbers 1 to 3000
    // have one to four digits, which gives four widths; the upper bound of 8 leaves room for a few
    // more fills but fails by far if the covered topics are painted.
    for (int level = 1; level <= 3000; ++level) {
        node = map.addMindMapNodeAsChild(node, {0, 0});
        node->setText(QStringLiteral("Topic number ") + QString::number(level), 1);
        setFill(node, chainFill);
    }
    map.rethinkCentralThemes();
    map.dropSelection();
    map.validateElementStates();
    const std::vector<PaintCall> calls = record(map, paintFlagDesigning);
    const auto fills = std::count_if(calls.begin(), calls.end(), filledIn(chainFill));
    EXPECT_GE(fills, 1);
    // One for each width of the numbers, where a wider topic starts to cover the narrower ones.
    EXPECT_LE(fills, 8);
}

// A line far longer than the area being painted reaches the stroker cut to that area, and what
// is drawn there is, pixel for pixel, what the whole line draws: dashes and double lines included.
TEST_F(MindMapPainterTest, LongLinesAreCutToThePaintedAreaBeforeStroking)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
    theme->setText(QStringLiteral("Theme"), 1);
    theme->setLayout(NodeLayoutParams(1));
    // The line to this child runs 30000 down, while the painted area is a band 300 high around y =
    // 15000. Neither end of the line is in the band, so what is drawn there comes from the middle
    // of a long path.
    MindMapNode *child = map.addMindMapNodeAsChild(theme, {220, 30000});
    child->setText(QStringLiteral("Far"), 1);
    setRelationColor(child->parentRelation(), RelationColor);
    map.rethinkCentralThemes();
    map.validateElementStates();
    const QRectF area(-400, 14850, 1000, 300);

    // A dash pattern counts from the beginning of its path. A cut line therefore has to carry on
    // the pattern of the uncut one at the place of the cut, or the dashes would shift and the
    // picture comparison below would fail.
    for (const qint32 lineStyle : {1, 0, 2, 5}) {
        SCOPED_TRACE(lineStyle);
        child->parentRelation()->style()->changeLineStyle(lineStyle);
        map.validateElementStates();
        for (const double zoom : {1.0, 4.0}) {
            SCOPED_TRACE(zoom);
            RecordingPaintDevice device;
            QPainter painter(&device);
            painter.scale(zoom, zoom);
            MindMapPainter::paintMindMap(
                painter, MindMapPaintSelection::mindMapPaintSelection(&map, false), 0, area);
            painter.end();
            // The recorded rectangles are in device units, so the area is scaled before it is
            // compared. At zoom 4 the band from 14850 to 15150 becomes 59400 to 60600, and with
            // the margin of 100 strokes may reach from 59300 to 60700. The margin gives the cut
            // ends space to lie outside the visible part.
            const QRectF grown
                = QRectF(area.topLeft() * zoom, area.size() * zoom).adjusted(-100, -100, 100, 100);
            int strokes = 0;
            for (const PaintCall &call : device.calls()) {
                if (!call.stroked() || !near(call.penColor(), RelationColor))
                    continue;
                ++strokes;
                EXPECT_TRUE(grown.contains(call.rect))
                    << call.rect.top() << " " << call.rect.bottom();
            }
            // Without this the loop above would also pass when no stroke in the relation's colour
            // had been recorded.
            EXPECT_GE(strokes, 1);
        }

        // The pixels of the area are those of the uncut line, at any zoom.
        for (const double zoom : {1.0, 4.0}) {
            SCOPED_TRACE(zoom);
            // The part of the map that exactly fills the 1000 x 300 image. At zoom 4 it is 250 x
            // 75 around the centre (100, 15000), so from (-25, 14962.5) to (225, 15037.5).
            const QRectF view(area.center() - QPointF(500, 150) / zoom, QSizeF(1000, 300) / zoom);
            const auto picture = [&](const QRectF &clip) {
                QImage image(1000, 300, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(zoom, zoom);
                // Set after the scale, so it acts on map coordinates first: a map point p lands on
                // pixel (p - view.topLeft()) * zoom.
                painter.translate(-view.topLeft());
                MindMapPainter::paintMindMap(
                    painter, MindMapPaintSelection::mindMapPaintSelection(&map, false), 0, clip);
                return image;
            };
            const QImage cut = picture(view);
            // An empty QRectF switches the clip off, so this picture shows the line as stroked in
            // full length.
            const QImage whole = picture(QRectF());
            int inked = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x)
                    inked += whole.pixel(x, y) != qRgb(255, 255, 255);
            }
            // Guards the equality that follows: two blank images would be equal as well.
            EXPECT_GT(inked, 200);
            EXPECT_TRUE(cut == whole);
        }
    }
}

// A theme, four branches and twelve leaves each, whose lines fan out under the topics.
struct FannedMap
{
    // The constructor doesn't validate the element states. Whoever uses the map does so after the
    // last style change, so that bounds and line paths fit the styles.
    MindMap map;
    QList<MindMapNode *> topics;

    FannedMap()
    {
        MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
        theme->setText(QStringLiteral("Theme"), 1);
        theme->setLayout(NodeLayoutParams(1));
        topics.append(theme);
        // Counts the leaves over all branches and is not reset, which gives 48 leaves in one
        // column from y = 0 to 47 * 36 = 1692. The branches are 360 apart but the leaves of one
        // take 12 * 36 = 432, so the further down a branch is, the further its leaves lie below it
        // and the more its lines overlap on the way.
        int row = 0;
        for (int i = 0; i < 4; ++i) {
            MindMapNode *child = map.addMindMapNodeAsChild(theme, {220, i * 360.0});
            child->setText(QStringLiteral("Branch"), 1);
            topics.append(child);
            for (int k = 0; k < 12; ++k) {
                MindMapNode *leaf = map.addMindMapNodeAsChild(child, {440, 36.0 * row++});
                leaf->setText(QStringLiteral("Leaf ") + QString::number(row), 1);
                topics.append(leaf);
            }
        }
        map.rethinkCentralThemes();
    }
};

// The largest difference of a colour component between the map painted with its lines held back
// and painted line by line, at each zoom; fails when too little was painted to compare.
int largestHeldBackDifference(MindMap &map)
{
    int largestDifference = 0;
    for (const double zoom : {0.5, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        const QPointF centre(420, 36.0 * 24);
        // Around the middle of the leaf column, at row 24 of 48. The image keeps its 600 x 400
        // pixels while the view shrinks with the zoom: 1200 x 800 of the map at 0.5, 150 x 100 at
        // 4.
        const QRectF view(centre - QPointF(300, 200) / zoom, QSizeF(600, 400) / zoom);
        const auto picture = [&](bool lineByLine) {
            QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // A clip of two rectangles holds no line back; it shifts the edges of the topics'
            // outlines by a few levels, as any such clip does.
            if (lineByLine)
                painter.setClipRegion(QRegion(0, 0, 600, 400) + QRegion(700, 500, 5, 5));
            // The clip region is set before this scale and so counts in image pixels. Its second
            // rectangle starts at (700, 500), outside the 600 x 400 image, and takes nothing away
            // from the picture.
            painter.scale(zoom, zoom);
            painter.translate(-view.topLeft());
            MindMapPainter::paintMindMap(painter, MindMapPaintSelection::wholeMapForView(&map),
                                         paintFlagDesigning, view);
            return image;
        };
        const QImage held = picture(false);
        const QImage lineByLine = picture(true);
        int inked = 0;
        for (int y = 0; y < held.height(); ++y) {
            for (int x = 0; x < held.width(); ++x) {
                const QRgb a = held.pixel(x, y);
                const QRgb b = lineByLine.pixel(x, y);
                inked += a != qRgb(255, 255, 255);
                // One maximum over the three components and over the zooms. A single wrong pixel
                // is enough to raise it, where an average would hide a missing piece of line.
                largestDifference = std::max({largestDifference, std::abs(qRed(a) - qRed(b)),
                                              std::abs(qGreen(a) - qGreen(b)),
                                              std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // EXPECT is needed here, because ASSERT returns without a value and can't be used in a
        // function that returns int.
        EXPECT_GT(inked, 2000);
    }
    return largestDifference;
}

// Where many lines run under each other and under the topics, those left out change no pixel:
// the picture is the one painted line by line.
TEST_F(MindMapPainterTest, LinesHiddenUnderLinesAndTopicsChangeNoPixel)
{
    FannedMap fanned;
    fanned.map.validateElementStates();
    // The limit is 4 and not 0 because the comparison picture is painted under a region clip,
    // which alters the edges of outlines slightly. A line wrongly left out would differ by far
    // more.
    EXPECT_LE(largestHeldBackDifference(fanned.map), 4);
}

// The same for every shape of outline, filled or not, stroked or not: the lines left out under a
// topic are those its outline covers as it is painted.
struct HeldLinesShapeCase
{
    quint64 borderStyle;
    bool filled;
    double borderWidth; // 0: not stroked
};

class HeldLinesShapeTest : public MindMapPainterTest,
                           public testing::WithParamInterface<HeldLinesShapeCase>
{
};

TEST_P(HeldLinesShapeTest, LinesLeftOutUnderTopicsChangeNoPixel)
{
    const HeldLinesShapeCase &c = GetParam();
    FannedMap fanned;
    // The styles go to the whole list of topics, theme and branches included, so lines pass under
    // outlines of the tested shape at both ends.
    for (MindMapNode *topic : std::as_const(fanned.topics)) {
        topic->style()->changeBorderWidth(c.borderWidth);
        topic->style()->setPropCustomized(NodeStylePropBorderStyle, true);
        topic->style()->setBorderStyle(c.borderStyle);
        // A transparent fill leaves the lines behind the topic visible. In these cases nothing may
        // be left out on the strength of the outline's area, only where something opaque really
        // covers the line.
        topic->setCustomFillColor(c.filled ? QColor(250, 240, 200) : QColor(Qt::transparent),
                                  QColor(40, 60, 160), Qt::black);
    }
    fanned.map.validateElementStates();
    EXPECT_LE(largestHeldBackDifference(fanned.map), 4);
}

std::vector<HeldLinesShapeCase> heldLinesShapeCases()
{
    std::vector<HeldLinesShapeCase> cases;
    // Steps through the numeric values of the border styles, ends included, and so needs them to
    // be consecutive. Each style gives four cases: filled or not, times width 0 or 2. A style
    // added between the two ends is covered without a change here.
    for (quint64 style = sbsRoundRect; style <= sbsNone; ++style) {
        for (const bool filled : {true, false}) {
            for (const double width : {0.0, 2.0})
                cases.push_back({style, filled, width});
        }
    }
    return cases;
}

// Test names must be unique and consist of letters, digits and underscores, so the name is put
// together from all three fields. A style value of 3, filled, with width 2, becomes
// style3FilledStroked.
INSTANTIATE_TEST_SUITE_P(Shapes, HeldLinesShapeTest, testing::ValuesIn(heldLinesShapeCases()),
                         [](const testing::TestParamInfo<HeldLinesShapeCase> &info) {
                             const HeldLinesShapeCase &c = info.param;
                             return "style" + std::to_string(c.borderStyle)
                                 + (c.filled ? "Filled" : "Unfilled")
                                 + (c.borderWidth > 0 ? "Stroked" : "Unstroked");
                         });

// The view's cheaper picture paints solid lines only where the topics leave them open: it looks
// like the exact one within a few levels; tapered and dashed lines keep their exact pixels.
TEST_F(MindMapPainterTest, ViewsCheaperLinesLookLikeTheExactOnes)
{
    struct Case
    {
        const char *name;
        qint32 lineStyle; // -1: the style's own solid line
        int tolerance;
    };
    // Solid lines may differ because the cheaper way applies to them. The tolerance 0 for the
    // other two means that the detail flag must not change how they are drawn.
    const Case cases[] = {{"solid lines", -1, 12},
                          {"tapered lines", penTapered, 0},
                          {"dashed lines", 0, 0}};
    // The view's big texts come from pictures, whose blending may round a level apart at the
    // edges of letters; here the lines are compared.
    TextPictureCache &pictures = TextPictureCache::threadCache();
    // The cache belongs to the thread and outlives this test, so its budget is remembered and put
    // back at the end. The loops in between use EXPECT only: an ASSERT that failed would return
    // early and leave the pictures switched off for the tests that follow.
    const qint64 budget = pictures.byteBudget();
    pictures.setByteBudget(0);
    for (const Case &c : cases) {
        MindMap map;
        MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
        theme->setText(QStringLiteral("Theme"), 1);
        theme->setLayout(NodeLayoutParams(1));
        int row = 0;
        for (int i = 0; i < 4; ++i) {
            MindMapNode *child = map.addMindMapNodeAsChild(theme, {220, i * 360.0});
            child->setText(QStringLiteral("Branch"), 1);
            for (int k = 0; k < 12; ++k) {
                MindMapNode *leaf = map.addMindMapNodeAsChild(child, {440, 36.0 * row++});
                leaf->setText(QStringLiteral("Leaf ") + QString::number(row), 1);
                // A value of -1 skips the change and leaves the style sheet's line. Only the lines
                // to the leaves are restyled; those from the theme to the branches stay as they
                // are.
                if (c.lineStyle >= 0)
                    leaf->parentRelation()->style()->changeLineStyle(c.lineStyle);
            }
        }
        map.rethinkCentralThemes();
        map.validateElementStates();
        for (const double zoom : {1.0, 4.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(zoom));
            const QPointF centre(420, 36.0 * 24);
            const QRectF view(centre - QPointF(300, 200) / zoom, QSizeF(600, 400) / zoom);
            const auto picture = [&](quint32 flags) {
                QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(zoom, zoom);
                painter.translate(-view.topLeft());
                MindMapPainter::paintMindMap(painter, MindMapPaintSelection::wholeMapForView(&map),
                                             flags, view);
                return image;
            };
            // The two pictures differ in nothing but the level-of-detail flag, so each difference
            // found is the effect of that flag.
            const QImage cheaper = picture(paintFlagDesigning | paintFlagLevelOfDetail);
            const QImage exact = picture(paintFlagDesigning);
            // Where the exact lines are drawn in pieces, the pieces overlap by a pixel or two
            // and darken the edges there a little: compared over 3 x 3 pixels.
            const auto ink = [](const QImage &image, int x, int y) {
                // How far a pixel is from white, summed over the components: 0 for white, 765 for
                // black. Colours aren't told apart, which is enough for comparing the amount of
                // line drawn.
                const QRgb p = image.pixel(x, y);
                return 3 * 255 - qRed(p) - qGreen(p) - qBlue(p);
            };
            int largestDifference = 0;
            QList<int> rows(exact.height(), 0);
            QList<int> exactRows(exact.height(), 0);
            for (int y = 0; y < exact.height(); ++y) {
                for (int x = 0; x < exact.width(); ++x) {
                    rows[y] += ink(cheaper, x, y);
                    exactRows[y] += ink(exact, x, y);
                    // The outermost pixels have no full 3 x 3 neighbourhood and are left out of
                    // that comparison. They have already been added to the row sums above.
                    if (x == 0 || y == 0 || x + 1 == exact.width() || y + 1 == exact.height())
                        continue;
                    int difference = 0;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx)
                            difference += ink(cheaper, x + dx, y + dy) - ink(exact, x + dx, y + dy);
                    }
                    // The sum covers 9 pixels of 3 components each, so dividing by 27 gives the
                    // mean difference of a component. The division drops the remainder: with
                    // tolerance 0 a sum up to 26 still passes, which absorbs single rounding
                    // steps, and with tolerance 12 a sum up to 350 does.
                    largestDifference = std::max(largestDifference, std::abs(difference) / 27);
                }
            }
            EXPECT_LE(largestDifference, c.tolerance);
            // The local check would let a small difference pass that goes the same way all along a
            // line. Adding up whole rows brings it out. The allowance is one percent plus 16, so a
            // row with 10000 of ink may be off by 116, and an empty one by 16.
            for (int y = 0; y < exact.height(); ++y)
                EXPECT_NEAR(rows[y], exactRows[y], 0.01 * exactRows[y] + 16) << "row " << y;
        }
    }
    pictures.setByteBudget(budget);
}

TEST_F(MindMapPainterTest, ThumbnailsDrawThickSolidLinesWithoutArrowsOrNotes)
{
    SmallMap small;
    // The map is given a dashed line and a filled arrow head first, and the first recording proves
    // that both show in a normal painting. Only then does their absence from the thumbnail mean
    // something.
    small.child->parentRelation()->style()->changeLineStyle(0);
    small.freeLink->style()->changeTargetArrow(2);
    small.map.validateElementStates();

    std::vector<PaintCall> calls = record(small.map, 0);
    // No topic is filled in the cross-link's colour, so a fill in it can only be the arrow head.
    const qsizetype arrow = firstIndex(calls, filledIn(CrossLinkColor));
    EXPECT_GE(arrow, 0);
    const qsizetype cable = firstIndex(calls, strokedIn(RelationColor));
    ASSERT_GE(cable, 0);
    EXPECT_EQ(calls[cable].pen.style(), Qt::CustomDashLine);

    calls = record(small.map, paintFlagThumbnail);
    EXPECT_LT(firstIndex(calls, filledIn(CrossLinkColor)), 0);
    for (const PaintCall &call : calls) {
        if (call.stroked()
            && (near(call.penColor(), RelationColor) || near(call.penColor(), CrossLinkColor))) {
            // The width is 4 for the parent relations and the free link alike, whatever their
            // styles say, so that lines survive the reduction of a thumbnail. Alpha is asked for
            // separately because near() ignores it.
            EXPECT_DOUBLE_EQ(call.pen.widthF(), 4.0);
            EXPECT_EQ(call.pen.style(), Qt::SolidLine);
            EXPECT_EQ(call.penColor().alpha(), 255);
        }
    }
}

TEST_F(MindMapPainterTest, SelectedRelationGetsAHaloUnderItsLine)
{
    SmallMap small;
    // The halo is 6 wider than the line but at least 12. Width 3 gives max(9, 12) = 12 and tests
    // the minimum; width 8 gives 14 and tests the margin.
    for (double width : {3.0, 8.0}) {
        small.child->parentRelation()->style()->changeLineStyle(1);
        small.child->parentRelation()->style()->changeLineWidth(width);
        small.map.setSelectedElement(small.child->parentRelation());
        const std::vector<PaintCall> calls = record(small.map, paintFlagDesigning);
        // The selection colour for light backgrounds; a dark map would have (64, 80, 96) here.
        const qsizetype halo = firstIndex(calls, strokedIn(QColor(200, 220, 250)));
        const qsizetype line = firstIndex(calls, strokedIn(RelationColor));
        ASSERT_GE(halo, 0);
        EXPECT_LT(halo, line);
        EXPECT_DOUBLE_EQ(calls[halo].pen.widthF(), std::max(width + 6, 12.0));
    }
}

// Outline widths by border style and selection.

struct OutlineCase
{
    quint64 borderStyle;
    bool withText;
    int selectedTopics; // 0, 1 or 2 (the topic and one more)
    // The pen width expected for the topic's outline. The style's border width is set to 2 in each
    // case, so other numbers show where the painter departs from the style.
    double strokeWidth; // 0: no outline stroked
};

class OutlineWidthTest : public MindMapPainterTest, public testing::WithParamInterface<OutlineCase>
{
};

TEST_P(OutlineWidthTest, StrokeWidthFollowsStyleAndSelection)
{
    const OutlineCase &c = GetParam();
    const QColor stroke(10, 120, 30);
    MindMap map;
    MindMapNode *other = map.addMindMapNodeAsChild(nullptr, {400, 100});
    MindMapNode *topic = map.addMindMapNodeAsChild(other, {100, 100});
    map.rethinkCentralThemes();
    topic->style()->changeBorderWidth(2);
    topic->style()->setPropCustomized(NodeStylePropBorderStyle, true);
    topic->style()->setBorderStyle(c.borderStyle);
    if (c.withText)
        topic->setText(QStringLiteral("Text"), 1);
    topic->setCustomFillColor(QColor(250, 250, 200), stroke, Qt::black);
    map.dropSelection();
    // The cases build on each other: with 2 the topic is selected here first and its parent is
    // then added, which makes it a multiple selection.
    if (c.selectedTopics >= 1)
        map.setSelectedNode(topic);
    if (c.selectedTopics == 2)
        map.toggleSelection(other, false);
    map.validateElementStates();
    const std::vector<PaintCall> calls = record(map, paintFlagDesigning);
    // The outline, not the line to the parent drawn in the same colour.
    const QRectF bounds = topic->bounds().adjusted(-1, -1, 1, 1);
    // The colour alone isn't enough, so the path must also lie within the topic's bounds. The line
    // to the parent leaves them and is rejected. The bounds are grown by 1 so that an outline
    // running exactly on the edge still counts.
    const qsizetype outline = firstIndex(calls, [&](const PaintCall &call) {
        return strokedIn(stroke)(call) && bounds.contains(call.path.controlPointRect());
    });
    if (c.strokeWidth == 0) {
        EXPECT_LT(outline, 0);
        return;
    }
    ASSERT_GE(outline, 0);
    EXPECT_DOUBLE_EQ(calls[outline].pen.widthF(), c.strokeWidth);
}

// A plain topic has no width of its own, so the width 2 set in the test doesn't show: it gets 1
// when empty or selected alone, and 0 + 3 = 3 in a multiple selection. The ellipse keeps its 2 and
// reaches 2 + 3 = 5. Selecting a single topic leaves the other styles unchanged.
INSTANTIATE_TEST_SUITE_P(
    Outlines, OutlineWidthTest,
    testing::Values(
        // Plain topics (style 11): no outline with text; an empty one stays visible.
        OutlineCase {sbsNone, true, 0, 0}, OutlineCase {sbsNone, false, 0, 1.0},
        OutlineCase {sbsNone, true, 1, 1.0}, OutlineCase {sbsNone, true, 2, 3.0},
        // Other styles: their own width, 3 more in a multiple selection.
        OutlineCase {sbsRoundRect, true, 0, 2.0}, OutlineCase {sbsRoundRect, true, 1, 2.0},
        OutlineCase {sbsEllipse, true, 2, 5.0}, OutlineCase {sbsCloud, false, 0, 2.0}),
    caseIndexName);

TEST_F(MindMapPainterTest, TopDownCombRunsFromTheStemAcrossAllChildren)
{
    MindMap map;
    MindMapNode *root = map.addMindMapNodeAsChild(nullptr, {200, 100});
    MindMapNode *left = map.addMindMapNodeAsChild(root, {100, 200});
    MindMapNode *right = map.addMindMapNodeAsChild(root, {350, 200});
    map.rethinkCentralThemes();
    map.validateElementStates();
    root->setAutoLayoutFlow(4);
    // The two lines are put in place by hand after validating, so the expected points rest on
    // these numbers and not on what the layout would make of the topics. Both start at y = 150,
    // which is where the stem has to end.
    left->parentRelation()->relationPath().setStraightLine({100, 150}, {100, 185});
    right->parentRelation()->relationPath().setStraightLine({350, 150}, {350, 185});
    // The comb belongs to no single child, so its pen comes from the map's style for parent
    // relations. The width 4 also moves the bus: 150 + 4 / 2 = 152.
    map.style()->parentRelationStyle()->changeLineStyle(1);
    map.style()->parentRelationStyle()->changeLineWidth(4);

    RecordingPaintDevice device;
    QPainter qp(&device);
    MindMapPainter painter(qp, MindMapPaintSelection(&map), 0);
    painter.paintTopDownConnector(root);
    qp.end();
    // Stem and bus must arrive as one path in a single stroke. Drawn separately, a translucent pen
    // would darken the place where they meet.
    ASSERT_EQ(device.calls().size(), 1u);
    const PaintCall &comb = device.calls().front();
    // Stem from the root's centre down to the children's line start, then the bus half a pen
    // width below, from the leftmost to the rightmost child.
    EXPECT_TRUE(hasVertex(comb.path, {200, 100}));
    EXPECT_TRUE(hasVertex(comb.path, {200, 150}));
    EXPECT_TRUE(hasVertex(comb.path, {100, 152}));
    EXPECT_TRUE(hasVertex(comb.path, {350, 152}));
    EXPECT_DOUBLE_EQ(comb.pen.widthF(), 4.0);
}

TEST_F(MindMapPainterTest, FineDashesBecomeTranslucentSolidLinesWhileDesigning)
{
    SmallMap small;
    small.child->parentRelation()->style()->changeLineStyle(0);
    small.map.validateElementStates();
    const std::vector<PaintCall> calls
        = record(small.map, paintFlagDesigning | paintFlagSimplifyFineDashes);
    // The other child's relation has the same colour, so the predicate asks for an alpha below 255
    // to pick the one that was dashed. The solid pen and the half opacity stand for the ink that
    // the gaps of the dashes would leave out.
    const qsizetype line = firstIndex(calls, [](const PaintCall &call) {
        return call.stroked() && near(call.penColor(), RelationColor)
            && call.penColor().alpha() < 255;
    });
    ASSERT_GE(line, 0);
    EXPECT_EQ(calls[line].pen.style(), Qt::SolidLine);
    EXPECT_NEAR(calls[line].penColor().alphaF(), 0.5, 0.01);
}

// Arrow heads.

struct ArrowCase
{
    qint32 style;
    double lineScale;
    QRectF bounds; // of the drawn head, tip at (100, 100) pointing right
    // False also where the head is filled with something other than the arrow colour, such as the
    // background of an outlined head.
    bool filledArrow; // filled with the arrow colour
    bool stroked;
    // Compared only for calls that are stroked; the rows of filled heads give 0.
    double penWidth;
};

class ArrowHeadTest : public MindMapPainterTest, public testing::WithParamInterface<ArrowCase>
{
};

TEST_P(ArrowHeadTest, HeadGeometryFollowsStyleAndScale)
{
    const ArrowCase &c = GetParam();
    MindMap map;
    RecordingPaintDevice device;
    QPainter qp(&device);
    MindMapPainter painter(qp, MindMapPaintSelection(&map), paintFlagWhiteBackground);
    ArrowPosition position;
    position.x = 100;
    position.y = 100;
    // Not of unit length on purpose. The sizes expected in the table don't depend on it: the base
    // of the single arrow lies 7 behind the tip, not 21, so only the direction of the vector may
    // count.
    position.dx = 3;
    painter.paintArrow(position, c.style, Qt::red, c.lineScale);
    qp.end();
    const std::vector<PaintCall> &calls = device.calls();
    ASSERT_FALSE(calls.empty());
    // A head can consist of several calls, so their rectangles are joined. The bar of the inhibit
    // head has no width, but it has a height, so QRectF doesn't treat it as null and the union
    // keeps it.
    QRectF bounds;
    bool filledRed = false;
    bool stroked = false;
    for (const PaintCall &call : calls) {
        bounds = bounds.united(call.path.controlPointRect());
        filledRed = filledRed || (call.filled() && call.brushColor() == QColor(Qt::red));
        if (call.stroked()) {
            stroked = true;
            EXPECT_NEAR(call.pen.widthF(), c.penWidth, 1e-9);
        }
    }
    EXPECT_NEAR(bounds.left(), c.bounds.left(), 1e-6);
    EXPECT_NEAR(bounds.top(), c.bounds.top(), 1e-6);
    EXPECT_NEAR(bounds.right(), c.bounds.right(), 1e-6);
    EXPECT_NEAR(bounds.bottom(), c.bounds.bottom(), 1e-6);
    EXPECT_EQ(filledRed, c.filledArrow);
    EXPECT_EQ(stroked, c.stroked);
}

// The sizes follow from a base of 7 and a half width of 5 at scale 1. Filled heads are 1.2 times
// larger, so at g = 1.5 the base lies 7 * 1.5 * 1.2 = 12.6 behind the tip, at x = 87.4, with half
// width 5 * 1.5 * 1.2 = 9. The outlined head at the same scale stays at 10.5 and 7.5. The circles
// are centred on the base at x = 93 with radius 5 or 6, and the filled diamond reaches 14 * 1.2 =
// 16.8 back.
INSTANTIATE_TEST_SUITE_P(
    Arrows, ArrowHeadTest,
    testing::Values(
        // Single arrow: base 7 behind the tip, half width 5.
        ArrowCase {1, 1, QRectF(93, 95, 7, 10), false, true, 2.0},
        // Line scale 3: g = 1.5, a filled arrow's base 12.6 behind the tip, half width 9.
        ArrowCase {2, 3, QRectF(87.4, 91, 12.6, 18), true, false, 0},
        ArrowCase {3, 3, QRectF(89.5, 92.5, 10.5, 15), false, true, 2.125},
        // Inhibit: only the bar, one and a half times as long.
        ArrowCase {4, 1, QRectF(93, 92.5, 0, 15), false, true, 2.0},
        // Circles around the base; the filled one 1.2 times larger.
        ArrowCase {5, 1, QRectF(88, 95, 10, 10), false, true, 2.0},
        ArrowCase {6, 1, QRectF(87, 94, 12, 12), true, false, 0},
        // Diamonds reach 14 f behind the tip.
        ArrowCase {7, 1, QRectF(86, 95, 14, 10), false, true, 2.0},
        ArrowCase {8, 1, QRectF(83.2, 94, 16.8, 12), true, false, 0}),
    caseIndexName);

TEST_F(MindMapPainterTest, ArrowWithoutDirectionOrStyleDrawsNothing)
{
    MindMap map;
    RecordingPaintDevice device;
    QPainter qp(&device);
    MindMapPainter painter(qp, MindMapPaintSelection(&map), 0);
    ArrowPosition position;
    position.x = 10;
    // Each call fails for one reason only: first no direction, then the style 0, then a style
    // number beyond the known ones, and at last a position that isn't a number while direction and
    // style are fine. The position object is changed step by step, so reordering the calls would
    // mix the reasons.
    painter.paintArrow(position, 2, Qt::red, 1);
    position.dx = 1;
    painter.paintArrow(position, 0, Qt::red, 1);
    painter.paintArrow(position, 9, Qt::red, 1);
    position.x = std::numeric_limits<double>::quiet_NaN();
    painter.paintArrow(position, 2, Qt::red, 1);
    qp.end();
    EXPECT_TRUE(device.calls().empty());
}

// Call-outs.

struct CallOutCase
{
    QPointF labelOffset; // of the label from its topic
    quint64 callOut;
};

class CallOutTest : public MindMapPainterTest
{
protected:
    // A topic at (300, 200) and a label with the given call-out; answers the recorded calls.
    std::vector<PaintCall> paintLabel(const QPointF &offset, quint64 callOut, MindMapText **out)
    {
        // The map is a member of the fixture and not a local, because the tests go on reading the
        // bounds of the label and the topic after this method has returned.
        m_topic = m_map.addMindMapNodeAsChild(nullptr, {300, 200});
        m_topic->setText(QStringLiteral("Topic"), 1);
        m_map.rethinkCentralThemes();
        MindMapText *label = m_topic->addLabel();
        label->setText(QStringLiteral("Label"), 1);
        label->style()->changeCallOutStyle(callOut);
        label->style()->setPropCustomized(TextStylePropFillColor, true);
        label->style()->setFillColor(QColor(255, 240, 160));
        // The offset is relative to the topic, so {-100, 0} puts the label to its left at the same
        // height.
        label->setRelLocation(offset);
        m_map.dropSelection();
        m_map.validateElementStates();
        *out = label;
        RecordingPaintDevice device;
        QPainter qp(&device);
        MindMapPainter painter(qp, MindMapPaintSelection(&m_map), 0);
        // Paints the label alone instead of the whole map. The first recorded call is thus the
        // label's own bubble and no topic or line has to be skipped.
        painter.paintText(label);
        qp.end();
        return device.calls();
    }

    MindMap m_map;
    MindMapNode *m_topic = nullptr;
};

TEST_F(CallOutTest, TaperedTailOnTheRightSideLevelWithTheContainer)
{
    MindMapText *label = nullptr;
    const std::vector<PaintCall> calls = paintLabel({-100, 0}, callOutTapered, &label);
    const QRectF b = label->bounds();
    const QPointF loc = label->location();
    ASSERT_FALSE(calls.empty());
    const PaintCall &bubble = calls.front();
    ASSERT_TRUE(bubble.filled());
    // The sign of 0 is 1: the base sits h/6 below the label's centre.
    const QPointF base(b.x() + b.width(), loc.y() + b.height() / 6);
    EXPECT_TRUE(hasVertex(bubble.path, base + QPointF(0, -5)));
    EXPECT_TRUE(hasVertex(bubble.path, base + QPointF(0, 5)));
    // The tip lies 20 from the base toward the container's centre, here inside its grown bounds.
    const QPointF toAnchor = m_topic->location() - base;
    // The vector to the container's centre is shortened to length 20. The assertion after it
    // checks the set-up: the tail may stop at this point only because it already lies within the
    // topic's bounds grown by 5.
    const QPointF tip = base + 20 * toAnchor / std::hypot(toAnchor.x(), toAnchor.y());
    ASSERT_TRUE(m_topic->bounds().adjusted(-5, -5, 5, 5).contains(tip));
    EXPECT_TRUE(hasVertex(bubble.path, tip));
    // The bubble is stroked in a darker shade of its fill.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_TRUE(calls[1].stroked());
    EXPECT_LT(calls[1].penColor().lightnessF(), QColor(255, 240, 160).lightnessF());
}

TEST_F(CallOutTest, ContainerWithinTwentyOfTheBaseIsReachedExactly)
{
    MindMapText *label = nullptr;
    // Just above the topic: the tail on the bottom side, the container's centre very close.
    const std::vector<PaintCall> calls = paintLabel({0, -20}, callOutLine, &label);
    const QRectF b = label->bounds();
    const QPointF base(label->location().x() + b.width() / 6, b.y() + b.height());
    const QPointF anchor = m_topic->location();
    // Checks the set-up, as the distance depends on the size of the font. The base lies w/6 beside
    // the topic's centre and 20 - h/2 above it; a label 36 wide and 24 high would give 6 and 8, so
    // a distance of 10. Stepping 20 along the direction would overshoot here, so the line has to
    // end on the centre itself.
    ASSERT_LE(std::hypot(anchor.x() - base.x(), anchor.y() - base.y()), 20.0);
    const qsizetype line = firstIndex(calls, [](const PaintCall &call) {
        return call.stroked() && call.pen.capStyle() == Qt::RoundCap;
    });
    ASSERT_GE(line, 0);
    EXPECT_TRUE(hasVertex(calls[line].path, base));
    EXPECT_TRUE(hasVertex(calls[line].path, anchor));
}

TEST_F(CallOutTest, AnchorInsideTheLabelFallsBackToThePlainBox)
{
    MindMapText *label = nullptr;
    // With no offset the container's centre falls inside the label, and a tail would have no side
    // to leave from. The small margin in the check below only allows for rounding.
    const std::vector<PaintCall> calls = paintLabel({0, 0}, callOutTapered, &label);
    ASSERT_FALSE(calls.empty());
    // Only the rounded box is filled; no tail point lies outside the label.
    const QRectF b = label->bounds();
    EXPECT_TRUE(calls.front().filled());
    EXPECT_TRUE(b.adjusted(-0.01, -0.01, 0.01, 0.01).contains(calls.front().path.boundingRect()));
}

TEST_F(MindMapPainterTest, EmptyLabelShowsAnOutlineAndAMissingPictureAPlaceholder)
{
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {100, 100});
    map.rethinkCentralThemes();
    MindMapText *label = topic->addLabel();
    label->setRelLocation({0, -60});
    MindMapImage *image = topic->addCustomImage(
        QStringLiteral("00000000000000000000000000000000deadbeef"), QString());
    ASSERT_NE(image, nullptr);
    image->setRelLocation({0, 80});
    map.dropSelection();
    map.validateElementStates();
    const std::vector<PaintCall> calls = record(map, 0);
    EXPECT_GE(firstIndex(calls, strokedIn(QColor(Qt::lightGray))), 0);
    const qsizetype white = firstIndex(calls, filledIn(Qt::white));
    const qsizetype cross = firstIndex(calls, strokedIn(Qt::red));
    ASSERT_GE(cross, 0);
    EXPECT_DOUBLE_EQ(calls[cross].pen.widthF(), 4.0);
    EXPECT_LT(white, cross);
}

// Pixels.

TEST_F(MindMapPainterTest, FillsAndTheDropGlowShowInPixels)
{
    SmallMap small;
    const QRectF theme = small.theme->bounds();
    // No transform is set, so map coordinates are pixel coordinates and the points taken from the
    // theme's bounds can be looked up directly in the image.
    auto paint = [&](quint32 flags) {
        QImage image(600, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter qp(&image);
        qp.setRenderHint(QPainter::Antialiasing);
        MindMapPainter::paintMindMap(
            qp, MindMapPaintSelection::mindMapPaintSelection(&small.map, false), flags);
        qp.end();
        return image;
    };
    QImage plain = paint(0);
    // Inside the outline, below the text line.
    const QPoint inside(int(theme.center().x()), int(theme.bottom() - 7));
    EXPECT_TRUE(near(plain.pixelColor(inside), ThemeFill, 4))
        << plain.pixelColor(inside).name().toStdString();
    // Six above the upper edge is outside the topic but within the reach of the glow. The point
    // must be white in the plain picture, or the blue found there later would prove nothing.
    const QPoint outside(int(theme.center().x()), int(theme.top() - 6));
    EXPECT_TRUE(near(plain.pixelColor(outside), Qt::white, 2));

    small.map.setDropTarget(small.theme);
    small.theme->setIsDropTarget(true);
    QImage glowing = paint(paintFlagDesigning);
    const QColor halo = glowing.pixelColor(outside);
    // On white the components are equal, so a surplus of blue over red can only come from the
    // glow. Inside, the topic's fill is painted over it and has to look the same as before.
    EXPECT_GT(halo.blue(), halo.red() + 20) << halo.name().toStdString();
    EXPECT_TRUE(near(glowing.pixelColor(inside), ThemeFill, 4));
}

// A boxed number lies on the background, whatever the topic's fill its text colour suits: it is
// readable on white paper while the sheets are dark, on a map's own background, and prints the
// same in both appearances.
namespace {

struct NumberBoxCase
{
    const char *name;
    quint64 colorMode;
    quint32 flags;
    QColor mapBackground; // none: the sheet's
};

// The box below the main topic, painted with the sheets in the colour mode given.
QImage paintedNumberBox(const NumberBoxCase &c, QColor *fill)
{
    // Changes an option shared by the whole process, so a caller has to run resetColorMode()
    // afterwards. It is set before the map is built and painted, so both happen in the same mode.
    StyleManager::styleManager().options().setColorMode(c.colorMode);
    // Declared before the map that refers to it, so it is destroyed after the map.
    RecordingDocument document;
    MindMap map(&document);
    MindMapNode *theme = addTheme(map, QStringLiteral("Garden"));
    MindMapNode *branch = addChild(map, theme, QStringLiteral("Spring"));
    map.setAutoNumberStyle(2);
    if (c.mapBackground.isValid()) {
        map.style()->setPropCustomized(MindMapStylePropBackgroundColor, true);
        map.style()->setBackgroundColor(c.mapBackground);
    }
    map.validateElementStates();
    const QRectF bounds = map.getVisualArea(false).adjusted(-20, -20, 20, 20);
    QImage image(bounds.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter qp(&image);
    qp.setRenderHint(QPainter::Antialiasing);
    qp.translate(-bounds.topLeft());
    MindMapPainter::paintMindMap(qp, MindMapPaintSelection::mindMapPaintSelection(&map, false),
                                 c.flags);
    qp.end();
    *fill = (c.flags & paintFlagWhiteBackground) ? QColor(Qt::white)
                                                 : map.style()->effectiveBackgroundColor();
    // Where the painter puts the box: below the border's inner edge, 8 in from the left.
    const QRectF topic = branch->bounds();
    const QSizeF size = branch->autoNumberIconSize() + QSizeF(6, 0);
    // The box isn't reported by the painter, so its place is worked out again from the same
    // numbers: 8 in from the left and 4 up from the bottom, moved down by the border's width. If
    // the painter's placement changes, this has to change with it, or the cut-out shows something
    // else.
    const QRectF numberBox(QPointF(topic.x() + 8, topic.bottom() - 4 + branch->borderWidth()),
                           size);
    const QRect box = numberBox.translated(-bounds.topLeft()).toRect();
    // Two pixels are cut off on each side, so that the frame of the box and the topic's border
    // can't pass for the number.
    return image.copy(box.adjusted(2, 2, -2, -2));
}

void resetColorMode()
{
    // Resets the live option as well as the stored default, so that the mode chosen in one test
    // doesn't reach later tests or the next run. The stored value is removed last, after the
    // option has been set for the final time.
    StyleManager::styleManager().options().setColorMode(0);
    UserDefaults::standardUserDefaults().removeObjectForKey(StyleSheetOptionsColorModeKey);
}

class NumberBoxTest : public testing::TestWithParam<NumberBoxCase>
{
protected:
    void SetUp() override { initRendering(); }
    // TearDown also runs when an ASSERT has ended the test early, so the colour mode is reset in
    // that case too.
    void TearDown() override { resetColorMode(); }
};

} // namespace

TEST_P(NumberBoxTest, TheNumberStandsOutFromItsBox)
{
    QColor fill;
    const QImage box = paintedNumberBox(GetParam(), &fill);
    ASSERT_FALSE(box.isNull());
    // The largest distance in grey levels between a pixel of the box and its background. A few
    // strong pixels suffice, as digits cover little of the box. On white, at 255, some pixel has
    // to be darker than 135; on black, lighter than 120.
    int strongest = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            strongest = std::max(strongest, std::abs(qGray(box.pixel(x, y)) - qGray(fill.rgb())));
    EXPECT_GT(strongest, 120) << fill.name().toStdString();
}

// The two sheets with mode 2 use light text and are put on white; mode 1 with its dark text is put
// on black and, as the ordinary case, on white paper. White paper comes from the paint flag, the
// maps' own colours from the background field.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, NumberBoxTest,
    testing::Values(NumberBoxCase {"DarkSheetsOnWhitePaper", 2, paintFlagWhiteBackground, {}},
                    NumberBoxCase {"DarkSheetsOnTheMapsOwnWhite", 2, 0, QColor(Qt::white)},
                    NumberBoxCase {"LightSheetsOnTheMapsOwnBlack", 1, 0, QColor(Qt::black)},
                    NumberBoxCase {"LightSheetsOnWhitePaper", 1, paintFlagWhiteBackground, {}}),
    [](const testing::TestParamInfo<NumberBoxCase> &info) { return info.param.name; });

TEST_F(MindMapPainterTest, APrintedNumberBoxLooksTheSameInBothAppearances)
{
    QColor fill;
    const QImage dark = paintedNumberBox({"", 2, paintFlagWhiteBackground, {}}, &fill);
    const QImage light = paintedNumberBox({"", 1, paintFlagWhiteBackground, {}}, &fill);
    // This test uses the general fixture, which doesn't reset the colour mode. It is done here
    // ahead of the assertion, which could otherwise leave early with the mode still set.
    resetColorMode();
    ASSERT_EQ(dark.size(), light.size());
    EXPECT_EQ(dark, light);
}

TEST_F(MindMapPainterTest, NonFiniteGeometryIsSkipped)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {100, 100});
    theme->setText(QStringLiteral("ok"), 1);
    MindMapNode *broken = map.addMindMapNodeAsChild(theme, {200, 100});
    broken->setText(QStringLiteral("broken"), 1);
    map.rethinkCentralThemes();
    map.validateElementStates();
    // Set after validating, so that the bad coordinate reaches the painter as it is. The painter
    // itself has to leave out what it can't place, while the theme goes on being painted.
    broken->setLocation({std::numeric_limits<double>::quiet_NaN(), 100});
    const std::vector<PaintCall> calls = record(map, 0);
    for (const PaintCall &call : calls) {
        // A path is judged by the rectangle of its points, other calls by the rectangle recorded
        // with them. One value that isn't finite in either would mean that broken geometry got
        // through to the device.
        const QRectF r = call.kind == PaintCall::Path ? call.path.controlPointRect() : call.rect;
        EXPECT_TRUE(std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
                    && std::isfinite(r.height()));
    }
}

// Links in PDFs.

QByteArray pdfOfLinkedTopic(const QString &link, quint32 flags)
{
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {100, 100});
    topic->setText(QStringLiteral("Linked"), 1);
    topic->linkToURL(link);
    map.rethinkCentralThemes();
    map.dropSelection();
    map.validateElementStates();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit equals one PDF point, so sizes in the file can be
    // compared with sizes in the map without conversion.
    writer.setResolution(72);
    QPainter painter(&writer);
    MindMapPainter mapPainter(painter, MindMapPaintSelection::mindMapPaintSelection(&map, false),
                              flags);
    mapPainter.paintStructure();
    // Ending the painter completes the document. The bytes would lack the rest of the file if they
    // were returned earlier.
    painter.end();
    return bytes;
}

TEST_F(MindMapPainterTest, WebLinksBecomeLinkRectanglesInPdfsWhenAskedFor)
{
    const QByteArray linked
        = pdfOfLinkedTopic(QStringLiteral("https://example.org/page"), paintFlagHyperlinks);
    EXPECT_TRUE(linked.contains("/Link"));
    EXPECT_TRUE(linked.contains("https://example.org/page"));
    // The annotation covers the 16 x 16 link mark.
    const qsizetype at = linked.indexOf("/Rect [");
    ASSERT_GE(at, 0);
    const QList<QByteArray> numbers
        = linked.mid(at + 7, linked.indexOf(']', at) - at - 7).simplified().split(' ');
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_NEAR(numbers[2].toDouble() - numbers[0].toDouble(), 16, 0.5);
    EXPECT_NEAR(numbers[3].toDouble() - numbers[1].toDouble(), 16, 0.5);
    // The same link without the flag, which shows that the annotation comes from asking for it and
    // not from the topic having a link.
    EXPECT_FALSE(pdfOfLinkedTopic(QStringLiteral("https://example.org/page"), 0).contains("/Link"));
    // A file link keeps its icon but gets no link rectangle.
    EXPECT_FALSE(pdfOfLinkedTopic(QStringLiteral("file:///tmp/x.txt"), paintFlagHyperlinks)
                     .contains("/Link"));
}

// Text.

TEST_F(MindMapPainterTest, RepaintReusesTheTextLayouts)
{
    SmallMap small;
    TextLayoutCache &cache = TextLayoutCache::threadCache();
    // Cleared after the map is built, so layouts made while its topics were measured can't answer
    // the first painting. That painting has to miss, and the second one must add no further miss,
    // which means that each text it asked for was found.
    cache.clear();
    record(small.map, 0);
    const qint64 misses = cache.misses();
    EXPECT_GT(misses, 0);
    record(small.map, 0);
    EXPECT_EQ(cache.misses(), misses);
    EXPECT_GT(cache.hits(), 0);
}

// The first paint of a long text draws the layout its measuring made, and draws it as a fresh
// layout would.
TEST_F(MindMapPainterTest, ALongTextIsLaidOutOnceAndDrawnAlike)
{
    const auto paint = [](MindMap &map) {
        QImage image(500, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter qp(&image);
        MindMapPainter::paintMindMap(qp, MindMapPaintSelection::mindMapPaintSelection(&map, false),
                                     0);
        return image;
    };
    QString text;
    // Grows the text until it reaches the length from which a layout is kept after measuring. Each
    // twelfth word ends with a line break and the others with a space, so the text has several
    // lines.
    for (int i = 0; text.size() < TextRenderer::KeptLayoutLength; ++i)
        text += QStringLiteral("word%1").arg(i) + (i % 12 == 11 ? u'\n' : u' ');
    TextLayoutCache &cache = TextLayoutCache::threadCache();
    cache.clear();
    // The measuring cache is shared and could already know this text. It is emptied so that the
    // text is really measured and a layout is made and kept for the painting.
    TextMeasureCache::shared().clear();
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {20, 20});
    topic->setText(text, 1);
    map.rethinkCentralThemes();
    map.dropSelection();
    map.validateElementStates();
    const QImage first = paint(map);
    // Handed over to the paint: nothing is left to take.
    EXPECT_FALSE(TextRenderer::takeKeptLayout(topic->displayText(), topic->textSize(),
                                              resolvedPaintFont(topic->font())));
    // Now neither a kept nor a cached layout is left, so the second painting has to make a new
    // one. The miss checked at the end confirms it; otherwise the equal pictures could both come
    // from the same layout.
    cache.clear();
    EXPECT_EQ(paint(map), first);
    EXPECT_GT(cache.misses(), 0);
}

TEST_F(MindMapPainterTest, TwoPaintPassesRunAtOnceOnTwoThreads)
{
    SmallMap first;
    SmallMap second;
    auto paint = [](MindMap *map, QImage *image) {
        // The rounds paint over each other without clearing, so soft edges grow darker each time.
        // That is no matter for the comparison, since both threads do the same number of rounds.
        for (int round = 0; round < 20; ++round) {
            QPainter qp(image);
            MindMapPainter::paintMindMap(
                qp, MindMapPaintSelection::mindMapPaintSelection(map, false), 0);
        }
    };
    QImage a(600, 400, QImage::Format_ARGB32);
    QImage b(600, 400, QImage::Format_ARGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    // Each thread has its own map and its own image, so the two share only what lies behind the
    // painter, such as fonts and caches. Equal maps must give equal images; the images are read
    // only after both threads are joined.
    std::thread one(paint, &first.map, &a);
    std::thread two(paint, &second.map, &b);
    one.join();
    two.join();
    EXPECT_EQ(a, b);
}

TEST_F(MindMapPainterTest, MissingFamiliesResolveToTheDesktopSubstitute)
{
    QFont missing(QStringLiteral("No Such Family 7f3a"));
    missing.setPointSizeF(13);
    missing.setBold(true);
    // Only the family may be replaced. Size and weight have to come through, or a text would
    // change its look on a machine that lacks the font.
    const QFont resolved = resolvedPaintFont(missing);
    EXPECT_TRUE(QFontDatabase::hasFamily(resolved.family())) << resolved.family().toStdString();
    EXPECT_DOUBLE_EQ(resolved.pointSizeF(), 13);
    EXPECT_TRUE(resolved.bold());
    EXPECT_EQ(resolvedPaintFont(QFont(QStringLiteral("the system font"))).family(),
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // A family that exists must come back as an equal font. This relies on DejaVu Sans being
    // available where the tests run.
    const QFont dejaVu(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(resolvedPaintFont(dejaVu), dejaVu);
}

} // namespace
