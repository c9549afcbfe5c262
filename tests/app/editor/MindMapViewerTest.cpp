/*
 * Drives a MindMapViewer with synthetic Qt events and direct calls, then checks what came of it:
 * the view's position, scale and tracking state, and the map's selection, topics, links and undo
 * count. A shared fixture builds a small map with known coordinates and attaches the view to it,
 * so most expected numbers can be worked out from scale 1 and an 800 x 600 view. Timed behaviour
 * such as holds, animations, auto-scroll and delayed clicks moves only when a test advances the
 * manual clock, while events are delivered synchronously, so an expectation can follow its event
 * directly. User defaults and the default notification center are shared by the whole process, so
 * tests that touch them undo their changes before they end.
 */
#include "app/editor/MindMapViewer.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/DragSelector.h"
#include "app/editor/FeedbackModeViewController.h"
#include "app/kit/CommandTitles.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/interfaces/MindMapModelessEditor.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/model/slides/MapSlide.h"
#include "core/operations/ElementMover.h"
#include "core/operations/NodeCreatorTools.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The float 0.1f widened to double is about 0.1000000015, not 0.1. The difference of 1.5e-9 is far
// more than EXPECT_DOUBLE_EQ tolerates, so expected scales have to be built from this constant and
// not from a plain 0.1.
constexpr double FloatTenth = double(0.1f);

// A free-form theme "Main" at the origin with children a, b, c in a row below it, shown in an
// 800 x 600 view with the theme in the middle; time comes from a manual clock.
class MindMapViewerTest : public ::testing::Test
{
protected:
    // The order matters: the map is complete and validated before the view sees it, the clock is
    // set before the map is attached, and the view has its size before the theme is centred,
    // because centring depends on that size.
    MindMapViewerTest()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        theme->setLocation({0, 0});
        // The children end up at (-300, 200), (0, 200) and (300, 200). Lasso rectangles, pan
        // distances and click points in the tests rely on this spacing.
        qreal x = -300;
        for (const char *text : {"a", "b", "c"}) {
            MindMapNode *child = addChild(map, theme, QString::fromLatin1(text));
            child->setLocation({x, 200});
            children.append(child);
            x += 300;
        }
        map.setSelectedElement(theme);
        map.validateElementStates();
        view.setClock(&clock);
        view.resize(800, 600);
        view.setMindMap(&map);
        view.scrollElementToCenter(theme);
    }

    // Detaches while map and view are both still alive, before the members are destroyed.
    ~MindMapViewerTest() override { view.setMindMap(nullptr); }

    // Builds the event the way Qt reports real ones: a move carries no button of its own but lists
    // the held one in buttons(), and a release names its button while buttons() is already empty.
    void send(QEvent::Type type, const QPointF &point, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, point, view.mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
        // sendEvent() runs the handler before it returns, so the event can live on the stack and
        // the caller sees the result at once.
        QApplication::sendEvent(&view, &event);
    }
    // The modifiers come before the button here, the other way round from send(), because most
    // presses use the left button.
    void press(const QPointF &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, point, button, modifiers);
    }
    void drag(const QPointF &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseMove, point, Qt::LeftButton, modifiers);
    }
    void release(const QPointF &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, modifiers);
    }
    void click(const QPointF &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(point, modifiers);
        release(point, modifiers);
    }
    // Sends only the key press; no matching release follows.
    void key(Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    // Worked out afresh from the element's current location and the current scroll and zoom.
    // During a drag the result moves along with the topic, so tests that need a fixed starting
    // point store it first.
    QPointF at(const MindMapElement *element) const
    {
        return view.mapToViewSpace(element->location());
    }
    // An empty spot of canvas above and to the right of the theme.
    QPointF emptyCanvas() const { return view.mapToViewSpace({250, -100}); }
    QList<MindMapElement *> selection() const { return map.selection(); }

    // Members are destroyed in reverse order, so the view goes before the map and the clock whose
    // addresses it was given. Keep this order.
    ManualClock clock;
    MindMap map;
    MindMapViewer view;
    // These raw pointers refer to objects the map owns. Undo and a cancelled drag replace the
    // topics with new objects, after which tests have to fetch them again through map.nodes().
    MindMapNode *theme = nullptr;
    QList<MindMapNode *> children;
};

// Keeps a list of the elements reported after selection changes, null included, and ignores the
// other callbacks. The map is handed its address, so it has to outlive its use there.
class RecordingModelessEditor : public MindMapModelessEditor
{
public:
    void beforeChangingSelection(MindMapElement *) override { }
    void afterChangingSelection(MindMapElement *element) override { told.append(element); }
    void dropSelection() override { }
    void attributeChanged(MindMapElement *, quint64) override { }
    QList<MindMapElement *> told;
};

TEST_F(MindMapViewerTest, TheViewIsTheMapsEditorWhileAttached)
{
    // Declared before the inner view and the second map, so it is destroyed after both of them.
    RecordingModelessEditor notes;
    MindMap other;
    {
        MindMapViewer second;
        second.setModelessEditor(&notes);
        second.setMindMap(&other);
        EXPECT_EQ(other.nodeEditor(), &second);
        EXPECT_EQ(other.modelessEditor(), &notes);
        // Exactly one report is expected from attaching, and it carries null.
        EXPECT_EQ(notes.told, (QList<MindMapElement *> {nullptr}));
    }
    // Destroying the view detaches it.
    EXPECT_EQ(other.nodeEditor(), nullptr);
    EXPECT_EQ(other.modelessEditor(), nullptr);
    EXPECT_EQ(map.nodeEditor(), &view);
    view.setMindMap(&other);
    EXPECT_EQ(map.nodeEditor(), nullptr);
    // newMindMap() was not called on this second map, and a view showing it is expected to be
    // disabled.
    EXPECT_FALSE(view.enabled());
    // The second map is a local that dies when the test body ends, before the fixture's view does.
    // Without this line the view would still be attached to a destroyed map.
    view.setMindMap(nullptr);
}

