/*
 * Checks where the parts of a topic lie on the map and what a point on the map hits. The tests
 * fill a MindMap with topics, call validateNodeState where sizes matter, and compare origins,
 * rectangles and hit codes with numbers worked out by hand. Those numbers rest on the fixture's
 * fixed text metrics, 7 wide per character and 16 high, and on a topic's location being its
 * centre. The hit tests take their probe points from the same rectangles, so a change to the
 * layout rules can show up in both kinds of test.
 */
#include "core/model/ModelFakes.h"
#include "core/model/TextMeasurerFakes.h"

#include "core/geometry/RelationPath.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/styles/NodeStyle.h"
#include "core/support/ValueForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Callers run validateNodeState afterwards, before they read bounds, because the border shape is
// part of what a topic's size is made of.
void setBorderStyle(MindMapNode *topic, quint64 style)
{
    topic->style()->setPropCustomized(NodeStylePropBorderStyle, true);
    topic->style()->setBorderStyle(style);
}

// Alignment takes effect when the text is placed, so textBounds() follows this call without
// another validateNodeState; TextPlacementByAlignment relies on that.
void setAlignment(MindMapNode *topic, qint32 alignment)
{
    topic->style()->setPropCustomized(NodeStylePropAlignment, true);
    topic->style()->setAlignment(alignment);
}

// A topic at (200, 100) with text (91 x 16), checkbox, icon, hyperlink, voice memo, picture
// and date.
MindMapNode *adornedTopic(MindMap &map)
{
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {200, 100});
    setBorderStyle(topic, sbsRectangle);
    setAlignment(topic, textAlignmentCenter);
    topic->setText(QStringLiteral("Adorned topic"), 1);
    topic->setShowCheckbox(true);
    topic->setIconName(QStringLiteral("flag_green"));
    topic->linkToURL(QStringLiteral("https://example.org"));
    topic->setVoiceMemo(QStringLiteral("memo-1"));
    topic->setDate(QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    topic->setEmbeddedImageName(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    // The parts have to be in place before this call, as it works out the sizes that the origins
    // and rectangles are taken from.
    topic->validateNodeState();
    return topic;
}

// One hit zone of a topic with the code expected inside it. HitCodesOnAndJustOffEachPart probes
// its corners, centre and edges.
struct Part
{
    const char *name;
    // In map coordinates; the left and top edges belong to the part, the right and bottom edges do
    // not.
    QRectF rect;
    int code;
};

using MindMapNodeGeometryTest = FixedMetricsTest;

} // namespace

