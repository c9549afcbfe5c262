/*
 * Checks how a node style stores, inherits and reports its properties. Each property has a stored
 * value and a customisation bit: a getter answers the stored value if the bit is set, otherwise it
 * asks the parent, and the style at the end of the chain falls back to its own value or a default
 * for its level. The set methods only store, while the change methods also decide about the bit by
 * comparing with the inherited value. The tests build short chains, change one layer and read the
 * result at the top, with a listener counting notifications.
 */
#include "core/styles/NodeStyle.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/StyleTestSupport.h"
#include "core/text/SpanStyling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A topic chain: own style -> document-wide style -> three levelled entries.
struct TopicChain
{
    // The levelled container is created by its member initialiser, before this body runs; the two
    // plain styles are then stacked on it.
    TopicChain()
    {
        leveled->setNumberOfLevels(3);
        document = std::make_shared<NodeStyle>(leveled);
        topic = std::make_shared<NodeStyle>(document);
    }
    std::shared_ptr<LeveledNodeStyle> leveled = std::make_shared<LeveledNodeStyle>();
    std::shared_ptr<NodeStyle> document;
    std::shared_ptr<NodeStyle> topic;
};

} // namespace

TEST(NodeStyle, ResetValuesAndBaseAnswers)
{
    NodeStyle style;
    EXPECT_EQ(style.customizedProps(), 0u);
    EXPECT_EQ(style.alignment(), textAlignmentAuto);
    EXPECT_EQ(style.fontStyle(), 0u);
    EXPECT_EQ(style.fontScale(), 1.0);
    // The size is not stored but derived from the scale, relative to 14: scale 1.0 gives 14.
    EXPECT_EQ(style.fontSize(), 14.0);
    EXPECT_FALSE(style.fillColor().isValid());
    EXPECT_FALSE(style.strokeColor().isValid());
    EXPECT_FALSE(style.textColor().isValid());
    EXPECT_EQ(style.borderStyle(), quint64(sbsDropRoundRect));
    EXPECT_EQ(style.strokeStyle(), borderStrokeSolid);
    EXPECT_EQ(style.minWidth(), 0.0);
    EXPECT_EQ(style.minHeight(), 0.0);

    // The base class answers neutral constants: no border, scale 1 and no property defined, even
    // when asked for all bits at once. Like the levelled containers, it is not equal even to
    // itself.
    const NodeStyleBase base;
    EXPECT_EQ(base.getAlignment(0), 0);
    EXPECT_EQ(base.getFontScale(0), 1.0);
    EXPECT_EQ(base.getBorderStyle(0), quint64(sbsNone));
    EXPECT_EQ(base.getBorderWidth(0), 0.0);
    EXPECT_FALSE(base.isPropDefined(~0ull, 0));
    EXPECT_FALSE(base.equals(&base));
}

TEST(NodeStyle, DefaultBorderWidthByLevelAtTheEndOfTheChain)
{
    // Level 0 gives 2.5, level 1 gives 1.5 and deeper levels 1.0. Level -1 is clamped to the last
    // entry, level 2, and so gives 1.0 rather than the root's width.
    const struct
    {
        qint64 level;
        double width;
    } cases[] = {{0, 2.5}, {1, 1.5}, {2, 1.0}, {5, 1.0}, {-1, 1.0}};
    for (const auto &c : cases) {
        TopicChain chain;
        chain.topic->setLevel(c.level);
        EXPECT_EQ(chain.topic->borderWidth(), c.width) << "level " << c.level;
    }

    // Past the last entry the last entry answers with its own level.
    TopicChain chain;
    // With two entries left, level 5 lands on entry 1. The width follows that entry's level 1,
    // hence 1.5, and not the 1.0 that level 5 would suggest.
    chain.leveled->setNumberOfLevels(2);
    chain.topic->setLevel(5);
    EXPECT_EQ(chain.topic->borderWidth(), 1.5);

    // A width stored in a parentless style wins at every level once customised.
    NodeStyle lone;
    lone.setLevel(0);
    lone.setBorderWidth(7);
    // Border width is special at the end of a chain: without its bit the stored 7 is ignored and
    // the default for level 0 is answered.
    EXPECT_EQ(lone.borderWidth(), 2.5);
    lone.setPropCustomized(NodeStylePropBorderWidth, true);
    EXPECT_EQ(lone.borderWidth(), 7.0);
}

