/*
 * Keeps the ordered list of recent files in memory and writes it to disk through
 * DocumentFileInfoCacheFiler. Methods that alter the list report a flag to changed(), which saves
 * at once or, between beginUpdate() and endUpdate(), only collects the flags. ListChanged also
 * posts a notification, while OrderChanged only saves. Outside changes are found by comparing each
 * item's stored date with the date on disk.
 */
#include "app/storage/DocumentURLCache.h"

#include "app/storage/DocumentFileInfoCacheFiler.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

#include <unistd.h>

namespace {

// The desktop's trash of the user's own files, or the per-user trash that file managers keep at
// the top of other volumes (".Trash-<uid>").
bool isInTrash(const QString &path)
{
    // Cleaning resolves ".." and doubled slashes, so the textual comparisons below see the real
    // folder names.
    const QString cleaned = QDir::cleanPath(path);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty()) {
        // The slash is added after cleaning, which strips it; without it a sibling folder such as
        // "Trash2" would match too.
        const QString trash = QDir::cleanPath(data + QStringLiteral("/Trash")) + QLatin1Char('/');
        if (cleaned.startsWith(trash))
            return true;
    }
    // For user id 1000 this is "/.Trash-1000/". It is searched for anywhere in the path because
    // the mount point is not known, and the closing slash keeps id 100 from matching the folder of
    // id 1000.
    const QString volumeTrash
        = QStringLiteral("/.Trash-") + QString::number(::getuid()) + QLatin1Char('/');
    return cleaned.contains(volumeTrash);
}

} // namespace

QString hashForFileId(const QString &mindMapId)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(mindMapId.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The hash comes from the id, not the location, so setUrl() leaves the thumbnail name as it is.
DocumentURLCacheItem::DocumentURLCacheItem(const QString &mindMapId, const QString &url)
    : m_mindMapId(mindMapId)
    , m_url(url)
    , m_hashValue(hashForFileId(mindMapId))
{ }

// An empty folder is handled apart because QDir would otherwise turn it into a path relative to
// the working directory.
DocumentURLCache::DocumentURLCache(const QString &directory)
    : m_directory(directory)
    , m_fileName(directory.isEmpty() ? QString() : QDir(directory).filePath("fileInfo.xml"))
{
    load();
}

void DocumentURLCache::load()
{
    m_items.clear();
    DocumentFileInfoCacheFiler::loadCache(this);
    m_changes = 0;
}

void DocumentURLCache::save()
{
    DocumentFileInfoCacheFiler::saveCache(this);
    m_changes = 0;
}

void DocumentURLCache::beginUpdate()
{
    if (m_lockCount++ == 0)
        m_changes = 0;
}

// Updates nest: with two beginUpdate() calls the count goes 2, 1, 0 and only the last endUpdate()
// passes the collected flags on. A call without a matching begin is ignored.
void DocumentURLCache::endUpdate()
{
    if (m_lockCount <= 0 || --m_lockCount > 0)
        return;
    const quint32 pending = m_changes;
    if (pending != 0)
        changed(pending);
}

void DocumentURLCache::changed(quint32 changes)
{
    if (m_lockCount > 0) {
        m_changes |= changes;
        return;
    }
    save();
    if (changes & ListChanged)
        NotificationCenter::defaultCenter().postNotificationName(
            QLatin1String(DocumentsURLCacheChangeNotification), this);
}

// Applies no length limit and keeps the order of the calls, so items must arrive most recent
// first.
void DocumentURLCache::itemLoaded(const std::shared_ptr<DocumentURLCacheItem> &item)
{
    if (item)
        m_items.append(item);
}

DocumentURLCacheItem *DocumentURLCache::cacheItemById(const QString &mindMapId) const
{
    const qsizetype index = indexOfMindMapId(mindMapId);
    return index < 0 ? nullptr : m_items.at(index).get();
}

qsizetype DocumentURLCache::indexOfMindMapId(const QString &mindMapId) const
{
    if (mindMapId.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->mindMapId() == mindMapId)
            return i;
    }
    return -1;
}

