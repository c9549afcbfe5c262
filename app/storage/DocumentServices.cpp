/*
 * Keeps the recent documents, their thumbnails and the provider of their storages in step with the
 * files on disk. A timer and the activation of the application both lead to
 * changeDetectionTimerTick, which checks the open storages and then drops the thumbnails of
 * changed files, to be drawn again on the next request. Renaming and deleting flush waiting writes
 * first, then touch the file, and only after that change the list. Thumbnails are stored under a
 * hash that belongs to the map's id, so the list decides which of them cleanupCache keeps.
 */
#include "app/storage/DocumentServices.h"

#include "app/kit/Presenters.h"
#include "app/storage/DocumentURLCache.h"
#include "app/storage/DocumentsProvider.h"
#include "app/storage/DocumentsStorage.h"
#include "app/storage/FilesProviderSupport.h"
#include "app/storage/StoredMapEditor.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/OvmxDataExtractor.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/render/MindMapPainter.h"
#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

namespace {

constexpr char AfterChangingMindMapNotification[] = "AfterChangingMindMapNotification";

// Returns a reference to the pointer itself, so that instance() can fill it and resetInstance()
// can clear it.
DocumentServices *&sharedInstance()
{
    static DocumentServices *services = nullptr;
    return services;
}

// The store folders are named after this class, in lower case.
QString storeFolder(const QString &suffix)
{
    return AppPaths::instance().orvellaStoreSubDirPath(QStringLiteral("documentservices") + suffix);
}

} // namespace

DocumentServices &DocumentServices::instance()
{
    DocumentServices *&services = sharedInstance();
    // The pointer is set only after the constructor has returned. Nothing that the constructor
    // runs may call instance(), or a second object would be built.
    if (!services)
        services = new DocumentServices();
    return *services;
}

void DocumentServices::resetInstance()
{
    DocumentServices *&services = sharedInstance();
    delete services;
    services = nullptr;
}

DocumentServices::DocumentServices(Clock *clock)
    : m_provider(std::make_shared<DocumentsProvider>())
    , m_changeDetectionTimer(clock)
{
    // Set before the provider is registered, so whoever finds it in the registry finds it with its
    // services.
    m_provider->setServices(this);
    MindMapProviders::instance().registerProvider(m_provider);

    const QString thumbnails = storeFolder(QStringLiteral("-thumbnails"));
    // Without a folder the thumbnails are simply absent, never written elsewhere.
    if (thumbnails.isNull())
        m_thumbnailImages = std::make_shared<NullImageStore>();
    else
        m_thumbnailImages = std::make_shared<CustomImageStore>(thumbnails);
    m_urlCache = std::make_unique<DocumentURLCache>(storeFolder(QStringLiteral("-bookmarks")));
    // Compares the stored pictures with the list, so both members must exist by now.
    cleanupCache();

    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(AfterChangingMindMapNotification), nullptr,
        [this](const Notification &notification) { currentMindMapChanged(notification); });
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // This object is the context of the connections below. Resetting it in the destructor
        // breaks them, so the lambda that captures this cannot run afterwards.
        m_activationReceiver = std::make_unique<QObject>();
        // Commits still waiting for the event loop would be lost once it stops.
        QObject::connect(application, &QCoreApplication::aboutToQuit, m_activationReceiver.get(),
                         [] { DocumentsStorage::flushPendingWrites(); });
    }
    // A program with only a QCoreApplication has no activation state to follow; it relies on the
    // timer alone.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(application, &QGuiApplication::applicationStateChanged,
                         m_activationReceiver.get(), [this](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 applicationDidBecomeActive();
                         });
    }
    scheduleChangeDetection();
}

DocumentServices::~DocumentServices()
{
    // The waiting writes go out first, while the provider still has its services and is
    // registered. Next the timer, the connections and the observer are removed, since their
    // callbacks use this object.
    DocumentsStorage::flushPendingWrites();
    m_changeDetectionTimer.stop();
    m_activationReceiver.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
    m_provider->setServices(nullptr);
    MindMapProviders::instance().unregisterProvider(m_provider.get());
}

void DocumentServices::setClock(Clock *clock)
{
    m_changeDetectionTimer.setClock(clock);
    // Starts the interval anew, so that it is measured by the clock just set.
    scheduleChangeDetection();
}

void DocumentServices::scheduleChangeDetection()
{
    // A tick stops the timer and calls this again at its end, so the interval counts from the end
    // of a check and a slow check is not followed at once by another.
    m_changeDetectionTimer.start(ChangeDetectionInterval, [this] { changeDetectionTimerTick(); });
}

QString DocumentServices::openURL(const QString &url)
{
    if (url.isEmpty())
        return {};
    // One file should lead to one id however it was named: with "/R" as the working folder,
    // "x/../a.ovmx" and "/R/a.ovmx" both become "/R/a.ovmx".
    const QString path = QDir::cleanPath(QFileInfo(url).absoluteFilePath());
    return m_urlCache->update(fileIdForURL(path), path);
}

QString DocumentServices::securityScopedURLForFileId(const QString &mindMapId)
{
    return m_urlCache->securityScopedURL(mindMapId);
}

