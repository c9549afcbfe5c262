// The document side of OvmxMindMapWriter: the frame, "meta", topics, relations, contained
// elements and node groups.

#include "core/formats/OvmxMindMapWriter.h"

#include "core/formats/OvmxTopicOrder.h"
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

template<class Element> void writeLayout(Element topic, const MindMapNode *node)
{
    if (node->layoutMode() == 0)
        return;
    auto layout = topic.append_child("layout");
    addStringAttribute(layout, "mode", layoutModeToString(node->layoutMode()));
    addStringAttribute(layout, "direction", layoutDirection2ToString(node->layoutDirection()));
    addStringAttribute(layout, "flow", layoutFlowToString(node->layoutFlow()));
}

template<class Element> void writeCheckbox(Element topic, const NodeCheckBox *checkbox)
{
    if (!checkbox || !checkbox->showCheckbox())
        return;
    addStringAttribute(topic, "checkbox-mode", checkboxModeToString(checkbox->mode()));
    if (checkbox->mode() != NodeCheckBox::ModeRollUp)
        addIntAttribute(topic, "progress", checkbox->progress());
    addBoolAttribute(topic, "checkbox", true);
    if (checkbox->checkedState() == 1)
        addBoolAttribute(topic, "checked", true);
}

template<class Element> void writeHull(Element topic, const NodeHullStyle *hull)
{
    if (!hull)
        return;
    auto element = topic.append_child("hull");
    addBoolAttribute(element, "visible", true);
    if (hull->customColor())
        setColor(element, hull->fillColor(), "fillcolor");
}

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
    write(parent);
}

// Streamed and digested elements alike.
template<class Node, class Write> void writeStyleElements(Node parent, Write write)
{
    pugi::xml_document scratch;
    const pugi::xml_node holder = scratch.append_child("scratch");
    write(holder);
    for (const pugi::xml_node child : holder.children())
        parent.appendCopy(child);
}

// An element written and digested at once.
struct XmlTeeNode
{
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

// The room a map's document is expected to take: as much as the pieces kept of its last
// snapshot (or written ahead of the first), else its topics at the last document's rate.
qsizetype expectedDocumentSize(qsizetype topics, const OvmxMindMapWriter::TopicPieces *pieces);

// Below this many topics for each thread, a thread costs more than it saves.
constexpr qsizetype TopicsPerWritingThread = 1024;

// The check of undo snapshots against topics changed without their mark (tests turn it on).
std::atomic<bool> undoPieceCheck = false;
std::atomic<qsizetype> unmarkedChangeCount = 0;

void reportUnmarkedChange(const MindMapNode *node)
{
    unmarkedChangeCount.fetch_add(1, std::memory_order_relaxed);
    qCritical("Undo snapshot: topic \"%s\" changed its saved form without marking it",
              qPrintable(node->text()));
}

} // namespace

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

QByteArray OvmxMindMapWriter::writeMindMap(MindMap *mindMap, Error *error)
{
    Q_UNUSED(error);
    return OvmxMindMapWriter(mindMap).writeMindMap();
}

QByteArray OvmxMindMapWriter::writeMindMapThroughDocument(MindMap *mindMap)
{
    return OvmxMindMapWriter(mindMap).writeMindMapThroughDocument();
}