TEST(NodeStyle, ResolvesPropertyByPropertyThroughTheChain)
{
    TopicChain chain;
    const auto &entries = chain.leveled->styles();
    entries[1]->changeAlignment(textAlignmentLeft);
    // Storing the colour and setting the bit by hand has the same effect for inheritance as a
    // change method; without the bit the colour would remain invisible to the topic.
    entries[1]->setFillColor(Qt::red);
    entries[1]->setPropCustomized(NodeStylePropFillColor, true);
    entries[2]->changeStrokeStyle(borderStrokeDashLong);
    chain.document->changeAlignment(textAlignmentRight);

    chain.topic->setLevel(1);
    EXPECT_EQ(chain.topic->alignment(), textAlignmentRight); // the document layer wins
    EXPECT_EQ(chain.topic->fillColor(), QColor(Qt::red)); // from entry 1
    // Entry 1 has no stroke style of its own. The long dash sits in entry 2 and shows only at the
    // deeper level used next.
    EXPECT_EQ(chain.topic->strokeStyle(), borderStrokeSolid);
    chain.topic->setLevel(9);
    EXPECT_EQ(chain.topic->strokeStyle(), borderStrokeDashLong); // last entry
    EXPECT_FALSE(chain.topic->fillColor().isValid());

    EXPECT_TRUE(chain.topic->isPropDefined(NodeStylePropStrokeStyle));
    // Without a level argument the topic's own level counts, now 9, which leads to entry 2. Asking
    // for level 1 explicitly finds the fill colour of entry 1 without moving the topic.
    EXPECT_FALSE(chain.topic->isPropDefined(NodeStylePropFillColor));
    EXPECT_TRUE(chain.topic->isPropDefined(NodeStylePropFillColor, 1));

    chain.topic->changeAlignment(textAlignmentCenter);
    EXPECT_EQ(chain.topic->alignment(), textAlignmentCenter);
}

TEST(NodeStyle, ChangeTogglesCustomisationAgainstTheParent)
{
    TopicChain chain;
    auto &topic = *chain.topic;
    RecordingStyleListener listener;
    topic.setListener(&listener);

    // Uncustomised: the parent's value still customises.
    topic.changeBorderStyle(sbsDropRoundRect);
    // The call turns an inherited value into an own one, so later changes in the parent no longer
    // reach the topic.
    EXPECT_TRUE(topic.isPropCustomized(NodeStylePropBorderStyle));
    EXPECT_EQ(listener.count(), 1);

    topic.changeBorderStyle(sbsCloud);
    EXPECT_EQ(topic.borderStyle(), quint64(sbsCloud));
    // Back to the parent's value: only the bit goes, the stored value stays.
    topic.changeBorderStyle(sbsDropRoundRect);
    EXPECT_FALSE(topic.isPropCustomized(NodeStylePropBorderStyle));
    EXPECT_EQ(topic.borderStyle(), quint64(sbsDropRoundRect));
    // Three calls, three notifications: giving up the customisation is reported like any other
    // change.
    EXPECT_EQ(listener.count(), 3);
    topic.setPropCustomized(NodeStylePropBorderStyle, true);
    // The cloud was the last value actually stored; returning to the parent's value cleared the
    // bit without overwriting it.
    EXPECT_EQ(topic.borderStyle(), quint64(sbsCloud));

    // Without a parent a change always customises.
    NodeStyle lone;
    lone.changeAlignment(textAlignmentAuto);
    // With no parent to return to, repeating the value does not clear the bit, unlike in the chain
    // above.
    lone.changeAlignment(textAlignmentAuto);
    EXPECT_TRUE(lone.isPropCustomized(NodeStylePropAlignment));
}