// Below 0.1 the steps go through the fixed stops 0.02, 0.05 and 0.1; above that they move by a
// tenth. A scale between two stops goes to the nearest one in the chosen direction, so 0.07 leads
// to 0.1 or 0.05.
TEST_F(MindMapViewerTest, ZoomStepsFollowTheTableAndClamp)
{
    struct Case
    {
        double from;
        double in;
        double out;
    };
    const Case cases[] = {
        {0.01, 0.02, 0.02},
        {0.03, 0.05, 0.02},
        {0.05, 0.1, 0.02},
        {0.07, 0.1, 0.05},
        {0.08, 0.1, 0.05},
        {0.1, 0.1 + FloatTenth, 0.05},
        {0.2, 0.2 + FloatTenth, 0.2 - FloatTenth},
        {1.0, 1.0 + FloatTenth, 1.0 - FloatTenth},
    };
    for (const Case &c : cases) {
        view.setUserScaleFactor(c.from);
        // Read back because the setter clamps. The first row asks for 0.01 and gets the minimum,
        // which lies a hair under 0.02, so the step in is 0.02 itself and the step out has nowhere
        // lower to go.
        const double from = view.userScaleFactor();
        EXPECT_DOUBLE_EQ(view.getZoomInScaleStep(), c.in) << from;
        EXPECT_DOUBLE_EQ(view.getZoomOutScaleStep(), c.out) << from;
    }
    // 0.1 plus the widened tenth gives 0.2000000015. The tolerance of 1e-10 is tight enough to
    // reject a plain 0.2, which is 1.5e-9 away.
    view.setUserScaleFactor(0.1);
    // The steps add and subtract the single-precision tenth.
    EXPECT_NEAR(view.getZoomInScaleStep(), 0.2000000015, 1e-10);
    view.setUserScaleFactor(0.2);
    EXPECT_NEAR(view.getZoomOutScaleStep(), 0.0999999985, 1e-10);

    // Counts actual changes of scale. Clamping 0.001 to the minimum is the first and 5.5 to 5.0
    // the second; setting 5.0 again posts nothing; zoomOut() and zoomActualSize() bring the count
    // to four.
    int posted = 0;
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(MindMapViewUserScaleChangedNotification), &view,
        [&posted](const Notification &) { ++posted; });
    // Asks the view whether it would enable a menu command, which shows that the commands are
    // disabled exactly at the limits they cannot pass.
    const auto enabled = [this](const char *action) {
        return view.validateUserInterfaceItem(UserInterfaceItem {QLatin1String(action), false, {}});
    };
    view.setUserScaleFactor(0.001);
    // The minimum is the single-precision 0.02 widened to double, hence the long literal and the
    // exact comparison.
    EXPECT_EQ(view.userScaleFactor(), 0.0199999995529651641845703125);
    EXPECT_FALSE(enabled("zoomOut:"));
    EXPECT_TRUE(enabled("zoomIn:"));
    view.setUserScaleFactor(5.5);
    EXPECT_EQ(view.userScaleFactor(), 5.0);
    EXPECT_FALSE(enabled("zoomIn:"));
    EXPECT_TRUE(enabled("zoomActualSize:"));
    view.setUserScaleFactor(5.0);
    EXPECT_EQ(posted, 2);
    view.zoomOut();
    EXPECT_DOUBLE_EQ(view.userScaleFactor(), 5.0 - FloatTenth);
    view.zoomActualSize();
    EXPECT_EQ(view.userScaleFactor(), 1.0);
    EXPECT_FALSE(enabled("zoomActualSize:"));
    EXPECT_EQ(posted, 4);
    // The observer's lambda refers to a local counter, so it has to be gone from the shared center
    // before the test returns.
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(MindMapViewerTest, ZoomToFitFillsTheViewWithAMarginUpToTheMaximum)
{
    // The map's visual area fills 90 % of the view in its tighter direction, centred.
    const auto expectFitted = [&](const char *what) {
        // The expected scale is computed independently of the view: the smaller of the width and
        // height ratios is the tighter direction. Dividing by the global factor is needed because
        // the effective scale is the global factor times the user's.
        const QRectF visual = map.getVisualArea(false);
        const QRectF safe = view.safeAreaRect();
        const double fit = std::min(safe.width() / visual.width(), safe.height() / visual.height())
            / view.editorGlobalScaleFactor();
        EXPECT_DOUBLE_EQ(view.userScaleFactor(), 0.9 * fit) << what;
        const QPointF centre = view.mapToViewSpace(visual.center());
        EXPECT_NEAR(centre.x(), safe.center().x(), 1) << what;
        EXPECT_NEAR(centre.y(), safe.center().y(), 1) << what;
    };

    // Topics close together are enlarged beyond their own size.
    for (qsizetype i = 0; i < children.size(); ++i)
        children.at(i)->setLocation({-80 + 80.0 * double(i), 60});
    // Locations were just changed, so the element states are brought up to date before the visual
    // area is used for fitting.
    map.validateElementStates();
    // Starts well below the expected result, so the fit has to enlarge the map and cannot pass by
    // leaving the scale alone.
    view.setUserScaleFactor(0.5);
    view.zoomContents();
    EXPECT_GT(view.userScaleFactor(), 1.5);
    expectFitted("small map");

    // Spread far apart, they are shrunk to fit.
    children.last()->setLocation({6000, 4000});
    map.validateElementStates();
    view.zoomContents();
    EXPECT_LT(view.userScaleFactor(), 0.2);
    expectFitted("big map");

    // Where the fit passes the maximum anyway, the maximum is taken without a margin.
    children.last()->setLocation({80, 60});
    map.validateElementStates();
    // Ten times the original view in both directions. The same compact layout already reached a
    // scale above 1.5 at 800 x 600, so the fit now asks for far more than the limit of 5.
    view.resize(8000, 6000);
    view.zoomContents();
    EXPECT_EQ(view.userScaleFactor(), MindMapViewer::MaximumUserScale);
}

