#pragma once

#include <QByteArray>

class DocumentURLCache;

// Reads and writes the recent-documents list: a "file-cache" root with one "file" element per
// item ("id" the path, "modified" seconds since 2001-01-01 UTC), most recent first.
class DocumentFileInfoCacheFiler
{
public:
    // Files larger than this are not read: the list holds a few dozen lines.
    static constexpr qint64 MaximumFileSize = 4 * 1024 * 1024;

    explicit DocumentFileInfoCacheFiler(DocumentURLCache *cache);

    // A missing, damaged or foreign file leaves the list empty.
    static void loadCache(DocumentURLCache *cache);
    // Replaces the file in one step; a failed write keeps the previous file.
    static void saveCache(DocumentURLCache *cache);

    // False for null bytes, XML that does not parse or another root element. Items whose file
    // is gone are skipped.
    bool loadCacheFromData(const QByteArray &data);
    QByteArray buildDataFromCache() const;

private:
    DocumentURLCache *m_cache;
};
