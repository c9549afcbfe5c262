/*
 * Turns a parsed Freemind document into topics. The base class parses the bytes and calls
 * handleRootElement, which walks each top-level "node" in document order with a stack of its own.
 * A topic is created with its text and link before its children are visited, so rich content found
 * among them can replace that text or add a note. HTML is reduced to plain lines by
 * HtmlTextExtractor.
 */
#include "core/formats/FreemindMindMapImporter.h"

#include "core/formats/HtmlTextExtractor.h"

#include "core/model/elements/MindMapNode.h"
#include "core/support/XmlElementUtils.h"

#include <QList>

#include <cstring>

namespace {

constexpr quint64 PlainTextFormat = 1;

// The type test matters because parseOptions keeps white space, so text nodes stand between the
// elements.
bool isNamed(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

} // namespace

QString FreemindMindMapImporter::formatName() const
{
    return QStringLiteral("Freemind");
}

// The space between "</b> <i>" in rich content separates words.
unsigned int FreemindMindMapImporter::parseOptions() const
{
    return pugi::parse_default | pugi::parse_ws_pcdata;
}

bool FreemindMindMapImporter::handleRootElement(const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    if (!root || std::strcmp(root.name(), "map") != 0)
        return false;
    // Several top-level nodes give several topics without a parent; a map without nodes still
    // counts as read.
    for (pugi::xml_node node : root.children("node"))
        handleNodeElement(node, nullptr);
    return true;
}

MindMapNode *FreemindMindMapImporter::handleNodeElement(pugi::xml_node element, MindMapNode *parent)
{
    MindMapNode *topic = addNodeTopic(element, parent);
    // Each level keeps the next child to look at and the topic it belongs to; document order
    // without recursion, however deep the map.
    struct Level
    {
        pugi::xml_node next;
        MindMapNode *topic;
    };
    QList<Level> pending {{element.first_child(), topic}};
    while (!pending.isEmpty()) {
        // This reference is not to be used after the append below, which may move the list's
        // items. Child and owner are therefore copied and "next" is advanced first. For A holding
        // B and C, B is taken while "next" moves to C; B's own level is then worked off before C's
        // turn comes.
        Level &level = pending.last();
        if (!level.next) {
            pending.removeLast();
            continue;
        }
        const pugi::xml_node child = level.next;
        MindMapNode *owner = level.topic;
        level.next = child.next_sibling();
        if (isNamed(child, "node")) {
            MindMapNode *childTopic = addNodeTopic(child, owner);
            pending.append({child.first_child(), childTopic});
        } else if (isNamed(child, "richcontent")) {
            handleRichContent(child, owner);
        }
    }
    return topic;
}

MindMapNode *FreemindMindMapImporter::addNodeTopic(pugi::xml_node element, MindMapNode *parent)
{
    MindMapNode *topic = addNodeLoadingAtLocation(center());
    topic->linkToParent(parent);
    QString text = attributeAsString(element, "TEXT");
    // Only a null text gets the placeholder; an empty one stays empty.
    if (text.isNull())
        text = QStringLiteral("unnamed");
    else if (HtmlTextExtractor::isHtmlDocument(text))
        text = HtmlTextExtractor::plainTextFromHtml(text);
    topic->setText(text, PlainTextFormat);
    const QString link = attributeAsString(element, "LINK");
    if (!link.isEmpty())
        topic->linkToURL(link);
    return topic;
}

void FreemindMindMapImporter::handleRichContent(pugi::xml_node element, MindMapNode *node)
{
    const QString type = attributeAsString(element, "TYPE");
    // Unlike a note, the text is set even when the content yields nothing. Types other than these
    // two are ignored.
    if (type == QLatin1String("NODE")) {
        node->setText(extractRichContent(element), PlainTextFormat);
    } else if (type == QLatin1String("NOTE")) {
        // Content that yields no text leaves the topic without a note.
        const QString note = extractRichContent(element);
        if (!note.isEmpty())
            node->setNote(note, PlainTextFormat);
    }
}

QString FreemindMindMapImporter::extractRichContent(pugi::xml_node element)
{
    const pugi::xml_node body = firstElementForName(firstElementForName(element, "html"), "body");
    if (body) {
        QStringList lines;
        collectStrings(body, lines);
        return lines.join(QLatin1Char('\n'));
    }
    // Content that is not HTML (Freeplane's "plain/..." content types) is a "text" element that
    // holds the text as it was typed.
    const pugi::xml_node plain = firstElementForName(element, "text");
    if (!plain)
        return QStringLiteral("");
    QString text;
    // The text may come in several pieces, for instance around a CDATA section; they are joined
    // with nothing between them.
    for (pugi::xml_node child = plain.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += QString::fromUtf8(child.value());
    }
    // Pairs go first: "a\r\nb" becomes "a\nb", while replacing single carriage returns first would
    // give two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return text.trimmed();
}

void FreemindMindMapImporter::collectStrings(pugi::xml_node element, QStringList &lines)
{
    const QString text = HtmlTextExtractor::plainTextFromElement(element);
    // Splitting an empty text would add one empty line, so it is skipped.
    if (!text.isEmpty())
        lines.append(text.split(QLatin1Char('\n')));
}
