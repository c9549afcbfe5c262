/*
 * Checks the action bars that float beside a selected map element: which controller and popover
 * serve it, where the popover lands, what closes it and where its keys and clicks go. The fixture
 * keeps one map, one shown view and one ElementActionBars object. Its tests show a bar through
 * showActionBar, passing the shared toView function that turns map rectangles into view
 * rectangles, and then look up the popover or controller by element type. The last two tests use
 * ActionBarPopover alone, without a map or a view.
 */
#include "app/editor/actionbars/ElementActionBars.h"
#include "app/editor/ActionBarTestSupport.h"
#include "app/editor/actionbars/ActionBarPopover.h"
#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/editor/actionbars/NodeActionBarController.h"
#include "app/editor/actionbars/RelationActionBarController.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/ParentRelation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// An editor view that records the keys it receives.
class RecordingView : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys.append(event->key());
        event->accept();
    }
};

// A map with one element of every kind and a shown editor view that maps 1:1.
class ElementActionBarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theme = addTheme(map, QStringLiteral("theme"));
        child = addChild(map, theme, QStringLiteral("child"));
        crossLink = addCrossLink(map, theme, child);
        label = theme->addLabel();
        picture = addFake(theme, ElementTypeImage);
        group = map.createNodeGroupLoading({child});
        view.setGeometry(100, 150, 600, 400);
        view.show();
        // Popover positions are compared in global coordinates, so the window must be on screen
        // first. A fatal failure here makes GoogleTest skip the test body, though TearDown still
        // runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override { bars.closeActionBars(); }

    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *child = nullptr;
    CrossLink *crossLink = nullptr;
    MindMapText *label = nullptr;
    MindMapElement *picture = nullptr;
    NodeGroup *group = nullptr;
    RecordingView view;
    // Declared after view, so it is destroyed before the widget it points to.
    ElementActionBars bars {&view};
    // Map coordinates are the view's, moved by a scroll offset.
    QPointF offset {0, 0};
    // Reads offset anew on every call, so a test can scroll just by changing it. With offset (0,
    // 50), a rectangle whose top is 60 in the map has its top at 10 in the view.
    ElementActionBars::MapRectToViewRect toView = [this](const QRectF &rect) {
        return rect.translated(-offset);
    };
};

} // namespace

