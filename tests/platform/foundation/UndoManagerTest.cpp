/*
 * Exercises the undo manager through a small document that registers the opposite step each time a
 * step runs. That registration, made while undoing, becomes the redo step, and made while redoing
 * becomes an undo step again. The tests cover action names, the limit on levels, nested disabling,
 * grouping and removal by target.
 */
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

namespace {

// A document whose state is one number, undone the way snapshot undo works: the undo action
// registers the current state as the opposite step before restoring the old one.
struct Counter
{
    UndoManager manager;
    int value = 0;

    void set(int newValue, const QString &name)
    {
        // Must come before the assignment, because the step has to capture the old value.
        registerRestore(value);
        if (!manager.isUndoing() && !manager.isRedoing())
            manager.setActionName(name);
        value = newValue;
    }
    void registerRestore(int old)
    {
        // The step captures this, so the Counter must stay at the same address while its manager
        // holds steps.
        manager.registerUndoWithTarget(this, [this, old] {
            // Runs before value is overwritten: going from 2 back to 1 records 2 for the redo.
            registerRestore(value);
            value = old;
        });
    }
};

} // namespace

TEST(UndoManager, UndoAndRedoSwapStatesAndKeepActionNames)
{
    Counter c;
    c.set(1, QStringLiteral("one"));
    c.set(2, QStringLiteral("two"));
    EXPECT_EQ(c.manager.undoActionName(), QStringLiteral("two"));

    c.manager.undo();
    EXPECT_EQ(c.value, 1);
    EXPECT_EQ(c.manager.redoActionName(), QStringLiteral("two"));
    EXPECT_EQ(c.manager.undoActionName(), QStringLiteral("one"));

    c.manager.redo();
    EXPECT_EQ(c.value, 2);
    EXPECT_EQ(c.manager.undoActionName(), QStringLiteral("two"));
    EXPECT_FALSE(c.manager.canRedo());

    c.manager.undo();
    c.manager.undo();
    EXPECT_EQ(c.value, 0);
    EXPECT_FALSE(c.manager.canUndo());
    c.manager.undo(); // nothing left: no effect
    EXPECT_EQ(c.value, 0);
}

TEST(UndoManager, NewActionDropsRedoSteps)
{
    Counter c;
    c.set(1, QStringLiteral("one"));
    c.manager.undo();
    ASSERT_TRUE(c.manager.canRedo());
    c.set(5, QStringLiteral("five"));
    EXPECT_FALSE(c.manager.canRedo());
}

TEST(UndoManager, LevelsLimitKeepsNewestSteps)
{
    Counter c;
    c.manager.setLevelsOfUndo(30);
    // 31 changes against a limit of 30 drop the step that restores 0, so undoing everything stops
    // at 1.
    for (int i = 1; i <= 31; ++i)
        c.set(i, QStringLiteral("step"));
    EXPECT_EQ(c.manager.undoCount(), 30);
    while (c.manager.canUndo())
        c.manager.undo();
    EXPECT_EQ(c.value, 1); // the first step fell off
}

TEST(UndoManager, DisabledRegistrationRecordsNothingAndNests)
{
    Counter c;
    c.manager.disableUndoRegistration();
    c.manager.disableUndoRegistration();
    c.set(1, QStringLiteral("x"));
    // Two disables need two enables, so the change to 2 is not recorded either.
    c.manager.enableUndoRegistration();
    EXPECT_FALSE(c.manager.isUndoRegistrationEnabled());
    c.set(2, QStringLiteral("x"));
    c.manager.enableUndoRegistration();
    EXPECT_TRUE(c.manager.isUndoRegistrationEnabled());
    EXPECT_FALSE(c.manager.canUndo());
}

TEST(UndoManager, GroupsCollectRegistrationsIntoOneStep)
{
    Counter c;
    c.manager.beginUndoGrouping();
    c.set(1, QStringLiteral("a"));
    c.manager.beginUndoGrouping();
    c.set(2, QStringLiteral("b"));
    c.manager.endUndoGrouping();
    c.manager.endUndoGrouping();
    EXPECT_EQ(c.manager.undoCount(), 1);
    EXPECT_EQ(c.manager.undoActionName(), QStringLiteral("b"));
    // The group has to run its registrations backwards: restoring 1 and then 0 ends at 0, while
    // the order of registration would end at 1.
    c.manager.undo();
    EXPECT_EQ(c.value, 0);
    c.manager.redo();
    EXPECT_EQ(c.value, 2);
}

TEST(UndoManager, UndoingAndRedoingFlagsAndRemoval)
{
    UndoManager manager;
    bool sawUndoing = false;
    int target = 0, other = 0;
    // The flag is read inside the action because it holds only while undo() runs.
    manager.registerUndoWithTarget(&target, [&] { sawUndoing = manager.isUndoing(); });
    manager.registerUndoWithTarget(&other, [] {});
    // Targets are told apart by address, so the two integers serve only as identities.
    manager.removeAllActionsWithTarget(&other);
    EXPECT_EQ(manager.undoCount(), 1);
    manager.undo();
    EXPECT_TRUE(sawUndoing);
    EXPECT_FALSE(manager.isUndoing());

    manager.registerUndoWithTarget(&target, [] {});
    manager.removeAllActions();
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
}
