#pragma once

#include "core/model/elements/MindMapRelation.h"

// The line from a topic's parent to the topic. The topic owns it for its whole life.
class ParentRelation final : public MindMapRelation
{
public:
    static std::shared_ptr<ParentRelation> create(MindMapNode *node);
    ~ParentRelation() override;

    int elementType() const override { return ElementTypeParentRelation; }
    // The parent is visible and expanded.
    bool isVisible() const override;
    MindMapNode *node() const { return m_node; }
    MindMapNode *sourceNode() const override;
    MindMapNode *targetNode() const override { return m_node; }

private:
    // Lets create() make the relation and its control block in one allocation.
    struct CreateKey
    {
        explicit CreateKey() = default;
    };

public:
    ParentRelation(CreateKey, MindMapNode *node);

private:
    MindMapNode *m_node = nullptr;
};