TEST_F(MindMapViewerTest, ZoomKeepsTheFocusPointAndGlobalScaleIsClamped)
{
    // Deliberately away from the view's centre at (400, 300): a zoom that kept the centre fixed
    // would shift the map point under this one and fail.
    const QPointF focus(500, 320);
    const QPointF before = view.viewToMapSpace(focus);
    view.userScale(2.0, focus);
    EXPECT_EQ(view.scaleFactor(), 2.0);
    const QPointF after = view.viewToMapSpace(focus);
    EXPECT_NEAR(after.x(), before.x(), 1e-9);
    EXPECT_NEAR(after.y(), before.y(), 1e-9);

    // Zooming in by the menu centres on the selected topic.
    view.setUserScaleFactor(1.0);
    // Centring an unselected child puts the selected theme off-centre, about 300 points to the
    // right at x = 700. Zooming by 1.1 about the view's centre would push it to about 730, so an
    // unchanged x proves that the selected topic is the anchor.
    view.scrollElementToCenter(children.at(0));
    const QPointF topic = at(theme);
    view.zoomIn();
    EXPECT_NEAR(at(theme).x(), topic.x(), 1e-6);

    // The global factor is limited to the range 0.25 to 4: 8 becomes 4 and 0.1 becomes 0.25.
    view.setEditorGlobalScaleFactor(8);
    EXPECT_EQ(view.editorGlobalScaleFactor(), 4.0);
    EXPECT_EQ(view.scaleFactor(), 4.0 * view.userScaleFactor());
    view.setEditorGlobalScaleFactor(0.1);
    EXPECT_EQ(view.editorGlobalScaleFactor(), 0.25);
    // Writing the default directly, without the setter, shows that the getter reads the stored
    // value. The key is removed afterwards so that other tests see the normal factor.
    UserDefaults::standardUserDefaults().setDouble(2.0, QStringLiteral("editorGlobalScaleFactor"));
    EXPECT_EQ(view.editorGlobalScaleFactor(), 2.0);
    UserDefaults::standardUserDefaults().removeObjectForKey(
        QStringLiteral("editorGlobalScaleFactor"));
}

TEST_F(MindMapViewerTest, PositionKeepsFifteenPercentOfTheMapInSight)
{
    const QRectF visual = map.getVisualArea(false);
    // 15 % of the view's height, its shorter side, which gives 90 points. The same margin applies
    // horizontally, although the view is 800 wide.
    const double margin = 0.15 * 600;
    // Far right and down: the map's right and bottom edges stop 15 % inside the left and top.
    view.setPosition({1e6, 1e6});
    EXPECT_NEAR(view.mapToViewSpace(visual.bottomRight()).x(), margin, 1e-9);
    EXPECT_NEAR(view.mapToViewSpace(visual.bottomRight()).y(), margin, 1e-9);
    view.setPosition({-1e6, -1e6});
    EXPECT_NEAR(view.mapToViewSpace(visual.topLeft()).x(), 800 - margin, 1e-9);
    EXPECT_NEAR(view.mapToViewSpace(visual.topLeft()).y(), 600 - margin, 1e-9);
    // The auto-scroll of the tracking loops answers whether the constraint let it move.
    EXPECT_FALSE(view.autoScrollWithVector({-10, 0}));
    // A zero vector moves nothing and so answers false, just like the push further left, which is
    // already at its limit. Only the step back to the right has room.
    EXPECT_FALSE(view.autoScrollWithVector({0, 0}));
    EXPECT_TRUE(view.autoScrollWithVector({10, 0}));

    // Without a map only positions near the origin are allowed.
    view.setMindMap(nullptr);
    view.setPosition({500, 500});
    // The requested 500 is pulled back until the map's origin shows at (90, 90) in the view, the
    // same margin as with a map.
    EXPECT_EQ(view.position(), QPointF(-margin, -margin));
}

TEST_F(MindMapViewerTest, PanningByDragOnEmptyCanvas)
{
    const QPointF start = emptyCanvas();
    const QPointF position = view.position();
    // Less than 3 points is a click: nothing scrolls.
    press(start);
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::Pan);
    // (2, 2) is a distance of about 2.8, just under the threshold of 3.
    drag(start + QPointF(2, 2));
    EXPECT_EQ(view.position(), position);
    drag(start + QPointF(40, -30));
    EXPECT_TRUE(view.scrolling());
    release(start + QPointF(40, -30));
    EXPECT_FALSE(view.scrolling());
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::None);
    // The content follows the pointer, so the position moves the opposite way: dragging right by
    // 40 and up by 30 changes it by (-40, +30). The first few points spent reaching the threshold
    // are included in the distance.
    EXPECT_EQ(view.position(), position - QPointF(40, -30));

    // Alt pans from a topic instead of moving it.
    const QPointF topic = theme->location();
    const QPointF pressed = at(theme);
    press(pressed, Qt::AltModifier);
    drag(pressed + QPointF(0, 50), Qt::AltModifier);
    release(pressed + QPointF(0, 50), Qt::AltModifier);
    EXPECT_EQ(theme->location(), topic);
    // Both pans add up: (40, -30) from the first and (0, 50) from this one make (40, 20).
    EXPECT_EQ(view.position(), position - QPointF(40, 20));
}

