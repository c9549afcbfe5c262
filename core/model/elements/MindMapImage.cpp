/*
 * Shows a picture inside a composite element, sized by scale and clipping. The hashes lead to the
 * picture in the map's store: updateImage fetches it and setImage takes it over. A new picture,
 * scale or clipping runs through updateDeviceSize, which derives the drawn size and tells the map,
 * and only then is the container told. Setters that alter stored values also mark the saved form
 * as changed. The free functions at the end read a hash out of a link and keep the default
 * clipping in the user's preferences.
 */
#include "core/model/elements/MindMapImage.h"

#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageSource.h"
#include "core/model/images/PictureConstants.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NumberForms.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace {

// getDefaultImageClipping and setDefaultImageClipping share this key; renaming it would orphan a
// stored preference.
constexpr char DefaultImageClippingKey[] = "DefaultImageClipping";
// Side of the placeholder shown while the picture is missing.
constexpr qreal MissingImageSide = 32;
// Either side at least this large offers the unlock tool.
constexpr qreal UnlockToolImageSide = 192;

// A circle counts as square because it is drawn in a box with equal sides.
bool isSquareClipping(quint64 clipping)
{
    return clipping == imageClippingCircle || clipping == imageClippingSquare;
}

} // namespace

MindMapImage::MindMapImage(CompositeElement *container)
    : ContainedElement(container)
{ }

std::shared_ptr<MindMapImage> MindMapImage::create(CompositeElement *container,
                                                   const QString &imageHash,
                                                   const QString &thumbnailHash)
{
    std::shared_ptr<MindMapImage> picture(new MindMapImage(container));
    // Sized before the hashes are set, because setImageHash returns early when both are empty, and
    // so does setImage when no picture is found. In both cases the placeholder size of 32 by 32
    // worked out here stands.
    picture->updateDeviceSize();
    picture->setImageHash(imageHash, thumbnailHash);
    return picture;
}

MindMapImage::~MindMapImage() = default;

// In pixels, before scale and clipping. A missing picture gives an invalid size, not 0 by 0.
QSize MindMapImage::getImageSize() const
{
    return m_image.isNull() ? QSize() : m_image.size();
}

