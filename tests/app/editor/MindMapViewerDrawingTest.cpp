/*
 * Checks what a map view paints and how it answers input, by reading back pixels, flags and
 * queries. One table test feeds plain view states to the static flag chooser. The others share a
 * fixture that builds a small map, shows it in an 800 x 600 view without a window, and renders
 * through paintMap into an image whose pixels are then compared. Tests change the map or the view
 * first, then render or ask, since the answers follow the current state. Several touch
 * process-wide state, such as the user defaults, the dark mode probe and the application
 * responder, and put it back before they end.
 */
#include "app/editor/MindMapViewer.h"

#include "app/kit/ActionDispatch.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/slides/MapSlide.h"
#include "core/operations/NodeCreatorTools.h"
#include "core/render/PaintFlags.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using PaintState = MindMapViewer::PaintState;

// One row of the flag table: the name shows up in the trace of a failing row, the state goes in,
// and the flags are the exact value expected, so an extra bit fails as surely as a missing one.
struct FlagCase
{
    const char *name;
    PaintState state;
    quint32 flags;
};

// Starts from a default PaintState, so a row differs from idle only in its scale and in what it
// sets itself.
PaintState at(double scale)
{
    PaintState state;
    state.scaleFactor = scale;
    return state;
}

// Takes a callable that edits the state in place, which lets a row switch on several fields in one
// expression.
template<typename Change> PaintState at(double scale, Change change)
{
    PaintState state = at(scale);
    change(state);
    return state;
}

TEST(MindMapViewerPaintFlags, FollowTheViewState)
{
    // The expected values are sums of bits. Dragging a topic at 0.6 gives 0x1 as in idle, 0x2 for
    // the motion, 0x20 for the active mover and 0x40 because the scale is below 0.7 while moving:
    // 0x63. Presenting swaps 0x1 for 0x480 and leaves out the 0x200 of read-only. 0x100 joins only
    // when a slide is focused and dimming is suppressed together, giving 0x580; either one alone
    // stays at 0x480.
    const FlagCase cases[] = {
        {"idle", at(1.0), 0x1},
        {"idle zoomed out", at(0.4), 0x41},
        {"dragging a topic", at(0.6, [](PaintState &s) { s.moverActive = s.moverDragging = true; }),
         0x63},
        {"panning", at(1.0, [](PaintState &s) { s.scrolling = true; }), 0x3},
        {"read-only", at(1.0, [](PaintState &s) { s.readOnly = true; }), 0x201},
        {"presenting, dimming suppressed",
         at(1.0,
            [](PaintState &s) {
                s.presentingSlides = s.slideFocused = s.suppressDimmedElements = true;
            }),
         0x580},
        // Fine dashes: at 0.5 always, below 0.7 only while moving.
        {"exactly half", at(0.5), 0x41},
        {"panning at 0.7", at(0.7, [](PaintState &s) { s.scrolling = true; }), 0x3},
        {"panning just below 0.7", at(0.69, [](PaintState &s) { s.scrolling = true; }), 0x43},
        {"tool drag", at(1.0, [](PaintState &s) { s.toolsDragging = true; }), 0x3},
        {"in-place editing", at(1.0, [](PaintState &s) { s.inplaceEditing = true; }), 0x3},
        {"mover pressed, not dragging", at(1.0, [](PaintState &s) { s.moverActive = true; }), 0x21},
        {"read-only keeps focus dimming",
         at(1.0, [](PaintState &s) { s.readOnly = s.autoFocusEnabled = true; }), 0x281},
        {"presenting, slide marked nothing",
         at(1.0, [](PaintState &s) { s.presentingSlides = s.suppressDimmedElements = true; }),
         0x480},
        {"presenting, dimming shown",
         at(1.0, [](PaintState &s) { s.presentingSlides = s.slideFocused = true; }), 0x480},
        {"presenting ignores read-only and focus mode",
         at(0.4,
            [](PaintState &s) { s.presentingSlides = s.readOnly = s.autoFocusEnabled = true; }),
         0x4C0},
        {"presenting while panning",
         at(1.0, [](PaintState &s) { s.presentingSlides = s.scrolling = true; }), 0x482},
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.name);
        const quint32 flags = MindMapViewer::choosePaintFlags(c.state);
        EXPECT_EQ(flags, c.flags) << std::hex << flags;
        // Checked by name as well as by number, so a mistyped expected value in a presenting row
        // cannot let the designing bit through.
        if (c.state.presentingSlides) {
            EXPECT_FALSE(flags & paintFlagDesigning);
        }
    }
}