// Each topic's element as an undo snapshot wrote it, but for its id and parent, with the digest
// of what it was written from; by place in that snapshot. The bytes stay in the snapshot itself.
struct OvmxMindMapWriter::TopicPieces
{
    struct Piece
    {
        const MindMapNode *node = nullptr;
        quint64 digest = 0;
        // In the snapshot, or while it is written, in the bytes of the part that wrote it.
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    struct List
    {
        QByteArray document;
        std::vector<Piece> pieces;
        // -1 for the pieces of a whole snapshot; for pieces written ahead of the first one, the
        // place of the next topic to write.
        qsizetype preparedTo = -1;
        // While they are written ahead: the topics in the order of a snapshot, and the map's own
        // list of its topics when that order was taken. While the map's list is still shared
        // with this one, no topic came or went and the order holds none that is gone.
        QList<MindMapNode *> order;
        QList<std::shared_ptr<MindMapNode>> orderedTopics;
        // The topics of the snapshot in its order, with their parent ids, and what the tree was
        // when that order was taken: the tree's generation and the themes. While both stay,
        // the next snapshot takes them over.
        QList<MindMapNode *> writtenOrder;
        QList<qint64> writtenParents;
        quint64 treeGeneration = 0;
        QList<const MindMapNode *> themes;

        QByteArrayView bytes(const Piece &piece) const
        {
            return QByteArrayView(document.constData() + piece.offset, piece.size);
        }
    };

    // The place of the topic in the earlier snapshot, -1 when it has none there: first near where
    // the topic written before it stood, then (after more topics than a command adds were not
    // found there) through a table of all places.
    qsizetype findEarlier(const MindMapNode *node, qsizetype guess)
    {
        constexpr qsizetype Window = 64;
        const std::vector<Piece> &places = earlier->pieces;
        const qsizetype count = qsizetype(places.size());
        if (count == 0)
            return -1;
        for (qsizetype step = 0; step <= 2 * Window; ++step) {
            const qsizetype place = guess + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
            if (place >= 0 && place < count && places[std::size_t(place)].node == node)
                return place;
        }
        if (misses.fetch_add(1) < Window)
            return -1;
        std::call_once(indexed, [this, count, &places] {
            index.reserve(count);
            for (qsizetype place = 0; place < count; ++place)
                index.insert(places[std::size_t(place)].node, place);
        });
        return index.value(node, -1);
    }

    std::shared_ptr<const List> earlier;
    std::vector<Piece> written;
    std::atomic<qsizetype> misses = 0;
    std::atomic<qsizetype> rewritten = 0;
    // The tree's generation when this snapshot's order was taken.
    quint64 treeGeneration = 0;
    std::once_flag indexed;
    QHash<const MindMapNode *, qsizetype> index;
};

namespace {

qsizetype expectedDocumentSize(qsizetype topics, const OvmxMindMapWriter::TopicPieces *pieces)
{
    const qsizetype rate = bytesPerTopic.load(std::memory_order_relaxed);
    const OvmxMindMapWriter::TopicPieces::List *earlier = pieces ? pieces->earlier.get() : nullptr;
    if (!earlier || earlier->document.isEmpty())
        return topics * rate;
    if (earlier->preparedTo < 0) {
        const qsizetype written = qsizetype(earlier->pieces.size());
        return written > 0 ? earlier->document.size() / written * topics
                           : earlier->document.size();
    }
    if (earlier->preparedTo == 0)
        return topics * rate;
    // Pieces written ahead leave out each topic's id and parent.
    constexpr qsizetype IdsPerTopic = 40;
    return (earlier->document.size() / earlier->preparedTo + IdsPerTopic) * topics;
}

// The pieces of the last undo snapshot of the maps edited last. A map that went may leave its
// pieces here until others push them out: they are only compared, never followed.
class UndoPieceStore
{
public:
    static UndoPieceStore &store()
    {
        static UndoPieceStore pieces;
        return pieces;
    }

    using List = OvmxMindMapWriter::TopicPieces::List;

    std::shared_ptr<const List> take(const MindMap *map)
    {
        const std::lock_guard lock(m_mutex);
        if (std::shared_ptr<List> pieces = takeLocked(map))
            return pieces;
        return std::make_shared<const List>();
    }

    // The map's pieces written ahead so far, new ones when it has none; null when it has those
    // of a snapshot, which leave nothing to write ahead. Put back when written further.
    std::shared_ptr<List> takeToPrepare(const MindMap *map)
    {
        const std::lock_guard lock(m_mutex);
        std::shared_ptr<List> pieces = takeLocked(map);
        if (!pieces) {
            pieces = std::make_shared<List>();
            pieces->preparedTo = 0;
        } else if (pieces->preparedTo < 0) {
            m_maps.insert(m_maps.begin(), {map, std::move(pieces)});
            return nullptr;
        }
        return pieces;
    }

