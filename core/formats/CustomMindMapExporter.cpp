/*
 * Builds an XML outline of a map in a pugixml document and returns it as UTF-8 bytes, with the
 * elements supplied by overrides of the virtual methods. getMindMapAsData asks for the root and
 * for the element that takes the top-level topics, then lets insertMindMapNode add each branch and
 * record the greatest depth, which decides on indentation. With the base methods alone the result
 * is empty, because the root is null.
 */
#include "core/formats/CustomMindMapExporter.h"

#include "core/formats/BranchWalk.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/XmlElementUtils.h"

#include <utility>

pugi::xml_node CustomMindMapExporter::createRootElement()
{
    return {};
}

pugi::xml_node CustomMindMapExporter::initializeRootElement(pugi::xml_node root)
{
    return root;
}

pugi::xml_node CustomMindMapExporter::createNodeElement(MindMapNode *, pugi::xml_node)
{
    return {};
}

bool CustomMindMapExporter::emitXMLHeader()
{
    return true;
}

void CustomMindMapExporter::insertMindMapNode(MindMapNode *node, pugi::xml_node parent)
{
    const qsizetype depth
        = walkBranch(node, parent, [this](MindMapNode *topic, pugi::xml_node into) {
              return createNodeElement(topic, into);
          });
    m_maximumDepth = std::max(m_maximumDepth, depth);
}

QByteArray CustomMindMapExporter::getMindMapAsData(bool selectionOnly)
{
    // Clears what an earlier export left, as document and depth are members; a depth kept from a
    // deep map would switch off indentation for a shallow one.
    m_document.reset();
    m_maximumDepth = 0;
    const bool header = emitXMLHeader();
    if (header) {
        pugi::xml_node declaration = m_document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
    }
    const pugi::xml_node root = createRootElement();
    if (!root)
        return {};
    const pugi::xml_node topLevel = initializeRootElement(root);
    for (MindMapNode *node : paintSelectionRoots(mindMap(), selectionOnly))
        insertMindMapNode(node, topLevel);

    unsigned flags = pugi::format_indent;
    if (m_maximumDepth > MaximumIndentedXmlDepth)
        flags = pugi::format_raw;
    if (!header)
        flags |= pugi::format_no_declaration;
    XmlByteArrayWriter writer;
    // Saving the document includes the declaration added above, while printing the root writes
    // that element alone.
    if (header)
        m_document.save(writer, "\t", flags, pugi::encoding_utf8);
    else
        root.print(writer, "\t", flags, pugi::encoding_utf8);
    return std::move(writer.bytes);
}
