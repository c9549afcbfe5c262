/*
 * Checks the life of recovery files: they are created privately under a cleaned-up display name,
 * vanish with the RecoveryFile that owns them, and are offered as stale once nobody holds them. A
 * crashed run is imitated by writing files straight into the recovery folder, with no owner.
 * Listing and removal are tested together, since removal must refuse whatever is still owned, is a
 * link or lies outside the folder. TemporaryStore supplies the folders that the fixture's tests
 * work in.
 */
#include "app/storage/RecoveryFiles.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Uses lstat, so a link reports its own mode and not that of its target. The mask drops the file
// type bits: 0100600 becomes 0600. A failed call gives 0, which matches neither mode expected
// below.
mode_t modeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class RecoveryFilesTest : public ::testing::Test
{
protected:
    TemporaryStore m_store;
};

} // namespace

TEST_F(RecoveryFilesTest, FilesArePrivateExclusiveAndGoWithTheirOwner)
{
    std::unique_ptr<RecoveryFile> first = RecoveryFile::create(
        "map data", QStringLiteral("Trip-Recovered"), QStringLiteral("ovmx"));
    ASSERT_TRUE(first);
    // Deliberately the same name and extension as the first: the second call must make a file of
    // its own instead of reusing or replacing the first.
    std::unique_ptr<RecoveryFile> second
        = RecoveryFile::create("other", QStringLiteral("Trip-Recovered"), QStringLiteral("ovmx"));
    ASSERT_TRUE(second);

    const QString folder = RecoveryFiles::directory();
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(first->path()), 0600u);
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(QFileInfo(first->path()).absolutePath(), folder);
    EXPECT_TRUE(first->path().endsWith(QStringLiteral(".ovmx")));
    EXPECT_EQ(readFile(first->path()), "map data");
    EXPECT_EQ(readFile(second->path()), "other");
    // Hidden and system entries are counted too, so a partial copy or helper file left behind
    // would make this more than 2.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);

    // Files whose owner is alive are not offered for recovery, nor removed as stale.
    EXPECT_TRUE(RecoveryFiles::staleFiles().isEmpty());
    EXPECT_FALSE(RecoveryFiles::removeStaleFile(first->path()));

    const QString path = first->path();
    // Destroying the owner deletes its file. The path was copied beforehand because first can no
    // longer be asked, and the second owner's file must stay.
    first.reset();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(second->path()));
}

// A display name never leaves the folder nor hides the file; it is kept for the next run.
TEST_F(RecoveryFilesTest, DisplayNamesBecomeOneSafeComponent)
{
    // Traced by the third column: in ../../escape the slashes become underscores and the leading
    // dots go, leaving _.._escape. The tilde is replaced because in file names it divides the
    // display name from the unique part. An extension such as ../x is dropped in favour of ovmx,
    // and an empty name becomes Recovered.
    const struct
    {
        QString displayName;
        QString extension;
        QString shownAs;
        QString suffix;
    } cases[] = {
        {QStringLiteral("Trip-Recovered"), QStringLiteral("ovmx"), QStringLiteral("Trip-Recovered"),
         QStringLiteral(".ovmx")},
        {QStringLiteral("../../escape"), QStringLiteral("ovmx"), QStringLiteral("_.._escape"),
         QStringLiteral(".ovmx")},
        {QStringLiteral("..hidden"), QStringLiteral("../x"), QStringLiteral("hidden"),
         QStringLiteral(".ovmx")},
        {QString(), QStringLiteral("txt"), QStringLiteral("Recovered"), QStringLiteral(".txt")},
        {QStringLiteral("a~b\nc"), QStringLiteral("ovmx"), QStringLiteral("a_b_c"),
         QStringLiteral(".ovmx")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.displayName.toStdString());
        std::unique_ptr<RecoveryFile> file = RecoveryFile::create("x", c.displayName, c.extension);
        ASSERT_TRUE(file);
        EXPECT_EQ(QFileInfo(file->path()).absolutePath(), RecoveryFiles::directory());
        EXPECT_EQ(file->displayName(), c.shownAs);
        EXPECT_TRUE(file->path().endsWith(c.suffix));
    }
}

