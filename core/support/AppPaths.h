#pragma once

#include <QString>

// The folder layout of the application store under $XDG_DATA_HOME/Orvella. Folder getters create
// their folder when it is missing and answer a null string when that is impossible.
class AppPaths
{
public:
    static AppPaths &instance();
    // Tests only: the next instance() reads the data location afresh.
    static void resetInstance();

    explicit AppPaths(const QString &storeRoot);

    // Null when the platform names no data location.
    QString storeRoot() const { return m_storeRoot; }
    QString appSupportDirectory() const;
    QString documentsDirectory() const;
    QString imageSourcesDirectory() const;
    QString localImagesDirectory() const;
    QString customIconsDirectory() const;
    QString clipboardImagesDirectory() const;
    // A direct subfolder of the store root; null for a name that is not one plain path component.
    QString orvellaStoreSubDirPath(const QString &folderName) const;

private:
    QString m_storeRoot;
};
