/*
 * Presses arrow keys on small laid-out mind maps through a KeyboardHandler and checks which
 * element is selected afterwards. tree() builds and lays out a theme for a given mode, direction
 * and flow; press() selects a start element, sends one key and folds the answer and the new
 * selection into one result. Structured layouts are checked by tree relations such as parent,
 * child and sibling, while the cone tests fix coordinates because distance and angle decide there.
 * The map is shared by all steps of a test, so topics of an earlier step stay in it unless they
 * are removed.
 */
#include "app/editor/KeyboardHandler.h"

#include "core/layout/LayoutTestSupport.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapText.h"

#include <QtMath>

namespace {

// The view's side as the handler sees it: the map, and a log of scroll requests.
class NavigatingEditor : public RecordingNodeEditor
{
public:
    NavigatingEditor(MindMap *map, CallLog *log)
        : RecordingNodeEditor(log)
        , m_map(map)
    { }
    MindMap *mindMap() const override { return m_map; }

private:
    // Only pointed to, not owned, so the map has to outlive the editor.
    MindMap *m_map;
};

constexpr quint32 Up = UpArrowFunctionKey;
constexpr quint32 Down = DownArrowFunctionKey;
constexpr quint32 Left = LeftArrowFunctionKey;
constexpr quint32 Right = RightArrowFunctionKey;

class KeyboardHandlerTest : public LayoutTest
{
protected:
    // Selects `from`, presses the key and answers what is selected then (null: unchanged
    // and the key reported nothing found).
    MindMapElement *press(MindMapElement *from, quint32 key)
    {
        // A false answer with the selection unmoved gives null, and a true answer gives whatever
        // is selected, which may still be `from`. If the handler answers false but has moved the
        // selection, the element it moved to is returned, so a test that expects null fails.
        map.setSelectedElement(from);
        if (!handler.arrowKeyPressed(key))
            return map.selectedElement() == from ? nullptr : map.selectedElement();
        return map.selectedElement();
    }

    // A theme of the mode with `count` children of two grandchildren each, laid out.
    MindMapNode *tree(LayoutMode mode, LayoutDirection direction, LayoutFlow flow, int count = 3)
    {
        MindMapNode *root = theme(mode);
        root->setLayout(mode, direction, flow);
        for (int i = 0; i < count; ++i) {
            MindMapNode *branch = child(root);
            child(branch);
            child(branch);
        }
        // Runs once, after all topics exist: both the tests and the geometric search compare
        // locations, and those mean something only after a layout. With the default count the tree
        // has ten topics: the root, three branches and six grandchildren.
        layout();
        return root;
    }

