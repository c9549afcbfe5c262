#pragma once

#include "app/storage/DocumentsStorage.h"
#include "app/storage/ExternalFileStorage.h"
#include "core/formats/MindMapProvider.h"

// What the provider asks of the services that own it: file locations and the thumbnail store.
class DocumentsProviderServices
{
public:
    virtual ~DocumentsProviderServices() = default;
    virtual QString securityScopedURLForFileId(const QString &mindMapId) = 0;
    virtual CustomImageStore *thumbnailImages() const = 0;
    // The locations of the recent documents, most recently used first.
    virtual QStringList recentDocumentURLs() const { return {}; }
};

// The files provider of the one-window style: serves every native file the user opens on its
// own (not from a provider folder), one DocumentsStorage per open file. Ids are full paths.
class DocumentsProvider : public MindMapProvider,
                          public DocumentSavedReceiver,
                          public DocumentsStorageOwner
{
public:
    DocumentsProvider();

    // The services that own the provider: they give file locations and keep thumbnails. Without
    // them ids are plain paths and no thumbnails are kept.
    void setServices(DocumentsProviderServices *services) { m_services = services; }

    QString title() const override;
    QImage iconImage() const override;
    QImage largeIcon() const override;
    quint64 capabilities() const override;
    // Null for a null id or when no working-copy folder can be made.
    std::shared_ptr<MindMapStorage> createStorage(const QString &mindMapId) override;
    bool isValidMapId(const QString &mindMapId) const override;
    QString getSourceFileURL(const QString &mindMapId) const override;
    QString fileURLForMapId(const QString &mindMapId) const override
    {
        return getSourceFileURL(mindMapId);
    }
    CustomImageStore *thumbnailStore() const override
    {
        return m_services ? m_services->thumbnailImages() : nullptr;
    }
    // Disposes the storages whose file is gone; the others look for outside changes.
    void validateOpenStorages() override;
    QStringList getOpenStorageFileIds() const;
    void documentSaved(const QString &mindMapId) override;
    void fileMovedFromURL(const QString &oldUrl, const QString &newUrl);
    // Opens the file in the main editor; an alert names a file that is not there. The info's
    // "guid" selects a topic after opening.
    void asyncOpenStorage(const QString &mindMapId, const QVariantMap &info,
                          const QString &editorId) override;
    // Opens the file with its default application; an alert when that is not possible.
    void openCloudLink(const QString &link) override;
    // Copies a media file beside the storage's map under a free name; the new path, or null.
    QString uploadMediaFromPath(const QString &path, const QString &targetName,
                                MindMapStorage *reference) override;
    QByteArray getMindMapXmlScanData(const QString &mindMapId) const override;
    // Over the recent documents: a map whose date has not moved keeps its loaded texts.
    std::shared_ptr<MindMapSearchCache> buildSearchCache() override;
    void dropSearchCache() override;
    const std::shared_ptr<MindMapSearchCache> &searchCache() const { return m_searchCache; }

private:
    DocumentsProviderServices *m_services = nullptr;
    std::shared_ptr<MindMapSearchCache> m_searchCache;
};
