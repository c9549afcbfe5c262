/*
 * Checks the stores that keep pictures as PNG files named by a hash of their bytes, with a cache
 * of decoded pictures in front. A typical test paints a picture, encodes it, stores the bytes and
 * uses the returned hash to look up the file, the decoded picture or the cache entry. The fixture
 * records change notifications and feedback messages, so a test can also tell that nothing was
 * announced. Process-wide stores are reset around each test because some tests register their own.
 */
#include "core/model/ModelFakes.h"

#include "core/model/FeedbackCenter.h"
#include "core/model/ServiceFakes.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/NotificationCenter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray pngOf(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The writer encodes straight into data through the buffer, so the bytes can be returned
    // without reading them back.
    QImageWriter(&buffer, "png").write(image);
    return data;
}

QImage picture(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Gives the lower-case hex form, which is the form the store uses for its hashes and file names.
QString sha1Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // A short write counts as failure too, so a true result means the full data was accepted.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Every store gets its own folder inside a fresh temporary root; the notifications are counted.
class CustomImageStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        CustomImageStore::resetSharedImageStores();
        FeedbackCenter::resetFeedbackCenter();
        // The delegate is a member of the fixture, so TearDown resets the feedback center before
        // that member is destroyed.
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        // With a null sender the notifications of whichever store posts them are recorded, so
        // tests with two stores see both in one list.
        NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(customImagesChangedNotification), nullptr,
            [this](const Notification &note) {
                const QString hash
                    = note.userInfo.value(QString::fromLatin1(customImageNotificationHashKey))
                          .toString();
                const qint64 operation
                    = note.userInfo.value(QString::fromLatin1(customImageNotificationOperationKey))
                          .toLongLong();
                // An entry reads as the operation number, a space and the hash. In these tests 0
                // appears when a picture is stored and 1 when it is deleted.
                posted.append(QStringLiteral("%1 %2").arg(operation).arg(hash));
            });
    }
    void TearDown() override
    {
        // The callback captures the fixture, so it must be gone before the fixture is.
        NotificationCenter::defaultCenter().removeObserver(this);
        FeedbackCenter::resetFeedbackCenter();
        CustomImageStore::resetSharedImageStores();
    }

    // Asking twice for the same name gives the same folder with its content intact, since mkpath
    // accepts an existing one.
    QString folder(const QString &name)
    {
        const QString path = root.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QStringList entries(const QString &path) const
    {
        // Only plain files are listed. Subfolders do not show up, which the test with hostile
        // hashes relies on.
        QStringList names = QDir(path).entryList(QDir::Files);
        names.sort();
        return names;
    }

    // Declared first and so destroyed last among these members; its destructor removes the folders
    // of the test from disk.
    QTemporaryDir root;
    RecordingFeedbackDelegate feedback;
    QStringList posted;
};

TEST_F(CustomImageStoreTest, StoringTheSameBytesTwiceWritesOneFileAndPostsOnce)
{
    CustomImageStore store(folder(QStringLiteral("doc")));
    const QByteArray png = pngOf(picture(30, 30));
    const QString hash = store.storeImagePngData(png);

    EXPECT_EQ(hash, sha1Hex(png));
    // Equal bytes give an equal hash, so the second call finds the file in place: one file, one
    // notification, the same answer.
    EXPECT_EQ(store.storeImagePngData(png), hash);
    EXPECT_EQ(entries(store.imagesDirectory()), QStringList {hash + QStringLiteral(".png")});
    EXPECT_EQ(posted, QStringList {QStringLiteral("0 ") + hash});
    EXPECT_EQ(store.imageHashes(), QStringList {hash});
    // Empty input is refused with a null string instead of being stored under the hash of nothing.
    EXPECT_TRUE(store.storeImagePngData(QByteArray()).isNull());
}

