// The document side of OvmxMindMapWriter: the frame, "meta", topics, relations, contained
// elements and node groups.

#include "core/formats/OvmxMindMapWriter.h"

#include "core/formats/OvmxTopicOrder.h"
#include "core/formats/OvmxUndoPieces.h"
#include "core/formats/SelectionParcel.h"
#include "core/geometry/LayoutModes.h"
#include "core/geometry/RelationPath.h"
#include "core/model/DocumentInformation.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/ImageSource.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/TextStyle.h"
#include "core/support/Parallel.h"
#include "core/support/ValueForms.h"
#include "core/support/XmlDigestNode.h"
#include "core/support/XmlElementUtils.h"
#include "core/support/XmlStreamWriter.h"

#include <QCoreApplication>

#include <atomic>
#include <cmath>
#include <mutex>
#include <type_traits>
#include <vector>

namespace {

template<class Element> void addGuidAttribute(Element element, MindMapElement *owner)
{
    // Asking an element without identity would create one.
    if (owner->hasGuid())
        addStringAttribute(element, "guid", owner->guid());
}

// Mode 0 leaves no "layout" element at all, so the direction and flow of such a topic are not
// saved either; they are written just as companions of another mode.
template<class Element> void writeLayout(Element topic, const MindMapNode *node)
{
    if (node->layoutMode() == 0)
        return;
    auto layout = topic.append_child("layout");
    addStringAttribute(layout, "mode", layoutModeToString(node->layoutMode()));
    addStringAttribute(layout, "direction", layoutDirection2ToString(node->layoutDirection()));
    addStringAttribute(layout, "flow", layoutFlowToString(node->layoutFlow()));
}

// A checkbox that is not shown leaves no trace in the file: its mode, progress and checked state
// are dropped along with it.
template<class Element> void writeCheckbox(Element topic, const NodeCheckBox *checkbox)
{
    if (!checkbox || !checkbox->showCheckbox())
        return;
    addStringAttribute(topic, "checkbox-mode", checkboxModeToString(checkbox->mode()));
    // A roll-up box gets its mode but no "progress" attribute, so its number is not kept in the
    // file.
    if (checkbox->mode() != NodeCheckBox::ModeRollUp)
        addIntAttribute(topic, "progress", checkbox->progress());
    addBoolAttribute(topic, "checkbox", true);
    // State 1 is the one that sets "checked"; any other value is saved as the absence of the
    // attribute.
    if (checkbox->checkedState() == 1)
        addBoolAttribute(topic, "checked", true);
}

// The presence of a hull style is what makes the hull visible, so "visible" is a constant here.
// The fill color is added only when it was customized.
template<class Element> void writeHull(Element topic, const NodeHullStyle *hull)
{
    if (!hull)
        return;
    auto element = topic.append_child("hull");
    addBoolAttribute(element, "visible", true);
    if (hull->customColor())
        setColor(element, hull->fillColor(), "fillcolor");
}

// With fewer than two icons no list is written. The topic's own icon is covered by the "icon" and
// "icon-scale" attributes that writeNodeContent sets from node->icon().
template<class Element> void writeIcons(Element topic, const IconContainer *container)
{
    if (!container || container->icons().size() < 2)
        return;
    auto icons = topic.append_child("icons");
    for (const auto &icon : container->icons()) {
        auto element = icons.append_child("icon");
        addStringAttribute(element, "icon", icon->imageName());
        if (icon->hasCustomScale())
            addFloatAttribute(element, "icon-scale", icon->customScale());
    }
}

template<class Element> void writeImageSource(Element root, const ImageSource *source)
{
    if (!source)
        return;
    auto element = root.append_child("source");
    addStringAttribute(element, "type", imageSourceTypeToString(qint64(source->type())));
    addStringAttribute(element, "source", source->sourceId());
    addStringAttribute(element, "scribble", source->scribbleId());
}

// The values come from two owners: name and clipping belong to the node, while scale, link and
// source belong to the image it holds.
template<class Element> void writeEmbeddedImage(Element topic, const MindMapNode *node)
{
    const EmbeddedImage *image = node->embeddedImage();
    if (!image)
        return;
    auto element = topic.append_child("embedded-image");
    addStringAttribute(element, "name", node->embeddedImageName());
    addFloatAttribute(element, "scale", image->scale());
    addStringAttribute(element, "clip", imageClippingToString(qint64(node->imageClipping())));
    addStringAttribute(element, "link", image->link());
    writeImageSource(element, image->imageSource());
}

// The link's type is not stored as such: the name of the attribute that holds linkID() tells it,
// for example "urllink" against "phone-contact". A new link type therefore needs a case with an
// attribute name of its own. A type without a case leaves a bare "link" element.
template<class Element> void writeLink(Element topic, const DiagramLink *link)
{
    if (!link)
        return;
    auto element = topic.append_child("link");
    switch (link->linkType()) {
    case DiagramLink::LinkTypeLocalMap:
        addStringAttribute(element, "diagramref", link->linkID());
        addStringAttribute(element, "element", link->element());
        break;
    case DiagramLink::LinkTypeURL:
        addStringAttribute(element, "urllink", link->linkID());
        break;
    case DiagramLink::LinkTypeCloudMap:
        addStringAttribute(element, "cloudmapref", link->linkID());
        addStringAttribute(element, "native", link->nativeLink());
        addStringAttribute(element, "element", link->element());
        addStringAttribute(element, "bookmark", link->encodedBookmark());
        break;
    case DiagramLink::LinkTypeCloudDocument:
        addStringAttribute(element, "clouddocref", link->linkID());
        addStringAttribute(element, "native", link->nativeLink());
        addStringAttribute(element, "bookmark", link->encodedBookmark());
        break;
    case DiagramLink::LinkTypePhoneContact:
        addStringAttribute(element, "phone-contact", link->linkID());
        addStringAttribute(element, "thumbnail", link->imageHash());
        break;
    case DiagramLink::LinkTypeEmailContact:
        addStringAttribute(element, "email-contact", link->linkID());
        addStringAttribute(element, "thumbnail", link->imageHash());
        break;
    default:
        break;
    }
}

// The style writers build pugixml trees; a streamed document takes a copy of what they built.
template<class Write> void writeStyleElements(pugi::xml_node parent, Write write)
{
    // Overload resolution prefers this more specialized template for a pugi::xml_node, so the tree
    // form lets the callback append straight to the parent without a scratch copy.
    write(parent);
}

// Streamed and digested elements alike.
template<class Node, class Write> void writeStyleElements(Node parent, Write write)
{
    // The callback fills a throwaway holder, and just the holder's children are passed on. A
    // callback must therefore append child elements: attributes set on the holder itself would be
    // lost.
    pugi::xml_document scratch;
    const pugi::xml_node holder = scratch.append_child("scratch");
    write(holder);
    for (const pugi::xml_node child : holder.children())
        parent.appendCopy(child);
}

// An element written and digested at once.
struct XmlTeeNode
{
    // Both halves must receive the same calls in the same order. If one got something the other
    // did not, the digest would no longer describe the bytes written beside it.
    XmlStreamNode written;
    XmlDigestNode digested;