TEST_F(RecoveryFilesTest, FilesOfAnEndedRunAreListedNewestFirstAndRemovedOnRequest)
{
    const QString folder = RecoveryFiles::directory();
    ASSERT_FALSE(folder.isNull());
    // What a crashed run leaves: files nobody holds.
    const QString older = folder + QStringLiteral("/Plan-Recovered~1a2b.ovmx");
    const QString newer = folder + QStringLiteral("/Recovered Mind Map~3c4d.ovmx");
    ASSERT_TRUE(writeFile(older, "older"));
    ASSERT_TRUE(writeFile(newer, "newer"));
    // Times are set explicitly, 100 seconds apart, because two files written in quick succession
    // could not be relied on to sort newest first.
    ASSERT_TRUE(setModificationTime(older, 1700000000, 0));
    ASSERT_TRUE(setModificationTime(newer, 1700000100, 0));
    // Nor is a copy whose writing was cut short; it is cleared away.
    const QString partial = folder + QStringLiteral("/.partial-5e6f");
    ASSERT_TRUE(writeFile(partial, "half"));
    // Neither links nor folders are offered.
    ASSERT_TRUE(QFile::link(older, folder + QStringLiteral("/link~9.ovmx")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder~8.ovmx")));
    // Held until the test ends, so it counts as live and must be missing from the list.
    std::unique_ptr<RecoveryFile> live
        = RecoveryFile::create("live", QStringLiteral("Open"), QStringLiteral("ovmx"));
    ASSERT_TRUE(live);

    const QList<StaleRecoveryFile> stale = RecoveryFiles::staleFiles();
    // Of the six entries made above only older and newer qualify; the partial copy, the link, the
    // folder and the live file do not.
    ASSERT_EQ(stale.size(), 2);
    EXPECT_EQ(stale.at(0).path, newer);
    EXPECT_EQ(stale.at(0).displayName, QStringLiteral("Recovered Mind Map"));
    EXPECT_EQ(stale.at(1).displayName, QStringLiteral("Plan-Recovered"));
    EXPECT_FALSE(QFile::exists(partial));

    EXPECT_FALSE(RecoveryFiles::removeStaleFile(folder + QStringLiteral("/link~9.ovmx")));
    EXPECT_FALSE(RecoveryFiles::removeStaleFile(m_store.userFolder() + QStringLiteral("/x.ovmx")));
    // This path starts with the recovery folder's own path but climbs out of it, so comparing
    // prefixes would not be enough to refuse it.
    EXPECT_FALSE(RecoveryFiles::removeStaleFile(folder + QStringLiteral("/../Recovery/../x")));
    EXPECT_TRUE(RecoveryFiles::removeStaleFile(older));
    EXPECT_FALSE(QFile::exists(older));
    EXPECT_EQ(RecoveryFiles::staleFiles().size(), 1);
}

TEST_F(RecoveryFilesTest, FolderReplacedByALinkIsRefused)
{
    const QString folder = m_store.root() + QStringLiteral("/Recovery");
    ASSERT_TRUE(QDir().mkpath(m_store.root()));
    // The link stands where the recovery folder belongs and points at a real, writable folder, so
    // simply checking that a folder exists there would accept it.
    ASSERT_TRUE(QFile::link(m_store.userFolder(), folder));
    EXPECT_TRUE(RecoveryFiles::directory().isNull());
    Error error;
    EXPECT_FALSE(RecoveryFile::create("x", QStringLiteral("a"), QStringLiteral("ovmx"), &error));
    EXPECT_EQ(error.code(), 10);
    // Nothing may have been written through the link before the refusal.
    EXPECT_TRUE(QDir(m_store.userFolder()).isEmpty());
}

// Only the last extension is cut off, so plan.v2.ovmx keeps its .v2 and becomes plan.v2-Recovered.
// Without a path there is no name to build on and a fixed title is used.
TEST(RecoveryDisplayNameTest, NamedAfterTheDocumentOrUntitled)
{
    const QString cases[][2] = {
        {QStringLiteral("/home/u/Trip.ovmx"), QStringLiteral("Trip-Recovered")},
        {QStringLiteral("/home/u/plan.v2.ovmx"), QStringLiteral("plan.v2-Recovered")},
        {QString(), QStringLiteral("Recovered Mind Map")},
    };
    for (const auto &[path, name] : cases)
        EXPECT_EQ(RecoveryFiles::recoveryDisplayName(path), name) << path.toStdString();
}
