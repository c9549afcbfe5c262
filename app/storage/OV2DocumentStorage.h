#pragma once

#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxDataCache.h"

#include <memory>

// What a storage asks of the editor document it serves.
class StorageDocument
{
public:
    virtual ~StorageDocument() = default;
    // The document's file path now; null while it has none.
    virtual QString fileURL() const = 0;
};

// The storage of one document of the multi-window style: the document hands it the file's bytes,
// it unpacks them into a working copy and gives back container bytes on commit.
class OV2DocumentStorage : public MindMapStorage
{
    friend class MindMapStorage;

public:
    ~OV2DocumentStorage() override;

    // The document's current file path, so that the storage follows renames and moves; the id
    // given at creation while there is no document or it has no file.
    QString id() const override;
    QString title() const override;
    std::shared_ptr<CustomImageStore> imageStore() const override;
    QString mindMapFileUrl() const override;
    QString getSlidesFileUrl() const override;
    QByteArray getMindMapExportData() const override;

    using MindMapStorage::open;
    // Unpacks the file's bytes; the storage is open only when that worked.
    bool open(const QByteArray &data);
    void reopen() override;
    bool reopenWithData(const QByteArray &data) override;
    // The container bytes of the committed map and slides; null when the map could not be
    // written.
    QByteArray commitMindMapSlides(MindMap *mindMap, MapSlides *slides);
    // The same container, packed on a worker thread that hands it to `receiver`; false when the
    // map could not be written. The storage's other calls wait for the worker.
    bool commitMindMapSlidesInBackground(MindMap *mindMap, MapSlides *slides,
                                         OvmxDataCache::ContainerReceiver receiver);
    void waitForBackgroundCommit() const;

    void setDocument(StorageDocument *document) { m_document = document; }
    const std::shared_ptr<OvmxDataCache> &dataCache() const { return m_dataCache; }
    QString openFailureReason() const override;

protected:
    OV2DocumentStorage(MindMapProvider *provider, const QString &fileId,
                       const QString &cacheDirectory);

private:
    StorageDocument *m_document = nullptr;
    std::shared_ptr<OvmxDataCache> m_dataCache;
};