    void put(const MindMap *map, std::shared_ptr<List> pieces)
    {
        const std::lock_guard lock(m_mutex);
        m_maps.insert(m_maps.begin(), {map, std::move(pieces)});
        if (m_maps.size() > MapsKept)
            m_maps.pop_back();
    }

    // The map's pieces, left in the store.
    std::shared_ptr<const List> find(const MindMap *map)
    {
        const std::lock_guard lock(m_mutex);
        for (const auto &[listed, pieces] : m_maps) {
            if (listed == map)
                return pieces;
        }
        return nullptr;
    }

    void forget(const MindMap *map)
    {
        // Released outside the lock: a big map's pieces take a while to free.
        std::shared_ptr<List> pieces;
        const std::lock_guard lock(m_mutex);
        pieces = takeLocked(map);
    }

private:
    std::shared_ptr<List> takeLocked(const MindMap *map)
    {
        for (auto it = m_maps.begin(); it != m_maps.end(); ++it) {
            if (it->first == map) {
                auto pieces = std::move(it->second);
                m_maps.erase(it);
                return pieces;
            }
        }
        return nullptr;
    }

    static constexpr std::size_t MapsKept = 8;
    std::mutex m_mutex;
    std::vector<std::pair<const MindMap *, std::shared_ptr<List>>> m_maps;
};

} // namespace

QByteArray OvmxMindMapWriter::captureUndoState(MindMap *mindMap, qsizetype *topicsWritten)
{
    // A command changes a few topics: the others come from the pieces the last snapshot kept.
    OvmxMindMapWriter writer(mindMap);
    if (topicsWritten)
        *topicsWritten = 0;
    if (!mindMap)
        return writer.writeMindMap();
    writer.m_pieces = std::make_shared<TopicPieces>();
    writer.m_pieces->earlier = UndoPieceStore::store().take(mindMap);
    QByteArray bytes = writer.writeMindMap();
    if (topicsWritten)
        *topicsWritten = writer.m_pieces->rewritten;
    // The pieces are kept as places in the snapshot, which shares its bytes with them.
    auto kept = std::make_shared<TopicPieces::List>();
    kept->document = bytes;
    kept->pieces = std::move(writer.m_pieces->written);
    kept->writtenOrder = writer.m_nodes;
    kept->writtenParents = writer.m_parentIds;
    kept->treeGeneration = writer.m_pieces->treeGeneration;
    kept->themes.reserve(mindMap->centralThemes().size());
    for (const auto &theme : mindMap->centralThemes())
        kept->themes.append(theme.get());
    writer.m_pieces.reset();
    UndoPieceStore::store().put(mindMap, std::move(kept));
    return bytes;
}

bool OvmxMindMapWriter::prepareUndoPieces(MindMap *mindMap, qsizetype topics)
{
    if (!mindMap)
        return true;
    std::shared_ptr<TopicPieces::List> list = UndoPieceStore::store().takeToPrepare(mindMap);
    if (!list)
        return true;
    // The order is taken again once topics came or went. A topic that moved in it since is
    // written again by the snapshot.
    OvmxMindMapWriter writer(mindMap);
    if (list->order.isEmpty() || !list->orderedTopics.isSharedWith(mindMap->nodes())) {
        // The pieces written in the earlier order could hold two of one topic, the older one
        // stale: the writing begins again.
        if (!list->order.isEmpty()) {
            list->pieces.clear();
            list->document.clear();
            list->preparedTo = 0;
        }
        list->orderedTopics = mindMap->nodes();
        QList<qint64> parents;
        OvmxTopicOrder::collect(mindMap, list->order, parents);
    }
    writer.m_nodes = list->order;
    const qsizetype count = writer.m_nodes.size();
    const qsizetype begin = std::min(list->preparedTo, count);
    const qsizetype end = std::min(count, begin + std::max<qsizetype>(topics, 1));
    writer.m_pieces = std::make_shared<TopicPieces>();
    writer.m_pieces->earlier = std::make_shared<const TopicPieces::List>();
    writer.m_pieces->written = std::move(list->pieces);
    writer.m_pieces->written.resize(std::max(writer.m_pieces->written.size(), std::size_t(count)));
    // The pieces are written at the depth of the topics of a snapshot, whose bytes they stand
    // for; their ids and parents are left out of them.
    XmlStreamWriter frame(XmlStreamWriter::Format::Indented);
    frame.startElement(cOrvellaRootTagName);
    frame.startElement("mindmap");
    frame.startElement("topics");
    const qsizetype parts = std::max<qsizetype>(
        1, std::min<qsizetype>(parallelThreadLimit(), (end - begin) / TopicsPerWritingThread));
    const auto partStart = [begin, end, parts](qsizetype part) {
        return begin + (end - begin) * part / parts;
    };
    const qsizetype perTopic = begin > 0 ? list->document.size() / begin + 1 : qsizetype(256);
    std::vector<XmlStreamWriter> writers;
    writers.reserve(std::size_t(parts));
    for (qsizetype part = 0; part < parts; ++part)
        writers.push_back(frame.continuation(perTopic * (partStart(part + 1) - partStart(part))));
    runInParallel(parts, [&](qsizetype part) {
        XmlStreamWriter &out = writers[std::size_t(part)];
        const XmlStreamNode target(&out, frame.depth());
        qsizetype earlierPlace = -1;
        for (qsizetype index = partStart(part); index < partStart(part + 1); ++index)
            writer.writeNodeFromPiece(target, writer.m_nodes.at(index), index, -1, earlierPlace);
        out.closeTo(frame.depth());
    });
    // The whole map's pieces come to about as many bytes a topic as the first ones.
    if (begin == 0 && end < count && end > 0) {
        qsizetype written = 0;
        for (const XmlStreamWriter &out : writers)
            written += out.size();
        list->document.reserve(qsizetype(double(written) / double(end) * 1.05 * double(count)));
    }
    for (qsizetype part = 0; part < parts; ++part) {
        const qsizetype start = list->document.size();
        list->document.append(writers[std::size_t(part)].view());
        for (qsizetype index = partStart(part); index < partStart(part + 1); ++index)
            writer.m_pieces->written[std::size_t(index)].offset += start;
    }
    list->pieces = std::move(writer.m_pieces->written);
    list->preparedTo = end;
    if (end >= count) {
        list->order.clear();
        list->orderedTopics.clear();
    }
    UndoPieceStore::store().put(mindMap, list);
    return end >= count;
}

void OvmxMindMapWriter::forgetUndoPieces(const MindMap *mindMap)
{
    UndoPieceStore::store().forget(mindMap);
}

bool OvmxMindMapWriter::keptUndoOrder(const MindMap *mindMap, const QByteArray &state,
                                      QList<MindMapNode *> &order, QList<qint64> &parents)
{
    const std::shared_ptr<const TopicPieces::List> kept = UndoPieceStore::store().find(mindMap);
    if (!kept || state.isNull() || !kept->document.isSharedWith(state)
        || kept->writtenOrder.isEmpty() || kept->treeGeneration != MindMapNode::treeGeneration()
        || kept->writtenOrder.size() != mindMap->nodes().size()
        || kept->themes.size() != mindMap->centralThemes().size())
        return false;
    for (qsizetype i = 0; i < kept->themes.size(); ++i) {
        if (kept->themes.at(i) != mindMap->centralThemes().at(i).get())
            return false;
    }
    order = kept->writtenOrder;
    parents = kept->writtenParents;
    return parents.size() == order.size();
}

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
    document.reset();
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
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
    if (!takeKeptOrder())
        collectNodes();
    if (m_mindMap) {
        writeMetaData(mindmapFrame);
        takeSelectionMark();
    }

