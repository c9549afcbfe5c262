#pragma once

#include <QString>
#include <QStringList>

// Posted with the store as object whenever the list changes.
inline constexpr char FavoritesChangedNotification[] = "FavoritesChangedNotification";

// The map files the user marked as favourites, oldest first, kept as plain paths in
// "favorites.txt" (one per line) of the "favorites" folder of the application support folder.
class FavoritesStore
{
public:
    // Made on first use and kept for the whole run.
    static FavoritesStore &instance();
    // Tests only: the next instance() reads the file of the current store root again.
    static void resetInstance();

    // Makes the folder when missing and loads the file; an empty folder keeps the list in memory.
    explicit FavoritesStore(const QString &directory);

    const QStringList &favorites() const { return m_favorites; }
    QString favoritesFileName() const;

    // Appends the file once; nothing for an empty path.
    void addToFavorites(const QString &url);
    // Removes the first equal entry.
    void removeFromFavorites(const QString &path);
    // Opens the file in the shared document controller, which reports a missing file itself.
    void openFavorite(const QString &path);
    // Saves and tells the listeners.
    void favoritesChanged();
    void load();
    void save();

private:
    QStringList m_favorites;
    QString m_directory;
};
