/*
 * Checks how UnzipArchive lists, extracts and refuses ZIP entries, using archives built on the
 * spot. Most of them come from minizip through rawZip, may then have header bytes patched in
 * memory, and go through writeBytes to a temporary folder where UnzipOpenFile picks them up. Two
 * tests use ZipArchive as the writer instead, because they need entry dates or an ordinary
 * archive. Failures are read in two ways: a null or false result, and the code left in an Error.
 * Each test owns its temporary folder, so none depends on files of another.
 */
#include "core/support/UnzipArchive.h"
#include "core/support/ZipArchive.h"
#include "platform/foundation/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <minizip/zip.h>

#include "core/support/FullDisk.h"
#include "core/support/NoiseBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One entry to be stored. The name is passed to minizip as a C string, so it would end at a NUL; a
// test that needs a NUL in a name patches it in afterwards.
struct RawEntry
{
    QByteArray name;
    QByteArray data;
};

// Writes names exactly as given, as a hostile tool would.
QByteArray rawZip(const QTemporaryDir &dir, const QList<RawEntry> &entries)
{
    // The archive takes a detour through a scratch file that is deleted again before returning, so
    // the folder holds nothing extra when a test looks into it, and repeated calls with the same
    // folder don't meet.
    const QString path = dir.filePath(QStringLiteral("raw.zip"));
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const RawEntry &entry : entries) {
        zip_fileinfo info {};
        EXPECT_EQ(zipOpenNewFileInZip(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        // An entry without data writes zero bytes here and still becomes a proper entry of size 0.
        zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory and the end record, so the bytes may be read back only
    // after this call.
    zipClose(zip, nullptr);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(path);
    return bytes;
}

QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // An existing file of that name is truncated, which lets the damaged cases reuse one name in a
    // loop. The QFile closes when the function returns, so the caller gets a path whose bytes have
    // left the buffer.
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Offsets of the n-th local header ("PK\3\4") and central header ("PK\1\2").
qsizetype localHeader(const QByteArray &zip, int n)
{
    // Starting at -1 makes the first search begin at offset 0, and each further pass begins one
    // byte after the last hit. Entry n must exist, since a miss gives -1 and the next pass would
    // start over. The search looks at plain bytes, so the entry data must not contain the
    // signature itself.
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
        at = zip.indexOf(QByteArray("PK\x03\x04", 4), at + 1);
    return at;
}

qsizetype centralHeader(const QByteArray &zip, int n)
{
    // Same walk as in localHeader. The n-th central header belongs to the n-th local header
    // because minizip lists the entries in the order they were added.
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
        at = zip.indexOf(QByteArray("PK\x01\x02", 4), at + 1);
    return at;
}

void patch32(QByteArray &zip, qsizetype at, quint32 value)
{
    // ZIP stores its numbers in little-endian order, whatever the host uses. The four bytes from
    // at onwards must lie inside the array. Calling data() detaches a shared copy, so patching one
    // variant leaves the valid archive it was copied from unchanged.
    qToLittleEndian(value, zip.data() + at);
}

// Declares another uncompressed size for entry n in both headers.
void patchDeclaredSize(QByteArray &zip, int n, quint32 size)
{
    // The uncompressed size follows 22 bytes of local header: signature 4, version 2, flags 2,
    // method 2, time 2, date 2, checksum 4 and compressed size 4. The central header has one more
    // 2-byte version field in front, which makes it 24. Both copies are changed so that they agree
    // and only the data contradicts them.
    patch32(zip, localHeader(zip, n) + 22, size);
    patch32(zip, centralHeader(zip, n) + 24, size);
}

} // namespace

// The stored backslash comes out as a forward slash in the listing, and the listing keeps the
// stored order and letter case. Lookups take the slash form in any case.
TEST(UnzipArchive, ListsAndExtractsEntriesIgnoringCaseAndBackslashes)
{
    QTemporaryDir dir;
    const QString path
        = writeBytes(dir, QStringLiteral("a.zip"),
                     rawZip(dir, {{"Folder\\Inner.TXT", "inner"}, {"empty", ""}, {"second", "2"}}));
    UnzipArchive archive;
    ASSERT_TRUE(archive.UnzipOpenFile(path));
    QStringList files;
    ASSERT_TRUE(archive.readContainedFiles(files));
    EXPECT_EQ(files,
              (QStringList {QStringLiteral("Folder/Inner.TXT"), QStringLiteral("empty"),
                            QStringLiteral("second")}));
    EXPECT_EQ(archive.extractFileData(QStringLiteral("folder/inner.txt")), QByteArray("inner"));
    const QByteArray empty = archive.extractFileData(QStringLiteral("empty"));
    // An empty entry gives an empty array that is not null, because null is what a failed
    // extraction returns. Callers tell the two apart by isNull().
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(archive.extractFileData(QStringLiteral("second")), QByteArray("2"));

    Error error;
    EXPECT_TRUE(archive.extractFileData(QStringLiteral("missing"), &error).isNull());
    EXPECT_EQ(error.code(), ArchiveErrorMissingEntry);
    EXPECT_FALSE(error.localizedFailureReason().isEmpty());
    EXPECT_TRUE(archive.UnzipCloseFile());
    // The entry was readable a moment ago, so null here comes from the closed archive and not from
    // the entry.
    EXPECT_TRUE(archive.extractFileData(QStringLiteral("second")).isNull());
}

TEST(UnzipArchive, EntriesAroundTheReadWindowComeBackWholeInAnyOrder)
{
    // Entries smaller and larger than what is read from the file at once, incompressible so
    // that their stored bytes are as long, read backwards as well as forwards.
    QTemporaryDir dir;
    QList<RawEntry> entries;
    NoiseBytes noise(12345);
    // 65535, 65536 and 65537 lie one below, on and one above 64 KiB, where an error by one byte at
    // a window edge would show. 300000 spans several such blocks.
    for (const qsizetype size : {0, 1, 65535, 65536, 65537, 300000})
        entries.append({"sized/" + QByteArray::number(size), noise(size)});
    // Sizes run from 0 to 96 and start over, so the entries 0, 97 and 194 are empty. Many of these
    // small entries fit into one 64 KiB stretch of the file.
    for (int index = 0; index < 200; ++index)
        entries.append({"small/" + QByteArray::number(index), noise(index % 97)});
    const QString path = writeBytes(dir, QStringLiteral("window.zip"), rawZip(dir, entries));
    UnzipArchive archive;
    ASSERT_TRUE(archive.UnzipOpenFile(path));
    // There are 206 entries, so this visits 205, 202 and so on down to 1, jumping backwards over
    // two entries each time.
    for (qsizetype index = entries.size() - 1; index >= 0; index -= 3) {
        const RawEntry &entry = entries.at(index);
        EXPECT_EQ(archive.extractFileData(QString::fromLatin1(entry.name)), entry.data)
            << entry.name.constData();
    }
    // The same open archive is used again, so this pass starts from whatever position and buffer
    // the backward pass left behind.
    for (const RawEntry &entry : std::as_const(entries))
        EXPECT_EQ(archive.extractFileData(QString::fromLatin1(entry.name)), entry.data)
            << entry.name.constData();
}

TEST(UnzipArchive, DamagedTruncatedAndForeignFilesGiveErrors)
{
    QTemporaryDir dir;
    const QByteArray valid = rawZip(dir, {{"entry", QByteArray("some text ").repeated(500)}});
    QByteArray corrupted = valid;
    // Skips the 30 fixed bytes of the local header and the 5 bytes of the name "entry", then
    // changes a byte 20 bytes into the compressed data. Renaming the entry means changing the 5.
    corrupted[localHeader(corrupted, 0) + 30 + 5 + 20] ^= 0x55;
    QByteArray badCrc = valid;
    // The checksum sits at offset 14 of the local header and 16 of the central one. The compressed
    // data stays intact and inflates normally, so only comparing the checksum can reveal this
    // case.
    patch32(badCrc, localHeader(badCrc, 0) + 14, 0x12345678);
    patch32(badCrc, centralHeader(badCrc, 0) + 16, 0x12345678);

    // Some of these may already fail to open, others only when the entry is read. Cutting 10 bytes
    // leaves part of the 22-byte end record, and the central directory case keeps just 10 bytes of
    // the first central header.
    const struct
    {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"bare xml", QByteArray("<?xml version=\"1.0\"?><orvella-mindmaps/>")},
        {"signature only", QByteArray("PK\x03\x04garbage", 11)},
        {"truncated to half", valid.left(valid.size() / 2)},
        {"end record cut", valid.left(valid.size() - 10)},
        {"central directory cut", valid.left(centralHeader(valid, 0) + 10)},
        {"corrupted data", corrupted},
        {"checksum mismatch", badCrc},
    };
    for (const auto &c : cases) {
        const QString path = writeBytes(dir, QStringLiteral("damaged.zip"), c.bytes);
        UnzipArchive archive;
        Error error;
        QByteArray data;
        // Whichever step fails fills the same error. If opening fails, data keeps its initial null
        // value, so the checks below hold for both ways of failing.
        if (archive.UnzipOpenFile(path, &error))
            data = archive.extractFileData(QStringLiteral("entry"), &error);
        EXPECT_TRUE(data.isNull()) << c.label;
        EXPECT_FALSE(error.isNull()) << c.label;
        EXPECT_TRUE(error.code() == ArchiveErrorCannotOpen || error.code() == ArchiveErrorDamaged)
            << c.label << " " << error.code();
        // Extracting to a folder is tried even when opening has failed; it must then return false
        // and set an error of its own, hence the separate variable.
        Error folderError;
        EXPECT_FALSE(
            archive.UnzipFileTo(dir.filePath(QStringLiteral("out")), 2, true, &folderError))
            << c.label;
        EXPECT_FALSE(folderError.isNull()) << c.label;
    }

    // A FIFO would block a reader for good.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Nothing ever writes to this pipe, so the test finishes only if the open call turns it down
    // without waiting.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    UnzipArchive archive;
    Error error;
    EXPECT_FALSE(archive.UnzipOpenFile(fifo, &error));
    EXPECT_EQ(error.code(), ArchiveErrorCannotOpen);
}