TEST_F(CustomImageStoreTest, ImportRefusesSmallPicturesAndReducesLargeOnes)
{
    CustomImageStore store(folder(QStringLiteral("doc")));
    struct Case
    {
        QSize size;
        QSize stored; // empty when refused
    };
    // A picture with a side under 24 is refused, even if the other is long, as 23 x 500 and 641 x
    // 3 show. Larger ones are scaled so that the longer side fits the limit of 640: 2000 x 1000 is
    // scaled by 0.32 to 640 x 320.
    const Case cases[] = {
        {{23, 500}, {}},          {{24, 24}, {24, 24}},       {{2000, 1000}, {640, 320}},
        {{500, 300}, {500, 300}}, {{1000, 2000}, {320, 640}}, {{641, 3}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.width());
        // Messages pile up over the cases, so each case compares with the count before it.
        const qsizetype shownBefore = feedback.shown.size();
        const QString hash = store.importImage(picture(c.size.width(), c.size.height()), 640);
        // A default QSize is invalid and counts as empty, which is how the table marks a refusal.
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(hash.isNull());
            ASSERT_EQ(feedback.shown.size(), shownBefore + 1);
            EXPECT_EQ(feedback.shown.last()->state(), 2u);
            EXPECT_EQ(feedback.shown.last()->title(),
                      localized("image_picker_image_to_small_condensed"));
            continue;
        }
        ASSERT_FALSE(hash.isEmpty());
        EXPECT_EQ(feedback.shown.size(), shownBefore);
        // The file is read directly, which proves that the reduced picture was written and not
        // just held in the cache.
        EXPECT_EQ(QImage(store.customImageFilePath(hash)).size(), c.stored);
    }
}

TEST_F(CustomImageStoreTest, OnlyTheLocalStoreKeepsReducedCopiesOnDisk)
{
    const QByteArray large = pngOf(picture(1280, 960));
    auto local = CustomImageStore::initLocalImageStore(folder(QStringLiteral("Images")));
    CustomImageStore document(folder(QStringLiteral("doc")));
    const QString hash = local->storeImagePngData(large);
    // The hash depends on the bytes alone, so two stores agree on it, and one hash serves for both
    // below.
    ASSERT_EQ(document.storeImagePngData(large), hash);

    EXPECT_TRUE(local->isLocalStore());
    EXPECT_FALSE(document.isLocalStore());
    // The default lookup limits the longer side to 640, so 1280 x 960 is halved.
    EXPECT_EQ(local->customImageWithHash(hash).size(), QSize(640, 480));
    EXPECT_EQ(QImage(local->thumbnailFilePath(hash)).size(), QSize(640, 480));

    EXPECT_EQ(document.customImageWithHash(hash).size(), QSize(640, 480));
    // The document store reduced the picture as well, but only in memory: its folder still holds
    // nothing but the original.
    EXPECT_EQ(entries(document.imagesDirectory()), QStringList {hash + QStringLiteral(".png")});
    // Without the limit the full picture is loaded (once cached, the cache answers).
    CustomImageStore other(document.imagesDirectory());
    EXPECT_EQ(other.customImageWithHash(hash, false).size(), QSize(1280, 960));
}

TEST_F(CustomImageStoreTest, HostileHashesNeverTouchFilesOutsideTheStore)
{
    // This file lies beside the store's folder, exactly where the hash "../x" would lead. The one
    // in doc/a below does the same for "a/b".
    const QString outside = root.filePath(QStringLiteral("x.png"));
    ASSERT_TRUE(writeFile(outside, pngOf(picture(30, 30))));
    QDir().mkpath(root.filePath(QStringLiteral("doc/a")));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("doc/a/b.png")), pngOf(picture(30, 30))));
    CustomImageStore store(folder(QStringLiteral("doc")));
    CustomImageStore source(folder(QStringLiteral("src")));

    // Besides path tricks the list has an empty name, a string with a zero character inside, whose
    // length is given so that it is not cut there, and a name of 300 characters.
    const QString hostile[] = {QStringLiteral("../x"),
                               QStringLiteral("a/b"),
                               QStringLiteral(""),
                               QStringLiteral(".."),
                               QStringLiteral("."),
                               QStringLiteral("..\\x"),
                               QStringLiteral("/tmp/x"),
                               QString::fromUtf16(u"x\u0000y", 3),
                               QString(300, QLatin1Char('a'))};
    for (const QString &hash : hostile) {
        SCOPED_TRACE(hash.toStdString());
        EXPECT_TRUE(store.customImageFilePath(hash).isNull());
        EXPECT_TRUE(store.customImageWithHash(hash, false).isNull());
        // The picture is blue while the files set up above are red, so a write that got through
        // would show in the colour check after the loop.
        store.importImage(picture(30, 30, Qt::blue), hash);
        store.copyImage(hash, &source);
        store.deleteCustomImage(hash);
    }
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(QImage(outside).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("doc/a/b.png"))));
    // The subfolder made above is not listed, so an empty result means no hostile name created a
    // file directly in the store's folder.
    EXPECT_TRUE(entries(store.imagesDirectory()).isEmpty());
    // An upper-case hash names the same file as its lower-case form.
    const QString hash = store.storeImagePngData(pngOf(picture(30, 30)));
    EXPECT_EQ(store.customImageFilePath(hash.toUpper()), store.customImageFilePath(hash));
}

