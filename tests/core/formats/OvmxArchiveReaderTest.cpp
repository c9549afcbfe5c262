/*
 * Builds small ZIP archives, opens their bytes with OvmxArchiveReader and checks what comes out.
 * Documents are returned as bytes, or as null with an archive error code. Pictures take another
 * path: importCustomImages writes them into the folder of the CustomImageStore it is given and can
 * also put the decoded image into the store's cache, so the tests look at both places. The store
 * hears of new pictures through a virtual method, which a recording subclass turns into a list.
 * While a PictureHandoff exists, an image offered to it takes the place of decoding.
 */
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/PictureHandoff.h"
#include "core/support/DataUtils.h"
#include "core/support/PictureUtils.h"
#include "core/support/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "core/support/FullDisk.h"

#include <gtest/gtest.h>

namespace {

// The archive passes through built.zip in dir, so calls with the same directory share that file,
// while the returned bytes are independent of it. It must be closed before it is read, because a
// ZIP's central directory is written at the end. The checks are EXPECTs, as ASSERT cannot be used
// in a function that returns a value.
QByteArray zipOf(const QTemporaryDir &dir, const QList<std::pair<QString, QByteArray>> &entries)
{
    const QString path = dir.filePath(QStringLiteral("built.zip"));
    {
        ZipArchive archive;
        EXPECT_TRUE(archive.CreateZipFile2(path));
        for (const auto &[name, data] : entries)
            EXPECT_TRUE(archive.addDataToZip(data, QDateTime(), name));
        EXPECT_TRUE(archive.CloseZipFile2());
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class RecordingImageStore : public CustomImageStore
{
public:
    using CustomImageStore::CustomImageStore;
    void imageExternallyImported(const QString &hash) override { imported.append(hash); }
    QStringList imported;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(OvmxArchiveReader, FindsTheDocumentWhateverItsLetterCase)
{
    QTemporaryDir dir;
    auto reader = OvmxArchiveReader::createWithData(
        zipOf(dir, {{QStringLiteral("Document/MindMap.XML"), "<map/>"}}));
    EXPECT_EQ(reader->extractMindMapDocument(), QByteArray("<map/>"));
    Error error;
    EXPECT_TRUE(reader->extractSlidesDocument(&error).isNull());
    EXPECT_EQ(error.code(), ArchiveErrorMissingEntry);
}

TEST(OvmxArchiveReader, BareXmlIsNoContainer)
{
    const QByteArray xml("<?xml version=\"1.0\"?><orvella-mindmaps doc-version=\"3\"/>");
    EXPECT_FALSE(hasPKZIPSignature(xml));
    // Data that is no archive still gives a reader object. It lists no files, keeps its error and
    // passes the same code on when a document is asked for.
    auto reader = OvmxArchiveReader::createWithData(xml);
    EXPECT_TRUE(reader->files().isEmpty());
    EXPECT_EQ(reader->error().code(), ArchiveErrorCannotOpen);
    Error error;
    EXPECT_TRUE(reader->extractMindMapDocument(&error).isNull());
    EXPECT_EQ(error.code(), ArchiveErrorCannotOpen);
    QTemporaryDir images;
    RecordingImageStore store(images.path());
    reader->importCustomImages(&store);
    EXPECT_TRUE(store.imported.isEmpty());
    EXPECT_TRUE(QDir(images.path()).isEmpty());

    OvmxArchiveReader missing(images.filePath(QStringLiteral("none.ovmx")));
    EXPECT_TRUE(missing.files().isEmpty());
    EXPECT_TRUE(missing.extractMindMapDocument().isNull());
}

TEST(OvmxArchiveReader, ImportsOnlySafeTopLevelPicturesWithoutOverwriting)
{
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(images));
    QFile existing(images + QStringLiteral("/kept.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    // Of these ten entries only Upper.PNG and a.b.png may be written. The others are the document,
    // a name already taken, a picture in a subfolder, a text file, two names with a leading dot,
    // one with a colon and one outside the images folder.
    auto reader = OvmxArchiveReader::createWithData(
        zipOf(dir,
              {{QStringLiteral("document/mindmap.xml"), "<map/>"},
               {QStringLiteral("IMAGES/Upper.PNG"), "upper"},
               {QStringLiteral("images/a.b.png"), "dotted"},
               {QStringLiteral("images/kept.png"), "theirs"},
               {QStringLiteral("images/sub/deep.png"), "deep"},
               {QStringLiteral("images/notes.txt"), "text"},
               {QStringLiteral("images/.hidden.png"), "hidden"},
               {QStringLiteral("images/..png"), "dots"},
               {QStringLiteral("images/a:b.png"), "colon"},
               {QStringLiteral("other/x.png"), "other"}}));
    RecordingImageStore store(images);
    reader->importCustomImages(&store);
    store.imported.sort();
    // The store is told the name in its original case and without the last extension, so a.b.png
    // gives a.b. Sorting goes by character code, which puts the capital U before a. On disk the
    // name is in lower case, hence upper.png below.
    EXPECT_EQ(store.imported, (QStringList {QStringLiteral("Upper"), QStringLiteral("a.b")}));
    EXPECT_EQ(contents(store.customImageFilePath(QStringLiteral("Upper"))), QByteArray("upper"));
    EXPECT_EQ(contents(images + QStringLiteral("/kept.png")), QByteArray("mine"));
    QStringList present
        = QDir(images).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    present.sort();
    EXPECT_EQ(present,
              (QStringList {QStringLiteral("a.b.png"), QStringLiteral("kept.png"),
                            QStringLiteral("upper.png")}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("deep.png"))));
}

TEST(OvmxArchiveReader, ImportedPicturesAreHeldAsTheirFirstUseWouldDecodeThem)
{
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(images));
    QImage translucent(40, 30, QImage::Format_ARGB32);
    // The largest values are 39 * 6 = 234, 29 * 8 = 232 and, for alpha, 68 * 3 = 204, so all fit
    // in a byte. The varying alpha brings partly transparent pixels into the comparison.
    for (int y = 0; y < translucent.height(); ++y) {
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qRgba(x * 6, y * 8, 90, (x + y) * 3));
    }
    QImage wide(ThumbnailImageSizeLimit + 60, 12, QImage::Format_RGB32);
    wide.fill(Qt::darkRed);
    auto reader = OvmxArchiveReader::createWithData(
        zipOf(dir,
              {{QStringLiteral("document/mindmap.xml"), "<map/>"},
               {QStringLiteral("images/small.png"), pngData(translucent)},
               {QStringLiteral("images/wide.png"), pngData(wide)},
               {QStringLiteral("images/broken.png"), "not a picture"}}));
    CustomImageStore store(images);
    reader->importCustomImages(&store);

    // A picture within the thumbnail limit is held, equal to what decoding its file gives.
    {
        const QImage held = store.customImageCache().value(QStringLiteral("small"));
        const QImage fromFile
            = decodePictureFile(store.customImageFilePath(QStringLiteral("small")));
        // A name absent from the cache gives a null image, so without this check two failures
        // would compare as equal.
        ASSERT_FALSE(fromFile.isNull());
        EXPECT_EQ(held.format(), fromFile.format());
        EXPECT_TRUE(held == fromFile);
    }
    // A bigger one waits for its first use, which reduces it; an unreadable one is not held.
    EXPECT_FALSE(store.customImageCache().contains(QStringLiteral("wide")));
    EXPECT_FALSE(store.customImageCache().contains(QStringLiteral("broken")));
    // Has to come after the cache check for this picture, since this call is its first use. The
    // width drops from the limit plus 60 to the limit.
    EXPECT_EQ(store.customImageWithHash(QStringLiteral("wide")).width(), ThumbnailImageSizeLimit);
    // Held pictures nobody uses go with the next drop.
    store.dropUnusedImages();
    EXPECT_FALSE(store.customImageCache().contains(QStringLiteral("small")));
}

TEST(OvmxArchiveReader, PicturesHandedOverWithTheirExactBytesAreHeldWithoutDecoding)
{
    QTemporaryDir dir;
    QImage red(20, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue = red;
    blue.fill(Qt::blue);
    const QByteArray redBytes = pngData(red);
    // A stand-in no decoder would give for these bytes: holding it shows it was handed over.
    QImage handedOver(3, 3, QImage::Format_ARGB32);
    handedOver.fill(Qt::green);
    const auto archive = [&] {
        return OvmxArchiveReader::createWithData(
            zipOf(dir,
                  {{QStringLiteral("document/mindmap.xml"), "<map/>"},
                   {QStringLiteral("images/red.png"), redBytes},
                   {QStringLiteral("images/blue.png"), pngData(blue)}}));
    };
    // Each import gets its own folder, because a picture whose file already exists is not imported
    // again.
    const auto import = [&](const QString &folderName) {
        const QString images = dir.filePath(folderName);
        EXPECT_TRUE(QDir().mkpath(images));
        auto store = std::make_unique<CustomImageStore>(images);
        archive()->importCustomImages(store.get());
        return store;
    };
    {
        PictureHandoff handoff;
        ASSERT_EQ(PictureHandoff::current(), &handoff);
        // The offer is matched by content: red.png leaves the archive with the same bytes as
        // redBytes, so the 3 by 3 green image is cached in place of the 20 by 10 red one.
        handoff.offer(redBytes, handedOver);
        const auto store = import(QStringLiteral("during"));
        EXPECT_TRUE(store->customImageCache().value(QStringLiteral("red")) == handedOver);
        // Bytes nobody handed over are decoded.
        EXPECT_TRUE(store->customImageCache().value(QStringLiteral("blue")) == blue);
    }
    // Once the handoff has ended, every picture is decoded again.
    EXPECT_EQ(PictureHandoff::current(), nullptr);
    const auto store = import(QStringLiteral("after"));
    EXPECT_TRUE(store->customImageCache().value(QStringLiteral("red")) == red);
}

TEST(OvmxArchiveReader, APictureThatDoesNotFitOnTheDiskIsNotImported)
{
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(images));
    QByteArray picture(4000, '\0');
    // The pattern (0, 138, 25 and so on) repeats only after 251 bytes, so a cut or shifted copy
    // would differ.
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) % 251);
    auto reader = OvmxArchiveReader::createWithData(
        zipOf(dir,
              {{QStringLiteral("document/mindmap.xml"), "<map/>"},
               {QStringLiteral("images/cut.png"), picture}}));
    ASSERT_TRUE(reader);
    RecordingImageStore store(images);