// A theme "Main" with children a (noted) and b, in an 800 x 600 view with the theme centred.
class MindMapViewerDrawingTest : public ::testing::Test
{
protected:
    // The order matters: the view needs its size and its map before the theme can be scrolled to
    // the centre. The closing render discards its image; it makes each test start from a view that
    // has already painted once.
    MindMapViewerDrawingTest()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        theme->setLocation({0, 0});
        noted = addChild(map, theme, QStringLiteral("a"));
        noted->setLocation({-200, 150});
        noted->setNote(QStringLiteral("Ask about the budget"), 1);
        plain = addChild(map, theme, QStringLiteral("b"));
        plain->setLocation({200, 150});
        map.setSelectedElement(theme);
        map.validateElementStates();
        view.resize(800, 600);
        view.setMindMap(&map);
        view.scrollElementToCenter(theme);
        render();
    }
    // Detaches the map while both objects are still whole; the members are destroyed only after
    // this body has run.
    ~MindMapViewerDrawingTest() override { view.setMindMap(nullptr); }

    // Paints the whole view, with its full rectangle as the dirty area. The image starts black, so
    // a spot the view left unpainted would not pass for a light background.
    QImage render()
    {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        view.paintMap(painter, QRectF(image.rect()));
        return image;
    }
    // The result depends on the current scroll position and on the node's bounds, so take it again
    // after either changes.
    QPointF centreOf(MindMapNode *node) const
    {
        return view.mapToViewSpace(node->bounds().center());
    }

    // Declared before the view, so it is destroyed after it. The node pointers below do not own
    // their nodes and are valid only while the map keeps them.
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *noted = nullptr;
    MindMapNode *plain = nullptr;
    MindMapViewer view;
};

// How many pixels of the region differ from the colour.
int pixelsOtherThan(const QImage &image, const QRect &region, QRgb colour)
{
    // QRect's bottom() and right() are the last row and column inside it, hence the <= in both
    // loops: QRect(24, 24, 64, 64) covers 24 to 87 each way, 4096 pixels. The region is not
    // clipped, so it has to lie within the image.
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            count += image.pixel(x, y) != colour;
    }
    return count;
}

