#pragma once

#include <QHash>
#include <QString>

// The application's own files below one store root, $XDG_DATA_HOME/Orvella. Making the service
// starts the store: the fixed folders are created and the scratch folder is emptied. Folder
// getters answer a null string when the root is unknown or the folder could not be made. The
// extension programs have no store root.
class AppPaths
{
public:
    static AppPaths &instance();
    // Tests only: the next instance() reads the data location afresh and starts the store again.
    static void resetInstance();

    explicit AppPaths(const QString &storeRoot);

    // The user's data folder, created when missing; null when the platform names none.
    static QString getLibraryDirectory();
    // Null when the platform names no data location. Not created by asking.
    QString orvellaStoreRootPath() const { return m_storeRoot; }
    QString storeRoot() const { return m_storeRoot; }
    // A direct folder of the store root, created when missing. Names are compared in decomposed
    // form (NFD), so precomposed and decomposed spellings reach the same folder. Null for a name
    // that is not one plain path component or when the folder cannot be made.
    QString orvellaStoreSubDirPath(const QString &folderName) const;
    QString appSupportDirectory() const;
    // A free path in the scratch folder for the name: "Report.pdf", then "Report(1).pdf",
    // "Report(2).pdf"... The file is not created. Null without a scratch folder or for a name that
    // is not a file name.
    QString uniqueFileInScratchDirectory(const QString &fileName) const;

    // True when this start made the "Mind Maps" folder.
    bool documentsDirectoryCreated() const { return m_documentsDirectoryCreated; }
    QString documentsDirectory() const { return m_documentsDirectory; }
    QString clipboardImagesDirectory() const { return m_clipboardImagesDirectory; }
    QString customIconsDirectory() const { return m_customIconsDirectory; }
    QString localImagesDirectory() const { return m_localImagesDirectory; }
    QString scratchDirectory() const { return m_scratchDirectory; }
    QString cachesDirectory() const { return m_cachesDirectory; }
    QString imageSourcesDirectory() const { return m_imageSourcesDirectory; }

    // Start-up only.
    void setDocumentsDirectory(const QString &path) { m_documentsDirectory = path; }

private:
    void cleanupScratchDirectory() const;

    QString m_storeRoot;
    bool m_documentsDirectoryCreated = false;
    QString m_documentsDirectory;
    QString m_clipboardImagesDirectory;
    QString m_customIconsDirectory;
    QString m_localImagesDirectory;
    QString m_scratchDirectory;
    QString m_cachesDirectory;
    QString m_imageSourcesDirectory;
};

// True when anything is at the path, a dangling link included.
bool itemExistsAtPath(const QString &path);
// The names in a folder by their decomposed form (NFD), each mapped to the name on disk: the
// file system keeps names as written, so lookups compare both sides in one form.
QHash<QString, QString> canonicalEntriesOfFolder(const QString &folder);