    const qsizetype expected = expectedDocumentSize(m_nodes.size(), m_pieces.get());
    XmlStreamWriter out(XmlStreamWriter::Format::Indented, expected + expected / 16 + 4096);
    out.appendRaw("\xEF\xBB\xBF", 3);
    for (const pugi::xml_node child : frame.children()) {
        if (child.type() != pugi::node_element) {
            out.copy(child);
            continue;
        }
        out.startElementFrom(child);
        out.startElementFrom(mindmapFrame);
        const XmlStreamNode mindmap(&out, out.depth());
        for (const pugi::xml_node part : mindmapFrame.children())
            mindmap.appendCopy(part);
        if (m_mindMap) {
            writeNodes(mindmap);
            writeCrossLinks(mindmap);
            writeNodeGroups(mindmap);
            writeStyleElements(mindmap,
                               [this](pugi::xml_node holder) { writeCustomStyleSheet(holder); });
        }
    }
    QByteArray bytes = out.finish();
    // A small map's rate is mostly its frame.
    constexpr qsizetype TopicsForRate = 256;
    if (m_nodes.size() >= TopicsForRate)
        bytesPerTopic.store(bytes.size() / m_nodes.size() + 1, std::memory_order_relaxed);
    return bytes;
}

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

void OvmxMindMapWriter::buildNodeIndexMap()
{
    m_nodeIndexMap.clear();
    m_nodeIndexMap.reserve(m_nodes.size());
    for (qsizetype index = 0; index < m_nodes.size(); ++index)
        m_nodeIndexMap.insert(m_nodes.at(index), index);
    m_nodeIndexMapBuilt = true;
}