    XmlTeeNode append_child(const char *name) const
    {
        return {written.append_child(name), digested.append_child(name)};
    }
    void appendCopy(pugi::xml_node node) const
    {
        written.appendCopy(node);
        digested.appendCopy(node);
    }
};

// The element templates further up reach this overload and the ones below through
// argument-dependent lookup, when they are instantiated with an XmlTeeNode. They have to stay in
// the same namespace as that type for this to work.
void addIntAttribute(XmlTeeNode element, const char *name, qint64 value)
{
    addIntAttribute(element.written, name, value);
    addIntAttribute(element.digested, name, value);
}

void addFloatAttribute(XmlTeeNode element, const char *name, double value)
{
    addFloatAttribute(element.written, name, value);
    addFloatAttribute(element.digested, name, value);
}

void addBoolAttribute(XmlTeeNode element, const char *name, bool value)
{
    addBoolAttribute(element.written, name, value);
    addBoolAttribute(element.digested, name, value);
}

void addStringAttribute(XmlTeeNode element, const char *name, const QString &value)
{
    addStringAttribute(element.written, name, value);
    addStringAttribute(element.digested, name, value);
}

void setColor(XmlTeeNode element, const QColor &color, const char *name)
{
    setColor(element.written, color, name);
    setColor(element.digested, color, name);
}

void setElementText(XmlTeeNode element, const char *value)
{
    setElementText(element.written, value);
    setElementText(element.digested, value);
}

// Bytes a topic took in the last document written, on any thread: a map's first document
// reserves about what it will take instead of growing to it.
std::atomic<qsizetype> bytesPerTopic = 256;

// Below this many topics for each thread, a thread costs more than it saves.
constexpr qsizetype TopicsPerWritingThread = 1024;

// The check of undo snapshots against topics changed without their mark (tests turn it on).
std::atomic<bool> undoPieceCheck = false;
// This runs up over the life of the process and nothing sets it back, so a caller interested in
// one stretch of work compares two readings.
std::atomic<qsizetype> unmarkedChangeCount = 0;

// The count is atomic, so reports arriving from several threads at once do not lose each other.
void reportUnmarkedChange(const MindMapNode *node)
{
    unmarkedChangeCount.fetch_add(1, std::memory_order_relaxed);
    qCritical("Undo snapshot: topic \"%s\" changed its saved form without marking it",
              qPrintable(node->text()));
}

// Whether a load reads back exactly this coordinate, written to hundredths: it is the double
// nearest to some number of hundredths.
bool onGrid(double value)
{
    // For 12.34 the rounding gives 1234, and 1234 / 100 is the same double, so it is on the grid;
    // 1.234 gives 123 and then 1.23, which differs. Without the finite test an infinity would
    // equal its own rounding and pass.
    return std::isfinite(value) && value == std::nearbyint(value * 100) / 100;
}

} // namespace

// The flag decides two things together: the indented form also carries the byte order mark, while
// the raw form has neither line breaks for layout nor a mark.
QByteArray serializeOvmxDocument(const pugi::xml_document &document, bool indented)
{
    XmlByteArrayWriter writer;
    // The byte order mark goes in first: prefixed afterwards, it would copy the whole document.
    constexpr qsizetype markSize = 3;
    if (indented)
        writer.bytes.append("\xEF\xBB\xBF", markSize);
    document.save(writer, "  ", indented ? pugi::format_indent : pugi::format_raw,
                  pugi::encoding_utf8);
    // Nothing written gets no mark.
    if (indented && writer.bytes.size() == markSize)
        return {};
    return writer.bytes;
}

OvmxMindMapWriter::OvmxMindMapWriter(MindMap *mindMap)
    : m_mindMap(mindMap)
{ }

// Each call works on a new writer, so no topic list, lookup count or table carries over from an
// earlier document. The error argument is left untouched.
QByteArray OvmxMindMapWriter::writeMindMap(MindMap *mindMap, Error *error)
{
    Q_UNUSED(error);
    return OvmxMindMapWriter(mindMap).writeMindMap();
}

QByteArray OvmxMindMapWriter::writeMindMapThroughDocument(MindMap *mindMap)
{
    return OvmxMindMapWriter(mindMap).writeMindMapThroughDocument();
}

