/*
 * Specialises the custom icon for a topic's picture: the name is used as the hash without a
 * prefix, and the scale is its own instead of the custom scale. Both scale setters clamp and then
 * share changeScale(), which reports the saved form and recomputes the size.
 */
#include "core/model/icons/EmbeddedImage.h"

#include "core/model/icons/NodeIconOwner.h"
#include "core/model/images/ImageSource.h"
#include "core/model/images/PictureConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// 1.875 x cDeviceScaleFactor is one point per image pixel.
constexpr double EmbeddedImageInitialScale = 1.875;

} // namespace

EmbeddedImage::EmbeddedImage(NodeIconOwner *node)
    : CustomIcon(node, QSizeF(0, 0))
{ }

std::shared_ptr<EmbeddedImage> EmbeddedImage::create(NodeIconOwner *node, const QString &imageName)
{
    std::shared_ptr<EmbeddedImage> picture(new EmbeddedImage(node));
    picture->initialize();
    picture->loadImageNamed(imageName);
    return picture;
}

EmbeddedImage::~EmbeddedImage() = default;

void EmbeddedImage::initialize()
{
    // Replaces the member's default of 1.0 before the picture is loaded, so the first size already
    // uses it.
    m_scale = EmbeddedImageInitialScale;
}

QString EmbeddedImage::imageHash() const
{
    return imageName();
}

qreal EmbeddedImage::getMaxBoxSize() const
{
    return std::round(double(MaximumEmbeddedImageSize) * 3.125);
}

void EmbeddedImage::changeScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    if (NodeIconOwner *owner = node())
        owner->iconSavedFormChanged();
    updateSize();
}

void EmbeddedImage::setScale(double scale)
{
    // Not a number is no request.
    if (std::isnan(scale))
        return;
    // Clamping comes before the comparison in changeScale(), so asking for 7 while the scale is
    // already 5 reports nothing.
    changeScale(std::clamp(scale, 0.5, 5.0));
}

void EmbeddedImage::setDesignScale(double scale)
{
    if (std::isnan(scale))
        return;
    changeScale(std::clamp(scale, 0.05, 100.0));
}

void EmbeddedImage::setLink(const QString &link)
{
    // QString compares null and empty as equal, so the null state is compared too; going from one
    // to the other counts as a change.
    if (link == m_link && link.isNull() == m_link.isNull())
        return;
    m_link = link;
    if (NodeIconOwner *owner = node())
        owner->iconSavedFormChanged();
    // A link does not alter the size, so updateSize() would send no notice; the owner is told
    // directly.
    notifyIconChanged();
}

void EmbeddedImage::setImageSource(const ImageSource *source)
{
    if (source == m_imageSource.get())
        return;
    m_imageSource = source ? std::make_shared<ImageSource>(*source) : nullptr;
    if (NodeIconOwner *owner = node())
        owner->iconSavedFormChanged();
}
