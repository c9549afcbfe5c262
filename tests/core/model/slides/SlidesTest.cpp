/*
 * Checks the slides of a mind map: what one slide captures and restores, which elements it
 * focuses, and how the list of slides reports edits. A slide keeps GUIDs of focused, collapsed and
 * hidden topics rather than pointers, so it has to cope with topics that no longer exist.
 * MapSlides tells a presenter about deletions and a delegate about changes, and it marks the
 * document as changed. The tests read those calls back from a log, where their order matters as
 * much as their content.
 */
#include "core/model/ModelFakes.h"

#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/interfaces/MapSlidesDelegate.h"
#include "core/model/interfaces/MapSlidesPresenter.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlideAutoFocusser.h"
#include "core/model/slides/MapSlides.h"

#include <gtest/gtest.h>

namespace {

// Plays both roles and writes to one log, so that the order of calls across delegate and presenter
// can be compared.
class RecordingSlidesListener : public MapSlidesDelegate, public MapSlidesPresenter
{
public:
    explicit RecordingSlidesListener(CallLog *log)
        : m_log(log)
    { }

    void slidesChanged(MapSlides *slides) override
    {
        // The count is read during the call, so a notice sent before the list had changed would
        // show the old number.
        m_log->append(QStringLiteral("changed %1").arg(slides->count()));
    }
    void slideDeleted(MapSlide *slide) override
    {
        // Reading the slide proves it is still alive while the presenter is told.
        m_log->append(QStringLiteral("deleted ") + slide->guids().join(QLatin1Char(',')));
    }
    void allSlidesDeleted() override { m_log->append(QStringLiteral("allDeleted")); }

private:
    CallLog *m_log;
};

MindMapNode *withGuid(MindMapNode *node, const char *guid)
{
    node->setGuid(QString::fromLatin1(guid));
    return node;
}

QStringList list(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromLatin1(item));
    return result;
}

// t1 (collapsed) > t1a (hidden)
// t2 > a (hidden), b (collapsed) > b1 (hidden), c > c1 (collapsed) > c11
struct FoldedMap
{
    FoldedMap()
    {
        t1 = withGuid(addTheme(map), "t1");
        t1a = withGuid(addChild(map, t1), "t1a");
        t2 = withGuid(addTheme(map), "t2");
        a = withGuid(addChild(map, t2), "a");
        b = withGuid(addChild(map, t2), "b");
        b1 = withGuid(addChild(map, b), "b1");
        c = withGuid(addChild(map, t2), "c");
        c1 = withGuid(addChild(map, c), "c1");
        c11 = withGuid(addChild(map, c1), "c11");
        // t1a and b1 are hidden themselves but lie below collapsed topics, so a capture that went
        // on below a fold would wrongly list them.
        t1a->setIsHidden(true);
        t1->setCollapsed(true);
        a->setIsHidden(true);
        b1->setIsHidden(true);
        b->setCollapsed(true);
        c1->setCollapsed(true);
    }

    MindMap map;
    MindMapNode *t1, *t1a, *t2, *a, *b, *b1, *c, *c1, *c11;
};

TEST(MapSlideTest, CaptureRecordsOnlyTheOutermostFoldedTopics)
{
    FoldedMap m;
    MapSlide slide(&m.map);
    // Old entries in all three lists show that a capture replaces them instead of adding to them.
    slide.setStateGuids(list({"old"}), list({"old"}), list({"old"}));

    // The focused topics keep the order they are passed in, c before a, although a comes first in
    // the map.
    slide.captureState({m.c, m.a});

    EXPECT_EQ(slide.guids(), list({"c", "a"}));
    // Nothing below the collapsed t1 and b is recorded, whatever its own state.
    EXPECT_EQ(slide.collapsed(), list({"t1", "b", "c1"}));
    EXPECT_EQ(slide.hidden(), list({"a"}));

    // Folding is recorded for the whole map, whatever is focused: with no topics given, t1, b and
    // c1 are still listed.
    slide.captureState({});
    EXPECT_TRUE(slide.guids().isEmpty());
    EXPECT_EQ(slide.collapsed().size(), 3);
}