// The result has a "meta" with the guid and a "new-map" element carrying the theme text, and no
// "topics" element, unlike a document written from a map, which gets one even when it has no
// topics.
QByteArray OvmxMindMapWriter::getEmptyMindMapData(const QString &guid, const QString &defaultTheme)
{
    pugi::xml_document document;
    createOvmxDocument(document);
    pugi::xml_node meta = document.document_element().append_child("mindmap").append_child("meta");
    addStringAttribute(meta.append_child("guid"), "guid", guid);
    pugi::xml_node newMap = meta.append_child("new-map");
    addBoolAttribute(newMap, "add-theme", true);
    addStringAttribute(newMap, "theme-text", defaultTheme);
    return serializeOvmxDocument(document, true);
}

void OvmxMindMapWriter::createOvmxDocument(pugi::xml_document &document)
{
    // The reset lets a caller pass a document that was used before. The order of the appends is
    // fixed by XML: declaration first, then the doctype, then the root element.
    document.reset();
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    // The doctype has to name the root element, so both are taken from the same constant.
    document.append_child(pugi::node_doctype).set_value(cOrvellaRootTagName);
    pugi::xml_node root = document.append_child(cOrvellaRootTagName);
    addIntAttribute(root, "doc-version", lastOvmxDocumentVersion);
    addStringAttribute(root, "generator", ovmxGeneratorTypeString(DefaultOSXGeneratorType));
    addStringAttribute(root, "gen-version", QCoreApplication::applicationVersion());
}

QByteArray OvmxMindMapWriter::writeMindMap()
{
    // The frame and "meta" are few elements and go through a tree; the topics and everything
    // after them are streamed.
    pugi::xml_document frame;
    createOvmxDocument(frame);
    const pugi::xml_node mindmapFrame = frame.document_element().append_child("mindmap");
    // The topic list must stand before "meta" is written, because the main theme's id is a place
    // in m_nodes. When takeKeptOrder() succeeds, the walk over the tree is skipped.
    if (!takeKeptOrder())
        collectNodes();
    // The order of the two steps matters. Writing "meta" can change the saved form of the selected
    // topic, so its mark is taken afterwards, and still before writeNodes, where the marks decide
    // which earlier pieces are kept. Without a map, just the bare frame is written.
    if (m_mindMap) {
        writeMetaData(mindmapFrame);
        takeSelectionMark();
    }

    // An undo state's topics go to its pieces, not into these bytes.
    const qsizetype expected
        = m_pieces ? 0 : m_nodes.size() * bytesPerTopic.load(std::memory_order_relaxed);
    // A sixteenth and 4096 bytes of slack go on top of the estimate. For 1000 topics at 256 bytes
    // that is 256000 + 16000 + 4096 = 276096 bytes. A wrong estimate affects memory and speed, not
    // the output.
    XmlStreamWriter out(XmlStreamWriter::Format::Indented, expected + expected / 16 + 4096);
    out.appendRaw("\xEF\xBB\xBF", 3);
    for (const pugi::xml_node child : frame.children()) {
        // The declaration and the doctype are complete as they stand and are copied whole. The
        // root element is not, since copying it would also close it before the topics are in.
        if (child.type() != pugi::node_element) {
            out.copy(child);
            continue;
        }
        // Root and "mindmap" are opened from their tree counterparts and left open, so that "meta"
        // and then the streamed parts land inside them.
        out.startElementFrom(child);
        out.startElementFrom(mindmapFrame);
        const XmlStreamNode mindmap(&out, out.depth());
        for (const pugi::xml_node part : mindmapFrame.children())
            mindmap.appendCopy(part);
        if (m_mindMap) {
            writeNodes(mindmap);
            writeCrossLinks(mindmap);
            writeNodeGroups(mindmap);
            // writeCustomStyleSheet works on a pugixml tree alone, so its output takes the way
            // over the scratch holder. It comes last, as it does in writeMindMapThroughDocument.
            writeStyleElements(mindmap,
                               [this](pugi::xml_node holder) { writeCustomStyleSheet(holder); });
        }
    }
    QByteArray bytes = out.finish();
    // A small map's rate is mostly its frame.
    constexpr qsizetype TopicsForRate = 256;
    // The division rounds down and the added 1 makes up for it: 100000 bytes for 300 topics give
    // 333 + 1 = 334. Undo states are left out because their topics are not in these bytes and
    // would pull the rate towards zero.
    if (!m_pieces && m_nodes.size() >= TopicsForRate)
        bytesPerTopic.store(bytes.size() / m_nodes.size() + 1, std::memory_order_relaxed);
    return bytes;
}

// The same parts in the same order as in writeMindMap, but built as one pugixml tree and on one
// thread. The two have to change together: an element added to one and not to the other makes
// their documents differ. This form walks the tree afresh and does not ask for a kept order.
QByteArray OvmxMindMapWriter::writeMindMapThroughDocument()
{
    pugi::xml_document document;
    createOvmxDocument(document);
    pugi::xml_node mindmap = document.document_element().append_child("mindmap");
    collectNodes();
    if (m_mindMap) {
        writeMetaData(mindmap);
        writeNodes(mindmap);
        writeCrossLinks(mindmap);
        writeNodeGroups(mindmap);
        writeCustomStyleSheet(mindmap);
    }
    return serializeOvmxDocument(document, true);
}

// The places are valid for the present m_nodes, so collectNodes throws the table away. The flag,
// not the table's size, tells that it is ready, so that an empty list counts as built as well.
void OvmxMindMapWriter::buildNodeIndexMap()
{
    m_nodeIndexMap.clear();
    m_nodeIndexMap.reserve(m_nodes.size());
    for (qsizetype index = 0; index < m_nodes.size(); ++index)
        m_nodeIndexMap.insert(m_nodes.at(index), index);
    m_nodeIndexMapBuilt = true;
}

