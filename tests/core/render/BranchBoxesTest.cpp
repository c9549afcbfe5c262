// The branch boxes a repaint passes branches over with are kept between paints and brought up to
// date along the changed branches only: a box kept from before a change would pass over a
// branch that now reaches the repainted area, and leave it unpainted.

#include "core/model/CommandStepFixture.h"

#include "core/geometry/RelationPath.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/ParentRelation.h"
#include "core/render/BranchBoxes.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/support/ValueForms.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

struct BranchBoxesTest : CommandStepFixture
{
    BranchBoxesTest()
    {
        // Three levels below a, b and c: enough topics that one branch is a small part.
        for (const char *name : {"a", "b", "c"}) {
            MindMapNode *parent = topic(name);
            for (int i = 0; i < 4; ++i) {
                MindMapNode *child
                    = addChild(map, parent, QString::fromLatin1(name) + QString::number(i));
                for (int j = 0; j < 3; ++j)
                    addChild(map, child, child->textAsPlainText() + QString::number(j));
            }
        }
        refresh();
        map.validateElementStates();
    }
    ~BranchBoxesTest() override { BranchBoxes::forgetKept(); }

    std::shared_ptr<const BranchBoxes> keptBoxes(bool validate = true)
    {
        if (validate)
            map.validateElementStates();
        return BranchBoxes::upToDate(&map, MindMapPaintSelection::wholeMapForView(&map).roots());
    }

    // Every topic's kept box is the box of its branch measured afresh.
    void expectKeptBoxesFresh(const char *change, bool validate = true)
    {
        const std::shared_ptr<const BranchBoxes> boxes = keptBoxes(validate);
        const MindMapPaintSelection selection = MindMapPaintSelection::wholeMapForView(&map);
        int compared = 0;
        for (MindMapNode *root : selection.roots()) {
            QList<MindMapNode *> branch;
            root->collectNodeAndChildrenInArray(branch);
            for (MindMapNode *node : std::as_const(branch)) {
                const std::optional<BranchBoxes::Box> kept = boxes->boxOf(node);
                ASSERT_TRUE(kept) << change << ": " << node->textAsPlainText().toStdString();
                const BranchBoxes::Box fresh = BranchBoxes::measureBranch(node);
                EXPECT_EQ(*kept, fresh)
                    << change << ": " << node->textAsPlainText().toStdString() << " kept "
                    << kept->minX << "," << kept->minY << " " << kept->maxX << "," << kept->maxY
                    << " fresh " << fresh.minX << "," << fresh.minY << " " << fresh.maxX << ","
                    << fresh.maxY;
                ++compared;
            }
        }
        EXPECT_GT(compared, 40) << change;
    }
};

TEST_F(BranchBoxesTest, KeptBoxesEqualFreshOnesAfterEachKindOfChange)
{
    struct Change
    {
        const char *name;
        std::function<void(BranchBoxesTest &)> apply;
    };
    const Change changes[] = {
        {"a child added",
         [](BranchBoxesTest &t) {
             t.select({t.topic("b1")});
             t.map.addChildNode();
         }},
        {"a sibling added",
         [](BranchBoxesTest &t) {
             t.select({t.topic("a2")});
             t.map.addSiblingNode();
         }},
        {"the sibling's addition undone",
         [](BranchBoxesTest &t) {
             t.map.undoManager()->undo();
         }},
        {"a branch deleted",
         [](BranchBoxesTest &t) {
             t.select({t.topic("c0")});
             t.map.deleteSelection();
         }},
        {"the deletion undone",
         [](BranchBoxesTest &t) {
             t.map.undoManager()->undo();
         }},
        {"the undo redone",
         [](BranchBoxesTest &t) {
             t.map.undoManager()->redo();
         }},
        {"a branch folded",
         [](BranchBoxesTest &t) {
             t.select({t.topic("a")});
             t.map.toggleCollapsed();
         }},
        {"the branch unfolded",
         [](BranchBoxesTest &t) {
             t.select({t.topic("a")});
             t.map.toggleCollapsed();
         }},
        {"a bigger font",
         [](BranchBoxesTest &t) {
             t.select({t.topic("b2")});
             t.map.changeFontSize(QVariant(30));
         }},
        {"a wider topic",
         [](BranchBoxesTest &t) {
             t.select({t.topic("b20"), t.topic("c31")});
             t.map.changeMinWidth(QVariant(400));
         }},
        {"an orthogonal line",
         [](BranchBoxesTest &t) {
             t.select({t.topic("a11")->parentRelation()});
             t.map.changePathStyle(QVariant(relationPathOrtho));
         }},
        {"the map's connection style",
         [](BranchBoxesTest &t) {
             t.map.changeConnectionStyle(1);
         }},
        {"a text over two lines",
         [](BranchBoxesTest &t) {
             t.topic("c1")->setText(QStringLiteral("A much longer text\nover two lines"), 1);
         }},
        {"a topic hidden",
         [](BranchBoxesTest &t) {
             t.topic("b0")->setIsHidden(true);
         }},
        {"a topic shown again",
         [](BranchBoxesTest &t) {
             t.topic("b0")->setIsHidden(false);
         }},
        {"a label on a line",
         [](BranchBoxesTest &t) {
             CompositeElement *line = t.topic("a30")->parentRelation();
             auto label = MindMapText::create(line);
             label->setText(QStringLiteral("Label"), 1);
             line->addContainedElement(std::move(label));
         }},
        {"a branch moved under another parent",
         [](BranchBoxesTest &t) {
             t.topic("a0")->setParent(t.topic("c2"));
         }},
        {"a branch laid out top-down",
         [](BranchBoxesTest &t) {
             t.topic("b3")->setDefaultLayoutMode(5);
         }},
    };
    expectKeptBoxesFresh("nothing changed");
    for (const Change &change : changes) {
        change.apply(*this);
        refresh();
        expectKeptBoxesFresh(change.name);
    }
}

