/*
 * Checks that making a reference gives a topic without a guid one.
 */
#include "core/model/ModelFakes.h"

#include "core/model/elements/NodeReference.h"

#include <gtest/gtest.h>

namespace {

TEST(NodeReferenceTest, GivesATopicWithoutGuidOneAndKeepsIt)
{
    MindMap map;
    MindMapNode *node = map.addMindMapNodeAsChild(nullptr, {});
    ASSERT_FALSE(node->hasGuid());
    NodeReference reference(node);
    EXPECT_TRUE(node->hasGuid());
    EXPECT_EQ(reference.guid(), node->guid());
    EXPECT_EQ(reference.node(), node);
    // Dropping the topic keeps the guid, so the map still finds the topic by it.
    reference.setNode(nullptr);
    EXPECT_EQ(map.nodeWithGuid(reference.guid()), node);
}

} // namespace