QStringList DocumentServices::recentDocumentURLs() const
{
    QStringList urls;
    for (const std::shared_ptr<DocumentURLCacheItem> &item : m_urlCache->items())
        urls.append(item->url());
    return urls;
}

QImage DocumentServices::getThumbnailForFileId(const QString &mindMapId)
{
    if (mindMapId.isEmpty())
        return {};
    // A stored picture is returned without looking at the file; it is the change detection that
    // removes outdated ones. A failed drawing is not stored, so the next request tries again.
    const QString hash = hashForFileId(mindMapId);
    const QImage image = m_thumbnailImages->customImageWithHash(hash);
    return image.isNull() ? createThumbnail(mindMapId, hash) : image;
}

MindMap *DocumentServices::openMindMapAsStored(const QString &mindMapId) const
{
    // A null result means that no editor can offer the map in its stored state, and
    // createThumbnail then reads the file.
    for (const std::shared_ptr<MindMapStorage> &storage : m_provider->storages()) {
        MindMapStorageDelegate *delegate = storage->delegate();
        if (delegate && storage->id() == mindMapId)
            if (MindMap *mindMap = delegate->mindMapAsStored())
                return mindMap;
    }
    return nullptr;
}

QImage DocumentServices::createThumbnail(const QString &mindMapId, const QString &thumbnailHash)
{
    // A map open in an editor is drawn as it stands: reading its file again would hold a second
    // copy of a large map, and the window, for as long as the first took to open.
    if (MindMap *open = openMindMapAsStored(mindMapId)) {
        const QImage image = MindMapPainter::createThumbnailImage(open);
        if (!image.isNull())
            m_thumbnailImages->importImage(image, thumbnailHash);
        return image;
    }
    // This storage serves only the drawing. A map that is not open in an editor is opened, read
    // within the size and time limits, and let go again below.
    const std::shared_ptr<MindMapStorage> storage = m_provider->createStorage(mindMapId);
    if (!storage)
        return {};
    storage->open();
    QImage image;
    const QByteArray data = storage->isOpen()
        ? readRegularFile(storage->mindMapFileUrl(), MaximumMindMapDocumentSize,
                          OvmxDataExtractor::ReadTimeLimit)
        : QByteArray();
    if (!data.isNull()) {
        // The map takes its pictures from the storage's image store, so it is drawn before the
        // storage is closed.
        MindMap map(storage->imageStore());
        if (map.readFromData(data, QString(), ImportFormatNativeXML))
            image = MindMapPainter::createThumbnailImage(&map);
    }
    if (!image.isNull())
        m_thumbnailImages->importImage(image, thumbnailHash);
    // Reached after a failed opening, reading or parsing too, so the temporary storage is let go
    // in those cases as well.
    storage->close();
    storage->dispose();
    return image;
}

void DocumentServices::applicationDidBecomeActive()
{
    changeDetectionTimerTick();
}

void DocumentServices::changeDetectionTimerTick()
{
    // The check can run code that leads back here, such as an activation of the application; the
    // inner call then leaves the work to the outer one.
    if (m_changeDetectionBusy)
        return;
    m_changeDetectionBusy = true;
    m_changeDetectionTimer.stop();
    m_provider->validateOpenStorages();
    const QList<std::shared_ptr<DocumentURLCacheItem>> changed
        = m_urlCache->detectExternalChanges();
    // Only the picture goes. The entry stays in the list, and getThumbnailForFileId draws the
    // file's new content when asked.
    for (const std::shared_ptr<DocumentURLCacheItem> &item : changed)
        m_thumbnailImages->deleteCustomImage(item->hashValue());
    scheduleChangeDetection();
    m_changeDetectionBusy = false;
}

void DocumentServices::currentMindMapChanged(const Notification &notification)
{
    if (!notification.object)
        return;
    // The poster is the whole editor document; compare complete objects.
    if (const EditorDocumentList *documents = ServiceRegistry<EditorDocumentList>::registered()) {
        for (EditorInterface *editor : documents->editorInterfaces()) {
            // With several base classes, a pointer to one of them can differ from the object's own
            // address. The cast to void gives the start of the whole object, which is what the
            // notification carries.
            if (!editor || dynamic_cast<const void *>(editor) != notification.object)
                continue;
            MindMapStorage *storage = editor->currentStorage();
            if (storage && storage->provider() == m_provider.get())
                m_urlCache->markAccessed(storage->id());
            // The poster has been found. If its map belongs to another provider, there is nothing
            // to mark in this list, and the search below is not needed.
            return;
        }
    }
    // Without a list of editors: an editor is the delegate of the storage it shows.
    for (const std::shared_ptr<MindMapStorage> &storage : m_provider->storages()) {
        MindMapStorageDelegate *delegate = storage->delegate();
        if (delegate && dynamic_cast<const void *>(delegate) == notification.object
            && dynamic_cast<const EditorInterface *>(delegate)) {
            m_urlCache->markAccessed(storage->id());
            return;
        }
    }
}

