/*
 * Tests that saving either replaces a file completely or leaves the old one untouched, with no
 * temporary beside it and an error that says why. Failures are provoked with a write limit that
 * acts as a full disk, a folder locked against new files, and targets that cannot be written.
 * Replacing by identity adds a check that the file is still the one the caller saw. The last test
 * covers the journal, whose records let a later run find temporaries of a save that was cut short.
 * Both the write limit and the journal folder are shared static state, so tests must put them
 * back.
 */
#include "app/storage/SafeFileWriter.h"

#include "app/storage/StorageTestSupport.h"
#include "core/support/SaveJournal.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker text, so a lost file is not mistaken for an empty
// one in the comparisons.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A folder in which no file can be made: without write permission, and for root (which
// ignores permissions) also immutable. Undone when it goes.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        m_locked = ::chmod(m_path.constData(), 0555) == 0;
        // Root gets past mode 0555, so the immutable flag is needed as well. If the file system
        // does not support it, m_locked turns false and the test is skipped.
        if (m_locked && ::geteuid() == 0)
            m_locked = setImmutable(true);
    }
    // The flag has to go before the mode is restored, because an immutable folder refuses chmod
    // even from root. Without both steps the temporary folder could not be removed afterwards.
    ~ReadOnlyFolder()
    {
        if (::geteuid() == 0)
            setImmutable(false);
        ::chmod(m_path.constData(), 0755);
    }
    bool isLocked() const { return m_locked; }

private:
    // Reads the present flags and changes a single bit, so other attributes of the folder are
    // kept. A descriptor opened for reading is enough for these calls. Returns false if the folder
    // cannot be opened or the file system rejects either request.
    bool setImmutable(bool on)
    {
        const int descriptor = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }

    QByteArray m_path;
    bool m_locked = false;
};

class SafeFileWriterTest : public ::testing::Test
{
protected:
    // The limit is static and would otherwise reach later tests; clearing it here also covers a
    // test that an ASSERT ended early. A value of -1 means no limit.
    void TearDown() override { SafeFileWriter::setWriteLimitForTesting(-1); }

    QString pathOf(const QString &name) const { return m_folder.filePath(name); }
    // Hidden files are included so that a temporary with a leading dot would show up as well.
    QStringList entries() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(SafeFileWriterTest, WritesNewFilesAndReplacesOldOnesWithoutLeavingTemporaries)
{
    const QString path = pathOf(QStringLiteral("map.ovmx"));
    Error error;
    ASSERT_TRUE(SafeFileWriter::writeData("first", path, &error));
    EXPECT_TRUE(error.isNull());
    // Narrowed to the owner before the second save, so that a replacement created with default
    // permissions would be caught by the checks below.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(SafeFileWriter::writeData("second, longer", path));
    EXPECT_EQ(contentsOf(path), "second, longer");
    EXPECT_EQ(entries(), QStringList {QStringLiteral("map.ovmx")});
    // The replaced file keeps the permissions the user gave the old one.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(path) & others);
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::WriteOwner);
}

// A disk that fills up at the start, in the middle of a chunk, or just before the last byte.
TEST_F(SafeFileWriterTest, FullDiskKeepsTheOldFileAndReportsWhy)
{
    const QByteArray large(200 * 1024, 'x');
    // Out of 204800 bytes, the limits let through none, 1000, 65536 and 204799, so the last case
    // fails with a single byte still to come.
    for (const qint64 limit : {qint64(0), qint64(1000), qint64(64 * 1024), large.size() - 1}) {
        SCOPED_TRACE(limit);
        const QString path = pathOf(QStringLiteral("map.ovmx"));
        ASSERT_TRUE(SafeFileWriter::writeData("old content", path));
        SafeFileWriter::setWriteLimitForTesting(limit);
        Error error;
        EXPECT_FALSE(SafeFileWriter::writeData(large, path, &error));
        // Lifted at once, since the next pass begins by writing the old content, which must
        // succeed.
        SafeFileWriter::setWriteLimitForTesting(-1);

        EXPECT_EQ(contentsOf(path), "old content");
        EXPECT_EQ(entries(), QStringList {QStringLiteral("map.ovmx")});
        EXPECT_EQ(error.domain(), OrvellaErrorDomain);
        EXPECT_EQ(error.code(), 10);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("map.ovmx")));
        // This promise belongs only where an old file existed; the test of unwritable targets
        // checks that it is absent there.
        EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("previous version")));
        EXPECT_TRUE(
            error.localizedFailureReason().contains(QString::fromLocal8Bit(strerror(ENOSPC))));
    }
}

