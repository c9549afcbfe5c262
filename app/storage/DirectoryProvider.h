#pragma once

#include "app/storage/ExternalFileStorage.h"
#include "core/formats/MindMapProvider.h"
#include "platform/foundation/Clock.h"

#include <memory>

class FolderWatcher;

// Told when the files of a provider's folder changed (after the changes settled).
class DirectoryProviderObserver
{
public:
    virtual ~DirectoryProviderObserver() = default;
    virtual void directoryContentsChanged() = 0;
};

// What the folder dialog hands to the sidebar for a new folder.
struct DirectoryProviderProps
{
    QString title;
    QString url;
    quint32 icon = 0;
    bool isValid() const { return !title.isEmpty() && !url.isEmpty(); }
};

// A folder of the user's in the explorer: makes one working-copy storage per opened map below it,
// follows outside changes while its explorer shows it or one of its maps is open, renames and
// moves its files and searches its maps. Map ids are full paths below the root.
class DirectoryProvider : public MindMapProvider, public DocumentSavedReceiver
{
public:
    // Outside changes are gathered this long before storages are checked and the explorer reloads.
    static constexpr double ChangeDelay = 0.1;

    DirectoryProvider(const QString &rootURL, const QString &guid, Clock *clock = nullptr);
    ~DirectoryProvider() override;

    // Among the registered folder providers, the one whose root is the longest plain prefix of
    // the path (the first registered among equals); null when none. A prefix test, so
    // "/A/Maps" also claims "/A/MapsOld/y.ovmx" when no longer root matches.
    static DirectoryProvider *directoryProviderForPath(const QString &path);
    // The image name of an icon choice; empty beyond the table.
    static QString getProviderCustomIcon(quint32 icon);

    QString id() const override { return m_guid; }
    const QString &guid() const { return m_guid; }
    QString title() const override { return m_customTitle; }
    QImage iconImage() const override;
    QImage largeIcon() const override;
    quint64 capabilities() const override { return 12; }

    const QString &rootURL() const { return m_rootURL; }
    const QString &base64Bookmark() const { return m_base64Bookmark; }
    void setBase64Bookmark(const QString &bookmark) { m_base64Bookmark = bookmark; }
    const QString &customTitle() const { return m_customTitle; }
    void setCustomTitle(const QString &title) { m_customTitle = title; }
    quint32 customIcon() const { return m_customIcon; }
    void setCustomIcon(quint32 icon) { m_customIcon = icon; }
    DirectoryProviderObserver *observer() const { return m_observer; }
    // Watching follows: on while there is an observer or an open storage.
    void setObserver(DirectoryProviderObserver *observer);
    // The folder the explorer shows; it and the folders above it up to the root are watched.
    void setShownPath(const QString &path);
    bool presenterRegistered() const { return m_presenterRegistered; }
    QStringList watchedPaths() const;

    std::shared_ptr<MindMapStorage> createStorage(const QString &path) override;
    bool isValidMapId(const QString &path) const override;
    QString getSourceFileURL(const QString &path) const override;
    void asyncOpenStorage(const QString &path, const QVariantMap &info,
                          const QString &editorId) override;
    void openCloudLink(const QString &link) override;
    QString uploadMediaFromPath(const QString &path, const QString &targetName,
                                MindMapStorage *reference) override;
    QByteArray getMindMapXmlScanData(const QString &path) const override;
    // Scans the folder only when it is new or a change was reported since the last scan (or
    // when nothing watches it); maps with unmoved dates keep their loaded texts.
    std::shared_ptr<MindMapSearchCache> buildSearchCache() override;
    void dropSearchCache() override;
    void validateOpenStorages() override;
    void documentSaved(const QString &path) override;
    void fileMovedFromURL(const QString &oldPath, const QString &newPath);
    // The new name is one path component; an existing target is refused (never replaced), and
    // the place must stay below the root. False when nothing moved.
    bool renamePath(const QString &path, bool isDirectory, const QString &newName);
    bool movePath(const QString &path, bool isDirectory, const QString &targetDirectory);
    void storagesChanged() override;
    void terminate() override;

    // Restarts the coalescing delay, as a reported change does.
    void dispatchChange();
    void delayedValidateStorages();

    // Scans since creation (benchmarks, tests).
    quint64 scanCount() const { return m_scanCount; }

private:
    void updatePresenterState();
    void updateWatchedPaths();

    QString m_guid;
    QString m_customTitle;
    quint32 m_customIcon = 0;
    DirectoryProviderObserver *m_observer = nullptr;
    bool m_presenterRegistered = false;
    QString m_rootURL;
    std::shared_ptr<MindMapSearchCache> m_searchCache;
    QString m_base64Bookmark;
    QString m_shownPath;
    bool m_searchCacheStale = true;
    quint64 m_scanCount = 0;
    std::unique_ptr<FolderWatcher> m_watcher;
};
