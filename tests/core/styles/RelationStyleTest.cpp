/*
 * Pins down how a relation style finds its values: from its own customised properties, from a
 * parent asked for the style's level, or from defaults. Setters that store a value are kept apart
 * from change calls, which also decide whether the property counts as the style's own. That
 * difference runs through the tests for width, reset, assign and merge. Listener counts show which
 * calls notify, and captured warnings show which ones are refused.
 */
#include "core/styles/RelationStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/StyleTestSupport.h"

#include <gtest/gtest.h>

TEST(RelationStyle, DefaultLineWidthPerLineStyle)
{
    // Indexed by the numeric line style, so the order of the entries has to match the enum values
    // 0 to 9.
    const double widths[] = {3.0, 3.0, 4.0, 1.7, 3.0, 4.0, 2.0, 1.7, 1.7, 1.7};
    for (qint64 style = 0; style < 10; ++style)
        EXPECT_EQ(RelationStyle::defaultLineWidth(style), widths[style]) << style;
    // Values outside the table on either side fall back to 3.0.
    EXPECT_EQ(RelationStyle::defaultLineWidth(10), 3.0);
    EXPECT_EQ(RelationStyle::defaultLineWidth(-1), 3.0);
}

// Line styles 4, 5 and 6 are kept, 2 becomes 5 and 3 becomes 6, while 0, 1, 7, 8 and 9 become 4.
// Numbers outside the range, such as 10 and -2, pass through unchanged. The target arrow follows
// the resulting line: 3 for line style 5 and 1 otherwise.
TEST(RelationStyle, CrossLinkLineStyleDerivedFromTheParentRelation)
{
    const struct
    {
        qint32 from, to, arrow;
    } cases[] = {{0, 4, 1}, {1, 4, 1}, {2, 5, 3}, {3, 6, 1}, {4, 4, 1},   {5, 5, 3},
                 {6, 6, 1}, {7, 4, 1}, {8, 4, 1}, {9, 4, 1}, {10, 10, 1}, {-2, -2, 1}};
    for (const auto &c : cases) {
        RelationStyle style;
        style.deriveCrossLinkLineStyle(c.from, true);
        EXPECT_EQ(style.lineStyle(), c.to) << c.from;
        EXPECT_EQ(style.targetArrowStyle(), c.arrow) << c.from;
        // A derived look must not count as the user's choice, so no customised bit may be set.
        EXPECT_EQ(style.customizedProps(), 0u);
    }
    RelationStyle noArrow;
    noArrow.deriveCrossLinkLineStyle(penSolidThin, false);
    EXPECT_EQ(noArrow.lineStyle(), penDashedThin);
    EXPECT_EQ(noArrow.targetArrowStyle(), relationArrowNone);
}

TEST(RelationStyle, LineWidthResolution)
{
    RelationStyle lone;
    lone.setLineStyle(penSolidThin);
    // With neither a parent nor a width of its own, the style takes the default of its line style.
    EXPECT_EQ(lone.lineWidth(), 1.7);
    lone.changeLineWidth(2.0);
    EXPECT_EQ(lone.lineWidth(), 2.0);
    lone.setLineStyle(penDouble);
    // Once changed, the width no longer follows the line style; penDouble alone would give 4.0.
    EXPECT_EQ(lone.lineWidth(), 2.0);

    // With a parent the parent decides for the same level; the width change always customises.
    auto leveled = std::make_shared<LeveledRelationStyle>();
    // The levels have to exist before styles()[1] can be used.
    leveled->setNumberOfLevels(2);
    leveled->styles()[1]->setLineStyle(penDashedThin);
    RelationStyle child(leveled);
    child.setLevel(1);
    // Level 1 picks the parent's second entry, and penDashedThin has a default width of 2.0.
    EXPECT_EQ(child.lineWidth(), 2.0);
    child.changeLineWidth(2.0);
    EXPECT_TRUE(child.isPropCustomized(RelationStylePropLineWidth));

    const RelationStyleBase base;
    EXPECT_EQ(base.getLineStyle(0), penSolidThick);
    EXPECT_EQ(base.getLineWidth(0), 1.0);
}

