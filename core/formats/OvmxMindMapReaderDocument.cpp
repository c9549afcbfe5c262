// Reading native documents: the frame, "meta", topics, relations, contained elements and groups.

#include "core/formats/OvmxMindMapReader.h"
#include "core/model/images/CustomImageStore.h"

#include "core/formats/OvmxMindMapWriter.h"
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
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/ImageSource.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheet.h"
#include "core/support/DataUtils.h"
#include "core/support/StringUtils.h"
#include "core/support/ValueForms.h"
#include "core/support/XmlElementUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NumberForms.h"

#include <QHash>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Topic, label and image coordinates of generator 1 were stored in a smaller unit.
constexpr double LegacyDocumentScaleFactor = 4.0 / 3.0;

QString qstring(const char *text)
{
    return QString::fromUtf8(text);
}

bool isNamed(pugi::xml_node element, const char *name)
{
    // A null handle gives false, so callers can pass the result of a failed lookup straight in.
    // The comparison is case-sensitive, unlike the child names matched in readContainedElements.
    return element && std::strcmp(element.name(), name) == 0;
}

// A leading number that is finite; NaN otherwise.
double coordinate(pugi::xml_node element, const char *name)
{
    const double value = attributeAsDouble(element, name, NAN);
    // Infinity is folded into NaN, so a single std::isnan test is enough for callers before they
    // use the value.
    return std::isfinite(value) ? value : NAN;
}

// For values that must end up as some number: NaN and both infinities are replaced, so neither can
// enter positions or scales and spread through later arithmetic.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The coordinate a load reads where the writer wrote `value`, to hundredths.
double coordinateAsLoaded(double value)
{
    // Writes the number as text and parses it again, so the result carries the same rounding as a
    // saved file. For example -7.128 becomes "-7.13" and comes back as -7.13. If the text cannot
    // be produced, the value is returned unrounded.
    char digits[64];
    const auto written = hundredthsToChars(digits, digits + sizeof digits, value);
    if (written.ec != std::errc())
        return value;
    // The sign is taken off first and put back at the end, so only the magnitude goes through
    // from_chars. That parser ignores the locale, so a decimal comma setting cannot change the
    // result.
    const bool negative = digits[0] == '-';
    double number = 0;
    std::from_chars(digits + (negative ? 1 : 0), written.ptr, number, std::chars_format::general);
    return negative ? -number : number;
}

// The "source" child of an embedded or floating picture; only the two known types count.
std::optional<ImageSource> readImageSource(pugi::xml_node picture)
{
    // Returns no value when the child is missing or its type is not recognised. Callers then skip
    // setImageSource, so the picture keeps whatever source it had.
    const pugi::xml_node source = firstElementForName(picture, "source");
    int sourceType = 0;
    if (!source || !stringToImageSourceType(attributeAsString(source, "type"), sourceType))
        return std::nullopt;
    ImageSource imageSource(quint64(sourceType), attributeAsString(source, "source"));
    imageSource.setScribbleId(attributeAsString(source, "scribble"));
    return imageSource;
}

// Checks every attribute value and character run before any of them becomes a string of the
// map. Document order without recursion: the tree may be very deep. The length in bytes of the
// first text over the limit, or 0.
size_t textOverLimit(const pugi::xml_document &document)
{
    // Walks the tree with one moving handle instead of the call stack, so nesting depth costs no
    // memory. Lengths are bytes of the parsed UTF-8 text, not characters, and a text of exactly
    // the limit still passes.
    pugi::xml_node node = document.first_child();
    while (node) {
        if (const size_t length = std::strlen(node.value());
            length > size_t(MaximumDocumentTextLength))
            return length;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            if (const size_t length = std::strlen(attribute.value());
                length > size_t(MaximumDocumentTextLength))
                return length;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until some ancestor has a next sibling. In a(b(c), d) the walk goes from c up to
        // b and on to d; from d it climbs through a and the document node to a null handle, which
        // ends the outer loop.
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    return 0;
}

} // namespace

// Ids of the topics read by one call of readNodes; the first topic with an id wins.
class OvmxMindMapReader::NodeTable
{
public:
    // `position` is the topic's place among those read.
    void insert(qint64 id, MindMapNode *node, qsizetype position)
    {
        // Negative ids mean "no id", since -1 is the fallback used when the attribute cannot be
        // read. If two topics both carry id 5, the second is left out, so relations, groups and
        // parent references to 5 resolve to the first.
        if (id >= 0 && !m_nodes.contains(id))
            m_nodes.insert(id, Entry {node, position});
    }
    // An unknown id yields a default Entry, so the lookup gives nullptr here and -1 in position().
    // Callers handle a missing id and an unmatched one in the same way.
    MindMapNode *find(qint64 id) const { return id < 0 ? nullptr : m_nodes.value(id).node; }
    qsizetype position(qint64 id) const { return id < 0 ? -1 : m_nodes.value(id).position; }
    void reserve(qsizetype size) { m_nodes.reserve(size); }

private:
    // The defaults are part of the lookup contract: QHash::value returns such an entry for an
    // unknown id, and a position of 0 there would wrongly point to the first topic.
    struct Entry
    {
        MindMapNode *node = nullptr;
        qsizetype position = -1;
    };
    QHash<qint64, Entry> m_nodes;
};

// A reader without a map can be built, but the reading calls that check m_mindMap return false or
// do nothing.
OvmxMindMapReader::OvmxMindMapReader()
    : OvmxMindMapReader(nullptr)
{ }

// The table exists from the start, so an id lookup before any topic has been read finds nothing
// instead of following a null pointer. readNodes and readTopicReloadRelations each replace it with
// a new one.
OvmxMindMapReader::OvmxMindMapReader(MindMap *mindMap)
    : m_mindMap(mindMap)
    , m_selectionState(std::make_shared<SelectionParcel>())
    , m_nodeTable(std::make_unique<NodeTable>())
{ }