TEST_F(CustomImageStoreTest, PicturesClaimingHugeSizesAreNotDecoded)
{
    // A PNG whose header claims 40000 x 40000 pixels, with a valid header checksum.
    QByteArray png = pngOf(picture(30, 30));
    // In a PNG the header chunk's type starts at byte 12, after the 8-byte signature and a 4-byte
    // length. Width and height follow at 16 and 20 as big-endian numbers.
    qToBigEndian<quint32>(40000, png.data() + 16);
    qToBigEndian<quint32>(40000, png.data() + 20);
    // The checksum covers the type and the 13 data bytes, 17 from offset 12, and is stored right
    // after them at 29. Left stale, it could get the file rejected for that reason, and the size
    // limit would not be tested.
    const quint32 crc
        = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + 12), 17));
    qToBigEndian<quint32>(crc, png.data() + 29);

    CustomImageStore store(folder(QStringLiteral("doc")));
    // Storing ready-made PNG bytes succeeds even here, so the size limit has to hold when the
    // picture is looked up.
    const QString hash = store.storeImagePngData(png);
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_TRUE(store.customImageWithHash(hash).isNull());
    // A failed lookup must leave no entry behind.
    EXPECT_TRUE(store.customImageCache().isEmpty());
    // The same bytes are turned down by this call, although storeImagePngData() accepted them.
    EXPECT_TRUE(store.storeImageData(png).isNull());
}

TEST_F(CustomImageStoreTest, ClipArtHashesResolveWithoutFiles)
{
    CustomImageStore::setStockIconLookup([](const QString &name) {
        return name == QLatin1String("ic8_48_ok") ? picture(48, 48) : QImage();
    });
    CustomImageStore::setBundleImageLookup([](const QString &name) {
        return name == QLatin1String("icon_transparent") ? picture(64, 64) : QImage();
    });
    CustomImageStore store(folder(QStringLiteral("doc")));

    EXPECT_TRUE(CustomImageStore::isClipArtImageHash(QStringLiteral(".icon:x")));
    EXPECT_FALSE(CustomImageStore::isClipArtImageHash(QStringLiteral("abc")));
    // The part after the ".icon:" prefix is handed to the stock icon lookup. Such a picture stays
    // out of the store's own cache, unlike the bundle picture checked next.
    EXPECT_EQ(store.customImageWithHash(QStringLiteral(".icon:ic8_48_ok")).size(), QSize(48, 48));
    EXPECT_FALSE(store.customImageCache().contains(QStringLiteral(".icon:ic8_48_ok")));
    EXPECT_EQ(store.customImageWithHash(QStringLiteral(".ORVELLA-ICON")).size(), QSize(64, 64));
    EXPECT_TRUE(store.customImageCache().contains(QStringLiteral(".ORVELLA-ICON")));
    EXPECT_TRUE(store.customImageWithHash(QString::fromLatin1(audioRecordingIconHash)).isNull());
    EXPECT_TRUE(store.customImageWithHash(QStringLiteral(".icon:unknown")).isNull());
}

TEST_F(CustomImageStoreTest, CacheKeepsOnlyPicturesThatAreStillShown)
{
    CustomImageStore store(folder(QStringLiteral("doc")));
    const QString shown = store.storeImagePngData(pngOf(picture(30, 30)));
    const QString unused = store.storeImagePngData(pngOf(picture(40, 40)));
    // Holding this copy shares the pixel data with the cache entry, which marks the picture as in
    // use. The other lookup drops its result.
    QImage held = store.customImageWithHash(shown);
    store.customImageWithHash(unused);
    ASSERT_EQ(store.customImageCache().size(), 2);

    store.dropUnusedImages();
    EXPECT_EQ(store.customImageCache().keys(), QList<QString> {shown});
    // Letting go of the last outside copy makes the entry removable on the next pass.
    held = QImage();
    store.dropUnusedImages();
    EXPECT_TRUE(store.customImageCache().isEmpty());
}

