// An edit of a few topics lays out only what depends on them; the map must come out exactly as
// when the whole map is laid out after each edit. Two maps built alike take the same edits: one
// as the editor runs them, the other told before each validation that everything changed.

#include "../model/ModelFakes.h"
#include "CountingLayoutEngine.h"

#include "core/geometry/MapHull.h"
#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A free-form theme with branches a (a1 with a11, a2), b (borderless, b1 on a straight line, b2
// hidden), c (collapsed, with c1) and d (under a hull); a strict-horizontal branch s whose topic
// s2 starts a free-form branch of its own; a cross-link a11 -> b1; a group around a2 and b1.
struct EditMap
{
    EditMap(qint32 connectionStyle, bool hull)
    {
        MindMapNode *theme = addTheme(map, QStringLiteral("T"));
        theme->setDefaultLayoutMode(1);
        const auto add = [this](MindMapNode *parent, const char *text, QPointF at) {
            MindMapNode *node = addChild(map, parent, QString::fromLatin1(text));
            node->setLocation(at);
            return node;
        };
        MindMapNode *a = add(theme, "a", {-300, 150});
        MindMapNode *a1 = add(a, "a1", {-450, 300});
        MindMapNode *a2 = add(a, "a2", {-300, 350});
        MindMapNode *a11 = add(a1, "a11", {-600, 420});
        MindMapNode *b = add(theme, "b", {300, 150});
        MindMapNode *b1 = add(b, "b1", {450, 260});
        add(b, "b2", {520, 40})->setIsHidden(true);
        MindMapNode *c = add(theme, "c", {0, 320});
        add(c, "c1", {80, 420});
        c->setCollapsed(true);
        MindMapNode *d = add(theme, "d", {-500, -100});
        add(d, "d1", {-650, -160});
        MindMapNode *s = add(theme, "s", {0, -300});
        s->setDefaultLayoutMode(2);
        add(s, "s1", {});
        MindMapNode *s2 = add(s, "s2", {});
        s2->setDefaultLayoutMode(1);
        add(s2, "s21", {});
        b->style()->changeBorderStyle(sbsNone);
        a1->style()->changeMinWidth(120);
        b1->parentRelation()->style()->changePathStyle(relationPathStraight);
        if (hull)
            d->assureHullStyle();
        addCrossLink(map, a11, b1);
        map.createNodeGroupLoading({a2, b1});
        map.style()->setPropCustomized(MindMapStylePropConnectionStyle, true);
        map.style()->setConnectionStyle(connectionStyle);
        map.validateElementStates();
    }

    // By its first word: a renamed topic keeps it.
    MindMapNode *topic(const char *text) const
    {
        const QString name = QString::fromLatin1(text);
        for (const auto &node : map.nodes()) {
            const QString plain = node->textAsPlainText();
            if (plain == name || plain.startsWith(name + u' '))
                return node.get();
        }
        ADD_FAILURE() << "no topic " << text;
        return nullptr;
    }

    MindMap map;
};

// Twelve digits: a whole layout of a strict-horizontal branch moves its topics by the last bit
// each time it runs, where the edited map keeps what the last run left.
constexpr int Digits = 12;

QString describe(const RelationPath &path)
{
    QString text;
    const auto add = [&text](double value) {
        text += QString::number(value, 'g', Digits) + u' ';
    };
    for (QPointF point :
         {path.p0, path.p1, path.p2, path.p3, path.leadInPoint, path.leadOutPoint}) {
        add(point.x());
        add(point.y());
    }
    for (double value : {double(path.autoStraighten), double(path.hasLeadOut), path.leadInRadius,
                         double(path.pathDirection), double(path.taperWidth), path.leadOutWidth,
                         double(path.hasLeadIn())})
        add(value);
    return text;
}

QString describe(QRectF rect)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(rect.x(), 0, 'g', Digits)
        .arg(rect.y(), 0, 'g', Digits)
        .arg(rect.width(), 0, 'g', Digits)
        .arg(rect.height(), 0, 'g', Digits);
}

// Every topic's place, size, branch box, flow, alignment and line, every cross-link, group and
// hull.
void expectSameMap(const MindMap &edited, const MindMap &reference)
{
    ASSERT_EQ(edited.nodes().size(), reference.nodes().size());
    for (qsizetype i = 0; i < edited.nodes().size(); ++i) {
        const MindMapNode *node = edited.nodes().at(i).get();
        const MindMapNode *other = reference.nodes().at(i).get();
        SCOPED_TRACE(node->text().toStdString());
        EXPECT_EQ(describe(node->bounds()), describe(other->bounds()));
        EXPECT_EQ(describe(QRectF(node->layoutOffset(), node->measuredSize())),
                  describe(QRectF(other->layoutOffset(), other->measuredSize())));
        EXPECT_EQ(node->connectionPoint(), other->connectionPoint());
        EXPECT_EQ(node->autoLayoutFlow(), other->autoLayoutFlow());
        EXPECT_EQ(node->alignment(), other->alignment());
        EXPECT_EQ(describe(node->parentRelation()->relationPath()),
                  describe(other->parentRelation()->relationPath()));
    }
    ASSERT_EQ(edited.crossLinks().size(), reference.crossLinks().size());
    for (qsizetype i = 0; i < edited.crossLinks().size(); ++i)
        EXPECT_EQ(describe(edited.crossLinks().at(i)->relationPath()),
                  describe(reference.crossLinks().at(i)->relationPath()));
    ASSERT_EQ(edited.nodeGroups().size(), reference.nodeGroups().size());
    for (qsizetype i = 0; i < edited.nodeGroups().size(); ++i)
        EXPECT_EQ(describe(edited.nodeGroups().at(i)->bounds()),
                  describe(reference.nodeGroups().at(i)->bounds()));
    ASSERT_EQ(edited.branchHulls().size(), reference.branchHulls().size());
    for (qsizetype i = 0; i < edited.branchHulls().size(); ++i)
        EXPECT_EQ(edited.branchHulls().at(i)->points(), reference.branchHulls().at(i)->points());
}

