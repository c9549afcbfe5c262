/*
 * Collects the title, identity, version and, on request, the texts and picture hashes of a
 * document directly from its XML. The read methods feed one another: a file becomes bytes, a
 * container is unpacked to its map document, and the XML is parsed and walked topic by topic.
 * Recognition is recorded in m_format. Texts and hashes are added to what is already there, so
 * each document needs an extractor of its own.
 */
#include "core/formats/OvmxDataExtractor.h"

#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/icons/CustomIcon.h"
#include "core/styles/PatternInfo.h"
#include "core/support/ArchiveBase.h"
#include "core/support/DataUtils.h"
#include "core/support/ValueForms.h"
#include "core/support/XmlElementUtils.h"
#include "core/text/MarkdownSpanParser.h"
#include "core/text/RichTextSpanParser.h"
#include "core/text/TextFormatConverter.h"
#include "platform/foundation/Localized.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cstring>

namespace {

// Text and comment nodes never match, so the loops can step over all siblings and let this pick
// out the elements.
bool hasName(pugi::xml_node node, const char *name, bool caseSensitive)
{
    if (node.type() != pugi::node_element)
        return false;
    if (caseSensitive)
        return std::strcmp(node.name(), name) == 0;
    return QString::fromUtf8(node.name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// The constructor and destructor are defined here because the header only declares
// pugi::xml_document, and unique_ptr needs the complete type to delete it.
OvmxDataExtractor::OvmxDataExtractor() = default;

OvmxDataExtractor::~OvmxDataExtractor() = default;

bool OvmxDataExtractor::readFromFile(const QString &path, quint64 options, QString *reason)
{
    // Only regular files, within the container's cap and a time limit: opening a FIFO or a
    // device could block for ever.
    // Bare documents get the same cap as a document entry inside a container, known from the
    // file's first bytes before anything more is read.
    const qint64 cap = isZipFile(path) ? MaximumArchiveTotalSize : MaximumArchiveEntrySize;
    const QByteArray data = readRegularFile(path, cap, ReadTimeLimit, reason);
    if (data.isNull())
        return false;
    // From here on a failure leaves the reason untouched: it explains only why the file could not
    // be read, not why its content was not recognised.
    return readFromData(data, options);
}

bool OvmxDataExtractor::readFromData(const QByteArray &data, quint64 options)
{
    if (data.isNull())
        return false;
    m_isArchive = hasPKZIPSignature(data);
    if (m_isArchive) {
        const std::unique_ptr<OvmxArchiveReader> reader = OvmxArchiveReader::createWithData(data);
        // A container without a readable map hands on null data, which ends as false with format
        // 0. isArchive() still answers true then.
        return readFromXMLData(reader->extractMindMapDocument(), options);
    }
    return readFromXMLData(data, options);
}

bool OvmxDataExtractor::readFromXMLData(const QByteArray &data, quint64 options)
{
    if (data.isEmpty()) {
        m_document.reset();
        m_format = 0;
        return false;
    }
    m_document = std::make_unique<pugi::xml_document>();
    // Reset before parsing, so every early return below reports an unrecognised document even if
    // an earlier read had succeeded.
    m_format = 0;
    // Document type declarations are skipped and only the predefined entities exist, so nothing
    // in the data can expand beyond its own size.
    const pugi::xml_parse_result result
        = m_document->load_buffer(data.constData(), size_t(data.size()), pugi::parse_default);
    const pugi::xml_node root = m_document->document_element();
    if (!result || !root)
        return false;

    if (std::strcmp(root.name(), cOrvellaRootTagName) != 0) {
        // Without this option an "opml" or "map" root answers false. With it the answer is true,
        // but title, identity and texts are left as they were.
        if (options & OvmxDataExtractorOutlineFormats) {
            if (std::strcmp(root.name(), "opml") == 0)
                m_format = 3;
            else if (std::strcmp(root.name(), "map") == 0)
                m_format = 4;
        }
        return m_format != 0;
    }

    m_generator = stringToOvmxGeneratorType(attributeAsString(root, "generator"));
    m_generatorVersion = attributeAsString(root, "gen-version");
    m_documentVersion = attributeAsLong(root, "doc-version", -1);

    const pugi::xml_node mindmap = firstElementForName(root, "mindmap");
    if (!mindmap)
        return false;

    if (const pugi::xml_node meta = firstElementForName(mindmap, "meta")) {
        m_title = restoreLineBreaks(attributeAsString(firstElementForName(meta, "title"), "text"));
        m_loadedGuid = attributeAsString(firstElementForName(meta, "guid"), "guid");
        // The nested lookups rely on a missing element being passed on as an empty node, so a
        // document without a style simply ends up with an empty pattern.
        const pugi::xml_node mapStyle
            = firstElementForName(firstElementForName(meta, "style"), "mindmap");
        const QString pattern = attributeAsString(mapStyle, "background-pattern");
        // What follows the prefix is the picture's hash: the prefix followed by "ab12" adds
        // "ab12". Other patterns name no stored picture.
        if (pattern.startsWith(QLatin1String(CustomPatternKeyPrefix)))
            addImage(pattern.mid(qsizetype(std::strlen(CustomPatternKeyPrefix))));
    }

    if (options & (OvmxDataExtractorTexts | OvmxDataExtractorImages)) {
        const pugi::xml_node topics = firstElementForName(mindmap, "topics");
        // Topics are read as a flat list of direct children, so the depth of the map causes no
        // recursion.
        for (pugi::xml_node topic = topics.first_child(); topic; topic = topic.next_sibling()) {
            if (hasName(topic, "topic", true))
                readTopic(topic, options);
        }
        if (options & OvmxDataExtractorTexts) {
            const pugi::xml_node relations = firstElementForName(mindmap, "relations");
            for (pugi::xml_node relation = relations.first_child(); relation;
                 relation = relation.next_sibling()) {
                if (hasName(relation, "relation", true))
                    readLabels(relation);
            }
        }
    }

    // Set last, so that format 1 stands only for a document that was read to its end.
    m_format = 1;
    return true;
}

QString OvmxDataExtractor::title() const
{
    if (!m_title.isEmpty())
        return m_title;
    // An untitled map counts as empty when no text was gathered. The distinction therefore needs a
    // read with OvmxDataExtractorTexts; without it every untitled map is called empty.
    return localized(m_fullText.isEmpty() ? "mindmap_empty_map" : "mindmap_unnamed_map");
}

QString OvmxDataExtractor::loadedGuid() const
{
    // A null string is turned into an empty one, so callers never see isNull() on the identity.
    return m_loadedGuid.isNull() ? QStringLiteral("") : m_loadedGuid;
}

void OvmxDataExtractor::readTopic(pugi::xml_node topic, quint64 options)
{
    const pugi::xml_node link = firstElementForName(topic, "link");
    const pugi::xml_node children = firstElementForName(topic, "children");

    if (options & OvmxDataExtractorTexts) {
        const QString text = attributeAsString(topic, "text");
        if (!text.isEmpty()) {
            // The fallback formats differ: without a "textfmt", a topic's text is taken as
            // Markdown, but its note below as plain text.
            addText(restoreLineBreaks(text),
                    stringToTextFormat(attributeAsString(topic, "textfmt"), MarkdownTextFormat));
        }
        const pugi::xml_node note = firstElementForName(topic, "note");
        addText(getFirstTextValue(note),
                stringToTextFormat(attributeAsString(note, "textfmt"), PlainTextFormat));
        const QString url = attributeAsString(link, "urllink");
        // The address bypasses addText, because markup filtering could strip characters that
        // belong to it.
        if (!url.isEmpty())
            m_fullText.append(url);
        readLabels(topic);
        readLabels(firstElementForName(topic, "parent-relation"));
    }

    if (options & OvmxDataExtractorImages) {
        // An "icons" list replaces the single "icon" attribute, which is read only when the list
        // is absent.
        if (const pugi::xml_node icons = firstElementForName(topic, "icons")) {
            for (pugi::xml_node icon = icons.first_child(); icon; icon = icon.next_sibling()) {
                if (hasName(icon, "icon", true))
                    addCustomIconImage(attributeAsString(icon, "icon"));
            }
        } else {
            addCustomIconImage(attributeAsString(topic, "icon"));
        }

        const pugi::xml_node embedded = firstElementForName(topic, "embedded-image");
        addImage(attributeAsString(embedded, "name"));
        QString fullSizeHash;
        // The embedded picture may be a reduced form whose link names the full-size one; both
        // hashes are collected.
        if (extractFullSizeImageHash(attributeAsString(embedded, "link"), &fullSizeHash))
            addImage(fullSizeHash);

        addCustomIconImage(attributeAsString(link, "thumbnail"));

        // "images" repeats the floating images of "children" for older readers.
        const bool hasChildren = bool(children);
        // The presence of "children" decides, not its content: when it is there but holds no
        // image, "images" is still not read.
        const pugi::xml_node pictures
            = hasChildren ? children : firstElementForName(topic, "images");
        for (pugi::xml_node image = pictures.first_child(); image; image = image.next_sibling()) {
            // Names are compared without regard to case inside "children" but exactly inside
            // "images": "Image" is accepted in the first and skipped in the second.
            if (!hasName(image, "image", !hasChildren))
                continue;
            addImage(attributeAsString(image, "name"));
            addImage(attributeAsString(image, "thumbnail"));
        }
    }
}

// Serves topics, relations and parent relations alike, since each keeps its labels as "text"
// elements under "children". The words themselves are in the label's "note".
void OvmxDataExtractor::readLabels(pugi::xml_node owner)
{
    const pugi::xml_node children = firstElementForName(owner, "children");
    for (pugi::xml_node label = children.first_child(); label; label = label.next_sibling()) {
        if (!hasName(label, "text", false))
            continue;
        const pugi::xml_node note = firstElementForName(label, "note");
        addText(getFirstTextValue(note),
                stringToTextFormat(attributeAsString(note, "textfmt"), MarkdownTextFormat));
    }
}

void OvmxDataExtractor::addText(const QString &text, int textFormat)
{
    if (text.isEmpty())
        return;
    QString filtered = text;
    if (textFormat == MarkdownTextFormat)
        filtered = MarkdownSpanParser::markdownFilteredString(text);
    else if (textFormat == RichMarkupTextFormat)
        filtered = RichTextSpanParser::markupFilteredString(text);
    // Text made up of markup alone can filter down to nothing. Skipping it keeps blank entries out
    // of m_fullText, whose emptiness title() relies on.
    if (!filtered.isEmpty())
        m_fullText.append(filtered);
}

void OvmxDataExtractor::addCustomIconImage(const QString &iconName)
{
    if (CustomIcon::isCustomIconImageName(iconName))
        addImage(iconName.mid(1));
}

void OvmxDataExtractor::addImage(const QString &hash)
{
    // Callers pass attributes unchecked, so a missing one arrives here as an empty string. The set
    // keeps a picture used by several topics once.
    if (!hash.isEmpty())
        m_images.insert(hash);
}
