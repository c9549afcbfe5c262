#pragma once

#include "core/formats/MindMapStorage.h"
#include "platform/foundation/FileDate.h"

#include <QImage>
#include <QList>

#include <memory>
#include <optional>

class OvmxDataCache;

// What a DocumentsStorage asks of the provider that made it.
class DocumentsStorageOwner
{
public:
    virtual ~DocumentsStorageOwner() = default;
    // The file behind a map id.
    virtual QString fileURLForMapId(const QString &mindMapId) const = 0;
    // Where the thumbnails of committed maps go; null keeps none.
    virtual CustomImageStore *thumbnailStore() const = 0;
};

// One individually opened native file of the one-window style: unpacked into a private working
// copy, committed back as a whole new container written in place. Its id is the file's path.
class DocumentsStorage : public MindMapStorage
{
    friend class MindMapStorage;

public:
    ~DocumentsStorage() override;

    QString title() const override;
    std::shared_ptr<CustomImageStore> imageStore() const override;
    QString mindMapFileUrl() const override;
    QString getSlidesFileUrl() const override;
    // The bytes on disk, not a container rebuilt from the working copy: an export right after a
    // commit whose write is still pending gets the previous version.
    QByteArray getMindMapExportData() const override;
    QByteArray readSourceData(QString *refusal = nullptr) const;
    QString openFailureReason() const override;

    // Stays closed when the file cannot be read.
    void open() override;
    // Reads the file again into the same working copy.
    void reopen() override;
    bool reopenWithData(const QByteArray &data) override;
    // Deletes the working copy.
    void close() override;
    // True once the working copy took the map and a container was built; the file is written on
    // the next turn of the event loop (or by flushPendingWrites), and the provider hears
    // documentSaved() when that ends. A failed write is shown to the user. The file's thumbnail
    // follows once the file holds the map.
    bool commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error = nullptr) override;
    // Tells the delegate when the file's date moved 1 ms or more from the last read or written
    // one; the editor decides whether to reload.
    void detectExternalChanges();
    // True when another program changed the file since the storage last read or wrote it (a
    // write of its own still waiting is no such change).
    bool changedOnDisk() const;
    void documentSaved(const QString &mindMapId);
    void fileMovedFromURL(const QString &oldUrl, const QString &newUrl);

    // Writes every committed container still waiting for the event loop, in commit order; the
    // application calls it before it quits so that no commit is lost.
    static void flushPendingWrites();
    static bool hasPendingWrites();

    // Asked of the document services once, then kept.
    QString securityScopedURL() const;
    const std::optional<FileDate> &timeStamp() const { return m_timeStamp; }
    bool isSaving() const { return m_isSaving; }
    const QString &cacheDirectory() const { return m_cacheDirectory; }

protected:
    DocumentsStorage(MindMapProvider *provider, const QString &id, const QString &cacheDirectory);

private:
    struct PendingWrite
    {
        std::shared_ptr<DocumentsStorage> storage;
        QByteArray data;
        QString url;
        QString mindMapId;
        // The map as written; stored as the file's thumbnail once the write worked.
        QImage thumbnail;
    };

    static QList<PendingWrite> &pendingWrites();
    void finishWrite(const PendingWrite &write);
    OvmxDataCache &dataCache();

    std::shared_ptr<OvmxDataCache> m_dataCache;
    QString m_openFailureReason;
    bool m_isSaving = false;
    QString m_cacheDirectory;
    mutable QString m_securityScopedURL;
    std::optional<FileDate> m_timeStamp;
};