TEST_F(MindMapNodeGeometryTest, AdornmentsLineUpAroundTheText)
{
    MindMap map;
    MindMapNode *topic = adornedTopic(map);
    const QRectF text = topic->textBounds();
    // 13 characters at 7 each make 91. The test stops here if that fails, since the sums below use
    // 91 as a plain number.
    ASSERT_EQ(text.size(), QSizeF(91, 16));
    const QSizeF icons = topic->iconContainer()->size();
    const QSizeF link = topic->diagramLink()->icon()->size();
    const qreal midY = text.y() + text.height() / 2;

    // Left to right: icons, checkbox, text, link mark, voice memo; each 5 apart (the checkbox
    // takes 23).
    EXPECT_NEAR(topic->checkboxOrigin().x(), text.x() - 23, 1e-9);
    // The checkbox is 16 high, so its top lies 8 above the middle line of the text.
    EXPECT_NEAR(topic->checkboxOrigin().y(), midY - 8, 1e-9);
    EXPECT_NEAR(topic->iconOrigin().x(), text.x() - 23 - icons.width() - 5, 1e-9);
    EXPECT_NEAR(topic->iconOrigin().y(), midY - icons.height() / 2, 1e-9);
    EXPECT_NEAR(topic->diagramLinkOrigin().x(), text.x() + 91 + 5, 1e-9);
    EXPECT_NEAR(topic->diagramLinkOrigin().y(), midY - link.height() / 2, 1e-9);
    EXPECT_NEAR(topic->voiceMemoOrigin().x(), text.x() + 91 + 5 + link.width() + 5, 1e-9);
    EXPECT_NEAR(topic->voiceMemoOrigin().y(), midY - 8, 1e-9);
    // Centred text shifted by the difference of the side adornments.
    const qreal left = 23 + icons.width() + 5;
    // The voice memo's 21 is its width of 16 and a gap of 5.
    const qreal right = link.width() + 5 + 21;
    // The row of adornments and text is centred as a whole: it starts at 200 - (left + 91 + right)
    // / 2, and the text follows after left. That equals 200 - 45.5 plus half the surplus of the
    // left side.
    EXPECT_NEAR(text.x(), 200 - 91.0 / 2 + (left - right) / 2, 1e-9);

    // Top to bottom: picture, text line, date; 4 apart and centred on the location.
    const QRectF picture = topic->embeddedImageBounds();
    const QRectF date = topic->dateTextBounds();
    // Height of the text line together with its marks. It exceeds the 16 of the text when an icon
    // is higher, so the gaps of 4 are counted from this height and not from the text.
    const qreal content = topic->calculateTextContentSize().height();
    EXPECT_NEAR(picture.y() + picture.height() + 4, midY - content / 2, 1e-9);
    EXPECT_NEAR(midY + content / 2 + 4, date.y(), 1e-9);
    // The stack is centred from the picture's top to the date's bottom, so the text line itself
    // need not lie at y = 100.
    EXPECT_NEAR((picture.y() + date.y() + date.height()) / 2, 100, 1e-9);
    // Picture and date stay centred on x = 200; the side adornments that shift the text do not
    // move them.
    EXPECT_NEAR(picture.x() + picture.width() / 2, 200, 1e-9);
    EXPECT_NEAR(date.x() + date.width() / 2, 200, 1e-9);
}

TEST_F(MindMapNodeGeometryTest, TextPlacementByAlignment)
{
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {0, 0});
    setBorderStyle(topic, sbsRectangle);
    topic->setText(QStringLiteral("words"), 1);
    topic->setShowCheckbox(true);
    topic->setIconName(QStringLiteral("flag_green"));
    topic->setVoiceMemo(QStringLiteral("memo"));
    topic->validateNodeState();
    const qreal icons = topic->iconContainer()->size().width();
    // Text 35 (5 characters at 7), checkbox 23, icons with a gap of 5, voice memo 21, and 16 + 9.6
    // of room for the rectangle.
    const qreal width = 35 + 23 + icons + 5 + 21 + 16 + 9.6;
    ASSERT_NEAR(topic->size().width(), width, 1e-9);
    // Half of the outline's 16 + 9.6 = 25.6 lies on either side of the content.
    ASSERT_NEAR(topic->contentInset(), 12.8, 1e-9);
    // Stretched, so that the alignments part.
    topic->stretchToSize({width + 40, 0});

    const struct
    {
        qint32 alignment;
        // Expected left edge of the text in a topic centred on 0. The text is 35 wide, so without
        // adornments a centred text would start at -17.5.
        qreal x;
    } cases[] = {
        // Centred: shifted by half the difference of the side adornments.
        {textAlignmentCenter, -17.5 + (23 + icons + 5 - 21) / 2},
        // Left: after the inset and the left adornments.
        {textAlignmentLeft, -(width + 40) / 2 + 12.8 + 23 + icons + 5},
        // Right: the right adornments and the inset away from the right edge; the left ones
        // play no part.
        {textAlignmentRight, (width + 40) / 2 - 35 - 12.8 - 21},
    };
    for (const auto &c : cases) {
        setAlignment(topic, c.alignment);
        const QRectF text = topic->textBounds();
        EXPECT_NEAR(text.x(), c.x, 1e-9) << c.alignment;
        // The text keeps its vertical middle on the location whatever the alignment: half of 16
        // above y = 0.
        EXPECT_EQ(text.y(), -8) << c.alignment;
        EXPECT_EQ(text.size(), QSizeF(35, 16)) << c.alignment;
        EXPECT_EQ(topic->textOrigin(), text.topLeft()) << c.alignment;
    }

    // A checkbox and a link mark 16 wide balance each other.
    MindMapNode *linked = map.addMindMapNodeAsChild(nullptr, {100, 0});
    linked->setText(QStringLiteral("words"), 1);
    linked->setShowCheckbox(true);
    linked->linkToURL(QStringLiteral("https://example.org"));
    setAlignment(linked, textAlignmentCenter);
    linked->validateNodeState();
    ASSERT_EQ(linked->diagramLink()->icon()->size().width(), 16);
    // The checkbox takes 23 and the mark 16 + 5 = 21, so the text moves right by (23 - 21) / 2 =
    // 1, from 82.5 to 83.5.
    EXPECT_EQ(linked->textBounds().x(), 100 - 17.5 + (23 - 21) / 2);
}