TEST(RelationStyle, ChangesResolveAgainstTheParentForTheOwnLevel)
{
    auto leveled = std::make_shared<LeveledRelationStyle>();
    leveled->setNumberOfLevels(2);
    leveled->styles()[1]->changeTargetArrow(relationArrowFilled);
    // A plain setter does not mark the colour as customised, so the bit is set by hand;
    // changeTargetArrow above needs no such step.
    leveled->styles()[1]->setColor(Qt::darkGreen);
    leveled->styles()[1]->setPropCustomized(RelationStylePropColor, true);
    RelationStyle style(leveled);
    // Node level 2 maps to style level 1, the entry prepared above.
    style.assignNodeLevel(2);

    EXPECT_EQ(style.targetArrowStyle(), relationArrowFilled);
    EXPECT_EQ(style.color(), QColor(Qt::darkGreen));
    EXPECT_TRUE(style.hasArrows());
    EXPECT_TRUE(style.isPropDefined(RelationStylePropTargetArrow));
    // Level 0 has no arrow of its own, so the same question has another answer there.
    EXPECT_FALSE(style.isPropDefined(RelationStylePropTargetArrow, 0));

    style.changeTargetArrow(relationArrowNone);
    EXPECT_FALSE(style.hasArrows());
    style.changeTargetArrow(relationArrowFilled);
    // Going back to the value the parent gives removes the override instead of storing an equal
    // one.
    EXPECT_FALSE(style.isPropCustomized(RelationStylePropTargetArrow));

    style.changePathStyle(relationPathOrtho);
    style.changeSourceArrow(relationArrowOpenDiamond);
    style.changeLineStyle(penTapered);
    // Three changes, three bits. The inherited arrow and colour stay out of the mask.
    EXPECT_EQ(style.customizedProps(), 0x07u);
    EXPECT_EQ(style.relationPathStyle(), relationPathOrtho);
    EXPECT_EQ(style.sourceArrowStyle(), relationArrowOpenDiamond);
    EXPECT_EQ(style.lineStyle(), penTapered);
}

// The style level is the node level minus one and not below zero: 3 gives 2, while 0 and -5 both
// give 0.
TEST(RelationStyle, AssignNodeLevel)
{
    const struct
    {
        qint64 nodeLevel, level;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {-5, 0}};
    for (const auto &c : cases) {
        RelationStyle style;
        style.assignNodeLevel(c.nodeLevel);
        EXPECT_EQ(style.level(), c.level) << c.nodeLevel;
    }
}

TEST(RelationStyle, ResetIsSilent)
{
    RelationStyle style;
    style.changeLineStyle(penDouble);
    style.changeLineWidth(5);
    // Attached after the changes, so that a count above zero could come from reset() alone.
    RecordingStyleListener listener;
    style.setListener(&listener);
    style.reset();
    EXPECT_EQ(listener.count(), 0);
    EXPECT_EQ(style.customizedProps(), 0u);
    EXPECT_EQ(style.lineStyle(), penCable);
    EXPECT_EQ(style.lineWidth(), 3.0);
}

// Stores a different value in each property and checks that reset() clears the stored values too,
// not just the customised bits.
TEST(RelationStyle, ResetAfterOwnValuesMatchesAFreshStyle)
{
    RelationStyle fresh;
    RelationStyle style;
    RecordingStyleListener listener;
    style.setListener(&listener);
    style.setLineStyle(penCable);
    style.setColor(QColor());
    EXPECT_EQ(listener.count(), 0); // the reset values already

    style.setLineStyle(penDouble); // stored without a bit: the parentless width follows it
    style.setRelationPathStyle(relationPathOrtho);
    style.setSourceArrowStyle(relationArrowOpen);
    style.setTargetArrowStyle(relationArrowSingle);
    style.setColor(Qt::red);
    style.setLineWidth(7);
    EXPECT_EQ(listener.count(), 6);
    // The width 7 is stored but not flagged, so the getter still answers the penDouble default.
    EXPECT_EQ(style.lineWidth(), 4.0);
    // Sets the bits of the six properties at once, so that equals() compares stored values and the
    // getters answer them.
    style.setCustomizedProps(0x3F);
    fresh.setCustomizedProps(0x3F);
    EXPECT_FALSE(style.equals(&fresh));

    style.reset();
    style.setCustomizedProps(0x3F); // compares and answers the stored values
    EXPECT_TRUE(style.equals(&fresh));
    EXPECT_EQ(style.lineStyle(), fresh.lineStyle());
    EXPECT_EQ(style.lineWidth(), fresh.lineWidth());
    EXPECT_EQ(style.relationPathStyle(), fresh.relationPathStyle());
    EXPECT_EQ(style.sourceArrowStyle(), fresh.sourceArrowStyle());
    EXPECT_EQ(style.targetArrowStyle(), fresh.targetArrowStyle());
    EXPECT_FALSE(style.color().isValid());
    style.setLineStyle(penCable);
    // Six setters and two calls of setCustomizedProps make 8. The silent reset and this last
    // setter, which stores the value already there, add nothing.
    EXPECT_EQ(listener.count(), 8);
}

