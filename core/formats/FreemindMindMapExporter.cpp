#include "core/formats/FreemindMindMapExporter.h"

#include "core/formats/OpmlMindMapExporter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"

#include <QRegularExpression>

pugi::xml_node FreemindMindMapExporter::createRootElement()
{
    pugi::xml_node root = document().append_child("map");
    root.append_attribute("version") = "0.9.0";
    return root;
}

pugi::xml_node FreemindMindMapExporter::initializeRootElement(pugi::xml_node root)
{
    // Readers of the format show the first node below "map" and drop the others.
    if (mindMap()->centralThemes().size() < 2)
        return root;
    pugi::xml_node node = root.append_child("node");
    node.append_attribute("TEXT") = mindMap()->singleLineTitle().toUtf8().constData();
    return node;
}

pugi::xml_node FreemindMindMapExporter::createNodeElement(MindMapNode *node, pugi::xml_node parent)
{
    pugi::xml_node element = parent.append_child("node");
    element.append_attribute("TEXT") = plainDisplayText(node).toUtf8().constData();
    if (node->hasNote()) {
        pugi::xml_node content = element.append_child("richcontent");
        content.append_attribute("TYPE") = "NOTE";
        pugi::xml_node html = content.append_child("html");
        html.append_child("head");
        pugi::xml_node body = html.append_child("body");
        // One paragraph per line: readers take every text node as one line, so a single
        // paragraph would fold the note's lines into one.
        static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}]"));
        for (const QString &line : node->noteAsPlainText().split(lineBreaks)) {
            pugi::xml_node paragraph = body.append_child("p");
            paragraph.append_child(pugi::node_pcdata).set_value(line.toUtf8().constData());
        }
    }
    return element;
}

bool FreemindMindMapExporter::emitXMLHeader()
{
    return false;
}
