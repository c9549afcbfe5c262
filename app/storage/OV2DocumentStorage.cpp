/*
 * Serves one open document by joining its current file path to a data cache that does the
 * unpacking and packing. open() must succeed before reopenWithData() accepts new bytes. Commits go
 * through the cache, either at once with the bytes returned, or in the background with the bytes
 * handed to a receiver. The getters forward to the cache and give a null result without one.
 */
#include "app/storage/OV2DocumentStorage.h"

#include "core/formats/OvmxDataCache.h"

#include <QFileInfo>

OV2DocumentStorage::OV2DocumentStorage(MindMapProvider *provider, const QString &fileId,
                                       const QString &cacheDirectory)
    : MindMapStorage(provider, fileId)
    , m_dataCache(std::make_shared<OvmxDataCache>(cacheDirectory))
{ }

OV2DocumentStorage::~OV2DocumentStorage() = default;

// Asked anew on each call and not cached, so a renamed document shows up in title() as well.
QString OV2DocumentStorage::id() const
{
    if (m_document) {
        const QString path = m_document->fileURL();
        if (!path.isEmpty())
            return path;
    }
    return MindMapStorage::id();
}

QString OV2DocumentStorage::title() const
{
    const QString path = id();
    return path.isNull() ? QString() : QFileInfo(path).fileName();
}

std::shared_ptr<CustomImageStore> OV2DocumentStorage::imageStore() const
{
    return m_dataCache ? m_dataCache->imageStore() : nullptr;
}

QString OV2DocumentStorage::mindMapFileUrl() const
{
    return m_dataCache ? m_dataCache->mindMapFileUrl() : QString();
}

QString OV2DocumentStorage::getSlidesFileUrl() const
{
    return m_dataCache ? m_dataCache->getSlidesFileUrl() : QString();
}

QByteArray OV2DocumentStorage::getMindMapExportData() const
{
    return m_dataCache ? m_dataCache->getMindMapExportData() : QByteArray();
}

bool OV2DocumentStorage::open(const QByteArray &data)
{
    // The base class is marked open only after the cache took the bytes, so a failed unpack does
    // not leave an open storage behind.
    if (!m_dataCache || !m_dataCache->open(data))
        return false;
    MindMapStorage::open();
    return true;
}

// Does nothing by itself, as new content needs the file's bytes and comes through
// reopenWithData().
void OV2DocumentStorage::reopen() { }

QString OV2DocumentStorage::openFailureReason() const
{
    return m_dataCache ? m_dataCache->openFailureReason() : QString();
}

bool OV2DocumentStorage::reopenWithData(const QByteArray &data)
{
    return isOpen() && m_dataCache && m_dataCache->open(data);
}

bool OV2DocumentStorage::commitMindMapSlidesInBackground(MindMap *mindMap, MapSlides *slides,
                                                         OvmxDataCache::ContainerReceiver receiver)
{
    return m_dataCache
        && m_dataCache->commitMindMapInBackground(mindMap, slides, std::move(receiver));
}

void OV2DocumentStorage::waitForBackgroundCommit() const
{
    if (m_dataCache)
        m_dataCache->waitForBackgroundCommit();
}

QByteArray OV2DocumentStorage::commitMindMapSlides(MindMap *mindMap, MapSlides *slides)
{
    if (!m_dataCache || !m_dataCache->commitMindMap(mindMap, slides))
        return QByteArray();
    // Read only after a successful commit, so a failed one gives null and not the bytes of an
    // earlier state.
    return m_dataCache->getMindMapExportData();
}
