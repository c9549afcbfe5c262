/*
 * Writes archives into a temporary folder and reads them back through minizip, through
 * UnzipArchive or as raw bytes. Apart from the entries themselves, the tests pin down when the
 * target path changes: only a successful close, explicit or on destruction, puts the new archive
 * there, while a discard or a failed write leaves the previous file and nothing beside it. The
 * tests of a full disk keep a FullDisk object in an inner block, so that the limit covers the
 * writing and is gone before the results are checked.
 */
#include "core/support/ZipArchive.h"
#include "core/support/DataUtils.h"
#include "core/support/UnzipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <minizip/unzip.h>

#include "core/support/FullDisk.h"
#include "core/support/NoiseBytes.h"

#include <gtest/gtest.h>

namespace {

// A missing file and an empty one both give an empty array, so a comparison with "previous" fails
// for either.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ZipArchive, WritesDeflatedUtf8EntriesWithLocalDateFields)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.zip"));
    // The date fields of a ZIP entry have no time zone, hence local time. They count seconds in
    // steps of two, so an even second is needed to read back the same.
    const QDateTime date(QDate(2021, 3, 4), QTime(5, 6, 8), Qt::LocalTime);
    const QString name = QString::fromUtf8("bilder/gr\xC3\xBC\xC3\x9F.txt");
    const QByteArray text = QByteArray("hello ").repeated(200);
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.CreateZipFile2(path));
        EXPECT_TRUE(archive.addDataToZip(text, date, name));
        // Data that is empty but not null makes a valid entry, while null data is refused on the
        // next line.
        EXPECT_TRUE(archive.addDataToZip(QByteArray(""), QDateTime(), QStringLiteral("undated")));
        EXPECT_FALSE(archive.addDataToZip(QByteArray(), date, QStringLiteral("null")));
        EXPECT_TRUE(archive.CloseZipFile2());
        // A second close and an entry after closing are refused with false.
        EXPECT_FALSE(archive.CloseZipFile2());
        EXPECT_FALSE(archive.addDataToZip(text, date, QStringLiteral("closed")));
    }

    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    ASSERT_NE(zip, nullptr);
    unz_global_info64 global {};
    ASSERT_EQ(unzGetGlobalInfo64(zip, &global), UNZ_OK);
    // The two refused entries must not have left a record behind.
    EXPECT_EQ(global.number_entry, 2u);
    EXPECT_EQ(global.size_comment, 0u);
    ASSERT_EQ(unzGoToFirstFile(zip), UNZ_OK);
    unz_file_info64 info {};
    char entryName[256] = {};
    ASSERT_EQ(
        unzGetCurrentFileInfo64(zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0),
        UNZ_OK);
    EXPECT_EQ(QString::fromUtf8(entryName), name);
    EXPECT_EQ(info.compression_method, uLong(Z_DEFLATED));
    EXPECT_LT(info.compressed_size, info.uncompressed_size);
    // Bit 0x800 marks the name as UTF-8, and bit 0x1 would mark the entry as encrypted.
    EXPECT_TRUE(info.flag & 0x800);
    EXPECT_FALSE(info.flag & 0x1);
    EXPECT_EQ(info.size_file_extra, 0u);
    EXPECT_EQ(info.size_file_comment, 0u);
    EXPECT_EQ(info.tmu_date.tm_year, 2021u);
    // Months count from 0 here, so March is 2.
    EXPECT_EQ(info.tmu_date.tm_mon, 2u);
    EXPECT_EQ(info.tmu_date.tm_mday, 4u);
    EXPECT_EQ(info.tmu_date.tm_hour, 5u);
    EXPECT_EQ(info.tmu_date.tm_min, 6u);
    EXPECT_EQ(info.tmu_date.tm_sec, 8u);
    // All-zero fields: day 0 of month 1 of 1980 in the DOS form.
    ASSERT_EQ(unzGoToNextFile(zip), UNZ_OK);
    ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    // The upper half holds the day in its low five bits, the month from bit 5 and the years since
    // 1980 from bit 9: 1 << 5 is 0x20.
    EXPECT_EQ(info.dosDate >> 16, 0x20u);
    unzClose(zip);

    UnzipArchive reader;
    ASSERT_TRUE(reader.UnzipOpenFile(path));
    EXPECT_EQ(reader.extractFileData(name), text);
}

