/*
 * Keeps an ordered list of favorite paths in memory and mirrors it in a text file with one path
 * per line. The constructor loads the list; each real change rewrites the whole file and then
 * posts a notification. With no directory the store still works, but its list lasts no longer than
 * the object.
 */
#include "app/storage/FavoritesStore.h"

#include "app/storage/FilesProviderSupport.h"
#include "app/storage/SafeFileWriter.h"
#include "core/support/AppPaths.h"
#include "core/support/UrlUtils.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// A list of paths; anything bigger is not ours.
constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;

std::unique_ptr<FavoritesStore> &sharedInstance()
{
    static std::unique_ptr<FavoritesStore> store;
    return store;
}

} // namespace

FavoritesStore &FavoritesStore::instance()
{
    // A reference to the pointer, so the store made below is kept for later calls.
    std::unique_ptr<FavoritesStore> &store = sharedInstance();
    if (!store) {
        const QString support = AppPaths::instance().appSupportDirectory();
        store = std::make_unique<FavoritesStore>(
            support.isEmpty() ? QString() : support + QStringLiteral("/favorites"));
    }
    return *store;
}

void FavoritesStore::resetInstance()
{
    // References obtained from instance() before this are dangling afterwards; the next call
    // builds a new store, which reads the file again.
    sharedInstance().reset();
}

FavoritesStore::FavoritesStore(const QString &directory)
    : m_directory(directory)
{
    // The folder is made up front, so the first save has a place to write to.
    if (!m_directory.isEmpty())
        QDir().mkpath(m_directory);
    load();
}

QString FavoritesStore::favoritesFileName() const
{
    if (m_directory.isEmpty())
        return {};
    return m_directory + QStringLiteral("/favorites.txt");
}

void FavoritesStore::addToFavorites(const QString &url)
{
    // Keeps entries unique by exact text. A repeated add returns early, without a save or a
    // notification.
    if (url.isEmpty() || m_favorites.contains(url))
        return;
    m_favorites.append(url);
    favoritesChanged();
}

void FavoritesStore::removeFromFavorites(const QString &path)
{
    // removeOne() returns false when the path is not in the list, so an unknown path causes no
    // write either. One removal is enough because adding refuses duplicates.
    if (path.isEmpty() || !m_favorites.removeOne(path))
        return;
    favoritesChanged();
}

void FavoritesStore::openFavorite(const QString &path)
{
    if (path.isEmpty())
        return;
    // Access is held around the open call and given back right after it returns.
    startAccessingSecurityScopedResource(path);
    openDocumentAtPath(path);
    stopAccessingSecurityScopedResource(path);
}

void FavoritesStore::favoritesChanged()
{
    // Called with the list already changed. Saving comes first, so an observer that reads the file
    // finds the result of this save.
    save();
    NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(FavoritesChangedNotification), this);
}

void FavoritesStore::load()
{
    m_favorites.clear();
    const QString fileName = favoritesFileName();
    if (fileName.isEmpty())
        return;
    const QFileInfo info(fileName);
    // Rejects folders and oversized files before anything is read into memory; the list then stays
    // empty.
    if (!info.isFile() || info.size() > MaximumFileSize)
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // For example, "a", a blank line and "b" load as two entries, in file order.
    const QString text = QString::fromUtf8(file.readAll());
    // Blank lines are dropped; a carriage return stays part of its line.
    m_favorites = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void FavoritesStore::save()
{
    // An empty name means the store has no directory, so the change stays in memory.
    const QString fileName = favoritesFileName();
    if (fileName.isEmpty())
        return;
    // Replaced as a whole, so that a failed write keeps the previous list.
    SafeFileWriter::writeData(m_favorites.join(QLatin1Char('\n')).toUtf8(), fileName);
}