TEST(UnzipArchive, DeclaredSizesAreCappedAndChecked)
{
    QTemporaryDir dir;
    Error error;

    // A declared size beyond the entry limit is refused before anything is allocated.
    QByteArray huge = rawZip(dir, {{"huge", "small"}});
    // 0x7FFFFFF0 is 2147483632, 16 below 2^31. It still fits a signed 32-bit integer, so the
    // refusal has to come from the size limit and not from a value that turned negative.
    patchDeclaredSize(huge, 0, 0x7FFFFFF0);
    UnzipArchive hugeArchive;
    ASSERT_TRUE(hugeArchive.UnzipOpenFile(writeBytes(dir, QStringLiteral("huge.zip"), huge)));
    EXPECT_TRUE(hugeArchive.extractFileData(QStringLiteral("huge"), &error).isNull());
    EXPECT_EQ(error.code(), ArchiveErrorTooLarge);
    // Cleared so that the next check can't pass on the code left by the previous call. The same
    // reset precedes the later calls in this test.
    error = Error();
    EXPECT_FALSE(hugeArchive.UnzipFileTo(dir.filePath(QStringLiteral("h")), 2, true, &error));
    EXPECT_EQ(error.code(), ArchiveErrorTooLarge);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("h/huge"))));

    // A bomb that declares less than it inflates to yields an error, not the extra data.
    QByteArray bomb = rawZip(dir, {{"bomb", QByteArray(1 << 20, '\0')}});
    // The entry holds 1048576 zero bytes but now claims 16.
    patchDeclaredSize(bomb, 0, 16);
    UnzipArchive bombArchive;
    ASSERT_TRUE(bombArchive.UnzipOpenFile(writeBytes(dir, QStringLiteral("bomb.zip"), bomb)));
    error = Error();
    EXPECT_TRUE(bombArchive.extractFileData(QStringLiteral("bomb"), &error).isNull());
    EXPECT_EQ(error.code(), ArchiveErrorDamaged);

    // Entries just under the entry limit still add up to the archive's total limit.
    QList<RawEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries.append({"part" + QByteArray::number(i), "x"});
    QByteArray parts = rawZip(dir, entries);
    // Each part really holds one byte but claims 500 MiB. Four of them make 2000 MiB and five make
    // 2500 MiB, and the expectations below place the total limit between those sums.
    for (int i = 0; i < 5; ++i)
        patchDeclaredSize(parts, i, quint32(500) * 1024 * 1024);
    const QString partsPath = writeBytes(dir, QStringLiteral("parts.zip"), parts);
    UnzipArchive partsArchive;
    ASSERT_TRUE(partsArchive.UnzipOpenFile(partsPath));
    error = Error();
    EXPECT_FALSE(partsArchive.UnzipFileTo(dir.filePath(QStringLiteral("p")), 2, true, &error));
    EXPECT_EQ(error.code(), ArchiveErrorTooLarge);
    // The first part alone would be within the limits, so its absence shows that the total is
    // checked before files are written.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("p/part0"))));
    // Single extractions count towards the total as well. The first four pass the size checks and
    // fail only because one byte is not 500 MiB, while the fifth goes over the total and gets the
    // other code. The order of the calls therefore matters, and the refused folder extraction
    // above must not have used up the total.
    for (int i = 0; i < 4; ++i) {
        error = Error();
        partsArchive.extractFileData("part" + QString::number(i), &error);
        EXPECT_EQ(error.code(), ArchiveErrorDamaged);
    }
    error = Error();
    EXPECT_TRUE(partsArchive.extractFileData(QStringLiteral("part4"), &error).isNull());
    EXPECT_EQ(error.code(), ArchiveErrorTooLarge);
}

