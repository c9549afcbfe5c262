/*
 * Exercises the levelled containers for node and relation styles: an ordered list of entries, one
 * per level, that does not shrink below one entry. Lookups by level are clamped to the last entry,
 * and the container listens to its entries and passes their changes on as its own. The tests drive
 * a container through its public methods and read back entries, levels and the notifications
 * gathered by a recording listener. The listener is attached only after the setup, or the setup's
 * own changes would be counted too.
 */
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/StyleTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Lists the alignment of each entry in level order, so one comparison covers both the number of
// levels and where each value ended up.
QList<qint32> alignments(const LeveledNodeStyle &leveled)
{
    QList<qint32> result;
    for (const auto &entry : leveled.styles())
        result.append(entry->alignment());
    return result;
}

} // namespace

TEST(LeveledElementStyle, StartsWithOneParentlessEntryListenedToByTheContainer)
{
    LeveledNodeStyle leveled;
    ASSERT_EQ(leveled.numberOfLevels(), 1);
    const auto &entry = leveled.styles().first();
    EXPECT_EQ(entry->parentStyle(), nullptr);
    EXPECT_EQ(entry->listener(), &leveled);
    EXPECT_EQ(entry->level(), 0);
    EXPECT_FALSE(leveled.isStored());
}

TEST(LeveledElementStyle, NumberOfLevelsGrowsAndShrinksWithLevelsByIndex)
{
    LeveledNodeStyle leveled;
    RecordingStyleListener listener;
    leveled.setListener(&listener);

    // Counts below one are refused and the current count is no change, so the single entry stays
    // and nothing is notified.
    leveled.setNumberOfLevels(0);
    leveled.setNumberOfLevels(-4);
    leveled.setNumberOfLevels(1);
    EXPECT_EQ(leveled.numberOfLevels(), 1);
    EXPECT_EQ(listener.count(), 0);

    // Two entries are added here, but the listener hears one change for the whole call.
    leveled.setNumberOfLevels(3);
    EXPECT_EQ(listener.count(), 1);
    ASSERT_EQ(leveled.numberOfLevels(), 3);
    for (qsizetype index = 0; index < 3; ++index) {
        EXPECT_EQ(leveled.styles()[index]->level(), index);
        EXPECT_EQ(leveled.styles()[index]->listener(), &leveled);
    }

    // A dropped entry that someone still holds no longer reports to the container.
    const std::shared_ptr<NodeStyle> dropped = leveled.styles().last();
    leveled.setNumberOfLevels(2);
    EXPECT_EQ(dropped->listener(), nullptr);
    EXPECT_EQ(listener.count(), 2);

    // An entry change reaches the container's listener.
    leveled.styles()[1]->changeAlignment(textAlignmentLeft);
    // Three so far: growing, shrinking and this entry change. The sender is the container, because
    // the entry reports to it and it reports onwards.
    EXPECT_EQ(listener.count(), 3);
    EXPECT_EQ(listener.senders.last(), &leveled);
    EXPECT_TRUE(leveled.isStored());
}

TEST(LeveledElementStyle, StyleForLevelClampsToTheLastEntry)
{
    LeveledNodeStyle leveled;
    leveled.setNumberOfLevels(3);
    EXPECT_EQ(leveled.styleForLevel(0), leveled.styles()[0]);
    EXPECT_EQ(leveled.styleForLevel(2), leveled.styles()[2]);
    EXPECT_EQ(leveled.styleForLevel(7), leveled.styles()[2]);
    // A negative level goes to the last entry as well, not to the first.
    EXPECT_EQ(leveled.styleForLevel(-1), leveled.styles()[2]);

    // Getters with level answer the entry resolved with its own level.
    EXPECT_EQ(leveled.getBorderWidth(0), 2.5);
    EXPECT_EQ(leveled.getBorderWidth(1), 1.5);
    // No width is customised, so it follows from the entry's level: 2.5 for 0, 1.5 for 1, 1.0 for
    // 2. Level 40 is clamped to entry 2 and so gives 1.0.
    EXPECT_EQ(leveled.getBorderWidth(40), 1.0);
    leveled.styles()[2]->changeAlignment(textAlignmentRight);
    // The level is clamped before the bit is looked up: 12 finds the customised alignment of entry
    // 2, while entry 1 has none.
    EXPECT_TRUE(leveled.isPropDefined(0x004, 12));
    EXPECT_FALSE(leveled.isPropDefined(0x004, 1));
    EXPECT_EQ(leveled.getAlignment(12), textAlignmentRight);
}

