/*
 * Exercises AppPaths on temporary folders, so no test touches the user's real data. Constructing
 * an AppPaths with a root builds the folder tree and empties the scratch folder of files, which is
 * why several tests construct a second object on the same root to imitate a restart. Other folders
 * appear when their path is asked for. A null string as a path means refusal: the root is unknown,
 * or the name would lead out of its folder.
 */
#include "core/support/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AppPathsTest, StoreRootFollowsTheDataLocation)
{
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // Drops the shared instance, so the next call builds one that sees the changed variable.
    AppPaths::resetInstance();
    EXPECT_EQ(AppPaths::instance().storeRoot(), data.filePath(QStringLiteral("Orvella")));
    EXPECT_EQ(AppPaths::instance().localImagesDirectory(),
              data.filePath(QStringLiteral("Orvella/Mind Maps/Images")));
    // Put back before the reset, so an instance made by a later test does not point into the
    // deleted temporary folder.
    qputenv("XDG_DATA_HOME", saved);
    AppPaths::resetInstance();
}

TEST(AppPathsTest, FoldersAreCreatedOnDemand)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("store")));
    // Filling this table already calls the path methods, so the folders must exist by the time the
    // loop looks at them.
    const std::pair<QString, QString> folders[] = {
        {paths.appSupportDirectory(), "AppSupport"},
        {paths.documentsDirectory(), "Mind Maps"},
        {paths.imageSourcesDirectory(), "Image Sources"},
        {paths.localImagesDirectory(), "Mind Maps/Images"},
        {paths.customIconsDirectory(), "Mind Maps/Custom Icons"},
        {paths.clipboardImagesDirectory(), "Mind Maps/Clipboard"},
        {paths.scratchDirectory(), "Scratch"},
        {paths.cachesDirectory(), "Caches"},
        {paths.orvellaStoreSubDirPath(QStringLiteral("patterns")), "patterns"},
    };
    for (const auto &[path, name] : folders) {
        EXPECT_EQ(path, root.filePath(QStringLiteral("store/") + name));
        EXPECT_TRUE(QFileInfo(path).isDir()) << name.toStdString();
    }
}

TEST(AppPathsTest, RefusesNamesThatLeaveTheStoreAndUnknownRoots)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("store")));
    // The backslash is refused too, although it is an ordinary character in a Linux file name.
    for (const char *name : {"", ".", "..", "../escape", "a/b", "a\\b"})
        EXPECT_TRUE(paths.orvellaStoreSubDirPath(QString::fromLatin1(name)).isNull()) << name;
    // The store lies directly in root, so "../escape" would have landed here.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("escape"))));
    EXPECT_TRUE(AppPaths(QString()).appSupportDirectory().isNull());
}

// A failed ASSERT leaves just this helper; the calling test records the failure and goes on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(AppPathsTest, FirstStartCreatesTheTreeAndASecondStartFindsIt)
{
    QTemporaryDir root;
    const QString store = root.filePath(QStringLiteral("Orvella"));
    {
        // Construction alone makes the tree, and the flag says that this object was the one to
        // create the documents folder.
        const AppPaths first(store);
        EXPECT_TRUE(first.documentsDirectoryCreated());
        for (const char *name : {"Mind Maps", "Mind Maps/Images", "Mind Maps/Custom Icons",
                                 "Mind Maps/Clipboard", "Image Sources", "Scratch", "Caches"})
            EXPECT_TRUE(QFileInfo(store + QLatin1Char('/') + QLatin1String(name)).isDir()) << name;
        // Folders made on first use are not made at start.
        EXPECT_FALSE(QFileInfo::exists(store + QStringLiteral("/AppSupport")));
    }
    EXPECT_FALSE(AppPaths(store).documentsDirectoryCreated());

    // With no root the answers are null, not relative paths that would end up in the working
    // directory.
    const AppPaths unknown {QString()};
    EXPECT_FALSE(unknown.documentsDirectoryCreated());
    EXPECT_TRUE(unknown.documentsDirectory().isNull());
    EXPECT_TRUE(unknown.localImagesDirectory().isNull());
    EXPECT_TRUE(unknown.scratchDirectory().isNull());
    EXPECT_TRUE(unknown.uniqueFileInScratchDirectory(QStringLiteral("a.pdf")).isNull());
}