TEST(MapSlideTest, RestoreReappliesFoldingInOneBatch)
{
    FoldedMap m;
    MapSlide slide(&m.map);
    slide.captureState({m.t2});

    // Each recorded state is turned round, and c is collapsed although the slide does not list it,
    // so the restore has to expand topics as well as fold them.
    m.t1->setCollapsed(false);
    m.a->setIsHidden(false);
    m.c->setCollapsed(true);
    m.c1->setCollapsed(false);
    m.b1->setIsHidden(false);

    CallLog log;
    RecordingNodeEditor editor(&log);
    // Attached only around the restore, so the log holds nothing else. It is detached again
    // because the editor is destroyed before the map.
    m.map.setNodeEditor(&editor);
    slide.restoreState();
    m.map.setNodeEditor(nullptr);

    EXPECT_TRUE(m.t1->collapsed());
    EXPECT_TRUE(m.a->isHidden());
    EXPECT_FALSE(m.c->collapsed());
    EXPECT_TRUE(m.c1->collapsed());
    EXPECT_FALSE(m.t1->isHidden());
    // Below a folded topic every topic keeps its present state.
    EXPECT_FALSE(m.b1->isHidden());
    EXPECT_TRUE(m.t1a->isHidden());
    EXPECT_EQ(m.map.updateCount(), 0);
    // Several topics change, yet each notice comes once, and the update count is back at zero.
    EXPECT_EQ(log, list({"editor.updateElementTools nil", "editor.mindMapChanged"}));
}

// A chain deeper than any call stack.
TEST(MapSlideTest, CaptureAndRestoreSurviveDeepBranches)
{
    MindMap map;
    MindMapNode *last = map.addNodeLoadingAtLocation({});
    // One chain of 100000 topics: a walk that called itself for each level would run out of stack.
    for (int level = 1; level < 100000; ++level) {
        MindMapNode *node = map.addNodeLoadingAtLocation({});
        node->setParent(last);
        last = node;
    }
    for (const auto &node : map.nodes())
        node->loaded();
    map.rethinkCentralThemes();
    // Only the deepest topic is hidden, so both capture and restore must get to the very end of
    // the chain.
    last->setIsHidden(true);

    MapSlide slide(&map);
    slide.captureState({});
    ASSERT_EQ(slide.hidden().size(), 1);
    last->setIsHidden(false);
    slide.restoreState();
    EXPECT_TRUE(last->isHidden());
}

TEST(MapSlideTest, MissingTopicsAreSkippedAndValidatedAway)
{
    MindMap map;
    MindMapNode *a = withGuid(addTheme(map), "a");
    MindMapNode *b = withGuid(addChild(map, a), "b");
    MapSlide slide(&map);
    slide.setStateGuids(list({"gone", "b", "a"}), list({"a", "gone"}), list({"gone", "b"}));

    // The missing GUID is passed over and the slide's order is kept. Reading the topics does not
    // shorten the list; only validate() drops the GUID, and it does so from all three lists.
    EXPECT_EQ(slide.getNodes(), (QList<MindMapNode *> {b, a}));
    EXPECT_EQ(slide.guids().size(), 3);

    slide.validate();
    EXPECT_EQ(slide.guids(), list({"b", "a"}));
    EXPECT_EQ(slide.collapsed(), list({"a"}));
    EXPECT_EQ(slide.hidden(), list({"b"}));
}

TEST(MapSlideTest, SlideWithoutExistingTopicsCannotBePresented)
{
    MindMap map;
    MindMapNode *a = withGuid(addTheme(map), "a");
    a->setIsAutoFocused(true);
    MapSlide slide(&map);
    // A slide with no GUIDs and one with only a missing GUID both decline, and they must leave the
    // present focus alone: a stays focused.
    EXPECT_FALSE(slide.updateAutoFocus());
    slide.setStateGuids(list({"gone"}), {}, {});
    EXPECT_FALSE(slide.updateAutoFocus());
    EXPECT_TRUE(a->isAutoFocused());
}

MindMapText *addLabel(CompositeElement *container)
{
    auto label = MindMapText::create(container);
    // Taken before the move, which empties the smart pointer. The label then belongs to the
    // container, and the raw pointer is good only as long as the container keeps it.
    MindMapText *raw = label.get();
    container->addContainedElement(std::move(label));
    return raw;
}