// Defined here because NodeTable is complete only in this file, and the unique_ptr that holds it
// needs the complete type to delete it.
OvmxMindMapReader::~OvmxMindMapReader() = default;

// Gives a null QImage when there is no map or the map has no image store.
QImage OvmxMindMapReader::customImageWithHash(const QString &hash) const
{
    if (!m_mindMap || !m_mindMap->imageStore())
        return {};
    return m_mindMap->imageStore()->customImageWithHash(hash);
}

// Uses a temporary reader for each call, so the generator, scale factor, id table and selection of
// one document cannot carry over into the next.
bool OvmxMindMapReader::readMindMap(MindMap *mindMap, const QByteArray &data, Error *error)
{
    if (!mindMap)
        return false;
    return OvmxMindMapReader(mindMap).readMindMapFromData(data, error);
}

// The bytes are taken only after the null and size checks pass. When those refuse the document,
// the caller's array still holds its content.
bool OvmxMindMapReader::readOwnedMindMap(MindMap *mindMap, QByteArray &&data, Error *error)
{
    if (!mindMap)
        return false;
    return OvmxMindMapReader(mindMap).readMindMapFromOwnedData(std::move(data), error);
}

// An undo state takes the same path as a document, including the size and text limits. The map's
// loading state, which the caller sets beforehand, decides in readViewState how the scroll
// position is restored.
void OvmxMindMapReader::loadMindMap(MindMap *mindMap, const QByteArray &undoState)
{
    readMindMap(mindMap, undoState);
}

bool OvmxMindMapReader::readMindMapFromData(const QByteArray &data, Error *error)
{
    // A null array or a missing map returns false without setting an error. An empty array that is
    // not null goes on to the parser, which reports that there is no document element.
    if (data.isNull() || !m_mindMap || !acceptsDocumentSize(data, error))
        return false;
    // Default parsing: no DOCTYPE node is kept and only the predefined and character entities
    // are expanded, so a document cannot pull in other content.
    auto document = std::make_unique<pugi::xml_document>();
    // load_buffer parses a copy of its own, so the tree does not depend on `data` after this call.
    // The encoding is detected from the bytes.
    const pugi::xml_parse_result result = document->load_buffer(
        data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_auto);
    return readParsedDocument(std::move(document), result, error);
}

bool OvmxMindMapReader::readMindMapFromOwnedData(QByteArray &&data, Error *error)
{
    if (data.isNull() || !m_mindMap || !acceptsDocumentSize(data, error))
        return false;
    // A large map's text is parsed where it lies: a copy of it beside it doubled what the
    // open held while it read the topics. The document points into the bytes it was parsed in.
    m_parsedBytes = std::move(data);
    auto document = std::make_unique<pugi::xml_document>();
    // The parser writes into this buffer while it decodes, and names and values in the tree point
    // into it, so m_parsedBytes must stay unchanged while m_document is in use. QByteArray::data()
    // detaches first, so another array sharing the bytes is not altered; in that case a copy is
    // made after all.
    const pugi::xml_parse_result result
        = document->load_buffer_inplace(m_parsedBytes.data(), size_t(m_parsedBytes.size()),
                                        pugi::parse_default, pugi::encoding_auto);
    return readParsedDocument(std::move(document), result, error);
}

// Runs before parsing, so an oversized document costs no tree. A size of exactly
// MaximumMindMapDocumentSize is accepted.
bool OvmxMindMapReader::acceptsDocumentSize(const QByteArray &data, Error *error)
{
    if (data.size() > MaximumMindMapDocumentSize) {
        setError(error,
                 OrvellaErrorWithDetails(
                     OvmxDocumentTooLargeError, localized("import_failed_error"),
                     localizedFormat(QStringLiteral("document_too_large_for_limit"),
                                     sizeAndLimitTexts(data.size(), MaximumMindMapDocumentSize))));
        return false;
    }
    return true;
}

// Common second half of both entry points. A failure up to the root check leaves the map
// untouched. After that the order matters: document properties set the scale, topics fill the id
// table, and relations, groups, the main theme and the selection then refer to elements that must
// already exist.
bool OvmxMindMapReader::readParsedDocument(std::unique_ptr<pugi::xml_document> document,
                                           const pugi::xml_parse_result &result, Error *error)
{
    // The parser's status serves as the error code, and the offset tells where in the input
    // parsing stopped.
    if (!result) {
        setError(
            error,
            OrvellaErrorWithDetails(qint64(result.status), qstring(result.description()),
                                    QStringLiteral("offset ") + QString::number(result.offset)));
        return false;
    }
    // Checked before m_document is set and before anything reaches the map, so a document refused
    // here leaves both as they were.
    if (const size_t length = textOverLimit(*document)) {
        setError(
            error,
            OrvellaErrorWithDetails(
                OvmxDocumentTooLargeError, localized("import_failed_error"),
                localizedFormat(QStringLiteral("document_text_too_long_for_limit"),
                                sizeAndLimitTexts(qint64(length), MaximumDocumentTextLength))));
        return false;
    }
    m_document = std::move(document);
    // Lets readNodes delete each topic element once it has been read. Nothing that runs after
    // readNodes may therefore look for the document's topics in the tree.
    m_releaseReadTopics = true;
    const pugi::xml_node root = m_document->document_element();
    // A document that parses but has a different root, or lacks "mindmap" below, returns false
    // without an error being set.
    if (!isNamed(root, cOrvellaRootTagName))
        return false;
    // Must come before the other readers: topic, label and image positions are multiplied by the
    // scale set here, and readViewState tests the generator.
    readDocumentProperties(root);
    const pugi::xml_node mindmap = firstElementForName(root, "mindmap");
    if (!mindmap)
        return false;
    m_mindMap->documentInformation()->setLoadedVersion(m_documentVersion);
    readMetaData(mindmap);
    readNodes(mindmap);
    m_mindMap->nodesLoadedFromIndex(0);
    m_mindMap->rethinkCentralThemes();
    readCrossLinks(mindmap);
    readNodeGroups(mindmap);
    // The id was noted while the metadata was read but can only be looked up now. A topic that has
    // a parent is not accepted as main theme, so a stale id pointing to a subtopic has no effect.
    if (m_mainCentralThemeId >= 0) {
        MindMapNode *theme = m_nodeTable->find(m_mainCentralThemeId);
        if (theme && !theme->parent())
            m_mindMap->setMainCentralTheme(theme);
    }
    // Comes last because the stored selection may refer to an element that exists only after
    // topics, relations and groups have been read.
    restoreSelection();
    return true;
}