TEST(AppPathsTest, StartEmptiesTheScratchFolderOfFilesOnly)
{
    QTemporaryDir root;
    const QString store = root.filePath(QStringLiteral("Orvella"));
    // A temporary AppPaths creates the folder first; files added afterwards are still there for
    // the next construction to sweep.
    const QString scratch = AppPaths(store).scratchDirectory();
    touch(scratch + QStringLiteral("/mail.pdf"));
    touch(scratch + QStringLiteral("/.hidden"));
    ASSERT_TRUE(QDir().mkdir(scratch + QStringLiteral("/kept")));
    touch(scratch + QStringLiteral("/kept/inner.txt"));
    touch(root.filePath(QStringLiteral("outside.txt")));
    // The link points outside the scratch folder: the sweep must neither remove it nor follow it
    // to its target.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside.txt")),
                            scratch + QStringLiteral("/link")));

    const AppPaths restarted(store);
    // Hidden is needed here, or a surviving .hidden would go unnoticed.
    QStringList left = QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                               | QDir::Hidden | QDir::System);
    left.sort();
    EXPECT_EQ(left, QStringList({QStringLiteral("kept"), QStringLiteral("link")}));
    EXPECT_TRUE(QFileInfo::exists(scratch + QStringLiteral("/kept/inner.txt")));
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("outside.txt"))));
}

TEST(AppPathsTest, UniqueScratchNamesCountUpWithoutABlank)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("Orvella")));
    const QString scratch = paths.scratchDirectory();
    for (const char *name : {"Map.pdf", "Map(1).pdf", "Report", "archive.tar.gz", ".profile"})
        touch(scratch + QLatin1Char('/') + QLatin1String(name));
    // Map.pdf and Map(1).pdf are taken, so the next free name is Map(2).pdf. The number goes
    // before the last extension alone, giving archive.tar(1).gz, and the leading dot of .profile
    // does not start an extension. Slashes become underscores, which keeps "a/../../escape.txt" a
    // single name inside the folder.
    const std::pair<const char *, const char *> cases[] = {
        {"Free.pdf", "Free.pdf"},    {"Map.pdf", "Map(2).pdf"},
        {"Report", "Report(1)"},     {"archive.tar.gz", "archive.tar(1).gz"},
        {".profile", ".profile(1)"}, {"a/../../escape.txt", "a_.._.._escape.txt"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(paths.uniqueFileInScratchDirectory(QString::fromUtf8(name)),
                  scratch + QLatin1Char('/') + QLatin1String(expected))
            << name;
    // Nothing is created.
    EXPECT_FALSE(QFileInfo::exists(scratch + QStringLiteral("/Map(2).pdf")));
    // It has no slash to replace and would name the parent folder, so it is refused.
    EXPECT_TRUE(paths.uniqueFileInScratchDirectory(QStringLiteral("..")).isNull());

    // A name on disk in precomposed form occupies its decomposed spelling too.
    touch(scratch + QStringLiteral("/Caf\u00e9.pdf"));
    // The clash is found across spellings, yet the answer keeps the spelling that was asked for.
    EXPECT_EQ(paths.uniqueFileInScratchDirectory(QStringLiteral("Cafe\u0301.pdf")),
              scratch + QStringLiteral("/Cafe\u0301(1).pdf"));
}

TEST(AppPathsTest, PrecomposedAndDecomposedNamesReachTheSameFolder)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("Orvella")));
    const QString decomposed = paths.orvellaStoreSubDirPath(QStringLiteral("Re\u0301sume\u0301"));
    ASSERT_FALSE(decomposed.isNull());
    EXPECT_EQ(paths.orvellaStoreSubDirPath(QStringLiteral("R\u00e9sum\u00e9")), decomposed);

    // A folder that another program made in precomposed form is found, not doubled.
    ASSERT_TRUE(QDir(paths.storeRoot()).mkdir(QStringLiteral("\u00c5ngstr\u00f6m")));
    // The path carries the spelling found on disk, not the requested one, since Linux file systems
    // commonly compare names byte by byte.
    EXPECT_EQ(paths.orvellaStoreSubDirPath(QStringLiteral("A\u030angstro\u0308m")),
              paths.storeRoot() + QStringLiteral("/\u00c5ngstr\u00f6m"));
    // Four top folders made at start (Mind Maps, Image Sources, Scratch, Caches) plus the two
    // accented ones; a doubled folder would make it seven.
    EXPECT_EQ(QDir(paths.storeRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 6);
}

} // namespace