// The cases run without closing the bar in between, so showing one kind must also hide the bar of
// the kind before it.
TEST_F(ElementActionBarsTest, EachElementKindOpensItsOwnBarAndOthersNone)
{
    struct Case
    {
        const char *name;
        MindMapElement *element;
        const char *controllerClass;
    };
    const QList<Case> cases {
        {"topic", theme, "NodeActionBarController"},
        {"parent relation", child->parentRelation(), "RelationActionBarController"},
        {"cross-link", crossLink, "RelationActionBarController"},
        {"label", label, "TextActionBarController"},
        {"floating picture", picture, "ImageActionBarController"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.element, nullptr);
        ASSERT_TRUE(bars.showActionBar(&map, c.element, toView));
        const int type = c.element->elementType();
        EditorActionBarController *controller = bars.controllerForElementType(type);
        ActionBarPopover *popover = bars.popoverForElementType(type);
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(popover, nullptr);
        EXPECT_STREQ(controller->metaObject()->className(), c.controllerClass);
        EXPECT_TRUE(popover->isVisible());
        EXPECT_TRUE(bars.isActionBarVisible());
        EXPECT_EQ(popover->contentView(), controller->view());
        EXPECT_EQ(popover->size(), controller->view()->size());
        EXPECT_EQ(controller->view()->getPopover(), popover);
        // Only one bar at a time.
        int shown = 0;
        for (int other :
             {ElementTypeNode, ElementTypeCrossLink, ElementTypeImage, ElementTypeText}) {
            // A kind that has had no bar yet may have no popover. Parent relations are missing
            // from the list because they share the cross-link popover.
            if (ActionBarPopover *each = bars.popoverForElementType(other))
                shown += each->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(shown, 1);
    }
    // Reused, not rebuilt.
    EditorActionBarController *nodeBar = bars.controllerForElementType(ElementTypeNode);
    bars.showActionBar(&map, theme, toView);
    EXPECT_EQ(bars.controllerForElementType(ElementTypeNode), nodeBar);

    // This theme is a real node, but it belongs to another map than the one passed to
    // showActionBar, so it must be refused.
    MindMap otherMap;
    MindMapNode *stranger = addTheme(otherMap);
    for (MindMapElement *none :
         {static_cast<MindMapElement *>(group), static_cast<MindMapElement *>(nullptr),
          static_cast<MindMapElement *>(stranger)}) {
        // The theme's bar is still open when the group is tried, so a refused element must close
        // the old bar as well as return false.
        EXPECT_FALSE(bars.showActionBar(&map, none, toView));
        EXPECT_FALSE(bars.isActionBarVisible());
    }
    EXPECT_EQ(bars.controllerForElementType(ElementTypeNodeGroup), nullptr);
}

// Both relation kinds share one controller and one popover, so the pointers taken for the
// cross-link stay good for the parent relation. Going from three segments to two must narrow the
// popover by one SegmentWidth.
TEST_F(ElementActionBarsTest, RelationBarPopoverFollowsTheRelationKind)
{
    ASSERT_TRUE(bars.showActionBar(&map, crossLink, toView));
    auto *relation = static_cast<RelationActionBarController *>(
        bars.controllerForElementType(ElementTypeCrossLink));
    ActionBarPopover *popover = bars.popoverForElementType(ElementTypeCrossLink);
    EXPECT_EQ(relation->tools()->segmentCount(), 3);
    const int wide = popover->width();

    ASSERT_TRUE(bars.showActionBar(&map, child->parentRelation(), toView));
    EXPECT_EQ(relation->tools()->segmentCount(), 2);
    EXPECT_EQ(popover->width(), wide - EditorActionBarController::SegmentWidth);
    EXPECT_EQ(popover->size(), relation->view()->size());
    // The bar floats above the relation's label location.
    const QPoint location = view.mapToGlobal(child->parentRelation()->location().toPoint());
    EXPECT_LE(popover->geometry().bottom(), location.y());
    EXPECT_LE(std::abs(popover->geometry().center().x() - location.x()), 2);
}

TEST_F(ElementActionBarsTest, BarFloatsAboveTheElementAndScrollsWhenThereIsNoRoom)
{
    QList<QPointF> scrolls;
    // Does what a scrolling view would do: it notes the step and moves offset, which toView reads
    // on its next call.
    const auto scrollBy = [&](qreal dx, qreal dy) {
        scrolls.append({dx, dy});
        offset += QPointF(dx, dy);
    };
    const QRectF bounds = theme->bounds();
    // Puts the theme's top left corner at (200, 250) in the view, since toView subtracts offset.
    // That leaves enough room above for the bar, so no scroll is expected.
    offset = QPointF(bounds.left() - 200, bounds.top() - 250);
    ASSERT_TRUE(bars.showActionBar(&map, theme, toView, scrollBy));
    EXPECT_TRUE(scrolls.isEmpty());
    ActionBarPopover *popover = bars.popoverForElementType(ElementTypeNode);
    const QRect anchor(view.mapToGlobal(toView(bounds).topLeft().toPoint()),
                       bounds.size().toSize());
    EXPECT_EQ(popover->shownEdge(), Qt::TopEdge);
    EXPECT_LT(popover->geometry().bottom(), anchor.top());
    EXPECT_LE(std::abs(popover->geometry().center().x() - anchor.center().x()), 2);

    // Ten points from the view's top: the map moves down by the missing room first.
    offset = QPointF(bounds.left() - 200, bounds.top() - 10);
    ASSERT_TRUE(bars.showActionBar(&map, theme, toView, scrollBy));
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls.at(0).x(), 0);
    // The bar needs its own height plus 20 above the theme, and only 10 are there. With a height
    // of 70 the step is 10 - 90 = -80, and the theme's top moves from 10 to 90.
    EXPECT_DOUBLE_EQ(scrolls.at(0).y(), 10 - (popover->height() + 20));
    EXPECT_DOUBLE_EQ(toView(bounds).top(), popover->height() + 20);
}

