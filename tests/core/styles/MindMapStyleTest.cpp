/*
 * Checks how a map's style layers work together: a levelled default style at the bottom, a
 * document-wide style above it and element styles on top. A read starts at the top and falls
 * through to the first layer that has the property customised; the last layer answers its stored
 * value even without the bit. Changes travel the other way, from an element style to the map style
 * listening to it and on to that style's listeners, and are held back between beginUpdate() and
 * endUpdate(). The remaining tests cover reset, assign, equality and element styles that outlive
 * their map style.
 */
#include "core/styles/MindMapStyle.h"
#include "core/styles/LeveledMindMapStyle.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/StyleTestSupport.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

namespace {

// A map's stack: the levelled default style, the document-wide layer above it, and one element
// style of each kind parented on that layer.
struct MapStack
{
    // Built from the bottom up, since each layer takes its parent when it is created: first the
    // default style, then the document on top of it, then the element styles on the document's own
    // styles.
    MapStack()
    {
        const auto leveledNodes = defaultStyle->leveledNodeStyle();
        // The levels must exist before the entries are indexed, as a new container holds only
        // entry 0.
        leveledNodes->setNumberOfLevels(3);
        leveledNodes->styles()[0]->setBorderStyle(sbsEllipse);
        leveledNodes->styles()[1]->setBorderStyle(sbsRectangle);
        leveledNodes->styles()[2]->setBorderStyle(sbsNone);
        const auto leveledRelations = defaultStyle->leveledRelationStyle();
        leveledRelations->setNumberOfLevels(2);
        // Only the second relation entry is changed; the first keeps the cable line it was created
        // with, which the level table below relies on.
        leveledRelations->styles()[1]->setLineStyle(penSolidThin);
        defaultStyle->textStyle()->setTextColor(Qt::darkGray);

        document = MindMapStyle::create(defaultStyle);
        topic = std::make_shared<NodeStyle>(document->nodeStyleBase());
        relation = std::make_shared<RelationStyle>(document->parentRelationStyleBase());
        crossLink = std::make_shared<RelationStyle>(document->crossLinkStyle());
        label = std::make_shared<TextStyle>(document->textStyle());
    }

    // Moves the topic and its relation to the same node level. The relation takes it through
    // assignNodeLevel(), which counts differently from setLevel(): node level 1 still resolves to
    // relation entry 0, and node level 2 to entry 1.
    void setNodeLevel(qint64 level)
    {
        topic->setLevel(level);
        relation->assignNodeLevel(level);
    }

    // Initialised here, so it is ready before the constructor body starts to configure it.
    std::shared_ptr<LeveledMindMapStyle> defaultStyle = LeveledMindMapStyle::createDefault();
    std::shared_ptr<MindMapStyle> document;
    std::shared_ptr<NodeStyle> topic;
    std::shared_ptr<RelationStyle> relation;
    std::shared_ptr<RelationStyle> crossLink;
    std::shared_ptr<TextStyle> label;
};

// The map style never looks inside a pattern for these rules: an opaque handle is enough.
std::shared_ptr<PatternInfo> patternHandle()
{
    // The aliasing constructor shares ownership of the int while pointing at it as a PatternInfo,
    // so releasing the handle frees an int. The result may be compared but not dereferenced. Two
    // handles alive at the same time have different addresses and therefore count as different
    // patterns.
    const auto owner = std::make_shared<int>(0);
    return std::shared_ptr<PatternInfo>(owner, reinterpret_cast<PatternInfo *>(owner.get()));
}

} // namespace

