/*
 * Checks which tools surround the selected element, where they sit and which one a point hits. The
 * tests build a map, select an element and wrap the map in a fake editor, from which
 * NodeCreatorTools gets the map and the read-only flag. attachToSelection then works out the
 * tools, so the tests call it again after a change of selection, mode or tool switch before they
 * read results. Expected offsets are measured from the middle of the element, with half its width
 * and height as the starting point.
 */
#include "core/model/ModelFakes.h"
#include "core/model/TextMeasurerFakes.h"

#include "core/model/elements/MindMapImage.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/PictureConstants.h"
#include "core/operations/NodeCreatorTools.h"

#include <gtest/gtest.h>

namespace {

class ToolsEditor : public RecordingNodeEditor
{
public:
    // The base class is built before log, so its constructor may keep this address but not use the
    // log yet.
    explicit ToolsEditor(MindMap *map)
        : RecordingNodeEditor(&log)
        , m_map(map)
    { }
    MindMap *mindMap() const override { return m_map; }
    bool isReadOnly() const override { return readOnly; }

    CallLog log;
    bool readOnly = false;

private:
    // Not owned: the tests declare the map before the editor, so it is destroyed after it.
    MindMap *m_map;
};

class PictureStore : public CustomImageStore
{
public:
    // An unknown hash gives a null image, and the flag makes no difference here.
    QImage customImageWithHash(const QString &hash, bool) override { return images.value(hash); }
    QHash<QString, QImage> images;
};

// Restores the process-wide tool switches after each test.
class NodeCreatorToolsTest : public FixedMetricsTest
{
protected:
    void TearDown() override
    {
        // A switch left on would reach later tests: the resize tool alone moves the creator tool
        // 18 further out.
        setTopicHasResizeTool(false);
        setTopicHasCollapseHideTools(false);
        FixedMetricsTest::TearDown();
    }

    void expectOffset(const NodeCreatorTools &tools, qint64 code, const QPointF &expected)
    {
        const QPointF offset = tools.getToolStateAtIndex(code).offset;
        // The message carries the tool code because a failure is reported at this line, not at the
        // caller's.
        EXPECT_NEAR(offset.x(), expected.x(), 1e-6) << "tool " << code;
        EXPECT_NEAR(offset.y(), expected.y(), 1e-6) << "tool " << code;
    }

    // Asks every index in ascending order, so comparing the whole list also catches a tool that
    // should have been hidden; expected lists must be ascending too.
    QList<qint64> visibleTools(const NodeCreatorTools &tools)
    {
        QList<qint64> codes;
        for (qint64 code = 0; code < tools.count(); ++code) {
            if (tools.getToolStateAtIndex(code).visible)
                codes.append(code);
        }
        return codes;
    }
};

} // namespace

TEST_F(NodeCreatorToolsTest, FloatingPictureToolsSitAtItsCorners)
{
    auto store = std::make_shared<PictureStore>();
    store->images.insert(QStringLiteral("abc"), QImage(80, 60, QImage::Format_RGB32));
    MindMap map;
    map.setImageStore(store);
    MindMapNode *theme = addTheme(map, QStringLiteral("Theme"));
    MindMapImage *picture = theme->addCustomImage(QStringLiteral("abc"), QString());
    // The inverse of the device factor makes the 80-pixel image 80 wide on the map; the offsets
    // below rest on that size.
    picture->setScale(1 / cDeviceScaleFactor);
    ASSERT_NEAR(picture->bounds().width(), 80, 1e-6);
    map.setSelectedElement(picture);

    ToolsEditor editor(&map);
    NodeCreatorTools tools(&editor);
    tools.attachToSelection();
    // Half the picture is 40 by 30, so tool 2 sits at -40 + 7 = -33 and -30 - 7 = -37. Tool 12 is
    // 20 further right, and the right-hand tools stand at 40 + 4 = 44.
    expectOffset(tools, 2, {-33, -37});
    expectOffset(tools, 12, {-13, -37});
    expectOffset(tools, 5, {44, -37});
    expectOffset(tools, 13, {44, 37});
    EXPECT_TRUE(tools.getResizeTool().visible);
    EXPECT_FALSE(tools.getCreatorTool().visible);
}