TEST_F(MindMapNodeGeometryTest, HitCodesOnAndJustOffEachPart)
{
    MindMap map;
    MindMapNode *topic = adornedTopic(map);
    const QRectF bounds = topic->bounds();
    const QRectF date = topic->dateTextBounds();
    // The date row is split into two zones: a square as wide as the row is high for the calendar,
    // and the remainder for the text. The gap after the calendar therefore counts as date text.
    const Part parts[] = {
        {"checkbox", QRectF(topic->checkboxOrigin(), QSizeF(16, 16)), NodeHitCheckbox},
        {"icon", QRectF(topic->iconOrigin(), topic->iconContainer()->size()), NodeHitIcon},
        {"link", QRectF(topic->diagramLinkOrigin(), topic->diagramLink()->icon()->size()),
         NodeHitDiagramLink},
        {"voice memo", QRectF(topic->voiceMemoOrigin(), QSizeF(16, 16)), NodeHitVoiceMemo},
        {"picture", topic->embeddedImageBounds(), NodeHitEmbeddedImage},
        {"calendar", QRectF(date.x(), date.y(), date.height(), date.height()), NodeHitDateIcon},
        {"date text",
         QRectF(date.x() + date.height(), date.y(), date.width() - date.height(), date.height()),
         NodeHitDateText},
    };
    // Lands right beside a part. To the left of the date text that is the calendar, so the checks
    // below ask for a different code and not for NodeHitNode.
    const qreal off = 0.5;
    for (const Part &part : parts) {
        SCOPED_TRACE(part.name);
        const QRectF r = part.rect;
        ASSERT_FALSE(r.isEmpty());
        const qreal maxX = r.x() + r.width();
        const qreal maxY = r.y() + r.height();
        EXPECT_EQ(topic->getHitTestInfo(r.topLeft()), part.code);
        EXPECT_EQ(topic->getHitTestInfo({maxX - 0.01, maxY - 0.01}), part.code);
        EXPECT_EQ(topic->getHitTestInfo(r.center()), part.code);
        // The maximum edges belong to the neighbour.
        EXPECT_NE(topic->getHitTestInfo({maxX, r.center().y()}), part.code);
        EXPECT_NE(topic->getHitTestInfo({r.center().x(), maxY}), part.code);
        EXPECT_NE(topic->getHitTestInfo({r.x() - off, r.center().y()}), part.code);
        EXPECT_NE(topic->getHitTestInfo({r.center().x(), r.y() - off}), part.code);
    }
    // Between the parts and off the topic.
    EXPECT_EQ(topic->getHitTestInfo({date.x() - off, date.center().y()}), NodeHitNode);
    // The text has no code of its own and counts as plain topic.
    EXPECT_EQ(topic->getHitTestInfo(topic->textBounds().center()), NodeHitNode);
    EXPECT_EQ(topic->getHitTestInfo(bounds.topLeft()), NodeHitNode);
    EXPECT_EQ(topic->getHitTestInfo({bounds.x() - off, bounds.center().y()}), NodeHitOutside);
    // As with the parts, the right edge of the topic is already outside.
    EXPECT_EQ(topic->getHitTestInfo({bounds.x() + bounds.width(), bounds.center().y()}),
              NodeHitOutside);

    // A contact's picture as link mark: its margins do not count as the mark.
    MindMapNode *contact = map.addMindMapNodeAsChild(nullptr, {0, 300});
    contact->setText(QStringLiteral("Ann"), 1);
    contact->linkToPhoneContact(QStringLiteral("contact-1"),
                                QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    contact->validateNodeState();
    const NodeIcon *mark = contact->diagramLink()->icon();
    ASSERT_EQ(mark->hMargin(), 3);
    const QRectF markRect(contact->diagramLinkOrigin(), mark->size());
    // Margins of 3 on both sides take up 6, so a mark of that width or less would leave nothing to
    // hit.
    ASSERT_GT(markRect.width(), 6);
    const qreal markMidY = markRect.center().y();
    EXPECT_EQ(contact->getHitTestInfo({markRect.x() + 2.5, markMidY}), NodeHitNode);
    // The zone runs from 3 after the left edge up to, but not including, 3 before the right edge,
    // which is why the probe at right() - 3 misses.
    EXPECT_EQ(contact->getHitTestInfo({markRect.x() + 3, markMidY}), NodeHitDiagramLink);
    EXPECT_EQ(contact->getHitTestInfo({markRect.right() - 3.5, markMidY}), NodeHitDiagramLink);
    EXPECT_EQ(contact->getHitTestInfo({markRect.right() - 3, markMidY}), NodeHitNode);

    // Without a date the rest of the topic is plain.
    MindMapNode *plain = map.addMindMapNodeAsChild(nullptr, {0, 0});
    plain->setText(QStringLiteral("plain"), 1);
    plain->validateNodeState();
    EXPECT_EQ(plain->getHitTestInfo({0, 0}), NodeHitNode);
}

TEST_F(MindMapNodeGeometryTest, ShapedTopicsAreHitInsideTheirShapeOnly)
{
    const struct
    {
        quint64 style;
        // Whether a point 0.5 inside the top left corner of the bounds hits the shape. A rounded
        // rectangle still counts as hit there, while the ellipse, circle and diamond leave that
        // corner free.
        bool cornerHits;
    } cases[] = {{sbsRectangle, true},
                 {sbsEllipse, false},
                 {sbsCircle, false},
                 {sbsDiamond, false},
                 {sbsRoundRect, true}};
    MindMap map;
    for (const auto &c : cases) {
        MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {50, 50});
        setBorderStyle(topic, c.style);
        topic->setText(QStringLiteral("shape"), 1);
        topic->validateNodeState();
        const QRectF bounds = topic->bounds();
        EXPECT_EQ(topic->hitTest(bounds.topLeft() + QPointF(0.5, 0.5)), c.cornerHits) << c.style;
        EXPECT_TRUE(topic->hitTest({50, 50})) << c.style;
        EXPECT_FALSE(topic->hitTest({bounds.x() + bounds.width(), 50})) << c.style;
        // An invisible topic is not hit even at its centre. The topics of earlier rounds stay on
        // the same spot, but hitTest asks one topic and so they do not disturb the next round.
        topic->setVisible(false);
        EXPECT_FALSE(topic->hitTest({50, 50})) << c.style;
    }
}