void OvmxMindMapReader::readDocumentProperties(pugi::xml_node root)
{
    m_generator = stringToOvmxGeneratorType(attributeAsString(root, "generator"));
    // With generator 1 a stored x of 90 is placed at 90 * 4 / 3 = 120. Other generators use the
    // stored numbers unchanged.
    m_documentScaleFactor = m_generator == 1 ? LegacyDocumentScaleFactor : 1.0;
    setGeneratorVersion(attributeAsString(root, "gen-version"));
    m_documentVersion = attributeAsInteger(root, "doc-version", -1);
}

void OvmxMindMapReader::readMetaData(pugi::xml_node mindmap)
{
    const pugi::xml_node meta = firstElementForName(mindmap, "meta");
    if (!meta || !m_mindMap)
        return;
    readIdentity(meta);

    if (const pugi::xml_node style = firstElementForName(meta, "style")) {
        // The inline sheet is a child of "mindmap", not of "meta", yet it is looked at only when
        // "meta" has a "style" element. It takes precedence over the sheet named by the key.
        std::shared_ptr<StyleSheet> sheet = loadCustomStyleSheet(mindmap);
        // A copy that cannot be settled falls back to the registered sheet of that key.
        if (!sheet)
            sheet
                = StyleManager::styleManager().getStyleOnKey(attributeAsString(style, "key"), true);
        if (sheet)
            m_mindMap->setStyleSheet(sheet);
        // Read after the sheet has been set, so the map's own style values are applied to a map
        // that already has its sheet.
        readMapStyle(style);
    }

    // The roll-up flag is read only together with a numbering element. Without one, both settings
    // are reset explicitly, because the map may be an existing one that is being reloaded and
    // still hold its earlier numbering.
    if (const pugi::xml_node numbering = firstElementForName(meta, "auto-numbering")) {
        setMapAutoNumbering(
            strToAutoNumberStyle(attributeAsString(numbering, "style")),
            attributeAsBool(firstElementForName(meta, "auto-roll-up"), "enabled", false));
    } else {
        setMapAutoNumbering(0, false);
    }
    readViewState(meta);
}

void OvmxMindMapReader::readIdentity(pugi::xml_node meta)
{
    DocumentInformation *information = m_mindMap->documentInformation();
    QString guid = attributeAsString(firstElementForName(meta, "guid"), "guid");
    // The identity names files and folders, so only a safe one is taken over.
    if (guid.isEmpty() || containsInvalidFilenameChars(guid))
        guid = createGUIDString();
    // A missing, empty or unsuitable guid is replaced by a newly created one, so reading the same
    // document twice then gives two different identities.
    information->setLoadedGuid(guid);

    const pugi::xml_node newMap = firstElementForName(meta, "new-map");
    information->setIsNewMap(attributeAsBool(newMap, "add-theme", false));
    // An empty or missing text leaves the default theme as it is.
    if (const QString theme = attributeAsString(newMap, "theme-text"); !theme.isEmpty())
        information->setDefaultTheme(theme);
}

void OvmxMindMapReader::readViewState(pugi::xml_node meta)
{
    MindMapEditorScrollState scrollState;
    // Set even when no scroll element follows. An undo reload brings back the stored offset, while
    // other loads restore the view centred.
    scrollState.setRestoreMode(m_mindMap->loadingState() == MindMap::ReloadingUndoState
                                   ? MindMapEditorScrollState::RestoreOffset
                                   : MindMapEditorScrollState::RestoreCentred);
    const pugi::xml_node scroll = firstElementForName(meta, "scrollstate");
    // Scroll data from other generators is ignored, so the state set on the map then keeps its
    // default zoom and offset.
    if (scroll && (m_generator == 1 || m_generator == 2)) {
        scrollState.setZoomPercentage(
            attributeAsInteger(scroll, "zoom", scrollState.zoomPercentage()));
        const double x = coordinate(scroll, "x");
        const double y = coordinate(scroll, "y");
        // An unreadable coordinate is stored as 0, but the offset counts as valid only when both
        // could be read. With x="120" and no y the offset is (120, 0) and marked invalid.
        scrollState.setOffset({finiteOr(x, 0), finiteOr(y, 0)});
        scrollState.setOffsetValid(!std::isnan(x) && !std::isnan(y));
    }
    m_mindMap->setEditorScrollState(scrollState);

    // Only records the selection and the main theme id. The elements they name do not exist yet at
    // this point, so both are resolved after the topics have been read.
    readSelectionState(firstElementForName(meta, "selection"));
    m_mainCentralThemeId
        = attributeAsInteger(firstElementForName(meta, "main-centraltheme"), "id", -1);
}

namespace {

// Counts direct children only, and a null parent gives 0.
qsizetype countTopics(pugi::xml_node parent)
{
    qsizetype count = 0;
    for (pugi::xml_node topic = parent.child("topic"); topic; topic = topic.next_sibling("topic"))
        ++count;
    return count;
}

} // namespace