// A delta with precise set is taken as points one to one, while a coarse notch of 1 counts as 10
// points. A positive delta lowers the position, so the expected movement has the opposite sign.
TEST_F(MindMapViewerTest, WheelScrollsAndAltWheelZooms)
{
    struct Case
    {
        QPointF delta;
        bool precise;
        QPointF moved;
    };
    const Case cases[] = {
        {{0, 1}, false, {0, -10}},
        {{2, 0}, true, {-2, 0}},
    };
    for (const Case &c : cases) {
        const QPointF position = view.position();
        view.scrollWheel(c.delta, c.precise, Qt::NoModifier, {});
        EXPECT_EQ(view.position() - position, c.moved);
    }
    // With equal horizontal and vertical parts the Alt wheel leaves the scale alone; the purely
    // vertical delta that follows zooms by one step.
    view.scrollWheel({1, -1}, false, Qt::AltModifier, {400, 300});
    EXPECT_EQ(view.userScaleFactor(), 1.0);
    view.scrollWheel({0, 1}, false, Qt::AltModifier, {400, 300});
    EXPECT_DOUBLE_EQ(view.userScaleFactor(), 1.0 + FloatTenth);
    // Ctrl with the wheel zooms too, as elsewhere on the desktop.
    view.scrollWheel({0, -1}, false, Qt::ControlModifier, {400, 300});
    EXPECT_DOUBLE_EQ(view.userScaleFactor(), 1.0);

    // A Qt wheel notch arrives as 120 eighths of a degree, upwards positive.
    const QPointF position = view.position();
    // The empty pixel delta leaves only the angle of -120, one notch downwards. It becomes a
    // coarse delta of -1 and so moves the position by +10.
    QWheelEvent wheel({400, 300}, view.mapToGlobal(QPoint(400, 300)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(view.position() - position, QPointF(0, 10));
}

TEST_F(MindMapViewerTest, AnimatedScrollRunsOnTheClockAndRestartsFromWhereItStopped)
{
    const QPointF start = view.position();
    // A distance this small is applied at once even though animation was asked for, and no
    // animation is started.
    view.scrollBy(1, 1, true);
    EXPECT_EQ(view.position(), start + QPointF(1, 1));
    EXPECT_EQ(view.runningAnimationCount(), 0);

    view.scrollBy(100, 0, true);
    EXPECT_EQ(view.runningAnimationCount(), 1);
    // The animation is stopped partway. The bounds of 30 and 70 are wide on purpose, so the test
    // does not depend on the exact easing curve.
    clock.advance(0.175);
    const double halfway = view.position().x() - start.x() - 1;
    EXPECT_GT(halfway, 30);
    EXPECT_LT(halfway, 70);
    // The new scroll replaces the running one and aims from the current position, not from the old
    // target. The rest of the first 100 points is dropped, so x ends at 1 + halfway, while y ends
    // at 1 + 50 = 51.
    view.scrollBy(0, 50, true);
    EXPECT_EQ(view.runningAnimationCount(), 1);
    clock.advance(1.0);
    EXPECT_EQ(view.runningAnimationCount(), 0);
    EXPECT_EQ(view.position(), start + QPointF(1 + halfway, 51));
}

TEST_F(MindMapViewerTest, ScrollElementVisibleUsesMarginsInMapUnits)
{
    MindMapNode *a = children.at(0);
    // Comfortably inside: no scroll.
    const QPointF position = view.position();
    view.scrollElementVisible(a);
    EXPECT_EQ(view.position(), position);
    // Off to the left: its left edge comes to 30 units inside the view.
    view.setPosition(position + QPointF(500, 0));
    // At the start the topic's centre is at x = 100; moving the view 500 to the right puts it at
    // -400. Since the scale is still 1, the 30 map units of margin equal 30 points.
    view.scrollElementVisible(a);
    EXPECT_NEAR(view.mapToViewSpace(a->bounds().topLeft()).x(), 30, 1e-9);
    // Wider than the view less 60: centred.
    view.resize(300, 600);
    // At scale 5 a width of 300 points shows just 60 map units. Taking 30 off each side leaves
    // nothing, so the topic cannot fit with its margins and is centred at x = 150.
    view.setUserScaleFactor(5);
    view.scrollElementVisible(a);
    EXPECT_NEAR(at(a).x(), 150, 1e-6);
}

TEST_F(MindMapViewerTest, APresentedSlideStaysFittedAndCentredWhenTheViewGrows)
{
    // The first slide is zoomed while the window still has its old size.
    view.show();
    // The view was shown first because Qt holds back resize events for a hidden widget until it
    // appears, and this test depends on the view reacting to each resize.
    view.resize(400, 300);
    view.setPresentingSlides(true);
    auto slide = std::make_shared<MapSlide>(&map);
    slide->captureState({children.at(2)});
    view.setPresentedSlide(slide);
    const QRectF area = children.at(2)->bounds().adjusted(-30, -30, 30, 30);
    view.zoomToRect(area, false, 1.0);
    const double before = view.userScaleFactor();
    // Then full screen gives it its size.
    view.resize(1600, 1000);
    // Half of 1600 x 1000 is (800, 500): the slide's area has to move to the new centre without
    // another call to zoomToRect().
    const QPointF centre = view.mapToViewSpace(area.center());
    EXPECT_NEAR(centre.x(), 800, 1.0);
    EXPECT_NEAR(centre.y(), 500, 1.0);
    EXPECT_GE(view.userScaleFactor(), before);

    // Out of the show a resize moves nothing.
    view.setPresentingSlides(false);
    // Compared in view coordinates: once the show is over, the same map point has to keep its
    // distance from the top left corner while the size changes.
    const QPointF still = view.mapToViewSpace(area.center());
    view.resize(900, 700);
    EXPECT_EQ(view.mapToViewSpace(area.center()), still);
}

// Saves one scroll state and restores it under each mode. The offset mode brings back the offset
// and leaves the zoom alone whatever the preference says, the centred mode restores the zoom only
// if the preference is on, and the last mode restores both even with it off.
TEST_F(MindMapViewerTest, EditorScrollStateRestoreModes)
{
    view.setUserScaleFactor(0.8);
    view.setPosition(view.position() + QPointF(20, 10));
    MindMapEditorScrollState saved;
    view.getEditorScrollState(&saved);
    EXPECT_TRUE(saved.offsetValid());
    EXPECT_EQ(saved.zoomScale(), 0.8);

    struct Case
    {
        quint64 mode;
        bool restoreZoomDefault;
        double zoom;
        bool offsetRestored;
    };
    const Case cases[] = {
        {MindMapEditorScrollState::RestoreOffset, true, 1.0, true},
        {MindMapEditorScrollState::RestoreCentred, false, 1.0, false},
        {MindMapEditorScrollState::RestoreCentred, true, 0.8, false},
        {MindMapEditorScrollState::RestoreZoomAndOffset, false, 0.8, true},
    };
    for (const Case &c : cases) {
        UserDefaults::standardUserDefaults().setBool(c.restoreZoomDefault,
                                                     QStringLiteral("restoreZoomFactor"));
        // Moves away from the saved state before each row, so a restore that does nothing cannot
        // pass on what the previous row left behind.
        view.setUserScaleFactor(1.0);
        view.setPosition({0, 0});
        // Works on a copy, so rows differ only in their mode and the saved values stay intact.
        MindMapEditorScrollState state = saved;
        state.setRestoreMode(c.mode);
        view.setEditorScrollState(&state);
        EXPECT_EQ(view.userScaleFactor(), c.zoom) << c.mode;
        EXPECT_EQ(view.position() == saved.offset(), c.offsetRestored) << c.mode;
    }
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("restoreZoomFactor"));
}

TEST_F(MindMapViewerTest, MovingATopicIsOneUndoStep)
{
    MindMapNode *b = children.at(1);
    const QPointF from = b->location();
    const qsizetype steps = map.undoManager()->undoCount();
    press(at(b));
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::Move);
    // A distance of about 2.2 points is below the drag threshold: the press is tracked as a move,
    // but the mover has not started yet.
    drag(at(b) + QPointF(2, 1));
    EXPECT_FALSE(view.elementMover()->isDragging());
    drag(at(b) + QPointF(30, 10));
    EXPECT_TRUE(view.elementMover()->isDragging());
    // Measured from the stored location because the topic has already been moved; at(b) would add
    // the earlier (30, 10) to the offset.
    drag(view.mapToViewSpace(from) + QPointF(60, 40));
    release(view.mapToViewSpace(from) + QPointF(60, 40));
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::None);
    EXPECT_EQ(b->location(), from + QPointF(60, 40));
    // Several mouse moves made up the drag, yet undo gains a single step.
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
    map.undoManager()->undo();
    // Undo puts new objects in place of the old topics, so b can no longer be used. The theme has
    // index 0 and the children follow in order, which makes this topic number 2.
    MindMapNode *restored = map.nodes().at(2).get();
    EXPECT_EQ(restored->location(), from);

    // Escape during a drag puts the topic back and records nothing.
    MindMapNode *c = map.nodes().at(3).get();
    const QPointF cFrom = c->location();
    const qsizetype before = map.undoManager()->undoCount();
    const QPointF pressed = at(c);
    press(pressed);
    drag(pressed + QPointF(50, 50));
    key(Qt::Key_Escape);
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::None);
    // The button is still down when Escape ends the tracking. Its later release must not drop the
    // topic at the pointer or record a step.
    release(pressed + QPointF(50, 50));
    // The map was put back from its snapshot: its topics are new objects.
    EXPECT_EQ(map.nodes().at(3)->location(), cFrom);
    EXPECT_EQ(map.undoManager()->undoCount(), before);
}