TEST_F(MindMapNodeGeometryTest, PerformHitTestAsksChildrenFirstAndSkipsTheExcludedTopic)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
    // The theme and these two children share one spot, so the search order alone decides which of
    // them is found.
    MindMapNode *first = map.addMindMapNodeAsChild(theme, {0, 0});
    MindMapNode *second = map.addMindMapNodeAsChild(theme, {0, 0});
    MindMapNode *far = map.addMindMapNodeAsChild(theme, {500, 0});
    for (MindMapNode *node : {theme, first, second, far}) {
        node->setText(QStringLiteral("t"), 1);
        node->validateNodeState();
    }
    // The child added last is found before its sibling, and both come before the parent.
    EXPECT_EQ(theme->performHitTest({0, 0}, nullptr, false), second);
    EXPECT_EQ(theme->performHitTest({0, 0}, second, false), first);
    // Excluding a topic does not exclude its children: the theme is skipped, yet the search still
    // goes down to far.
    EXPECT_EQ(theme->performHitTest({500, 0}, theme, false), far);
    EXPECT_EQ(theme->performHitTest({2000, 0}, nullptr, false), nullptr);
    second->setVisible(false);
    EXPECT_EQ(theme->performHitTest({0, 0}, nullptr, false), first);

    // The last argument decides whether elements inside a topic can be found. With false the label
    // is ignored and the topic that holds it is returned.
    FakeContained *label = addFake(first, ElementTypeText);
    label->setRelLocation({0, 0});
    EXPECT_EQ(theme->performHitTest({0, 0}, nullptr, true), label);
    EXPECT_EQ(theme->performHitTest({0, 0}, nullptr, false), first);
}