TEST(LeveledElementStyle, DeleteLevelMovesLaterLevelsDownByValue)
{
    LeveledNodeStyle single;
    EXPECT_FALSE(single.deleteLevelAtIndex(0));
    EXPECT_EQ(single.numberOfLevels(), 1);

    LeveledNodeStyle leveled;
    leveled.setNumberOfLevels(3);
    // Alignments 1, 2, 3 serve as markers that show which level's values survive a deletion.
    for (qsizetype index = 0; index < 3; ++index)
        leveled.styles()[index]->changeAlignment(qint32(index + 1));
    const auto firstEntry = leveled.styles()[0];
    RecordingStyleListener listener;
    leveled.setListener(&listener);

    EXPECT_TRUE(leveled.deleteLevelAtIndex(0));
    // Level 0 held 1; the values 2 and 3 move down one place and the last entry object is the one
    // dropped.
    EXPECT_EQ(alignments(leveled), QList<qint32>({2, 3}));
    EXPECT_EQ(leveled.styles()[0], firstEntry); // same object, new values
    EXPECT_EQ(leveled.styles()[1]->level(), 1);
    EXPECT_EQ(listener.count(), 1);

    // At or past the last entry, or negative: the last level goes.
    LeveledNodeStyle other;
    other.setNumberOfLevels(3);
    for (qsizetype index = 0; index < 3; ++index)
        other.styles()[index]->changeAlignment(qint32(index + 1));
    EXPECT_TRUE(other.deleteLevelAtIndex(9));
    EXPECT_EQ(alignments(other), QList<qint32>({1, 2}));
    EXPECT_TRUE(other.deleteLevelAtIndex(-1));
    EXPECT_EQ(alignments(other), QList<qint32>({1}));
}

TEST(LeveledElementStyle, AssignTakesOverOnlyTheSameKindOfContainer)
{
    LeveledNodeStyle source;
    source.setNumberOfLevels(4);
    source.styles()[3]->changeBorderWidth(6);

    LeveledNodeStyle target;
    RecordingStyleListener listener;
    target.setListener(&listener);
    target.assign(&source);
    EXPECT_EQ(listener.count(), 1);
    ASSERT_EQ(target.numberOfLevels(), 4);
    // Equal in value but a different object: the target owns its entries, so later changes to the
    // source's entries do not reach it.
    EXPECT_TRUE(target.styles()[3]->equals(source.styles()[3].get()));
    EXPECT_NE(target.styles()[3], source.styles()[3]);

    WarningCapture warnings;
    const NodeStyle plain;
    // A plain node style and null are both ignored without a warning, unlike NodeStyle::assign,
    // which logs them.
    target.assign(&plain);
    target.assign(nullptr);
    EXPECT_EQ(target.numberOfLevels(), 4);
    EXPECT_TRUE(warnings.lines.isEmpty());
}

TEST(LeveledElementStyle, ResetCutsBackToOneResetLevel)
{
    LeveledNodeStyle leveled;
    leveled.setNumberOfLevels(3);
    leveled.styles()[0]->changeAlignment(textAlignmentLeft);
    RecordingStyleListener listener;
    leveled.setListener(&listener);
    leveled.reset();
    // Dropping two levels and resetting the remaining one still counts as a single change.
    EXPECT_EQ(listener.count(), 1);
    EXPECT_EQ(leveled.numberOfLevels(), 1);
    EXPECT_FALSE(leveled.isStored());
}

TEST(LeveledElementStyle, EqualsAlwaysAnswersNo)
{
    LeveledNodeStyle nodes;
    // Not even a container compared with itself is equal, so equals() cannot be used to detect an
    // unchanged container.
    EXPECT_FALSE(nodes.equals(&nodes));
    LeveledRelationStyle relations;
    EXPECT_FALSE(relations.equals(&relations));
}

TEST(LeveledElementStyle, RelationEntriesDrawTheDefaultWidthOfTheirLineStyle)
{
    LeveledRelationStyle leveled;
    leveled.setNumberOfLevels(2);
    leveled.styles()[0]->setLineStyle(penSolidThin);
    leveled.styles()[1]->setLineStyle(penDouble);
    // The widths come from the line styles, 1.7 for penSolidThin and 4.0 for penDouble. Level 5 is
    // clamped to entry 1.
    EXPECT_EQ(leveled.getLineWidth(0), 1.7);
    EXPECT_EQ(leveled.getLineWidth(5), 4.0);
    EXPECT_EQ(leveled.getLineStyle(5), penDouble);

    // A container outlives nothing it hands out: an entry kept past it stops reporting.
    std::shared_ptr<RelationStyle> kept;
    {
        LeveledRelationStyle temporary;
        kept = temporary.styles().first();
    }
    EXPECT_EQ(kept->listener(), nullptr);
    // With the listener cleared, this change has nobody to notify; otherwise it would call into
    // the destroyed container.
    kept->changeLineStyle(penCable);
}