TEST_F(NodeCreatorToolsTest, TopicToolsFollowItsSizeAndThePreferences)
{
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("Theme"));
    MindMapNode *child = addChild(map, theme, QStringLiteral("A much longer child text"));
    addChild(map, child, QStringLiteral("Leaf"));
    map.validateElementStates();
    map.setSelectedElement(child);
    ToolsEditor editor(&map);
    NodeCreatorTools tools(&editor);

    tools.attachToSelection();
    const qreal w = child->size().width();
    const qreal h = child->size().height();
    const qreal d = child->collapseMarkerDirection();
    // The sign d picks the side, so the check holds whichever way the branch runs: with w = 100
    // and d = 1 the creator is at 57 and the collapse tool at -57.
    expectOffset(tools, creatorToolIndex, {(w / 2 + 7) * d, 0});
    expectOffset(tools, collapseToolIndex, {-(w / 2 + 7) * d, 0});
    // The note tool keeps the corner; the action bar follows the start of the text.
    const qreal textLeft = child->textBounds().left() - child->location().x();
    // Text start plus 7, but no further right than -9 and no further left than 14 from the edge.
    // With w = 100 and textLeft = -40 that is min(-33, -9) = -33, above the floor of -36. The
    // assertion makes sure the floor does not decide, or the text would go untested.
    const qreal actionX = std::max(std::min<qreal>(textLeft + 7, -9), 14 - w / 2);
    ASSERT_GT(actionX, 14 - w / 2) << "the text must start inside the topic";
    expectOffset(tools, 2, {actionX, -h / 2 - 7});
    expectOffset(tools, 3, {w / 2 - 14, -h / 2 - 7});
    expectOffset(tools, addSiblingToolIndex, {actionX, h / 2 + 7});
    EXPECT_EQ(visibleTools(tools), (QList<qint64> {0, 1, 2, 3, 4, 6, 10}));

    setTopicHasResizeTool(true);
    tools.attachToSelection();
    // The resize tool takes the creator's former place.
    expectOffset(tools, 11, {(w / 2 + 7) * d, 0});
    expectOffset(tools, creatorToolIndex, {(w / 2 + 7 + 18) * d, 0});
    EXPECT_TRUE(tools.getResizeTopicTool().visible);

    // With collapse and hide buttons the marker side flips and the creator moves past it.
    setTopicHasCollapseHideTools(true);
    tools.attachToSelection();
    const qreal flipped = child->collapseMarkerDirection();
    EXPECT_EQ(flipped, -d);
    expectOffset(tools, hideTopicToolIndex, {(w / 2 + 7) * flipped, 0});
    // As flipped is -d, this equals (w / 2 + 25) * d, the same spot as before the flip: the resize
    // switch is still on, and the creator now lies opposite the marker.
    expectOffset(tools, creatorToolIndex, {-(w / 2 + 7) * flipped - 18 * flipped, 0});
}

TEST_F(NodeCreatorToolsTest, VisibilityFollowsSelectionAndReadOnlyMode)
{
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("Theme"));
    MindMapNode *child = addChild(map, theme, QStringLiteral("Child"));
    map.validateElementStates();
    ToolsEditor editor(&map);
    NodeCreatorTools tools(&editor);

    map.setSelectedElement(theme);
    tools.attachToSelection();
    // A central theme has no sibling; its child brings the collapse and rotate tools.
    EXPECT_EQ(visibleTools(tools), (QList<qint64> {0, 2, 3, 6, 10}));

    editor.readOnly = true;
    tools.attachToSelection();
    EXPECT_TRUE(tools.readOnly());
    EXPECT_EQ(visibleTools(tools), (QList<qint64> {6}));
    // The childless topic has no collapse tool to show, so in read-only mode the note tool, 3, is
    // the only one left.
    child->setNote(QStringLiteral("Note"), 1);
    map.setSelectedElement(child);
    tools.attachToSelection();
    EXPECT_EQ(visibleTools(tools), (QList<qint64> {3}));

    editor.readOnly = false;
    map.setSelectedElement(child->parentRelation());
    tools.attachToSelection();
    EXPECT_EQ(visibleTools(tools), (QList<qint64> {2, 7, 9}));
}

TEST_F(NodeCreatorToolsTest, HitTestPicksTheLowestVisibleToolWithHalfOpenSquares)
{
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("Theme"));
    map.validateElementStates();
    map.setSelectedElement(theme);
    ToolsEditor editor(&map);
    NodeCreatorTools tools(&editor);
    tools.attachToSelection();

    const QPointF creator = tools.toolLocation(creatorToolIndex);
    EXPECT_EQ(tools.hitTest(creator), -1) << "tools hidden as a whole";
    tools.setVisible(true);
    EXPECT_TRUE(editor.log.contains(QStringLiteral("editor.mindMapChanged")));
    EXPECT_EQ(tools.hitTest(creator), creatorToolIndex);
    // The square reaches 7 each way from its centre and includes its left and top edges but not
    // its right and bottom ones: -7 hits, +7 on either axis misses.
    EXPECT_EQ(tools.hitTest(creator - QPointF(7, 7)), creatorToolIndex);
    EXPECT_EQ(tools.hitTest(creator + QPointF(7, 0)), -1);
    EXPECT_EQ(tools.hitTest(creator + QPointF(0, 7)), -1);

    EXPECT_TRUE(tools.isClickOnlyTool(2));
    EXPECT_FALSE(tools.isClickOnlyTool(creatorToolIndex));
    EXPECT_FALSE(tools.isClickOnlyTool(14));
    // A miss in hitTest gives -1, and asking for the state at that index yields a hidden tool with
    // a zero offset.
    EXPECT_EQ(tools.getToolStateAtIndex(-1).offset, QPointF());
    EXPECT_FALSE(tools.getToolStateAtIndex(-1).visible);
    EXPECT_DOUBLE_EQ(tools.scalePresets().front(), 1.0);
    EXPECT_DOUBLE_EQ(tools.scalePresets().back(), 3.125);
}