TEST_F(MindMapNodeGeometryTest, MarkersAreHitUnlessTheirOwnerIsSelected)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
    MindMapNode *branch = map.addMindMapNodeAsChild(theme, {200, 0});
    MindMapNode *leaf = map.addMindMapNodeAsChild(branch, {300, 0});
    MindMapNode *hidden = map.addMindMapNodeAsChild(theme, {200, 100});
    for (MindMapNode *node : {theme, branch, leaf, hidden}) {
        node->setText(QStringLiteral("t"), 1);
        node->validateNodeState();
    }
    branch->setCollapsed(true);
    hidden->setIsHidden(true);
    // The path is set by hand so that the unhide marker has a known place, the end of the line at
    // (150, 100).
    hidden->parentRelation()->relationPath().setStraightLine({0, 0}, {150, 100});

    ASSERT_EQ(branch->collapseMarkerDirection(), 1);
    const QRectF collapse = branch->getCollapseMarkerBounds();
    // The marker is 16 wide and touches the side of the branch that faces the theme: its centre is
    // half the topic's width plus 8 to the left of x = 200.
    EXPECT_NEAR(collapse.center().x(), 200 - (branch->size().width() + 16) / 2, 1e-9);
    EXPECT_EQ(theme->performMarkerHitTest(collapse.center()), branch);
    EXPECT_EQ(theme->performMarkerHitTest(collapse.topLeft() - QPointF(0.5, 0)), nullptr);
    branch->setIsSelected(true);
    EXPECT_EQ(theme->performMarkerHitTest(collapse.center()), nullptr);

    // 16 x 16 around the end of the line: 150 - 8 = 142 and 100 - 8 = 92.
    EXPECT_EQ(hidden->getUnhideMarkerBounds(), QRectF(142, 92, 16, 16));
    EXPECT_EQ(theme->performMarkerHitTest({150, 100}), hidden);
    // For a hidden topic the selection of its relation counts, whereas the collapse marker above
    // went by the selection of the topic itself.
    hidden->parentRelation()->setIsSelected(true);
    EXPECT_EQ(theme->performMarkerHitTest({150, 100}), nullptr);
}