qint64 OvmxMindMapWriter::indexOfNode(const MindMapNode *node) const
{
    if (!node)
        return -1;
    if (m_nodeIndexMapBuilt)
        return m_nodeIndexMap.value(node, -1);
    // The selection and the main theme are all most maps ask for: a table of every topic would
    // cost more than searching for them.
    constexpr int LookupsBeforeTable = 8;
    if (m_nodeLookups < LookupsBeforeTable) {
        ++m_nodeLookups;
        return m_nodes.lastIndexOf(const_cast<MindMapNode *>(node));
    }
    const_cast<OvmxMindMapWriter *>(this)->buildNodeIndexMap();
    return m_nodeIndexMap.value(node, -1);
}

void OvmxMindMapWriter::collectNodes()
{
    m_nodeIndexMap.clear();
    m_nodeIndexMapBuilt = false;
    m_nodeLookups = 0;
    // A snapshot takes the topics' marks on the way.
    if (m_pieces)
        m_pieces->treeGeneration = MindMapNode::treeGeneration();
    OvmxTopicOrder::collect(m_mindMap, m_nodes, m_parentIds, m_pieces ? &m_marked : nullptr);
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
    if (element
        && (element->elementType() == ElementTypeImage
            || element->elementType() == ElementTypeText))
        element = static_cast<const ContainedElement *>(element)->container();
    if (element && element->elementType() == ElementTypeParentRelation)
        element = static_cast<const ParentRelation *>(element)->node();
    if (!element || element->elementType() != ElementTypeNode)
        return;
    auto *topic = const_cast<MindMapNode *>(static_cast<const MindMapNode *>(element));
    const qint64 index = indexOfNode(topic);
    if (index >= 0 && topic->takeSavedFormChanged())
        m_marked[std::size_t(index)] = 1;
}

