#include "core/formats/HtmlOutlineExporter.h"

#include "core/formats/BranchWalk.h"
#include "core/formats/CustomMindMapExporter.h"
#include "core/formats/OpmlMindMapExporter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/XmlElementUtils.h"
#include "platform/foundation/Localized.h"

#include <utility>

namespace {

// Every text goes in as a text node, which the serialiser escapes; an empty one still keeps
// elements like "title" from being written as self-closing tags, which HTML does not know.
void appendText(pugi::xml_node element, const QString &text)
{
    element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

// A map may come from anyone: only targets that a browser opens as a page or a mail become
// links, never script or data. The scheme must stand at the very start, as browsers would
// otherwise strip leading blanks and controls and still run it.
bool isSafeLinkTarget(const QString &target)
{
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QStringView scheme = QStringView(target).left(colon);
    for (const char *allowed : {"http", "https", "ftp", "mailto"}) {
        if (scheme.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

HtmlOutlineExporter::HtmlOutlineExporter(MindMap *mindMap)
    : MindMapFilerBase(mindMap)
    , m_linkText(localized("html_outline_link") + QLatin1Char(' '))
{ }

QByteArray HtmlOutlineExporter::getMindMapAsData(bool selectionOnly)
{
    m_maximumDepth = 0;
    pugi::xml_document document;
    pugi::xml_node html = document.append_child("html");
    pugi::xml_node head = html.append_child("head");
    pugi::xml_node meta = head.append_child("meta");
    meta.append_attribute("charset") = "UTF-8";
    appendText(head.append_child("title"), mindMap()->title());
    pugi::xml_node list = html.append_child("body").append_child("ol");
    for (MindMapNode *node : paintSelectionRoots(mindMap(), selectionOnly))
        insertNode(node, list);

    const unsigned flags = m_maximumDepth > MaximumIndentedXmlDepth
        ? pugi::format_raw | pugi::format_no_declaration
        : pugi::format_indent | pugi::format_no_declaration;
    XmlByteArrayWriter writer;
    document.save(writer, "\t", flags, pugi::encoding_utf8);
    return std::move(writer.bytes);
}

void HtmlOutlineExporter::insertNode(MindMapNode *node, pugi::xml_node list)
{
    const qsizetype depth = walkBranch(node, list, [this](MindMapNode *topic, pugi::xml_node into) {
        return insertItem(topic, into);
    });
    m_maximumDepth = std::max(m_maximumDepth, depth);
}

pugi::xml_node HtmlOutlineExporter::insertItem(MindMapNode *node, pugi::xml_node list)
{
    pugi::xml_node item = list.append_child("li");
    appendText(item, plainDisplayText(node));
    if (const DiagramLink *link = node->diagramLink();
        link && link->linkType() == DiagramLink::LinkTypeURL) {
        item.append_child("br");
        appendText(item, m_linkText);
        if (isSafeLinkTarget(link->linkID())) {
            pugi::xml_node anchor = item.append_child("a");
            addStringAttribute(anchor, "href", link->linkID());
            appendText(anchor, link->linkID());
        } else {
            appendText(item, link->linkID());
        }
    }
    if (node->hasNote())
        appendText(item.append_child("p"), node->noteAsPlainText());
    for (const QString &label : node->getLabelsAsText()) {
        if (!label.isEmpty())
            appendText(item.append_child("p"), label);
    }
    if (node->childCount() == 0)
        return {};
    return item.append_child("ol");
}
