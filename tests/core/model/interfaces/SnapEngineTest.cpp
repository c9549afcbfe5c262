/*
 * Checks how SnapEngine moves a point onto the grid or onto guide lines shared with other topics,
 * and how SnapEngineOptions clamps, loads and saves its settings. The engine reads the options
 * from a single shared instance, so the tests set that instance first and then call snap(). The
 * guide lines of the last snap stay readable on the engine until the next snap or a cancel.
 */
#include "../../layout/LayoutTestSupport.h"

#include "core/geometry/SnapEngineOptions.h"
#include "core/model/interfaces/SnapEngine.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

class SnapEngineTest : public LayoutTest
{
protected:
    SnapEngineTest() { SnapEngineOptions::resetInstance(); }
    ~SnapEngineTest() override
    {
        // The instance and the stored keys both outlive a test. Without this clean-up a grid size
        // of 100 saved by one test would break the next one's expected default of 20.
        SnapEngineOptions::resetInstance();
        for (const char *key : {"Editor.Snap.SnapEnabled", "Editor.Snap.ActiveGuideLines",
                                "Editor.Snap.SnapToGrid", "Editor.Snap.GridSize"})
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
    }

    static SnapEngineOptions &options() { return SnapEngineOptions::instance(); }

    // A free topic of the given size centred at a point.
    MindMapNode *topicAt(QPointF at, QSizeF size)
    {
        MindMapNode *node = theme(1, at, size);
        layout();
        // Set after layout(), so that the topic ends at the given point even if the layout moved
        // it.
        node->setLocation(at);
        return node;
    }

    SnapEngine engine;
};

TEST_F(SnapEngineTest, GridSizeIsClampedAndRoundsToTheNearestLine)
{
    EXPECT_EQ(options().gridSize(), 20);
    EXPECT_EQ(options().gridSnapDistance(), 10);
    const struct
    {
        // The size is held to 8 through 100, and the distance is half of the stored size in whole
        // numbers: 15 gives 7, and 5 is first raised to 8 and then gives 4.
        qint64 size, stored, distance;
    } sizes[] = {{5, 8, 4}, {9, 9, 4}, {250, 100, 50}, {15, 15, 7}, {-3, 8, 4}};
    for (const auto &c : sizes) {
        options().setGridSize(c.size);
        EXPECT_EQ(options().gridSize(), c.stored) << c.size;
        EXPECT_EQ(options().gridSnapDistance(), c.distance) << c.size;
    }

    options().setGridSize(20);
    options().setSnapToGrid(true);
    // Each axis goes to the nearest multiple of 20: 31 is past the middle and goes to 40. A value
    // exactly halfway goes towards zero, so 30 gives 20 and -30 gives -20.
    EXPECT_EQ(engine.snap(&map, nullptr, {31, -31}), QPointF(40, -40));
    EXPECT_EQ(engine.snap(&map, nullptr, {30, -30}), QPointF(20, -20));
    EXPECT_EQ(engine.snap(&map, nullptr, {0.4, 10.6}), QPointF(0, 20));
    EXPECT_EQ(options().snapValueToGrid(qInf()), qInf());
}

TEST_F(SnapEngineTest, OptionsComeFromTheDefaultsAndAreSavedClamped)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(false, QStringLiteral("Editor.Snap.SnapEnabled"));
    defaults.setInteger(18, QStringLiteral("Editor.Snap.ActiveGuideLines"));
    defaults.setInteger(3, QStringLiteral("Editor.Snap.GridSize"));
    // The defaults must be written before this reset, as the next instance reads them when it is
    // created. The size of 3 is clamped on the way in.
    SnapEngineOptions::resetInstance();
    EXPECT_FALSE(options().snapEnabled());
    EXPECT_EQ(options().activeGuideLines(), 18u);
    EXPECT_FALSE(options().snapToGrid());
    EXPECT_EQ(options().gridSize(), 8);
    EXPECT_EQ(options().gridSnapDistance(), 4);

    options().setSnapToGrid(true);
    options().setGridSize(500);
    options().saveToDefaults();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("Editor.Snap.SnapToGrid")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Editor.Snap.GridSize")), 100);
}

