/*
 * Keeps what a topic links to and derives a validity flag and an icon from it. Each linkTo method
 * stores one type of target, clears the fields that type does not use and ends in updateStatus,
 * which works out the validity, has updateIcon build a new icon and tells the topic if validity or
 * icon size changed. assign and clearLink go through the same methods. Retargeting also clears the
 * bookmark, so a bookmark has to be set after the target.
 */
#include "core/model/elements/DiagramLink.h"

#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/LinkIcon.h"
#include "core/support/StringUtils.h"

#include <QFileInfo>

DiagramLink::DiagramLink(MindMapNode *node)
    : m_node(node)
{ }

QString DiagramLink::stringForToolTip() const
{
    return m_linkID.isNull() ? QStringLiteral("") : m_linkID;
}

// Needs the type and the target fields in place, since validity and icon are both derived from
// them.
void DiagramLink::updateStatus()
{
    const bool wasValid = m_isValid;
    switch (m_linkType) {
    case LinkTypeLocalMap:
        // Valid even with an empty ID, so clearLink leaves a link that does not show the invalid
        // picture.
        m_isValid = true;
        break;
    case LinkTypeURL:
    case LinkTypePhoneContact:
    case LinkTypeEmailContact:
        m_isValid = !m_linkID.isEmpty();
        break;
    case LinkTypeCloudMap:
    case LinkTypeCloudDocument:
        // Either form of the target is enough: an empty path with a native link is still valid.
        m_isValid = !m_linkID.isEmpty() || !m_nativeLink.isEmpty();
        break;
    // An unknown type keeps the validity it had.
    default:
        break;
    }
    // Read before updateIcon replaces m_icon. Without an icon the size counts as 0 by 0, so a
    // first icon of any other size is reported to the topic.
    const QSizeF previousSize = m_icon ? m_icon->size() : QSizeF(0, 0);
    updateIcon();
    if (m_node && (wasValid != m_isValid || m_icon->size() != previousSize))
        m_node->nodeIconChanged(m_icon.get());
}

void DiagramLink::updateIcon()
{
    // Invalidity outranks the type: a contact without an ID gets this picture even if it has an
    // image hash.
    if (!m_isValid) {
        m_icon = LinkIcon::create(QStringLiteral("link_invalid_32"));
    } else if (m_linkType == LinkTypePhoneContact || m_linkType == LinkTypeEmailContact) {
        // The contact's picture comes from the map's store through the topic.
        if (m_imageHash.isEmpty())
            m_icon = LinkIcon::create(QStringLiteral("ic8_96_id_card"));
        else
            m_icon = CustomIcon::create(m_node, QLatin1String(CustomIconNamePrefix) + m_imageHash,
                                        QSizeF(3, 0));
    } else {
        m_icon = LinkIcon::create(QStringLiteral("link_32"));
    }
}

NodeIcon *DiagramLink::icon()
{
    // Builds the icon without updating the status, so a new link on which updateStatus has not run
    // yet shows the invalid picture. The pointer handed out belongs to m_icon, which the next
    // updateIcon replaces.
    if (!m_icon)
        updateIcon();
    return m_icon.get();
}

QString DiagramLink::iconName()
{
    return icon()->imageName();
}

void DiagramLink::assign(const DiagramLink *other)
{
    if (!other) {
        clearLink();
        return;
    }
    switch (other->m_linkType) {
    case LinkTypeLocalMap:
        linkToLocalMap(other->m_linkID, other->m_element);
        break;
    case LinkTypeURL:
        linkToURL(other->m_linkID);
        break;
    case LinkTypeCloudMap:
        linkToCloudMap(other->m_linkID, other->m_nativeLink, other->m_element);
        break;
    case LinkTypeCloudDocument:
        linkToCloudDocument(other->m_linkID, other->m_nativeLink);
        break;
    case LinkTypePhoneContact:
        linkToPhoneContact(other->m_linkID, other->m_imageHash);
        break;
    case LinkTypeEmailContact:
        linkToEmailContact(other->m_linkID, other->m_imageHash);
        break;
    default:
        break;
    }
    // Comes last because the linkTo methods above clear the bookmark.
    setEncodedBookmark(other->m_encodedBookmark);
}

void DiagramLink::setEncodedBookmark(const QString &bookmark)
{
    // QString compares null and empty as equal, so going from one to the other is not reported.
    if (m_node && bookmark != m_encodedBookmark)
        m_node->savedFormChanged();
    m_encodedBookmark = bookmark;
}

void DiagramLink::clearLink()
{
    linkToLocalMap(QStringLiteral(""), QString());
}

