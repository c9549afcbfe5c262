#pragma once

#include "core/model/CompositeElement.h"

class MindMapNode;
class RelationPath;

// A line between two topics that can carry labels and pictures: a cross-link or the line from a
// topic to its parent.
class MindMapRelation : public CompositeElement
{
public:
    ~MindMapRelation() override;

    virtual MindMapNode *sourceNode() const;
    virtual MindMapNode *targetNode() const;
    // Both ends exist.
    bool isValid() const { return sourceNode() && targetNode(); }

    RelationPath &relationPath() const { return *m_relationPath; }
    bool hasCustomPath() const { return m_hasCustomPath; }
    void setHasCustomPath(bool hasCustomPath);

protected:
    explicit MindMapRelation(MindMap *mindMap);

private:
    std::shared_ptr<RelationPath> m_relationPath;
    bool m_hasCustomPath = false;
};
