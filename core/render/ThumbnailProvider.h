#pragma once

#include "core/support/HostProfile.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <mutex>

class Error;
class MindMap;

// The one start-up of the extension programs: host profile, settings kept in memory, rendering,
// light colour mode and the working-folder provider on <GenericCacheLocation>/cacheFolderName
// (none without a cache location, then documents are unpacked in memory). Later calls do nothing.
void setupExtensionProcess(HostProgram program, const QString &cacheFolderName);

// Files larger than this are not read by the extension programs.
inline constexpr qint64 extensionMaximumFileSize = qint64(256) * 1024 * 1024;

// Seconds the extension programs give the reading of their input file.
inline constexpr double extensionReadTimeLimit = 30.0;

// Reads a regular file of at most extensionMaximumFileSize bytes within extensionReadTimeLimit;
// null on failure, with a reason. Named pipes, devices and sockets are refused at once.
QByteArray readExtensionInputFile(const QString &path, QString *reason);

// Thumbnails of native, OPML and Freemind files for the desktop's file managers. One rendering
// at a time: a request that finds another one under way is turned away, not queued.
class ThumbnailProvider
{
public:
    ThumbnailProvider();

    // 1 native, 3 OPML, 4 Freemind, 0 anything else; case-insensitive.
    static qint32 extensionToFormatType(const QString &extension);

    // The thumbnail of the file at maximumSize x scale; null when busy, unreadable or empty.
    QImage provideThumbnail(const QString &path, const QSize &maximumSize, double scale,
                            QString *reason = nullptr);

    // Held while a thumbnail renders.
    std::mutex &renderingLock() { return m_lock; }

private:
    std::mutex m_lock;
};

// PDF previews of native documents.
class PreviewProvider
{
public:
    // The PDF of the whole map and the page size announced for it (the grown area, unscaled);
    // false with the error "unable to read mind map" when the file cannot be read as one.
    bool providePreview(const QString &path, QByteArray *pdf, QSizeF *pageSize, Error *error);
};

// Drops the map and unregisters its custom style sheet, which only this map used.
void releaseExtensionMap(std::unique_ptr<MindMap> map);