// Follows one path through the outcomes of replaceData(): Written when the file is still the
// expected one or has gone, ChangedMeanwhile when another is in its place, and Failed when writing
// breaks off. The steps build on each other, so each starts with the file the one before left.
TEST_F(SafeFileWriterTest, AReplaceWritesOnlyOverTheFileItExpects)
{
    const QString path = pathOf(QStringLiteral("map.ovmx"));
    ASSERT_TRUE(SafeFileWriter::writeData("old", path));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    using Outcome = SafeFileWriter::ReplaceOutcome;
    const FileIdentity old = SafeFileWriter::identityOfFile(path);
    ASSERT_TRUE(old.exists);

    // Over the file as expected: the identity handed back is the new file's.
    FileIdentity written;
    EXPECT_EQ(SafeFileWriter::replaceData("ours", path, old, &written), Outcome::Written);
    EXPECT_EQ(contentsOf(path), "ours");
    EXPECT_EQ(written, SafeFileWriter::identityOfFile(path));
    // The two identities must differ, or a caller who still holds the old one could overwrite the
    // new file unnoticed.
    EXPECT_NE(written, old);
    EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::WriteOther));

    // Another program's file, renamed into place or written over ours, stays; so does a file
    // made where none was expected. Nothing is left beside it.
    const QString theirs = pathOf(QStringLiteral("theirs"));
    const auto renamedOver = [&] {
        // QFile::rename does not overwrite an existing file, so the old one has to be removed
        // first.
        QFile::remove(path);
        return writeFile(theirs, "their map") && QFile::rename(theirs, path);
    };
    const auto writtenOver = [&] {
        return writeFile(path, "their map, longer");
    };
    for (const auto &change :
         {std::function<bool()>(renamedOver), std::function<bool()>(writtenOver)}) {
        // Taken anew in each pass, just before the change, so that the change alone makes it out
        // of date.
        const FileIdentity ours = SafeFileWriter::identityOfFile(path);
        ASSERT_TRUE(change());
        const QByteArray changed = contentsOf(path);
        EXPECT_EQ(SafeFileWriter::replaceData("mine", path, ours, nullptr),
                  Outcome::ChangedMeanwhile);
        EXPECT_EQ(contentsOf(path), changed);
        EXPECT_EQ(entries(), QStringList {QStringLiteral("map.ovmx")});
    }
    EXPECT_EQ(SafeFileWriter::replaceData("mine", path, FileIdentity(), nullptr),
              Outcome::ChangedMeanwhile);

    // A file gone meanwhile loses nothing: it is made anew.
    const FileIdentity before = SafeFileWriter::identityOfFile(path);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(SafeFileWriter::replaceData("mine", path, before, nullptr), Outcome::Written);
    EXPECT_EQ(contentsOf(path), "mine");

    // A full disk keeps the old file, says why and leaves nothing beside it.
    SafeFileWriter::setWriteLimitForTesting(2);
    Error error;
    EXPECT_EQ(SafeFileWriter::replaceData("longer than two", path,
                                          SafeFileWriter::identityOfFile(path), nullptr, &error),
              Outcome::Failed);
    SafeFileWriter::setWriteLimitForTesting(-1);
    EXPECT_EQ(contentsOf(path), "mine");
    EXPECT_EQ(entries(), QStringList {QStringLiteral("map.ovmx")});
    EXPECT_TRUE(error.localizedFailureReason().contains(QString::fromLocal8Bit(strerror(ENOSPC))));
}

TEST_F(SafeFileWriterTest, ReadOnlyFolderKeepsTheOldFile)
{
    const QString folder = pathOf(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/map.ovmx");
    ASSERT_TRUE(SafeFileWriter::writeData("old content", path));
    {
        // The inner block ends the lock before the contents are compared and the temporary folder
        // is deleted. GTEST_SKIP returns from the test, and the destructor still runs then.
        ReadOnlyFolder locked(folder);
        if (!locked.isLocked())
            GTEST_SKIP() << "this file system cannot make a folder read-only";
        Error error;
        EXPECT_FALSE(SafeFileWriter::writeData("new content", path, &error));
        EXPECT_EQ(error.code(), 10);
        EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("map.ovmx")));
    }
    EXPECT_EQ(contentsOf(path), "old content");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList {QStringLiteral("map.ovmx")});
}

