#pragma once

#include "core/styles/MindMapStyleBase.h"

class LeveledNodeStyle;
class LeveledRelationStyle;

// A map style with per-level topic and parent-relation styles: the base of every style sheet,
// and each map's private copy of its sheet (its default style).
class LeveledMindMapStyle : public MindMapStyleBase
{
public:
    static std::shared_ptr<LeveledMindMapStyle> createDefault();

    std::shared_ptr<LeveledNodeStyle> leveledNodeStyle() const;
    std::shared_ptr<LeveledRelationStyle> leveledRelationStyle() const;

protected:
    explicit LeveledMindMapStyle(std::shared_ptr<MindMapStyleBase> parentStyle);
    void initElementStyles() override;
};
