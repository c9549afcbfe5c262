/*
 * Checks the byte and file helpers: digests, text encodings, zip detection, guarded reading,
 * random data and atomic writing. Results are compared with known vectors or with files written
 * into a temporary folder. Null and empty are kept apart throughout, as null stands for failure or
 * absent input and empty for a valid result without bytes. The write tests lower the process's
 * file size limit to make a write fail midway, and must restore it before they go on.
 */
#include "FullDisk.h"

#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

namespace {

// Returns the path after the local QFile has closed, so the bytes are flushed before a caller
// reads them. EXPECT is used because ASSERT cannot return from a function that yields a value.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(DataUtils, DigestsMatchPublishedVectors)
{
    const QByteArray abc("abc");
    EXPECT_EQ(stringByHexEncoding(MD5(abc)), QLatin1String("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(stringByHexEncoding(SHA1(abc)),
              QLatin1String("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_EQ(stringByHexEncoding(SHA256(abc)),
              QLatin1String("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    // The full length is checked, but just the first 8 bytes of the digest, as 16 hex digits.
    const QByteArray sha512 = SHA512(abc);
    EXPECT_EQ(sha512.size(), 64);
    EXPECT_TRUE(stringByHexEncoding(sha512).startsWith(QLatin1String("DDAF35A193617ABA")));
    // A null array still hashes, as input of length zero.
    EXPECT_EQ(MD5(QByteArray()).size(), 16);
}

TEST(DataUtils, HexEncodingIsUpperCaseInByteOrder)
{
    EXPECT_EQ(stringByHexEncoding(QByteArray("\x0A\xFF", 2)), QLatin1String("0AFF"));
    // The explicit length matters: without it the zero byte would end the literal and leave an
    // empty array.
    EXPECT_EQ(stringByHexEncoding(QByteArray("\x00\x01", 2)), QLatin1String("0001"));
    EXPECT_TRUE(stringByHexEncoding(QByteArray("")).isEmpty());
}

TEST(DataUtils, UrlSafeBase64HasNoPaddingAndUsesDashUnderscore)
{
    // 0xFB is 11111011: its first six bits are 62, written as a dash, and the remaining 11 padded
    // with zeros is 48, written as w. Two 0xFF bytes give 63, 63 and 60, hence "__8". Standard
    // Base64 would use plus and slash there and add equals signs at the end.
    const struct
    {
        QByteArray data;
        const char *expected;
    } cases[] = {
        {QByteArray("abc"), "YWJj"},
        {QByteArray("\xFB", 1), "-w"},
        {QByteArray("\xFF\xFF", 2), "__8"},
        {QByteArray("abcd"), "YWJjZA"},
        {QByteArray("\xFB\xFF\xBF", 3), "-_-_"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stringByBase64UrlSafeEncoding(c.data), QLatin1String(c.expected)) << c.expected;
    const QString empty = stringByBase64UrlSafeEncoding(QByteArray(""));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

TEST(DataUtils, Utf8BomIsPrefixedOnlyToNonEmptyData)
{
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // last escape.
    EXPECT_EQ(prefixUTF8BOM(QByteArray("a")),
              QByteArray("\xEF\xBB\xBF"
                         "a"));
    const QByteArray empty = prefixUTF8BOM(QByteArray(""));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    // Null stays null and empty stays empty; neither turns into a lone mark of three bytes.
    EXPECT_TRUE(prefixUTF8BOM(QByteArray()).isNull());
}

TEST(DataUtils, ZipSignatureNeedsFourLeadingBytes)
{
    // Four bytes are the least that can match, and their order counts. PK 05 06, which opens an
    // archive without entries, is not accepted.
    const struct
    {
        QByteArray data;
        bool expected;
    } cases[] = {
        {QByteArray(), false},
        {QByteArray("P"), false},
        {QByteArray("PK\x03", 3), false},
        {QByteArray("PK\x03\x04", 4), true},
        {QByteArray("PK\x03\x04\x14\x00", 6), true},
        {QByteArray("PK\x05\x06", 4), false},
        {QByteArray("\x04\x03KP", 4), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasPKZIPSignature(c.data), c.expected) << c.data.toHex().constData();
}

TEST(DataUtils, IsZipFileReadsTheFileHead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(isZipFile(writeFile(dir, "a.zip", QByteArray("PK\x03\x04more", 8))));
    EXPECT_FALSE(isZipFile(writeFile(dir, "short", QByteArray("PK\x03", 3))));
    EXPECT_FALSE(isZipFile(writeFile(dir, "text", "<?xml version=\"1.0\"?>")));
    // A missing file, a folder and a null path answer false, so callers need no check of their own
    // beforehand.
    EXPECT_FALSE(isZipFile(dir.filePath("missing")));
    EXPECT_FALSE(isZipFile(dir.path()));
    EXPECT_FALSE(isZipFile(QString()));
}

TEST(DataUtils, FilesThatAreNotRegularAreNotOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Opening a FIFO without a writer would block.
    const QString fifo = dir.filePath("fifo");
    // If the type were not checked before opening, the test would hang here instead of failing.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(isZipFile(fifo));
    EXPECT_TRUE(md5OfFile(fifo).isNull());

    // Reading whole files: special files are refused at once, sizes are capped, links followed.
    const QString map = writeFile(dir, "map", QByteArray(1000, 'm'));
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(map, link));
    // A file of the system: regular, a size of 0, and data without end.
    const QString system = dir.filePath("system.ovmx");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), system));
    // Sparse: no disk taken, and never read.
    const QString sparse = dir.filePath("sparse");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The cast comes before the shift because 100 << 30 does not fit in an int; the result is
        // 107374182400 bytes.
        ASSERT_TRUE(file.resize(qint64(100) << 30));
    }
    // The flag "special" marks paths whose type alone rules them out. The pagemap link is not one
    // of them: it reports itself as a regular file, and just reading past its stated size of 0
    // exposes it, so its kind is NotOrdinaryFile while the flag is false. The map row sets the cap
    // one byte below the file's 1000.
    const struct
    {
        QString path;
        qint64 cap;
        const char *reason;
        bool special;
        FileReadFailure::Kind kind;
    } cases[] = {
        {fifo, 1000, "is a named pipe, not a regular file", true, FileReadFailure::NotOrdinaryFile},
        {dir.path(), 1000, "is a folder, not a regular file", true,
         FileReadFailure::NotOrdinaryFile},
        {QStringLiteral("/dev/null"), 1000, "is a device, not a regular file", true,
         FileReadFailure::NotOrdinaryFile},
        {system, qint64(1) << 30, "keeps giving data beyond its size of 0 bytes", false,
         FileReadFailure::NotOrdinaryFile},
        {map, 999, "is too large (1000 bytes, at most 999)", false, FileReadFailure::TooLarge},
        {sparse, qint64(1) << 30, "is too large (107374182400 bytes", false,
         FileReadFailure::TooLarge},
        {dir.filePath("missing"), 1000, "cannot read", false, FileReadFailure::Unreadable},
    };
    for (const auto &test : cases) {
        QString reason;
        FileReadFailure failure;
        EXPECT_TRUE(readRegularFile(test.path, test.cap, 30, &reason, &failure).isNull())
            << test.reason;
        EXPECT_TRUE(reason.contains(QLatin1String(test.reason))) << reason.toStdString();
        EXPECT_EQ(failure.kind, test.kind) << test.reason;
        // This check judges the type and nothing else, so oversized and missing files pass it and
        // are refused later by the read.
        EXPECT_EQ(regularFileProblem(test.path).isEmpty(), !test.special) << test.reason;
    }
    FileReadFailure tooLarge;
    // The reason may be left out; the failure record still carries both numbers, so a caller can
    // word its own message.
    readRegularFile(sparse, 1000, 30, nullptr, &tooLarge);
    EXPECT_EQ(tooLarge.size, qint64(100) << 30);
    EXPECT_EQ(tooLarge.limit, 1000);
    // The cap is inclusive: 1000 bytes pass a cap of 1000. The link is followed to its regular
    // target.
    EXPECT_EQ(readRegularFile(link, 1000, 30), QByteArray(1000, 'm'));
    // An empty file is a successful read, so it must differ from the null that reports failure.
    const QByteArray empty = readRegularFile(writeFile(dir, "empty", QByteArray()), 10, 30);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(DataUtils, Md5OfFileIsUpperCaseHexOrNullWhenUnreadable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(md5OfFile(writeFile(dir, "abc", "abc")),
              QLatin1String("900150983CD24FB0D6963F7D28E17F72"));
    // The digest of zero bytes, which keeps an empty file distinct from an unreadable one, where
    // the result is null.
    EXPECT_EQ(md5OfFile(writeFile(dir, "empty", QByteArray())),
              QLatin1String("D41D8CD98F00B204E9800998ECF8427E"));
    // Larger than one read chunk.
    const QByteArray big(200 * 1024, 'x');
    // The file is hashed in pieces, so the result is compared with the digest of the same 204800
    // bytes taken in one go.
    EXPECT_EQ(md5OfFile(writeFile(dir, "big", big)), stringByHexEncoding(MD5(big)));
    EXPECT_TRUE(md5OfFile(dir.filePath("missing")).isNull());
    EXPECT_TRUE(md5OfFile(dir.path()).isNull());
}

TEST(DataUtils, RandomDataHasTheLengthAndA31BitHeadPerGroup)
{
    // Lengths on both sides of 4 and 8 cover a last group of four that is cut short.
    for (const qsizetype length : {0, 1, 3, 4, 5, 7, 8}) {
        const QByteArray data = randomDataWithLength(length);
        EXPECT_EQ(data.size(), length);
    }
    EXPECT_TRUE(randomDataWithLength(-5).isEmpty());

    // 4001 bytes are 1000 groups and one extra byte. The loop looks at each group's first byte,
    // including the lone one at index 4000, which must be below 128 because its top bit is clear.
    const QByteArray data = randomDataWithLength(4001);
    for (qsizetype index = 0; index < data.size(); index += 4)
        ASSERT_LT(quint8(data.at(index)), 128) << index;
    // Two equal draws of 32 bytes are too unlikely to make this check flaky.
    EXPECT_NE(randomDataWithLength(32), randomDataWithLength(32));
}

TEST(DataUtils, AtomicWriteFailuresCarryTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(writeFileAtomically(path, "previous"));

    Error missingFolder;
    EXPECT_FALSE(
        writeFileAtomically(dir.filePath(QStringLiteral("no/such/a.txt")), "x", &missingFolder));
    // The message names the file by its last part, not by the whole path.
    EXPECT_EQ(missingFolder.localizedDescription(),
              localizedFormat(QStringLiteral("file_write_error"), {QStringLiteral("a.txt")}));
    EXPECT_FALSE(missingFolder.localizedFailureReason().isEmpty());

    Error nothing;
    // Empty data is refused before it can replace the existing file, and the reason comes from the
    // program's own texts, not from the system.
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(), &nothing));
    EXPECT_EQ(nothing.localizedFailureReason(), localized("file_nothing_to_write_error"));

    // A file size limit stands in for a full disk; its reason is not the missing folder's.
    struct sigaction ignore
    {
    };
    struct sigaction previousAction
    {
    };
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error instead, so
    // this has to happen before the limit is lowered.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previousAction), 0);
    rlimit previousLimit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    // Just the soft limit is lowered; the hard limit stays, so the process can raise the soft one
    // again without privileges.
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    Error full;
    // The result is kept and checked after the limit is lifted. An ASSERT returning earlier would
    // leave the later tests with the limit, and a test log written to a file could hit it too.
    const bool written = writeFileAtomically(path, QByteArray(1024 * 1024, 'x'), &full);
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    sigaction(SIGXFSZ, &previousAction, nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(full.localizedFailureReason().isEmpty());
    EXPECT_NE(full.localizedFailureReason(), missingFolder.localizedFailureReason());
    // The old content survives both refusals, the empty data and the write of 1 MiB against a
    // limit of 64 KiB.
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
}

TEST(DataUtils, AtomicWriteKeepsThePreviousFileAndNamesTheReason)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.ovmx"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("previous")));

    // A disk that fills up after 64 bytes: the kernel first writes part of the data.
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // With 4096 bytes to write, the failure comes after a part has been accepted, not at the first
    // byte.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Error reason;
    const bool written = writeFileAtomically(path, QByteArray(4096, 'x'), &reason);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(reason.localizedFailureReason().isEmpty());

    const QString missingFolder = folder.filePath(QStringLiteral("gone/map.ovmx"));
    EXPECT_FALSE(writeFileAtomically(missingFolder, QByteArray("data"), &reason));
    EXPECT_FALSE(reason.localizedFailureReason().isEmpty());
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(), &reason));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "previous");
    // One entry means the failed attempts left no temporary file; hidden names are listed in case
    // such a file starts with a dot.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(DataUtils, FilesWrittenTogetherAreWholeAndNeverReplaceAFile)
{
    // Flushed to the disk or not, a file is put in place whole or not at all.
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush);
        QTemporaryDir folder;
        const auto path = [&folder](const char *name) {
            return folder.filePath(QString::fromLatin1(name));
        };
        ASSERT_TRUE(writeFileAtomically(path("kept.png"), QByteArray("previous")));
        const QByteArray big(4096, 'x');
        const QList<std::pair<QString, QByteArray>> files = {
            {path("a.png"), QByteArray("first")},
            {path("kept.png"), QByteArray("replacement")},
            {path("gone/b.png"), QByteArray("no folder")},
            {path("empty.png"), QByteArray()},
            {path("big.png"), big},
        };
        // One answer per entry, in the order given. The three refusals (name taken, folder
        // missing, no data) do not stop big.png after them from being written.
        EXPECT_EQ(writeFilesAtomically(files, flush),
                  QList<bool>({true, false, false, false, true}));
        const auto contents = [](const QString &file) {
            QFile read(file);
            return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        };
        EXPECT_EQ(contents(path("a.png")), "first");
        EXPECT_EQ(contents(path("kept.png")), "previous");
        EXPECT_EQ(contents(path("big.png")), big);

        // A disk that fills while they are written: the file that does not fit is left out whole,
        // and nothing half-written stays behind.
        {
            // The limit applies to each file, not to their sum: 4 bytes fit into 1000 and 4096 do
            // not. The enclosing block lifts it before the folder is examined.
            const FullDisk disk(1000);
            ASSERT_TRUE(disk.isActive());
            EXPECT_EQ(writeFilesAtomically(
                          {{path("small.png"), QByteArray("fits")}, {path("cut.png"), big}}, flush),
                      QList<bool>({true, false}));
        }
        EXPECT_EQ(contents(path("small.png")), "fits");
        // Neither cut.png nor a hidden temporary file may show up in this list.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("a.png"), QStringLiteral("big.png"),
                               QStringLiteral("kept.png"), QStringLiteral("small.png")}));
    }
}

