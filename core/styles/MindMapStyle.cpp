/*
 * Builds a map style with one plain style per element kind. With a parent map style, each element
 * style is parented on its counterpart there, so values not customised here are looked up in the
 * parent.
 */
#include "core/styles/MindMapStyle.h"

#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"

MindMapStyle::MindMapStyle(std::shared_ptr<MindMapStyleBase> parentStyle)
    : MindMapStyleBase(std::move(parentStyle))
{ }

std::shared_ptr<MindMapStyle> MindMapStyle::create(std::shared_ptr<MindMapStyleBase> parentStyle)
{
    // The parent should be initialized before this call, because initialize() takes its element
    // styles as parents straight away.
    std::shared_ptr<MindMapStyle> style(new MindMapStyle(std::move(parentStyle)));
    style->initialize();
    return style;
}

std::shared_ptr<NodeStyle> MindMapStyle::nodeStyle() const
{
    return std::static_pointer_cast<NodeStyle>(m_nodeStyleBase);
}

std::shared_ptr<RelationStyle> MindMapStyle::parentRelationStyle() const
{
    return std::static_pointer_cast<RelationStyle>(m_parentRelationStyleBase);
}

void MindMapStyle::initElementStyles()
{
    // The links go to the parent's element style objects as they are now. Without a parent the
    // element styles stand alone and answer with their own values.
    if (m_parentStyle) {
        m_nodeStyleBase = std::make_shared<NodeStyle>(m_parentStyle->nodeStyleBase());
        m_parentRelationStyleBase
            = std::make_shared<RelationStyle>(m_parentStyle->parentRelationStyleBase());
        m_crossLinkStyle = std::make_shared<RelationStyle>(m_parentStyle->crossLinkStyle());
        m_textStyle = std::make_shared<TextStyle>(m_parentStyle->textStyle());
    } else {
        m_nodeStyleBase = std::make_shared<NodeStyle>();
        m_parentRelationStyleBase = std::make_shared<RelationStyle>();
        m_crossLinkStyle = std::make_shared<RelationStyle>();
        m_textStyle = std::make_shared<TextStyle>();
    }
}