// `head` must end inside the open "mindmap" element and `tail` must supply its closing tags and
// that of the root, because the topics are inserted between them. The map is not changed here. The
// other readTopicReload methods use m_document without checking it, so they may be called only
// after this has returned true.
bool OvmxMindMapReader::parseTopicReload(const QByteArray &head, const QByteArray &elements,
                                         qsizetype topicCount, const QByteArray &movedElements,
                                         qsizetype movedCount, const QByteArray &tail)
{
    if (!m_mindMap)
        return false;
    // The frame is closed around the topics so that one parse reads all of them.
    QByteArray document = head;
    // The extra 32 bytes are exactly the literal tags added below: 8 for the opening tag, 16 for
    // the pair in the middle and 8 for the last one. The text is thus built without growing the
    // array again.
    document.reserve(head.size() + elements.size() + movedElements.size() + tail.size() + 32);
    document.append("<topics>");
    document.append(elements);
    document.append("</topics><moved>");
    document.append(movedElements);
    document.append("</moved>");
    // Relations, groups, style sheet and the closing tags.
    document.append(tail);
    auto parsed = std::make_unique<pugi::xml_document>();
    // The copying parse is needed here: `document` ends with this function, while the tree is kept
    // in m_document.
    if (!parsed->load_buffer(document.constData(), size_t(document.size()), pugi::parse_default,
                             pugi::encoding_utf8))
        return false;
    const pugi::xml_node root = parsed->document_element();
    const pugi::xml_node mindmap = firstElementForName(root, "mindmap");
    const pugi::xml_node topics = firstElementForName(mindmap, "topics");
    const pugi::xml_node moved = firstElementForName(mindmap, "moved");
    // The counts show that the fragments parsed into as many topics as the caller expects, which
    // matters because results are matched by position. A mismatch returns false before m_document
    // is replaced.
    if (!isNamed(root, cOrvellaRootTagName) || !topics || !moved
        || countTopics(topics) != topicCount || countTopics(moved) != movedCount)
        return false;
    m_document = std::move(parsed);
    return true;
}

// Reads the generator, version, identity and view state, but leaves style sheet, map style and
// numbering alone. Call it before the locations or topics are read, since it sets the scale factor
// they are multiplied by.
void OvmxMindMapReader::readTopicReloadFrame()
{
    const pugi::xml_node root = m_document->document_element();
    readDocumentProperties(root);
    m_mindMap->documentInformation()->setLoadedVersion(m_documentVersion);
    const pugi::xml_node meta = firstElementForName(firstElementForName(root, "mindmap"), "meta");
    if (!meta)
        return;
    readIdentity(meta);
    readViewState(meta);
}

// The result follows the order of the elements under "moved". No ids are read, so the caller has
// to match entry i with its own i-th moved topic.
QList<QPointF> OvmxMindMapReader::readTopicReloadLocations()
{
    QList<QPointF> locations;
    const pugi::xml_node moved = firstElementForName(
        firstElementForName(m_document->document_element(), "mindmap"), "moved");
    // The same fallback and scaling as in readNode. If one of the two changed alone, a moved topic
    // would land elsewhere than after a full load.
    for (pugi::xml_node topic = moved.child("topic"); topic; topic = topic.next_sibling("topic")) {
        // As readNode places a topic.
        const double x = finiteOr(attributeAsDouble(topic, "x", 0), 0);
        const double y = finiteOr(attributeAsDouble(topic, "y", 0), 0);
        locations.append({x * m_documentScaleFactor, y * m_documentScaleFactor});
    }
    return locations;
}

// Gives the position a topic would have after being saved and read again, so an in-memory position
// can be compared with a loaded one. It uses the scale factor of the properties read last.
QPointF OvmxMindMapReader::locationAsLoaded(QPointF written) const
{
    // As readNode places a topic.
    return {finiteOr(coordinateAsLoaded(written.x()), 0) * m_documentScaleFactor,
            finiteOr(coordinateAsLoaded(written.y()), 0) * m_documentScaleFactor};
}

// Ids in relations and groups of a reload are places in `topics`, not the ids stored on the
// topics: source="3" means topics.at(3). The list must therefore have the order the writer
// numbered them in.
void OvmxMindMapReader::readTopicReloadRelations(const QList<MindMapNode *> &topics)
{
    m_nodeTable = std::make_unique<NodeTable>();
    m_nodeTable->reserve(topics.size());
    for (qsizetype index = 0; index < topics.size(); ++index)
        m_nodeTable->insert(index, topics.at(index), index);
    const pugi::xml_node mindmap = firstElementForName(m_document->document_element(), "mindmap");
    readCrossLinks(mindmap);
    readNodeGroups(mindmap);
}

// Creates the topics but does not link them to parents, unlike readNodes. The ids and parent ids
// are set on the topics, and connecting them is left to the caller.
QList<MindMapNode *> OvmxMindMapReader::readTopicReloadNodes()
{
    QList<MindMapNode *> nodes;
    pugi::xml_node topics = firstElementForName(
        firstElementForName(m_document->document_element(), "mindmap"), "topics");
    for (pugi::xml_node topic = topics.child("topic"); topic;) {
        // Fetched before the element is removed, because the handle in `topic` is no longer valid
        // afterwards.
        const pugi::xml_node next = topic.next_sibling("topic");
        nodes.append(readNode(topic));
        // As a load does: the parsed tree shrinks while the topics grow.
        topics.remove_child(topic);
        topic = next;
    }
    return nodes;
}

// A null result means either that there is no inline sheet or that it could not be registered;
// readMetaData then falls back to the key. The sheet returned by the registration is the one to
// use, not the local one filled here.
std::shared_ptr<StyleSheet> OvmxMindMapReader::loadCustomStyleSheet(pugi::xml_node mindmap)
{
    const pugi::xml_node element = firstElementForName(mindmap, "stylesheet");
    if (!element)
        return nullptr;
    const std::shared_ptr<CustomStyleSheet> sheet = CustomStyleSheet::createDefault();
    sheet->loadFromXmlElement(element);
    return sheet->registerInlineStyleSheet();
}

void OvmxMindMapReader::setMapAutoNumbering(qint32 style, bool rollUp)
{
    m_mindMap->setAutoNumberStyle(style);
    m_mindMap->setAutoRollUpDetection(rollUp);
}

