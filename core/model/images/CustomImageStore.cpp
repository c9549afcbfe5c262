/*
 * Keeps pictures as PNG files named by a hash in one folder, with a cache of decoded pictures in
 * front of it. Imported pictures are named by the SHA-1 of their PNG bytes, so equal bytes share
 * one file, and changes are announced by notification. Files may be written in the background;
 * asking for the folder or for a file path first waits for that work and settles its failures. A
 * picture is looked for in the cache, then among the built-in names, then on disk. The shared
 * stores need their init call before use, while the null store stands in with empty answers.
 */
#include "core/model/images/CustomImageStore.h"

#include "core/model/FeedbackCenter.h"
#include "core/model/images/PictureHandoff.h"
#include "core/support/DataUtils.h"
#include "core/support/Parallel.h"
#include "core/support/PictureUtils.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

const QString PngExtension = QStringLiteral("png");
const QString ThumbnailExtension = QStringLiteral("tn-png");
// Pictures decoded ahead of their first use hold at most this much until unused ones are dropped.
constexpr qint64 KeptAheadBudget = 256 * 1024 * 1024;

const QStringList DefaultCustomIconNames = {
    QStringLiteral("ic8_48_black_hat"), QStringLiteral("ic8_48_blue_hat"),
    QStringLiteral("ic8_48_green_hat"), QStringLiteral("ic8_48_red_hat"),
    QStringLiteral("ic8_48_white_hat"), QStringLiteral("ic8_48_yellow_hat"),
};

// The lookups for built-in pictures live beside the stores because all stores consult the same
// ones. Replacing the whole record therefore drops the stores and the lookups together.
struct SharedStores
{
    std::shared_ptr<CustomImageStore> local;
    std::shared_ptr<CustomImageStore> customIcons;
    std::shared_ptr<CustomImageStore> clipboard;
    std::shared_ptr<CustomImageStore> null;
    CustomImageStore::ImageLookup stockIcons;
    CustomImageStore::ImageLookup bundleImages;
};

SharedStores &sharedStores()
{
    static SharedStores stores;
    return stores;
}

qint64 roundedSide(double side)
{
    // A very flat picture could lose a side when scaled: a height of 1 at scale 0.2 rounds to 0,
    // and a bitmap with an empty side would be null. One pixel is the least that is kept.
    return std::max<qint64>(1, static_cast<qint64>(std::round(side)));
}

// The whole picture drawn source-over into a new one-to-one bitmap of the given size.
QImage redrawn(const QImage &image, const QSize &size)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // The bitmap is null when the size is empty or its memory cannot be had, and callers receive a
    // null picture.
    if (result.isNull())
        return {};
    // A new QImage has undefined contents, so it must be cleared before a translucent picture is
    // blended over it.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    painter.end();
    return result;
}

QString hashOfData(const QByteArray &data)
{
    return QString::fromLatin1(SHA1(data).toHex());
}

} // namespace

CustomImageStore::CustomImageStore() = default;

CustomImageStore::CustomImageStore(const QString &directory)
    : m_imagesDirectory(directory)
{ }

CustomImageStore::~CustomImageStore()
{
    // The writing is only waited for. Its outcome is not collected, so no notification goes out
    // from a store that is being destroyed.
    if (m_picturesBeingWritten)
        m_picturesBeingWritten->written.wait();
}

// Takes over the files and, in the same order, the hashes they belong to; finishWritingPictures
// matches results to hashes by position. Only one batch is pending at a time.
void CustomImageStore::writePicturesInBackground(QList<std::pair<QString, QByteArray>> files,
                                                 QStringList hashes)
{
    // The previous batch is settled first, even when the new one is empty, because assigning the
    // new batch would lose the failures of the old one.
    finishWritingPictures();
    if (files.isEmpty())
        return;
    // The async policy makes the writing start on its own thread; a deferred task would run only
    // when somebody waits for it.
    m_picturesBeingWritten = PicturesBeingWritten {
        std::async(std::launch::async,
                   [files = std::move(files)] { return writeFilesAtomically(files, false); }),
        std::move(hashes)};
}