TEST(NodeStyle, BorderWidthChangeMakesAnInvisibleOutlineVisible)
{
    TopicChain chain;
    // The topic starts at level 0, so entry 0 is the one that decides its inherited outline.
    chain.leveled->styles()[0]->setBorderStyle(sbsNone);
    RecordingStyleListener listener;
    chain.topic->setListener(&listener);
    chain.topic->changeBorderWidth(2);
    // Two bits are set by one call: the requested width, and the border style that was switched
    // from none to a round rectangle so the width can be seen. The listener still hears a single
    // change.
    EXPECT_EQ(chain.topic->customizedProps(), 0x0C0u);
    EXPECT_EQ(chain.topic->borderStyle(), quint64(sbsRoundRect));
    EXPECT_EQ(chain.topic->borderWidth(), 2.0);
    EXPECT_EQ(listener.count(), 1);

    // Width 0 keeps the invisible outline; the width itself still customises.
    TopicChain second;
    second.leveled->styles()[0]->setBorderStyle(sbsNone);
    second.topic->changeBorderWidth(0);
    EXPECT_EQ(second.topic->customizedProps(), quint64(NodeStylePropBorderWidth));
    EXPECT_EQ(second.topic->borderStyle(), quint64(sbsNone));
}

TEST(NodeStyle, MinimumSizesAreNotInheritedAndZeroClears)
{
    TopicChain chain;
    chain.document->changeMinWidth(80);
    EXPECT_EQ(chain.document->minWidth(), 80.0);
    // The getter answers 0 without asking the parent, so a minimum size applies only to the style
    // that carries it.
    EXPECT_EQ(chain.topic->minWidth(), 0.0);

    chain.document->changeMinWidth(0);
    EXPECT_FALSE(chain.document->isPropCustomized(NodeStylePropMinWidth));
    EXPECT_EQ(chain.document->minWidth(), 0.0);
    chain.document->setPropCustomized(NodeStylePropMinWidth, true);
    EXPECT_EQ(chain.document->minWidth(), 80.0); // the stored value stayed

    chain.topic->changeMinHeight(30);
    EXPECT_EQ(chain.topic->minHeight(), 30.0);
}

// Size is scale times 14, rounded to a whole number: 0.75 gives 10.5 and becomes 11, and 1.5 gives
// exactly 21. For 20.0 / 14 the rounding also absorbs any floating-point error in the product.
TEST(NodeStyle, FontSizeRoundsHalfAwayFromZero)
{
    const struct
    {
        double scale;
        double size;
    } cases[] = {{1.0, 14}, {1.5, 21}, {0.75, 11}, {20.0 / 14, 20}, {0.0, 0}};
    for (const auto &c : cases) {
        NodeStyle style;
        style.setFontScale(c.scale);
        EXPECT_EQ(style.fontSize(), c.size) << c.scale;
    }
    NodeStyle style;
    // The reverse direction divides by 14: 21 becomes scale 1.5.
    style.setFontSize(21);
    EXPECT_EQ(style.fontScale(), 1.5);
}

TEST(NodeStyle, FontChangesStartFromTheDefaultsAndReturnToThem)
{
    TopicChain chain;
    auto &topic = *chain.topic;
    RecordingStyleListener listener;
    topic.setListener(&listener);

    // Bold on, then off again without a size change: the customisation goes away.
    topic.changeFontStyleAspect(SpanFontEffectBold, true, SpanFontEffectItalic, 16);
    EXPECT_TRUE(topic.isPropCustomized(NodeStylePropFont));
    EXPECT_EQ(topic.fontStyle(), quint64(SpanFontEffectBold | SpanFontEffectItalic));
    EXPECT_EQ(topic.fontSize(), 16.0);
    EXPECT_EQ(listener.count(), 1);
    // Removing bold leaves italic at 16, exactly the defaults passed in, so the bit is dropped.
    topic.changeFontStyleAspect(SpanFontEffectBold, false, SpanFontEffectItalic, 16);
    EXPECT_FALSE(topic.isPropCustomized(NodeStylePropFont));
    EXPECT_EQ(listener.count(), 2);

    // A size change keeps the default style for the untouched half.
    topic.changeFontSize(30, SpanFontEffectItalic, 16);
    EXPECT_EQ(topic.fontStyle(), quint64(SpanFontEffectItalic));
    EXPECT_EQ(topic.fontSize(), 30.0);
    // A later style change keeps the customised size.
    topic.changeFontStyle(0, SpanFontEffectItalic, 16);
    EXPECT_EQ(topic.fontSize(), 30.0);
    EXPECT_EQ(topic.fontStyle(), 0u);
    // Returning both halves to the defaults clears the bit.
    topic.changeFontStyle(SpanFontEffectItalic, SpanFontEffectItalic, 16);
    EXPECT_TRUE(topic.isPropCustomized(NodeStylePropFont)); // size still 30
    // Sizes are compared in rounded form: 16.4 counts as 16. With the style already back at
    // italic, both halves match and the bit goes.
    topic.changeFontSize(16.4, SpanFontEffectItalic, 16);
    EXPECT_FALSE(topic.isPropCustomized(NodeStylePropFont));
}

