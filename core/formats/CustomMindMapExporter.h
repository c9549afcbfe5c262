#pragma once

#include "core/formats/MindMapFilerBase.h"

#include <QByteArray>

#include <pugixml.hpp>

// Template of the XML outline exporters: a root element, an element per topic nested like the
// topics, serialised indented.
class CustomMindMapExporter : public MindMapFilerBase
{
public:
    using MindMapFilerBase::MindMapFilerBase;

    // The document's root element, added to document(); the base adds none.
    virtual pugi::xml_node createRootElement();
    // The element that receives the top-level topics; the base answers the root.
    virtual pugi::xml_node initializeRootElement(pugi::xml_node root);
    // Creates the topic's element inside the parent element and answers it; the base creates none.
    virtual pugi::xml_node createNodeElement(MindMapNode *node, pugi::xml_node parent);
    // True for a whole document with declaration, false for the root element alone.
    virtual bool emitXMLHeader();

    // The topic and its whole branch below it, in child order.
    void insertMindMapNode(MindMapNode *node, pugi::xml_node parent);
    QByteArray getMindMapAsData(bool selectionOnly);

protected:
    pugi::xml_document &document() { return m_document; }

private:
    pugi::xml_document m_document;
    qsizetype m_maximumDepth = 0;
};

// Indentation grows with depth, so absurdly deep documents are written without it rather than
// with gigabytes of white space.
inline constexpr qsizetype MaximumIndentedXmlDepth = 1000;