TEST(MindMapStyle, FreshDefaultStyle)
{
    const auto style = LeveledMindMapStyle::createDefault();
    EXPECT_EQ(style->parentStyle(), nullptr);
    EXPECT_EQ(style->connectionStyle(), connectionStyleCentered);
    EXPECT_EQ(style->backgroundColor(), normalizedWhiteColor());
    EXPECT_EQ(style->backgroundPattern(), nullptr);
    EXPECT_FALSE(style->useBackgroundPattern());
    EXPECT_TRUE(isNormalizedClearColor(style->checkboxColor()));
    EXPECT_TRUE(isNormalizedClearColor(style->noteIndicatorColor()));
    // The indicator colours start out as the clear colour without a customisation bit, and that
    // combination means tinted.
    EXPECT_TRUE(style->tintedCheckboxColor());
    EXPECT_TRUE(style->tintedNoteIndicatorColor());
    EXPECT_FALSE(style->isStored());

    // The cross-link line follows the level-0 parent relation (cable) with a single arrow.
    EXPECT_EQ(style->crossLinkStyle()->lineStyle(), penWideCable);
    EXPECT_EQ(style->crossLinkStyle()->targetArrowStyle(), relationArrowSingle);
    EXPECT_EQ(style->leveledNodeStyle()->numberOfLevels(), 1);
    // The default style listens to its own element styles; this is how their changes reach whoever
    // listens to the map style.
    EXPECT_EQ(style->nodeStyleBase()->listener(), style.get());
    EXPECT_EQ(style->textStyle()->listener(), style.get());
}

TEST(MindMapStyle, DocumentLayerParentsItsElementStylesOnTheDefaultStyle)
{
    MapStack stack;
    EXPECT_EQ(stack.document->parentStyle(), stack.defaultStyle);
    EXPECT_EQ(stack.document->nodeStyle()->parentStyle(), stack.defaultStyle->nodeStyleBase());
    EXPECT_EQ(stack.document->parentRelationStyle()->parentStyle(),
              stack.defaultStyle->parentRelationStyleBase());
    EXPECT_EQ(stack.document->crossLinkStyle()->parentStyle(),
              stack.defaultStyle->crossLinkStyle());
    EXPECT_EQ(stack.document->textStyle()->parentStyle(), stack.defaultStyle->textStyle());
    // Its own cross-link style stores the derived line but takes nothing from it while the bit
    // is clear.
    EXPECT_EQ(stack.crossLink->lineStyle(), penWideCable);

    // Without a default style below, the document's element styles end their chains themselves and
    // answer from their own stored values.
    const auto parentless = MindMapStyle::create();
    EXPECT_EQ(parentless->nodeStyle()->parentStyle(), nullptr);
    EXPECT_EQ(parentless->parentRelationStyle()->parentStyle(), nullptr);
}

TEST(MindMapStyle, TopicResolvesByLevelThroughTheStack)
{
    MapStack stack;
    // Node level 1 already uses node entry 1 while its relation still draws the cable of relation
    // entry 0. Level 7 lies past the end of both lists and gives the same answers as level 2.
    const struct
    {
        qint64 level;
        quint64 border;
        double width;
        qint32 relationLine;
    } cases[] = {
        {0, sbsEllipse, 2.5, penCable},
        {1, sbsRectangle, 1.5, penCable},
        {2, sbsNone, 1.0, penSolidThin},
        {7, sbsNone, 1.0, penSolidThin},
    };
    for (const auto &c : cases) {
        stack.setNodeLevel(c.level);
        EXPECT_EQ(stack.topic->borderStyle(), c.border) << c.level;
        EXPECT_EQ(stack.topic->borderWidth(), c.width) << c.level;
        EXPECT_EQ(stack.relation->lineStyle(), c.relationLine) << c.level;
    }

    // The document layer wins over the sheet at every level, the topic over both.
    stack.document->nodeStyle()->changeBorderStyle(sbsCloud);
    stack.setNodeLevel(1);
    EXPECT_EQ(stack.topic->borderStyle(), quint64(sbsCloud));
    stack.topic->changeBorderStyle(sbsDiamond);
    EXPECT_EQ(stack.topic->borderStyle(), quint64(sbsDiamond));
    // Going back to the document's value drops the topic's own customisation.
    stack.topic->changeBorderStyle(sbsCloud);
    EXPECT_FALSE(stack.topic->isPropCustomized(NodeStylePropBorderStyle));

    EXPECT_EQ(stack.label->textColor(), QColor(Qt::darkGray));
    EXPECT_EQ(stack.crossLink->targetArrowStyle(), relationArrowSingle);
}

