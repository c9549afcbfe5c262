/*
 * Drives a CustomImageHandler through a fake editor and checks both ends of its work: what lands
 * in the map and what the services around it were asked. A picture goes in from a pasteboard image
 * or a file, the scripted dialog supplies the link mode and sizes, and the result is read back as
 * a floating or embedded image on the selected topic. Failure cases compare the written map, the
 * undo count and the image store before and after. The last two tests need no editor: they cover
 * the static format helpers and the reading of pasteboard pictures.
 */
#include "core/model/CommandStepFixture.h"
#include "core/model/ServiceFakes.h"

#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/model/images/ImageDropInfo.h"
#include "core/model/images/ImageLinkData.h"
#include "core/model/images/PictureConstants.h"
#include "core/operations/CustomImageHandler.h"
#include "core/support/PictureUtils.h"
#include "core/support/ProtocolUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <zlib.h>

namespace {

// Stands in for the cloud side: it keeps the name, path and pixel size of the latest upload and
// answers with a predictable path, or with a null string when failUpload is set.
class UploadRecordingProvider : public MindMapProvider
{
public:
    UploadRecordingProvider()
        : MindMapProvider(Files)
    { }
    QString uploadMediaFromPath(const QString &path, const QString &targetName,
                                MindMapStorage *) override
    {
        uploadedName = targetName;
        // The size has to be measured during the call, because the path may name a temporary file
        // that is gone once the handler returns.
        uploadedSize = QImage(path).size();
        uploadedPath = path;
        return failUpload ? QString() : QStringLiteral("/docs/media/") + targetName;
    }

    QString uploadedName;
    QString uploadedPath;
    QSize uploadedSize;
    bool failUpload = false;
};

class PlainStorage : public MindMapStorage
{
public:
    PlainStorage(MindMapProvider *provider, const QString &id)
        : MindMapStorage(provider, id)
    { }
};

// Both pointers are plain, non-owning and writable, so a test can swap or remove the storage
// between calls or while the dialog is open.
class FakeEditor : public CustomImageHandlerEditor
{
public:
    MindMap *mindMap() const override { return map; }
    MindMapStorage *currentStorage() const override { return storage; }

    MindMap *map = nullptr;
    MindMapStorage *storage = nullptr;
};

// The linked-image dialog answered with a fixed choice.
class ChoosingDialogs : public RecordingModelDialogs
{
public:
    // The options are noted first and the answers written next. onShow runs last before the
    // return, so it can change the surroundings as if the user had done so with the dialog still
    // open.
    bool executeWithImageLinkData(ImageLinkData *data) override
    {
        ++calls;
        options = data->options();
        data->setLinkMode(linkMode);
        data->setThumbnailSize(thumbnailSize);
        data->setUploadSize(uploadSize);
        if (onShow)
            onShow();
        return confirm;
    }

    int calls = 0;
    quint64 options = 0;
    qint32 linkMode = ImageLinkData::StoreInMap;
    qint64 thumbnailSize = 50;
    qint64 uploadSize = 50;
    std::function<void()> onShow;
};

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the fill gives the picture defined content.
    image.fill(QColor(200, 40, 40));
    return image;
}

// Sets up a map with topic "a" selected as the receiver of new pictures, and registers fakes for
// the dialogs and the feedback.
struct CustomImageHandlerTest : CommandStepFixture
{
    CustomImageHandlerTest()
    {
        storage = MindMapStorage::create<PlainStorage>(&provider, QStringLiteral("/docs/map.ovmx"));
        editor.map = &map;
        editor.storage = storage.get();
        ServiceRegistry<ModelDialogs>::registerService(&dialogs);
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        // Sets the limit the expected sizes rest on: 40 x 30 fits within 50, while 200 x 100 does
        // not and shrinks to 50 x 25.
        CustomImageSettings::customImageSettings().setThumbnailSize(50);
        node = topic("a");
        map.setSelectedElement(node);
    }
    // The registry and the feedback center outlive the fixture and were given pointers to its
    // members, so both are cleared before those members are destroyed.
    ~CustomImageHandlerTest() override
    {
        ServiceRegistry<ModelDialogs>::registerService(nullptr);
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
        CustomImageSettings::resetCustomImageSettings();
    }