    CallLog log;
    // The order of these members matters: the editor takes the addresses of the map and the log,
    // and the handler takes that of the editor, so each is built after what it points to and
    // destroyed before it.
    NavigatingEditor editor {&map, &log};
    KeyboardHandler handler {&editor};
};

TEST_F(KeyboardHandlerTest, MapsQtKeysToArrowCharactersAndAngles)
{
    EXPECT_EQ(KeyboardHandler::arrowKeyForQtKey(Qt::Key_Up), 0xF700u);
    EXPECT_EQ(KeyboardHandler::arrowKeyForQtKey(Qt::Key_Down), 0xF701u);
    EXPECT_EQ(KeyboardHandler::arrowKeyForQtKey(Qt::Key_Left), 0xF702u);
    EXPECT_EQ(KeyboardHandler::arrowKeyForQtKey(Qt::Key_Right), 0xF703u);
    // Zero is the answer for a key that is not an arrow.
    EXPECT_EQ(KeyboardHandler::arrowKeyForQtKey(Qt::Key_Tab), 0u);
    // Angles are in radians and y grows downwards, so Down is a quarter turn (1.57) and Up three
    // quarters (4.71).
    EXPECT_DOUBLE_EQ(KeyboardHandler::angleForKey(Up), 4.71238898038469);
    EXPECT_DOUBLE_EQ(KeyboardHandler::angleForKey(Down), 1.5707963267948966);
    EXPECT_DOUBLE_EQ(KeyboardHandler::angleForKey(Left), 3.141592653589793);
    EXPECT_DOUBLE_EQ(KeyboardHandler::angleForKey(Right), 0);
}

TEST_F(KeyboardHandlerTest, LabelsRelationsAndOtherKeys)
{
    MindMapNode *a = theme(1, {0, 0});
    MindMapNode *b = theme(1, {400, 0});
    MindMapText *first = a->addLabel();
    MindMapText *second = a->addLabel();
    CrossLink *link = addCrossLink(map, a, b);
    layout();

    // Labels are walked in the order they were added. Stepping past either end, or sideways,
    // selects the topic that holds them.
    EXPECT_EQ(press(first, Down), second);
    EXPECT_EQ(press(second, Down), a) << "no later label: the topic holding it";
    EXPECT_EQ(press(second, Up), first);
    EXPECT_EQ(press(first, Up), a);
    EXPECT_EQ(press(first, Left), a);
    // Here `a` is both the first end of the relation and the topic further left, so these two
    // lines hold whether the ends are told apart by order or by position.
    EXPECT_EQ(press(link, Left), a);
    EXPECT_EQ(press(link, Right), b);

    map.setSelectedElement(a);
    // One past the code of the right arrow: it is refused and the selection stays.
    EXPECT_FALSE(handler.arrowKeyPressed(0xF704));
    EXPECT_EQ(map.selectedElement(), a);
    map.dropSelection();
    EXPECT_FALSE(handler.arrowKeyPressed(Down));
    // The log collects over the whole test, so this shows only that at least one of the presses
    // above asked for a scroll.
    EXPECT_TRUE(log.contains(QStringLiteral("editor.scrollAnimated")));
}

TEST_F(KeyboardHandlerTest, CollapsedCentralThemeExpandsWhateverTheKey)
{
    for (quint32 key : {Up, Down, Left, Right}) {
        MindMapNode *root = tree(2, 2, 0, 1);
        root->setCollapsed(true);
        // The first key is used up by expanding: the root stays selected even when the key points
        // towards its child.
        map.setSelectedElement(root);
        EXPECT_TRUE(handler.arrowKeyPressed(key));
        EXPECT_EQ(map.selectedElement(), root);
        EXPECT_FALSE(root->collapsed());
    }
}

TEST_F(KeyboardHandlerTest, StrictHorizontalTreeFollowsSides)
{
    MindMapNode *root = tree(2, 0, 0, 4);
    MindMapNode *leftBranch = nullptr;
    MindMapNode *rightBranch = nullptr;
    for (MindMapNode *branch : root->children()) {
        // The layout chooses the side of each branch, so sides are read from the locations. The
        // first branch found on each side is kept, because a key pressed on the root is expected
        // to enter that side at its first child.
        if (branch->location().x() < root->location().x())
            leftBranch = leftBranch ? leftBranch : branch;
        else
            rightBranch = rightBranch ? rightBranch : branch;
    }
    ASSERT_TRUE(leftBranch && rightBranch) << "an automatic theme grows both ways";

    EXPECT_EQ(press(root, Right), rightBranch);
    EXPECT_EQ(press(root, Left), leftBranch);
    EXPECT_EQ(press(rightBranch, Right), rightBranch->childAtIndex(0));
    EXPECT_EQ(press(rightBranch, Left), root);
    EXPECT_EQ(press(leftBranch, Left), leftBranch->childAtIndex(0));
    EXPECT_EQ(press(leftBranch, Right), root);
    EXPECT_EQ(press(rightBranch->childAtIndex(0), Down), rightBranch->childAtIndex(1));
    EXPECT_EQ(press(rightBranch->childAtIndex(1), Up), rightBranch->childAtIndex(0));
}

TEST_F(KeyboardHandlerTest, StrictVerticalTreeTopDownAndBottomUp)
{
    struct Case
    {
        LayoutDirection direction;
        bool grows_down;
    };
    for (const Case &test : {Case {5, true}, Case {4, false}}) {
        SCOPED_TRACE(test.direction);
        MindMapNode *root = tree(3, test.direction, 0, 2);
        MindMapNode *branch = root->childAtIndex(0);
        // Makes sure the layout grew the expected way before the keys are derived from it;
        // otherwise the failures below would blame the handler.
        ASSERT_EQ(branch->location().y() > root->location().y(), test.grows_down);
        const quint32 away = test.grows_down ? Down : Up;
        const quint32 back = test.grows_down ? Up : Down;
        EXPECT_EQ(press(branch, away), branch->childAtIndex(0));
        EXPECT_EQ(press(branch, back), root);
        EXPECT_EQ(press(branch, Right), root->childAtIndex(1));
        EXPECT_EQ(press(root->childAtIndex(1), Left), branch);
        EXPECT_EQ(press(root, away), branch) << "entering from the root: the first child that way";
        // Takes the tree away so that the next pass starts without its topics.
        map.removeMindMapNode(root);
    }
}

TEST_F(KeyboardHandlerTest, ListWalksTheOutline)
{
    // A list under a free theme: the theme's child owns the list.
    MindMapNode *top = theme(1, {0, 0});
    MindMapNode *list = child(top, {60, 20}, {300, 0});
    // The layout is set on the child and not on the theme, which gives the list's root a parent.
    // That decides what happens at the end of the list.
    list->setLayout(4, 0, 3);
    MindMapNode *a = child(list);
    MindMapNode *a1 = child(a);
    MindMapNode *a2 = child(a);
    MindMapNode *b = child(list);
    layout();
    ASSERT_GT(a1->location().y(), a->location().y());

    // The outline order is list, a, a1, a2, b. Down walks it forwards and Up backwards: a2 has no
    // later sibling, so the step climbs to a and takes its next sibling b.
    EXPECT_EQ(press(list, Down), a) << "entering the list from its root";
    EXPECT_EQ(press(a, Down), a1) << "expanded: its first child";
    EXPECT_EQ(press(a1, Down), a2);
    EXPECT_EQ(press(a2, Down), b) << "last of its siblings: the next item of an ancestor";
    EXPECT_EQ(press(b, Down), list) << "end of the list: its root, which has a parent";
    EXPECT_EQ(press(b, Up), a2) << "previous in outline goes to the deepest last item";
    EXPECT_EQ(press(a1, Up), a);
    EXPECT_EQ(press(a1, Left), a);
    EXPECT_EQ(press(a, Right), a1);
}

TEST_F(KeyboardHandlerTest, ListUnderACentralThemeLeavesItsEndToTheGeometricSearch)
{
    MindMapNode *root = theme(4, {0, 0});
    root->setLayout(4, 0, 3);
    MindMapNode *a = child(root);
    MindMapNode *b = child(root);
    MindMapNode *far = theme(1, {0, 600});
    layout();
    EXPECT_EQ(press(a, Down), b);
    // This list's root has no parent, so the end of the list does not lead back to the root as in
    // the test above; the search by position finds the topic placed straight below.
    EXPECT_EQ(press(b, Down), far);
}

TEST_F(KeyboardHandlerTest, TopDownAndLinearTopLevelItems)
{
    MindMapNode *root = tree(5, 0, 3, 3);
    MindMapNode *first = root->childAtIndex(0);
    MindMapNode *second = root->childAtIndex(1);
    EXPECT_EQ(press(root, Down), first);
    EXPECT_EQ(press(second, Up), root);
    // Top-level items are neighbours sideways, so Left and Right step between them and Up leads to
    // the root, while the items below them are walked with Up and Down.
    EXPECT_EQ(press(second, Left), first);
    EXPECT_EQ(press(first, Right), second);
    EXPECT_EQ(press(first->childAtIndex(0), Down), first->childAtIndex(1));
    map.removeMindMapNode(root);

    MindMapNode *linear = tree(6, 8, 3, 2);
    first = linear->childAtIndex(0);
    second = linear->childAtIndex(1);
    EXPECT_EQ(press(linear, Right), first);
    EXPECT_EQ(press(first, Left), linear) << "no previous item: the root";
    EXPECT_EQ(press(first, Right), second);
    EXPECT_EQ(press(second, Left), first);
}

TEST_F(KeyboardHandlerTest, MatrixClimbsOutOfColumns)
{
    MindMapNode *root = tree(8, 5, 3, 2);
    MindMapNode *first = root->childAtIndex(0);
    MindMapNode *second = root->childAtIndex(1);
    EXPECT_EQ(press(root, Down), first);
    EXPECT_EQ(press(first->childAtIndex(0), Down), first->childAtIndex(1));
    EXPECT_EQ(press(first->childAtIndex(1), Down), second) << "last cell: the next column";
    EXPECT_EQ(press(second->childAtIndex(1), Down), second) << "nothing after: the parent";
    EXPECT_EQ(press(first->childAtIndex(0), Up), first);
    // From a column's head, Up goes to the previous head and not to that column's last cell,
    // unlike the list, where Up from b reaches a2.
    EXPECT_EQ(press(second, Up), first);
}

TEST_F(KeyboardHandlerTest, RadialAndFreeMapsUseTheGeometricSearch)
{
    MindMapNode *root = tree(7, 0, 0, 4);
    MindMapNode *branch = root->childAtIndex(0);
    MindMapElement *chosen = press(root, Right);
    ASSERT_NE(chosen, nullptr);
    // Which branch wins depends on the radial layout, so only the side of the chosen topic is
    // checked.
    EXPECT_GT(static_cast<MindMapNode *>(chosen)->location().x(), root->location().x());
    EXPECT_NE(press(branch, Left), nullptr);
}

TEST_F(KeyboardHandlerTest, ConeSearchRules)
{
    // Candidates by location relative to a free theme at the origin; Right pressed.
    struct Case
    {
        const char *what;
        QList<QPointF> candidates;
        int expected; // index, or -1 for none
    };
    // Traced for the first cases: (120, 40) lies 126 units away at 18 degrees and beats (250, 0).
    // (60, 50) lies 78 away at 40 degrees and beats a topic 500 straight ahead, but (90, 90), 127
    // away at 45 degrees, loses to one at 400. (100, 20) and (100, -20) are equally far and
    // equally steep, so their order in the list decides.
    const Case cases[] = {
        {"nearest in the narrow cone", {{250, 0}, {120, 40}, {200, 150}}, 1},
        {"a wider cone within reach beats a far topic straight ahead", {{60, 50}, {500, 0}}, 0},
        {"beyond reach, the narrow cone at any distance", {{90, 90}, {400, 0}}, 1},
        {"tie: earlier in the topic order", {{100, 20}, {100, -20}}, 0},
        {"closer than one unit never", {{0.5, 0}}, -1},
        {"behind the key's direction never", {{-100, 0}, {0, -200}}, -1},
        {"exactly 90 degrees never", {{0, 5000}}, -1},
        {"just inside 90 degrees at any distance", {{1, 5000}}, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        MindMap fresh;
        MindMapNode *origin = addTheme(fresh);
        origin->setLocation({0, 0});
        QList<MindMapNode *> candidates;
        for (const QPointF &at : test.candidates) {
            MindMapNode *node = addTheme(fresh);
            node->setLocation(at);
            candidates.append(node);
        }
        NavigatingEditor freshEditor(&fresh, &log);
        KeyboardHandler freshHandler(&freshEditor);
        fresh.setSelectedElement(origin);
        // Called directly with angle 0, the one for Right, so that the candidates and their order
        // are exactly those of the case.
        const bool found = freshHandler.selectNode(origin, candidates, 0);
        EXPECT_EQ(found, test.expected >= 0);
        if (test.expected >= 0) {
            EXPECT_EQ(fresh.selectedElement(), candidates.at(test.expected));
        }
    }
}

TEST_F(KeyboardHandlerTest, ParentDistanceWidensTheSecondSearchesReach)
{
    // From a topic 250 units from its parent, a topic at 43 degrees and 205 units lies within
    // the second search's reach (252), so it wins over one straight ahead but far away.
    MindMapNode *root = theme(1, {-250, 0});
    MindMapNode *from = child(root, {60, 20}, {0, 0});
    MindMapNode *diagonal = child(root, {60, 20}, {150, 140});
    MindMapNode *ahead = child(root, {60, 20}, {2000, 0});
    layout();
    // The numbers below hold only if the layout left this topic where it was put.
    ASSERT_EQ(from->location(), QPointF(0, 0));
    EXPECT_EQ(press(from, Right), diagonal);

    from->setLocation({-150, 0}); // 100 from the parent: reach 102, the diagonal is out of it
    // Moved along with `from`, so the offset is still (150, 140) and only the distance to the
    // parent has changed. No layout follows, which would be free to move the topics again.
    diagonal->setLocation({0, 140});
    EXPECT_EQ(press(from, Right), ahead);
}

} // namespace