void OvmxMindMapReader::readMapStyle(pugi::xml_node styleElement)
{
    if (m_mindMap)
        readMindMapStyle(m_mindMap->style().get(), styleElement);
}

void OvmxMindMapReader::readSelectionState(pugi::xml_node selection)
{
    // Without the element the parcel keeps its initial state, and restoreSelection works from
    // that.
    if (!selection)
        return;
    SelectionParcel &parcel = *m_selectionState;
    parcel.setElementGuid(attributeAsString(selection, "guid"));
    parcel.setElementType(stringToElementType(attributeAsString(selection, "type")));
    parcel.setContainerType(stringToElementType(attributeAsString(selection, "container-type")));
    // A marker outside the plausible range is needed because -1 is itself a possible stored value.
    // image="2" gives 2; without "image", child-index="4" gives 4; without both the result is -1.
    // A stored image="-1" stays -1 and does not fall through to "child-index".
    constexpr qint64 unreadable = std::numeric_limits<qint64>::min();
    qint64 childIndex = attributeAsInteger(selection, "image", unreadable);
    if (childIndex == unreadable)
        childIndex = attributeAsInteger(selection, "child-index", -1);
    parcel.setChildIndex(childIndex);
    parcel.setSourceId(attributeAsInteger(selection, "source", -1));
    parcel.setNodeId(attributeAsInteger(selection, "id", -1));
}

void OvmxMindMapReader::restoreSelection()
{
    if (!m_mindMap)
        return;
    // When nothing matches the parcel, the map's current selection is left alone.
    if (MindMapElement *element
        = OvmxSelectionParcelReader(m_selectionState, m_mindMap).restoreSelection())
        m_mindMap->setSelectedElement(element);
}

// Works in four passes: create the topics, index their ids, settle the parents as positions in
// `added` while cutting loops, then link. Linking comes last so that the topics never form a ring.
// If there are no topics, the new table stays empty and later id lookups find nothing.
void OvmxMindMapReader::readNodes(pugi::xml_node parent)
{
    if (!m_mindMap)
        return;
    // Only topics read now may match the ids of this document.
    m_mindMap->resetIdsForExistingNodes();
    m_nodeTable = std::make_unique<NodeTable>();
    pugi::xml_node topics = firstElementForName(parent, "topics");
    if (!topics || !topics.child("topic"))
        return;

    QList<MindMapNode *> added;
    for (pugi::xml_node topic = topics.child("topic"); topic;) {
        // Taken before the removal below, which would otherwise leave no way on to the following
        // topic.
        const pugi::xml_node next = topic.next_sibling("topic");
        added.append(readNode(topic));
        // A read topic's elements go back to the parser's pages, which the topics still to come
        // take: a large map's tree is not held beside all of its topics.
        if (m_releaseReadTopics)
            topics.remove_child(topic);
        topic = next;
    }
    m_nodeTable->reserve(added.size());
    for (qsizetype i = 0; i < added.size(); ++i)
        m_nodeTable->insert(added.at(i)->id(), added.at(i), i);

    // Parents are resolved after all topics exist, so a parent may follow its child. A chain of
    // parents that loops is cut where it closes; that topic becomes a central theme.
    QList<qsizetype> parents(added.size(), -1);
    for (qsizetype i = 0; i < added.size(); ++i) {
        // A missing or unknown parent id gives -1, which makes the topic a root. A topic that
        // names itself keeps the initial -1, so it becomes a root as well.
        const qsizetype parent = m_nodeTable->position(added.at(i)->parentId());
        if (parent != i)
            parents[i] = parent;
    }
    // Each topic goes from Unvisited to OnPath to Done. Meeting OnPath means the walk has returned
    // to itself, while meeting Done means it has joined a chain already checked. No topic is
    // walked twice, so the time grows with the number of topics, not with the depth of the chains.
    enum : char { Unvisited, OnPath, Done };
    std::vector<char> states(std::size_t(added.size()), Unvisited);
    QList<qsizetype> path;
    for (qsizetype start = 0; start < added.size(); ++start) {
        path.clear();
        qsizetype current = start;
        while (current >= 0 && states[std::size_t(current)] == Unvisited) {
            states[std::size_t(current)] = OnPath;
            path.append(current);
            current = parents.at(current);
        }
        // With parents 0 to 1, 1 to 2 and 2 to 0, the walk from 0 collects 0, 1, 2 and meets 0
        // again. The last entry loses its parent, so 2 becomes the root with 1 below it and 0
        // below 1. The path cannot be empty here, since earlier walks have turned all of their
        // entries into Done.
        if (current >= 0 && states[std::size_t(current)] == OnPath)
            parents[path.constLast()] = -1;
        for (qsizetype index : std::as_const(path))
            states[std::size_t(index)] = Done;
    }

    for (qsizetype i = 0; i < added.size(); ++i) {
        MindMapNode *node = added.at(i);
        // Roots are passed too, with a null parent, so each topic goes through the same call.
        node->linkToParent(parents.at(i) >= 0 ? added.at(parents.at(i)) : nullptr);
        if (m_isPasting)
            node->collectReferencedImages(m_referencedImages);
    }
}