bool OvmxMindMapWriter::takeKeptOrder()
{
    if (!m_mindMap || !m_pieces || !m_pieces->earlier)
        return false;
    const TopicPieces::List &earlier = *m_pieces->earlier;
    const quint64 generation = MindMapNode::treeGeneration();
    const auto &themes = m_mindMap->centralThemes();
    if (earlier.writtenOrder.isEmpty() || earlier.treeGeneration != generation
        || earlier.writtenOrder.size() != m_mindMap->nodes().size()
        || earlier.themes.size() != themes.size())
        return false;
    for (qsizetype i = 0; i < themes.size(); ++i) {
        if (earlier.themes.at(i) != themes.at(i).get())
            return false;
    }
    m_nodes = earlier.writtenOrder;
    m_parentIds = earlier.writtenParents;
    m_marked.clear();
    m_nodeIndexMap.clear();
    m_nodeIndexMapBuilt = false;
    m_nodeLookups = 0;
    m_pieces->treeGeneration = generation;
    return true;
}

void OvmxMindMapWriter::writeMetaData(pugi::xml_node root)
{
    pugi::xml_node meta = root.append_child("meta");
    addStringAttribute(meta.append_child("guid"), "guid", m_mindMap->documentInformation()->guid());
    addStringAttribute(meta.append_child("title"), "text", formatLineBreaks(m_mindMap->title()));
    addBoolAttribute(meta.append_child("images"), "containsImages", true);
    writeMapStyle(meta);
    addStringAttribute(meta.append_child("auto-numbering"), "style",
                       autoNumberStyleToStr(m_mindMap->autoNumberStyle()));
    if (m_mindMap->autoRollUpDetection())
        addBoolAttribute(meta.append_child("auto-roll-up"), "enabled", true);

    const MindMapEditorScrollState *scrollState = m_mindMap->getEditorScrollState();
    pugi::xml_node scroll = meta.append_child("scrollstate");
    addIntAttribute(scroll, "zoom", scrollState->zoomPercentage());
    if (scrollState->offsetValid()) {
        addFloatAttribute(scroll, "x", scrollState->offset().x());
        addFloatAttribute(scroll, "y", scrollState->offset().y());
    }

    writeSelectedElement(meta);
    if (MindMapNode *mainTheme = m_mindMap->mainCentralTheme())
        addIntAttribute(meta.append_child("main-centraltheme"), "id", indexOfNode(mainTheme));
}

void OvmxMindMapWriter::writeSelectedElement(pugi::xml_node root)
{
    const auto parcel = std::make_shared<SelectionParcel>();
    OvmxSelectionParcelWriter(parcel, this, m_mindMap).capture();
    if (parcel->elementType() == ElementTypeNone)
        return;
    pugi::xml_node selection = root.append_child("selection");
    addStringAttribute(selection, "guid", parcel->elementGuid());
    addStringAttribute(selection, "type", elementTypeToString(parcel->elementType()));
    if (parcel->childIndex() >= 0 && parcel->childSelection()) {
        addStringAttribute(selection, "container-type",
                           elementTypeToString(parcel->containerType()));
        addIntAttribute(selection, "child-index", parcel->childIndex());
        // The older name of the same value.
        addIntAttribute(selection, "image", parcel->childIndex());
    }
    if (parcel->sourceId() >= 0)
        addIntAttribute(selection, "source", parcel->sourceId());
    if (parcel->nodeId() >= 0)
        addIntAttribute(selection, "id", parcel->nodeId());
}

void OvmxMindMapWriter::writeMapStyle(pugi::xml_node root)
{
    pugi::xml_node style = root.append_child("style");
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

    qint64 next(const MindMapNode *node, qint64 index)
    {
        const MindMapNode *parentNode = node->parent();
        while (!m_ancestors.isEmpty() && m_ancestors.constLast().first != parentNode)
            m_ancestors.removeLast();
        const qint64 parent = m_ancestors.isEmpty() ? m_writer->indexOfNode(parentNode)
                                                    : m_ancestors.constLast().second;
        m_ancestors.append({node, index});
        return parent;
    }

private:
    const OvmxMindMapWriter *m_writer;
    QList<std::pair<const MindMapNode *, qint64>> m_ancestors;
};

} // namespace

