#pragma once

#include "core/formats/MindMapFilerBase.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// Writes a map as an HTML page of nested numbered lists, with web links, notes and labels.
class HtmlOutlineExporter : public MindMapFilerBase
{
public:
    explicit HtmlOutlineExporter(MindMap *mindMap);

    QByteArray getMindMapAsData(bool selectionOnly);
    // The topic's list item and, in a nested list, its whole branch.
    void insertNode(MindMapNode *node, pugi::xml_node list);

private:
    // The item alone; answers the list its children go into, or a null node without children.
    pugi::xml_node insertItem(MindMapNode *node, pugi::xml_node list);

    QString m_linkText;
    qsizetype m_maximumDepth = 0;
};