// Adds the topic to the map at once and fills it from its element. The parent is only noted as an
// id, because it may not have been read yet. Newer elements are preferred over older attributes
// throughout, and the older form is consulted only when the newer one is absent or gives nothing.
MindMapNode *OvmxMindMapReader::readNode(pugi::xml_node topic)
{
    const double x = finiteOr(attributeAsDouble(topic, "x", 0), 0);
    const double y = finiteOr(attributeAsDouble(topic, "y", 0), 0);
    MindMapNode *node = m_mindMap->addNodeLoadingAtLocation(
        {x * m_documentScaleFactor, y * m_documentScaleFactor});
    node->setId(attributeAsInteger(topic, "id", -1));
    node->setParentId(attributeAsInteger(topic, "parent", -1));
    // A pasted topic does not take over the guid in the data, so pasting beside the original, or
    // pasting twice, does not repeat that guid. It records the level it was copied from instead.
    if (m_isPasting)
        node->setOriginalLevel(attributeAsInteger(topic, "original-level", -1));
    else if (const QString guid = attributeAsString(topic, "guid"); !guid.isEmpty())
        node->setGuid(guid);

    // The writer keeps the format of an empty text too; undo must bring it back.
    const QString text = attributeAsString(topic, "text");
    const QString textFormat = attributeAsString(topic, "textfmt");
    // Null means that the attribute is missing, while an empty string is a text of its own.
    // setText is skipped only when both attributes are missing, so text="" with a format still
    // restores that format.
    if (!text.isNull() || !textFormat.isNull())
        node->setText(restoreLineBreaks(text), quint64(stringToTextFormat(textFormat, 0)));
    readNodeLayout(node, topic);
    readNodeIcons(node, topic);
    readEmbeddedImage(node, topic);
    node->setCollapsed(attributeAsBool(topic, "collapsed", false));
    node->setOutlineCollapsed(attributeAsBool(topic, "outline-collapsed", false));
    node->setIsHidden(attributeAsBool(topic, "hidden", false));
    readNodeCheckbox(node, topic);
    node->setDate(stringToDate(attributeAsString(topic, "date")));
    readNodeLink(node, topic);
    // The hull style is created only for a visible hull. A fill colour on an invisible hull is
    // therefore not read.
    if (const pugi::xml_node hull = firstElementForName(topic, "hull");
        attributeAsBool(hull, "visible", false)) {
        NodeHullStyle *hullStyle = node->assureHullStyle();
        if (const pugi::xml_node fill = firstElementForName(hull, "fillcolor"); fill && hullStyle) {
            hullStyle->setFillColor(getRGBColor(fill));
            hullStyle->setCustomColor(true);
        }
    }
    if (const pugi::xml_node memo = firstElementForName(topic, "voice-memo"))
        node->setVoiceMemo(attributeAsString(memo, "link"));

    // A "palette" of 0 counts as absent, so the older "colorinfo" is then tried.
    qint64 paletteInfo = attributeAsInteger(topic, "palette", 0);
    if (paletteInfo == 0)
        paletteInfo = attributeAsInteger(topic, "colorinfo", 0);
    node->setPaletteInfo(paletteInfo);
    if (NodeStyle *style = node->style()) {
        // The update bracket spans style, colours and palette entry, so each path through this
        // block must reach endUpdate.
        style->beginUpdate();
        const pugi::xml_node styleElement = firstElementForName(topic, "style");
        readNodeStyle(style, styleElement);
        // Older documents kept custom colours beside the palette entry.
        if (!styleElement && node->paletteInfo() == -1)
            node->setCustomFillColor(getNamedColor(topic, "fillcolor"),
                                     getNamedColor(topic, "strokecolor"), QColor());
        // A negative entry serves only as a marker during the read: -1 without a style element
        // means that the colours stand on the topic itself. Once that has been used it is reset to
        // 0, here and in the branch for a topic without a style.
        if (node->paletteInfo() < 0)
            node->setPaletteInfo(0);
        style->endUpdate();
    } else if (node->paletteInfo() < 0) {
        node->setPaletteInfo(0);
    }

    // The relation belongs to the child topic, so it can be filled now although the parent is
    // linked only later in readNodes.
    if (const pugi::xml_node relationElement = firstElementForName(topic, "parent-relation")) {
        ParentRelation *relation = node->parentRelation();
        if (!m_isPasting)
            if (const QString guid = attributeAsString(relationElement, "guid"); !guid.isEmpty())
                relation->setGuid(guid);
        readRelationStyle(relation->style(), firstElementForName(relationElement, "style"));
        readCustomRelationPath(relation, relationElement);
        readContainedElements(relationElement, relation);
    }
    // The older "images" list is read only when there is no "children" element. An empty
    // "children" is enough to suppress it, so pictures present in both forms are not added twice.
    if (!readContainedElements(topic, node)) {
        const pugi::xml_node images = firstElementForName(topic, "images");
        for (pugi::xml_node image = images.child("image"); image;
             image = image.next_sibling("image"))
            readCustomImage(image, node);
    }
    const pugi::xml_node note = firstElementForName(topic, "note");
    // Here the format falls back to 1, whereas topic and label texts fall back to 0. An empty note
    // is not set.
    if (const QString text = getFirstTextValue(note); !text.isEmpty())
        node->setNote(text, quint64(stringToTextFormat(attributeAsString(note, "textfmt"), 1)));
    return node;
}

void OvmxMindMapReader::readNodeIcons(MindMapNode *node, pugi::xml_node topic)
{
    // The list takes precedence over the single "icon" attribute, even when it is empty. The
    // container is created with the first icon, so an empty list leaves the topic without one.
    if (const pugi::xml_node icons = firstElementForName(topic, "icons")) {
        IconContainer *container = nullptr;
        for (pugi::xml_node icon = icons.child("icon"); icon; icon = icon.next_sibling("icon")) {
            if (!container)
                container = node->assureIconContainer();
            if (!container)
                return;
            container->addIconWithName(
                attributeAsString(icon, "icon"),
                finiteOr(attributeAsDouble(icon, "icon-scale", NoIconCustomScale),
                         NoIconCustomScale));
        }
        return;
    }
    // Older form with one icon given by attributes. The scale can be set only if the name has
    // produced an icon.
    node->setIconName(attributeAsString(topic, "icon"));
    if (NodeIcon *icon = node->icon())
        icon->setCustomScale(
            finiteOr(attributeAsDouble(topic, "icon-scale", NoIconCustomScale), NoIconCustomScale));
}

