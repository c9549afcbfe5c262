/*
 * Checks the commands that fold, sort, hide, rotate, mirror and reorder whole branches. The
 * fixture builds one small tree, and most tests first run a command through the exact-undo check,
 * then run it again to look at its result. An undo reloads the map and replaces the topic objects,
 * so pointers held across it must be looked up again; the fixture does this for its own members.
 * Selections are made afresh before most commands for the same reason.
 */
#include "core/model/CommandStepFixture.h"
#include "core/model/ModelFakes.h"

#include "core/formats/OvmxMindMapWriter.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// The tree is Main with the children c, a and b, in that order, and a leaf under c. The order is
// unsorted so that sorting has work to do, and c is the one child with something to fold.
struct BranchFixture : ::testing::Test
{
    BranchFixture()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        for (const char *text : {"c", "a", "b"})
            children.append(addChild(map, theme, QString::fromLatin1(text)));
        leaf = addChild(map, children.at(0), QStringLiteral("leaf"));
    }

    // Runs a command and checks that it is one undo step that undoes exactly.
    template<typename Command> void expectOneExactStep(Command command)
    {
        expectOneExactUndoStep(map, command);
        // The check ends with an undo, which leaves the fixture's pointers referring to replaced
        // topics. A test's own local pointers are not covered and need looking up by the test
        // itself.
        refresh();
    }

    // After a reload the topics are new objects; find them again by text, wherever the
    // commands have put them.
    void refresh()
    {
        theme = topic(QStringLiteral("Main"));
        children.clear();
        for (const char *text : {"c", "a", "b"})
            children.append(topic(QString::fromLatin1(text)));
        leaf = topic(QStringLiteral("leaf"));
    }

    // Reports a failure but still returns null, because ADD_FAILURE does not stop the test. The
    // search is by text, so the texts have to stay unique within the map.
    MindMapNode *topic(const QString &text) const
    {
        MindMapNode *found = findTopic(map, text);
        if (!found)
            ADD_FAILURE() << "no topic " << text.toStdString();
        return found;
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    QList<MindMapNode *> children;
    MindMapNode *leaf = nullptr;
};

} // namespace

TEST_F(BranchFixture, FoldingCommandsActOnEverySelectedTopicInOneStep)
{
    map.setSelectedElement(theme);
    map.toggleSelection(children.at(0), false);
    map.toggleSelection(children.at(1), false);
    expectOneExactStep([this] { map.collapse(); });

    map.setSelectedElement(theme);
    map.toggleSelection(children.at(1), false);
    map.collapse();
    EXPECT_TRUE(map.mainCentralTheme()->collapsed());
    EXPECT_FALSE(map.mainCentralTheme()->childAtIndex(1)->collapsed()); // no children
    // The undo reloads the map, so theme and children must be found again before they are used
    // below.
    map.undoManager()->undo();
    refresh();

    map.setSelectedElement(theme);
    // Folds one level further down than collapse: the theme stays open and c, which has the leaf,
    // is folded.
    map.collapseChildren();
    EXPECT_FALSE(theme->collapsed());
    EXPECT_TRUE(children.at(0)->collapsed());
}

