#pragma once

#include "app/storage/library/MindMapStoreFolder.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class MindMapInfoItem;
namespace pugi {
class xml_node;
}

// The private library of earlier versions in the store's "Mind Maps" folder: one "<GUID>.ovmx"
// per map, the folder tree in "folder-index.xml" and a cache of digests and titles. It is read to
// be converted into ordinary files and is never written, except that maps of older forms are
// brought up to the current one in place.
class MindMapStore
{
public:
    static constexpr char SortingModeKey[] = "LocalExplorer.SortingMode";
    static constexpr char RootGuid[] = "/.root";
    static constexpr char RecyclerGuid[] = "/.recycler";

    // Loads the library of the folder (null: none); the thumbnails live in the caches folder.
    MindMapStore(const QString &folder, const QString &cachesFolder);
    ~MindMapStore();
    MindMapStore(const MindMapStore &) = delete;
    MindMapStore &operator=(const MindMapStore &) = delete;

    // The library of the store folder, loaded on first use.
    static MindMapStore &mindMapStoreInstance();
    // Tests only: the next mindMapStoreInstance() loads afresh.
    static void resetInstance();

    qsizetype count() const { return m_mindMaps.size(); }
    MindMapStoreFolder *rootFolder() const { return m_rootFolder.get(); }
    quint32 sortingMode() const { return m_sortingMode; }
    MindMapInfoItem *mindMapByGuid(const QString &guid) const;
    MindMapStoreFolder *folderByGuid(const QString &guid) const;
    MindMapStoreFolder *recycleBin() const;

    void beginUpdate();
    void endUpdate();
    void mindMapStoreChanged();

    const QString &folder() const { return m_folder; }
    const QString &cachesFolder() const { return m_cachesFolder; }
    QString folderIndexFileName() const;
    QString indexCacheFilePath() const;
    // True when the path, its links followed, names something inside the library's folder.
    bool resolvesInside(const QString &path) const;

    // "\N" is a line feed and "\\" a backslash in the index's names.
    static QString unescapeIndexName(const QString &name);
    // "/" and 24 upper-case hexadecimal digits.
    static QString createFolderGuid();
    // Folders nested deeper than this in the index are left out.
    static constexpr int MaximumFolderDepth = 64;

private:
    void validateIndex();
    void loadFolderIndexFile();
    void walkIndexFolder(const pugi::xml_node &element, MindMapStoreFolder *folder, int depth);

    QList<std::shared_ptr<MindMapInfoItem>> m_mindMaps;
    // Case-folded GUID to the first map with it: the index names every map once.
    QHash<QString, MindMapInfoItem *> m_mapsByGuid;
    qint64 m_lockCount = 0;
    bool m_lockedChanges = false;
    std::shared_ptr<MindMapStoreFolder> m_rootFolder;
    quint32 m_sortingMode = 1;
    QString m_folder;
    // The folder with its links resolved; null when it does not exist.
    QString m_resolvedFolder;
    QString m_cachesFolder;
};