void OvmxMindMapReader::readEmbeddedImage(MindMapNode *node, pugi::xml_node topic)
{
    const pugi::xml_node element = firstElementForName(topic, "embedded-image");
    if (!element)
        return;
    // The name has to be set first, since the picture is asked for right afterwards and the
    // remaining attributes are applied to it. If there is none, they are skipped.
    node->setEmbeddedImageName(attributeAsString(element, "name"));
    EmbeddedImage *image = node->embeddedImage();
    if (!image)
        return;
    // The picture's current scale is the fallback for a missing scale as well as for one that is
    // not finite.
    image->setScale(finiteOr(attributeAsDouble(element, "scale", image->scale()), image->scale()));
    node->setImageClipping(quint64(stringToImageClipping(attributeAsString(element, "clip"))));
    image->setLink(attributeAsString(element, "link"));
    if (const std::optional<ImageSource> source = readImageSource(element))
        image->setImageSource(&*source);
}

void OvmxMindMapReader::readNodeLink(MindMapNode *node, pugi::xml_node topic)
{
    const pugi::xml_node link = firstElementForName(topic, "link");
    if (!link) {
        // Older documents keep the reference to a local map directly on the topic, without a
        // target element.
        if (const QString mapId = attributeAsString(topic, "diagramref"); !mapId.isNull())
            node->linkToLocalMap(mapId, QString());
        return;
    }
    const auto text = [&link](const char *name) {
        return attributeAsString(link, name);
    };
    // The first attribute present decides and later ones are ignored, so the order of the branches
    // is the precedence. Presence is tested with isNull, which means that an empty attribute is
    // also taken as the target.
    if (const QString id = text("diagramref"); !id.isNull()) {
        node->linkToLocalMap(id, text("element"));
    } else if (const QString url = text("urllink"); !url.isNull()) {
        node->linkToURL(url);
    } else if (const QString cloudMap = text("cloudmapref"); !cloudMap.isNull()) {
        node->linkToCloudMap(cloudMap, text("native"), text("element"));
        // The bookmark is stored on the link object, so it can be added only after the call above
        // has set the link.
        if (DiagramLink *diagramLink = node->diagramLink())
            diagramLink->setEncodedBookmark(text("bookmark"));
    } else if (const QString cloudDocument = text("clouddocref"); !cloudDocument.isNull()) {
        node->linkToCloudDocument(cloudDocument, text("native"));
        if (DiagramLink *diagramLink = node->diagramLink())
            diagramLink->setEncodedBookmark(text("bookmark"));
    } else if (const QString phone = text("phone-contact"); !phone.isNull()) {
        node->linkToPhoneContact(phone, text("thumbnail"));
    } else if (const QString email = text("email-contact"); !email.isNull()) {
        node->linkToEmailContact(email, text("thumbnail"));
    }
}

void OvmxMindMapReader::readNodeLayout(MindMapNode *node, pugi::xml_node topic)
{
    if (const pugi::xml_node layout = firstElementForName(topic, "layout")) {
        LayoutMode mode = stringToLayoutMode(attributeAsString(layout, "mode"));
        // The mode is corrected before the defaults for direction and flow are looked up, so these
        // always belong to the mode that is actually set.
        if (mode < 1 || mode > highLayoutMode)
            mode = 0;
        const LayoutDirection direction = stringToLayoutDirection2(
            attributeAsString(layout, "direction"), defaultLayoutDirection2(mode));
        const LayoutFlow flow
            = stringToLayoutFlow(attributeAsString(layout, "flow"), defaultLayoutFlow(mode));
        node->setLayout(mode, direction, flow);
        return;
    }
    const QString legacyMode = attributeAsString(topic, "layout");
    if (legacyMode.isNull())
        return;
    const LayoutMode mode = stringToLayoutMode(legacyMode);
    // The older attribute is accepted only from mode 2 upwards. Mode 1 there leaves the topic's
    // layout as it is, whereas mode 1 in a "layout" element is applied.
    if (mode < 2 || mode > highLayoutMode)
        return;
    const LegacyLayoutDirection direction = stringToLayoutDirection1(
        attributeAsString(topic, "layout-direction"), defaultLayoutDirection1(mode));
    node->setLayout(NodeLayoutParams::createModeDirection1(mode, direction));
}

void OvmxMindMapReader::readNodeCheckbox(MindMapNode *node, pugi::xml_node topic)
{
    // The mode comes first because showCheckbox() afterwards tells whether it already shows a
    // checkbox. Only if it does not are the older "checkbox" and "checked" attributes consulted.
    node->setCheckboxMode(stringToCheckboxMode(attributeAsString(topic, "checkbox-mode")));
    if (node->showCheckbox()) {
        const qint64 progress = attributeAsInteger(topic, "progress", -1);
        // A missing or negative progress is not set, while 0 is a real value and is passed on.
        if (progress >= 0)
            node->setProgress(progress);
    } else if (attributeAsBool(topic, "checkbox", false)) {
        node->setShowCheckbox(true);
        if (attributeAsBool(topic, "checked", false))
            node->setCheckedState(1);
    }
}

void OvmxMindMapReader::readCustomRelationPath(MindMapRelation *relation,
                                               pugi::xml_node relationElement)
{
    // A missing "path" gives a null handle, and the second lookup on it gives null again, so one
    // test on `point` covers both levels.
    const pugi::xml_node point
        = firstElementForName(firstElementForName(relationElement, "path"), "custom-point");
    if (!relation || !point)
        return;
    relation->setHasCustomPath(true);
    // The offset is used as stored. The document scale factor applies to topics, labels and
    // images, not to this point.
    relation->relationPath().setCustomOffset({finiteOr(attributeAsDouble(point, "x", 0), 0),
                                              finiteOr(attributeAsDouble(point, "y", 0), 0)});
}

// The return value tells whether a "children" element exists, not whether something was added;
// readNode relies on this to choose between the current and the older form. Names are compared
// without regard to case, and unknown elements are passed over.
bool OvmxMindMapReader::readContainedElements(pugi::xml_node element, CompositeElement *container)
{
    const pugi::xml_node children = firstElementForName(element, "children");
    if (!children)
        return false;
    for (pugi::xml_node child = children.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = qstring(child.name());
        if (name.compare(QLatin1String("image"), Qt::CaseInsensitive) == 0)
            readCustomImage(child, container);
        else if (name.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0)
            readText(child, container);
    }
    return true;
}