    // Returns the first image element contained in the topic, or null. The type check is what
    // makes the static cast valid.
    MindMapImage *floatingImage() const
    {
        for (const auto &element : node->containedElements()) {
            if (element->elementType() == ElementTypeImage)
                return static_cast<MindMapImage *>(element.get());
        }
        return nullptr;
    }

    // Loads the stored file again, so the size is that of the saved picture. A missing file yields
    // 0 x 0, and the comparison fails.
    QSize storedSize(const QString &hash) const
    {
        return QImage(map.imageStore()->customImageFilePath(hash)).size();
    }

    // Nothing may change: no element, no undo step, no stored picture.
    void expectNothingAdded(const std::function<void()> &action)
    {
        const QByteArray before = OvmxMindMapWriter::writeMindMap(&map);
        const qsizetype steps = map.undoManager()->undoCount();
        // Counting the stored pictures apart from the map also catches one that was put into the
        // store and left there after the operation was abandoned.
        const qsizetype stored = map.imageStore()->imageHashes().size();
        action();
        EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&map), before);
        EXPECT_EQ(map.undoManager()->undoCount(), steps);
        EXPECT_EQ(map.imageStore()->imageHashes().size(), stored);
    }

    // Declared before the storage that is created with its address, so it is destroyed after it.
    UploadRecordingProvider provider;
    std::shared_ptr<PlainStorage> storage;
    FakeEditor editor;
    ChoosingDialogs dialogs;
    RecordingFeedbackDelegate feedback;
    MindMapNode *node = nullptr;
};

// A PNG whose header claims a picture far beyond the decoding limits.
QByteArray hugePngHeader()
{
    QByteArray chunk("IHDR");
    // Writes width and height with the high byte first: 40000 is 0x9C40 and becomes 00 00 9C 40.
    for (quint32 side : {40000u, 40000u}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.append(char((side >> shift) & 0xff));
    }
    // The explicit length is needed because the literal contains zero bytes and would otherwise
    // end at the first one.
    chunk.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The length field leaves out the four type bytes, while the checksum covers type and data.
    // For the header chunk that is 17 - 4 = 13, for the empty chunks 4 - 4 = 0.
    const auto appendChunk = [&png](const QByteArray &typeAndData) {
        const quint32 length = quint32(typeAndData.size() - 4);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()),
                                uInt(typeAndData.size()));
        for (quint32 value : {length}) {
            for (int shift = 24; shift >= 0; shift -= 8)
                png.append(char((value >> shift) & 0xff));
        }
        png.append(typeAndData);
        for (int shift = 24; shift >= 0; shift -= 8)
            png.append(char((crc >> shift) & 0xff));
    };
    appendChunk(chunk);
    // The decoder reads the header up to the first data chunk.
    appendChunk(QByteArray("IDAT"));
    appendChunk(QByteArray("IEND"));
    return png;
}

} // namespace

TEST_F(CustomImageHandlerTest, SmallPictureIsStoredDirectlyAtTheTargetPoint)
{
    CustomImageHandler handler(&editor);
    // The target point is set before the picture is added, and the new image is placed there.
    handler.useTargetPoint(QPointF(300, 200));
    handler.addImageFromPasteboard(picture(40, 30));
    EXPECT_EQ(dialogs.calls, 0);
    MindMapImage *image = floatingImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(storedSize(image->imageHash()), QSize(40, 30));
    EXPECT_TRUE(image->thumbnailHash().isEmpty());
    EXPECT_EQ(image->absLocation(), QPointF(300, 200));
    EXPECT_EQ(map.undoManager()->undoCount(), 1);
}

TEST_F(CustomImageHandlerTest, ForceUnlinkedStoresLargePictureAtThumbnailSize)
{
    CustomImageHandler handler(&editor);
    // The same 200 x 100 picture opens the dialog in other tests. Forced unlinked, it is scaled by
    // 50 / 200 without asking.
    handler.setForceUnlinked(true);
    handler.addImageFromPasteboard(picture(200, 100));
    EXPECT_EQ(dialogs.calls, 0);
    ASSERT_NE(floatingImage(), nullptr);
    EXPECT_EQ(storedSize(floatingImage()->imageHash()), QSize(50, 25));
}