TEST_F(MindMapViewerTest, ReadOnlyViewsPanFromTopicsAndCreateNothing)
{
    view.setReadOnly(true);
    MindMapNode *a = children.at(0);
    const QPointF from = a->location();
    const QPointF pressed = at(a);
    const QPointF position = view.position();
    // Pressing still selects the topic although the view is read-only; only the drag changes its
    // meaning, from moving the topic to panning.
    press(pressed);
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::Pan);
    drag(pressed + QPointF(20, 0));
    release(pressed + QPointF(20, 0));
    EXPECT_EQ(map.selectedElement(), a);
    EXPECT_EQ(a->location(), from);
    EXPECT_EQ(view.position(), position - QPointF(20, 0));

    const qsizetype count = map.nodes().size();
    // Press, release, double-click, release is the sequence Qt sends for a real double click. In
    // an editable view with a topic selected it adds a child.
    click(emptyCanvas());
    send(QEvent::MouseButtonDblClick, emptyCanvas());
    release(emptyCanvas());
    EXPECT_EQ(map.nodes().size(), count);
}

// The hold takes effect somewhere between 0.7 and 0.85 seconds. The selection then grows from the
// theme alone to the theme with its three children.
TEST_F(MindMapViewerTest, HoldingStillOnATopicSelectsItsBranchAfterTheDelay)
{
    press(at(theme));
    clock.advance(0.7);
    EXPECT_EQ(selection().size(), 1);
    clock.advance(0.15);
    EXPECT_EQ(selection().size(), 4);
    release(at(theme));
}