TEST(MindMapStyle, MapPropertiesResolveThroughTheParentStyle)
{
    MapStack stack;
    // The last style of the chain answers its stored value, but only a customised one counts
    // as defined.
    stack.defaultStyle->setCheckboxColor(Qt::green);
    EXPECT_EQ(stack.document->checkboxColor(), QColor(Qt::green));
    // Still tinted although green is answered: tinting asks whether the colour is defined, and no
    // layer has the bit yet.
    EXPECT_TRUE(stack.document->tintedCheckboxColor());
    stack.defaultStyle->setPropCustomized(MindMapStylePropCheckboxColor, true);
    EXPECT_TRUE(stack.document->isPropDefined(MindMapStylePropCheckboxColor));
    EXPECT_FALSE(stack.document->tintedCheckboxColor());
    // The document now answers for itself, and its stored colour is still the initial clear
    // colour, so the green below is hidden.
    stack.document->setPropCustomized(MindMapStylePropCheckboxColor, true);
    EXPECT_TRUE(isNormalizedClearColor(stack.document->checkboxColor()));

    // Defined, but as the clear colour: still tinted.
    stack.document->setNoteIndicatorColor(normalizedClearColor());
    stack.document->setPropCustomized(MindMapStylePropNoteIndicatorColor, true);
    EXPECT_TRUE(stack.document->tintedNoteIndicatorColor());

    stack.defaultStyle->setConnectionStyle(connectionStyleLeftRight);
    stack.defaultStyle->setBackgroundColor(Qt::black);
    EXPECT_EQ(stack.document->connectionStyle(), connectionStyleLeftRight);
    EXPECT_EQ(stack.document->backgroundColor(), QColor(Qt::black));
    // An invalid colour that is customised does not fall through to the black below; the getter
    // turns it into the normalized white.
    stack.document->setBackgroundColor(QColor());
    stack.document->setPropCustomized(MindMapStylePropBackgroundColor, true);
    EXPECT_EQ(stack.document->backgroundColor(), normalizedWhiteColor());
}

TEST(MindMapStyle, CustomisedBackgroundColourHidesThePattern)
{
    MapStack stack;
    const auto pattern = patternHandle();
    stack.defaultStyle->setBackgroundPattern(pattern);
    // The pattern is only stored, not customised, yet it is used because the default style is the
    // end of the chain.
    EXPECT_EQ(stack.document->backgroundPattern(), pattern);
    EXPECT_TRUE(stack.document->useBackgroundPattern());

    stack.document->setBackgroundColor(Qt::cyan);
    // Storing a colour is not enough to hide the pattern; it takes the customisation bit set in
    // the next step.
    EXPECT_TRUE(stack.document->useBackgroundPattern());
    stack.document->setPropCustomized(MindMapStylePropBackgroundColor, true);
    EXPECT_FALSE(stack.document->useBackgroundPattern());
    EXPECT_EQ(stack.document->backgroundColor(), QColor(Qt::cyan));
}

TEST(MindMapStyle, NodeStyleListenerHearsFirstAtTheEndOfAnUpdate)
{
    MapStack stack;
    QStringList log;
    RecordingStyleListener listener(&log);
    // The same object is registered in both roles and writes to one log, so the log shows the
    // order of the two notifications.
    stack.document->setListener(&listener);
    stack.document->setNodeStyleListener(&listener);

    stack.document->beginUpdate();
    stack.document->nodeStyle()->changeAlignment(textAlignmentLeft);
    stack.document->nodeStyle()->setFillColor(Qt::red);
    stack.document->setConnectionStyle(connectionStyleBaseline);
    // Three changes are pending at this point, and none has been told yet.
    EXPECT_TRUE(log.isEmpty());
    stack.document->endUpdate();
    // Both node style changes and the map property change collapse into one call for each
    // listener.
    EXPECT_EQ(log,
              QStringList({QStringLiteral("nodeStyleChanged"), QStringLiteral("styleChanged")}));
    EXPECT_EQ(listener.senders.last(), stack.document.get());

    // Outside an update each change tells at once; other element styles only the general one.
    log.clear();
    stack.document->nodeStyle()->changeStrokeStyle(borderStrokeDashShort);
    // The order is the reverse of the one at the end of an update: here the general listener is
    // told first. Code that listens in both roles must not depend on a fixed order.
    EXPECT_EQ(log,
              QStringList({QStringLiteral("styleChanged"), QStringLiteral("nodeStyleChanged")}));
    log.clear();
    stack.document->textStyle()->changeAlignment(textAlignmentRight);
    stack.document->crossLinkStyle()->changeLineWidth(1);
    // Two separate changes give two separate calls, and neither touches the node style listener.
    EXPECT_EQ(log, QStringList({QStringLiteral("styleChanged"), QStringLiteral("styleChanged")}));

    // An update with changes of other element styles only does not tell the node listener.
    log.clear();
    stack.document->beginUpdate();
    stack.document->parentRelationStyle()->changeLineStyle(penDouble);
    stack.document->endUpdate();
    EXPECT_EQ(log, QStringList(QStringLiteral("styleChanged")));
}

