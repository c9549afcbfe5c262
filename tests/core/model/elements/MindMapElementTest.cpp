/*
 * Checks what topics, links and contained elements have in common: identity, type codes, z-order,
 * hit testing, ownership and the messages sent on removal. Contained elements live in their
 * container's list, where a later entry lies on top, and their relative location counts from the
 * container's own. FakeContained gives them a fixed 10 x 10 size, so rectangles and offsets come
 * out as exact numbers, and counts how often they are validated.
 */
#include "core/model/ModelFakes.h"

#include <gtest/gtest.h>

namespace {

TEST(MindMapElementTest, IdentityIsCreatedOnFirstRequestAndMarksTheMap)
{
    RecordingDocument document;
    MindMap map(&document);
    MindMapNode *topic = addTheme(map);

    EXPECT_FALSE(topic->hasGuid());
    // A topic without identity matches nothing, not even an empty string; otherwise any two such
    // topics would pass for the same one.
    EXPECT_FALSE(topic->hasEqualGuid(QString()));
    const QString guid = topic->guid();
    EXPECT_FALSE(guid.isEmpty());
    // Creating the identity is a change to store, so the first request marks the document once.
    // The second returns the same value and adds no mark.
    EXPECT_EQ(document.changes.size(), 1);
    EXPECT_EQ(topic->guid(), guid);
    EXPECT_EQ(document.changes.size(), 1);
    EXPECT_TRUE(topic->hasEqualGuid(guid));

    // An empty string counts as no identity, so the next request makes a new one and marks the
    // document again, from 1 to 2.
    topic->setGuid(QStringLiteral(""));
    EXPECT_FALSE(topic->hasGuid());
    EXPECT_NE(topic->guid(), guid);
    EXPECT_EQ(document.changes.size(), 2);

    // Stored identities never mark the map.
    topic->setGuid(QStringLiteral("fixed"));
    EXPECT_EQ(topic->guid(), QStringLiteral("fixed"));
    EXPECT_EQ(document.changes.size(), 2);
}

TEST(MindMapElementTest, TypeCodesAndLinkTypes)
{
    MindMap map;
    MindMapNode *topic = addTheme(map);
    CrossLink *crossLink = addCrossLink(map);
    ParentRelation *parentRelation = topic->parentRelation();
    NodeGroup *group = map.createNodeGroupLoading({topic});
    MindMapText *label = topic->addLabel();
    MindMapImage *image = topic->addCustomImage(QStringLiteral("AB"), QString());
    const QList<std::pair<MindMapElement *, int>> codes {
        {topic, 1}, {crossLink, 2}, {parentRelation, 4}, {image, 8}, {label, 16}, {group, 32}};
    // Each code is a different single bit, and just the cross-link (2) and the parent relation (4)
    // count as links.
    for (const auto &[element, code] : codes) {
        EXPECT_EQ(element->elementType(), code);
        EXPECT_EQ(element->isLinkType(), code == 2 || code == 4) << code;
    }
    EXPECT_EQ(topic->asNode(), topic);
    EXPECT_EQ(crossLink->asNode(), nullptr);
    EXPECT_EQ(parentRelation->node(), topic);
    EXPECT_EQ(label->container(), topic);
    // Given as "AB" and returned in lower case.
    EXPECT_EQ(image->imageHash(), QStringLiteral("ab"));
}

// Nested labels and the other contained elements keep separate z-orders in one list.
TEST(MindMapElementTest, ZOrderStepsSkipTheOtherKind)
{
    // A step moves an element past the next one of its own kind, whatever lies between. Element 1
    // forward passes nested label 3 and gives 0, 2, 3, 1; picture 2 backward passes free label 0
    // and gives 2, 0, 1, 3. With none of its kind further on, the list stays as it is.
    struct Case
    {
        const char *name;
        int moved;
        bool forward;
        QList<int> expected;
    };
    // Starting list: 0 free label, 1 nested label, 2 picture, 3 nested label.
    const QList<Case> cases {
        {"nested forward", 1, true, {0, 2, 3, 1}},
        {"free label forward", 0, true, {1, 2, 0, 3}},
        {"picture backward", 2, false, {2, 0, 1, 3}},
        {"last nested forward", 3, true, {0, 1, 2, 3}},
        {"first free backward", 0, false, {0, 1, 2, 3}},
        {"first nested backward", 1, false, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        MindMap map;
        MindMapNode *topic = addTheme(map);
        // A braced list is evaluated from left to right, so the positions in `elements` match the
        // container's starting order.
        QList<ContainedElement *> elements {
            addFake(topic, ElementTypeText, false), addFake(topic, ElementTypeText, true),
            addFake(topic, ElementTypeImage, false), addFake(topic, ElementTypeText, true)};
        if (c.forward)
            elements.at(c.moved)->orderForward();
        else
            elements.at(c.moved)->orderBackward();
        // Writes the container's present order as the starting numbers of its elements.
        QList<int> order;
        for (const auto &element : topic->containedElements())
            order.append(int(elements.indexOf(element.get())));
        EXPECT_EQ(order, c.expected) << c.name;
    }
}

TEST(MindMapElementTest, ReorderingIgnoresInvalidTargets)
{
    MindMap map;
    MindMapNode *topic = addTheme(map);
    ContainedElement *a = addFake(topic, ElementTypeText);
    ContainedElement *b = addFake(topic, ElementTypeText);
    CrossLink *elsewhere = addCrossLink(map);
    // Built with another container and not added to any list, so it has no index and no neighbours
    // to step past.
    auto stranger = std::make_shared<FakeContained>(elsewhere, ElementTypeText);

    // With two elements, 2 and 5 lie outside the list, NotFound is no position at all and 0 is
    // where the element already is. None of them may change the order.
    for (qsizetype index : {NotFound, qsizetype(2), qsizetype(5), qsizetype(0)})
        topic->moveContainedElement(a, index);
    topic->moveContainedElement(stranger.get(), qsizetype(0));
    EXPECT_EQ(a->indexInContainer(), 0);
    EXPECT_EQ(stranger->indexInContainer(), NotFound);
    EXPECT_EQ(stranger->nextOrderedIndex(), NotFound);
    EXPECT_EQ(stranger->previousOrderedIndex(), NotFound);

    // A valid move: taking the first element to position 1 shifts the other down to 0.
    topic->moveContainedElement(a, qsizetype(1));
    EXPECT_EQ(topic->indexOfContainedElement(b), 0);
    EXPECT_EQ(topic->indexOfContainedElement(a), 1);
}

TEST(MindMapElementTest, HitTestingFindsTheTopmostElement)
{
    MindMap map;
    MindMapNode *topic = addTheme(map);
    ContainedElement *lower = addFake(topic, ElementTypeText);
    ContainedElement *upper = addFake(topic, ElementTypeImage);
    // The lower box runs from -5 to 5 on both axes and the upper one from -1 to 9, so they overlap
    // at (2, 2).
    lower->setRelLocation({0, 0});
    upper->setRelLocation({4, 4});

    EXPECT_EQ(topic->hitTestContainedElements({2, 2}, nullptr), upper);
    // The second argument continues the search below that element, which lets a caller step down
    // through a stack.
    EXPECT_EQ(topic->hitTestContainedElements({2, 2}, upper), lower);
    EXPECT_EQ(topic->hitTestContainedElements({-4, -4}, nullptr), lower);
    // The maximum edges are outside.
    EXPECT_EQ(topic->hitTestContainedElements({9, 9}, nullptr), nullptr);
    // From the lower box's -5 to the upper box's 9 makes 14 on each axis.
    EXPECT_EQ(topic->unionContainedElementBounds({}), QRectF(-5, -5, 14, 14));
    EXPECT_TRUE(topic->hasCustomImages());
}

TEST(MindMapElementTest, MovingAContainedElementBetweenContainers)
{
    MindMap map;
    MindMapNode *first = addTheme(map);
    MindMapNode *second = addTheme(map);
    // Gives the second topic one element already, so the arriving label must be appended at index
    // 1.
    addFake(second, ElementTypeImage);
    FakeContained *label = addFake(first, ElementTypeText);
    label->setRelLocation({30, 40});

    // Linking to the present container does nothing: the label keeps its place and is not
    // validated.
    label->linkToContainer(first);
    EXPECT_EQ(label->container(), first);
    EXPECT_EQ(label->relLocation(), QPointF(30, 40));
    EXPECT_EQ(label->validations, 0);

    label->linkToContainer(second);
    // The label leaves the first topic's list in the same step, so it is not listed twice. Its old
    // offset (30, 40) is dropped for a new place that depends on both heights.
    EXPECT_EQ(label->container(), second);
    EXPECT_FALSE(first->hasContainedElements());
    EXPECT_EQ(label->indexInContainer(), 1);
    // The new topic places it centred above itself, 5 points away.
    EXPECT_EQ(label->relLocation(), QPointF(0, -((10 + second->size().height()) / 2 + 5)));
    EXPECT_EQ(label->validations, 1);
}

TEST(MindMapElementTest, ContainedElementsFollowTheirContainer)
{
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {100, 50});
    map.rethinkCentralThemes();
    std::weak_ptr<ContainedElement> watch;
    {
        FakeContained *label = addFake(topic, ElementTypeText);
        watch = std::static_pointer_cast<ContainedElement>(label->shared_from_this());
        label->setAbsLocation({110, 40});
        // Stored relative to the topic at (100, 50): 110 - 100 = 10 and 40 - 50 = -10.
        EXPECT_EQ(label->relLocation(), QPointF(10, -10));
        EXPECT_EQ(label->location(), QPointF(110, 40));
        EXPECT_TRUE(label->isVisible());
        topic->setIsHidden(true);
        EXPECT_FALSE(label->isVisible());
    }
    // The list was the only owner.
    watch.lock()->remove();
    // The pointer from lock() keeps the element alive while remove() runs and is gone at the end
    // of that statement, so the check has to come after it.
    EXPECT_TRUE(watch.expired());

    auto loose = std::make_shared<FakeContained>(addCrossLink(map), ElementTypeText);
    // remove() has to cope with an element that no list holds. Afterwards it still takes a
    // location but does not count as visible.
    loose->remove();
    loose->setAbsLocation({3, 4});
    EXPECT_EQ(loose->location(), QPointF(3, 4));
    EXPECT_FALSE(loose->isVisible());
}

TEST(MindMapElementTest, RemovingFromALineReportsBoundsWithoutElement)
{
    CallLog log;
    RecordingNodeEditor editor(&log);
    MindMap map;
    CrossLink *link = addCrossLink(map);
    ContainedElement *label = addFake(link, ElementTypeText);
    // Cleared first, so that a later true can only come from the removal.
    map.setNeedsLayout(false);
    map.setNodeEditor(&editor);
    // Drops whatever attaching the editor has logged, leaving just the entries of the removal to
    // compare.
    log.clear();

    link->removeContainedElement(label);
    EXPECT_TRUE(map.needsLayout());
    // Nothing is focused, so the element handed on (none) is the focused one.
    EXPECT_EQ(log, (CallLog {"editor.mindMapChanged", "editor.updateElementTools nil"}));

    addFake(link, ElementTypeText);
    addFake(link, ElementTypeImage);
    link->removeAllContainedElements();
    EXPECT_FALSE(link->hasContainedElements());
    // Detached so that the map has no editor to call while it is torn down.
    map.setNodeEditor(nullptr);
}

} // namespace