TEST(DataUtils, ManyFilesWrittenTogetherAndAPathNamedTwice)
{
    // Enough files to be written on several threads; a path named twice keeps its first data,
    // as writing them one after another does.
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush);
        QTemporaryDir folder;
        QList<std::pair<QString, QByteArray>> files;
        // Each file gets its own content and length, so data that lands in the wrong file is
        // noticed: p12.png holds "12" thirteen times, 26 bytes.
        for (int index = 0; index < 300; ++index)
            files.append({folder.filePath(QStringLiteral("p%1.png").arg(index)),
                          QByteArray::number(index).repeated(index + 1)});
        // Entry 150 repeats the path of entry 10. The earlier entry must win even if another
        // thread reaches the later one first, so the expected answer at 150 is false.
        files.insert(150, {files.at(10).first, QByteArray("later")});
        QList<bool> expected(files.size(), true);
        expected[150] = false;
        EXPECT_EQ(writeFilesAtomically(files, flush), expected);
        for (int index = 0; index < 300; ++index) {
            QFile read(folder.filePath(QStringLiteral("p%1.png").arg(index)));
            ASSERT_TRUE(read.open(QIODevice::ReadOnly));
            // Files are looked up by name, as the inserted entry has shifted the list positions
            // from 150 on by one.
            EXPECT_EQ(read.readAll(), QByteArray::number(index).repeated(index + 1)) << index;
        }
        // 301 entries were passed in, but two of them share a path.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 300);
    }
}