void CustomImageStore::finishWritingPictures()
{
    if (!m_picturesBeingWritten)
        return;
    const QList<bool> written = m_picturesBeingWritten->written.get();
    const QStringList hashes = std::move(m_picturesBeingWritten->hashes);
    // The pending batch is cleared before any notification is posted. An observer that asks for a
    // file path comes back into this function and must find nothing left to wait for.
    m_picturesBeingWritten.reset();
    // The pictures were told of as imported when they were handed over: only those whose file
    // is missing are taken back.
    for (qsizetype index = 0; index < hashes.size(); ++index) {
        // A hash without a result, because the result list is shorter, counts as not written.
        if (index < written.size() && written.at(index))
            continue;
        m_customImageCache.remove(hashes.at(index));
        dispatchImageNotification(hashes.at(index), 1);
    }
}

QString CustomImageStore::imagesDirectory() const
{
    // Whoever asks for the folder is about to look into it.
    const_cast<CustomImageStore *>(this)->finishWritingPictures();
    return m_imagesDirectory;
}

std::shared_ptr<CustomImageStore> CustomImageStore::initLocalImageStore(const QString &directory)
{
    // A store that already exists is kept and only pointed at the new folder, so pointers handed
    // out before stay in use.
    std::shared_ptr<CustomImageStore> &store = sharedStores().local;
    if (!store)
        store = std::make_shared<CustomImageStore>();
    store->setImagesDirectory(directory);
    return store;
}

std::shared_ptr<CustomImageStore> CustomImageStore::initCustomIconStore(const QString &directory)
{
    std::shared_ptr<CustomImageStore> &store = sharedStores().customIcons;
    if (!store)
        store = std::make_shared<CustomImageStore>();
    store->setImagesDirectory(directory);
    // This has to follow the change of folder, since it looks there for existing pictures. The
    // bundle lookup must also be set by now, or no default icon can be found.
    store->checkDefaultCustomIcons();
    return store;
}

std::shared_ptr<CustomImageStore>
CustomImageStore::initClipboardImageStore(const QString &directory)
{
    std::shared_ptr<CustomImageStore> &store = sharedStores().clipboard;
    if (!store)
        store = std::make_shared<CustomImageStore>();
    store->setImagesDirectory(directory);
    return store;
}

std::shared_ptr<CustomImageStore> CustomImageStore::localImageStore()
{
    // The warning does not replace a result: before initLocalImageStore the returned pointer is
    // null, and the caller has to expect that.
    if (!sharedStores().local)
        qWarning("Uninitialized Local Image Store");
    return sharedStores().local;
}

std::shared_ptr<CustomImageStore> CustomImageStore::customIconStore()
{
    if (!sharedStores().customIcons)
        qWarning("Uninitialized Custom Icon Store");
    return sharedStores().customIcons;
}

std::shared_ptr<CustomImageStore> CustomImageStore::clipboardImageStore()
{
    if (!sharedStores().clipboard)
        qWarning("Uninitialized Clipboard Image Store");
    return sharedStores().clipboard;
}

std::shared_ptr<CustomImageStore> CustomImageStore::nullImageStore()
{
    std::shared_ptr<CustomImageStore> &store = sharedStores().null;
    if (!store)
        store = std::make_shared<NullImageStore>();
    return store;
}

std::shared_ptr<CustomImageStore> CustomImageStore::localOrNullImageStore()
{
    // For callers that want a usable store in every case; the result is never a null pointer.
    if (sharedStores().local)
        return sharedStores().local;
    return nullImageStore();
}

void CustomImageStore::resetSharedImageStores()
{
    // The lookups go too and must be set again. A store still held elsewhere lives on, but it no
    // longer counts as the local store.
    sharedStores() = SharedStores();
}

void CustomImageStore::setStockIconLookup(ImageLookup lookup)
{
    sharedStores().stockIcons = std::move(lookup);
}

void CustomImageStore::setBundleImageLookup(ImageLookup lookup)
{
    sharedStores().bundleImages = std::move(lookup);
}

bool CustomImageStore::isClipArtImageHash(const QString &hash)
{
    // Hashes computed here from picture data are hexadecimal, so they cannot begin with a dot and
    // be mistaken for a built-in picture.
    return hash.startsWith(QLatin1Char('.'));
}

bool CustomImageStore::checkMinimumImageSize(const QSize &size)
{
    // Both sides must reach the minimum. A failed check is not silent: it also shows the user a
    // message, so call it only for a picture the user is adding.
    if (size.width() >= MinimumImageSize && size.height() >= MinimumImageSize)
        return true;
    FeedbackCenter::feedbackCenter().showEditorNotification(
        localized("image_picker_image_to_small_condensed"),
        localizedFormat(QStringLiteral("image_picker_image_minimum_dimensions"),
                        {formatShortest(static_cast<double>(MinimumImageSize))}),
        2);
    return false;
}

