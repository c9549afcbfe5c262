#pragma once

#include "platform/foundation/FileDate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Ids of individually opened files are their full paths, and their locations are those paths.
inline QString fileIdForURL(const QString &url)
{
    return url;
}
inline QString urlForFileId(const QString &mindMapId)
{
    return mindMapId;
}
// The lower-case hexadecimal SHA-1 of the id's UTF-8 bytes; names the file's thumbnail.
QString hashForFileId(const QString &mindMapId);

// Posted with the cache as object when items were added, removed or renamed.
inline constexpr char DocumentsURLCacheChangeNotification[] = "DocumentsURLCacheChangeNotification";

// One recent file: its id (the full path), its location and the date last seen.
class DocumentURLCacheItem
{
public:
    DocumentURLCacheItem(const QString &mindMapId, const QString &url);

    const QString &mindMapId() const { return m_mindMapId; }
    const QString &url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    // Names the item's thumbnail; fixed at creation.
    const QString &hashValue() const { return m_hashValue; }
    const std::optional<FileDate> &timestamp() const { return m_timestamp; }
    void setTimestamp(const std::optional<FileDate> &timestamp) { m_timestamp = timestamp; }

private:
    QString m_mindMapId;
    QString m_url;
    QString m_hashValue;
    std::optional<FileDate> m_timestamp;
};

// The recent documents, most recently used first, kept in "fileInfo.xml" of its folder. Every
// reported change outside an update is saved at once; an update saves once at its end.
class DocumentURLCache
{
public:
    enum Change : quint32 { ListChanged = 1, OrderChanged = 2 };
    static constexpr qsizetype MaximumItemCount = 25;

    // Loads the file of the folder; an empty folder keeps the list in memory only.
    explicit DocumentURLCache(const QString &directory);

    const QList<std::shared_ptr<DocumentURLCacheItem>> &items() const { return m_items; }
    const QString &fileName() const { return m_fileName; }

    void load();
    void save();
    void beginUpdate();
    void endUpdate();
    void changed(quint32 changes);
    // Loading only: appends without reporting a change.
    void itemLoaded(const std::shared_ptr<DocumentURLCacheItem> &item);

    DocumentURLCacheItem *cacheItemById(const QString &mindMapId) const;
    qsizetype indexOfMindMapId(const QString &mindMapId) const;
    // Adds the file at the front (the list is then cut to 25) or gives a listed one its new
    // location; the id, or null when either argument is null.
    QString update(const QString &mindMapId, const QString &url);
    void markAccessed(const QString &mindMapId);
    void remove(const QString &mindMapId);
    // Keeps only the listed ids.
    void clearHistory(const QStringList &keepIds);
    QStringList getUsedHashes() const;
    static bool approxEqualDates(const std::optional<FileDate> &date1,
                                 const std::optional<FileDate> &date2);
    // Drops items whose file went away and takes the new date of files changed by 0.5 s or more;
    // answers those items.
    QList<std::shared_ptr<DocumentURLCacheItem>> detectExternalChanges();
    // The listed location; for an unlisted id its path, listed first when a file is there.
    QString securityScopedURL(const QString &mindMapId);
    static QString restoreURLForId(const QString &mindMapId);

private:
    QList<std::shared_ptr<DocumentURLCacheItem>> m_items;
    quint32 m_changes = 0;
    qint32 m_lockCount = 0;
    QString m_directory;
    QString m_fileName;
};