TEST_F(MindMapViewerTest, DraggingNearTheEdgeAutoScrolls)
{
    // The rows fit a band of 20 points along each edge: nothing at 20 points from the edge, 5 at
    // 10 points, 10 on the edge itself. Beyond the edge the speed stays at 10, and each axis is
    // worked out separately.
    struct Case
    {
        QPointF point;
        QPointF vector;
    };
    const Case cases[] = {
        {{400, 300}, {0, 0}},   {{10, 300}, {-5, 0}}, {{0, 300}, {-10, 0}},
        {{-5, 600}, {-10, 10}}, {{790, 590}, {5, 5}}, {{820, 20}, {10, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(view.calculateAutoScrollVector(c.point), c.vector) << c.point.x();

    MindMapNode *a = children.at(0);
    const QPointF position = view.position();
    press(at(a));
    drag(QPointF(790, 300));
    // Five ticks in 0.105 seconds mean about 0.02 seconds per tick. The pointer is 10 points from
    // the right edge, which gives 5 points per tick and 25 in all, without any further mouse
    // event.
    clock.advance(0.105);
    // Five ticks of 5 points each; the topic stays under the pointer.
    EXPECT_EQ(view.position(), position + QPointF(25, 0));
    release(QPointF(790, 300));
    EXPECT_NEAR(at(a).x(), 790, 1e-6);
}

TEST_F(MindMapViewerTest, LassoSelectsAndShiftToggles)
{
    MindMapNode *a = children.at(0);
    MindMapNode *b = children.at(1);
    MindMapNode *c = children.at(2);
    // Takes the rectangle in map units and drags across it from corner to corner with Ctrl held,
    // which starts a lasso instead of a pan. The first tiny move stays below the threshold; the
    // path exists only while the lasso is really selecting and is gone after the release.
    const auto lasso = [this](const QRectF &mapRect, Qt::KeyboardModifiers modifiers) {
        const QPointF from = view.mapToViewSpace(mapRect.topLeft());
        const QPointF to = view.mapToViewSpace(mapRect.bottomRight());
        press(from, Qt::ControlModifier | modifiers);
        EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::Lasso);
        drag(from + QPointF(1, 1), Qt::ControlModifier | modifiers);
        EXPECT_FALSE(view.dragSelector()->isSelecting());
        drag(to, Qt::ControlModifier | modifiers);
        EXPECT_TRUE(view.dragSelector()->isSelecting());
        EXPECT_NE(view.buildDragSelectorPath(), nullptr);
        release(to, Qt::ControlModifier | modifiers);
        EXPECT_EQ(view.buildDragSelectorPath(), nullptr);
    };
    // Both rectangles contain b at (0, 200), so the second lasso meets a topic that the first one
    // selected.
    const QRectF aAndB(QPointF(-400, 150), QPointF(50, 250));
    const QRectF bAndC(QPointF(-50, 150), QPointF(400, 250));

    lasso(aAndB, Qt::NoModifier);
    EXPECT_EQ(selection(), (QList<MindMapElement *> {a, b}));
    // Shift: b was selected and goes, c comes in; a keeps the focus.
    lasso(bAndC, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<MindMapElement *> {a, c}));
    // Without Shift the selected topic inside stays focused and the others are added.
    map.setSelectedElement(c);
    lasso(bAndC, Qt::NoModifier);
    // The order counts here: the first entry is the focused topic, so c stays ahead of b although
    // b lies further left.
    EXPECT_EQ(selection(), (QList<MindMapElement *> {c, b}));
    // Hidden topics are not selected; an empty rectangle clears the selection.
    map.setSelectedElement(theme);
    // Collapsing the selected theme hides its children, so the rectangle that found a and b before
    // now finds nothing.
    map.toggleCollapsed();
    lasso(aAndB, Qt::NoModifier);
    EXPECT_TRUE(selection().isEmpty());
}

TEST_F(MindMapViewerTest, ClickOnEmptyCanvasClearsStepByStepAfterTheDoubleClickInterval)
{
    // The clearing waits for the system's double-click interval, given in milliseconds, plus a
    // tenth of a second. Until then the click might still turn out to be the first half of a
    // double click.
    const double delay = QApplication::doubleClickInterval() / 1000.0 + 0.1;
    map.setSelectedElement(children.at(0));
    map.toggleSelection(children.at(1), false);
    click(emptyCanvas());
    clock.advance(delay - 0.01);
    EXPECT_EQ(selection().size(), 2);
    // 0.01 seconds past the delay. The first click reduces the selection to its focused topic, and
    // a second one is needed to empty it.
    clock.advance(0.02);
    EXPECT_EQ(selection(), (QList<MindMapElement *> {children.at(0)}));
    click(emptyCanvas());
    clock.advance(delay);
    EXPECT_TRUE(selection().isEmpty());

    // A second click inside the interval is a double click: it cancels the clearing and adds a
    // child of the selected topic where it was clicked.
    map.setSelectedElement(children.at(2));
    const qsizetype count = map.nodes().size();
    click(emptyCanvas());
    send(QEvent::MouseButtonDblClick, emptyCanvas());
    release(emptyCanvas());
    // Lets the time of the cancelled clearing go by, so a timer left over from the first click
    // would still have its chance to interfere before the checks.
    clock.advance(delay);
    ASSERT_EQ(map.nodes().size(), count + 1);
    EXPECT_EQ(map.nodes().constLast()->parent(), children.at(2));
}

TEST_F(MindMapViewerTest, CrossLinkModeLinksTheNextClickedTopic)
{
    MindMapNode *a = children.at(0);
    MindMapNode *b = children.at(1);
    map.setSelectedElement(a);
    // The mode takes the selected topic as its source, marks it as the map's drop target and hides
    // the element tools until it ends.
    view.addCrossLink();
    EXPECT_EQ(view.crossLinkSource(), a);
    ASSERT_NE(view.feedbackModeViewController(), nullptr);
    EXPECT_EQ(view.feedbackModeViewController()->title(), localized("action_add_cross_link"));
    EXPECT_EQ(view.feedbackModeViewController()->message(), localized("cross_link_bar_message"));
    EXPECT_EQ(view.feedbackModeViewController()->closeButton()->toolTip(),
              localized("close_button_title"));
    EXPECT_TRUE(view.feedbackModeViewController()->titleLabel()->font().bold());
    EXPECT_EQ(map.dropTarget(), a);
    EXPECT_FALSE(view.elementTools()->visible());
    // The bar unfolds from the top of the view.
    QWidget *bar = view.feedbackModeViewController()->view();
    EXPECT_EQ(bar->parentWidget(), &view);
    // The bar is created with no height and grows with the clock; 0.3 seconds are enough for it to
    // reach its full size.
    EXPECT_EQ(bar->height(), 0);
    clock.advance(0.3);
    EXPECT_EQ(bar->geometry(),
              QRect(QPoint(0, 0), view.feedbackModeViewController()->fittingSize()));
    // A click on empty canvas keeps the mode; scrolling keeps it too.
    click(emptyCanvas());
    view.scrollBy(5, 5);
    EXPECT_EQ(view.crossLinkSource(), a);
    // at() takes the scroll of 5 points into account, so the click still lands on the topic.
    click(at(b));
    EXPECT_EQ(view.crossLinkSource(), nullptr);
    EXPECT_EQ(view.feedbackModeViewController(), nullptr);
    EXPECT_EQ(map.dropTarget(), nullptr);
    ASSERT_EQ(map.crossLinks().size(), 1);
    EXPECT_EQ(map.crossLinks().constFirst()->sourceNode(), a);
    EXPECT_EQ(map.crossLinks().constFirst()->targetNode(), b);
    EXPECT_EQ(map.selectedElement(), map.crossLinks().constFirst().get());

    // Ways out without a link: the source itself, Escape, the bar's button, a zoom.
    const std::function<void()> exits[] = {
        [&] { click(at(a)); },
        [&] { key(Qt::Key_Escape); },
        [&] { view.feedbackModeViewController()->closeButton()->click(); },
        [&] { view.setUserScaleFactor(0.9); },
    };
    // Each way out starts from a fresh mode, and a has to be selected again first because the
    // source comes from the selection. The link count afterwards proves that none of them made a
    // link.
    for (const auto &leave : exits) {
        map.setSelectedElement(a);
        view.addCrossLink();
        ASSERT_EQ(view.crossLinkSource(), a);
        leave();
        EXPECT_EQ(view.crossLinkSource(), nullptr);
        EXPECT_EQ(view.feedbackModeViewController(), nullptr);
    }
    EXPECT_EQ(map.crossLinks().size(), 1);
    // Qt carries out deleteLater() only when such events are processed, and the test runs no event
    // loop. This delivers the pending deletions before the fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MindMapViewerTest, GroupEditModeTogglesClickedTopics)
{
    MindMapNode *a = children.at(0);
    MindMapNode *b = children.at(1);
    MindMapNode *c = children.at(2);
    NodeGroup *group = map.createNodeGroupLoading({a, b});
    map.validateElementStates();

    // A click on empty canvas first selects the group around the selected topic.
    map.setSelectedElement(a);
    click(emptyCanvas());
    // The click on empty canvas acts only after the double-click delay, so the clock has to pass
    // it before the group is selected.
    clock.advance(QApplication::doubleClickInterval() / 1000.0 + 0.1);
    ASSERT_EQ(map.selectedElement(), group);

    view.enterGroupEditMode();
    EXPECT_EQ(view.nodeGroupSource(), group);
    ASSERT_NE(view.feedbackModeViewController(), nullptr);
    EXPECT_EQ(view.feedbackModeViewController()->title(), localized("mindmap_group_border"));
    EXPECT_EQ(view.feedbackModeViewController()->message(),
              localized("group_border_edit_mode_bar_message"));
    // The group starts with a and b. Clicking c takes it in and clicking a takes it out, while the
    // group itself stays selected, which keeps the mode alive.
    click(at(c));
    click(at(a));
    EXPECT_TRUE(group->containsNode(c));
    EXPECT_FALSE(group->containsNode(a));
    EXPECT_EQ(map.selectedElement(), group);
    // Selecting something else leaves the mode.
    map.setSelectedElement(b);
    EXPECT_FALSE(view.isInGroupEditMode());
    EXPECT_EQ(view.feedbackModeViewController(), nullptr);
    // So does the bar's close button.
    map.setSelectedElement(group);
    view.enterGroupEditMode();
    ASSERT_TRUE(view.isInGroupEditMode());
    view.feedbackModeViewController()->closeButton()->click();
    EXPECT_FALSE(view.isInGroupEditMode());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MindMapViewerTest, EscapeCancelsModesThenSelectionThenTellsTheWindow)
{
    int posted = 0;
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(MindMapViewEscapePressedNotification), &view,
        [&posted](const Notification &) { ++posted; });
    map.setSelectedElement(children.at(0));
    // The first Escape is used up by clearing the selection, so nothing is posted. Only the
    // second, with nothing left to cancel, reaches the notification.
    key(Qt::Key_Escape);
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_EQ(posted, 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(posted, 1);
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Adds the means to hold down one of the tools around a topic and to look at the menus this opens.
class ToolLongPressTest : public MindMapViewerTest
{
protected:
    // Presses the tool of the selected theme and holds it for `seconds`.
    QMenu *holdTool(qint64 tool, double seconds, MindMapNode *topic = nullptr)
    {
        // The tools belong to the selected topic, so selection and visibility are brought up to
        // date before a tool's location is asked for.
        map.setSelectedElement(topic ? topic : theme);
        view.updateElementToolsVisibility();
        EXPECT_TRUE(view.elementTools()->getToolStateAtIndex(tool).visible) << tool;
        const QPointF point = view.mapToViewSpace(view.elementTools()->toolLocation(tool));
        press(point);
        EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::Tool);
        // The button stays down when the helper returns, so the caller can go on waiting or
        // dragging and has to send the release or an Escape itself.
        clock.advance(seconds);
        // Returns the latest menu recorded so far, which may come from an earlier hold. Tests that
        // expect no menu compare the number of menus instead.
        return menus.menus.isEmpty() ? nullptr : menus.menus.constLast();
    }
    // Describes a menu by the object names of its actions, with a dash for a separator, so the
    // checks do not depend on translated titles.
    static QStringList actions(const QMenu *menu)
    {
        QStringList names;
        for (const QAction *action : menu->actions())
            names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return names;
    }

    RecordingMenuPresenter menus;
};

TEST_F(ToolLongPressTest, MenusOpenAtTheirDelays)
{
    struct Case
    {
        qint64 tool;
        double delay;
        const char *title;
        QStringList actions;
    };
    const Case cases[] = {
        {collapseToolIndex,
         0.8,
         "collapse_menu_title",
         {"collapseChildren:", "expandChildren:", "fullCollapse:", "fullExpand:"}},
        {rotateToolIndex,
         1.2,
         "rotate_flip_title",
         {"rotate90CW:", "rotate90CCW:", "rotate180:", "flipBranchHorizontal:",
          "flipBranchVertical:"}},
    };
    for (const Case &c : cases) {
        const qsizetype shown = menus.menus.size();
        // Stops 0.05 seconds short of the delay, and the next advance goes 0.05 beyond it: the
        // collapse tool is checked at 0.75 and 0.85 seconds, the rotate tool at 1.15 and 1.25.
        holdTool(c.tool, c.delay - 0.05);
        EXPECT_EQ(menus.menus.size(), shown) << c.tool;
        clock.advance(0.1);
        ASSERT_EQ(menus.menus.size(), shown + 1) << c.tool;
        // Opening the menu ends the tracking although the button is still held, so the release
        // below finds nothing to finish.
        EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::None);
        const QMenu *menu = menus.menus.constLast();
        EXPECT_EQ(menu->title(), localized(c.title));
        EXPECT_EQ(actions(menu), c.actions);
        // Each item is titled as its command's row declares.
        for (const QAction *action : menu->actions()) {
            EXPECT_FALSE(action->text().isEmpty()) << qPrintable(action->objectName());
            EXPECT_EQ(action->text(), CommandTitles::label(action->objectName()));
        }
        EXPECT_EQ(menus.positions.constLast(),
                  view.mapToGlobal(
                      view.mapToViewSpace(view.elementTools()->toolLocation(c.tool)).toPoint()));
        release(QPointF());
    }
}

TEST_F(ToolLongPressTest, AddSiblingMenuOnlyWhileTheToolRests)
{
    MindMapNode *a = children.at(0);
    ASSERT_NE(holdTool(addSiblingToolIndex, 0.85, a), nullptr);
    EXPECT_EQ(actions(menus.menus.constLast()),
              (QStringList {"addSiblingNode:", "insertSiblingNode:"}));
    release(QPointF());

    // Dragged away from its place, the tool never opens the menu.
    const qsizetype shown = menus.menus.size();
    // Held far too briefly for a menu. The result is ignored because it would be the menu from the
    // first half of the test.
    holdTool(addSiblingToolIndex, 0.1, a);
    const QPointF point
        = view.mapToViewSpace(view.elementTools()->toolLocation(addSiblingToolIndex));
    drag(point + QPointF(0, 40));
    ASSERT_TRUE(view.elementTools()->isDragging());
    // Well past the delay of the resting tool, so a timer that survived the start of the drag
    // would show up as an extra menu.
    clock.advance(1.5);
    EXPECT_EQ(menus.menus.size(), shown);
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::Tool);
    key(Qt::Key_Escape);
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::None);
}