bool CustomImageStore::isLocalStore() const
{
    // Being local is a matter of identity, not of folder. It decides whether thumbnail files are
    // read, written and deleted along with the pictures.
    return sharedStores().local.get() == this;
}

QString CustomImageStore::filePathWithExtension(const QString &hash, const QString &extension) const
{
    // A path handed out is a file about to be read or written.
    const_cast<CustomImageStore *>(this)->finishWritingPictures();
    if (m_imagesDirectory.isEmpty() || hash.isEmpty())
        return {};
    // Lower case makes spellings of a hash that differ only in case share one file. The check for
    // a usable name comes after both conversions so that it judges the name really used on disk.
    const QString name = canonicalForFileSystem(hash.toLower());
    if (!isSafeFileNameComponent(name))
        return {};
    return QDir(m_imagesDirectory).filePath(name + QLatin1Char('.') + extension);
}

QString CustomImageStore::customImageFilePath(const QString &hash) const
{
    return filePathWithExtension(hash, PngExtension);
}

QString CustomImageStore::thumbnailFilePath(const QString &hash) const
{
    return filePathWithExtension(hash, ThumbnailExtension);
}

void CustomImageStore::recoverImagesToDirectory(const QString &directory) const
{
    // Saves what the cache holds, encoded anew, so it works even if the files themselves are gone;
    // pictures that were never loaded are not covered. The store's own path supplies the file
    // name, and hashes without one are skipped.
    for (auto it = m_customImageCache.cbegin(); it != m_customImageCache.cend(); ++it) {
        const QString path = customImageFilePath(it.key());
        const QByteArray data = pngData(it.value());
        if (path.isEmpty() || data.isEmpty())
            continue;
        writeFileAtomically(QDir(directory).filePath(QFileInfo(path).fileName()), data);
    }
}

QStringList CustomImageStore::imageFiles() const
{
    const_cast<CustomImageStore *>(this)->finishWritingPictures();
    if (m_imagesDirectory.isEmpty())
        return {};
    const QStringList entries = QDir(m_imagesDirectory).entryList(QDir::Files, QDir::NoSort);
    QStringList files;
    for (const QString &entry : entries) {
        // The suffix is the part after the last dot, so a thumbnail such as "abc.tn-png" has the
        // suffix "tn-png" and is left out.
        if (QFileInfo(entry).suffix() == PngExtension)
            files.append(entry);
    }
    return files;
}

QStringList CustomImageStore::imageHashes() const
{
    QStringList hashes = imageFiles();
    // Takes off the extension and its dot: "abc.png" loses four characters and becomes "abc".
    for (QString &name : hashes)
        name.chop(PngExtension.size() + 1);
    return hashes;
}

// Null results are not cached, so a picture that is missing now can still be found by a later
// call. The size limit applies to pictures read from disk; cached and built-in ones are returned
// as they are.
QImage CustomImageStore::customImageWithHash(const QString &hash, bool limitSize)
{
    if (hash.isEmpty())
        return {};
    const auto cached = m_customImageCache.constFind(hash);
    if (cached != m_customImageCache.cend())
        return cached.value();

    const QString stockPrefix = QString::fromLatin1(StockIconHashPrefix);
    if (hash.startsWith(stockPrefix)) {
        const ImageLookup &lookup = sharedStores().stockIcons;
        // The lookup gets the name without the prefix. Its picture is not put into this cache, so
        // each call asks the lookup again.
        return lookup ? lookup(hash.mid(stockPrefix.size())) : QImage();
    }
    if (hash.compare(QLatin1String(orvellaIconHash), Qt::CaseInsensitive) == 0) {
        const ImageLookup &lookup = sharedStores().bundleImages;
        QImage icon = lookup ? lookup(QStringLiteral("icon_transparent")) : QImage();
        if (!icon.isNull())
            m_customImageCache.insert(hash, icon);
        return icon;
    }

    const bool local = isLocalStore();
    const QString thumbnailPath = local ? thumbnailFilePath(hash) : QString();
    // Only the local store has a thumbnail path here. When that file exists it is decoded in place
    // of the full picture, otherwise the full file is used.
    const bool fromThumbnail = !thumbnailPath.isEmpty() && QFileInfo::exists(thumbnailPath);
    QImage image = decodePictureFile(fromThumbnail ? thumbnailPath : customImageFilePath(hash));
    if (image.isNull())
        return {};

    if (limitSize) {
        const double width = std::max(1, image.width());
        const double height = std::max(1, image.height());
        const double limit = ThumbnailImageSizeLimit;
        if (width > limit || height > limit) {
            // One scale for both sides keeps the proportions, and it never exceeds 1. With a limit
            // L, a picture of 2L by L gets min(L/2L, L/L) = 0.5 and becomes L by L/2.
            const double scale
                = std::min(std::min(width, limit) / width, std::min(height, limit) / height);
            image = redrawn(image, QSize(roundedSide(width * scale), roundedSide(height * scale)));
            if (image.isNull())
                return {};
            // The reduced picture becomes the thumbnail file, so the next load after the cache is
            // emptied decodes the small file instead of shrinking the full one again.
            if (local)
                writeFileAtomically(thumbnailPath, pngData(image));
        }
    }
    m_customImageCache.insert(hash, image);
    return image;
}

