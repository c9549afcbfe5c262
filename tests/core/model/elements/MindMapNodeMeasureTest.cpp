/*
 * Checks how large a topic becomes and which parts its size is made of. Text or style is changed,
 * validateNodeState measures again, and the result passes through stages: the text size, raised to
 * a minimum, grows by adornments and stacked blocks, then by the room of the border shape to
 * requiredSize(); style minimums lead to unstretchedSize(), and stretching to size(). Apart from
 * the test with real fonts, the numbers rest on the fixture's fixed metrics of 7 x 15 per
 * character, or 6 wide when wrapping. Wrapping and the choice of alignment are tested at the end.
 */
#include "core/model/ModelFakes.h"
#include "core/model/TextMeasurerFakes.h"

#include "core/model/elements/DiagramLink.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/support/ValueForms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void setBorderStyle(MindMapNode *topic, quint64 style)
{
    topic->style()->setPropCustomized(NodeStylePropBorderStyle, true);
    topic->style()->setBorderStyle(style);
}

// Returns a topic at the origin that is ready to be read. Without a parent it becomes a top-level
// topic; InsideOutlineNumberSitsBeforeTheText passes one to get a child.
MindMapNode *measuredTopic(MindMap &map, const QString &text, quint64 borderStyle,
                           MindMapNode *parent = nullptr)
{
    MindMapNode *topic = map.addMindMapNodeAsChild(parent, {});
    topic->setText(text, 1);
    topic->validateNodeState();
    setBorderStyle(topic, borderStyle);
    // The border shape is part of the size, so the first measurement no longer fits: "Idea" takes
    // 36 x 20 with sbsNone but 53.6 x 38.56 with sbsRectangle.
    topic->validateNodeState();
    return topic;
}

// Compares with a tolerance because sums with factors such as 0.6 and 0.41 are not exact in
// floating point.
void expectSize(const QSizeF &actual, const QSizeF &expected)
{
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

using MindMapNodeMeasureTest = FixedMetricsTest;

} // namespace

// Real fonts: the text is measured in the font the style sheet hands down.
TEST_F(MindMapNodeMeasureTest, TextIsMeasuredInTheTopicFont)
{
    // Takes the fixed metrics of the fixture away for this test, so the expectations below are
    // written relative to measured values and not as numbers.
    NodeTextMeasurer::setShared(nullptr);
    MindMap map;
    MindMapNode *shortTopic = measuredTopic(map, QStringLiteral("Idea"), sbsRoundRect);
    MindMapNode *longTopic = measuredTopic(map, QStringLiteral("Idea Idea Idea"), sbsRoundRect);
    // The font is dereferenced further down, so the test must stop here if there is none.
    ASSERT_TRUE(shortTopic->font().has_value());
    const QSizeF minSize = shortTopic->minSize();
    EXPECT_GT(minSize.height(), 0);
    EXPECT_GT(longTopic->textSize().width(), 2 * shortTopic->textSize().width());
    const QSizeF text = shortTopic->textSize();
    EXPECT_EQ(text,
              MindMapNode::calcAttributedStringSize(shortTopic->displayText(), *shortTopic->font())
                  .expandedTo(minSize));
    // Validation leaves nothing pending.
    EXPECT_EQ(shortTopic->updateState(), 0u);
    // A one-word topic with a round-rectangle outline.
    expectSize(shortTopic->size(),
               {text.width() + 16 + std::max(5.0, 0.6 * minSize.height()) + 3,
                text.height() + 16 + 0.41 * minSize.height()});

    MindMapNode *empty = measuredTopic(map, QString(), sbsRectangle);
    // An empty text still gets the minimum size, so a topic without content does not shrink to its
    // border.
    EXPECT_EQ(empty->textSize(), empty->minSize());
}