// The result is the topic's place in m_nodes, which is also the "id" written for it, or -1 for
// null and for a topic that is not in the list. Although const, the method counts lookups and may
// build the table. Threads may share it only once the table exists, because then it just reads.
qint64 OvmxMindMapWriter::indexOfNode(const MindMapNode *node) const
{
    if (!node)
        return -1;
    if (m_nodeIndexMapBuilt)
        return m_nodeIndexMap.value(node, -1);
    // A topic's id is its place when the map was last read, which most topics keep.
    if (const qint64 id = node->id(); id >= 0 && id < m_nodes.size() && m_nodes.at(id) == node)
        return id;
    // The selection and the main theme are all most maps ask for: a table of every topic would
    // cost more than searching for them.
    constexpr int LookupsBeforeTable = 8;
    // The first eight topics not found by their id are searched for one by one; the ninth such
    // lookup builds the table, and later calls return from it further up. Topics that are not in
    // the list use up these searches too.
    if (m_nodeLookups < LookupsBeforeTable) {
        ++m_nodeLookups;
        return m_nodes.lastIndexOf(const_cast<MindMapNode *>(node));
    }
    const_cast<OvmxMindMapWriter *>(this)->buildNodeIndexMap();
    return m_nodeIndexMap.value(node, -1);
}

void OvmxMindMapWriter::collectNodes()
{
    // The table, its flag and the lookup count all describe the old list, so they are reset before
    // m_nodes is filled anew. A table left standing would return places from the earlier order.
    m_nodeIndexMap.clear();
    m_nodeIndexMapBuilt = false;
    m_nodeLookups = 0;
    // A snapshot takes the topics' marks on the way.
    if (m_pieces)
        m_pieces->treeGeneration = MindMapNode::treeGeneration();
    OvmxTopicOrder::collect(m_mindMap, m_nodes, m_parentIds, m_pieces ? &m_marked : nullptr);
    // Without a snapshot the marks are neither taken nor needed. The empty list is what makes
    // takeSelectionMark return at once.
    if (!m_pieces)
        m_marked.clear();
}

void OvmxMindMapWriter::takeSelectionMark()
{
    if (m_marked.empty())
        return;
    // "meta" may have given the selected element its identity after the walk took the marks:
    // the mark of the topic holding it is taken again.
    const MindMapElement *element = m_mindMap->selectedElement();
    // A selected image or text is saved inside its container, and a parent relation inside its
    // topic, so the steps go outwards in this order. A text on a parent relation leads first to
    // the relation and then to the topic whose relation it is.
    if (element
        && (element->elementType() == ElementTypeImage
            || element->elementType() == ElementTypeText))
        element = static_cast<const ContainedElement *>(element)->container();
    if (element && element->elementType() == ElementTypeParentRelation)
        element = static_cast<const ParentRelation *>(element)->node();
    // Whatever is not a topic by now, such as a cross link or a node group, is written outside the
    // topics and has no mark to take.
    if (!element || element->elementType() != ElementTypeNode)
        return;
    auto *topic = const_cast<MindMapNode *>(static_cast<const MindMapNode *>(element));
    const qint64 index = indexOfNode(topic);
    // The place is tested first, so the mark of a topic outside the list is not taken here. The
    // entry is only ever raised to 1: a change the walk has already noted stays noted.
    if (index >= 0 && topic->takeSavedFormChanged())
        m_marked[std::size_t(index)] = 1;
}

// Needs a map and a filled m_nodes. The child elements go out in a fixed order, which both ways of
// writing share because both call this method.
void OvmxMindMapWriter::writeMetaData(pugi::xml_node root)
{
    pugi::xml_node meta = root.append_child("meta");
    addStringAttribute(meta.append_child("guid"), "guid", m_mindMap->documentInformation()->guid());
    addStringAttribute(meta.append_child("title"), "text", formatLineBreaks(m_mindMap->title()));
    // The value is a constant and says nothing about whether this map has images.
    addBoolAttribute(meta.append_child("images"), "containsImages", true);
    writeMapStyle(meta);
    addStringAttribute(meta.append_child("auto-numbering"), "style",
                       autoNumberStyleToStr(m_mindMap->autoNumberStyle()));
    if (m_mindMap->autoRollUpDetection())
        addBoolAttribute(meta.append_child("auto-roll-up"), "enabled", true);

    const MindMapEditorScrollState *scrollState = m_mindMap->getEditorScrollState();
    pugi::xml_node scroll = meta.append_child("scrollstate");
    addIntAttribute(scroll, "zoom", scrollState->zoomPercentage());
    // The zoom is saved in any case, but the position only when the scroll state calls it valid;
    // otherwise "x" and "y" are missing rather than zero.
    if (scrollState->offsetValid()) {
        addFloatAttribute(scroll, "x", scrollState->offset().x());
        addFloatAttribute(scroll, "y", scrollState->offset().y());
    }

    writeSelectedElement(meta);
    // The id is the theme's place in m_nodes, the same number its "topic" element gets from
    // writeNode.
    if (MindMapNode *mainTheme = m_mindMap->mainCentralTheme())
        addIntAttribute(meta.append_child("main-centraltheme"), "id", indexOfNode(mainTheme));
}

void OvmxMindMapWriter::writeSelectedElement(pugi::xml_node root)
{
    const auto parcel = std::make_shared<SelectionParcel>();
    OvmxSelectionParcelWriter(parcel, this, m_mindMap).capture();
    // With nothing selected there is no "selection" element at all.
    if (parcel->elementType() == ElementTypeNone)
        return;
    pugi::xml_node selection = root.append_child("selection");
    addStringAttribute(selection, "guid", parcel->elementGuid());
    addStringAttribute(selection, "type", elementTypeToString(parcel->elementType()));
    // These attributes describe a selected child by its container and its index there, so they are
    // left out when the selection is not a child.
    if (parcel->childIndex() >= 0 && parcel->childSelection()) {
        addStringAttribute(selection, "container-type",
                           elementTypeToString(parcel->containerType()));
        addIntAttribute(selection, "child-index", parcel->childIndex());
        // The older name of the same value.
        addIntAttribute(selection, "image", parcel->childIndex());
    }
    // A negative number means that there is none and is left out, while 0 is a real place, that of
    // the first topic, and has to be written.
    if (parcel->sourceId() >= 0)
        addIntAttribute(selection, "source", parcel->sourceId());
    if (parcel->nodeId() >= 0)
        addIntAttribute(selection, "id", parcel->nodeId());
}

