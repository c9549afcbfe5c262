/*
 * Follows the list of favourite paths through memory, its text file and the change notice. The
 * store is a process-wide instance that takes its file from the current store root, so the fixture
 * drops it before and after each test. Dropping it in the middle of a test forces the list to be
 * read back from disk.
 */
#include "app/storage/FavoritesStore.h"
#include "platform/foundation/NotificationCenter.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FavoritesStoreTest : public ::testing::Test
{
protected:
    FavoritesStoreTest()
    {
        // A store an earlier test made still names that test's folder.
        FavoritesStore::resetInstance();
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(FavoritesChangedNotification), nullptr,
            [this](const Notification &) { ++notices; });
    }
    ~FavoritesStoreTest() override
    {
        // The observer's handler captures this fixture, so it must be gone before the fixture is,
        // or a later notice would write into freed memory.
        NotificationCenter::defaultCenter().removeObserver(this);
        FavoritesStore::resetInstance();
    }

    TemporaryStore store;
    int notices = 0;
};

TEST_F(FavoritesStoreTest, ListRoundTripsThroughItsFile)
{
    FavoritesStore &favorites = FavoritesStore::instance();
    EXPECT_EQ(favorites.favoritesFileName(),
              store.root() + QStringLiteral("/AppSupport/favorites/favorites.txt"));
    favorites.addToFavorites(QStringLiteral("/maps/One.ovmx"));
    favorites.addToFavorites(QStringLiteral("/maps/Été 2.ovmx"));
    // Of the four additions this repeat and the null path are refused, which leaves two entries
    // and two notices.
    favorites.addToFavorites(QStringLiteral("/maps/One.ovmx"));
    favorites.addToFavorites(QString());
    EXPECT_EQ(notices, 2) << "a repeated or empty path changes nothing";
    // Entries are separated by a newline with none after the last one, and the text is UTF-8.
    EXPECT_EQ(readFile(favorites.favoritesFileName()),
              QStringLiteral("/maps/One.ovmx\n/maps/Été 2.ovmx").toUtf8());

    FavoritesStore::resetInstance();
    EXPECT_EQ(FavoritesStore::instance().favorites(),
              QStringList({"/maps/One.ovmx", QStringLiteral("/maps/Été 2.ovmx")}));
    FavoritesStore::instance().removeFromFavorites(QStringLiteral("/maps/One.ovmx"));
    FavoritesStore::instance().removeFromFavorites(QStringLiteral("/maps/Absent.ovmx"));
    // Two additions and one removal make three; removing a path that is not listed sends no
    // notice.
    EXPECT_EQ(notices, 3);
    FavoritesStore::instance().removeFromFavorites(QStringLiteral("/maps/Été 2.ovmx"));
    // Removing the last favourite leaves an empty file behind and does not delete it.
    EXPECT_TRUE(QFileInfo::exists(FavoritesStore::instance().favoritesFileName()));
    EXPECT_TRUE(readFile(FavoritesStore::instance().favoritesFileName()).isEmpty());
}

TEST_F(FavoritesStoreTest, HandWrittenFilesLoadWithoutBlankLinesAndRemoveFirstOnly)
{
    const QString folder = store.root() + QStringLiteral("/AppSupport/favorites");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/favorites.txt"),
                          "\n/a.ovmx\n\n\n/b.ovmx\n/a.ovmx\n\n"));
    FavoritesStore &favorites = FavoritesStore::instance();
    // Repeated lines in the file are kept on loading, although adding the same path twice is
    // refused.
    EXPECT_EQ(favorites.favorites(), QStringList({"/a.ovmx", "/b.ovmx", "/a.ovmx"}));
    favorites.removeFromFavorites(QStringLiteral("/a.ovmx"));
    // One removal takes out one occurrence: a, b, a becomes b, a.
    EXPECT_EQ(favorites.favorites(), QStringList({"/b.ovmx", "/a.ovmx"}));
}

} // namespace