// t > a > b, t > c; every parent relation and the topic a carry a label.
struct FocusMap
{
    FocusMap()
    {
        t = withGuid(addTheme(map), "t");
        a = withGuid(addChild(map, t), "a");
        b = withGuid(addChild(map, a), "b");
        c = withGuid(addChild(map, t), "c");
        // This order fixes the indexes the tests use: 0 is the label on a's line, 1 on b's, 2 on
        // c's.
        for (MindMapNode *node : {a, b, c})
            relationLabels.append(addLabel(node->parentRelation()));
        aLabel = addLabel(a);
    }

    MindMap map;
    MindMapNode *t, *a, *b, *c;
    QList<MindMapText *> relationLabels;
    MindMapText *aLabel;
};

TEST(MapSlideAutoFocusserTest, FocusesSlideTopicsTheirLinesAndContents)
{
    FocusMap m;
    // t and the line to c start out focused, to show that the update also clears what is not in
    // the slide.
    m.t->setIsAutoFocused(true);
    m.c->parentRelation()->setIsAutoFocused(true);
    MapSlide slide(&m.map);
    slide.setStateGuids(list({"b", "a"}), {}, {});

    ASSERT_TRUE(slide.updateAutoFocus());

    EXPECT_FALSE(m.t->isAutoFocused());
    EXPECT_TRUE(m.a->isAutoFocused());
    EXPECT_TRUE(m.b->isAutoFocused());
    EXPECT_FALSE(m.c->isAutoFocused());
    EXPECT_TRUE(m.aLabel->isAutoFocused());
    // Only the line whose both topics are in the slide.
    EXPECT_FALSE(m.a->parentRelation()->isAutoFocused());
    // The line from a to b has both topics in the slide, while the line to a starts at t, which is
    // not. Labels follow the line they sit on.
    EXPECT_TRUE(m.b->parentRelation()->isAutoFocused());
    EXPECT_FALSE(m.c->parentRelation()->isAutoFocused());
    EXPECT_FALSE(m.relationLabels[0]->isAutoFocused());
    EXPECT_TRUE(m.relationLabels[1]->isAutoFocused());
}

TEST(MapSlideAutoFocusserTest, CrossLinksNeedBothEndsAndGroupsAnyMember)
{
    FocusMap m;
    CrossLink *inside = m.map.internalAddCrossLinkFromSource(m.b, m.a);
    MindMapText *insideLabel = addLabel(inside);
    CrossLink *across = m.map.internalAddCrossLinkFromSource(m.b, m.c);
    // A cross-link without a target has an end that can never be in the slide, so it loses its
    // focus.
    CrossLink *loose = m.map.internalAddCrossLinkFromSource(m.a, nullptr);
    across->setIsAutoFocused(true);
    loose->setIsAutoFocused(true);
    // The member b is enough to focus this group, although c is not in the slide. Neither t nor c
    // is, so the other group is cleared.
    NodeGroup *focusedGroup = m.map.createNodeGroupLoading({m.c, m.b});
    NodeGroup *otherGroup = m.map.createNodeGroupLoading({m.t, m.c});
    otherGroup->setIsAutoFocused(true);

    MapSlideAutoFocusser::updateMindMap(&m.map, {m.a, m.b});

    EXPECT_TRUE(inside->isAutoFocused());
    EXPECT_TRUE(insideLabel->isAutoFocused());
    EXPECT_FALSE(across->isAutoFocused());
    EXPECT_FALSE(loose->isAutoFocused());
    EXPECT_TRUE(focusedGroup->isAutoFocused());
    EXPECT_FALSE(otherGroup->isAutoFocused());
}

class MapSlidesTest : public ::testing::Test
{
protected:
    MapSlidesTest()
    {
        slides.setDelegate(&listener);
        slides.setPresenter(&listener);
    }

    // Slides named by their first focused GUID.
    void addNamed(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            slides.add()->setStateGuids(list({name}), {}, {});
    }
    QStringList order() const
    {
        QStringList names;
        for (const auto &slide : slides.slides())
            names.append(slide->guids().value(0));
        return names;
    }

    // The order matters: the map takes the document's address, the listener the log's and the
    // slides the map's. Members are destroyed in reverse, so the slides go while all of these
    // still exist.
    RecordingDocument document;
    MindMap map {&document};
    CallLog log;
    RecordingSlidesListener listener {&log};
    MapSlides slides {&map};
};