// Two pictures are kept: the topic shows the 50 x 25 thumbnail, and its link names the larger one,
// limited to 150 and so 150 x 75.
TEST_F(CustomImageHandlerTest, StoreInMapKeepsThumbnailAndFullSize)
{
    dialogs.uploadSize = 150;
    CustomImageHandler handler(&editor);
    handler.addEmbeddedImage(picture(200, 100), QString(), QString());
    EXPECT_EQ(dialogs.calls, 1);
    ASSERT_TRUE(node->hasEmbeddedImage());
    EXPECT_EQ(storedSize(node->embeddedImageName()), QSize(50, 25));
    const QString link = node->embeddedImage()->link();
    ASSERT_TRUE(link.startsWith(QLatin1String(ImageAssetsProtocolPrefix)));
    // What follows the protocol prefix is the hash under which the larger picture is stored.
    EXPECT_EQ(storedSize(link.mid(qstrlen(ImageAssetsProtocolPrefix))), QSize(150, 75));
}

TEST_F(CustomImageHandlerTest, UploadConvertsAnOversizedPictureToPng)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(picture(300, 200).save(path, "JPG"));
    dialogs.linkMode = ImageLinkData::UploadBesideDocument;
    dialogs.uploadSize = 100;
    CustomImageHandler handler(&editor);
    handler.addImageFromFile(path);

    EXPECT_EQ(dialogs.options, quint64(ImageLinkData::FilePathKnown));
    EXPECT_EQ(provider.uploadedName, QStringLiteral("photo.png"));
    // The longer side goes from 300 to 100, and 200 / 3 = 66.7 is rounded to 67.
    EXPECT_EQ(provider.uploadedSize, QSize(100, 67));
    // The temporary directory still exists here, so this shows that the upload used a converted
    // copy, removed afterwards, and not photo.jpg itself.
    EXPECT_FALSE(QFileInfo::exists(provider.uploadedPath));
    ASSERT_NE(floatingImage(), nullptr);
    EXPECT_EQ(floatingImage()->imageLink(),
              ProtocolUtils::buildCloudLink(
                  storage->makeCloudLinkRelative(QStringLiteral("/docs/media/photo.png"))));
}

TEST_F(CustomImageHandlerTest, LinkToFileRefersToThePicturesPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.bmp"));
    ASSERT_TRUE(picture(120, 80).save(path, "BMP"));
    dialogs.linkMode = ImageLinkData::LinkToFile;
    CustomImageHandler handler(&editor);
    handler.addImageFromFile(path);
    // The options are bit flags. A .bmp adds NotPortableFormat to the known path, whereas the .jpg
    // in the upload test sets just FilePathKnown.
    EXPECT_EQ(dialogs.options,
              quint64(ImageLinkData::FilePathKnown | ImageLinkData::NotPortableFormat));
    ASSERT_NE(floatingImage(), nullptr);
    EXPECT_EQ(floatingImage()->imageLink(),
              ProtocolUtils::buildCloudLink(storage->makeCloudLinkRelative(path)));
}

// One handler runs through five failures in turn. The settings build on each other, so the order
// of the blocks matters.
TEST_F(CustomImageHandlerTest, CancelledOrUnavailableDialogAddsNothing)
{
    CustomImageHandler handler(&editor);
    dialogs.confirm = false;
    expectNothingAdded([&] { handler.addImageFromPasteboard(picture(200, 100)); });

    dialogs.confirm = true;
    auto otherStorage
        = MindMapStorage::create<PlainStorage>(&provider, QStringLiteral("/docs/other.ovmx"));
    // The editor moves to another document while the dialog is open. Although the dialog is
    // confirmed, the picture must not be added.
    dialogs.onShow = [&] {
        editor.storage = otherStorage.get();
    };
    expectNothingAdded([&] { handler.addEmbeddedImage(picture(200, 100), QString(), QString()); });
    // The editor stays on otherStorage from here on, so the storage no longer changes during the
    // dialog and the next case fails through the upload alone.
    dialogs.onShow = nullptr;

    dialogs.linkMode = ImageLinkData::UploadBesideDocument;
    provider.failUpload = true;
    expectNothingAdded([&] { handler.addImageFromPasteboard(picture(200, 100)); });
    // A recorded name proves that the upload was attempted. The temporary file has to disappear
    // after a failed upload too.
    EXPECT_FALSE(provider.uploadedName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(provider.uploadedPath));

    ServiceRegistry<ModelDialogs>::registerService(nullptr);
    expectNothingAdded([&] { handler.addImageFromPasteboard(picture(200, 100)); });

    // This picture is small enough to need no dialog, so the missing storage is what stops it.
    editor.storage = nullptr;
    expectNothingAdded([&] { handler.addImageFromPasteboard(picture(40, 30)); });
}