// Covers an empty path, a path that is itself a folder, and a path whose parent folders do not
// exist. Each must give a filled-in error, and the final check shows that no parent folder's file
// or temporary was created along the way.
TEST_F(SafeFileWriterTest, UnwritableTargetsAreErrorsNotCrashes)
{
    const QString targets[] = {
        QString(),
        m_folder.path(),
        pathOf(QStringLiteral("missing/folder/map.ovmx")),
    };
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        Error error;
        EXPECT_FALSE(SafeFileWriter::writeData("data", target, &error));
        EXPECT_EQ(error.code(), 10);
        EXPECT_FALSE(error.localizedFailureReason().isEmpty());
        // There was no old file to keep; the message must not promise one.
        EXPECT_FALSE(error.localizedFailureReason().contains(QStringLiteral("previous version")));
    }
    EXPECT_TRUE(entries().isEmpty());
}

// A kill between writing and renaming leaves "m.ovmx.Ab12Cd" beside the map: the record of the
// save lets the next open of the folder (or the next start) remove it, and nothing else.
TEST(SaveJournalTest, LeftoversOfACutSaveGoAndLookAlikesStay)
{
    QTemporaryDir journal;
    QTemporaryDir maps;
    QTemporaryDir elsewhere;
    SaveJournal::setFolder(journal.path());
    const QString map = maps.filePath(QStringLiteral("m.ovmx"));
    ASSERT_TRUE(writeFile(map, "old"));
    // The user's own copy, named like ours, made before the save.
    const QString backup = maps.filePath(QStringLiteral("m.ovmx.backup"));
    ASSERT_TRUE(writeFile(backup, "backup"));
    // The ending "backup" is six letters long, just like a temporary's, so only its age tells it
    // apart: it is dated an hour before the save is recorded.
    ASSERT_TRUE(setModificationTime(backup, QDateTime::currentSecsSinceEpoch() - 3600, 0));
    {
        const SaveJournal::Entry save(map);
        // An Entry normally clears its record when it goes out of scope, as the end of this test
        // shows. Abandoning it keeps the record, as a killed process would.
        SaveJournal::abandonLastForTesting();
        // Only the first name fits: the map's name, a dot and six letters or digits. The others
        // have seven characters, three characters, another map's name, or a dash among the six.
        for (const char *name : {"m.ovmx.Ab12Cd", "m.ovmx.Ab12Cd7", "m.ovmx.tmp",
                                 "notes.ovmx.Qw12Er", "m.ovmx.Ab-2Cd"})
            ASSERT_TRUE(writeFile(maps.filePath(QString::fromLatin1(name)), "PK"));
    }
    // Asking about an unrelated folder removes nothing and must also keep the record, since the
    // next call still depends on it.
    EXPECT_EQ(SaveJournal::removeLeftovers(elsewhere.path()), 0);
    EXPECT_TRUE(QFile::exists(maps.filePath(QStringLiteral("m.ovmx.Ab12Cd"))));
    EXPECT_EQ(SaveJournal::removeLeftovers(maps.path()), 1);
    EXPECT_EQ(QDir(maps.path()).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("m.ovmx"), QStringLiteral("m.ovmx.Ab-2Cd"),
                           QStringLiteral("m.ovmx.Ab12Cd7"), QStringLiteral("m.ovmx.backup"),
                           QStringLiteral("m.ovmx.tmp"), QStringLiteral("notes.ovmx.Qw12Er")}));
    // The record is used up once its folder has been dealt with.
    EXPECT_TRUE(QDir(journal.path()).isEmpty());

    // A save that ends leaves no record; one still running is left alone.
    ASSERT_TRUE(SafeFileWriter::writeData("new", map));
    EXPECT_TRUE(QDir(journal.path()).isEmpty());
    {
        const SaveJournal::Entry running(map);
        ASSERT_TRUE(writeFile(maps.filePath(QStringLiteral("m.ovmx.Run123")), "PK"));
        // Run123 has the right form and is new enough, so only the live Entry protects it. Called
        // without a folder, the search is not limited to one place.
        EXPECT_EQ(SaveJournal::removeLeftovers(), 0);
        EXPECT_TRUE(QFile::exists(maps.filePath(QStringLiteral("m.ovmx.Run123"))));
    }
    EXPECT_TRUE(QDir(journal.path()).isEmpty());
    // This test has no fixture to tidy up, and the journal folder is deleted on return, so the
    // static setting must not go on pointing at it.
    SaveJournal::setFolder(QString());
}
