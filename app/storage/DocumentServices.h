#pragma once

#include "app/storage/DocumentsProvider.h"
#include "platform/foundation/Clock.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class CustomImageStore;
class DocumentURLCache;
class MindMap;
struct Notification;

// The recent documents of the one-window style: owns the files provider (registered as the
// provider of type 0), the recent-documents list and its thumbnails; looks for outside changes
// every 300 s and whenever the application becomes active; renames and deletes recent files.
class DocumentServices : public DocumentsProviderServices
{
public:
    static constexpr double ChangeDetectionInterval = 300.0;

    // Made on first use and kept for the whole run.
    static DocumentServices &instance();
    // Tests only: drops the instance (its provider leaves the registry); the next instance()
    // starts afresh.
    static void resetInstance();

    explicit DocumentServices(Clock *clock = nullptr);
    ~DocumentServices() override;
    DocumentServices(const DocumentServices &) = delete;
    DocumentServices &operator=(const DocumentServices &) = delete;

    DocumentsProvider *provider() const { return m_provider.get(); }
    DocumentURLCache *urlCache() const { return m_urlCache.get(); }
    CustomImageStore *thumbnailImages() const override { return m_thumbnailImages.get(); }
    QStringList recentDocumentURLs() const override;
    // Moves the change-detection schedule to another clock (tests).
    void setClock(Clock *clock);

    // Lists the file and answers its map id (its path); null for an empty path.
    QString openURL(const QString &url);
    QString securityScopedURLForFileId(const QString &mindMapId) override;
    // Rendered from the file when not kept yet; null when the map cannot be read.
    QImage getThumbnailForFileId(const QString &mindMapId);
    QImage createThumbnail(const QString &mindMapId, const QString &thumbnailHash);
    // The map of an editor that has the file open, unchanged since it was read or saved.
    MindMap *openMindMapAsStored(const QString &mindMapId) const;
    void applicationDidBecomeActive();
    void changeDetectionTimerTick();
    void currentMindMapChanged(const Notification &notification);
    // Deletes the thumbnails of files no longer listed.
    void cleanupCache();
    // Keeps only the files open in an editor.
    void clearHistory();
    // The new name is a file name with extension, in the same folder.
    void renameMindMap(const QString &mindMapId, const QString &newName);
    void deleteMindMap(const QString &mindMapId);
    // Open panels for link targets: a native map (listed) or any document (listed when native).
    // Null when cancelled.
    QString selectMindMapHyperLink();
    QString selectDocumentHyperLink();

private:
    void scheduleChangeDetection();

    bool m_changeDetectionBusy = false;
    std::shared_ptr<DocumentsProvider> m_provider;
    std::unique_ptr<DocumentURLCache> m_urlCache;
    std::shared_ptr<CustomImageStore> m_thumbnailImages;
    ClockTimer m_changeDetectionTimer;
    // Receives the application's state changes; deleted with the services.
    std::unique_ptr<QObject> m_activationReceiver;
};