// Fills the cache ahead of first use in three steps: choose the hashes not yet cached, decode them
// in parallel, then insert the results on the calling thread. Whatever is skipped here is simply
// loaded later by customImageWithHash.
void CustomImageStore::keepDecodedPictures(const QStringList &hashes, const QList<QByteArray> &data)
{
    // Hashes and data belong together by position; a surplus at the end of the longer list is
    // ignored.
    const qsizetype count = std::min(hashes.size(), data.size());
    QList<qsizetype> wanted;
    for (qsizetype index = 0; index < count; ++index) {
        // Names of built-in pictures begin with a dot: their first use never reads a file.
        const QString &hash = hashes.at(index);
        if (!hash.isEmpty() && !hash.startsWith(QLatin1Char('.'))
            && !m_customImageCache.contains(hash))
            wanted.append(index);
    }
    // Each range writes only to its own slots of this list, so the workers need no lock for their
    // results.
    QList<QImage> decoded(wanted.size());
    // What earlier calls kept counts against the budget, which the workers then share through an
    // atomic counter.
    std::atomic<qint64> budget = KeptAheadBudget - m_keptAheadBytes;
    const PictureHandoff *handoff = PictureHandoff::current();
    forRangesInParallel(wanted.size(), 16, [&](qsizetype begin, qsizetype end) {
        for (qsizetype slot = begin; slot < end; ++slot) {
            const qsizetype index = wanted.at(slot);
            const QSize size = pictureDataSize(data.at(index));
            // Larger pictures are left to the first use, which may have to shrink them and write a
            // thumbnail.
            if (!size.isValid() || size.width() > ThumbnailImageSizeLimit
                || size.height() > ThumbnailImageSizeLimit)
                continue;
            // Reckoned at four bytes a pixel: a picture of 240 by 240 takes 230,400 bytes, so
            // about 1,165 of them fit the budget.
            const qint64 bytes = qint64(size.width()) * size.height() * 4;
            // fetch_sub returns the value from before the subtraction, so the test asks whether
            // the picture still fitted. The amount is not given back when a picture is skipped
            // here or further on.
            if (budget.fetch_sub(bytes) < bytes)
                continue;
            // A thumbnail file is what a first use would read instead.
            const QString thumbnail = thumbnailFilePath(hashes.at(index));
            if (!thumbnail.isEmpty() && QFileInfo::exists(thumbnail))
                continue;
            QImage image = handoff ? handoff->decoded(data.at(index)) : QImage();
            // Without a handoff, or when it has no picture for this data, the bytes are decoded
            // here.
            if (image.isNull())
                image = decodePictureData(data.at(index));
            // The limit is checked again on the decoded picture. A null picture has no width and
            // passes, but the loop below leaves it out.
            if (image.width() <= ThumbnailImageSizeLimit
                && image.height() <= ThumbnailImageSizeLimit)
                decoded[slot] = std::move(image);
        }
    });
    // The cache is changed only after the parallel part, because QHash does not allow concurrent
    // writes.
    for (qsizetype slot = 0; slot < wanted.size(); ++slot) {
        const QImage &image = decoded.at(slot);
        if (image.isNull())
            continue;
        m_customImageCache.insert(hashes.at(wanted.at(slot)), image);
        m_keptAheadBytes += image.sizeInBytes();
    }
}