TEST_F(MindMapNodeMeasureTest, OutlineSizeFollowsTheBorderShape)
{
    // "Idea": text 28 x 15 raised to the minimum 12 x 16, so W = 28, H = 16 and minH = 16.
    const struct
    {
        // The value 42 at the end of the list comes out with the same size as sbsRectangle.
        quint64 borderStyle;
        // The rectangle is W + 16 + 0.6 x minH = 53.6 wide and H + 16 + 0.41 x minH = 38.56 high;
        // the rounded one is 3 wider. A circle takes the diagonal of the text plus 22.4, about
        // 54.65. The diamond encloses a box of 36 x 20 with sides of slope 0.577: its width is 36
        // + 20 / 0.577, and its height is that width times the slope, plus 6.4. The arrows add two
        // points of a quarter of the height, 2 x 9.64 = 19.28.
        QSizeF size;
    } cases[] = {
        {sbsRoundRect, {56.6, 38.56}},
        {sbsDropRoundRect, {56.6, 38.56}},
        {sbsHalfRound, {53.6 + 2 * 19.28 / 3, 38.56}},
        {sbsEllipse, {73.68, 44.96}},
        {sbsCircle, {std::sqrt(28.0 * 28 + 16 * 16) + 22.4, std::sqrt(28.0 * 28 + 16 * 16) + 22.4}},
        {sbsRectangle, {53.6, 38.56}},
        {sbsDiamond,
         {20 / double(0.57735026f) + 36,
          (20 / double(0.57735026f) + 36) * double(0.57735026f) + 6.4}},
        {sbsCloud, {44 * 1.3357664233576643, 32 * 1.4857142857142858}},
        {sbsRightArrow, {72.88, 38.56}},
        {sbsLeftArrow, {72.88, 38.56}},
        {sbsParallelogram, {72.88, 38.56}},
        {sbsNone, {36, 20}},
        {42, {53.6, 38.56}},
    };
    MindMap map;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.borderStyle);
        MindMapNode *topic = measuredTopic(map, QStringLiteral("Idea"), c.borderStyle);
        ASSERT_EQ(topic->textSize(), QSizeF(28, 16));
        expectSize(topic->size(), c.size);
        // These hold the same value as long as neither stretching nor a style minimum raises the
        // size.
        EXPECT_EQ(topic->requiredSize(), topic->size());
        // Half of what the outline adds in width, for example (53.6 - 28) / 2 = 12.8 for the
        // rectangle.
        EXPECT_NEAR(topic->contentInset(), (c.size.width() - 28) / 2, 1e-9);
    }
    // The radius is half the outline's height of 38.56.
    EXPECT_DOUBLE_EQ(measuredTopic(map, QStringLiteral("Idea"), sbsHalfRound)->halfRoundArcRadius(),
                     19.28);
    EXPECT_NEAR(measuredTopic(map, QStringLiteral("Idea"), sbsRightArrow)->borderShapeInset(),
                38.56 / 4, 1e-9);

    // A larger style minimum height widens the arrow's points.
    MindMapNode *tall = measuredTopic(map, QStringLiteral("Idea"), sbsRightArrow);
    tall->style()->setPropCustomized(NodeStylePropMinHeight, true);
    tall->style()->setMinHeight(60);
    tall->validateNodeState();
    // Each point is a quarter of the new height, 60 / 4 = 15, so the two add 30 to the rectangle's
    // width of 53.6.
    expectSize(tall->size(), {53.6 + 30, 60});

    // A baseline connection adds a point below an outline-less topic.
    map.style()->setPropCustomized(MindMapStylePropConnectionStyle, true);
    // This changes the style of the map and not of one topic, so it comes after the cases that
    // expect a height of 20 for sbsNone.
    map.style()->setConnectionStyle(1);
    expectSize(measuredTopic(map, QStringLiteral("Idea"), sbsNone)->size(), {36, 21});
}

TEST_F(MindMapNodeMeasureTest, StyleMinimumsRaiseTheNaturalSize)
{
    MindMap map;
    MindMapNode *topic = measuredTopic(map, QStringLiteral("a"), sbsRectangle);
    // Text 7 x 15 raised to 12 x 16.
    ASSERT_EQ(topic->textSize(), QSizeF(12, 16));
    const QSizeF required(12 + 16 + 9.6, 38.56);
    expectSize(topic->requiredSize(), required);

    topic->style()->setPropCustomized(NodeStylePropMinWidth, true);
    // A minimum below the required 37.6 has no effect; it can raise the size but not reduce it.
    topic->style()->setMinWidth(1);
    EXPECT_EQ(topic->unstretchedSize(), topic->requiredSize());
    topic->style()->setMinWidth(120);
    expectSize(topic->unstretchedSize(), {120, required.height()});

    // The height of 10 is less than the topic needs and is raised to 38.56, while the width of 150
    // is taken as given.
    topic->stretchToSize({150, 10});
    expectSize(topic->size(), {150, required.height()});
    // Goes back to the style minimum of 120, not to the required 37.6.
    topic->resetStretching();
    expectSize(topic->size(), {120, required.height()});

    // A circle stays square: both sides take the larger minimum.
    setBorderStyle(topic, sbsCircle);
    topic->validateNodeState();
    EXPECT_EQ(topic->size(), QSizeF(120, 120));
    topic->style()->setMinWidth(0);
    topic->validateNodeState();
    // The diagonal of 12 x 16 is 20, which makes 42.4 with the outline's room once the minimum
    // width is gone.
    const qreal side = std::sqrt(12.0 * 12 + 16 * 16) + 16 + 6.4;
    expectSize(topic->size(), {side, side});
}