TEST(UnzipArchive, EncryptedEntriesAreRefused)
{
    QTemporaryDir dir;
    QByteArray zip = rawZip(dir, {{"secret", "data"}});
    // Bit 0 of the flags word marks an entry as encrypted. The word is at offset 6 in the local
    // header and 8 in the central one, and its low byte comes first. The data itself stays
    // unencrypted, so the refusal must rest on the flag.
    zip[localHeader(zip, 0) + 6] = char(zip[localHeader(zip, 0) + 6] | 1);
    zip[centralHeader(zip, 0) + 8] = char(zip[centralHeader(zip, 0) + 8] | 1);
    UnzipArchive archive;
    ASSERT_TRUE(archive.UnzipOpenFile(writeBytes(dir, QStringLiteral("e.zip"), zip)));
    Error error;
    EXPECT_TRUE(archive.extractFileData(QStringLiteral("secret"), &error).isNull());
    EXPECT_EQ(error.code(), ArchiveErrorUnsupportedEntry);
}

TEST(UnzipArchive, EntriesNeverLeaveTheTargetFolder)
{
    // Covers parent steps with either slash, an absolute path, a drive letter, single-dot and
    // empty path parts, and a placeholder that receives a NUL below. Even names that would resolve
    // inside the target, such as "./evil", are refused.
    const char *names[] = {"../evil", "/abs",    "a\\..\\..\\evil", "C:/evil", "a/../../evil",
                           "./evil",  "a//evil", "a/./evil",        "aXevil"};
    for (const char *name : names) {
        QTemporaryDir dir;
        // The harmless entry comes first on purpose: the empty target checked below proves that
        // one bad name stops the whole extraction before any entry is written.
        QByteArray zip = rawZip(dir, {{"harmless.txt", "ok"}, {name, "bad"}});
        if (QByteArray(name) == "aXevil") {
            // A NUL inside the stored name.
            const qsizetype at = zip.lastIndexOf("aXevil");
            // The last occurrence of the name is the one in the central directory, so the local
            // header keeps its X.
            zip[at + 1] = '\0';
        }
        // The target lies two levels deep, so a name that climbs out still lands inside the
        // temporary folder. From here "../evil" would become deep/evil, which is checked below
        // together with the level above.
        const QString target = dir.filePath(QStringLiteral("deep/target"));
        ASSERT_TRUE(QDir().mkpath(target));
        UnzipArchive archive;
        ASSERT_TRUE(archive.UnzipOpenFile(writeBytes(dir, QStringLiteral("evil.zip"), zip)));
        Error error;
        EXPECT_FALSE(archive.UnzipFileTo(target, 2, true, &error)) << name;
        EXPECT_EQ(error.code(), ArchiveErrorUnsafeEntryName) << name;
        EXPECT_TRUE(QDir(target).isEmpty()) << name;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("deep/evil")))) << name;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil")))) << name;
        EXPECT_EQ(archive.unzippedFiles(), 0);
    }
}