QString DocumentURLCache::update(const QString &mindMapId, const QString &url)
{
    if (mindMapId.isNull() || url.isNull())
        return {};
    beginUpdate();
    const qsizetype index = indexOfMindMapId(mindMapId);
    if (index >= 0) {
        const std::shared_ptr<DocumentURLCacheItem> item = m_items.at(index);
        // A listed file whose location is the same stays where it is and nothing is saved; moving
        // it to the front is the job of markAccessed().
        if (item->url() != url) {
            item->setUrl(url);
            m_items.move(index, 0);
            changed(ListChanged);
        }
    } else {
        auto item = std::make_shared<DocumentURLCacheItem>(mindMapId, url);
        // Taking the date now keeps the next detectExternalChanges() from reporting the new file
        // as changed.
        item->setTimestamp(getDateOfItemAtPath(url));
        m_items.prepend(item);
        // The new item is already at the front, so the cut takes the oldest: with 25 listed, the
        // 26th pushes out the last. A loop is used because a loaded list may be longer still.
        while (m_items.size() > MaximumItemCount)
            m_items.removeLast();
        changed(ListChanged);
    }
    endUpdate();
    return mindMapId;
}

void DocumentURLCache::markAccessed(const QString &mindMapId)
{
    const qsizetype index = indexOfMindMapId(mindMapId);
    // Covers both an unlisted id (-1) and the item already in front (0), sparing a needless save.
    if (index <= 0)
        return;
    m_items.move(index, 0);
    changed(OrderChanged);
}

void DocumentURLCache::remove(const QString &mindMapId)
{
    const qsizetype index = indexOfMindMapId(mindMapId);
    if (index < 0)
        return;
    m_items.removeAt(index);
    changed(ListChanged);
}

void DocumentURLCache::clearHistory(const QStringList &keepIds)
{
    beginUpdate();
    // Walking backwards keeps the indexes still to be visited valid after a removal. The
    // surrounding update turns many removals into one save and one notification.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (!keepIds.contains(m_items.at(i)->mindMapId())) {
            m_items.removeAt(i);
            changed(ListChanged);
        }
    }
    endUpdate();
}

QStringList DocumentURLCache::getUsedHashes() const
{
    QStringList hashes;
    hashes.reserve(m_items.size());
    for (const std::shared_ptr<DocumentURLCacheItem> &item : m_items)
        hashes.append(item->hashValue());
    return hashes;
}

bool DocumentURLCache::approxEqualDates(const std::optional<FileDate> &date1,
                                        const std::optional<FileDate> &date2)
{
    // An unknown date equals nothing, not even another unknown date.
    if (!date1 || !date2)
        return false;
    return isEqualToDateEps(*date1, *date2, 0.5);
}

QList<std::shared_ptr<DocumentURLCacheItem>> DocumentURLCache::detectExternalChanges()
{
    QList<std::shared_ptr<DocumentURLCacheItem>> result;
    beginUpdate();
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        // The shared pointer keeps the item alive after its removal from the list, so it can still
        // be handed to the caller.
        const std::shared_ptr<DocumentURLCacheItem> item = m_items.at(i);
        const QString path = item->url();
        // A trashed file still exists on disk, so the existence test alone would keep it listed.
        if (isInTrash(path) || !QFileInfo::exists(path)) {
            m_items.removeAt(i);
            changed(ListChanged);
            result.append(item);
            continue;
        }
        const std::optional<FileDate> date = getDateOfItemAtPath(path);
        // When the date cannot be read, the item and its old date stay untouched until a later
        // check.
        if (!date)
            continue;
        if (!item->timestamp() || !approxEqualDates(item->timestamp(), date)) {
            item->setTimestamp(date);
            // A new date must be saved but leaves the list's members alone, so no notification is
            // posted; the caller learns of it from the result.
            changed(OrderChanged);
            result.append(item);
        }
    }
    endUpdate();
    return result;
}

QString DocumentURLCache::securityScopedURL(const QString &mindMapId)
{
    if (mindMapId.isEmpty())
        return {};
    if (const DocumentURLCacheItem *item = cacheItemById(mindMapId))
        return item->url();
    const QString url = restoreURLForId(mindMapId);
    // A lookup can therefore change the list, save it and notify. A path without a file is still
    // returned, but not listed.
    if (QFileInfo::exists(url))
        update(mindMapId, url);
    return url;
}

QString DocumentURLCache::restoreURLForId(const QString &mindMapId)
{
    return mindMapId.isNull() ? QString() : urlForFileId(mindMapId);
}