    // The disk fills while the picture is written.
    {
        const FullDisk disk(1000);
        ASSERT_TRUE(disk.isActive());
        reader->importCustomImages(&store);
    }

    EXPECT_TRUE(store.imported.isEmpty());
    // A partial file left here would block the picture for good: existing files are not
    // overwritten, so the next import would pass it over. Hidden files are listed to catch
    // temporary ones too.
    EXPECT_TRUE(QDir(images).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // With room, the next opening extracts it whole.
    reader->importCustomImages(&store);
    EXPECT_EQ(store.imported, QStringList {QStringLiteral("cut")});
    EXPECT_EQ(contents(store.customImageFilePath(QStringLiteral("cut"))), picture);
}

TEST(OvmxArchiveReader, RefusesADocumentOverTheDocumentLimitBeforeReadingIt)
{
    // A small container whose document says it unpacks to 500 MB, as a hostile one would.
    QTemporaryDir dir;
    QByteArray data = zipOf(dir, {{QStringLiteral("document/mindmap.xml"), "<map/>"}});
    // Overwrites the unpacked size in a ZIP header, lowest byte first: 500,000,000 is 0x1DCD6500
    // and is stored as 00 65 CD 1D. The field lies 22 bytes into the local header and 24 into the
    // central directory's, and both are changed so that they agree. With a single entry, the first
    // match of each signature is the right one.
    const auto declare = [&data](const char *signature, qsizetype sizeOffset) {
        const qsizetype header = data.indexOf(QByteArray(signature, 4));
        ASSERT_GE(header, 0);
        const quint32 size = 500'000'000;
        for (int i = 0; i < 4; ++i)
            data[header + sizeOffset + i] = char((size >> (8 * i)) & 0xFF);
    };
    declare("PK\x03\x04", 22);
    declare("PK\x01\x02", 24);
    // The declared size lies between the two limits, so it is the document limit that must refuse
    // it and not the one for archive entries.
    ASSERT_LT(MaximumMindMapDocumentSize, 500'000'000);
    ASSERT_GT(MaximumArchiveEntrySize, 500'000'000);

    auto reader = OvmxArchiveReader::createWithData(data);
    Error error;
    EXPECT_TRUE(reader->extractMindMapDocument(&error).isNull());
    EXPECT_EQ(error.code(), ArchiveErrorTooLarge);
    EXPECT_FALSE(error.localizedFailureReason().isEmpty());
}