void CustomImageStore::dropUnusedImages()
{
    // The budget starts afresh, so pictures that stay because somebody still holds them no longer
    // count against it.
    m_keptAheadBytes = 0;
    // A detached picture is shared with nobody: the cache holds the only reference.
    m_customImageCache.removeIf(
        [](const QHash<QString, QImage>::iterator &it) { return it.value().isDetached(); });
}

void CustomImageStore::dispatchImageNotification(const QString &hash, qint64 operation)
{
    // Operation 0 tells observers that a picture was added or replaced, 1 that it is gone.
    QVariantMap userInfo;
    userInfo.insert(QString::fromLatin1(customImageNotificationHashKey), hash);
    userInfo.insert(QString::fromLatin1(customImageNotificationOperationKey), operation);
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(customImagesChangedNotification), this, userInfo);
}

void CustomImageStore::deleteCustomImage(const QString &hash)
{
    if (hash.isNull())
        return;
    const QString path = customImageFilePath(hash);
    if (!path.isEmpty())
        QFile::remove(path);
    // This happens even if the hash has no file path, so a picture known only to the cache is
    // forgotten as well.
    m_customImageCache.remove(hash);
    if (isLocalStore()) {
        const QString thumbnail = thumbnailFilePath(hash);
        if (!thumbnail.isEmpty())
            QFile::remove(thumbnail);
    }
    dispatchImageNotification(hash, 1);
}

void CustomImageStore::deleteAllImages()
{
    // The names are collected before the first file is removed, so the deletions cannot disturb
    // the listing. Each one posts its own notification.
    const QStringList hashes = imageHashes();
    for (const QString &hash : hashes)
        deleteCustomImage(hash);
}

qsizetype CustomImageStore::deleteUnusedImages(const QSet<QString> &usedHashes)
{
    // Only the local store is tidied; any other store is left alone and reports 0.
    if (!isLocalStore())
        return 0;
    qsizetype removed = 0;
    const QStringList hashes = imageHashes();
    for (const QString &hash : hashes) {
        // The hashes come from file names and the comparison is case-sensitive, so the set must
        // spell them as the files do.
        if (usedHashes.contains(hash))
            continue;
        const QString path = customImageFilePath(hash);
        if (path.isEmpty())
            continue;
        // Unlike deleteCustomImage, this posts no notification.
        QFile::remove(path);
        QFile::remove(thumbnailFilePath(hash));
        m_customImageCache.remove(hash);
        ++removed;
    }
    return removed;
}

void CustomImageStore::copyImage(const QString &hash, CustomImageStore *source)
{
    if (!source || source == this)
        return;
    const QString target = customImageFilePath(hash);
    // Asking both stores for their paths also finishes their background writing, so the source
    // file is complete before it is copied.
    const QString origin = source->customImageFilePath(hash);
    // Hashes that cannot be file names have nothing to copy.
    if (target.isEmpty() || origin.isEmpty() || QFileInfo::exists(target))
        return;
    QFile::copy(origin, target);
    dispatchImageNotification(hash, 0);
}

void CustomImageStore::copyImages(const QStringList &hashes, CustomImageStore *source)
{
    for (const QString &hash : hashes)
        copyImage(hash, source);
}

QString CustomImageStore::storeImagePngData(const QByteArray &pngData)
{
    if (pngData.isNull())
        return {};
    const QString hash = hashOfData(pngData);
    const QString path = customImageFilePath(hash);
    if (path.isEmpty())
        return {};
    // The name is derived from the content, so an existing file already stands for these bytes.
    // The hash is returned without writing or notifying, as nothing has changed.
    if (QFileInfo::exists(path))
        return hash;
    if (!writeFileAtomically(path, pngData))
        return {};
    dispatchImageNotification(hash, 0);
    return hash;
}

QString CustomImageStore::storeImageData(const QByteArray &data)
{
    const QImage image = decodePictureData(data);
    if (image.isNull())
        return {};
    // The picture is encoded again as PNG, so the hash belongs to the new bytes and not to the
    // data passed in.
    return storeImagePngData(pngData(image));
}