TEST_F(CustomImageStoreTest, DeletingPicturesByStoreKind)
{
    auto local = CustomImageStore::initLocalImageStore(folder(QStringLiteral("Images")));
    CustomImageStore document(folder(QStringLiteral("doc")));
    const QByteArray keepPng = pngOf(picture(30, 30));
    // At 700 pixels wide this one exceeds 640, so the local store makes a reduced copy of it; the
    // 30 x 30 one needs none.
    const QByteArray dropPng = pngOf(picture(700, 30));
    const QString keep = local->storeImagePngData(keepPng);
    const QString drop = local->storeImagePngData(dropPng);
    local->customImageWithHash(drop); // writes the reduced copy
    document.storeImagePngData(keepPng);
    document.storeImagePngData(dropPng);
    // Storing posted notifications of its own; they are cleared so that only deletions are seen
    // from here on.
    posted.clear();

    // A document store ignores the request and reports 0, although one of its pictures is not in
    // the list. Only the local store clears up this way.
    EXPECT_EQ(document.deleteUnusedImages({keep}), 0);
    EXPECT_EQ(entries(document.imagesDirectory()).size(), 2);
    // The result counts pictures, so it is 1 even though a reduced copy had been written as well.
    // This kind of removal posts nothing.
    EXPECT_EQ(local->deleteUnusedImages({keep}), 1);
    EXPECT_EQ(entries(local->imagesDirectory()), QStringList {keep + QStringLiteral(".png")});
    EXPECT_TRUE(posted.isEmpty());

    document.deleteAllImages();
    EXPECT_TRUE(entries(document.imagesDirectory()).isEmpty());
    // Deleting the whole content does announce itself, once for each picture.
    EXPECT_EQ(posted.size(), 2);
    EXPECT_TRUE(posted.contains(QStringLiteral("1 ") + keep));
}

TEST_F(CustomImageStoreTest, CopyingBetweenStores)
{
    CustomImageStore source(folder(QStringLiteral("src")));
    CustomImageStore target(folder(QStringLiteral("dst")));
    const QString hash = source.storeImagePngData(pngOf(picture(30, 30)));
    posted.clear();

    // Copying from itself or from no store at all is accepted and does nothing.
    source.copyImage(hash, &source);
    target.copyImage(hash, nullptr);
    EXPECT_TRUE(posted.isEmpty());
    // The repeated hash is copied once, so there is a single file and a single notification.
    target.copyImages({hash, hash}, &source);
    EXPECT_TRUE(QFile::exists(target.customImageFilePath(hash)));
    EXPECT_EQ(posted, QStringList {QStringLiteral("0 ") + hash});
}

TEST_F(CustomImageStoreTest, ExternalNamesReplaceTheCachedPicture)
{
    CustomImageStore store(folder(QStringLiteral("doc")));
    const QString name = QStringLiteral("pattern-1");
    // Given a name instead of a size limit, the store files the picture under that name. Content
    // can therefore change while the name stays the same, which hashed pictures never do.
    store.importImage(picture(30, 30, Qt::red), name);
    // This lookup also puts the red picture into the cache. Without it the blue check below could
    // not catch a stale entry.
    EXPECT_EQ(store.customImageWithHash(name).pixelColor(0, 0), QColor(Qt::red));
    store.importImage(picture(30, 30, Qt::blue), name);
    EXPECT_EQ(store.customImageWithHash(name).pixelColor(0, 0), QColor(Qt::blue));
    // A null picture is ignored: the list still holds just the two posts of the real imports.
    store.importImage(QImage(), name);
    EXPECT_EQ(posted, (QStringList {QStringLiteral("0 pattern-1"), QStringLiteral("0 pattern-1")}));
}

