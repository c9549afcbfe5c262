#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class MindMapNode;
class NodeIcon;

// A topic's hyperlink. The topic owns it; the back-pointer is weak.
class DiagramLink
{
public:
    enum LinkType : qint32 {
        LinkTypeLocalMap = 0,
        LinkTypeURL = 1,
        LinkTypeCloudMap = 2,
        LinkTypeCloudDocument = 3,
        LinkTypePhoneContact = 4,
        LinkTypeEmailContact = 5,
    };

    // A null topic makes a link that belongs to no topic (the copied-link buffer).
    explicit DiagramLink(MindMapNode *node);

    MindMapNode *node() const { return m_node; }
    // The tooltip: the link's target.
    QString stringForToolTip() const;

    void updateStatus();
    // Copies another link; null clears this one.
    void assign(const DiagramLink *other);
    // A valid local-map link without target.
    void clearLink();

    void linkToLocalMap(const QString &mapId, const QString &element);
    void linkToURL(const QString &url);
    void linkToCloudMap(const QString &path, const QString &nativeLink, const QString &element);
    void linkToCloudDocument(const QString &path, const QString &nativeLink);
    // The URL is not used; the path decides between a map and a document link.
    void linkToFileURL(const QString &fileUrl, const QString &pathBasedLink,
                       const QString &element);
    void linkToPhoneContact(const QString &contactId, const QString &imageHash);
    void linkToEmailContact(const QString &contactId, const QString &imageHash);

    static QString normalizeCloudLink(const QString &path);
    // A reachable file for local or host-less strings, else the parsed URL; empty for nothing.
    static QUrl resolveURLString(const QString &string);

    // The mark drawn beside the topic's text, made on first request: a link picture, or the
    // contact's picture.
    NodeIcon *icon();
    // The mark's name: a link picture's, or "#" and the contact's picture hash.
    QString iconName();
    void updateIcon();

    QString linkID() const { return m_linkID; }
    QString pathBasedLink() const { return m_linkID; }
    QString nativeLink() const { return m_nativeLink; }
    QString element() const { return m_element; }
    QString encodedBookmark() const { return m_encodedBookmark; }
    void setEncodedBookmark(const QString &bookmark);
    QString imageHash() const { return m_imageHash; }
    qint32 linkType() const { return m_linkType; }
    bool isValid() const { return m_isValid; }

private:
    MindMapNode *m_node = nullptr;
    std::shared_ptr<NodeIcon> m_icon;
    bool m_isValid = false;
    qint32 m_linkType = LinkTypeLocalMap;
    QString m_linkID = QStringLiteral("");
    QString m_nativeLink;
    QString m_element;
    QString m_encodedBookmark;
    QString m_imageHash;
};
