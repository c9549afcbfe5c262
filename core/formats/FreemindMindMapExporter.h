#pragma once

#include "core/formats/CustomMindMapExporter.h"

// Writes a whole map as a Freemind 0.9.0 map: topics as nested "node" elements with their text
// and note.
class FreemindMindMapExporter : public CustomMindMapExporter
{
public:
    using CustomMindMapExporter::CustomMindMapExporter;

    pugi::xml_node createRootElement() override;
    // A Freemind map has a single root node: several themes go below one named after the map.
    pugi::xml_node initializeRootElement(pugi::xml_node root) override;
    pugi::xml_node createNodeElement(MindMapNode *node, pugi::xml_node parent) override;
    // The root element alone, as Freemind writes its files.
    bool emitXMLHeader() override;
};