QString CustomImageStore::importImage(const QImage &image, qint64 sizeLimit)
{
    if (image.isNull())
        return {};
    // The minimum applies to the picture as delivered, before any shrinking.
    if (!checkMinimumImageSize(image.size()))
        return {};
    const double width = std::max(1, image.width());
    const double height = std::max(1, image.height());
    QImage stored = image;
    if (width > sizeLimit || height > sizeLimit) {
        // The longer side is brought to the limit: 1200 by 600 with a limit of 240 gives the scale
        // 0.2 and 240 by 120. Smaller pictures are never enlarged, and a limit below 1 counts as
        // 1.
        const double scale
            = static_cast<double>(std::max<qint64>(1, sizeLimit)) / std::max(width, height);
        stored = redrawn(image, QSize(roundedSide(width * scale), roundedSide(height * scale)));
    }
    return storeImagePngData(pngData(stored));
}

QString CustomImageStore::importImageFromURL(const QUrl &url, qint64 sizeLimit)
{
    // Nothing is downloaded: a URL that is not a local file gives an empty hash.
    if (!url.isLocalFile())
        return {};
    return importImageFromFile(url.toLocalFile(), sizeLimit);
}

QString CustomImageStore::importImageFromFile(const QString &path, qint64 sizeLimit)
{
    if (path.isEmpty())
        return {};
    return importImage(decodePictureFile(path), sizeLimit);
}

QStringList CustomImageStore::importImageUrls(const QList<QUrl> &urls, qint64 sizeLimit)
{
    QStringList hashes;
    for (const QUrl &url : urls) {
        const QString hash = importImageFromURL(url, sizeLimit);
        // Failed imports are left out, so the result can be shorter than the list of URLs and its
        // positions need not match.
        if (!hash.isEmpty())
            hashes.append(hash);
    }
    return hashes;
}

void CustomImageStore::importImage(const QImage &image, const QString &externalHash)
{
    const QByteArray data = pngData(image);
    if (data.isEmpty())
        return;
    if (!writeFileAtomically(customImageFilePath(externalHash), data))
        return;
    // The caller chose the hash, so the file may have replaced a different picture. Without this
    // step the cache would go on showing the old one.
    m_customImageCache.remove(externalHash);
    dispatchImageNotification(externalHash, 0);
}

void CustomImageStore::imageExternallyImported(const QString &hash)
{
    // Only announces the picture; writing the file is up to the caller.
    dispatchImageNotification(hash, 0);
}

void CustomImageStore::insertDefaultCustomIcon(const QString &imageName)
{
    const ImageLookup &lookup = sharedStores().bundleImages;
    const QImage image = lookup ? lookup(imageName) : QImage();
    if (image.isNull())
        return;
    // Goes straight to storing, so neither the minimum size nor a size limit applies to the
    // default icons.
    storeImagePngData(pngData(image));
}

void CustomImageStore::checkDefaultCustomIcons()
{
    // One PNG file is enough to keep the defaults out. A user who deletes every icon gets them
    // back the next time the store is initialised.
    if (!imageFiles().isEmpty())
        return;
    for (const QString &name : DefaultCustomIconNames)
        insertDefaultCustomIcon(name);
}

// The null store overrides these operations with empty answers, so callers can use it like a real
// store without testing for one.
QString NullImageStore::customImageFilePath(const QString &) const
{
    return {};
}

QStringList NullImageStore::imageFiles() const
{
    return {};
}

QStringList NullImageStore::imageHashes() const
{
    return {};
}

// Built-in names give a null picture here too, since the stock and bundle lookups are never asked.
QImage NullImageStore::customImageWithHash(const QString &, bool)
{
    return {};
}

void NullImageStore::dropUnusedImages() { }

void NullImageStore::deleteCustomImage(const QString &) { }

void NullImageStore::deleteAllImages() { }

qsizetype NullImageStore::deleteUnusedImages(const QSet<QString> &)
{
    return 0;
}

void NullImageStore::copyImage(const QString &, CustomImageStore *) { }

void NullImageStore::copyImages(const QStringList &, CustomImageStore *) { }

// The minimum size is not checked either, so the user sees no message about a small picture.
QString NullImageStore::importImage(const QImage &, qint64)
{
    return {};
}

QString NullImageStore::importImageFromURL(const QUrl &, qint64)
{
    return {};
}

QString NullImageStore::importImageFromFile(const QString &, qint64)
{
    return {};
}

QStringList NullImageStore::importImageUrls(const QList<QUrl> &, qint64)
{
    return {};
}

void NullImageStore::importImage(const QImage &, const QString &) { }

// No notification is posted, so observers never hear of pictures from this store.
void NullImageStore::imageExternallyImported(const QString &) { }