struct EditCase
{
    const char *name;
    qint32 connectionStyle;
    bool hull;
    std::function<void(EditMap &)> edit;
    // Whether the edit may be laid out without the whole map.
    bool changedTopicsOnly;
};

class ChangedTopicsLayouterTest : public ::testing::TestWithParam<EditCase>
{
protected:
    ChangedTopicsLayouterTest() { ServiceRegistry<MindMapLayoutEngine>::registerService(&engine); }
    ~ChangedTopicsLayouterTest() override
    {
        ServiceRegistry<MindMapLayoutEngine>::registerService(previous);
    }

    MindMapLayoutEngine *previous = ServiceRegistry<MindMapLayoutEngine>::registered();
    CountingLayoutEngine engine;
};

TEST_P(ChangedTopicsLayouterTest, TwoEditsGiveTheMapOfAWholeLayout)
{
    const EditCase &edit = GetParam();
    EditMap edited(edit.connectionStyle, edit.hull);
    EditMap reference(edit.connectionStyle, edit.hull);
    expectSameMap(edited.map, reference.map);
    // The second edit starts from what the first one's layout left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "edit " << round);
        edit.edit(edited);
        const int before = engine.wholeMapLayouts;
        edited.map.validateElementStates();
        EXPECT_EQ(engine.wholeMapLayouts - before, edit.changedTopicsOnly ? 0 : 1);
        edit.edit(reference);
        reference.map.requestLayout();
        reference.map.validateElementStates();
        expectSameMap(edited.map, reference.map);
    }
}

void rename(EditMap &m, const char *text)
{
    MindMapNode *node = m.topic(text);
    node->setText(node->text() + QStringLiteral(" and a longer text"), 1);
}

void addSibling(EditMap &m, const char *text)
{
    m.map.internalAddSiblingNode(m.topic(text));
}

void addChildTo(EditMap &m, const char *text)
{
    m.map.internalAddChildNode(m.topic(text));
}

// The topic's last child, or the topic itself once it has none.
void remove(EditMap &m, const char *text)
{
    MindMapNode *node = m.topic(text);
    m.map.setSelectedElement(node->children().isEmpty() ? node : node->children().constLast());
    m.map.deleteSelection();
}

void moveBy(EditMap &m, const char *text, QPointF offset)
{
    MindMapNode *node = m.topic(text);
    node->setLocation(node->location() + offset);
}

constexpr auto Centred = connectionStyleCentered;
constexpr auto Baseline = connectionStyleBaseline;
constexpr auto Sides = connectionStyleLeftRight;

INSTANTIATE_TEST_SUITE_P(
    Edits, ChangedTopicsLayouterTest,
    ::testing::Values(
        EditCase {"RenameLeaf", Centred, false, [](EditMap &m) { rename(m, "a11"); }, true},
        EditCase {"RenameTopicWithChildren", Centred, false, [](EditMap &m) { rename(m, "a1"); },
                  true},
        EditCase {"RenameTheme", Centred, false, [](EditMap &m) { rename(m, "T"); }, true},
        EditCase {"RenameBorderlessOnBaseline", Baseline, false,
                  [](EditMap &m) { rename(m, "b"); }, true},
        EditCase {"RenameOnSides", Sides, false, [](EditMap &m) { rename(m, "a1"); }, true},
        EditCase {"RenameInCollapsedBranch", Centred, false,
                  [](EditMap &m) { rename(m, "c1"); }, true},
        EditCase {"RenameUnderHull", Centred, true, [](EditMap &m) { rename(m, "d1"); }, true},
        EditCase {"AddSibling", Centred, false, [](EditMap &m) { addSibling(m, "a11"); }, true},
        EditCase {"AddSiblingOnBaseline", Baseline, false,
                  [](EditMap &m) { addSibling(m, "a2"); }, true},
        EditCase {"AddChildToLeaf", Centred, false, [](EditMap &m) { addChildTo(m, "a2"); },
                  true},
        EditCase {"AddChildUnderHull", Centred, true, [](EditMap &m) { addChildTo(m, "d1"); },
                  true},
        EditCase {"RemoveLeaf", Centred, false, [](EditMap &m) { remove(m, "a1"); }, true},
        EditCase {"RemoveBranchOnSides", Sides, false, [](EditMap &m) { remove(m, "a"); }, true},
        EditCase {"RemoveUnderHull", Centred, true, [](EditMap &m) { remove(m, "d"); }, false},
        EditCase {"MoveTopicWithChildren", Centred, false,
                  [](EditMap &m) { moveBy(m, "a1", {-40, 25}); }, true},
        EditCase {"MoveCrossLinkEndOnBaseline", Baseline, false,
                  [](EditMap &m) { moveBy(m, "b1", {60, -30}); }, true},
        EditCase {"RenameInAutomaticBranch", Centred, false, [](EditMap &m) { rename(m, "s1"); },
                  false},
        EditCase {"AddChildInFreeBranchBelowAutomatic", Centred, false,
                  [](EditMap &m) { addChildTo(m, "s21"); }, false},
        EditCase {"Collapse", Centred, false,
                  [](EditMap &m) {
                      MindMapNode *node = m.topic("a1");
                      node->setCollapsed(!node->collapsed());
                  },
                  false}),
    [](const testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

} // namespace
