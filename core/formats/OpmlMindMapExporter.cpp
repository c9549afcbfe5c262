/*
 * Builds the XML tree of an OPML outline from a map. The element createRootElement answers is the
 * whole root, which initializeRootElement then narrows to its body, so that outlines added there
 * stay out of the head.
 */
#include "core/formats/OpmlMindMapExporter.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/XmlElementUtils.h"

QString plainDisplayText(const MindMapNode *node)
{
    // The display text exists once the topic has been validated with a font.
    if (node->font())
        return node->displayText().string();
    return node->textAsPlainText();
}

pugi::xml_node OpmlMindMapExporter::createRootElement()
{
    pugi::xml_node root = document().append_child("opml");
    root.append_attribute("version") = "1.0";
    pugi::xml_node title = root.append_child("head").append_child("title");
    // pugixml copies the string, so the temporary UTF-8 buffer may end with this statement.
    title.append_child(pugi::node_pcdata).set_value(mindMap()->title().toUtf8().constData());
    root.append_child("body");
    return root;
}

pugi::xml_node OpmlMindMapExporter::initializeRootElement(pugi::xml_node root)
{
    const pugi::xml_node body = firstElementForName(root, "body");
    return body ? body : root;
}

pugi::xml_node OpmlMindMapExporter::createNodeElement(MindMapNode *node, pugi::xml_node parent)
{
    pugi::xml_node outline = parent.append_child("outline");
    outline.append_attribute("text") = plainDisplayText(node).toUtf8().constData();
    // A topic without a note gets no attribute at all, which the OPML importer reads as no note.
    if (node->hasNote())
        outline.append_attribute("_note") = node->noteAsPlainText().toUtf8().constData();
    return outline;
}