void OvmxMindMapWriter::writeMapStyle(pugi::xml_node root)
{
    pugi::xml_node style = root.append_child("style");
    // The sheet is given by its key here. The content of a custom sheet goes to the end of the
    // map, in writeCustomStyleSheet.
    if (const std::shared_ptr<StyleSheet> &sheet = m_mindMap->styleSheet())
        addStringAttribute(style, "key", sheet->styleKeyName());
    writeMindMapStyle(m_mindMap->style().get(), style);
}

namespace {

// The ids of topics' parents, in the hierarchical order in which a topic's parent is among the
// ancestors of the topic before it; parents outside the range are looked up in the writer.
class ParentIds
{
public:
    explicit ParentIds(const OvmxMindMapWriter *writer)
        : m_writer(writer)
    { }

    // Must be called once for each topic, in list order. Take A(0) with child B(1), B's child
    // C(2), and D(3), another child of A. At D the stack holds A, B, C; C and B are dropped, and A
    // on top gives parent 0. A topic without a parent empties the stack, and indexOfNode(nullptr)
    // returns -1.
    qint64 next(const MindMapNode *node, qint64 index)
    {
        const MindMapNode *parentNode = node->parent();
        // A dropped topic is not needed again, since its whole branch has gone by in hierarchical
        // order. Each topic is added once and removed at most once, so the cost of a full pass
        // grows with the number of topics and not with their depth.
        while (!m_ancestors.isEmpty() && m_ancestors.constLast().first != parentNode)
            m_ancestors.removeLast();
        const qint64 parent = m_ancestors.isEmpty() ? m_writer->indexOfNode(parentNode)
                                                    : m_ancestors.constLast().second;
        m_ancestors.append({node, index});
        return parent;
    }

private:
    const OvmxMindMapWriter *m_writer;
    // Topics and their places, the outermost ancestor first and the topic handled last at the end.
    QList<std::pair<const MindMapNode *, qint64>> m_ancestors;
};

} // namespace

template<class Element> void OvmxMindMapWriter::writeNodes(Element root)
{
    auto topics = root.append_child("topics");
    const qsizetype count = m_nodes.size();
    // The ids from the walk are used only when there is one for each topic in the list. While
    // copying, parents are worked out by ParentIds instead.
    const bool parentsKnown = !m_copying && m_parentIds.size() == count;
    // The undo and parallel routes take a stream element, so for a pugixml tree this branch must
    // not even be compiled.
    if constexpr (std::is_same_v<Element, XmlStreamNode>) {
        if (m_pieces && count > 0) {
            writeUndoTopics(topics);
            return;
        }
        // From 2048 topics on there is work for at least two threads. Copies stay on one thread,
        // as each level is built on one computed earlier in the loop.
        if (!m_copying && count >= 2 * TopicsPerWritingThread) {
            writeNodesInParallel(topics);
            return;
        }
    }
    // Levels of copied topics build on their written parents': asking every topic of a deep
    // branch for its level would walk the chain once per topic.
    QList<qint64> levels;
    if (m_copying)
        levels.reserve(count);
    ParentIds parents(this);
    for (qsizetype index = 0; index < count; ++index) {
        MindMapNode *node = m_nodes.at(index);
        const qint64 parent = parentsKnown ? m_parentIds.at(index) : parents.next(node, index);
        if (m_copying) {
            // A topic whose parent is not copied asks for its own level, say 3; its copied child
            // then gets 4 without asking. The test parent < index guarantees that the parent's
            // level is already in the list.
            levels.append(parent >= 0 && parent < index ? levels.at(parent) + 1
                                                        : qint64(node->nodeLevel()));
        }
        writeNode(topics, node, index, parent, m_copying ? levels.constLast() : -1);
    }
}

void OvmxMindMapWriter::writeNodesInParallel(XmlStreamNode topics)
{
    // Writing a topic only reads the map, and each part goes to its own bytes: joined in order
    // they are what one writer would have written.
    XmlStreamWriter *out = topics.writer();
    const int depth = out->depth();
    const qsizetype count = m_nodes.size();
    // The share of each thread sets the number of parts, up to the thread limit: 5000 topics with
    // a limit of 8 give 5000 / 1024 = 4 parts.
    const qsizetype parts
        = std::min<qsizetype>(parallelThreadLimit(), count / TopicsPerWritingThread);
    // The end of a part is computed as the start of the next, so no topic is left out or written
    // twice. With 5001 topics in 4 parts the starts are 0, 1250, 2500 and 3750, and the last part
    // takes the odd topic.
    const auto partStart = [count, parts](qsizetype part) {
        return count * part / parts;
    };
    const qsizetype expected = count * bytesPerTopic.load(std::memory_order_relaxed);
    // There is one continuation fewer than there are parts, because part 0 writes straight into
    // the main writer.
    std::vector<XmlStreamWriter> continuations;
    continuations.reserve(std::size_t(parts));
    for (qsizetype part = 1; part < parts; ++part)
        continuations.push_back(out->continuation(expected / parts + 4096));
    // The parts look parents up in the table only when the walk did not give them their ids.
    const bool parentsKnown = m_parentIds.size() == count;
    // This has to happen before the threads start. Otherwise their first calls of indexOfNode
    // would change the lookup count and build the table at the same time.
    if (!parentsKnown && !m_nodeIndexMapBuilt)
        buildNodeIndexMap();
    runInParallel(parts, [&](qsizetype part) {
        const XmlStreamNode target(part == 0 ? out : &continuations[std::size_t(part - 1)], depth);
        // Each part has its own stack, which starts empty. A topic whose parent lies in an earlier
        // part falls back to the writer's table.
        ParentIds parents(this);
        for (qsizetype index = partStart(part); index < partStart(part + 1); ++index) {
            MindMapNode *node = m_nodes.at(index);
            const qint64 parent = parentsKnown ? m_parentIds.at(index) : parents.next(node, index);
            writeNode(target, node, index, parent, -1);
        }
    });
    // The last topic of part 0 must be closed before anything follows, or the next part's topics
    // would end up inside it. The parts are then joined in ascending order, which keeps the topics
    // in the order of their ids.
    out->closeTo(depth);
    for (qsizetype part = 1; part < parts; ++part)
        out->appendContinuation(continuations[std::size_t(part - 1)]);
}

