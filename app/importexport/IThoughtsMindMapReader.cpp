/*
 * Fills an empty mind map from the XML of an iThoughts map. importMindMap parses the bytes and
 * passes the document to handleRootElement, which reads the topics first and the relationships
 * afterwards. Each topic element goes through addTopic, which sets its content and records its
 * uuid in m_nodesByGuid. The relationships depend on that table to find their two ends, so the
 * order of the two passes matters.
 */
#include "app/importexport/IThoughtsMindMapReader.h"

#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"

#include <QList>
#include <QUrl>

namespace {

constexpr quint64 PlainTextFormat = 1;

// Gives a null string when the attribute is absent and an empty but non-null one when it is
// present without a value. addTopic relies on this difference for text and note.
QString attribute(pugi::xml_node element, const char *name)
{
    const pugi::xml_attribute found = element.attribute(name);
    return found ? QString::fromUtf8(found.value()) : QString();
}

} // namespace

IThoughtsMindMapReader::IThoughtsMindMapReader(MindMap *mindMap, const QByteArray &itmData)
    : MindMapImporterBase(mindMap)
    , m_itmData(itmData)
    , m_iconMap(initIconMap())
{ }

const QHash<QString, QString> &IThoughtsMindMapReader::initIconMap()
{
    // Built on the first call and shared by later ones; the language makes this initialisation of
    // a local static thread-safe.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> icons;
        // Covers p0 to p9; p7, for example, becomes ic8_48_circled_7.
        for (int digit = 0; digit <= 9; ++digit)
            icons.insert(QStringLiteral("p%1").arg(digit),
                         QStringLiteral("ic8_48_circled_%1").arg(digit));
        // Several source names may share one icon, as the five calendar names do, so the table
        // cannot be reversed. A name without an entry ends up as "missing" in addTopic.
        static const char *const pairs[][2] = {
            {"signal-flag-red", "ic8_48_red_flag"},
            {"signal-flag-yellow", "ic8_48_yellow_flag"},
            {"signal-flag-green", "ic8_48_green_flag"},
            {"icon-signal-flag-checkered", "ic8_48_finish_flag"},
            {"icon-hat-black", "ic8_48_black_hat"},
            {"icon-hat-blue", "ic8_48_blue_hat"},
            {"icon-hat-green", "ic8_48_green_hat"},
            {"icon-hat-red", "ic8_48_red_hat"},
            {"icon-hat-white", "ic8_48_white_hat"},
            {"icon-hat-yellow", "ic8_48_yellow_hat"},
            {"icon-calendar1", "ic8_48_calendar"},
            {"icon-calendar7", "ic8_48_calendar"},
            {"icon-calendar12", "ic8_48_calendar"},
            {"icon-calendar31", "ic8_48_calendar"},
            {"icon-calendar52", "ic8_48_calendar"},
            {"arrow-down-blue", "ic8_48_arrow_down"},
            {"arrow-left-blue", "ic8_48_arrow_left"},
            {"arrow-right-blue", "ic8_48_arrow_right"},
            {"arrow-up-blue", "ic8_48_arrow_up"},
            {"arrow-up-green", "ic8_48_chart_up"},
            {"arrow-down-red", "ic8_48_chart_down"},
            {"smiley_happy", "ic8_48_emoticon_happy"},
            {"icon-smiley-neutral", "ic8_48_neutral"},
            {"smiley_sad", "ic8_48_emoticon_sad"},
            {"icon-money", "ic8_48_coins"},
            {"currency-dollar", "ic8_48_banknotes"},
            {"currency-euro", "ic8_48_banknotes"},
            {"currency-pound", "ic8_48_banknotes"},
            {"currency-yen", "ic8_48_banknotes"},
            {"icon-currency-won", "ic8_48_banknotes"},
            {"icon-currency-yuan", "ic8_48_banknotes"},
            {"hand-stop", "ic8_48_construction"},
            {"sign-stop", "ic8_48_construction"},
            {"hand-thumb-down", "ic8_48_thumbs_down"},
            {"hand-thumb-up", "ic8_48_thumbs_up"},
            {"question", "ic8_48_question"},
            {"icon-questionmark", "ic8_48_question"},
            {"icon-information", "ic8_48_information"},
            {"icon-exclamationmark", "ic8_48_high_priority"},
            {"alert", "ic8_48_warning"},
            {"icon-add", "ic8_48_plus"},
            {"cross", "ic8_48_delete"},
            {"sign-forbidden", "denied"},
            {"idea", "ic8_48_light_on"},
            {"icon-camera", "ic8_48_camera"},
            {"auction-hammer", "ic8_48_hammer"},
            {"bell", "ic8_48_bell"},
            {"bomb", "bomb"},
            {"dynamite", "ic8_48_bang"},
            {"fire", "ic8_48_campfire"},
            {"hourglass", "ic8_48_hourglass"},
            {"target", "ic8_48_target"},
            {"view", "ic8_48_find"},
            {"icon-airplane", "ic8_48_airplane"},
            {"icon-alarmclock", "ic8_48_time"},
            {"icon-bug", "ic8_48_ladybird"},
            {"icon-businessmen", "ic8_48_user_finance"},
            {"icon-car", "ic8_48_car"},
            {"icon-clients", "ic8_48_laptop"},
            {"icon-desktop", "ic8_48_laptop"},
            {"icon-cup", "ic8_48_coffee"},
            {"icon-data", "database"},
            {"icon-earth", "ic8_48_globe"},
            {"icon-flash", "ic8_48_create"},
            {"icon-gear", "ic8_48_todo"},
            {"icon-heart", "ic8_48_emoticon_heart"},
            {"icon-key", "ic8_48_key"},
            {"icon-lock-open", "ic8_48_unlock"},
            {"icon-lock", "ic8_48_lock"},
            {"icon-mail", "ic8_48_email"},
            {"icon-printer", "ic8_48_print"},
            {"icon-scales", "ic8_48_balance"},
            {"icon-star", "ic8_48_favorite"},
            {"icon-telephone", "ic8_48_phone"},
            {"icon-pencil", "ic8_48_pencil"},
            {"icon-book", "ic8_48_book_open"},
            {"icon-certificate", "rosette"},
            {"icon-cloud", "ic8_48_cloud"},
            {"icon-compasses", "ic8_48_compass"},
            {"icon-folder", "ic8_48_folder"},
            {"icon-document", "ic8_48_document"},
            {"icon-male", "ic8_48_user_male"},
            {"icon-female", "ic8_48_user_female"},
            {"icon-paperclip", "ic8_48_attach"},
            {"icon-signpost", "ic8_48_arrow_divide"},
        };
        for (const auto &pair : pairs)
            icons.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return icons;
    }();
    return map;
}

