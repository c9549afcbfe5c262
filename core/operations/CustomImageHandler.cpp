/*
 * Turns a picture from memory or from a file into stored copies and hands their hashes to the map
 * as a floating picture, a replacement or an embedded picture. The file variants decode first and
 * report a failure to the user. Storing goes through handleImage, which picks between a direct
 * import and the link dialog and also sets m_imageSource. The callers pass that source on with the
 * hashes, so handleImage has to run before the map is changed. An empty hash means that nothing
 * was stored, and the map is then left alone.
 */
#include "core/operations/CustomImageHandler.h"

#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageLinkData.h"
#include "core/model/images/ImageSource.h"
#include "core/model/images/PictureConstants.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/ModelDialogs.h"
#include "core/support/PictureUtils.h"
#include "core/support/ProtocolUtils.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// State of the editor notification that tells why a picture was not added.
constexpr quint64 NotAddedFeedbackState = 2;

void reportUnusablePicture(const char *messageKey)
{
    FeedbackCenter::feedbackCenter().showEditorNotification(
        localized("image_picker_image_not_added"), localized(messageKey), NotAddedFeedbackState);
}

// Used after decoding has failed, to choose between the two messages. The byte count is compared
// first; only a file within that limit is opened to ask for its pixel size.
bool isTooLargeFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.size() > MaximumPictureFileSize)
        return true;
    QImageReader reader(path);
    // The content decides the format, so a picture with a misleading file extension can still be
    // measured.
    reader.setDecideFormatFromContent(true);
    return !sizeWithinLimits(reader.size());
}

// The picture of the file, or a null picture after telling the user why there is none.
QImage loadPicture(const QString &path)
{
    const QImage image = decodePictureFile(path);
    if (image.isNull())
        reportUnusablePicture(isTooLargeFile(path) ? "image_picker_image_too_large"
                                                   : "image_picker_image_unreadable");
    return image;
}

qint64 roundedSide(double side)
{
    return static_cast<qint64>(std::round(side));
}

QString cloudLinkForPath(const MindMapStorage *storage, const QString &path)
{
    return ProtocolUtils::buildCloudLink(storage->makeCloudLinkRelative(path));
}

struct StoredImage
{
    QString hash;
    QString thumbnailHash;
    QString imageLink;
};

// The hashes a picture was stored under; none without a picture, a map or a stored copy.
std::optional<StoredImage> storeImage(CustomImageHandler &handler, const MindMap *mindMap,
                                      const QImage &image, const QString &imagePath,
                                      const QString &cloudLink)
{
    if (image.isNull() || !mindMap)
        return std::nullopt;
    StoredImage stored;
    stored.hash = handler.handleImage(image, imagePath, &stored.thumbnailHash, &stored.imageLink,
                                      cloudLink);
    if (stored.hash.isEmpty())
        return std::nullopt;
    return stored;
}

} // namespace

// The map is fetched once here. With a null editor it stays null, and the storing steps then end
// without effect.
CustomImageHandler::CustomImageHandler(CustomImageHandlerEditor *editor)
    : m_editor(editor)
    , m_mindMap(editor ? editor->mindMap() : nullptr)
{ }

void CustomImageHandler::useTargetPoint(const QPointF &point)
{
    m_targetPoint = point;
    m_useTargetPoint = true;
}

void CustomImageHandler::addImage(const QImage &image, const QString &imagePath,
                                  const QString &cloudLink)
{
    const std::optional<StoredImage> stored
        = storeImage(*this, m_mindMap, image, imagePath, cloudLink);
    if (!stored)
        return;
    MindMapImage *added = m_mindMap->addCustomImageWithHash(stored->hash, stored->thumbnailHash,
                                                            stored->imageLink, m_imageSource.get());
    // Without a target point the picture stays where the map has put it, and the view is not
    // scrolled.
    if (!added || !m_useTargetPoint)
        return;
    added->setAbsLocation(m_targetPoint);
    if (MindMapNodeEditor *nodeEditor = m_mindMap->nodeEditor())
        nodeEditor->scrollElementVisible(added);
}

void CustomImageHandler::addImageFromFile(const QString &path)
{
    const QImage image = loadPicture(path);
    if (!image.isNull())
        addImage(image, path, QString());
}

void CustomImageHandler::addImageFromPasteboard(const QImage &image)
{
    addImage(image, QString(), QString());
}

void CustomImageHandler::changeImage(MindMapImage *image, const QString &path)
{
    if (!m_mindMap)
        return;
    // Reading and storing come before the call to the map, so an unreadable file or a cancelled
    // dialog leaves the old picture in place.
    const QImage picture = loadPicture(path);
    if (picture.isNull())
        return;
    if (const std::optional<StoredImage> stored
        = storeImage(*this, m_mindMap, picture, path, QString()))
        m_mindMap->changeImage(image, stored->hash, stored->thumbnailHash, stored->imageLink,
                               m_imageSource.get());
}