TEST_F(MindMapNodeGeometryTest, CollapseMarkerSide)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
    MindMapNode *leftChild = map.addMindMapNodeAsChild(theme, {-100, 0});
    MindMapNode *rightChild = map.addMindMapNodeAsChild(theme, {100, 0});
    EXPECT_EQ(leftChild->collapseMarkerDirection(), -1);
    EXPECT_EQ(rightChild->collapseMarkerDirection(), 1);
    // A flow set on the topic overrides the side it lies on: 0x2 gives -1 although the topic is to
    // the right of the theme, and 0x1 gives 1 for the left one.
    rightChild->setAutoLayoutFlow(0x2);
    EXPECT_EQ(rightChild->collapseMarkerDirection(), -1);
    leftChild->setAutoLayoutFlow(0x1);
    EXPECT_EQ(leftChild->collapseMarkerDirection(), 1);
    // With the tools on, the left topic goes back to -1 although its flow is still 0x1. The switch
    // is shared by the whole program, so it has to be turned off again before other tests run.
    setTopicHasCollapseHideTools(true);
    EXPECT_EQ(leftChild->collapseMarkerDirection(), -1);
    setTopicHasCollapseHideTools(false);
}

TEST_F(MindMapNodeGeometryTest, LocationBoundsAndDefaultPlaces)
{
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {0, 0});
    topic->setText(QStringLiteral("t"), 1);
    topic->validateNodeState();
    // A coordinate that is not a number must not reach the location: x comes out as 0 while y
    // still takes the 7.
    topic->setLocation({std::numeric_limits<double>::quiet_NaN(), 7});
    EXPECT_EQ(topic->location(), QPointF(0, 7));
    EXPECT_TRUE(topic->updateState() & NodeUpdateSize);
    topic->validateNodeState();
    EXPECT_EQ(topic->bounds().center(), QPointF(0, 7));
    EXPECT_EQ(topic->bounds().size(), topic->size());

    // A new element sits centred above the topic, 5 points away.
    topic->stretchToSize({topic->size().width(), 40});
    auto label = std::make_shared<FakeContained>(topic, ElementTypeText, false, QSizeF(30, 20));
    topic->assignDefaultLocation(label.get());
    // Relative to the topic's centre: half the topic's height 20, the gap 5 and half the label's
    // height 10 add up to 35 upwards.
    EXPECT_EQ(label->relLocation(), QPointF(0, -35));

    EXPECT_EQ(MindMapNode::boundsOfMindMapNodes({}, false, true), QRectF());
    MindMapNode *other = map.addMindMapNodeAsChild(nullptr, {100, 7});
    other->validateNodeState();
    const QRectF both = MindMapNode::boundsOfMindMapNodes({topic, other}, false, false);
    EXPECT_DOUBLE_EQ(both.left(), topic->bounds().left());
    EXPECT_DOUBLE_EQ(both.right(), other->bounds().right());
    other->setVisible(false);
    // The second argument decides whether invisible topics count; with false the result shrinks to
    // the one visible topic.
    EXPECT_EQ(MindMapNode::boundsOfMindMapNodes({topic, other}, false, false), topic->bounds());
    EXPECT_EQ(MindMapNode::boundsOfMindMapNodes({topic, other}, true, false), both);

    // A label on the line to the parent counts only with the relations.
    MindMapNode *child = map.addMindMapNodeAsChild(topic, {0, 100});
    child->validateNodeState();
    addFake(child->parentRelation(), ElementTypeText)->setAbsLocation({0, 500});
    EXPECT_EQ(MindMapNode::boundsOfMindMapNodes({child}, false, false), child->bounds());
    // With the relations included, the label placed at y = 500 extends the rectangle to 505, far
    // below the child at y = 100.
    EXPECT_EQ(MindMapNode::boundsOfMindMapNodes({child}, false, true).bottom(), 505);

    // Moves other as well, although it is invisible at this point.
    MindMapNode::translateMindMapNodes({topic, other}, 10, -7);
    EXPECT_EQ(topic->location(), QPointF(10, 0));
    EXPECT_EQ(other->location(), QPointF(110, 0));
}
