/*
 * Builds a map style whose topic and parent-relation styles hold one entry per level, while cross
 * links and text have a single style each. createDefault makes one without a parent.
 */
#include "core/styles/LeveledMindMapStyle.h"

#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/TextStyle.h"

LeveledMindMapStyle::LeveledMindMapStyle(std::shared_ptr<MindMapStyleBase> parentStyle)
    : MindMapStyleBase(std::move(parentStyle))
{ }

std::shared_ptr<LeveledMindMapStyle> LeveledMindMapStyle::createDefault()
{
    // initialize() must follow construction: it calls the virtual initElementStyles, which the
    // base constructor could not dispatch to this class.
    std::shared_ptr<LeveledMindMapStyle> style(new LeveledMindMapStyle(nullptr));
    style->initialize();
    return style;
}

std::shared_ptr<LeveledNodeStyle> LeveledMindMapStyle::leveledNodeStyle() const
{
    // The unchecked casts here and below rely on initElementStyles creating exactly these types.
    return std::static_pointer_cast<LeveledNodeStyle>(m_nodeStyleBase);
}

std::shared_ptr<LeveledRelationStyle> LeveledMindMapStyle::leveledRelationStyle() const
{
    return std::static_pointer_cast<LeveledRelationStyle>(m_parentRelationStyleBase);
}

void LeveledMindMapStyle::initElementStyles()
{
    m_nodeStyleBase = std::make_shared<LeveledNodeStyle>();
    m_parentRelationStyleBase = std::make_shared<LeveledRelationStyle>();
    m_crossLinkStyle = std::make_shared<RelationStyle>();
    m_textStyle = std::make_shared<TextStyle>();
}