void CustomImageHandler::addEmbeddedImage(const QImage &image, const QString &imagePath,
                                          const QString &cloudLink)
{
    const std::optional<StoredImage> stored
        = storeImage(*this, m_mindMap, image, imagePath, cloudLink);
    if (!stored)
        return;
    // A thumbnail hash is present only when the picture was also stored at full size. The small
    // copy is then the one shown, and the full-size hash becomes its link; stored->imageLink is
    // empty in that case.
    if (!stored->thumbnailHash.isEmpty()) {
        m_mindMap->selectEmbeddedImage(stored->thumbnailHash, m_imageSource.get(),
                                       QLatin1String(ImageAssetsProtocolPrefix) + stored->hash);
    } else {
        m_mindMap->selectEmbeddedImage(stored->hash, m_imageSource.get(), stored->imageLink);
    }
}

void CustomImageHandler::addEmbeddedImageFromFile(const QString &path)
{
    const QImage image = loadPicture(path);
    if (!image.isNull())
        addEmbeddedImage(image, path, QString());
}

QString CustomImageHandler::handleImage(const QImage &image, const QString &imagePath,
                                        QString *thumbnailHash, QString *imageLink,
                                        const QString &cloudLink)
{
    // The outputs are cleared before the first return, so a caller never reads values left from an
    // earlier picture.
    if (thumbnailHash)
        thumbnailHash->clear();
    if (imageLink)
        imageLink->clear();
    MindMapStorage *storage = m_editor ? m_editor->currentStorage() : nullptr;
    if (image.isNull() || !storage || !m_mindMap)
        return {};
    const QSizeF size = getRepresentationSize(image);
    // This limit applies to the pixel size of the image, while the minimum and thumbnail checks
    // below use its representation size.
    if (!sizeWithinLimits(image.size())) {
        reportUnusablePicture("image_picker_image_too_large");
        return {};
    }
    if (!CustomImageStore::checkMinimumImageSize(
            QSize(static_cast<int>(size.width()), static_cast<int>(size.height()))))
        return {};
    const std::shared_ptr<CustomImageStore> &store = m_mindMap->imageStore();
    const qint64 thumbnailSize = CustomImageSettings::customImageSettings().thumbnailSize();
    // Both sides must fit for the direct import: with a thumbnail size of 300, a picture of 200 by
    // 150 is stored without a dialog, while one of 400 by 150 goes on to it. When m_forceUnlinked
    // is set, larger pictures take this way too. The link outputs stay empty here.
    if ((size.width() <= thumbnailSize && size.height() <= thumbnailSize) || m_forceUnlinked) {
        m_imageSource = ImageSourceCache::captureImage(image);
        return store->importImage(image, thumbnailSize);
    }

    MindMapProvider *provider = storage->provider();
    const quint64 providerType = provider ? static_cast<quint64>(provider->type()) : 0;
    quint64 options = 0;
    if (!imagePath.isEmpty()) {
        // An empty path means there is no file to link to, as with a pasted picture, so neither
        // file option is set.
        options = ImageLinkData::FilePathKnown;
        if (!isPortableImage(imagePath))
            options |= ImageLinkData::NotPortableFormat;
    }
    if (providerType != MindMapProvider::Files && !cloudLink.isEmpty())
        options |= ImageLinkData::CloudLinkAvailable;
    ImageLinkData data(image, options, size, providerType);
    ModelDialogs *dialogs = ServiceRegistry<ModelDialogs>::registered();
    // A refused dialog ends here, before anything is imported or uploaded. The same happens when
    // no dialog service is registered.
    if (!dialogs || !dialogs->executeWithImageLinkData(&data))
        return {};
    // The storage pointer was taken before the dialog opened. If the editor now reports another
    // storage or none, the old pointer is not used again.
    if (!m_editor || m_editor->currentStorage() != storage)
        return {};

    // The upload goes first, so that a failed one leaves the store as it was.
    QString uploadedLink;
    if (data.linkMode() == ImageLinkData::UploadBesideDocument) {
        bool convert = data.convertToPng();
        // There is no file to send as it is, so the picture has to be written to one first.
        if (imagePath.isEmpty()) {
            convert = true;
        } else {
            // The original file is uploaded unchanged unless it has to shrink: 2000 by 1500 with
            // an upload size of 1600 forces a conversion, since 2000 is larger than 1600.
            const qint64 largerSide = roundedSide(std::max(size.width(), size.height()));
            if (largerSide > data.uploadSize() && data.uploadSize() != UnrestrictedImageSizeLimit)
                convert = true;
        }
        const QString uploaded
            = uploadImage(data.image(), imagePath, data.uploadSize(), convert, storage);
        // A picture whose upload failed would silently lack the full size the user asked for.
        if (uploaded.isEmpty())
            return {};
        uploadedLink = cloudLinkForPath(storage, uploaded);
    }

    // For an upload or a file link, this copy at thumbnail size is the only one in the store, and
    // its hash is the result.
    const QString hash = store->importImage(data.image(), data.thumbnailSize());
    if (hash.isEmpty())
        return {};
    m_imageSource = ImageSourceCache::captureImage(data.image());
    switch (data.linkMode()) {
    case ImageLinkData::UploadBesideDocument:
        if (imageLink)
            *imageLink = uploadedLink;
        return hash;
    case ImageLinkData::LinkToFile:
        if (imageLink) {
            // A cloud link given by the caller wins over the path. Otherwise the path is made
            // relative through the storage for the Files provider and kept as it is for the
            // others.
            if (!cloudLink.isEmpty())
                *imageLink = cloudLinkForPath(storage, cloudLink);
            else if (providerType == MindMapProvider::Files)
                *imageLink = cloudLinkForPath(storage, imagePath);
            else
                *imageLink = imagePath;
        }
        return hash;
    case ImageLinkData::StoreInMap:
        // A second, larger copy is made only when it would exceed the small one. On success the
        // return value is the full-size hash and the small one moves to thumbnailHash; if the
        // second import fails, the small copy alone is still a valid result.
        if (data.uploadSize() > data.thumbnailSize()) {
            const QString fullSizeHash = store->importImage(image, data.uploadSize());
            if (!fullSizeHash.isEmpty()) {
                if (thumbnailHash)
                    *thumbnailHash = hash;
                return fullSizeHash;
            }
        }
        return hash;
    default:
        return hash;
    }
}

