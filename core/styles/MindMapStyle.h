#pragma once

#include "core/styles/MindMapStyleBase.h"

class NodeStyle;

// A map's document-wide customisation layer: plain element styles parented on those of its
// parent map style (the map's default style), and the parents of every element's own style.
class MindMapStyle : public MindMapStyleBase
{
public:
    static std::shared_ptr<MindMapStyle> create(std::shared_ptr<MindMapStyleBase> parentStyle
                                                = nullptr);

    std::shared_ptr<NodeStyle> nodeStyle() const;
    std::shared_ptr<RelationStyle> parentRelationStyle() const;

protected:
    explicit MindMapStyle(std::shared_ptr<MindMapStyleBase> parentStyle);
    void initElementStyles() override;
};