// What depends on a topic's place in the list is written here, and the rest in writeNodeContent.
// This split lets an undo piece be used again after the topic's id or parent has changed. The
// original level is ignored unless copying.
template<class Element>
void OvmxMindMapWriter::writeNode(Element topics, MindMapNode *node, qint64 id, qint64 parentId,
                                  qint64 originalLevel)
{
    auto topic = topics.append_child("topic");
    addIntAttribute(topic, "id", id);
    addIntAttribute(topic, "parent", parentId);
    if (m_copying)
        addIntAttribute(topic, "original-level", originalLevel);
    writeNodeContent(topic, node);
}

void OvmxMindMapWriter::writePiece(XmlStreamWriter &out, int depth, qsizetype index,
                                   OvmxTopicPiece &piece)
{
    // A piece stands for the rest of the element at the topic's depth, whatever its id and
    // parent; the digest takes in that depth too.
    MindMapNode *node = m_nodes.at(index);
    const qsizetype place = m_pieces->earlierPlaces[std::size_t(index)];
    const OvmxTopicPiece *earlier = m_pieces->earlierPiece(place);
    const bool marked = m_marked[std::size_t(index)] != 0;
    // These two fields are set ahead of the early return, so they describe the topic as it is now
    // even when the bytes come from an earlier piece.
    piece.node = node;
    piece.offGrid = !onGrid(node->location().x()) || !onGrid(node->location().y());
    // An unmarked topic with an earlier piece is taken as unchanged without looking at its
    // content. A marked one is digested first, since a mark can be set by a change that left the
    // saved form as it was; its old bytes then still serve. A topic without an earlier piece goes
    // straight to being written.
    bool same = earlier && !marked;
    if (earlier && (marked || undoPieceCheck.load(std::memory_order_relaxed))) {
        XmlDigest digest;
        // The topic element lies one level below the depth passed in. It has to be the same depth
        // as topic.depth() in the writing branch below, or equal content would give different
        // digests.
        writeNodeContent(XmlDigestNode(&digest, depth + 1), node);
        same = earlier->digest == digest.value();
        if (!marked && !same)
            reportUnmarkedChange(node);
    }
    // Unmarked, the kept piece stands even where the check found it stale, as it would without
    // the check.
    if (earlier && (same || !marked)) {
        const QByteArrayView bytes = m_pieces->earlierBytes(place);
        piece.digest = earlier->digest;
        piece.offset = out.size();
        out.appendRaw(bytes.data(), bytes.size());
        piece.size = bytes.size();
        return;
    }
    // The offset is taken after the element has been opened, so its opening stays outside the
    // piece, just as it is missing from a piece copied above.
    const XmlStreamNode topic = XmlStreamNode(&out, depth).append_child("topic");
    piece.offset = out.size();
    XmlDigest digest;
    // Writing and digesting run in one pass over the content, so the digest kept for the next
    // snapshot belongs to exactly these bytes.
    writeNodeContent(XmlTeeNode {topic, XmlDigestNode(&digest, topic.depth())}, node);
    // The topic has to be closed before the size is taken, so that its end is part of the piece.
    out.closeTo(depth);
    piece.size = out.size() - piece.offset;
    piece.digest = digest.value();
    ++m_pieces->rewritten;
}

void OvmxMindMapWriter::checkKeptPiece(MindMapNode *node, const OvmxTopicPiece &piece)
{
    // The digest takes in the depth, so this must match the depth writePiece uses: root,
    // "mindmap", "topics" and "topic" make four levels. If the frame gained or lost a level,
    // unchanged topics would be reported as changed.
    constexpr int TopicDepth = 4;
    XmlDigest digest;
    writeNodeContent(XmlDigestNode(&digest, TopicDepth), node);
    if (digest.value() != piece.digest)
        reportUnmarkedChange(node);
}

bool OvmxMindMapWriter::checkingUndoPieces()
{
    return undoPieceCheck.load(std::memory_order_relaxed);
}

// The switch holds for the whole process, not for one writer.
void OvmxMindMapWriter::setCheckingUndoPieces(bool checking)
{
    undoPieceCheck.store(checking, std::memory_order_relaxed);
}

qsizetype OvmxMindMapWriter::unmarkedChanges()
{
    return unmarkedChangeCount.load(std::memory_order_relaxed);
}

