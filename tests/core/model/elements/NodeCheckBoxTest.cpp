/*
 * Checks how a topic's checkbox switches modes, keeps its progress and tells the topic what
 * changed. The fixture gives each test a map with one topic, and reported() reads and clears the
 * topic's update bits, so a check sees just the changes since the last call.
 */
#include "core/model/ModelFakes.h"

#include "core/model/elements/NodeCheckBox.h"

#include <gtest/gtest.h>

namespace {

class NodeCheckBoxTest : public ::testing::Test
{
protected:
    NodeCheckBoxTest()
        : node(map.addMindMapNodeAsChild(nullptr, {}))
    { }
    // The bits the topic was told since the last call.
    quint64 reported()
    {
        const quint64 bits = node->updateState();
        ModelTestAccess::clearUpdateState(*node);
        return bits;
    }

    // Declared before node, because members are initialised in this order and the constructor asks
    // map for the topic.
    MindMap map;
    MindMapNode *node;
};

TEST_F(NodeCheckBoxTest, EveryTopicHasOneAndOnlyACheckboxModeResetsOpenProgress)
{
    NodeCheckBox *box = node->checkbox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->node(), node);
    EXPECT_FALSE(box->showCheckbox());
    reported();

    box->setMode(NodeCheckBox::ModeProgressBar);
    EXPECT_EQ(reported(), NodeCheckBox::VisibilityChanged);
    box->setProgress(40);
    EXPECT_EQ(reported(), NodeCheckBox::ValueChanged);
    box->setMode(NodeCheckBox::ModeProgressBar);
    EXPECT_EQ(reported(), 0u);
    // Going from one progress mode to another keeps the 40, and the later switch to a plain
    // checkbox resets it.
    box->setMode(NodeCheckBox::ModeRollUp);
    EXPECT_EQ(box->progress(), 40);
    EXPECT_EQ(reported(), NodeCheckBox::ValueChanged);
    box->setMode(NodeCheckBox::ModeCheckbox);
    EXPECT_EQ(box->progress(), 0);

    // A checked state of 1 survives the round trip through the progress bar.
    box->setCheckedState(1);
    box->setMode(NodeCheckBox::ModeProgressBar);
    box->setMode(NodeCheckBox::ModeCheckbox);
    EXPECT_EQ(box->checkedState(), 1);
    reported();
    box->setShowCheckbox(false);
    EXPECT_EQ(box->mode(), NodeCheckBox::ModeNone);
    EXPECT_EQ(box->progress(), 0);
    EXPECT_EQ(reported(), NodeCheckBox::VisibilityChanged);
}

TEST_F(NodeCheckBoxTest, ProgressIsClampedAndRepeatsAreSilent)
{
    NodeCheckBox *box = node->checkbox();
    box->setMode(NodeCheckBox::ModeProgressBar);
    const std::pair<qint64, qint64> cases[] = {{150, 100}, {-5, 0}, {55, 55}};
    for (const auto &[given, kept] : cases) {
        box->setProgress(given);
        EXPECT_EQ(box->progress(), kept);
    }
    reported();
    box->setProgress(55);
    EXPECT_EQ(reported(), 0u);
    EXPECT_EQ(box->checkedState(), 0);
    // State 7 drops the progress from 55 to 0.
    box->setCheckedState(7);
    EXPECT_EQ(box->progress(), 0);
}

TEST_F(NodeCheckBoxTest, ToolTipByMode)
{
    NodeCheckBox *box = node->checkbox();
    EXPECT_TRUE(box->stringForToolTip().isEmpty());
    box->setShowCheckbox(true);
    EXPECT_FALSE(box->stringForToolTip().isEmpty());
    box->setMode(NodeCheckBox::ModeRollUp);
    // The roll-up tooltip has at least two lines.
    EXPECT_TRUE(box->stringForToolTip().contains(QLatin1Char('\n')));
}

} // namespace