// Without a layout in between: the whole map's layout touches every line, which would hide a
// change that marks too little.
TEST_F(BranchBoxesTest, KeptBoxesFollowEachChangeOfTheModelItself)
{
    struct Change
    {
        const char *name;
        std::function<void(BranchBoxesTest &)> apply;
    };
    const Change changes[] = {
        {"a leaf moved far away",
         [](BranchBoxesTest &t) {
             t.topic("a01")->setLocation({4000, -3000});
         }},
        {"a branch moved under another parent",
         [](BranchBoxesTest &t) {
             t.topic("b1")->setParent(t.topic("c3"));
         }},
        {"a far branch taken out",
         [](BranchBoxesTest &t) {
             t.topic("c3")->removeChildNode(t.topic("b1"));
         }},
        {"children reordered",
         [](BranchBoxesTest &t) {
             t.topic("c")->moveChildFromIndex(0, 3);
         }},
        {"a branch folded",
         [](BranchBoxesTest &t) {
             t.topic("b2")->setCollapsed(true);
         }},
        {"the branch unfolded",
         [](BranchBoxesTest &t) {
             t.topic("b2")->setCollapsed(false);
         }},
        {"a topic hidden",
         [](BranchBoxesTest &t) {
             t.topic("c00")->setIsHidden(true);
         }},
        {"a line bent far out",
         [](BranchBoxesTest &t) {
             t.topic("a20")->parentRelation()->relationPath().setStraightLine({0, 0}, {-5000, 0});
         }},
        {"a label on a topic",
         [](BranchBoxesTest &t) {
             MindMapNode *node = t.topic("a11");
             auto label = MindMapText::create(node);
             label->setText(QStringLiteral("Label"), 1);
             node->addContainedElement(std::move(label));
         }},
        {"a top-down branch",
         [](BranchBoxesTest &t) {
             t.topic("a3")->setDefaultLayoutMode(5);
         }},
    };
    expectKeptBoxesFresh("nothing changed", false);
    for (const Change &change : changes) {
        change.apply(*this);
        expectKeptBoxesFresh(change.name, false);
    }
}

TEST_F(BranchBoxesTest, MeasuresOnlyTheChangedBranches)
{
    const qsizetype topics = map.nodes().size();
    EXPECT_EQ(keptBoxes()->measuredCount(), topics);
    EXPECT_EQ(keptBoxes()->measuredCount(), 0);

    // A moved leaf: the three topics above it and their leaves, the moved one and its two
    // siblings (leaves keep no box), without the layout's own changes.
    MindMapNode *leaf = topic("c21");
    leaf->setLocation(leaf->location() + QPointF(300, 900));
    const std::shared_ptr<const BranchBoxes> boxes = keptBoxes(false);
    EXPECT_EQ(boxes->measuredCount(), 6);
    EXPECT_EQ(*boxes->boxOf(theme), BranchBoxes::measureBranch(theme));

    // Another thread, painting the same map, keeps boxes of its own.
    std::thread([this, topics] {
        EXPECT_EQ(keptBoxes()->measuredCount(), topics);
        BranchBoxes::forgetKept();
    }).join();
}

TEST_F(BranchBoxesTest, BoxesHoldTheirTopicsWhereSinglePrecisionWouldCutThem)
{
    // Between two single-precision numbers on both axes: rounded to the nearest, the box would
    // lose a part of the topic and a repaint there would pass it over.
    MindMapNode *leaf = topic("c21");
    leaf->setLocation(QPointF(16777217.3, -16777216.7));
    const std::shared_ptr<const BranchBoxes> boxes = keptBoxes(false);
    for (MindMapNode *node : {leaf, leaf->parent(), theme}) {
        SCOPED_TRACE(node->textAsPlainText().toStdString());
        const std::optional<BranchBoxes::Box> box = boxes->boxOf(node);
        ASSERT_TRUE(box);
        const QRectF bounds = leaf->bounds();
        EXPECT_LE(box->minX, bounds.left());
        EXPECT_LE(box->minY, bounds.top());
        EXPECT_GE(box->maxX, bounds.right());
        EXPECT_GE(box->maxY, bounds.bottom());
    }
}

TEST_F(BranchBoxesTest, APaintStillWalkingKeepsItsBoxes)
{
    const std::shared_ptr<const BranchBoxes> walking = keptBoxes();
    const BranchBoxes::Box before = *walking->boxOf(topic("a"));
    // A hidden topic's marker is painted apart from the walk: its branches are never passed over.
    topic("a00")->setIsHidden(true);
    const std::shared_ptr<const BranchBoxes> next = keptBoxes();
    EXPECT_EQ(*walking->boxOf(topic("a")), before);
    EXPECT_EQ(*next->boxOf(topic("a")), BranchBoxes::measureBranch(topic("a")));
    EXPECT_NE(*next->boxOf(topic("a")), before);
}

TEST_F(BranchBoxesTest, AMapForgottenAfterItsThreadsListIsGoneIsIgnored)
{
    // A map that goes while its thread ends after the kept list did (as a static cache's sample
    // map does at exit) must not reach the destroyed list.
    struct ForgetsAtThreadEnd
    {
        const MindMap *map = nullptr;
        ~ForgetsAtThreadEnd()
        {
            BranchBoxes::forgetMap(map);
            BranchBoxes::forgetKept();
        }
    };
    std::thread([this] {
        thread_local ForgetsAtThreadEnd forget;
        forget.map = &map;
        EXPECT_GT(keptBoxes()->measuredCount(), 0);
    }).join();
}

} // namespace