TEST(NodeStyle, DefaultFontAndDerivedFont)
{
    TopicChain chain;
    // Values that no font would have, to prove that the output arguments stay untouched when the
    // call answers false.
    quint64 style = 99;
    double size = -1;
    EXPECT_FALSE(chain.topic->getDefaultFontStyle(style, size));
    EXPECT_EQ(style, 99u);
    EXPECT_EQ(size, -1.0);
    EXPECT_FALSE(NodeStyle().getDefaultFontStyle(style, size));

    const QFont base(QStringLiteral("DejaVu Sans"), 9);
    EXPECT_EQ(chain.topic->derivedFont(base), base);

    // Starts from style 0 at size 21, so entry 1 ends up with both bold and 21 although only the
    // style is changed.
    chain.leveled->styles()[1]->changeFontStyle(SpanFontEffectBold, 0, 21);
    chain.topic->setLevel(1);
    ASSERT_TRUE(chain.topic->getDefaultFontStyle(style, size));
    EXPECT_EQ(style, quint64(SpanFontEffectBold));
    EXPECT_EQ(size, 21.0);
    // Inherited customisation counts too: the topic's own font bit is still clear.
    EXPECT_TRUE(chain.topic->hasCustomFont());
    // The derived font keeps the family of the base font, so this part needs DejaVu Sans to be
    // known to the font manager; an unknown family would come back unchanged.
    const QFont derived = chain.topic->derivedFont(base);
    EXPECT_TRUE(derived.bold());
    EXPECT_EQ(derived.pointSizeF(), 21.0);

    // A family the font manager does not know leaves the base font.
    const QFont unknown(QStringLiteral("No Such Family 7f3a"), 9);
    EXPECT_EQ(chain.topic->derivedFont(unknown), unknown);
}

TEST(NodeStyle, ColourCustomisationClearsAllThreeColourBits)
{
    NodeStyle style;
    // Sets the eleven lowest bits. The colours use 0x001, 0x002 and 0x020, together 0x23, so 0x7DC
    // must remain.
    style.setCustomizedProps(0x7FF);
    style.setFillColor(Qt::red);
    style.clearColorCustomization();
    EXPECT_EQ(style.customizedProps(), 0x7FFu & ~0x23u);
    // Clearing the bit leaves the stored red, which a parentless style answers anyway.
    EXPECT_EQ(style.fillColor(), QColor(Qt::red));
}

TEST(NodeStyle, AssignCopiesResolvedValuesAndRefusesOtherClasses)
{
    TopicChain chain;
    chain.leveled->styles()[0]->changeAlignment(textAlignmentLeft);
    chain.topic->changeMinWidth(40);
    chain.topic->changeFontSize(28, 0, 14);

    NodeStyle copy;
    RecordingStyleListener listener;
    copy.setListener(&listener);
    copy.assign(chain.topic.get());
    // All properties and bits arrive in one notification.
    EXPECT_EQ(listener.count(), 1);
    EXPECT_EQ(copy.customizedProps(), chain.topic->customizedProps());
    // The bit is copied as it was, clear, but the value resolved from entry 0 is stored. The
    // parentless copy therefore looks like the topic without needing its chain.
    EXPECT_EQ(copy.alignment(), textAlignmentLeft); // resolved, although not customised there
    EXPECT_EQ(copy.borderWidth(), 2.5);
    EXPECT_EQ(copy.minWidth(), 40.0);
    EXPECT_EQ(copy.fontSize(), 28.0);
    EXPECT_TRUE(copy.equals(chain.topic.get()));

    WarningCapture warnings;
    // The levelled container shares the base class but is not a NodeStyle, so it is refused with
    // the same message as null. None of the three refused calls notifies the listener.
    copy.assign(chain.leveled.get());
    copy.assign(nullptr);
    copy.merge(nullptr);
    EXPECT_EQ(warnings.lines,
              QStringList({QStringLiteral("NodeStyle.assign(nil)"),
                           QStringLiteral("NodeStyle.assign(nil)"),
                           QStringLiteral("NodeStyle.merge(nil)")}));
    EXPECT_EQ(listener.count(), 1);
}