TEST(ZipArchive, EntriesOfEverySizeAroundWhatIsHeldBeforeWritingReadBackWhole)
{
    // Tiny entries by the thousand, and big ones, incompressible or not, on either side of the
    // megabyte the archive holds before it writes: each entry's header is filled in afterwards,
    // wherever its start went.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.zip"));
    NoiseBytes noise(7);
    QList<std::pair<QString, QByteArray>> entries;
    // Sizes run from 0 to 149, each 20 times. Those of size 0 must be accepted too, as each
    // addition is asserted below.
    for (int index = 0; index < 3000; ++index)
        entries.append({QStringLiteral("small/%1").arg(index), noise(index % 150)});
    const qsizetype megabyte = 1024 * 1024;
    for (const qsizetype size : {megabyte - 30, megabyte, megabyte + 30, 3 * megabyte}) {
        entries.append({QStringLiteral("noise/%1").arg(size), noise(size)});
        entries.append({QStringLiteral("plain/%1").arg(size), QByteArray(size, 'a')});
        // A tiny entry after each big one checks that writing goes on at the right place after the
        // held data was passed on.
        entries.append({QStringLiteral("after/%1").arg(size), noise(7)});
    }
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.CreateZipFile2(path));
        for (const auto &[name, data] : std::as_const(entries))
            ASSERT_TRUE(archive.addDataToZip(data, QDateTime(), name));
        ASSERT_TRUE(archive.CloseZipFile2());
    }
    UnzipArchive reader;
    ASSERT_TRUE(reader.UnzipOpenFile(path));
    QStringList names;
    ASSERT_TRUE(reader.readContainedFiles(names));
    EXPECT_EQ(names.size(), entries.size());
    for (const auto &[name, data] : std::as_const(entries))
        ASSERT_EQ(reader.extractFileData(name), data) << qPrintable(name);

    // The same entries compressed together on several threads make the same archive; an entry
    // without data or name is left out and said so.
    const QString together = dir.filePath(QStringLiteral("together.zip"));
    QList<std::pair<QString, QByteArray>> withRefused = entries;
    // The second insertion counts positions in the list that already grew by one, so the refused
    // entries end up at 5 and 9, where the results are looked up.
    withRefused.insert(5, {QStringLiteral("no data"), QByteArray()});
    withRefused.insert(9, {QString(), QByteArray("no name")});
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.CreateZipFile2(together));
        // The result has one flag for each entry passed in, refused ones included, in the same
        // order.
        const QList<bool> added = archive.addDataListToZip(withRefused, QDateTime());
        ASSERT_EQ(added.size(), withRefused.size());
        EXPECT_EQ(added.count(false), 2);
        EXPECT_FALSE(added.at(5));
        EXPECT_FALSE(added.at(9));
        ASSERT_TRUE(archive.CloseZipFile2());
    }
    // Compares whole files, so the order of entries must not depend on which thread finishes
    // first. EXPECT_TRUE keeps megabytes of data out of a failure message.
    EXPECT_TRUE(readAll(together) == readAll(path));
}