TEST(MindMapStyle, ResetRestoresPropertiesAndDerivesTheCrossLinkAgain)
{
    MapStack stack;
    // Fetched before the reset and checked after it: the reset works on the existing container, so
    // pointers held elsewhere see the shortened list.
    const auto relations = stack.defaultStyle->leveledRelationStyle();
    relations->styles()[0]->setLineStyle(penDouble);
    stack.defaultStyle->crossLinkStyle()->changeLineStyle(penSolidThick);
    stack.defaultStyle->crossLinkStyle()->changeTargetArrow(relationArrowFilledDiamond);
    // Sets the five lowest customisation bits at once, so that the reset has something to clear
    // besides the stored values.
    stack.defaultStyle->setCustomizedProps(0x1F);
    stack.defaultStyle->setConnectionStyle(connectionStyleBaseline);
    stack.defaultStyle->setCheckboxColor(Qt::red);
    stack.defaultStyle->setBackgroundPattern(patternHandle());

    stack.defaultStyle->reset();
    EXPECT_EQ(stack.defaultStyle->customizedProps(), 0u);
    EXPECT_EQ(stack.defaultStyle->connectionStyle(), connectionStyleCentered);
    EXPECT_EQ(stack.defaultStyle->backgroundPattern(), nullptr);
    EXPECT_TRUE(isNormalizedClearColor(stack.defaultStyle->checkboxColor()));
    EXPECT_EQ(relations->numberOfLevels(), 1);
    EXPECT_EQ(stack.defaultStyle->leveledNodeStyle()->numberOfLevels(), 1);
    EXPECT_EQ(stack.defaultStyle->crossLinkStyle()->customizedProps(), 0u);
    // The same line a fresh default style has: neither the customised penSolidThick nor the
    // penDouble stored at level 0 survives. The parent relations therefore have to be back at
    // their initial values when the cross-link is derived from them.
    EXPECT_EQ(stack.defaultStyle->crossLinkStyle()->lineStyle(), penWideCable);
    EXPECT_EQ(stack.defaultStyle->crossLinkStyle()->targetArrowStyle(), relationArrowSingle);
}