template<class Element> void OvmxMindMapWriter::writeNodes(Element root)
{
    auto topics = root.append_child("topics");
    const qsizetype count = m_nodes.size();
    const bool parentsKnown = !m_copying && m_parentIds.size() == count;
    if constexpr (std::is_same_v<Element, XmlStreamNode>) {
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
    if constexpr (std::is_same_v<Element, XmlStreamNode>) {
        if (m_pieces) {
            m_pieces->written.resize(std::size_t(count));
            ParentIds parents(this);
            qsizetype earlierPlace = -1;
            for (qsizetype index = 0; index < count; ++index) {
                MindMapNode *node = m_nodes.at(index);
                const qint64 parent
                    = parentsKnown ? m_parentIds.at(index) : parents.next(node, index);
                writeNodeFromPiece(topics, node, index, parent, earlierPlace);
            }
            return;
        }
    }
    ParentIds parents(this);
    for (qsizetype index = 0; index < count; ++index) {
        MindMapNode *node = m_nodes.at(index);
        const qint64 parent = parentsKnown ? m_parentIds.at(index) : parents.next(node, index);
        if (m_copying) {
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
    const qsizetype parts
        = std::min<qsizetype>(parallelThreadLimit(), count / TopicsPerWritingThread);
    const auto partStart = [count, parts](qsizetype part) {
        return count * part / parts;
    };
    const qsizetype expected = expectedDocumentSize(count, m_pieces.get());
    std::vector<XmlStreamWriter> continuations;
    continuations.reserve(std::size_t(parts));
    for (qsizetype part = 1; part < parts; ++part)
        continuations.push_back(out->continuation(expected / parts + 4096));
    if (m_pieces)
        m_pieces->written.resize(std::size_t(count));
    // The parts look parents up in the table only when the walk did not give them their ids.
    const bool parentsKnown = m_parentIds.size() == count;
    if (!parentsKnown && !m_nodeIndexMapBuilt)
        buildNodeIndexMap();
    runInParallel(parts, [&](qsizetype part) {
        const XmlStreamNode target(part == 0 ? out : &continuations[std::size_t(part - 1)], depth);
        ParentIds parents(this);
        qsizetype earlierPlace = -1;
        for (qsizetype index = partStart(part); index < partStart(part + 1); ++index) {
            MindMapNode *node = m_nodes.at(index);
            const qint64 parent = parentsKnown ? m_parentIds.at(index) : parents.next(node, index);
            if (m_pieces)
                writeNodeFromPiece(target, node, index, parent, earlierPlace);
            else
                writeNode(target, node, index, parent, -1);
        }
    });
    out->closeTo(depth);
    for (qsizetype part = 1; part < parts; ++part) {
        const qsizetype start = out->appendContinuation(continuations[std::size_t(part - 1)]);
        // The pieces of that part now stand where its bytes went.
        if (m_pieces) {
            for (qsizetype index = partStart(part); index < partStart(part + 1); ++index)
                m_pieces->written[std::size_t(index)].offset += start;
        }
    }
}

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

void OvmxMindMapWriter::writeNodeFromPiece(XmlStreamNode topics, MindMapNode *node, qint64 index,
                                           qint64 parentId, qsizetype &earlierPlace)
{
    TopicPieces &pieces = *m_pieces;
    const qsizetype found
        = pieces.findEarlier(node, earlierPlace >= 0 ? earlierPlace + 1 : qsizetype(index));
    if (found >= 0)
        earlierPlace = found;
    XmlStreamWriter *out = topics.writer();
    const XmlStreamNode topic = topics.append_child("topic");
    addIntAttribute(topic, "id", index);
    addIntAttribute(topic, "parent", parentId);
    TopicPieces::Piece &piece = pieces.written[std::size_t(index)];
    piece.node = node;
    piece.offset = out->size();
    const bool marked = std::size_t(index) < m_marked.size() ? m_marked[std::size_t(index)] != 0
                                                             : node->takeSavedFormChanged();
    const bool checking = undoPieceCheck.load(std::memory_order_relaxed);
    // A piece stands for the rest of the element at the topic's depth, whatever its id and
    // parent; the digest takes in that depth too.
    if (found >= 0) {
        const TopicPieces::Piece &earlier = pieces.earlier->pieces[std::size_t(found)];
        bool same = !marked;
        if (marked || checking) {
            XmlDigest digest;
            writeNodeContent(XmlDigestNode(&digest, topic.depth()), node);
            same = earlier.digest == digest.value();
            if (!marked && !same)
                reportUnmarkedChange(node);
        }
        // Unmarked, the kept piece stands even where the check found it stale, as it would
        // without the check.
        if (same || !marked) {
            piece.digest = earlier.digest;
            out->endElementWith(pieces.earlier->bytes(earlier));
            piece.size = out->size() - piece.offset;
            return;
        }
        XmlDigest digest;
        writeNodeContent(XmlTeeNode {topic, XmlDigestNode(&digest, topic.depth())}, node);
        piece.digest = digest.value();
    } else {
        // A topic the last snapshot did not have (every topic of the first) is written and
        // digested in one pass.
        XmlDigest digest;
        writeNodeContent(XmlTeeNode {topic, XmlDigestNode(&digest, topic.depth())}, node);
        piece.digest = digest.value();
    }
    out->closeTo(topics.depth());
    piece.size = out->size() - piece.offset;
    ++pieces.rewritten;
}

void OvmxMindMapWriter::setCheckingUndoPieces(bool checking)
{
    undoPieceCheck.store(checking, std::memory_order_relaxed);
}

qsizetype OvmxMindMapWriter::unmarkedChanges()
{
    return unmarkedChangeCount.load(std::memory_order_relaxed);
}

template<class Element> void OvmxMindMapWriter::writeNodeContent(Element topic, MindMapNode *node)
{
    addGuidAttribute(topic, node);
    addFloatAttribute(topic, "x", node->location().x());
    addFloatAttribute(topic, "y", node->location().y());

    const NodeStyle *style = node->style();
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
        if (node->noteFormat() != 1)
            addStringAttribute(note, "textfmt", textFormatToString(qint64(node->noteFormat())));
        setElementText(note, node->note().toUtf8().constData());
    }
}

template<class Element> void OvmxMindMapWriter::writeParentRelation(Element root, MindMapNode *node)
{
    ParentRelation *relation = node->parentRelation();
    if (!node->parent() || !relation)
        return;
    const bool styleStored = relation->style() && relation->style()->isStored();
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
    const QPointF offset = relation->currentPath().customOffset();
    auto point = relationElement.append_child("path").append_child("custom-point");
    addFloatAttribute(point, "x", offset.x());
    addFloatAttribute(point, "y", offset.y());
}

template<class Element> void OvmxMindMapWriter::writeCustomImage(Element root, MindMapImage *image)
{
    auto element = root.append_child("image");
    addGuidAttribute(element, image);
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
        if (m_copying && !isGroupStored(group.get()))
            continue;
        auto element = groups.append_child("node-group");
        addGuidAttribute(element, group.get());
        writeStyleElements(element, [&group](pugi::xml_node holder) {
            writeNodeGroupStyle(group->style(), holder.append_child("style"));
        });
        auto topics = element.append_child("topics");
        for (const auto &member : group->nodes()) {
            const qint64 id = indexOfNode(member.get());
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
    const std::shared_ptr<StyleSheet> &sheet = m_mindMap->styleSheet();
    if (!sheet || !sheet->isCustomStyle())
        return;
    if (const auto *custom = dynamic_cast<const CustomStyleSheet *>(sheet.get()))
        custom->saveToXmlElement(root.append_child("stylesheet"));
}

// Both forms: the pasteboard side streams, and the tree form is what streaming is checked against.
template void OvmxMindMapWriter::writeNodes(pugi::xml_node);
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