TEST(ZipArchive, PreviousFileSurvivesUntilTheArchiveIsClosedCleanly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.ovmx"));
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous");
    previous.close();

    {
        ZipArchive archive;
        ASSERT_TRUE(archive.CreateZipFile2(path));
        EXPECT_TRUE(archive.addDataToZip("x", QDateTime(), QStringLiteral("x")));
        // The entry was accepted, yet the path still shows the old content while the archive is
        // open.
        EXPECT_EQ(readAll(path), QByteArray("previous"));
        archive.discardZipFile();
    }
    EXPECT_EQ(readAll(path), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("doc.ovmx")});

    {
        // Releasing an open archive closes it and puts it in place.
        ZipArchive archive;
        ASSERT_TRUE(archive.CreateZipFile2(path));
        // A file that cannot be read is reported and does not spoil the archive, which still takes
        // the next one.
        EXPECT_FALSE(archive.addFileToZip(dir.filePath(QStringLiteral("missing")),
                                          QStringLiteral("missing")));
        // Adds the very file the archive will replace. This works because the old content stays at
        // the path until closing.
        EXPECT_TRUE(archive.addFileToZip(path, QStringLiteral("previous.bin")));
    }
    EXPECT_TRUE(isZipFile(path));
    UnzipArchive reader;
    ASSERT_TRUE(reader.UnzipOpenFile(path));
    EXPECT_EQ(reader.extractFileData(QStringLiteral("previous.bin")), QByteArray("previous"));

    ZipArchive nowhere;
    EXPECT_FALSE(nowhere.CreateZipFile2(dir.filePath(QStringLiteral("no/such/folder/a.zip"))));
}

TEST(ZipArchive, FullDiskFailsEveryEntryAndKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.ovmx"));
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous");
    previous.close();
    // Noise hardly compresses, so a megabyte of it cannot fit into the 64 KiB the disk will take.
    const QByteArray noise = NoiseBytes(1)(1024 * 1024);

    // The disk is full after 64 KiB. Entries opened after the first failure must not leave
    // minizip's records behind, which the leak checker would report.
    QList<bool> stored;
    // Starts as true so that the check below passes only if closing was reached and failed.
    bool closed = true;
    {
        // Declared before the archive and so destroyed after it: the archive's destructor still
        // runs with the disk full.
        const FullDisk disk(64 * 1024);
        ASSERT_TRUE(disk.isActive());
        ZipArchive archive;
        if (archive.CreateZipFile2(path)) {
            stored.append(archive.addDataToZip(noise, QDateTime(), QStringLiteral("noise.bin")));
            for (int i = 0; i < 3; ++i)
                stored.append(archive.addDataToZip(
                    "x", QDateTime(),
                    QStringLiteral("images/0123456789abcdef0123456789abcdef0123456%1.png").arg(i)));
            closed = archive.CloseZipFile2();
        }
    }

    // Four results also prove that the archive could be created and that the failure came later,
    // while writing.
    EXPECT_EQ(stored, QList<bool>({false, false, false, false}));
    EXPECT_FALSE(closed);
    EXPECT_EQ(readAll(path), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("doc.ovmx")});
}

TEST(ZipArchive, ADiskFullAnywhereInTheArchiveNeverCommitsACutFile)
{
    // Small enough to sit in the save file's buffer until the archive closes: the disk fills at
    // every byte of it in turn.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.ovmx"));
    // The chain stops at the first step that fails, and the archive is then released before the
    // lambda returns, still within the caller's limit.
    const auto writeArchive = [&path] {
        ZipArchive archive;
        return archive.CreateZipFile2(path)
            && archive.addDataToZip("topic", QDateTime(), QStringLiteral("document/mindmap.xml"))
            && archive.CloseZipFile2();
    };
    ASSERT_TRUE(writeArchive());
    const QByteArray complete = readAll(path);
    ASSERT_GT(complete.size(), 100);

    QList<qsizetype> cut;
    // Runs up to one byte less than the complete archive, so there is never enough room and no
    // round may succeed.
    for (qsizetype room = 0; room < complete.size(); ++room) {
        // Put back in each round and closed before the limit starts, so that its own eight bytes
        // do not run into it.
        QFile previous(path);
        if (!previous.open(QIODevice::WriteOnly) || previous.write("previous") != 8)
            break;
        previous.close();
        bool closed = false;
        {
            const FullDisk disk {rlim_t(room)};
            ASSERT_TRUE(disk.isActive());
            closed = writeArchive();
        }
        // Sizes are collected instead of stopping at the first, so that the message can give their
        // number and the smallest.
        if (closed || readAll(path) != QByteArray("previous"))
            cut.append(room);
    }
    EXPECT_TRUE(cut.isEmpty()) << "committed with room for " << cut.size() << " sizes, first "
                               << (cut.isEmpty() ? 0 : cut.first());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("doc.ovmx")});
}