void MindMapImage::updateDeviceSize()
{
    if (!m_image.isNull()) {
        const QSize pixels = getImageSize();
        const double w = pixels.width();
        const double h = pixels.height();
        const double m = std::min(w, h);
        double e = m_scale * cDeviceScaleFactor;
        // Keeps the shorter side from falling below the minimum by raising m_scale itself, which
        // is why the saved form changes. This comes after the clamping in setScale, so the scale
        // kept can be larger than the one asked for.
        if (m * e < double(MinimumImageSize)) {
            e = double(MinimumImageSize) / std::max(m, 1.0);
            m_scale = e / cDeviceScaleFactor;
            MindMapNode::savedFormChangedAt(this);
        }
        m_deviceSize = QSizeF(e * w, e * h);
        // Cuts the box to a centred square. A picture of 200 by 100 pixels at e = 0.5 measures 100
        // by 50; clipped, it becomes 50 by 50 with a clip offset of (25, 0), unless the minimum
        // has raised e.
        if (isSquareClipping(m_clipping)) {
            const double d = std::min(m_deviceSize.width(), m_deviceSize.height());
            m_clipOffset = QPointF((m_deviceSize.width() - d) / 2, (m_deviceSize.height() - d) / 2);
            m_deviceSize = QSizeF(d, d);
        } else {
            m_clipOffset = QPointF();
        }
    } else {
        m_deviceSize = QSizeF(MissingImageSide, MissingImageSide);
        m_clipOffset = QPointF();
    }
    // Told on each run, even if the size came out the same.
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

QRectF MindMapImage::bounds() const
{
    // The location is the centre of the picture, and the size is the one left after clipping.
    const QPointF center = absLocation();
    return QRectF(center.x() - m_deviceSize.width() / 2, center.y() - m_deviceSize.height() / 2,
                  m_deviceSize.width(), m_deviceSize.height());
}

QString MindMapImage::stringForToolTip() const
{
    if (m_image.isNull())
        return QStringLiteral("Image");
    const QSize pixels = getImageSize();
    const QString sizeLine
        = localizedFormat(QStringLiteral("image_size_width_x_height_fmt"),
                          {QString::number(pixels.width()), QString::number(pixels.height())});
    const QString scaleLine
        = localizedFormat(QStringLiteral("print_dialog_scale_format"), {formatFixed(m_scale, 2)});
    // Takes scale 1 as 300 dpi: scale 0.5 gives 600, scale 2 gives 150. The floor of 0.01 keeps
    // the division away from zero.
    const QString dpiLine = formatFixed(300 / std::max(m_scale, 0.01), 0) + QStringLiteral(" dpi");
    return localized("double_click_to_open_image") + QStringLiteral("\n\n") + sizeLine
        + QLatin1Char('\n') + scaleLine + QLatin1Char('\n') + dpiLine;
}

void MindMapImage::setImage(const QImage &image)
{
    // Copies of one QImage share a cache key, so setting the same picture again does nothing. A
    // separately loaded picture counts as new even if its pixels are equal.
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    updateDeviceSize();
    if (CompositeElement *owner = container())
        owner->containedElementChanged(this);
}

void MindMapImage::updateImage()
{
    MindMap *map = mindMap();
    CustomImageStore *store = map ? map->imageStore().get() : nullptr;
    QImage image;
    if (store) {
        // The thumbnail is preferred, and the full picture steps in when the store has no
        // thumbnail. With no map, store or match, the image stays null and the placeholder size
        // applies.
        if (!m_thumbnailHash.isEmpty())
            image = store->customImageWithHash(m_thumbnailHash);
        if (image.isNull() && !m_imageHash.isEmpty())
            image = store->customImageWithHash(m_imageHash);
    }
    setImage(image);
}

bool MindMapImage::equalStrings(const QString &string, const QString &other)
{
    if (string.isEmpty() || other.isEmpty())
        return string.isEmpty() && other.isEmpty();
    return string == other;
}

void MindMapImage::setImageHash(const QString &imageHash, const QString &thumbnailHash)
{
    if (equalStrings(imageHash, m_imageHash) && equalStrings(thumbnailHash, m_thumbnailHash))
        return;
    // Kept in lower case. customImagesChanged compares its hash with these directly, so it has to
    // be given lower case as well.
    m_imageHash = imageHash.toLower();
    m_thumbnailHash = thumbnailHash.toLower();
    // The link belonged to the previous picture, so setImageLink has to be called after the hashes
    // are set.
    m_imageLink.clear();
    MindMapNode::savedFormChangedAt(this);
    updateImage();
}

void MindMapImage::setImageLink(const QString &link)
{
    MindMapNode::savedFormChangedAt(this);
    if (link.isEmpty()) {
        m_imageLink = QString();
        return;
    }
    QString slashed = link;
    m_imageLink = slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void MindMapImage::customImagesChanged(const QString &hash, qint64 operation)
{
    if (hash.isEmpty())
        return;
    // For the main hash, operation 0 reloads and 1 drops the picture without asking the store;
    // other values do nothing. For the thumbnail hash any operation reloads, so the full picture
    // can take over when the thumbnail is gone.
    if (hash == m_imageHash) {
        if (operation == 0)
            updateImage();
        else if (operation == 1)
            setImage(QImage());
    } else if (hash == m_thumbnailHash) {
        updateImage();
    }
}

void MindMapImage::changeScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    MindMapNode::savedFormChangedAt(this);
    // Needs the new m_scale in place and may raise it, so the container is told only afterwards.
    updateDeviceSize();
    if (CompositeElement *owner = container())
        owner->containedElementChanged(this);
}

void MindMapImage::setScale(double scale)
{
    // A scale that is not a number is no request.
    if (std::isnan(scale))
        return;
    // Narrower than the range in setDesignScale: a request for 20 becomes 10 here but stays 20
    // there.
    changeScale(std::clamp(scale, 0.1, 10.0));
}

void MindMapImage::setDesignScale(double scale)
{
    // std::clamp would let NaN through, and as NaN equals nothing, changeScale would store it.
    if (std::isnan(scale))
        return;
    changeScale(std::clamp(scale, 0.05, 100.0));
}

void MindMapImage::setPositionLocked(bool locked)
{
    if (locked == m_positionLocked)
        return;
    m_positionLocked = locked;
    MindMapNode::savedFormChangedAt(this);
    if (CompositeElement *owner = container())
        owner->containedElementChanged(this);
}

bool MindMapImage::shouldShowUnlockTool() const
{
    // Goes by the drawn size after clipping: a picture drawn 400 by 100 qualifies by its width,
    // but clipped to a circle it is 100 by 100 and qualifies only when locked.
    return m_positionLocked || m_deviceSize.width() >= UnlockToolImageSide
        || m_deviceSize.height() >= UnlockToolImageSide;
}

bool MindMapImage::hasFullSizeView() const
{
    // With an image hash alone, the picture shown is already the full one, so there is nothing
    // larger to open.
    return !m_imageLink.isEmpty() || (!m_thumbnailHash.isEmpty() && !m_imageHash.isEmpty());
}

void MindMapImage::setClipping(quint64 clipping)
{
    if (clipping == m_clipping)
        return;
    m_clipping = clipping;
    MindMapNode::savedFormChangedAt(this);
    updateDeviceSize();
    if (CompositeElement *owner = container())
        owner->containedElementChanged(this);
}

void MindMapImage::setImageSource(const ImageSource *source)
{
    // Compares pointers, not contents: an equal source in another object still counts as a change.
    // The source is copied, so the caller keeps its own; null removes the current one.
    if (source == m_imageSource.get())
        return;
    m_imageSource = source ? std::make_shared<ImageSource>(*source) : nullptr;
    MindMapNode::savedFormChangedAt(this);
}

void MindMapImage::collectReferencedImages(QSet<QString> &hashes) const
{
    // Both hashes are reported because updateImage may load either.
    if (!m_imageHash.isEmpty())
        hashes.insert(m_imageHash);
    if (!m_thumbnailHash.isEmpty())
        hashes.insert(m_thumbnailHash);
}

bool extractFullSizeImageHash(const QString &link, QString *hash)
{
    const QLatin1String prefix(ImageAssetsProtocolPrefix);
    if (!link.startsWith(prefix))
        return false;
    // The rest of the link is passed on as written, possibly empty and not lower-cased. A null
    // pointer only tests the prefix, and without a match the target stays untouched.
    if (hash)
        *hash = link.mid(prefix.size());
    return true;
}

quint64 getDefaultImageClipping()
{
    const QVariant value
        = UserDefaults::standardUserDefaults().objectForKey(QLatin1String(DefaultImageClippingKey));
    // Checked first so that a missing key gives the rectangle, not whatever number integerForKey
    // makes of it.
    if (!value.isValid())
        return imageClippingRectangle;
    return quint64(
        UserDefaults::standardUserDefaults().integerForKey(QLatin1String(DefaultImageClippingKey)));
}

void setDefaultImageClipping(quint64 clipping)
{
    // The cast to qint64 is undone by the cast back in getDefaultImageClipping.
    UserDefaults::standardUserDefaults().setInteger(qint64(clipping),
                                                    QLatin1String(DefaultImageClippingKey));
}
