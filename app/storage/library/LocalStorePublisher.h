#pragma once

#include <QHash>
#include <QString>

class MindMapInfoItem;
class MindMapStore;
class MindMapStoreFolder;

// Told what the conversion does, one line at a time.
class LocalStorePublisherDelegate
{
public:
    virtual ~LocalStorePublisherDelegate() = default;
    virtual void publishProgress(const QString &text) = 0;
};

// Copies the old library into ordinary files below a folder the user chose: its folder tree
// becomes real folders, each map a native file, and links between library maps become relative
// file links. The library itself is left as it is. Nothing is written outside the chosen folder.
class LocalStorePublisher
{
public:
    // With createSubDir the maps go into a new folder "Mac Mind Maps" (made unique) inside it.
    LocalStorePublisher(const QString &folder, bool createSubDir);

    // Converts the library (the shared one unless given) and answers the number of maps written.
    qsizetype publishMindMaps();
    qsizetype publishMindMaps(MindMapStore &store);

    void setDelegate(LocalStorePublisherDelegate *delegate) { m_delegate = delegate; }
    const QString &rootFolderDirectory() const { return m_rootFolderDirectory; }
    // Library GUIDs to the folders and files written for them.
    const QHash<QString, QString> &files() const { return m_files; }
    qint64 fixedLinks() const { return m_fixedLinks; }

    void publishProgress(const QString &text);

    // The title as a file name: forbidden characters removed, at most 70 characters, trimmed;
    // "Folder" or "Mind Map" when nothing but dots or nothing at all is left.
    static QString sanitizedName(const QString &title, bool isFolder);
    static QString normalizedFolderPath(const QString &directory, const QString &title);
    // "Plan.ovmx", then "Plan (1).ovmx", "Plan (2).ovmx"... in the directory.
    static QString uniqueFileName(const QString &name, const QString &directory);
    static QString uniqueFolderName(const QString &name, const QString &directory);

    void handleFolder(MindMapStoreFolder *folder);
    void handleMindMap(MindMapInfoItem *item);
    void fixLinks();

private:
    // True when the path, with every link resolved, lies inside the chosen folder.
    bool isInsideRoot(const QString &path) const;

    QHash<QString, QString> m_folders;
    QHash<QString, QString> m_files;
    qint64 m_fixedLinks = 0;
    LocalStorePublisherDelegate *m_delegate = nullptr;
    QString m_rootDirectory;
    QString m_rootFolderDirectory;
};