TEST_F(ToolLongPressTest, MenuItemsRunTheMapCommands)
{
    QMenu *menu = holdTool(collapseToolIndex, 0.85);
    ASSERT_NE(menu, nullptr);
    release(QPointF());
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("fullCollapse:"))
            action->trigger();
    }
    for (MindMapNode *child : children)
        EXPECT_FALSE(child->isVisible());

    // With the hide tools shown, the hide menu leaves out hiding the theme itself.
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("topicHasHideTool"));
    // Brings back the children that the collapse command hid, so the hide menu is opened on a
    // fully expanded map.
    map.fullExpand();
    menu = holdTool(hideTopicToolIndex, 0.85);
    ASSERT_NE(menu, nullptr);
    release(QPointF());
    EXPECT_EQ(actions(menu),
              (QStringList {"hideChildren:", "fullHide:", "-", "showChildren:", "fullShow:"}));
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("topicHasHideTool"));
    // With the key removed the setting falls back to off, so later tests see the usual tools.
    EXPECT_FALSE(topicHasCollapseHideTools());
}

// The first point of the topic, scanning its bounds row by row, where the detail is hit.
QPointF detailPoint(const MindMapNode *node, int detail)
{
    const QRectF bounds = node->bounds();
    // Steps one map unit at a time, so a detail narrower than that could be missed. The point
    // found is the leftmost hit in the topmost row that has one.
    for (qreal y = bounds.top(); y < bounds.bottom(); y += 1) {
        for (qreal x = bounds.left(); x < bounds.right(); x += 1) {
            if (node->getHitTestInfo({x, y}) == detail)
                return {x, y};
        }
    }
    // Records the failure without stopping, so a point still has to be returned; the topic's
    // location lets the caller carry on.
    ADD_FAILURE() << "detail " << detail << " not found";
    return node->location();
}

