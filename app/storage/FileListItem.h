#pragma once

#include "platform/foundation/FileDate.h"

#include <QCollator>
#include <QImage>
#include <QString>

#include <optional>

// One row of the explorer lists and of search matches: a folder or a file with its name, path,
// date, size and, once fetched, its thumbnail.
class FileListItem
{
public:
    enum Type : qint32 {
        Folder = 2,
        NativeMap = 4,
        Opml = 8,
        Freemind = 16,
        Image = 32,
        Pdf = 64,
        Other = 128,
    };

    explicit FileListItem(qint32 type);

    // By extension, ignoring case: native, OPML, Freemind, a picture Qt can read, PDF, other.
    static qint32 extensionToItemType(const QString &extension);
    // An existing folder is a folder; everything else goes by its extension.
    static qint32 detectItemType(const QString &path);

    // Folders before files; names by the desktop's collation with numbers by value.
    int compare(const FileListItem &other) const;
    // Newer files first; undated files, equal dates and folders fall back to compare().
    int compareDate(const FileListItem &other) const;
    bool isDirectory() const { return m_type == Folder; }
    bool isOvmxMindMap() const { return m_type == NativeMap; }

    qint32 type() const { return m_type; }
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    // The name without its extension, worked out once.
    const QString &justFileName() const;
    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    const std::optional<FileDate> &modified() const { return m_modified; }
    void setModified(const std::optional<FileDate> &modified) { m_modified = modified; }
    const QImage &thumbnail() const { return m_thumbnail; }
    void setThumbnail(const QImage &thumbnail) { m_thumbnail = thumbnail; }
    bool thumbnailUnavailable() const { return m_thumbnailUnavailable; }
    void setThumbnailUnavailable(bool unavailable) { m_thumbnailUnavailable = unavailable; }
    quint64 size() const { return m_size; }
    void setSize(quint64 size) { m_size = size; }

    // The collation key of justFileName(), made once: sorting compares keys, not strings.
    const QCollatorSortKey &sortKey() const;

private:
    mutable QString m_justFileName;
    mutable bool m_justFileNameKnown = false;
    mutable std::optional<QCollatorSortKey> m_sortKey;
    bool m_thumbnailUnavailable = false;
    qint32 m_type;
    QString m_fileName;
    QString m_path;
    std::optional<FileDate> m_modified;
    QImage m_thumbnail;
    quint64 m_size = 0;
};