TEST_F(BranchFixture, TopicsACollapseHidesLeaveTheSelection)
{
    const auto selectEverything = [this] {
        map.setSelectedElement(theme);
        for (MindMapNode *child : children)
            map.toggleSelection(child, false);
        map.toggleSelection(leaf, false);
    };
    const struct
    {
        const char *command;
        // A pointer to a member function lets one loop run each of the commands on the same
        // selection.
        void (MindMap::*run)();
        qsizetype left; // selected topics afterwards
    } cases[] = {
        {"full collapse", &MindMap::fullCollapse, 1},
        // Each selected topic stays in sight, so only the leaf goes.
        {"collapse", &MindMap::collapse, 4},
        {"collapse children", &MindMap::collapseChildren, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        selectEverything();
        // Five are the theme, its three children and the leaf; the counts in the table are what
        // remains of them.
        ASSERT_EQ(map.selection().size(), 5);
        (map.*c.run)();
        EXPECT_EQ(map.selection().size(), c.left);
        for (MindMapElement *selected : map.selection())
            EXPECT_TRUE(selected->isVisible());
        EXPECT_EQ(map.selectedElement(), theme);
        // Takes the folding back so that the next case starts from an open tree, and refreshes the
        // pointers that selectEverything uses.
        map.undoManager()->undo();
        refresh();
    }
}

TEST_F(BranchFixture, SortChildrenInNaturalOrder)
{
    map.setSelectedElement(theme);
    expectOneExactStep([this] { map.sortChildren(); });
    // The check above undid the sorting, so it is run a second time to see the order it gives.
    map.setSelectedElement(theme);
    map.sortChildren();
    EXPECT_EQ(childTexts(theme), (QStringList {"a", "b", "c"}));

    // One child: nothing changes, but the step is recorded.
    map.setSelectedElement(map.mainCentralTheme()->childAtIndex(2));
    // After sorting, index 2 is c, whose single child is the leaf.
    const qsizetype steps = map.undoManager()->undoCount();
    map.sortChildren();
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
}

TEST_F(BranchFixture, HidingAndShowing)
{
    map.setSelectedElement(theme);
    // The theme cannot be hidden this way, yet the command still records its step.
    const qsizetype steps = map.undoManager()->undoCount();
    map.hideSelected();
    EXPECT_FALSE(theme->isHidden());
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);

    map.setSelectedElement(children.at(0));
    expectOneExactStep([this] { map.fullHide(); });
    map.setSelectedElement(children.at(0));
    map.fullHide();
    EXPECT_TRUE(children.at(0)->isHidden());
    EXPECT_TRUE(leaf->isHidden());
    // Hiding a whole branch leaves nothing selected, whereas hideSelected further down moves the
    // selection to the parent.
    EXPECT_EQ(map.selectedElement(), nullptr);

    map.setSelectedElement(children.at(1));
    map.hideSelected();
    EXPECT_TRUE(children.at(1)->isHidden());
    EXPECT_EQ(map.selectedElement(), theme);

    // The hidden topic is reached through the relation to its parent. Showing it again also
    // selects it.
    map.setSelectedElement(children.at(1)->parentRelation());
    map.showSelected();
    EXPECT_FALSE(children.at(1)->isHidden());
    EXPECT_EQ(map.selectedElement(), children.at(1));

    // The element tools' hide handle: one step each, only when there is something to do.
    const qsizetype before = map.undoManager()->undoCount();
    map.hideTopic(children.at(2));
    map.hideTopic(children.at(2));
    map.hideTopic(theme);
    EXPECT_TRUE(children.at(2)->isHidden());
    EXPECT_EQ(map.selectedElement(), theme);
    map.showTopic(children.at(2));
    EXPECT_FALSE(children.at(2)->isHidden());
    // Two steps come from the first hide and the show. The repeated hide and the attempt on the
    // theme add none, unlike hideSelected on the theme above.
    EXPECT_EQ(map.undoManager()->undoCount(), before + 2);
}

