#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <mutex>

class CustomImageStore;
class OvmxArchiveReader;

// The cache root of one extension program and the working folders below it. Each storage claims
// a folder of its own with mkdir, which is atomic, so processes and threads sharing the root
// never get the same folder; the folder name carries the process id, and a new provider removes
// only folders whose process is gone, never those of a thumbnailer still at work. The root and
// "storages", and the folders above them that the provider made, go again as soon as they are
// empty: the programs leave no cache behind.
class DataMindMapProvider
{
public:
    // The process-wide provider on that root; later calls do nothing.
    static void initDataMindMapProvider(const QString &cacheRootDirectory);
    // Null before set-up.
    static DataMindMapProvider *instance();
    // Tests only.
    static void resetInstance();

    explicit DataMindMapProvider(const QString &cacheRootDirectory);

    // R/"storages".
    QString providerCacheRootDirectory() const;
    // A new, empty folder of this process, created; null when none can be made.
    QString claimCacheDirectory();
    // Removes the folders of processes that are no longer running.
    void cleanupProvidersDirectory();
    // Removes "storages", the root and the folders this provider made above them, each only when
    // empty, deepest first.
    void removeEmptyFolders();

private:
    QString m_cacheRootDirectory;
    std::mutex m_lock;
    // Folders above "storages" that a claim made, deepest first.
    QStringList m_createdFolders;
};

// One document's bytes unpacked for the map reader: "mindmap.xml" and an "images" folder in a
// claimed folder, removed again when the storage closes. A picture is unpacked into the folder
// when the map first asks for it, so those it never shows are never read. Without a folder (no
// cache, read-only sandbox) the document is kept in memory and its pictures are left out.
class DataMindMapStorage
{
public:
    // The provider may be null: the in-memory form.
    DataMindMapStorage(const QByteArray &data, DataMindMapProvider *provider);
    ~DataMindMapStorage();
    DataMindMapStorage(const DataMindMapStorage &) = delete;
    DataMindMapStorage &operator=(const DataMindMapStorage &) = delete;

    const std::shared_ptr<CustomImageStore> &imageStore() const { return m_imageStore; }
    // Null in the in-memory form.
    QString cacheDirectory() const { return m_cacheDirectory; }
    QString cacheMindMapFileName() const;
    QUrl mindMapFileUrl() const;
    // The document's XML; empty when the bytes held none that could be unpacked.
    QByteArray mindMapData() const;
    // Deletes the folder; also done on destruction.
    void close();

private:
    void open(const QByteArray &data);

    std::shared_ptr<CustomImageStore> m_imageStore;
    // Kept open for the pictures while the storage is.
    std::unique_ptr<OvmxArchiveReader> m_archive;
    DataMindMapProvider *m_provider = nullptr;
    QString m_cacheDirectory;
    QByteArray m_memoryDocument;
};