TEST_F(CustomImageHandlerTest, UnusablePicturesAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("broken.png"));
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    for (const auto &[path, bytes] :
         {std::pair {garbage, QByteArray("not a picture")}, std::pair {huge, hugePngHeader()}}) {
        // The file object goes out of scope with each pass, which closes the file and flushes its
        // bytes before the handler reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    CustomImageHandler handler(&editor);
    expectNothingAdded([&] {
        handler.addImageFromFile(garbage);
        handler.addEmbeddedImageFromFile(huge);
        // One short side is enough for a refusal: 40 is accepted in the 40 x 30 picture, so the
        // width of 10 is at fault.
        handler.addImageFromPasteboard(picture(10, 40));
    });
    // The messages are checked by position, so they follow the order of the three calls above.
    ASSERT_EQ(feedback.shown.size(), 3);
    EXPECT_EQ(feedback.shown.at(0)->message(), localized("image_picker_image_unreadable"));
    EXPECT_EQ(feedback.shown.at(1)->message(), localized("image_picker_image_too_large"));
    EXPECT_EQ(feedback.shown.at(2)->title(), localized("image_picker_image_to_small_condensed"));
}

TEST(CustomImageHandlerStatics, PortableFormatsAndPngConversion)
{
    EXPECT_TRUE(CustomImageHandler::isPortableImage(QStringLiteral("/a/b.JPEG")));
    EXPECT_TRUE(CustomImageHandler::isPortableImage(QStringLiteral("b.png")));
    EXPECT_FALSE(CustomImageHandler::isPortableImage(QStringLiteral("b.tiff")));
    // A bare "png" is a name without an extension, so it does not count as a portable format.
    EXPECT_FALSE(CustomImageHandler::isPortableImage(QStringLiteral("png")));

    EXPECT_TRUE(CustomImageHandler::convertImageToPng(QImage(), 10).isNull());
    // The limit shrinks and never enlarges: 30 turns 60 x 30 into 30 x 15, while 100 or no limit
    // keeps the size.
    for (const auto &[limit, expected] : {std::pair {qint64(30), QSize(30, 15)},
                                          std::pair {UnrestrictedImageSizeLimit, QSize(60, 30)},
                                          std::pair {qint64(100), QSize(60, 30)}}) {
        const QString path = CustomImageHandler::convertImageToPng(picture(60, 30), limit);
        ASSERT_FALSE(path.isNull());
        EXPECT_EQ(QImage(path, "PNG").size(), expected);
        // The converted file stays on disk after the call, so the caller has to delete it.
        QFile::remove(path);
    }
}

TEST(ImageDropInfoTest, ReadsTheFirstReadablePictureOfThePasteboard)
{
    MemoryPasteboard pasteboard;
    pasteboard.declareTypes({QStringLiteral("image/jpeg"), QStringLiteral("image/png")});
    // The type listed first holds unreadable data, so the reader has to go on to the PNG instead
    // of giving up.
    pasteboard.setData(QByteArray("broken"), QStringLiteral("image/jpeg"));
    pasteboard.setData(pngData(picture(30, 20)), QStringLiteral("image/png"));
    const auto info = ImageDropInfo::imageDropInfoFromPboard(pasteboard, QPointF(5, 6), nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->image().size(), QSize(30, 20));
    EXPECT_TRUE(info->fileURL().isNull());
    EXPECT_EQ(info->mapPoint(), QPointF(5, 6));
    EXPECT_FALSE(info->onTarget());

    // Now no readable picture is left, and the result is null rather than an info with an empty
    // image.
    pasteboard.declareTypes({QStringLiteral("image/png")});
    pasteboard.setData(QByteArray("broken"), QStringLiteral("image/png"));
    EXPECT_EQ(ImageDropInfo::imageDropInfoFromPboard(pasteboard, {}, nullptr), nullptr);
    EXPECT_EQ(
        ImageDropInfo::imageDropInfoFromFileURL(QStringLiteral("/nonexistent.png"), {}, nullptr),
        nullptr);
}