TEST_F(BranchFixture, RotatingAndFlippingMoveTheBranchAroundItsRoot)
{
    // The theme at (100, 100) is the centre. Half a turn mirrors each offset: (50, 0) becomes
    // (-50, 0), so c goes from x 150 to 50, and the leaf's (100, 30) becomes (-100, -30), which is
    // (0, 70).
    theme->setLocation({100, 100});
    children.at(0)->setLocation({150, 100});
    children.at(1)->setLocation({100, 100}); // on the centre
    children.at(2)->setLocation({100, 40});
    leaf->setLocation({200, 130});
    map.setSelectedElement(theme);
    expectOneExactStep([this] { map.rotateBranchBy(std::numbers::pi); });

    map.setSelectedElement(theme);
    map.rotateBranchBy(std::numbers::pi);
    EXPECT_NEAR(children.at(0)->location().x(), 50, 1e-4);
    EXPECT_NEAR(children.at(0)->location().y(), 100, 1e-4);
    EXPECT_EQ(children.at(1)->location(), QPointF(100, 100));
    EXPECT_NEAR(children.at(2)->location().y(), 160, 1e-4);
    EXPECT_NEAR(leaf->location().x(), 0, 1e-4);
    EXPECT_NEAR(leaf->location().y(), 70, 1e-4);
    EXPECT_EQ(theme->location(), QPointF(100, 100));

    // Mirroring twice gives the location back exactly; the rotation above computes its angle in
    // single precision, so start from a location without its rounding noise.
    const QPointF before(12.5, 70.25);
    leaf->setLocation(before);
    map.setSelectedElement(theme);
    map.flipBranch(true);
    // Flipping with true mirrors x around the theme and keeps y: 2 * 100 - 12.5 = 187.5. With
    // false it is y that moves: 200 - 70.25 = 129.75.
    EXPECT_EQ(leaf->location(), QPointF(187.5, 70.25));
    map.setSelectedElement(theme);
    map.flipBranch(false);
    EXPECT_EQ(leaf->location(), QPointF(187.5, 129.75));
    map.flipBranch(false);
    map.flipBranch(true);
    // QPointF compares with a tolerance, so the coordinates are compared one by one to demand
    // exact equality. The start values are exact binary fractions, which keeps the arithmetic free
    // of rounding.
    EXPECT_EQ(leaf->location().x(), before.x());
    EXPECT_EQ(leaf->location().y(), before.y());
}

TEST_F(BranchFixture, OrderingAmongSiblingsWrapsAround)
{
    // b is last, so moving it forward wraps it to the front, giving b, c, a. Moving it back from
    // index 0 wraps it to the end again.
    map.setSelectedElement(children.at(2));
    expectOneExactStep([this] { map.orderElementForward(); });
    map.setSelectedElement(children.at(2));
    map.orderElementForward();
    EXPECT_EQ(childTexts(theme), (QStringList {"b", "c", "a"}));
    map.setSelectedElement(theme->childAtIndex(0));
    map.orderElementBackward();
    EXPECT_EQ(childTexts(theme), (QStringList {"c", "a", "b"}));
}

TEST_F(BranchFixture, OrderingUpAndDownALevel)
{
    map.setSelectedElement(leaf);
    expectOneExactStep([this] { map.orderUpSelectedNode(); });
    map.setSelectedElement(leaf);
    map.orderUpSelectedNode();
    EXPECT_EQ(leaf->parent(), theme);
    // The leaf lands directly behind c, its former parent, which sits at index 0.
    EXPECT_EQ(leaf->indexInParent(), 1);

    map.setSelectedElement(children.at(1));
    map.orderUpSelectedNode();
    // One level above a child of the theme there is no parent left, so the topic becomes a central
    // theme itself.
    EXPECT_EQ(children.at(1)->parent(), nullptr);
    // The list holds shared pointers, so the raw pointer is turned into one to search for it.
    EXPECT_TRUE(map.centralThemes().contains(children.at(1)->weak_from_this().lock()));

    // The main central theme goes under the previous theme; another becomes the main one.
    MindMapNode *second = children.at(1);
    map.setSelectedElement(second);
    map.orderDownSelectedNode();
    EXPECT_EQ(second->parent(), theme);
    EXPECT_EQ(second, theme->children().constLast());

    MindMapNode *other = addTheme(map, QStringLiteral("other"));
    map.setMainCentralTheme(other);
    map.setSelectedElement(other);
    expectOneExactStep([this] { map.orderDownSelectedNode(); });
    // The undo inside the check replaced this topic too, and refresh does not know it. It was
    // added last, so it is the last central theme after the reload.
    other = map.centralThemes().constLast().get();
    map.setSelectedElement(other);
    map.orderDownSelectedNode();
    EXPECT_EQ(other->parent(), theme);
    EXPECT_EQ(map.mainCentralTheme(), theme);
    EXPECT_EQ(map.centralThemes().size(), 1);
}