TEST(NodeStyle, MergeTakesOnlyTheOthersCustomisedProperties)
{
    NodeStyle target;
    target.changeAlignment(textAlignmentRight);
    target.setFillColor(Qt::blue);

    NodeStyle source;
    source.changeBorderStyle(sbsEllipse);
    source.setFillColor(Qt::green); // stored but not customised
    // The alignment of the target stays because the source has not customised it. The green is
    // skipped for the same reason, so the target keeps its stored blue.
    target.merge(&source);
    EXPECT_EQ(target.customizedProps(), quint64(NodeStylePropAlignment | NodeStylePropBorderStyle));
    EXPECT_EQ(target.borderStyle(), quint64(sbsEllipse));
    EXPECT_EQ(target.alignment(), textAlignmentRight);
    EXPECT_EQ(target.fillColor(), QColor(Qt::blue));
}

TEST(NodeStyle, EqualsComparesOnlyCustomisedStoredValues)
{
    NodeStyle a;
    NodeStyle b;
    EXPECT_TRUE(a.equals(&b));
    a.setFillColor(Qt::red); // not customised: ignored
    EXPECT_TRUE(a.equals(&b));
    a.setPropCustomized(NodeStylePropFillColor, true);
    EXPECT_FALSE(a.equals(&b));
    b.changeBorderStyle(sbsCloud);
    b.setFillColor(Qt::red);
    // Overwrites the bits of b with those of a, which also drops the border style bit set two
    // steps earlier. The cloud is still stored but no longer compared.
    b.setCustomizedProps(a.customizedProps());
    EXPECT_TRUE(a.equals(&b));

    // Under the font bit both style and scale count.
    a.changeFontSize(20, 1, 14);
    b.changeFontSize(20, 0, 14);
    EXPECT_FALSE(a.equals(&b));
    EXPECT_FALSE(a.equals(nullptr));
}

TEST(NodeStyle, ResetRestoresEverythingAndNotifiesOnce)
{
    NodeStyle style;
    style.changeBorderWidth(5);
    style.changeFontStyle(3, 0, 14);
    style.setTextColor(Qt::red);
    RecordingStyleListener listener;
    style.setListener(&listener);
    style.reset();
    EXPECT_EQ(listener.count(), 1);
    EXPECT_TRUE(style.equals(std::make_shared<NodeStyle>().get()));
    // Checked separately because the text colour was only stored: equals() skips values without a
    // bit and would not notice a leftover.
    EXPECT_FALSE(style.textColor().isValid());
    EXPECT_EQ(style.fontStyle(), 0u);
}

TEST(NodeStyle, LevelChangeNotifies)
{
    NodeStyle style;
    RecordingStyleListener listener;
    style.setListener(&listener);
    // A new style is already at level 0, so this is no change.
    style.setLevel(0);
    EXPECT_EQ(listener.count(), 0);
    style.setLevel(2);
    EXPECT_EQ(listener.count(), 1);
}

