#pragma once

#include "core/formats/CustomMindMapImporter.h"

// Reads OPML outlines: texts, notes and the checkbox conventions of common outliners.
class OpmlMindMapImporter : public CustomMindMapImporter
{
public:
    using CustomMindMapImporter::CustomMindMapImporter;

    // False without a root element that holds a "body".
    bool handleRootElement(const pugi::xml_document &document) override;
    // The outline and every outline below it; answers the outline's topic.
    MindMapNode *handleNodeElement(pugi::xml_node element, MindMapNode *parent);

protected:
    QString formatName() const override;

private:
    MindMapNode *addOutlineTopic(pugi::xml_node element, MindMapNode *parent);
};