TEST_F(MindMapViewerDrawingTest, ToolTipsComeFromTheTopicUnderThePointer)
{
    QRectF area;
    EXPECT_EQ(view.toolTipAt(centreOf(noted), &area), QStringLiteral("Ask about the budget"));
    // The optional second argument receives the rectangle the tip belongs to, in view coordinates.
    EXPECT_EQ(area, view.mapRectToViewRect(noted->bounds()));
    EXPECT_EQ(view.toolTipElementAt(centreOf(noted)), noted);
    EXPECT_EQ(view.toolTipElementAt(centreOf(plain)), nullptr);
    EXPECT_EQ(view.toolTipElementAt(QPointF(5, 5)), nullptr);

    // Qt asks when the pointer rests.
    const QPoint pos = centreOf(noted).toPoint();
    // Goes through Qt's event delivery rather than calling toolTipAt, so the view's own event
    // handling is covered too. The event carries the same point in widget and in global
    // coordinates.
    QHelpEvent event(QEvent::ToolTip, pos, view.mapToGlobal(pos));
    QApplication::sendEvent(&view, &event);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ask about the budget"));
    // The tip is shared by the whole application, so it must not stay up for later tests.
    QToolTip::hideText();

    // A floating picture answers for itself, even on a topic without a tip.
    auto picture = MindMapImage::create(plain, QStringLiteral("h"), QString());
    QImage pixels(40, 30, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    picture->setImage(pixels);
    plain->addContainedElement(picture);
    // Brings the states up to date after the picture is added, before its bounds are read.
    map.validateElementStates();
    const QRectF pictureArea = view.mapRectToViewRect(picture->bounds());
    // An empty area would have no meaningful centre to probe, so the test stops here.
    ASSERT_FALSE(pictureArea.isEmpty());
    EXPECT_EQ(view.toolTipElementAt(pictureArea.center()), picture.get());
    EXPECT_EQ(view.toolTipAt(pictureArea.center()), picture->stringForToolTip());

    // Notes below a collapsed topic have no area, nor has anything while slides are shown.
    MindMapNode *hidden = addChild(map, noted, QStringLiteral("deep"));
    hidden->setLocation({-200, 300});
    hidden->setNote(QStringLiteral("Hidden note"), 1);
    map.validateElementStates();
    // Taken before the collapse, so both queries probe the same spot. The first finds the topic
    // there, which proves that the second comes back null because of the collapse and not because
    // the point missed.
    const QPointF hiddenAt = centreOf(hidden);
    EXPECT_EQ(view.toolTipElementAt(hiddenAt), hidden);
    noted->setCollapsed(true);
    map.validateElementStates();
    EXPECT_EQ(view.toolTipElementAt(hiddenAt), nullptr);
    view.setPresentingSlides(true);
    EXPECT_EQ(view.toolTipElementAt(centreOf(noted)), nullptr);
}

TEST_F(MindMapViewerDrawingTest, PadlockShowsOnlyWhileForcedLocked)
{
    const QRect padlock(24, 24, 64, 64);
    // Sampled near the corner, left of and above the padlock's rectangle, so it is plain
    // background.
    const QRgb background = render().pixel(4, 4);
    EXPECT_EQ(pixelsOtherThan(render(), padlock, background), 0);
    view.setIsForcedLocked(true);
    // The threshold of 200 out of 4096 pixels asks for a clearly visible drawing without fixing
    // its exact shape.
    EXPECT_GT(pixelsOtherThan(render(), padlock, background), 200);
    // Nothing of it outside its corner.
    EXPECT_EQ(pixelsOtherThan(render(), QRect(90, 24, 40, 64), background), 0);
    view.setIsForcedLocked(false);
    EXPECT_EQ(pixelsOtherThan(render(), padlock, background), 0);
}

// Small patterns tile through the fill brush, large ones cover the view; either replaces the
// background colour.
TEST_F(MindMapViewerDrawingTest, BackgroundPatternReplacesTheColour)
{
    MindMapStyle *style = map.style().get();
    ASSERT_TRUE(style);
    style->setBackgroundColor(QColor(250, 250, 250));
    // The style tracks customisation separately from the value; this flag is cleared and the
    // pattern's flag set further down to hand the background over.
    style->setPropCustomized(MindMapStylePropBackgroundColor, true);
    EXPECT_EQ(render().pixel(4, 4), qRgb(250, 250, 250));
    // A colour customised on the map hides the pattern.
    style->setPropCustomized(MindMapStylePropBackgroundColor, false);
    style->setPropCustomized(MindMapStylePropBackgroundPattern, true);
    // Side 8 has to repeat about a hundred times to reach x = 790, while 1024 exceeds the view
    // both ways.
    for (const int side : {8, 1024}) {
        SCOPED_TRACE(side);
        QImage picture(side, side, QImage::Format_ARGB32);
        // A different colour for each size, so a picture kept from the first pass would fail the
        // second.
        picture.fill(side == 8 ? QColor(20, 160, 40) : QColor(30, 60, 200));
        style->setBackgroundPattern(std::make_shared<PatternInfo>(QStringLiteral("#p"), picture));
        ASSERT_TRUE(style->useBackgroundPattern());
        const QImage image = render();
        // The picture has a single colour, so the comparison holds wherever a tile happens to
        // start; the far corner shows that the pattern reaches across the view.
        EXPECT_EQ(image.pixel(4, 4), picture.pixel(0, 0));
        EXPECT_EQ(image.pixel(790, 590), picture.pixel(0, 0));
    }
}

TEST_F(MindMapViewerDrawingTest, EmptyEditorShowsItsTextOnGray)
{
    view.setMindMap(nullptr);
    const QImage image = render();
    // The left edge at half height is clear of the text and serves as the reference for the
    // regions below.
    const QRgb gray = image.pixel(2, 300);
    EXPECT_EQ(qRed(gray), qGreen(gray));
    EXPECT_LT(qRed(gray), 200);
    EXPECT_GT(qRed(gray), 60);
    // The text sits centred just below the top edge, the rest is plain gray.
    EXPECT_GT(pixelsOtherThan(image, QRect(250, 16, 300, 24), gray), 20);
    EXPECT_EQ(pixelsOtherThan(image, QRect(0, 0, 800, 12), gray), 0);
    EXPECT_EQ(pixelsOtherThan(image, QRect(0, 60, 800, 540), gray), 0);
    EXPECT_EQ(pixelsOtherThan(image, QRect(0, 16, 150, 24), gray), 0);

    // In the dark appearance the page is a dark grey, and the text still reads on it.
    setDarkModeProbe([] { return true; });
    const QImage dark = render();
    setDarkModeProbe(nullptr);
    const QRgb darkGray = dark.pixel(2, 300);
    EXPECT_EQ(qRed(darkGray), qGreen(darkGray));
    EXPECT_LT(qRed(darkGray), 70);
    EXPECT_GT(pixelsOtherThan(dark, QRect(250, 16, 300, 24), darkGray), 20);

    // A disabled map counts as none.
    view.setMindMap(&map);
    map.setEnabled(false);
    // The same shade as without a map, which also shows that the light appearance is back.
    EXPECT_EQ(render().pixel(2, 300), gray);
    EXPECT_FALSE(view.canAutoSave());
    map.setEnabled(true);
}

TEST_F(MindMapViewerDrawingTest, PaintFlagsFollowReadOnlyAndSlides)
{
    EXPECT_EQ(view.paintFlags(), paintFlagDesigning);
    view.setReadOnly(true);
    // The view passes read-only on to the map, and takes it back below.
    EXPECT_TRUE(map.readOnly());
    EXPECT_EQ(view.paintFlags(), paintFlagDesigning | paintFlagPresentation);
    view.setReadOnly(false);
    EXPECT_FALSE(map.readOnly());

    auto slide = std::make_shared<MapSlide>(&map);
    slide->captureState({noted});
    view.setSuppressDimmedElements(true);
    view.setPresentingSlides(true);
    view.setPresentedSlide(slide);
    // Paints with the slide in place before the flags are read.
    render();
    EXPECT_EQ(view.paintFlags(), paintFlagSlideshow | paintFlagSuppressDimmed | paintFlagAutoFocus);

    // A deleted slide is no longer presented; another slide's deletion changes nothing.
    MapSlide other(&map);
    view.slideDeleted(&other);
    EXPECT_EQ(view.presentedSlide(), slide.get());
    view.slideDeleted(slide.get());
    EXPECT_EQ(view.presentedSlide(), nullptr);
    view.setPresentedSlide(slide);
    view.allSlidesDeleted();
    EXPECT_EQ(view.presentedSlide(), nullptr);
    render();
    // Suppression is still switched on in the view, but without a presented slide its flag drops
    // out.
    EXPECT_EQ(view.paintFlags(), paintFlagSlideshow | paintFlagAutoFocus);
    // Another map drops the slide of the old one.
    view.setPresentedSlide(slide);
    MindMap otherMap;
    otherMap.newMindMap(QStringLiteral("h"), true, QStringLiteral("Other"));
    view.setMindMap(&otherMap);
    EXPECT_EQ(view.presentedSlide(), nullptr);
    // otherMap ends with this test body while the view lives on in the fixture, so the view has to
    // leave it first.
    view.setMindMap(&map);
}

// Stands in for the application's action target and records the actions it is sent, in order.
class RecordingResponder : public ActionResponder
{
public:
    // Accepts only selectors that end in "Slide:", such as nextSlide: and previousSlide:, and
    // declines others.
    bool respondsToAction(CommandId selector) const override
    {
        return selector.selector().endsWith(QLatin1String("Slide:"));
    }
    void performAction(CommandId selector, QObject *sender) override
    {
        sent.append(selector.selector());
        senders.append(sender);
    }
    // Grows in step with senders: the same index in both lists belongs to one action.
    QStringList sent;
    QList<QObject *> senders;
};

TEST_F(MindMapViewerDrawingTest, ArrowKeysAskForSlidesWhilePresenting)
{
    RecordingResponder responder;
    // The dispatcher is shared by the process and the responder lives on this stack, so it is
    // taken out again before the test ends.
    ActionDispatch::setApplicationResponder(&responder);
    view.setPresentingSlides(true);
    for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    ActionDispatch::setApplicationResponder(nullptr);
    EXPECT_EQ(responder.sent,
              QStringList({QStringLiteral("nextSlide:"), QStringLiteral("previousSlide:"),
                           QStringLiteral("nextSlide:"), QStringLiteral("previousSlide:")}));
    // value(0) yields null on an empty list, so a missing action fails the check instead of
    // crashing.
    EXPECT_EQ(responder.senders.value(0), &view);
    // While presenting, the arrows leave the selection where it was.
    EXPECT_EQ(map.selectedElement(), theme);
}

TEST_F(MindMapViewerDrawingTest, AutoSaveWaitsForModesAndReadOnly)
{
    EXPECT_TRUE(view.canAutoSave());
    view.setReadOnly(true);
    EXPECT_FALSE(view.canAutoSave());
    view.setReadOnly(false);
    // The link starts from the selected topic, and auto-save is held back from addCrossLink until
    // the mode is cancelled.
    map.setSelectedElement(noted);
    view.addCrossLink();
    EXPECT_FALSE(view.canAutoSave());
    view.cancelCrossLinkMode();
    EXPECT_TRUE(view.canAutoSave());
    EXPECT_EQ(view.editorInterface(), nullptr);
    EXPECT_EQ(view.currentStorage(), nullptr);
}

// The settings reach the process switches through the user defaults, in both directions.
TEST_F(MindMapViewerDrawingTest, SettingsSetProcessSwitches)
{
    // Ties a defaults key to the two places it must reach: the process-wide function and the
    // view's own getter. With inverted set, the process switch holds the opposite of the setting,
    // so centerConnectedCentralThemes = true makes connectCTAtEgdes() false.
    struct Setting
    {
        const char *key;
        bool (*process)();
        bool (MindMapViewer::*mirror)() const;
        bool inverted;
    };
    const Setting settings[] = {
        {"topicHasHideTool", topicHasCollapseHideTools, &MindMapViewer::topicHasHideTool, false},
        {"topicHasResizeTool", topicHasResizeTool, &MindMapViewer::topicHasResizeTool, false},
        {"centerConnectedCentralThemes", connectCTAtEgdes,
         &MindMapViewer::centerConnectedCentralThemes, true},
        {"autoTextAlignment", autoTextAlignment, &MindMapViewer::autoTextAlignment, false},
    };
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const Setting &setting : settings) {
        SCOPED_TRACE(setting.key);
        const QString key = QLatin1String(setting.key);
        const bool before = setting.process();
        // Going true, false, true forces a change in each direction, whatever the switch held
        // before.
        for (bool value : {true, false, true}) {
            defaults.setBool(value, key);
            EXPECT_EQ((view.*setting.mirror)(), value);
            EXPECT_EQ(setting.process(), setting.inverted ? !value : value);
        }
        // The standard defaults outlive the test, so each key is removed after use.
        defaults.removeObjectForKey(key);
        if (setting.inverted)
            setConnectCTAtEgdes(before);
    }
    setTopicHasCollapseHideTools(false);
    setTopicHasResizeTool(false);
    setAutoTextAlignment(false);

    // Relayout follows the line setting.
    defaults.setBool(true, QStringLiteral("centerConnectedCentralThemes"));
    // Cleared after the setting is true, so the layout request seen below can only come from the
    // switch to false.
    map.setNeedsLayout(false);
    defaults.setBool(false, QStringLiteral("centerConnectedCentralThemes"));
    EXPECT_TRUE(map.needsLayout());
    EXPECT_TRUE(connectCTAtEgdes());
    defaults.removeObjectForKey(QStringLiteral("centerConnectedCentralThemes"));

    defaults.setBool(true, QStringLiteral("suppressDimmedElements"));
    EXPECT_TRUE(view.suppressDimmedElements());
    defaults.removeObjectForKey(QStringLiteral("suppressDimmedElements"));
    // With the key gone the view falls back to false, so removal reaches it just as a new value
    // does.
    EXPECT_FALSE(view.suppressDimmedElements());
}

} // namespace