// Whatever is read here must set the topic's mark when it changes, or writePiece keeps the old
// bytes. Nothing may depend on the topic's id or parent, which a kept piece does not know.
// Attributes of the topic itself go before its first child element, because a streamed start tag
// takes no more of them once a child has begun.
template<class Element> void OvmxMindMapWriter::writeNodeContent(Element topic, MindMapNode *node)
{
    addGuidAttribute(topic, node);
    addFloatAttribute(topic, "x", node->location().x());
    addFloatAttribute(topic, "y", node->location().y());

    const NodeStyle *style = node->style();
    // One customized color is enough. With palette 3 and a custom fill, "palette" is 3 and
    // "colorinfo" is -1; without custom colors both are 3. The default palette without custom
    // colors writes neither.
    const bool customColors = style
        && (style->isPropCustomized(NodeStylePropFillColor)
            || style->isPropCustomized(NodeStylePropStrokeColor));
    const bool writeColorInfo = node->paletteInfo() != paletteInfoStyleSheetDefault || customColors;
    if (writeColorInfo) {
        addIntAttribute(topic, "palette", node->paletteInfo());
        addIntAttribute(topic, "colorinfo", customColors ? -1 : node->paletteInfo());
    }

    if (const NodeIcon *icon = node->icon()) {
        addStringAttribute(topic, "icon", node->iconName());
        if (icon->hasCustomScale())
            addFloatAttribute(topic, "icon-scale", icon->customScale());
    }
    if (node->collapsed())
        addBoolAttribute(topic, "collapsed", true);
    if (node->outlineCollapsed())
        addBoolAttribute(topic, "outline-collapsed", true);
    if (node->isHidden())
        addBoolAttribute(topic, "hidden", true);
    writeCheckbox(topic, node->checkbox());
    // Most topics have no date, which writes nothing.
    if (const QDateTime date = node->date(); date.isValid())
        addStringAttribute(topic, "date", dateToString(date));
    addStringAttribute(topic, "text", formatLineBreaks(node->text()));
    if (node->textFormat() != 0)
        addStringAttribute(topic, "textfmt", textFormatToString(qint64(node->textFormat())));

    writeLayout(topic, node);
    if (style && style->isStored()) {
        writeStyleElements(
            topic, [style](pugi::xml_node holder) { writeNodeStyle(style, holder, "style"); });
    }
    // Both colors are written even when just one of them is customized.
    if (writeColorInfo && customColors) {
        setColor(topic, node->fillColor(), "fillcolor");
        setColor(topic, node->strokeColor(), "strokecolor");
    }
    writeHull(topic, node->hullStyle());
    writeIcons(topic, node->iconContainer());
    writeEmbeddedImage(topic, node);
    writeParentRelation(topic, node);
    writeLink(topic, node->diagramLink());
    if (node->hasVoiceMemo())
        addStringAttribute(topic.append_child("voice-memo"), "link", node->voiceMemo());
    if (node->hasContainedElements()) {
        writeContainedElements(topic, node);
        // Images of a topic are written twice: among the "children" together with the texts, and
        // again here in a list of their own.
        if (node->hasCustomImages()) {
            auto images = topic.append_child("images");
            for (const auto &contained : node->containedElements()) {
                if (contained->elementType() == ElementTypeImage)
                    writeCustomImage(images, static_cast<MindMapImage *>(contained.get()));
            }
        }
    }
    if (node->hasNote()) {
        auto note = topic.append_child("note");
        // For a note the format left out is 1, while for the topic's text above it is 0. The two
        // defaults must not be mixed up, as the missing attribute stands for a different format in
        // each place.
        if (node->noteFormat() != 1)
            addStringAttribute(note, "textfmt", textFormatToString(qint64(node->noteFormat())));
        // The temporary UTF-8 array lives until the end of this statement, so the pointer is good
        // for the call but must not be kept longer.
        setElementText(note, node->note().toUtf8().constData());
    }
}

template<class Element> void OvmxMindMapWriter::writeParentRelation(Element root, MindMapNode *node)
{
    ParentRelation *relation = node->parentRelation();
    if (!node->parent() || !relation)
        return;
    const bool styleStored = relation->style() && relation->style()->isStored();
    // A relation gets an element only if it holds something of its own: contained elements, a
    // stored style, an identity or a custom path. The link to the parent itself is already in the
    // topic's "parent" attribute.
    if (!relation->hasContainedElements() && !styleStored && !relation->hasGuid()
        && !relation->hasCustomPath())
        return;
    auto element = root.append_child("parent-relation");
    addGuidAttribute(element, relation);
    if (styleStored) {
        writeStyleElements(element, [relation](pugi::xml_node holder) {
            writeRelationStyle(relation->style(), holder, "style");
        });
    }
    writeRelationCustomPath(relation, element);
    writeContainedElements(element, relation);
}

template<class Element> void OvmxMindMapWriter::writeCrossLinks(Element root)
{
    auto relations = root.append_child("relations");
    for (const auto &crossLink : m_mindMap->crossLinks()) {
        const qint64 source = indexOfNode(crossLink->sourceNode());
        const qint64 target = indexOfNode(crossLink->targetNode());
        // A relation is stored by the places of its two ends, so it is dropped when either end is
        // not in the list, for instance when just one of them is copied.
        if (source < 0 || target < 0)
            continue;
        auto relation = relations.append_child("relation");
        addGuidAttribute(relation, crossLink.get());
        addIntAttribute(relation, "source", source);
        addIntAttribute(relation, "target", target);
        if (crossLink->asHierarchy())
            addBoolAttribute(relation, "asHierarchy", true);
        if (const RelationStyle *style = crossLink->style(); style && style->isStored()) {
            writeStyleElements(relation, [style](pugi::xml_node holder) {
                writeRelationStyle(style, holder, "style");
            });
        }
        writeRelationCustomPath(crossLink.get(), relation);
        writeContainedElements(relation, crossLink.get());
    }
}

template<class Element>
void OvmxMindMapWriter::writeRelationCustomPath(const MindMapRelation *relation,
                                                Element relationElement)
{
    if (!relation->hasCustomPath())
        return;
    // Of the path, only the offset of its custom point is saved, not the course of the line.
    const QPointF offset = relation->currentPath().customOffset();
    auto point = relationElement.append_child("path").append_child("custom-point");
    addFloatAttribute(point, "x", offset.x());
    addFloatAttribute(point, "y", offset.y());
}