void DiagramLink::linkToLocalMap(const QString &mapId, const QString &element)
{
    // Reported without comparing old and new values, so linking to the same target again also
    // counts as a change. The other linkTo methods do the same.
    if (m_node)
        m_node->savedFormChanged();
    m_linkType = LinkTypeLocalMap;
    m_linkID = mapId;
    m_element = element;
    m_nativeLink.clear();
    m_imageHash.clear();
    m_encodedBookmark.clear();
    updateStatus();
}

void DiagramLink::linkToURL(const QString &url)
{
    if (m_node)
        m_node->savedFormChanged();
    m_linkType = LinkTypeURL;
    m_linkID = url;
    m_nativeLink.clear();
    m_element.clear();
    m_imageHash.clear();
    m_encodedBookmark.clear();
    updateStatus();
}

void DiagramLink::linkToCloudMap(const QString &path, const QString &nativeLink,
                                 const QString &element)
{
    if (m_node)
        m_node->savedFormChanged();
    m_linkType = LinkTypeCloudMap;
    m_linkID = normalizeCloudLink(path);
    m_nativeLink = nativeLink;
    m_element = element;
    m_imageHash.clear();
    m_encodedBookmark.clear();
    updateStatus();
}

void DiagramLink::linkToCloudDocument(const QString &path, const QString &nativeLink)
{
    if (m_node)
        m_node->savedFormChanged();
    m_linkType = LinkTypeCloudDocument;
    m_linkID = normalizeCloudLink(path);
    m_nativeLink = nativeLink;
    m_element.clear();
    m_imageHash.clear();
    m_encodedBookmark.clear();
    updateStatus();
}

void DiagramLink::linkToFileURL(const QString &, const QString &pathBasedLink,
                                const QString &element)
{
    if (m_node)
        m_node->savedFormChanged();
    // The path "." and paths ending in ".ovmx" become map links, so "plans/a.ovmx" is stored as
    // "/plans/a.ovmx" with its element. Anything else, such as "a.pdf", becomes a document link
    // and the element is dropped.
    if (pathBasedLink == QLatin1String(".")
        || QFileInfo(pathBasedLink).suffix() == QLatin1String("ovmx"))
        linkToCloudMap(pathBasedLink, QString(), element);
    else
        linkToCloudDocument(pathBasedLink, QString());
}

void DiagramLink::linkToPhoneContact(const QString &contactId, const QString &imageHash)
{
    if (m_node)
        m_node->savedFormChanged();
    m_linkType = LinkTypePhoneContact;
    m_linkID = contactId;
    m_imageHash = imageHash;
    m_nativeLink.clear();
    m_element.clear();
    m_encodedBookmark.clear();
    updateStatus();
}

void DiagramLink::linkToEmailContact(const QString &contactId, const QString &imageHash)
{
    if (m_node)
        m_node->savedFormChanged();
    m_linkType = LinkTypeEmailContact;
    m_linkID = contactId;
    m_imageHash = imageHash;
    m_nativeLink.clear();
    m_element.clear();
    m_encodedBookmark.clear();
    updateStatus();
}

QString DiagramLink::normalizeCloudLink(const QString &path)
{
    QString result = path.isNull() ? QStringLiteral("") : path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Anchors a bare path at the root: "docs\a.pdf" has become "docs/a.pdf" and now turns into
    // "/docs/a.pdf", while "./a.pdf" stays relative. An empty path stays empty, because a lone "/"
    // would pass the validity test in updateStatus.
    if (!result.isEmpty() && result.front() != QLatin1Char('.')
        && result.front() != QLatin1Char('/') && !containsWinDriveSpec(result))
        result.prepend(QLatin1Char('/'));
    return result;
}

QUrl DiagramLink::resolveURLString(const QString &string)
{
    if (string.isEmpty())
        return {};
    // Percent-escape like a fragment: everything but the characters a fragment may hold.
    const QByteArray escaped
        = QUrl::toPercentEncoding(string, QByteArrayLiteral("!$&'()*+,/:;=?@"));
    // The escaping lets names with spaces or "#" through the strict parser: "my file#1.txt" is
    // parsed as "my%20file%231.txt", a plain path without host.
    const QUrl components(QString::fromLatin1(escaped), QUrl::StrictMode);
    if (components.isValid()
        && (components.scheme() == QLatin1String("file") || components.host().isEmpty())) {
        // Tests the string as given, not the escaped form. A relative path is looked up from the
        // current directory.
        if (QFileInfo::exists(string))
            return QUrl::fromLocalFile(string);
        return {};
    }
    const QUrl url(string);
    return url.isValid() ? url : QUrl();
}
