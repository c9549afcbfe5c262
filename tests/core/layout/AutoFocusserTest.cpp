/*
 * Checks which topics and lines the focusser marks as focused for a selection, on a small map. The
 * tests select a topic, set a mode and call focused(), which runs the update and reads the marks
 * back from the map. CountingDelegate counts the notices sent when the mode or the cross-link
 * setting changes. That setting is shared between focussers and stored in the user defaults, so
 * the fixture puts it back after each test.
 */
#include "../model/CommandStepFixture.h"

#include "core/layout/AutoFocusser.h"
#include "core/model/FeedbackCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

struct CountingDelegate : AutoFocusserDelegate
{
    void autoFocusChanged(AutoFocusser *) override { ++changes; }
    int changes = 0;
};

// Main with children a (child leaf), b, c: CommandStepFixture's map.
struct AutoFocusserTest : CommandStepFixture
{
    ~AutoFocusserTest() override
    {
        // The setter also stores its value, so the key is removed after it; the other way round, a
        // stored false could stay behind for later tests.
        focusser.setIncludeCrossLinkedNodes(false);
        UserDefaults::standardUserDefaults().removeObjectForKey(
            QStringLiteral("autofocus.include_cross_linked_nodes"));
        FeedbackCenter::resetFeedbackCenter();
    }

    // The texts of the focused topics, in map order.
    QStringList focused()
    {
        // Runs the update first, so the marks read below match the current selection, mode and
        // links.
        focusser.updateMindMap(&map);
        QStringList texts;
        for (const auto &node : map.nodes()) {
            if (node->isAutoFocused())
                texts.append(node->textAsPlainText());
        }
        return texts;
    }

    // Declared before the focusser, which takes its address: it is built first and destroyed last.
    CountingDelegate delegate;
    AutoFocusser focusser {&delegate};
};

TEST_F(AutoFocusserTest, ModesFocusTheSelectionItsChildrenOrItsBranches)
{
    MindMapNode *leaf = topic("leaf");
    // Two levels below a: beyond the one child level of mode 2 but within mode 3, whose three
    // topics are a, leaf and deep.
    addChild(map, leaf, QStringLiteral("deep"));
    const qsizetype before = map.nodes().size();
    ASSERT_EQ(before, 6);
    map.setSelectedElement(nullptr);
    focusser.setAutoFocusMode(1);
    EXPECT_TRUE(focusser.enabled());
    EXPECT_EQ(focused(), QStringList());

    map.setSelectedElement(topic("a"));
    EXPECT_EQ(focused(), QStringList({"a"}));
    focusser.setAutoFocusMode(2);
    EXPECT_EQ(focusser.childLevel(), 1);
    EXPECT_EQ(focused(), QStringList({"a", "leaf"}));
    EXPECT_TRUE(leaf->parentRelation()->isAutoFocused());
    // This line comes from Main, which is not focused, so it stays dimmed although a is focused.
    EXPECT_FALSE(topic("a")->parentRelation()->isAutoFocused());
    focusser.setAutoFocusMode(3);
    EXPECT_EQ(focused().size(), 3);
    // One notice each for modes 1, 2 and 3; setting 3 again adds none.
    EXPECT_EQ(delegate.changes, 3);
    focusser.setAutoFocusMode(3);
    EXPECT_EQ(delegate.changes, 3);
    focusser.setAutoFocusMode(0);
    EXPECT_FALSE(focusser.enabled());
}

TEST_F(AutoFocusserTest, CrossLinkedTopicsJoinInModesTwoAndThree)
{
    CrossLink *toB = map.addCrossLinkFromSource(topic("a"), topic("b"));
    CrossLink *leafToC = map.addCrossLinkFromSource(topic("leaf"), topic("c"));
    ASSERT_TRUE(toB && leafToC);
    map.setSelectedElement(topic("a"));
    focusser.setAutoFocusMode(2);
    EXPECT_EQ(focused(), QStringList({"a", "leaf"}));
    EXPECT_FALSE(topic("b")->isAutoFocused());
    EXPECT_FALSE(toB->isAutoFocused());

    const int changes = delegate.changes;
    focusser.setIncludeCrossLinkedNodes(true);
    EXPECT_EQ(delegate.changes, changes + 1);
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(
        QStringLiteral("autofocus.include_cross_linked_nodes")));
    // Mode 2: linked to the selected topic, yes; linked only to a focused child, no.
    focused();
    EXPECT_TRUE(topic("b")->isAutoFocused());
    EXPECT_TRUE(toB->isAutoFocused());
    EXPECT_FALSE(topic("c")->isAutoFocused());
    EXPECT_FALSE(leafToC->isAutoFocused());
    focusser.setAutoFocusMode(3);
    // Called for its update; the returned texts are not needed.
    focused();
    EXPECT_TRUE(topic("c")->isAutoFocused());
    EXPECT_TRUE(leafToC->isAutoFocused());

    // Another focusser hears of the change; a new one reads the setting.
    CountingDelegate other;
    AutoFocusser second(&other);
    EXPECT_TRUE(AutoFocusser::includeCrossLinkedNodes());
    focusser.setIncludeCrossLinkedNodes(false);
    // The setting was already on when second was built, so its single notice comes from switching
    // it off through focusser.
    EXPECT_EQ(other.changes, 1);
}

TEST_F(AutoFocusserTest, LockedBranchesSurviveReloadsAndEndWithTheirTopic)
{
    map.setSelectedElement(nullptr);
    focusser.setAutoFocusMode(2);
    // Nothing is selected, so there is no branch to lock and the mode stays 2.
    focusser.lockFocus(&map);
    EXPECT_EQ(focusser.autoFocusMode(), 2);

    map.setSelectedElement(topic("a"));
    focusser.lockFocus(&map);
    EXPECT_EQ(focusser.autoFocusMode(), 4);
    map.setSelectedElement(topic("c"));
    EXPECT_EQ(focused(), QStringList({"a", "leaf"}));
    // The line into the locked root stays dimmed.
    EXPECT_FALSE(topic("a")->parentRelation()->isAutoFocused());
    EXPECT_TRUE(topic("leaf")->parentRelation()->isAutoFocused());

    // A command and its undo replace every topic; the lock finds a again by GUID.
    map.setSelectedElement(topic("b"));
    map.deleteSelection();
    map.undoManager()->undo();
    EXPECT_EQ(focused(), QStringList({"a", "leaf"}));
    map.undoManager()->redo();
    focusser.mindMapReloaded();
    EXPECT_EQ(focused(), QStringList({"a", "leaf"}));

    // Deleting the locked topic turns auto-focus off at the next update.
    map.setSelectedElement(topic("a"));
    map.deleteSelection();
    focused();
    EXPECT_EQ(focusser.autoFocusMode(), 0);
    EXPECT_TRUE(focusser.lockedNodeReferences().isEmpty());
}

} // namespace
