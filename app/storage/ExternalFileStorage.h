#pragma once

#include "core/formats/MindMapStorage.h"
#include "platform/foundation/FileDate.h"

#include <memory>
#include <optional>

class OvmxDataCache;

// Implemented by the providers of external file storages, which pass the notice on to every open
// storage.
class DocumentSavedReceiver
{
public:
    virtual ~DocumentSavedReceiver() = default;
    virtual void documentSaved(const QString &path) = 0;
};

// A map file in a folder of the user's: read into a private working copy, edited there and
// written back as a whole container. Its id is the file's full path.
class ExternalFileStorage : public MindMapStorage
{
    friend class MindMapStorage;

public:
    ~ExternalFileStorage() override;

    QString title() const override;
    std::shared_ptr<CustomImageStore> imageStore() const override;
    QString mindMapFileUrl() const override;
    QString getSlidesFileUrl() const override;
    // The bytes on disk: an export right after a commit whose write is still pending gets the
    // previous version.
    QByteArray getMindMapExportData() const override;
    // Marks the storage open even when the file cannot be read; the working copy is then empty.
    void open() override;
    void reopen() override;
    bool reopenWithData(const QByteArray &data) override;
    // Rebuilds the container and writes it on the next turn of the event loop; true as soon as
    // the working copy took the map. The provider hears documentSaved() when the write ends; a
    // failed write is shown to the user with its reason.
    bool commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error = nullptr) override;
    // Tells the delegate when the file's date moved away from the last read or written one.
    void detectExternalChanges();
    // True when another program changed the file since the storage last read or wrote it (a
    // write of its own still waiting is no such change).
    bool changedOnDisk() const;
    void documentSaved(const QString &path);
    void fileMovedFromURL(const QString &oldPath, const QString &newPath);

    const std::optional<FileDate> &timeStamp() const { return m_timeStamp; }
    bool isSaving() const { return m_isSaving; }

protected:
    ExternalFileStorage(MindMapProvider *provider, const QString &id,
                        const QString &cacheDirectory);

private:
    std::shared_ptr<OvmxDataCache> m_dataCache;
    std::optional<FileDate> m_timeStamp;
    bool m_isSaving = false;
};