TEST_F(CustomImageStoreTest, RecoveryWritesEveryCachedPicture)
{
    CustomImageStore store(folder(QStringLiteral("doc")));
    const QString hash = store.storeImagePngData(pngOf(picture(30, 30)));
    // Recovery works from the cache, so the picture has to be loaded once before there is
    // something to write.
    store.customImageWithHash(hash);
    store.recoverImagesToDirectory(folder(QStringLiteral("recovered")));
    EXPECT_EQ(entries(root.filePath(QStringLiteral("recovered"))),
              QStringList {hash + QStringLiteral(".png")});
}

TEST_F(CustomImageStoreTest, DefaultCustomIconsGoOnlyIntoAnEmptyFolder)
{
    CustomImageStore::setBundleImageLookup([](const QString &name) {
        // A colour of its own for every hat, so that each is stored under its own hash.
        return name.endsWith(QLatin1String("_hat"))
            ? picture(48, 48, QColor(name.at(7).unicode(), int(name.size()), 0))
            : QImage();
    });
    const QString used = folder(QStringLiteral("used"));
    ASSERT_TRUE(writeFile(used + QStringLiteral("/mine.png"), pngOf(picture(30, 30))));
    CustomImageStore usedStore(used);
    // A single file of the user's own is enough to keep the defaults out.
    usedStore.checkDefaultCustomIcons();
    EXPECT_EQ(entries(used).size(), 1);

    auto icons = CustomImageStore::initCustomIconStore(folder(QStringLiteral("Custom Icons")));
    EXPECT_EQ(CustomImageStore::customIconStore(), icons);
    // Setting up the process-wide store fills its empty folder at once, without a separate call to
    // checkDefaultCustomIcons().
    EXPECT_EQ(entries(icons->imagesDirectory()).size(), 6);
    // A second setup with the same folder hands back the existing store instead of replacing it.
    EXPECT_EQ(CustomImageStore::initCustomIconStore(icons->imagesDirectory()), icons);
}

TEST_F(CustomImageStoreTest, NullStoreAndMissingProcessWideStores)
{
    // SetUp has reset the process-wide stores, so these are null until a test sets one up.
    EXPECT_EQ(CustomImageStore::localImageStore(), nullptr);
    EXPECT_EQ(CustomImageStore::clipboardImageStore(), nullptr);
    auto null = CustomImageStore::nullImageStore();
    EXPECT_EQ(CustomImageStore::nullImageStore(), null);
    // The null store accepts the usual calls but answers with null results and posts nothing, so
    // callers need no check for a missing store.
    EXPECT_TRUE(null->storeImagePngData(pngOf(picture(30, 30))).isNull());
    EXPECT_TRUE(null->importImage(picture(30, 30), 640).isNull());
    EXPECT_TRUE(null->imageFiles().isEmpty());
    EXPECT_TRUE(posted.isEmpty());
    // A store without a folder never makes relative paths.
    CustomImageStore unplaced;
    EXPECT_TRUE(unplaced.customImageFilePath(QStringLiteral("abc")).isNull());
}

TEST_F(CustomImageStoreTest, MapKeepsItsStoreAndReleasesUnshownPictures)
{
    {
        // This has to run before the local store is set up: with neither a given nor a local
        // store, the map ends up with the null store.
        MindMap map;
        EXPECT_EQ(map.imageStore(), CustomImageStore::nullImageStore());
    }
    auto local = CustomImageStore::initLocalImageStore(folder(QStringLiteral("Images")));
    auto document = std::make_shared<CustomImageStore>(folder(QStringLiteral("doc")));
    const QString hash = document->storeImagePngData(pngOf(picture(30, 30)));
    {
        MindMap map(document);
        EXPECT_EQ(map.imageStore(), document);
        document->customImageWithHash(hash);
        // Passing null falls back to the local store, which exists by now. The store being left
        // drops pictures that nobody shows, here the one loaded just before.
        map.setImageStore(nullptr);
        EXPECT_EQ(map.imageStore(), local);
        EXPECT_TRUE(document->customImageCache().isEmpty());
        map.setImageStore(document);
        // The cache is filled again so that the check after the block proves that destroying the
        // map releases pictures too.
        document->customImageWithHash(hash);
    }
    EXPECT_TRUE(document->customImageCache().isEmpty());
}

} // namespace