TEST_F(MindMapViewerTest, DetailClicksPostTheirNotificationAndSwallowTheSecondClick)
{
    MindMapNode *b = children.at(1);
    b->setVoiceMemo(QStringLiteral("memo-1"));
    // The memo's symbol needs a place in the topic before its point can be searched for, so layout
    // and states are updated first.
    map.requestLayout();
    map.validateElementStates();
    QVariantMap told;
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(MindMapViewVoiceMemoClickedNotification), &view,
        [&told](const Notification &notification) { told = notification.userInfo; });

    const QPointF memo = view.mapToViewSpace(detailPoint(b, NodeHitVoiceMemo));
    click(memo);
    EXPECT_EQ(told.value(QStringLiteral("linkInfo")).toString(), QStringLiteral("memo-1"));
    EXPECT_EQ(map.selectedElement(), b);
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::None);
    EXPECT_TRUE(view.ignoreMouseDown());
    // A press inside the double-click interval only ends the modes.
    press(at(children.at(0)));
    // The press is swallowed: the topic under it is neither selected nor tracked, and b stays
    // selected.
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::None);
    EXPECT_EQ(map.selectedElement(), b);
    release(at(children.at(0)));
    map.setSelectedElement(b);
    click(memo);
    // Once the full interval has passed, the block is lifted and the next click on a topic selects
    // it as usual.
    clock.advance(QApplication::doubleClickInterval() / 1000.0);
    EXPECT_FALSE(view.ignoreMouseDown());
    click(at(children.at(0)));
    EXPECT_EQ(map.selectedElement(), children.at(0));
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(MindMapViewerTest, SecondaryPressSelectsAndKeepsAMultipleSelection)
{
    MindMapNode *a = children.at(0);
    MindMapNode *b = children.at(1);
    map.setSelectedElement(a);
    map.toggleSelection(b, false);
    // The topic pressed is already part of the selection, so both stay selected; a press on a
    // topic outside it replaces the whole selection.
    press(at(b), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(selection(), (QList<MindMapElement *> {a, b}));
    press(at(children.at(2)), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(selection(), (QList<MindMapElement *> {children.at(2)}));
    EXPECT_EQ(view.tracking(), MindMapViewer::Tracking::None);
}

TEST_F(MindMapViewerTest, CreateToolAddsAChildOrACrossLink)
{
    MindMapNode *a = children.at(0);
    MindMapNode *c = children.at(2);
    map.setSelectedElement(a);
    // What lies under the point decides: another topic there gets a cross link from the selected
    // one.
    view.createToolInvokedAt(c->location());
    ASSERT_EQ(map.crossLinks().size(), 1);
    EXPECT_EQ(map.crossLinks().constFirst()->targetNode(), c);
    // The tool works from the selected topic, so a is selected again before the second use.
    map.setSelectedElement(a);
    const qsizetype count = map.nodes().size();
    // 300 units below a and clear of the other topics, so a new child is created instead of a
    // link.
    view.createToolInvokedAt({-300, 500});
    ASSERT_EQ(map.nodes().size(), count + 1);
    EXPECT_EQ(map.nodes().constLast()->parent(), a);
}

} // namespace