TEST_F(MindMapNodeMeasureTest, AdornmentsAndBlocksAddTheirRoom)
{
    MindMap map;
    MindMapNode *topic = measuredTopic(map, QStringLiteral("Topic text"), sbsRectangle);
    ASSERT_EQ(topic->textSize(), QSizeF(70, 16));
    topic->setShowCheckbox(true);
    topic->setIconName(QStringLiteral("flag_green"));
    topic->linkToURL(QStringLiteral("https://example.org"));
    topic->setVoiceMemo(QStringLiteral("memo-1"));
    topic->setDate(QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    topic->setEmbeddedImageName(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    QList<MindMapText *> labels;
    for (const char *text : {"one", "second label", "third"}) {
        MindMapText *label = topic->addLabel();
        label->setText(QString::fromLatin1(text), 1);
        label->setNested(true);
        // The labels are validated before the topic, because their heights and required widths go
        // into the topic's size.
        label->validateState();
        labels.append(label);
    }
    topic->validateNodeState();
    ASSERT_NE(topic->iconContainer(), nullptr);
    ASSERT_NE(topic->embeddedImage(), nullptr);
    ASSERT_NE(topic->diagramLink(), nullptr);
    EXPECT_TRUE(topic->hasTextAdornments());
    EXPECT_FALSE(topic->isTextCollapsed());

    const QSizeF icons = topic->iconContainer()->size();
    const QSizeF link = topic->diagramLink()->icon()->size();
    const QSizeF picture = topic->embeddedImage()->size();
    ASSERT_GT(icons.width(), 0);
    ASSERT_GT(link.width(), 0);

    // Checkbox 23, icons and link mark with a gap of 5 each, voice memo 21.
    const QSizeF content = topic->calculateTextContentSize();
    EXPECT_EQ(content.width(), 70 + 23 + icons.width() + 5 + link.width() + 5 + 21);
    // The line is as high as its highest part.
    EXPECT_EQ(content.height(), std::max({16.0, icons.height(), link.height()}));

    // The date: a square mark as high as the text, a gap of 4, then the text (6 a character).
    const QString dateText = topic->dateText();
    ASSERT_FALSE(dateText.isEmpty());
    // A date of 10 characters, for example, would take 14 + 4 + 60 = 78.
    EXPECT_EQ(topic->dateTextSize(), QSizeF(14 + 4 + 6 * dateText.size(), 14));

    // Nested labels: their natural widths and heights, 10 + 3 per further label.
    qreal nestedHeight = 10 + 3 * 2;
    qreal nestedWidth = 0;
    for (MindMapText *label : labels) {
        nestedHeight += label->size().height();
        // The current width would not do here: the topic has already widened the labels to its
        // cell, and requiredWidth() still tells what a label needs by itself.
        nestedWidth = std::max(nestedWidth, label->requiredWidth());
    }
    expectSize(topic->nestedLabelsSize(), {nestedWidth, nestedHeight});

    // The blocks lie one above the other, so the widest sets the width while the heights below add
    // up.
    const qreal w
        = std::max({content.width(), nestedWidth, picture.width(), topic->dateTextSize().width()});
    const qreal h = content.height() + nestedHeight + 4 + picture.height() + 14 + 4;
    expectSize(topic->size(), {w + 16 + 9.6, h + 16 + 0.41 * 16});
    EXPECT_NEAR(topic->contentInset(), (topic->size().width() - w) / 2, 1e-9);

    // Nested labels are stacked in the cell below the content, widened to the cell.
    const qreal top = topic->calculateNestedLabelsTop();
    // Measured from the topic's centre, like the labels' relative locations; the divider check
    // below adds the location to get a place on the map.
    EXPECT_NEAR(top, content.height() / 2 + picture.height() / 2 + 9 - nestedHeight / 2, 1e-9);
    // The first label starts 10 below the top of the cell, and the divider lies in the middle of
    // that space, at 5.
    qreal y = top + 10;
    for (MindMapText *label : labels) {
        EXPECT_NEAR(label->relLocation().y(), y + label->size().height() / 2, 1e-9);
        EXPECT_NEAR(label->size().width(), w, 1e-9);
        y += label->size().height() + 3;
    }
    EXPECT_NEAR(topic->getNestedLabelsDividerYPos(), topic->location().y() + top + 5, 1e-9);

    // Stretching the topic widens the labels, but not what the topic needs.
    topic->stretchToSize({topic->size().width() + 50, 0});
    EXPECT_NEAR(labels[0]->size().width(), w + 50, 1e-9);
    // Measuring again drops the stretch. If the labels counted with their widened size, the topic
    // would keep the extra 50 for good.
    topic->includeNodeUpdateState(NodeUpdateSize);
    topic->validateNodeState();
    EXPECT_NEAR(topic->size().width(), w + 16 + 9.6, 1e-9);
}

TEST_F(MindMapNodeMeasureTest, InsideOutlineNumberSitsBeforeTheText)
{
    MindMap map;
    MindMapNode *theme = measuredTopic(map, QStringLiteral("Root"), sbsRectangle);
    MindMapNode *child = measuredTopic(map, QStringLiteral("Idea"), sbsRectangle, theme);
    // Hidden numbers are not built.
    EXPECT_EQ(child->autoNumberPath(), QStringLiteral(""));
    // The mark is 2 larger each way than its text, so an empty number still has a width of 2. The
    // content size in the next check does not count it.
    EXPECT_EQ(child->autoNumberIconSize(), QSizeF(2, 16));
    EXPECT_EQ(child->calculateTextContentSize(), QSizeF(28, 16));
    map.setAutoNumberStyle(1);
    // The empty path was already read above, so it has to be given up before validation can take
    // in the new style.
    child->invalidateAutoNumberPath();
    child->validateNodeState();
    EXPECT_EQ(child->autoNumberPath(), QStringLiteral("1"));
    EXPECT_EQ(child->autoNumberTextSize(), QSizeF(6, 14));
    EXPECT_EQ(child->autoNumberIconSize(), QSizeF(8, 16));
    EXPECT_TRUE(child->hasTextAdornments());
    // The number's mark of 8 and a gap of 5 go before the 28 of the text, which makes 41.
    EXPECT_EQ(child->calculateTextContentSize(), QSizeF(28 + 8 + 5, 16));
    expectSize(child->size(), {28 + 13 + 16 + 9.6, 38.56});
}

TEST_F(MindMapNodeMeasureTest, APictureAloneHasNoTextRoom)
{
    MindMap map;
    MindMapNode *topic = measuredTopic(map, QString(), sbsRectangle);
    topic->setEmbeddedImageName(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    topic->validateNodeState();
    ASSERT_NE(topic->embeddedImage(), nullptr);
    const QSizeF picture = topic->embeddedImage()->size();
    // With a picture in the topic, an empty text is no longer raised to the minimum size.
    EXPECT_EQ(topic->textSize(), QSizeF(0, 0));
    EXPECT_TRUE(topic->isTextCollapsed());
    // The outline adds 16 to the height here; the 0.41 x 16 that goes with a text line is left
    // out.
    expectSize(topic->size(), {picture.width() + 16 + 9.6, picture.height() + 16});

    // Only a date: no picture, so the text line keeps its gap above the date.
    MindMapNode *dated = measuredTopic(map, QString(), sbsRectangle);
    dated->setDate(QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    dated->validateNodeState();
    EXPECT_TRUE(dated->showsOnlyDate());
    EXPECT_EQ(dated->textSize(), QSizeF(0, 0));
    const QSizeF date = dated->dateTextSize();
    // The text line has no height, but its gap of 4 and the 0.41 x 16 still count, unlike in the
    // topic that has a picture.
    expectSize(dated->size(), {date.width() + 16 + 9.6, date.height() + 4 + 16 + 0.41 * 16});
}

TEST_F(MindMapNodeMeasureTest, MinimumSizeSetsTheArcAndRemeasures)
{
    MindMap map;
    MindMapNode *topic = measuredTopic(map, QStringLiteral("x"), sbsRectangle);
    topic->setMinSize({12, 16});
    // Setting the size that is already in force must not cause a new measurement.
    EXPECT_EQ(topic->updateState(), 0u);
    topic->setMinSize({10, 20});
    EXPECT_TRUE(topic->updateState() & NodeUpdateText);
    // Follows at once, before the text is measured again: (28.2 + 16) / 2 = 22.1. With a minimum
    // height of 16 the same formula gives the 19.28 of the half-round outline.
    EXPECT_DOUBLE_EQ(topic->halfRoundArcRadius(), (1.41 * 20 + 16) / 2);
    topic->validateNodeState();
    EXPECT_EQ(topic->textSize(), QSizeF(10, 20));
}

TEST_F(MindMapNodeMeasureTest, DefaultWrapOfLongLines)
{
    MindMap map;
    // 14 characters: ratio 98 / 16, not a wide line.
    MindMapNode *narrow = measuredTopic(map, QStringLiteral("aaaa bbbb cccc"), sbsRectangle);
    narrow->applyDefaultWrap();
    EXPECT_EQ(narrow->text(), QStringLiteral("aaaa bbbb cccc"));

    // Without a space nothing is wrapped unless forced.
    MindMapNode *word = measuredTopic(map, QString(140, u'x'), sbsRectangle);
    word->applyDefaultWrap();
    EXPECT_EQ(word->text(), QString(140, u'x'));

    // 140 characters: ratio 980 / 16 = 61.25, so the width is 1.2 x 980 / (61 / 30 + 2) = 294,
    // and no wrapped line is wider (6 a character when wrapping).
    QString words;
    while (words.size() < 140)
        words += QStringLiteral("word ");
    words.truncate(140);
    MindMapNode *wide = measuredTopic(map, words, sbsRectangle);
    ASSERT_EQ(wide->textSize(), QSizeF(980, 16));
    // The sum uses whole numbers for the ratio: 61 / 30 is 2, not 2.03, so the divisor is 4 and
    // 1176 / 4 gives 294. That leaves room for 49 characters in a line.
    wide->applyDefaultWrap();
    EXPECT_NE(wide->text(), words);
    const QStringList lines = wide->text().split(u'\n');
    EXPECT_GT(lines.size(), 1);
    for (const QString &line : lines)
        EXPECT_LE(6 * line.size(), 294) << line.toStdString();
    // Wrapping may turn spaces into line breaks but must not lose or reorder other characters, so
    // both are removed before comparing.
    EXPECT_EQ(wide->text().remove(u'\n').remove(u' '), QString(words).remove(u' '));
}

TEST_F(MindMapNodeMeasureTest, WrapWidthFollowsTheWrapState)
{
    MindMap map;
    MindMapNode *topic = measuredTopic(map, QStringLiteral("alpha beta gamma"), sbsRectangle);
    EXPECT_FALSE(topic->isWordWrapping());
    // Outside of wrapping, both limits are the measured width of the text, 16 characters at 7.
    EXPECT_EQ(topic->maxWrapWidth(), 112);
    EXPECT_EQ(topic->minWrapWidth(), 112);
    topic->wordWrappingStarted();
    ASSERT_TRUE(topic->isWordWrapping());
    // The widest word is 30 (6 a character).
    EXPECT_EQ(topic->minWrapWidth(), 30);
    EXPECT_GT(topic->maxWrapWidth(), 30);
    // The unbroken text needs 16 x 6 = 96 and does not fit into 60, so at least one break must
    // appear.
    topic->setWrapWidth(60);
    EXPECT_TRUE(topic->text().contains(u'\n'));
    topic->wordWrappingEnded();
    EXPECT_FALSE(topic->isWordWrapping());
}

TEST_F(MindMapNodeMeasureTest, AlignmentComesFromTheStyleElseTheLayout)
{
    MindMap map;
    MindMapNode *topic = measuredTopic(map, QStringLiteral("x"), sbsRectangle);
    topic->style()->setPropCustomized(NodeStylePropAlignment, true);
    // A customized style value of "auto" still leaves the choice to the alignment that the layout
    // has set.
    topic->style()->setAlignment(textAlignmentAuto);
    topic->setAutoAlignment(textAlignmentRight);
    EXPECT_EQ(topic->alignment(), textAlignmentRight);
    EXPECT_EQ(topic->displayTextAlignment(), textAlignmentRight);
    // With the switch off, "auto" means centred and the layout's value is ignored. The switch is
    // shared by the whole program and is therefore turned on again right after the check.
    setAutoTextAlignment(false);
    EXPECT_EQ(topic->alignment(), textAlignmentCenter);
    setAutoTextAlignment(true);
    topic->style()->setAlignment(textAlignmentLeft);
    // An explicit alignment in the style wins over the layout's textAlignmentRight, which is still
    // set.
    EXPECT_EQ(topic->alignment(), textAlignmentLeft);
}