// Walks through the stored properties one at a time: moves one away from its reset value, moves it
// back and expects no trace. The table must use the true reset values, since applying one to a new
// style has to count as no change.
TEST(NodeStyle, ValuesSetAndReturnedToTheResetValuesAnswerAsNeverSet)
{
    struct Case
    {
        const char *name;
        std::function<void(NodeStyle &)> set;
        std::function<void(NodeStyle &)> unset;
    };
    const QList<Case> cases = {
        {"fill", [](NodeStyle &s) { s.setFillColor(Qt::red); },
         [](NodeStyle &s) {
             s.setFillColor(QColor());
         }},
        {"stroke", [](NodeStyle &s) { s.setStrokeColor(Qt::green); },
         [](NodeStyle &s) {
             s.setStrokeColor(QColor());
         }},
        {"text", [](NodeStyle &s) { s.setTextColor(Qt::blue); },
         [](NodeStyle &s) {
             s.setTextColor(QColor());
         }},
        {"alignment", [](NodeStyle &s) { s.setAlignment(textAlignmentRight); },
         [](NodeStyle &s) {
             s.setAlignment(textAlignmentAuto);
         }},
        {"font style", [](NodeStyle &s) { s.setFontStyle(3); },
         [](NodeStyle &s) {
             s.setFontStyle(0);
         }},
        {"font scale", [](NodeStyle &s) { s.setFontScale(2.0); },
         [](NodeStyle &s) {
             s.setFontScale(1.0);
         }},
        {"border style", [](NodeStyle &s) { s.setBorderStyle(sbsEllipse); },
         [](NodeStyle &s) {
             s.setBorderStyle(sbsDropRoundRect);
         }},
        {"border width", [](NodeStyle &s) { s.setBorderWidth(4.0); },
         [](NodeStyle &s) {
             // The stored reset width is 0, although a parentless style at level 0 answers 2.5
             // while the bit is clear.
             s.setBorderWidth(0.0);
         }},
        {"stroke style", [](NodeStyle &s) { s.setStrokeStyle(borderStrokeSolid + 1); },
         [](NodeStyle &s) {
             s.setStrokeStyle(borderStrokeSolid);
         }},
        {"minimum width", [](NodeStyle &s) { s.setMinWidth(30); },
         [](NodeStyle &s) {
             s.setMinWidth(0);
         }},
        {"minimum height", [](NodeStyle &s) { s.setMinHeight(20); },
         [](NodeStyle &s) {
             s.setMinHeight(0);
         }},
    };
    // With the bits set, equals() compares the stored values and the getters answer them; without
    // them a forgotten value would go unnoticed. The mask leaves out 0x010 among the eleven lowest
    // bits.
    const quint64 all = 0x7EF;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeStyle fresh;
        fresh.setCustomizedProps(all);
        NodeStyle style;
        style.setCustomizedProps(all);
        RecordingStyleListener listener;
        style.setListener(&listener);
        c.unset(style); // the reset value already: no change
        EXPECT_EQ(listener.count(), 0);
        c.set(style);
        // Compared in both directions, since the result must not depend on which of the two styles
        // is asked.
        EXPECT_FALSE(style.equals(&fresh));
        EXPECT_FALSE(fresh.equals(&style));
        c.unset(style);
        // One notification for leaving the reset value and one for returning to it.
        EXPECT_EQ(listener.count(), 2);
        EXPECT_TRUE(style.equals(&fresh));
        EXPECT_TRUE(fresh.equals(&style));
        // Reading each value as well catches a difference that equals() might not cover.
        EXPECT_EQ(style.alignment(), fresh.alignment());
        EXPECT_EQ(style.fontStyle(), fresh.fontStyle());
        EXPECT_EQ(style.fontScale(), fresh.fontScale());
        EXPECT_EQ(style.fillColor(), fresh.fillColor());
        EXPECT_EQ(style.strokeColor(), fresh.strokeColor());
        EXPECT_EQ(style.textColor(), fresh.textColor());
        EXPECT_EQ(style.borderStyle(), fresh.borderStyle());
        EXPECT_EQ(style.borderWidth(), fresh.borderWidth());
        EXPECT_EQ(style.strokeStyle(), fresh.strokeStyle());
        EXPECT_EQ(style.minWidth(), fresh.minWidth());
        EXPECT_EQ(style.minHeight(), fresh.minHeight());
    }

    // A stored value outlives its bit and shows again once the bit returns.
    auto parent = std::make_shared<NodeStyle>();
    // No bit is needed here: the parent ends the chain, so its stored yellow is what the child
    // inherits.
    parent->setFillColor(Qt::yellow);
    NodeStyle child(parent);
    child.setFillColor(Qt::red);
    EXPECT_EQ(child.fillColor(), QColor(Qt::yellow));
    child.setPropCustomized(NodeStylePropFillColor, true);
    EXPECT_EQ(child.fillColor(), QColor(Qt::red));
    // Removes the bits only; the red remains stored and returns with the bit in the next step.
    child.clearColorCustomization();
    child.setPropCustomized(NodeStylePropFillColor, true);
    EXPECT_EQ(child.fillColor(), QColor(Qt::red));
}