TEST_F(ElementActionBarsTest, OutsideClickEscapeAndCloseAllEndTheBar)
{
    struct Case
    {
        const char *name;
        std::function<void(ActionBarPopover *)> close;
    };
    // The outside click goes to (5, 395), near the lower left corner of the 600 x 400 view. The
    // cancel case relies on the node bar's content being an EditorActionBar.
    const QList<Case> cases {
        {"click outside",
         [&](ActionBarPopover *) {
             // Through the window, as a real click arrives.
             QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, QPoint(5, 395));
         }},
        {"escape",
         [](ActionBarPopover *popover) {
             QTest::keyClick(popover, Qt::Key_Escape);
         }},
        {"cancel operation",
         [](ActionBarPopover *popover) {
             static_cast<EditorActionBar *>(popover->contentView())->cancelOperation();
         }},
        {"editor modes cancelled",
         [&](ActionBarPopover *) {
             bars.closeActionBars();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(bars.showActionBar(&map, theme, toView));
        ActionBarPopover *popover = bars.popoverForElementType(ElementTypeNode);
        ASSERT_TRUE(popover->isVisible());
        c.close(popover);
        EXPECT_FALSE(popover->isVisible());
        EXPECT_FALSE(bars.isActionBarVisible());
    }
}

TEST_F(ElementActionBarsTest, KeysOtherThanEscapeGoOnToTheEditorView)
{
    ASSERT_TRUE(bars.showActionBar(&map, theme, toView));
    ActionBarPopover *popover = bars.popoverForElementType(ElementTypeNode);
    QTest::keyClick(popover, Qt::Key_Left);
    QTest::keyClick(popover, Qt::Key_A);
    EXPECT_EQ(view.keys, QList<int>({Qt::Key_Left, Qt::Key_A}));
    EXPECT_TRUE(popover->isVisible());
    // Escape is used up by the popover: it closes, and the view's list stays at two keys.
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_EQ(view.keys.size(), 2);
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(ElementActionBarsTest, ClickInsideTheShownBarRunsTheCommand)
{
    RecordingResponder application({QStringLiteral("copy:")});
    ScopedApplicationResponder registration(&application);
    ASSERT_TRUE(bars.showActionBar(&map, theme, toView));
    auto *node
        = static_cast<NodeActionBarController *>(bars.controllerForElementType(ElementTypeNode));
    // Validated on showing: nobody answers paste:, so it keeps its state; copy: is enabled.
    EXPECT_EQ(application.validated, QStringList {"copy:0"});
    QTest::mouseClick(node->topTools()->buttonForSegment(0), Qt::LeftButton);
    EXPECT_EQ(application.performed, QStringList {"copy:"});
    // Unlike a click outside, a click on a segment leaves the bar open.
    EXPECT_TRUE(bars.popoverForElementType(ElementTypeNode)->isVisible());
}

// The placement keeps a gap of 2 and centres on the anchor: in the first case x = 400 + 50 - 100 =
// 350 and y = 400 - 2 - 70 = 328. If the wanted side has no room, it takes the opposite one: an
// anchor at y = 30 would give -42, so the popover goes below at 52. Along the edge it is only
// shifted: x = 870 becomes 800, so that it ends at 1000.
TEST(ActionBarPopoverTest, PlacementPrefersTheEdgeAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 70);
    struct Case
    {
        const char *name;
        QRect anchor;
        Qt::Edge edge;
        QPoint topLeft;
    };
    const QList<Case> cases {
        {"above, centred", QRect(400, 400, 100, 20), Qt::TopEdge, QPoint(350, 400 - 2 - 70)},
        {"no room above: below", QRect(400, 30, 100, 20), Qt::TopEdge, QPoint(350, 50 + 2)},
        {"below when asked", QRect(400, 400, 100, 20), Qt::BottomEdge, QPoint(350, 422)},
        {"no room below: above", QRect(400, 780, 100, 10), Qt::BottomEdge, QPoint(350, 708)},
        {"slides left at the right side", QRect(950, 400, 40, 20), Qt::TopEdge, QPoint(800, 328)},
        {"slides right at the left side", QRect(0, 400, 40, 20), Qt::TopEdge, QPoint(0, 328)},
        {"left of it", QRect(400, 400, 100, 20), Qt::LeftEdge, QPoint(198, 375)},
        {"no room left: right", QRect(100, 400, 100, 20), Qt::LeftEdge, QPoint(202, 375)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActionBarPopover::placement(c.anchor, size, c.edge, screen), c.topLeft);
    }
    // Without a known screen the preferred edge is used as it is.
    EXPECT_EQ(ActionBarPopover::placement(QRect(400, 30, 100, 20), size, Qt::TopEdge, QRect()),
              QPoint(350, -42));
}

// Replacing the content deletes the old widget within the call, which is why the QPointer is null
// although no event loop has run. Sizes go both ways: a new content view sets the popover's size,
// and setContentSize resizes the content.
TEST(ActionBarPopoverTest, ReplacesAndOwnsItsContent)
{
    ActionBarPopover popover;
    QPointer<QWidget> first = new QWidget;
    first->resize(40, 30);
    popover.setContentView(first);
    EXPECT_EQ(popover.size(), QSize(40, 30));
    auto *second = new QWidget;
    second->resize(50, 20);
    popover.setContentView(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(popover.contentView(), second);
    popover.setContentSize(QSize(60, 25));
    EXPECT_EQ(second->size(), QSize(60, 25));
}