TEST_F(MapSlidesTest, EditsReportEachChangeAndMarkTheMap)
{
    MapSlide *first = slides.add();
    EXPECT_EQ(first->mindMap(), &map);
    MapSlide *inserted = slides.insertAtIndex(0);
    EXPECT_EQ(inserted, slides.slides().constFirst().get());
    EXPECT_EQ(slides.insertAtIndex(5), nullptr);
    EXPECT_EQ(slides.insertAtIndex(-1), nullptr);
    // Index 1 now holds the slide added first, as the other was inserted before it. The name makes
    // it recognisable in the log when it is deleted.
    slides.slides().at(1)->setStateGuids(list({"x"}), {}, {});
    slides.removeAtIndex(1);
    slides.removeAtIndex(7);
    slides.exchangeIndex1(0, 3);
    slides.add();
    slides.removeAll();

    // The calls with an index out of range leave no entry. For a removal the presenter is told
    // first and the delegate after it. The five "changed" entries match the five marks on the
    // document.
    EXPECT_EQ(log,
              list({"changed 1", "changed 2", "deleted x", "changed 1", "changed 2", "allDeleted",
                    "changed 0"}));
    EXPECT_EQ(document.changes.size(), 5);
}

TEST_F(MapSlidesTest, MoveExchangesNeighboursToTheDropIndex)
{
    struct Case
    {
        qsizetype from;
        // Counted while the slide is still in its old place: moving 0 to 3 puts a before d, and 4
        // or more means the end. Moving 1 to 2 therefore leaves the order as it was, yet it is
        // reported.
        qsizetype to;
        const char *expected;
        bool reported;
    };
    const Case cases[] = {
        {0, 3, "b,c,a,d", true},  {3, 0, "d,a,b,c", true},  {0, 4, "b,c,d,a", true},
        {0, 99, "b,c,d,a", true}, {2, 1, "a,c,b,d", true},  {1, 2, "a,b,c,d", true},
        {1, 1, "a,b,c,d", false}, {4, 0, "a,b,c,d", false}, {1, -1, "a,b,c,d", false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << test.from << " -> " << test.to);
        slides.removeAll();
        addNamed({"a", "b", "c", "d"});
        // Clearing and refilling the list reports too, so the log is emptied just before the move
        // under test.
        log.clear();
        slides.moveFromIndex(test.from, test.to);
        EXPECT_EQ(order().join(QLatin1Char(',')), QString::fromLatin1(test.expected));
        EXPECT_EQ(log.size(), test.reported ? 1 : 0);
    }
}

TEST_F(MapSlidesTest, BatchesReportOnceAndOnlyWhenSomethingChanged)
{
    slides.beginUpdate();
    slides.beginUpdate();
    slides.add();
    slides.add();
    // Closes only the inner batch. The report waits for the outermost end and then covers both
    // added slides at once.
    slides.endUpdate();
    EXPECT_TRUE(log.isEmpty());
    slides.endUpdate();
    EXPECT_EQ(log, list({"changed 2"}));
    EXPECT_EQ(document.changes.size(), 1);

    slides.beginUpdate();
    slides.endUpdate();
    slides.endUpdate(); // unbalanced: ignored
    EXPECT_EQ(log.size(), 1);
    // The surplus endUpdate() must not take the count below zero, or the next batch would start
    // from a wrong level.
    EXPECT_EQ(slides.updateCount(), 0);
}

TEST_F(MapSlidesTest, LoadingReportsOnlyAtItsEndsAndLeavesTheMapUnmodified)
{
    addNamed({"a"});
    log.clear();
    document.changes.clear();

    // Starting to load drops the slide a, which gives the first two log entries.
    slides.beginLoading();
    addNamed({"b", "c"});
    // The presenter still hears of this removal, but the delegate is told only at the end, when
    // just c is left.
    slides.removeAtIndex(0);
    slides.endLoading();

    EXPECT_EQ(log, list({"allDeleted", "changed 0", "deleted b", "changed 1"}));
    EXPECT_TRUE(document.changes.isEmpty());
    EXPECT_FALSE(slides.loading());
}

TEST_F(MapSlidesTest, WithoutDelegateNothingIsReported)
{
    slides.setDelegate(nullptr);
    slides.setPresenter(nullptr);
    addNamed({"a", "b"});
    slides.removeAtIndex(0);
    slides.removeAll();
    // With delegate and presenter both unset the edits still work, but the map is not marked as
    // changed either.
    EXPECT_TRUE(document.changes.isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
