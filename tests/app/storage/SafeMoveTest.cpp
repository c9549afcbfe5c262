/*
 * Runs safeMovePath on a real folder tree, first with moves it must refuse and then with two it
 * must carry out. The tree is checked between the two groups, so a refusal that had still moved or
 * overwritten something would show before the later moves change the layout. The third argument is
 * the root that both ends of a move must stay inside.
 */
#include "app/storage/FilesProviderSupport.h"

#include "StorageTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(SafeMoveTest, RefusesNamesTargetsAndPlacesThatWouldLoseOrEscape)
{
    TemporaryStore store;
    const QString root = store.userFolder() + QStringLiteral("/root");
    const QString outside = store.userFolder() + QStringLiteral("/outside");
    for (const QString &folder : {root + QStringLiteral("/Folder/Inner"), outside})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = root + QStringLiteral("/Map.ovmx");
    const QString existing = root + QStringLiteral("/Other.ovmx");
    ASSERT_TRUE(writeFile(file, "map"));
    ASSERT_TRUE(writeFile(existing, "other"));
    // The link lies inside the root but leads out of it, so comparing path prefixes alone would
    // let /Escape/Map.ovmx pass.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/Escape")));
    // QFileInfo::exists is false for a link to nothing, yet its name is taken in the folder.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/gone"), root + QStringLiteral("/Dangling")));

    const struct
    {
        QString source;
        QString target;
    } refused[] = {
        {file, existing},
        {file, root + QStringLiteral("/Dangling")},
        {file, root + QStringLiteral("/..")},
        {file, root + QStringLiteral("/.")},
        {file, QStringLiteral("relative.ovmx")},
        {file, root + QStringLiteral("/Missing/Map.ovmx")},
        {file, outside + QStringLiteral("/Map.ovmx")},
        {file, root + QStringLiteral("/Escape/Map.ovmx")},
        {root + QStringLiteral("/Folder"), root + QStringLiteral("/Folder/Inner/Folder")},
        {root + QStringLiteral("/Folder"), root + QStringLiteral("/Folder/Folder")},
        {root + QStringLiteral("/Absent.ovmx"), root + QStringLiteral("/New.ovmx")},
    };
    for (const auto &move : refused) {
        QString failure;
        EXPECT_FALSE(safeMovePath(move.source, move.target, root, &failure))
            << move.target.toStdString();
        EXPECT_FALSE(failure.isEmpty());
    }
    EXPECT_EQ(readFile(file), QByteArray("map"));
    EXPECT_EQ(readFile(existing), QByteArray("other"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Folder/Inner")).isDir());
    EXPECT_TRUE(QDir(outside).isEmpty());

    // The successes build on each other: the map goes into Inner, then Inner moves up with it, so
    // the file ends at /Inner/Map 2.ovmx.
    EXPECT_TRUE(safeMovePath(file, root + QStringLiteral("/Folder/Inner/Map 2.ovmx"), root));
    EXPECT_EQ(readFile(root + QStringLiteral("/Folder/Inner/Map 2.ovmx")), QByteArray("map"));
    EXPECT_TRUE(safeMovePath(root + QStringLiteral("/Folder/Inner"),
                             root + QStringLiteral("/Inner"), root));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Inner/Map 2.ovmx")));
}

} // namespace