MindMapImage *OvmxMindMapReader::readCustomImage(pugi::xml_node element,
                                                 CompositeElement *container)
{
    const QString name = attributeAsString(element, "name");
    // A picture without a name is dropped, since the name is what the container uses to add it.
    if (!container || name.isEmpty())
        return nullptr;
    MindMapImage *image = container->addCustomImage(name, attributeAsString(element, "thumbnail"));
    if (!image)
        return nullptr;
    if (!m_isPasting)
        if (const QString guid = attributeAsString(element, "guid"); !guid.isEmpty())
            image->setGuid(guid);
    const double x = coordinate(element, "x");
    const double y = coordinate(element, "y");
    // coordinate() gives NaN for a missing attribute as well as for an unreadable one, so presence
    // is checked separately. Missing values default to (0, -50), which generator 1 scales to about
    // (0, -66.7). If an attribute is present but unreadable, the location is not set at all.
    const bool hasX = element.attribute("x");
    const bool hasY = element.attribute("y");
    const double relX = hasX ? x : 0.0;
    const double relY = hasY ? y : -50.0;
    if (!std::isnan(relX) && !std::isnan(relY))
        image->setRelLocation({relX * m_documentScaleFactor, relY * m_documentScaleFactor});
    // An unreadable scale leaves the picture at the scale it was created with.
    if (const double scale = coordinate(element, "scale"); !std::isnan(scale))
        image->setScale(scale);
    image->setPositionLocked(attributeAsBool(element, "position-locked", false));
    image->setClipping(quint64(stringToImageClipping(attributeAsString(element, "clip"))));
    if (const pugi::xml_node link = firstElementForName(element, "link"))
        image->setImageLink(attributeAsString(link, "urllink"));
    if (const std::optional<ImageSource> source = readImageSource(element))
        image->setImageSource(&*source);
    // While pasting, the images in use are gathered here and in readNodes.
    if (m_isPasting)
        image->collectReferencedImages(m_referencedImages);
    return image;
}

MindMapText *OvmxMindMapReader::readText(pugi::xml_node element, CompositeElement *container)
{
    if (!container)
        return nullptr;
    MindMapText *label = container->addLabel();
    if (!label)
        return nullptr;
    if (!m_isPasting)
        if (const QString guid = attributeAsString(element, "guid"); !guid.isEmpty())
            label->setGuid(guid);
    const double x = coordinate(element, "x");
    const double y = coordinate(element, "y");
    // Unlike a picture, a label has no default coordinates: if either one is missing or
    // unreadable, it stays where addLabel placed it.
    if (!std::isnan(x) && !std::isnan(y))
        label->setRelLocation({x * m_documentScaleFactor, y * m_documentScaleFactor});
    label->setNested(attributeAsBool(element, "nested", false));
    const pugi::xml_node note = firstElementForName(element, "note");
    // Tested with isNull, not isEmpty as for topic notes, so a text that is present but empty is
    // still set together with its format.
    if (const QString text = getFirstTextValue(note); !text.isNull())
        label->setText(text, quint64(stringToTextFormat(attributeAsString(note, "textfmt"), 0)));
    readTextStyleAttributes(label->style().get(), firstElementForName(element, "style"));
    return label;
}

void OvmxMindMapReader::readCrossLinks(pugi::xml_node parent)
{
    const pugi::xml_node relations = firstElementForName(parent, "relations");
    for (pugi::xml_node element = relations.child("relation"); element;
         element = element.next_sibling("relation")) {
        // Both ends must be among the topics of the current table. A relation with a missing or
        // unknown end is skipped and reading goes on, which also covers pasted data where only one
        // end was copied.
        MindMapNode *source = m_nodeTable->find(attributeAsInteger(element, "source", -1));
        MindMapNode *target = m_nodeTable->find(attributeAsInteger(element, "target", -1));
        if (!source || !target || !m_mindMap)
            continue;
        CrossLink *link = m_mindMap->internalAddCrossLinkFromSource(source, target);
        if (!link)
            continue;
        // As with topics, a pasted relation does not take over the guid in the data.
        if (!m_isPasting)
            if (const QString guid = attributeAsString(element, "guid"); !guid.isEmpty())
                link->setGuid(guid);
        link->setAsHierarchy(attributeAsBool(element, "asHierarchy", false));
        readRelationStyle(link->style(), firstElementForName(element, "style"));
        readCustomRelationPath(link, element);
        readContainedElements(element, link);
    }
}

void OvmxMindMapReader::readNodeGroups(pugi::xml_node parent)
{
    const pugi::xml_node groups = firstElementForName(parent, "node-groups");
    for (pugi::xml_node element = groups.child("node-group"); element;
         element = element.next_sibling("node-group")) {
        // These entries only refer to topics by id; they are not the document's "topics" element.
        // They lie outside it, so they are still in the tree after readNodes has removed the
        // topics it read.
        const pugi::xml_node topics = firstElementForName(element, "topics");
        if (!topics || !m_mindMap)
            continue;
        QList<MindMapNode *> members;
        for (pugi::xml_node topic = topics.child("topic"); topic;
             topic = topic.next_sibling("topic")) {
            // Unknown ids are left out and the group is built from the members that remain,
            // possibly none. The map decides whether such a group is created, and a null result
            // skips the element.
            if (MindMapNode *node = m_nodeTable->find(attributeAsInteger(topic, "id", -1)))
                members.append(node);
        }
        NodeGroup *group = m_mindMap->createNodeGroupLoading(members);
        if (!group)
            continue;
        if (!m_isPasting)
            if (const QString guid = attributeAsString(element, "guid"); !guid.isEmpty())
                group->setGuid(guid);
        group->guid();
        if (const pugi::xml_node style = firstElementForName(element, "style"))
            readNodeGroupStyle(group->style(), style);
    }
}