TEST_F(SnapEngineTest, CtrlInvertsTheSettingAndAutoLaidOutTopicsNeverSnap)
{
    options().setSnapToGrid(true);
    const QPointF point(31, 29);
    const struct
    {
        // Snapping happens when exactly one of the two holds: the setting is on, or Ctrl is down.
        // Shift and Meta change nothing.
        bool enabled;
        Qt::KeyboardModifiers modifiers;
        bool snaps;
    } cases[] = {{true, Qt::NoModifier, true},
                 {true, Qt::ControlModifier, false},
                 {false, Qt::NoModifier, false},
                 {false, Qt::ControlModifier, true},
                 {false, Qt::ControlModifier | Qt::ShiftModifier, true},
                 {true, Qt::MetaModifier, true}};
    for (const auto &c : cases) {
        options().setSnapEnabled(c.enabled);
        engine.setModifierFlags(c.modifiers);
        EXPECT_EQ(engine.snap(&map, nullptr, point), c.snaps ? QPointF(40, 20) : point)
            << c.enabled << ' ' << c.modifiers.toInt();
    }

    options().setSnapEnabled(true);
    engine.setModifierFlags(Qt::NoModifier);
    options().setActiveGuideLines(SnapEngineOptions::GuideLineCenterX);
    MindMapNode *root = theme(2, {0, 0});
    MindMapNode *laidOut = child(root);
    // Its centre is 3 from the x of 103, and grid snapping is still on, so either would move the
    // point if the topic were not laid out automatically.
    topicAt({100, 300}, {80, 40});
    layout();
    ASSERT_TRUE(laidOut->isAutoLayout());
    EXPECT_EQ(engine.snap(&map, laidOut, {103, 330}), QPointF(103, 330));
    EXPECT_EQ(engine.getGuideLineCount(), 0);
}

TEST_F(SnapEngineTest, GuideLinesAlignWithTheNearestTopicOnEachAxis)
{
    options().setActiveGuideLines(SnapEngineOptions::GuideLinesX | SnapEngineOptions::GuideLinesY);
    topicAt({100, 0}, {80, 40});
    MindMapNode *near = topicAt({300, 150}, {40, 40});
    MindMapNode *dragged = topicAt({500, 500}, {60, 20});

    // x: the near topic's right edge (320) is 3 from the dragged one's (287 + 30).
    // y: nothing within 8 of any edge or centre.
    QPointF snapped = engine.snap(&map, dragged, {287, 190});
    EXPECT_EQ(snapped, QPointF(290, 190));
    ASSERT_EQ(engine.getGuideLineCount(), 1);
    // The anchor lies on the dragged topic's snapped edge, 290 + 30, at its own y; the end point
    // lies at the partner's centre height.
    EXPECT_EQ(engine.getGuideLineAtIndex(0).anchor, QPointF(320, 190));
    EXPECT_EQ(engine.getGuideLineAtIndex(0).endPoint, QPointF(320, 150));

    // Without a dragged topic only centres count: the far topic wins in x; in y the near
    // topic's centre (150) is within reach.
    snapped = engine.snap(&map, nullptr, {104, 155});
    EXPECT_EQ(snapped, QPointF(100, 150));
    ASSERT_EQ(engine.getGuideLineCount(), 2);
    // The anchor of the y line keeps the incoming x of 104, not the snapped 100.
    EXPECT_EQ(engine.getGuideLineAtIndex(1).anchor, QPointF(104, 150));
    EXPECT_EQ(engine.getGuideLineAtIndex(1).endPoint, QPointF(300, 150));

    // A top edge in y: near's top 130, dragged half height 10.
    options().setActiveGuideLines(SnapEngineOptions::GuideLineTop);
    EXPECT_EQ(engine.snap(&map, dragged, {600, 143}), QPointF(600, 140));
    ASSERT_EQ(engine.getGuideLineCount(), 1);

    // Topics 1000 or more away on the ranking axis are never partners; hidden ones neither.
    options().setActiveGuideLines(SnapEngineOptions::GuideLineCenterX);
    // The near topic's centre is at y 150, so 1150 is exactly 1000 away and too far, while 1149 is
    // 999 away and aligns 302 with 300.
    EXPECT_EQ(engine.snap(&map, dragged, {302, 1150}), QPointF(302, 1150));
    EXPECT_EQ(engine.getGuideLineCount(), 0);
    EXPECT_EQ(engine.snap(&map, dragged, {302, 1149}), QPointF(300, 1149));
    near->setVisible(false);
    EXPECT_EQ(engine.snap(&map, dragged, {302, 1149}), QPointF(302, 1149));

    // Grid rounding covers the axis without a partner.
    options().setSnapToGrid(true);
    // Here neither axis has a partner: the topic at x 100 is 1149 away in y. Both values come from
    // the grid, 97 going to 100 and 1149 to 1140.
    EXPECT_EQ(engine.snap(&map, dragged, {97, 1149}), QPointF(100, 1140));
    engine.cancelGuideLines();
    EXPECT_EQ(engine.getGuideLineCount(), 0);
}

} // namespace