TEST(UnzipArchive, FolderExtractionNeverWritesThroughLinks)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(outside));
    // The first link stands for a folder on the way to an entry, the second for the file itself.
    // The second one dangles, as victim does not exist, so writing through it would create a file
    // in outside.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/sub")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/victim"), target + QStringLiteral("/x")));

    for (const char *name : {"sub/file.txt", "x"}) {
        UnzipArchive archive;
        ASSERT_TRUE(archive.UnzipOpenFile(
            writeBytes(dir, QStringLiteral("l.zip"), rawZip(dir, {{name, "bad"}}))));
        Error error;
        // Mode 2 replaces existing files, so a refusal here can't be mistaken for a file kept
        // because of the overwrite mode.
        EXPECT_FALSE(archive.UnzipFileTo(target, 2, true, &error)) << name;
        EXPECT_EQ(error.code(), ArchiveErrorUnsafeEntryName) << name;
        EXPECT_TRUE(QDir(outside).isEmpty()) << name;
    }
}

TEST(UnzipArchive, FolderExtractionHonoursOverwriteModesAndCountsFiles)
{
    QTemporaryDir dir;
    // ZIP times have a resolution of two seconds. The even 10 survives the round trip, so the
    // extracted file's date can be compared exactly.
    const QDateTime entryDate(QDate(2020, 5, 6), QTime(7, 8, 10), Qt::LocalTime);
    const QString zipPath = dir.filePath(QStringLiteral("tree.zip"));
    {
        ZipArchive writer;
        ASSERT_TRUE(writer.CreateZipFile2(zipPath));
        ASSERT_TRUE(writer.addDataToZip("archived", entryDate, QStringLiteral("f.txt")));
        // A name ending in a slash makes a folder entry. It is created on extraction but not
        // counted, which is why the first run reports 2 for three entries.
        ASSERT_TRUE(writer.addDataToZip("", entryDate, QStringLiteral("d/")));
        ASSERT_TRUE(writer.addDataToZip("inner", entryDate, QStringLiteral("d/e/g.txt")));
        ASSERT_TRUE(writer.CloseZipFile2());
    }
    const QString target = dir.filePath(QStringLiteral("out"));
    const QString file = target + QStringLiteral("/f.txt");
    UnzipArchive archive;
    ASSERT_TRUE(archive.UnzipOpenFile(zipPath));
    ASSERT_TRUE(archive.UnzipFileTo(target, 0, true));
    EXPECT_EQ(archive.unzippedFiles(), 2);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/d")).isDir());
    EXPECT_EQ(QFileInfo(file).lastModified(), entryDate);

    const auto rewrite = [&](const QDateTime &modified) {
        QFile local(file);
        ASSERT_TRUE(local.open(QIODevice::WriteOnly));
        local.write("local");
        // Flushed before the date is set, because text still in the buffer would be written on
        // closing and move the modification time to now.
        local.flush();
        local.setFileTime(modified, QFileDevice::FileModificationTime);
    };
    const auto contents = [&] {
        QFile local(file);
        return local.open(QIODevice::ReadOnly) ? local.readAll() : QByteArray();
    };
    const QDateTime newer = entryDate.addDays(1);
    const QDateTime older = entryDate.addDays(-1);
    // Mode 0 keeps an existing file, mode 1 replaces it only if it is older than the entry, and
    // mode 2 replaces it regardless. The count adds up over all runs of one archive object: it
    // stays 2 for the first two steps, becomes 3 when f.txt is replaced, and 5 when mode 2 writes
    // both files. d/e/g.txt keeps the entry's own date, so mode 1 skips it.
    const struct
    {
        int mode;
        QDateTime localDate;
        QByteArray expected;
        qint64 count;
    } steps[] = {
        {0, older, "local", 2},
        {1, newer, "local", 2},
        {1, older, "archived", 3},
        {2, newer, "archived", 5},
    };
    for (const auto &step : steps) {
        rewrite(step.localDate);
        ASSERT_TRUE(archive.UnzipFileTo(target, step.mode, true)) << step.mode;
        EXPECT_EQ(contents(), step.expected) << step.mode;
        EXPECT_EQ(archive.unzippedFiles(), step.count) << step.mode;
    }
}

