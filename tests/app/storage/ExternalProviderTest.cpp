/*
 * Checks how numbered cache folders are picked and made under a root in a temporary store, and how
 * that root is wiped. Claiming just computes a free name, while creating makes the folder and
 * moves on when a name is taken. The wipe works once until it is reset, so each test has to
 * consider whether it has already run.
 */
#include "app/storage/ExternalProvider.h"

#include "StorageTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(ExternalProviderTest, ClaimTakesTheLowestFreeNumberWithoutMakingIt)
{
    TemporaryStore store;
    const QString root = ExternalProvider::providerCacheRootDirectory();
    EXPECT_EQ(root, store.cacheRoot());
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_EQ(ExternalProvider::claimCacheDirectory(), root + QStringLiteral("/ovmx_0"));

    ASSERT_TRUE(QDir().mkdir(root + QStringLiteral("/ovmx_0")));
    ASSERT_TRUE(QDir().mkdir(root + QStringLiteral("/ovmx_2")));
    // Numbers 0 and 2 are taken, so the gap at 1 is used and not the number after the highest.
    EXPECT_EQ(ExternalProvider::claimCacheDirectory(), root + QStringLiteral("/ovmx_1"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/ovmx_1")));

    // Making a claimed folder skips one that appeared meanwhile, even as a file.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/ovmx_1"), "taken"));
    // A folder holds 0, a file holds 1 and a folder holds 2, so 3 is the lowest number left.
    EXPECT_EQ(ExternalProvider::createCacheDirectory(), root + QStringLiteral("/ovmx_3"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/ovmx_3")).isDir());
    EXPECT_EQ(ExternalProvider::createCacheDirectory(), root + QStringLiteral("/ovmx_4"));
}

TEST(ExternalProviderTest, CleanupWipesTheRootOncePerProcess)
{
    TemporaryStore store;
    const QString first = ExternalProvider::createCacheDirectory();
    ASSERT_TRUE(writeFile(first + QStringLiteral("/mindmap.xml"), "<mindmap/>"));

    ExternalProvider::cleanupProvidersDirectory();
    EXPECT_FALSE(QFileInfo::exists(store.cacheRoot()));
    // The wipe takes the root itself but leaves its parent folder in place.
    EXPECT_TRUE(QFileInfo(store.root() + QStringLiteral("/providers")).isDir());

    const QString second = ExternalProvider::createCacheDirectory();
    // Numbering starts at 0 again because the root is made anew after the wipe.
    EXPECT_EQ(second, store.cacheRoot() + QStringLiteral("/ovmx_0"));
    // A repeated cleanup has to do nothing, or it would delete the working folders of maps opened
    // since the first one.
    ExternalProvider::cleanupProvidersDirectory();
    EXPECT_TRUE(QFileInfo(second).isDir());
}

TEST(ExternalProviderTest, CleanupNeverFollowsALinkOutOfTheStore)
{
    TemporaryStore store;
    const QString outside = store.userFolder();
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/keep.ovmx"), "data"));
    ASSERT_TRUE(QDir().mkpath(store.root() + QStringLiteral("/providers")));
    // Here the cache root itself is a link to the user's folder, so a wipe that followed it would
    // delete the user's maps.
    ASSERT_TRUE(QFile::link(outside, store.cacheRoot()));

    ExternalProvider::cleanupProvidersDirectory();
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.ovmx")));

    // Links inside the root are removed, their targets kept.
    ExternalProvider::resetCleanupForTesting();
    // Removing a link with QFile::remove takes the link and not its target, which clears the way
    // for a real root folder.
    ASSERT_TRUE(QFile::remove(store.cacheRoot()));
    const QString folder = ExternalProvider::createCacheDirectory();
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/images")));
    ExternalProvider::cleanupProvidersDirectory();
    EXPECT_FALSE(QFileInfo::exists(store.cacheRoot()));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.ovmx")));
}

} // namespace