QString CustomImageHandler::uploadImage(const QImage &image, const QString &imagePath,
                                        qint64 uploadSize, bool convertToPng,
                                        MindMapStorage *storage)
{
    MindMapProvider *provider = storage->provider();
    if (!provider)
        return {};
    // Without conversion the file itself is sent under its own name, and the image argument plays
    // no part.
    if (!convertToPng)
        return provider->uploadMediaFromPath(imagePath, QFileInfo(imagePath).fileName(), storage);
    const QString pngPath = convertImageToPng(image, uploadSize);
    if (pngPath.isNull())
        return {};
    // Only the last suffix is replaced, so photo.v2.jpg is uploaded as photo.v2.png. A picture
    // without a path gets a generated name.
    const QString baseName = imagePath.isEmpty() ? defaultFileNameGuidLength(0)
                                                 : QFileInfo(imagePath).completeBaseName();
    const QString uploaded
        = provider->uploadMediaFromPath(pngPath, baseName + QStringLiteral(".png"), storage);
    // The temporary file does not remove itself, so it is deleted here whether the upload worked
    // or not, but only after the call that reads it.
    QFile::remove(pngPath);
    return uploaded;
}

bool CustomImageHandler::isPortableImage(const QString &path)
{
    // Only the suffix is looked at, in either case: IMG.JPG passes, and a file without a suffix
    // does not.
    const QString extension = QFileInfo(path).suffix();
    for (const char *portable : {"png", "jpg", "jpeg"}) {
        if (extension.compare(QLatin1String(portable), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CustomImageHandler::convertImageToPng(const QImage &image, qint64 sizeLimit)
{
    if (image.isNull())
        return {};
    const QSizeF pixels = getRepresentationSize(image);
    // The lower bound of 1 keeps the divisions below away from zero.
    const double width = std::max(1.0, pixels.width());
    const double height = std::max(1.0, pixels.height());
    const double limit = static_cast<double>(sizeLimit);
    // The tighter side sets the scale, and the cap of 1.0 prevents enlarging. For 2000 by 1500 and
    // a limit of 1600 the factors are 0.8 and about 1.07, so 0.8 is used and the result is 1600 by
    // 1200.
    const double scale = std::min({limit / width, limit / height, 1.0});
    QImage converted = image;
    if (scale < 1 && sizeLimit != UnrestrictedImageSizeLimit) {
        const double newWidth = static_cast<double>(roundedSide(width * scale));
        const double newHeight = static_cast<double>(roundedSide(height * scale));
        converted = unscaledImageWithDrawingBlock(
            [&image, newWidth, newHeight](QPainter &painter) {
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.setOpacity(1.0);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(0, 0, newWidth, newHeight), image);
            },
            newWidth, newHeight);
    }
    const QByteArray png = pngData(converted);
    if (png.isEmpty())
        return {};
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/orvella-XXXXXX.png"));
    // The file has to outlive this object, because only its path is returned.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    // A short write, as on a full disk, would leave a truncated picture. It is removed by hand
    // because automatic removal is off.
    if (file.write(png) != png.size()) {
        file.remove();
        return {};
    }
    // Closing writes out buffered data before another reader opens the path.
    file.close();
    return file.fileName();
}