TEST(MindMapStyle, AssignCopiesResolvedValuesWithinOneForm)
{
    MapStack source;
    // Only the connection style gets a bit; the other map properties are copied too, but as
    // resolved values.
    source.defaultStyle->setCustomizedProps(MindMapStylePropConnectionStyle);
    source.defaultStyle->setConnectionStyle(connectionStyleBaseline);
    source.defaultStyle->leveledNodeStyle()->styles()[2]->changeFontSize(30, 0, 14);
    source.defaultStyle->textStyle()->changeCallOutStyle(callOutLine);

    const auto copy = LeveledMindMapStyle::createDefault();
    RecordingStyleListener listener;
    copy->setListener(&listener);
    copy->setNodeStyleListener(&listener);
    copy->assign(source.defaultStyle.get());
    // The whole copy arrives as one update, with the node style listener first, however many
    // properties and levels it touched.
    EXPECT_EQ(listener.log(),
              QStringList({QStringLiteral("nodeStyleChanged"), QStringLiteral("styleChanged")}));
    EXPECT_EQ(copy->connectionStyle(), connectionStyleBaseline);
    EXPECT_EQ(copy->backgroundColor(), normalizedWhiteColor()); // resolved value stored
    EXPECT_EQ(copy->leveledNodeStyle()->numberOfLevels(), 3);
    // Level 5 is clamped to entry 2, where size 30 was stored as a scale relative to 14, about
    // 2.14.
    EXPECT_EQ(copy->leveledNodeStyle()->getFontScale(5), 30.0 / 14);
    EXPECT_EQ(copy->leveledRelationStyle()->getLineStyle(1), penSolidThin);
    EXPECT_EQ(copy->textStyle()->callOut(), quint64(callOutLine));
    // The text colour was stored in the source without its bit, and is copied all the same because
    // the source resolves to it.
    EXPECT_EQ(copy->textStyle()->textColor(), QColor(Qt::darkGray));
    // Levelled map styles never compare equal.
    EXPECT_FALSE(copy->equals(source.defaultStyle.get()));

    // Between the two forms only the map properties and the plain styles come over.
    const auto document = MindMapStyle::create();
    WarningCapture warnings;
    document->assign(source.defaultStyle.get());
    EXPECT_EQ(document->connectionStyle(), connectionStyleBaseline);
    EXPECT_EQ(document->textStyle()->callOut(), quint64(callOutLine));
    // The plain node style and parent relation style cannot take over what the levelled source
    // offers and log it in their nil form. There is only one relation warning, because the
    // cross-link style is a plain style in both forms and copies normally.
    EXPECT_EQ(warnings.lines,
              QStringList({QStringLiteral("NodeStyle.assign(nil)"),
                           QStringLiteral("RelationStyle.assign(nil)")}));
    document->assign(nullptr);
    EXPECT_EQ(warnings.lines.last(), QStringLiteral("MindMapStyle.assign(nil)"));
}

TEST(MindMapStyle, EqualsComparesMapPropertiesAndElementStyles)
{
    const auto a = MindMapStyle::create();
    const auto b = MindMapStyle::create();
    EXPECT_TRUE(a->equals(b.get()));
    EXPECT_FALSE(a->equals(nullptr));

    // The stored colours differ, but equality looks at a value only once its bit is set.
    a->setBackgroundColor(Qt::red);
    b->setBackgroundColor(Qt::blue);
    EXPECT_TRUE(a->equals(b.get())); // not customised
    a->setPropCustomized(MindMapStylePropBackgroundColor, true);
    b->setPropCustomized(MindMapStylePropBackgroundColor, true);
    EXPECT_FALSE(a->equals(b.get()));
    b->setBackgroundColor(Qt::red);
    EXPECT_TRUE(a->equals(b.get()));

    // Each call makes a handle of its own, so the two patterns differ although nothing else
    // distinguishes them.
    a->setBackgroundPattern(patternHandle());
    b->setBackgroundPattern(patternHandle());
    a->setPropCustomized(MindMapStylePropBackgroundPattern, true);
    b->setPropCustomized(MindMapStylePropBackgroundPattern, true);
    EXPECT_FALSE(a->equals(b.get())); // patterns by identity
    b->setBackgroundPattern(a->backgroundPattern());
    EXPECT_TRUE(a->equals(b.get()));

    // The map properties match again here, so the difference can only come from the text style.
    a->textStyle()->changeAlignment(textAlignmentLeft);
    EXPECT_FALSE(a->equals(b.get()));
}

TEST(MindMapStyle, ElementStylesOutlivingTheirMapStyleStopReporting)
{
    std::shared_ptr<NodeStyle> topic;
    {
        MapStack stack;
        // Only the topic is kept. The document and the default style are destroyed with the stack
        // at the end of this block.
        topic = stack.topic;
    }
    // The document-wide and levelled styles live on through the topic's parent chain.
    const auto document = std::static_pointer_cast<NodeStyle>(topic->parentStyle());
    // The map style has to clear this on destruction, or the change below would notify an object
    // that no longer exists.
    EXPECT_EQ(document->listener(), nullptr);
    document->changeAlignment(textAlignmentRight);
    EXPECT_EQ(topic->alignment(), textAlignmentRight);
}
