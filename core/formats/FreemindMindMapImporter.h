#pragma once

#include "core/formats/CustomMindMapImporter.h"

#include <QStringList>

// Reads Freemind maps: topic texts, notes and web links.
class FreemindMindMapImporter : public CustomMindMapImporter
{
public:
    using CustomMindMapImporter::CustomMindMapImporter;

    // False unless the root element is named "map".
    bool handleRootElement(const pugi::xml_document &document) override;
    // The node and every node below it; answers the node's topic. A "TEXT" holding an HTML
    // document is read for its text, as rich content is.
    MindMapNode *handleNodeElement(pugi::xml_node element, MindMapNode *parent);
    // "NODE" content replaces the topic's text, "NOTE" content becomes its note unless it has no
    // text.
    void handleRichContent(pugi::xml_node element, MindMapNode *node);
    // The text of the HTML body, a line per paragraph, list item or line break; else the text of
    // a "text" element as it stands.
    static QString extractRichContent(pugi::xml_node element);
    // Appends the lines of an element's text.
    static void collectStrings(pugi::xml_node element, QStringList &lines);

protected:
    QString formatName() const override;
    unsigned int parseOptions() const override;

private:
    MindMapNode *addNodeTopic(pugi::xml_node element, MindMapNode *parent);
};