template<class Element> void OvmxMindMapWriter::writeCustomImage(Element root, MindMapImage *image)
{
    auto element = root.append_child("image");
    addGuidAttribute(element, image);
    // Despite its name this attribute holds the image's hash, as "thumbnail" does for the small
    // picture. The pictures themselves are not written here.
    addStringAttribute(element, "name", image->imageHash());
    addStringAttribute(element, "thumbnail", image->thumbnailHash());
    addFloatAttribute(element, "x", image->relLocation().x());
    addFloatAttribute(element, "y", image->relLocation().y());
    addFloatAttribute(element, "scale", image->scale());
    if (image->positionLocked())
        addBoolAttribute(element, "position-locked", true);
    addStringAttribute(element, "clip", imageClippingToString(qint64(image->clipping())));
    if (!image->imageLink().isEmpty())
        addStringAttribute(element.append_child("link"), "urllink", image->imageLink());
    writeImageSource(element, image->imageSource());
}

template<class Element> void OvmxMindMapWriter::writeText(Element root, MindMapText *text)
{
    auto element = root.append_child("text");
    addGuidAttribute(element, text);
    addFloatAttribute(element, "x", text->relLocation().x());
    addFloatAttribute(element, "y", text->relLocation().y());
    if (text->nested())
        addBoolAttribute(element, "nested", true);
    // The element is written even for an empty text, and then has no content. Here a missing
    // "textfmt" stands for format 0, unlike in a topic's note, where it stands for 1.
    auto note = element.append_child("note");
    if (text->textFormat() != 0)
        addStringAttribute(note, "textfmt", textFormatToString(qint64(text->textFormat())));
    if (!text->text().isEmpty())
        setElementText(note, text->text().toUtf8().constData());
    if (const TextStyle *style = text->style().get(); style && style->isStored()) {
        writeStyleElements(
            element, [style](pugi::xml_node holder) { writeTextStyle(style, holder, "style"); });
    }
}

template<class Element>
void OvmxMindMapWriter::writeContainedElements(Element root, CompositeElement *container)
{
    if (!container->hasContainedElements())
        return;
    auto children = root.append_child("children");
    // Texts and images share one list and keep the container's order. Elements of another type are
    // passed over.
    for (const auto &contained : container->containedElements()) {
        if (contained->elementType() == ElementTypeText)
            writeText(children, static_cast<MindMapText *>(contained.get()));
        else if (contained->elementType() == ElementTypeImage)
            writeCustomImage(children, static_cast<MindMapImage *>(contained.get()));
    }
}

template<class Element> void OvmxMindMapWriter::writeNodeGroups(Element root)
{
    auto groups = root.append_child("node-groups");
    for (const auto &group : m_mindMap->nodeGroups()) {
        if (group->nodes().isEmpty())
            continue;
        // A copy takes over a group as soon as one of its topics is copied, and drops it
        // otherwise.
        if (m_copying && !isGroupStored(group.get()))
            continue;
        auto element = groups.append_child("node-group");
        addGuidAttribute(element, group.get());
        writeStyleElements(element, [&group](pugi::xml_node holder) {
            // writeNodeGroupStyle fills the element it is given, so that element has to be created
            // below the holder; written into the holder itself, its attributes would not be
            // copied.
            writeNodeGroupStyle(group->style(), holder.append_child("style"));
        });
        auto topics = element.append_child("topics");
        for (const auto &member : group->nodes()) {
            const qint64 id = indexOfNode(member.get());
            // Members outside the list are left out one by one. If just B of a group A, B, C is
            // copied, the group is stored with B's id alone.
            if (id >= 0)
                addIntAttribute(topics.append_child("topic"), "id", id);
        }
    }
}

bool OvmxMindMapWriter::isGroupStored(const NodeGroup *group) const
{
    for (const auto &member : group->nodes()) {
        if (indexOfNode(member.get()) >= 0)
            return true;
    }
    return false;
}

void OvmxMindMapWriter::writeCustomStyleSheet(pugi::xml_node root)
{
    // Sheets that are not custom are saved by their key alone, in writeMapStyle. The cast comes
    // before the element is created, so a sheet of another class leaves no empty "stylesheet"
    // behind.
    const std::shared_ptr<StyleSheet> &sheet = m_mindMap->styleSheet();
    if (!sheet || !sheet->isCustomStyle())
        return;
    if (const auto *custom = dynamic_cast<const CustomStyleSheet *>(sheet.get()))
        custom->saveToXmlElement(root.append_child("stylesheet"));
}

// Both forms: the pasteboard side streams, and the tree form is what streaming is checked against.
template void OvmxMindMapWriter::writeNodes(pugi::xml_node);
// The bodies of these templates are in this source file, so code elsewhere can link only to the
// forms instantiated in it. Using one of them elsewhere with a further element type needs a line
// here.
template void OvmxMindMapWriter::writeCrossLinks(pugi::xml_node);
template void OvmxMindMapWriter::writeNodeGroups(pugi::xml_node);
template void OvmxMindMapWriter::writeCustomImage(pugi::xml_node, MindMapImage *);
template void OvmxMindMapWriter::writeText(pugi::xml_node, MindMapText *);
template void OvmxMindMapWriter::writeParentRelation(pugi::xml_node, MindMapNode *);
template void OvmxMindMapWriter::writeRelationCustomPath(const MindMapRelation *, pugi::xml_node);
template void OvmxMindMapWriter::writeContainedElements(pugi::xml_node, CompositeElement *);
template void OvmxMindMapWriter::writeNodes(XmlStreamNode);
template void OvmxMindMapWriter::writeCrossLinks(XmlStreamNode);
template void OvmxMindMapWriter::writeNodeGroups(XmlStreamNode);
template void OvmxMindMapWriter::writeCustomImage(XmlStreamNode, MindMapImage *);
template void OvmxMindMapWriter::writeText(XmlStreamNode, MindMapText *);