TEST(UnzipArchive, AFullDiskFailsTheExtractionWithoutACutFile)
{
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("doc.zip"));
    QByteArray picture(4000, '\0');
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) % 251);
    {
        ZipArchive writer;
        ASSERT_TRUE(writer.CreateZipFile2(zipPath));
        ASSERT_TRUE(writer.addDataToZip(picture, QDateTime::currentDateTime(),
                                        QStringLiteral("images/a.png")));
        ASSERT_TRUE(writer.CloseZipFile2());
    }
    const QString target = dir.filePath(QStringLiteral("out"));
    // The folder is made beforehand, so creating it can't be the step that fails.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/images")));

    // The entry fits the save file's buffer, and only the write of its last bytes fails.
    UnzipArchive archive;
    ASSERT_TRUE(archive.UnzipOpenFile(zipPath));
    Error error;
    bool extracted = false;
    {
        // The block limits this object's lifetime to the extraction. The archive is written before
        // it and the results are checked after it, which is why extracted is declared outside.
        const FullDisk disk(1000);
        ASSERT_TRUE(disk.isActive());
        extracted = archive.UnzipFileTo(target, 2, true, &error);
    }

    EXPECT_FALSE(extracted);
    EXPECT_FALSE(error.isNull());
    // A failed write must not leave a shortened file under the final name, nor count as an
    // extracted file.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/images/a.png")));
    EXPECT_EQ(archive.unzippedFiles(), 0);
}