void DocumentServices::cleanupCache()
{
    const QString folder = m_thumbnailImages->imagesDirectory();
    // An empty path must end here: QDir would take it as the working folder, and the loop below
    // deletes by the names it finds.
    if (folder.isEmpty())
        return;
    const QStringList used = m_urlCache->getUsedHashes();
    const QSet<QString> keep(used.cbegin(), used.cend());
    // Only our own PNG files directly in the folder: links and anything else someone put there
    // stay untouched.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || entry.suffix() != QLatin1String("png"))
            continue;
        // The file name without its suffix is the hash: "ab12.png" gives "ab12".
        const QString hash = entry.completeBaseName();
        if (!keep.contains(hash))
            m_thumbnailImages->deleteCustomImage(hash);
    }
}

void DocumentServices::clearHistory()
{
    // The ids of the open maps are handed over with the request. The cleanup has to come second,
    // because it compares the pictures with the hashes that the list still uses.
    m_urlCache->clearHistory(m_provider->getOpenStorageFileIds());
    cleanupCache();
}

void DocumentServices::renameMindMap(const QString &mindMapId, const QString &newName)
{
    // A write still waiting would land at the old name after the move.
    DocumentsStorage::flushPendingWrites();
    const QString url = securityScopedURLForFileId(mindMapId);
    if (url.isEmpty())
        return;
    // The new name replaces the whole file name, suffix included: "/R/a.ovmx" with "b.ovmx"
    // becomes "/R/b.ovmx". It is checked below, before anything on disk is touched.
    const QString newUrl = QFileInfo(url).path() + QLatin1Char('/') + newName;
    if (newUrl == url)
        return;
    QString failure;
    if (!isPlainFileName(newName)) {
        // Only the name changes: a name with a folder in it would move the file elsewhere.
        failure = localized("rename_invalid_name_error");
    } else if (QFileInfo::exists(newUrl) || QFileInfo(newUrl).isSymLink()) {
        // QFileInfo::exists follows links and is false for one whose target is gone, so the link
        // test keeps such a name from counting as free.
        failure = localized("rename_name_taken_error");
    } else if (safeMovePath(url, newUrl, QString(), &failure)) {
        // The file has already moved. The new path is entered, the open storages follow it, and
        // the old entry goes last, all within one update of the list.
        m_urlCache->beginUpdate();
        m_urlCache->update(fileIdForURL(newUrl), newUrl);
        m_provider->fileMovedFromURL(url, newUrl);
        m_urlCache->remove(mindMapId);
        m_urlCache->endUpdate();
        return;
    }
    // A move can fail without giving a reason; the message then names the file that was to be
    // renamed.
    if (failure.isEmpty())
        failure = QFileInfo(url).fileName();
    // The list itself has not changed, yet its notification is posted so that observers read the
    // names that still hold.
    FeedbackCenter::feedbackCenter().showEditorNotification(localized("error_caption"), failure, 2);
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(DocumentsURLCacheChangeNotification), m_urlCache.get());
}

void DocumentServices::deleteMindMap(const QString &mindMapId)
{
    // A write still waiting would bring the file back.
    DocumentsStorage::flushPendingWrites();
    const QString url = securityScopedURLForFileId(mindMapId);
    if (url.isEmpty())
        return;
    // Deleting is the user's choice: an editor showing the map must not write it back.
    for (const std::shared_ptr<MindMapStorage> &storage : m_provider->storages()) {
        auto *editor = dynamic_cast<StoredMapEditor *>(storage->delegate());
        if (editor && storage->id() == mindMapId)
            editor->mapDeletedOnPurpose();
    }
    QFile file(url);
    if (QFileInfo(url).isDir() || !file.remove()) {
        qWarning().noquote() << QStringLiteral("Error deleting: ") + url + QLatin1Char('\n')
                + file.errorString();
        return;
    }
    // Runs once the file is gone, so the open storages are checked against what is now on disk.
    m_provider->validateOpenStorages();
    m_urlCache->remove(mindMapId);
    // The hash is computed from the id, so it is still at hand after the entry has been removed.
    m_thumbnailImages->deleteCustomImage(hashForFileId(mindMapId));
    EditorInterfaces::mindMapDeleted(m_provider.get(), mindMapId);
}

QString DocumentServices::selectMindMapHyperLink()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenFile;
    request.title = localized("hyperlink_link_mindmap");
    request.nameFilters = {localized("save_panel_mindmap_filter")};
    const QStringList paths = FilePanelPresenter::presenter()->runPanel(request, nullptr);
    // No chosen file gives an empty link and leaves the recent list untouched.
    if (paths.isEmpty() || paths.first().isEmpty())
        return {};
    // The chosen map also enters the recent list, and the link is the id that the list returns for
    // it.
    return openURL(paths.first());
}

QString DocumentServices::selectDocumentHyperLink()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenFile;
    request.title = localized("action_link_to_document");
    const QStringList paths = FilePanelPresenter::presenter()->runPanel(request, nullptr);
    if (paths.isEmpty() || paths.first().isEmpty())
        return {};
    const QString path = paths.first();
    // Only a map enters the recent list; for other documents the path alone is the link.
    if (QFileInfo(path).suffix() == QLatin1String("ovmx"))
        openURL(path);
    return path;
}
