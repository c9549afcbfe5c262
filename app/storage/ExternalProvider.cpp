/*
 * Manages the folder tree in which working copies live. One part finds and creates numbered
 * folders below a common root; the other deletes that root with its content, at most once per
 * process unless the test hook resets the flag. Cleanup has to come before folders are handed out,
 * because it removes those in use as well.
 */
#include "app/storage/ExternalProvider.h"

#include "core/support/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

namespace {

const QString providersFolderName = QStringLiteral("providers");
const QString cacheRootFolderName = QStringLiteral("storages2");

// Shared by the cleanup and its test reset.
bool &cleanedUp()
{
    static bool done = false;
    return done;
}

// A folder itself, not a link to one.
bool isRealFolder(const QString &path)
{
    // Uses lstat, which describes the link itself, so a link that points to a folder is rejected.
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Compares resolved paths, so links in parent folders cannot hide the real place; a missing path
// resolves to empty and fails. The added slash makes whole names count: "/a/store2/x" is not below
// "/a/store".
bool isBelow(const QString &path, const QString &folder)
{
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalPath.isEmpty() && !canonicalFolder.isEmpty()
        && canonicalFolder != QDir::rootPath()
        && canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

QString ExternalProvider::providerCacheRootDirectory()
{
    const QString providers = AppPaths::instance().orvellaStoreSubDirPath(providersFolderName);
    if (providers.isNull())
        return {};
    const QString root = providers + QLatin1Char('/') + cacheRootFolderName;
    QDir().mkpath(root);
    return root;
}

void ExternalProvider::cleanupProvidersDirectory()
{
    if (cleanedUp())
        return;
    // Set before the checks, so a run that stops early also counts as the one cleanup and a later
    // call cannot delete folders claimed since.
    cleanedUp() = true;
    const QString storeRoot = AppPaths::instance().orvellaStoreRootPath();
    if (storeRoot.isEmpty())
        return;
    const QString providers = storeRoot + QLatin1Char('/') + providersFolderName;
    const QString root = providers + QLatin1Char('/') + cacheRootFolderName;
    // Both levels are checked because a link at either one could lead the deletion elsewhere.
    if (!isRealFolder(providers) || !isRealFolder(root) || !isBelow(root, storeRoot))
        return;
    // Links inside are removed, never followed.
    QDir(root).removeRecursively();
}

QString ExternalProvider::claimCacheDirectory()
{
    const QString root = providerCacheRootDirectory();
    if (root.isNull())
        return {};
    // Takes the lowest free number, so gaps are reused: with ovmx_0 and ovmx_2 present the result
    // is ovmx_1.
    for (qint64 n = 0;; ++n) {
        const QString candidate = root + QStringLiteral("/ovmx_") + QString::number(n);
        if (!itemExistsAtPath(candidate))
            return candidate;
    }
}

QString ExternalProvider::createCacheDirectory()
{
    // Another program may take the claimed number first; then the next free one is tried.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString candidate = claimCacheDirectory();
        if (candidate.isNull())
            return {};
        // The mkdir call decides who owns the number, as the earlier existence test can be
        // outdated by now. Mode 0700 limits access to the owner.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0)
            return candidate;
        // Other errors, such as missing permission, would not go away with another number, so the
        // search ends.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

void ExternalProvider::resetCleanupForTesting()
{
    cleanedUp() = false;
}