TEST(RelationStyle, AssignMergeEquals)
{
    auto parent = std::make_shared<RelationStyle>();
    parent->setLineStyle(penDouble);
    RelationStyle source(parent);
    source.setColor(Qt::red);
    source.setPropCustomized(RelationStylePropColor, true);
    source.changeSourceArrow(relationArrowOpen);

    RelationStyle copy;
    copy.assign(&source);
    EXPECT_EQ(copy.customizedProps(), source.customizedProps());
    // The copy has no parent, so the value the source inherited has to be stored in it; otherwise
    // the line would fall back to penCable.
    EXPECT_EQ(copy.lineStyle(), penDouble); // resolved
    EXPECT_EQ(copy.lineWidth(), 4.0);
    EXPECT_TRUE(copy.equals(&source));

    RelationStyle merged;
    merged.changeTargetArrow(relationArrowInhibit);
    merged.merge(&source);
    // Merging adds the source's customised properties to those already set, so the target arrow
    // survives.
    EXPECT_EQ(merged.customizedProps(),
              quint64(RelationStylePropTargetArrow | RelationStylePropSourceArrow
                      | RelationStylePropColor));
    EXPECT_EQ(merged.color(), QColor(Qt::red));
    // The source merely inherits penDouble, so merge leaves it behind, whereas assign copied it.
    EXPECT_EQ(merged.lineStyle(), penCable);

    LeveledRelationStyle leveled;
    // A leveled style is another kind of style, so it is unequal like null.
    EXPECT_FALSE(copy.equals(&leveled));
    EXPECT_FALSE(copy.equals(nullptr));

    WarningCapture warnings;
    // A style of the wrong kind is reported with the same "nil" warning as a null one.
    copy.assign(&leveled);
    copy.merge(nullptr);
    EXPECT_EQ(warnings.lines,
              QStringList({QStringLiteral("RelationStyle.assign(nil)"),
                           QStringLiteral("RelationStyle.merge(nil)")}));
}

TEST(RelationStyle, ParentChangeNotifiesAndRefusesCycles)
{
    auto crossLinks = std::make_shared<RelationStyle>();
    auto parentRelations = std::make_shared<RelationStyle>();
    parentRelations->setLineStyle(penSolidThin);
    auto style = std::make_shared<RelationStyle>(crossLinks);
    RecordingStyleListener listener;
    style->setListener(&listener);

    EXPECT_TRUE(style->setParentStyle(parentRelations));
    EXPECT_EQ(listener.count(), 1);
    EXPECT_EQ(style->lineStyle(), penSolidThin);
    EXPECT_TRUE(style->setParentStyle(parentRelations));
    // Setting the parent it already has succeeds without a second notification.
    EXPECT_EQ(listener.count(), 1);

    // Neither a style itself, nor anything resolving through it, may become its parent.
    auto child = std::make_shared<RelationStyle>(style);
    WarningCapture warnings;
    EXPECT_FALSE(style->setParentStyle(style));
    EXPECT_FALSE(style->setParentStyle(child));
    // Here the loop is longer: child resolves through style, and style through parentRelations.
    // The whole chain has to be walked, not just the direct parent.
    EXPECT_FALSE(parentRelations->setParentStyle(child));
    auto leveled = std::make_shared<LeveledRelationStyle>();
    // An entry may not take its own container as parent, since resolving its level would lead back
    // to the entry.
    EXPECT_FALSE(leveled->styles().first()->setParentStyle(leveled));
    EXPECT_EQ(warnings.lines.size(), 4);
    EXPECT_EQ(style->parentStyle(), parentRelations);

    EXPECT_TRUE(style->setParentStyle(nullptr));
    // Dropping the parent is allowed and brings back the default, because style never stored a
    // line style of its own.
    EXPECT_EQ(style->lineStyle(), penCable);
}
