#pragma once

#include "core/formats/CustomMindMapExporter.h"

// Writes a map as an OPML 1.0 outline: each topic an "outline" with its text and note.
class OpmlMindMapExporter : public CustomMindMapExporter
{
public:
    using CustomMindMapExporter::CustomMindMapExporter;

    pugi::xml_node createRootElement() override;
    // The root's "body", or the root when it has none.
    pugi::xml_node initializeRootElement(pugi::xml_node root) override;
    pugi::xml_node createNodeElement(MindMapNode *node, pugi::xml_node parent) override;
};

// The topic's text as its display shows it, without markup.
QString plainDisplayText(const MindMapNode *node);