// Accepts 1 to 255 ASCII letters, digits, underscores and hyphens. Dots and slashes are refused,
// so an accepted name stays a single path component: "abc-12" passes, "../x" fails at its first
// character. IThoughtsConverter applies the same test to the folder names of the pictures it
// extracts, so both sides must keep agreeing on it.
bool IThoughtsMindMapReader::isSafeImageHash(const QString &hash)
{
    if (hash.isEmpty() || hash.size() > 255)
        return false;
    for (const QChar character : hash) {
        const char16_t unit = character.unicode();
        const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
            || (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

// Decodes the percent escapes first, so that an encoded leading slash also counts as one in the
// test below. A bare name is made explicitly relative: "My%20Map.ovmx" becomes "./My Map.ovmx". An
// empty link stays empty.
QString IThoughtsMindMapReader::convertDocumentLink(const QString &link)
{
    QString path = QUrl::fromPercentEncoding(link.toUtf8());
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('.')) && !path.startsWith(QLatin1Char('/'))
        && !path.startsWith(QLatin1Char('\\')))
        path.prepend(QStringLiteral("./"));
    return path;
}

bool IThoughtsMindMapReader::importMindMap()
{
    MindMap *map = mindMap();
    // Importing goes only into an empty map, and empty data counts as a failure.
    if (!map || !map->isEmpty() || m_itmData.isEmpty())
        return false;
    // The default options read no document type declaration and expand no entities beyond the
    // predefined ones.
    pugi::xml_document document;
    // load_buffer parses a copy of its own, so m_itmData stays unchanged; the encoding is detected
    // from the data itself.
    const pugi::xml_parse_result result = document.load_buffer(
        m_itmData.constData(), size_t(m_itmData.size()), pugi::parse_default, pugi::encoding_auto);
    // handleRootElement refuses a document before it adds its first topic, so a false result from
    // here leaves the map without imported topics.
    if (!result || !handleRootElement(document))
        return false;
    completeOutlineImport(false);
    return true;
}

bool IThoughtsMindMapReader::handleRootElement(const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    if (!root || QString::fromUtf8(root.name()).compare(u"ithoughts", Qt::CaseInsensitive) != 0)
        return false;
    // All topics must exist before the relationships are read, as a relationship may join topics
    // from any two places in the file. A missing "topics" or "relationships" element yields an
    // empty range, so such a file still imports successfully.
    for (pugi::xml_node topic : root.child("topics").children("topic"))
        handleNodeElement(topic, nullptr);
    for (pugi::xml_node relationship : root.child("relationships").children("relationship"))
        handleCrossLinkElement(relationship);
    return true;
}

// Adds the element and everything below it, parents before their children. For A holding B and D,
// with C inside B, the order is A, B, C, D.
MindMapNode *IThoughtsMindMapReader::handleNodeElement(pugi::xml_node element, MindMapNode *parent)
{
    MindMapNode *topic = addTopic(element, parent);
    // Document order without recursion, however deep the file nests its topics: each level
    // keeps the next element to read and the topic it goes below.
    struct Level
    {
        pugi::xml_node next;
        MindMapNode *parent;
    };
    QList<Level> pending {{element.child("topic"), topic}};
    while (!pending.isEmpty()) {
        Level &level = pending.last();
        if (!level.next) {
            pending.removeLast();
            continue;
        }
        const pugi::xml_node child = level.next;
        // Step to the sibling before going down: the append below can move the list's storage and
        // leave the reference "level" dangling, so nothing may use it after that.
        level.next = child.next_sibling("topic");
        MindMapNode *childTopic = addTopic(child, level.parent);
        pending.append({child.child("topic"), childTopic});
    }
    return topic;
}

MindMapNode *IThoughtsMindMapReader::addTopic(pugi::xml_node element, MindMapNode *parent)
{
    // Every topic starts at the origin; no position is read from the file.
    MindMapNode *topic = addNodeLoadingAtLocation(QPointF());
    topic->linkToParent(parent);
    const QString guid = attribute(element, "uuid");
    // A GUID the file repeats stays with its first topic; the others keep their own.
    if (!guid.isEmpty() && !m_nodesByGuid.contains(guid)) {
        // Only topics entered in the table can be the end of a cross link, so one without a uuid
        // is never found there.
        topic->setGuid(guid);
        m_nodesByGuid.insert(guid, topic);
    }
    // An attribute that is present but empty is still passed on; only an absent one leaves the new
    // topic's text as it was created. The note follows the same rule.
    if (const QString text = attribute(element, "text"); !text.isNull())
        topic->setText(text, PlainTextFormat);
    if (const QString note = attribute(element, "note"); !note.isNull())
        topic->setNote(note, PlainTextFormat);

    const QString icon = attribute(element, "icon1");
    if (icon.compare(u"tick", Qt::CaseInsensitive) == 0
        || icon.compare(u"tickbox", Qt::CaseInsensitive) == 0) {
        topic->setCheckboxMode(1);
        // The length tells the two names apart whatever their case: "tick" has 4 characters and
        // means done, "tickbox" has 7 and means open.
        topic->setProgress(icon.size() == 4 ? 100 : 0);
    } else if (!icon.isEmpty()) {
        // This lookup is case-sensitive, unlike the tick test above.
        topic->setIconName(m_iconMap.value(icon, QStringLiteral("missing")));
    }

    const QString link = attribute(element, "link");
    const qsizetype protocolEnd = link.indexOf(QStringLiteral("://"));
    // Links with a foreign protocol stay URLs. Those with the ithoughts protocol, or with no "://"
    // at all, are treated as paths to other documents.
    if (protocolEnd >= 0
        && QStringView(link).left(protocolEnd).compare(u"ithoughts", Qt::CaseInsensitive) != 0) {
        topic->linkToURL(link);
    } else if (!link.isEmpty()) {
        QString path = protocolEnd >= 0 ? link.mid(protocolEnd + 3) : link;
        if (protocolEnd >= 0 && path.startsWith(QLatin1String("open?path="))) {
            // Skips the 10 characters of "open?path=". From "open?path=Plans.itmx" this leaves
            // "Plans.itmx"; cutting 4 characters keeps "Plans." with its dot, and the result is
            // "Plans.ovmx", which convertDocumentLink turns into "./Plans.ovmx". The ending is
            // replaced only for this form of link, and is tested before percent escapes are
            // decoded.
            path = path.mid(10).trimmed();
            if (path.endsWith(QLatin1String(".itmx")))
                path = path.left(path.size() - 4) + QStringLiteral("ovmx");
        }
        topic->linkToCloudDocument(convertDocumentLink(path), QString());
    }

    // The picture was stored under this name; any other form names no picture of the archive.
    const QString picture = attribute(element, "att-id");
    if (isSafeImageHash(picture))
        topic->setEmbeddedImageName(picture);
    return topic;
}

void IThoughtsMindMapReader::handleCrossLinkElement(pugi::xml_node element)
{
    const QString first = attribute(element, "end1-uuid");
    const QString second = attribute(element, "end2-uuid");
    // A relationship lacking an end, or joining a topic to itself, is skipped without failing the
    // import.
    if (first.isEmpty() || second.isEmpty() || first == second)
        return;
    // An unknown uuid gives a null pointer, and the relationship is then skipped too. Where topics
    // share a uuid, the link goes to the first of them, the one the table kept.
    MindMapNode *source = m_nodesByGuid.value(first);
    MindMapNode *target = m_nodesByGuid.value(second);
    if (!source || !target)
        return;
    CrossLink *link = addCrossLinkFromSource(source, target);
    const QString guid = attribute(element, "uuid");
    // Without a uuid in the file, the link keeps the GUID it already has.
    if (link && !guid.isEmpty())
        link->setGuid(guid);
}
