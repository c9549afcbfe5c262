/*
 * Shows a picture from the owner's image store as an icon and works out its size from scale,
 * margins and clipping. A name leads through imageHash() to the picture in updateImage(), and
 * updateSize() then fits it and tells the owner when the size differs. Changes to name, scale or
 * clipping are also reported through iconSavedFormChanged(). Subclasses steer the result by
 * overriding the hash, the scale and the largest side.
 */
#include "core/model/icons/CustomIcon.h"

#include "core/model/icons/NodeIconOwner.h"
#include "core/model/images/PictureConstants.h"
#include "core/support/PictureUtils.h"
#include "core/support/ValueForms.h"

#include <algorithm>
#include <cmath>

namespace {

// Shown when no custom scale was chosen: 0.625 points per pixel.
constexpr double DefaultCustomIconScale = 0.625 / cDeviceScaleFactor;
constexpr qreal CustomIconMaxBoxSize = 96;

bool isSquareClipping(quint64 clipping)
{
    return clipping == imageClippingCircle || clipping == imageClippingSquare;
}

} // namespace

CustomIcon::CustomIcon(NodeIconOwner *node, const QSizeF &margins)
    : m_node(node)
{
    setMargins(margins.width(), margins.height());
}

std::shared_ptr<CustomIcon> CustomIcon::create(NodeIconOwner *node, const QString &imageName,
                                               const QSizeF &margins)
{
    std::shared_ptr<CustomIcon> icon(new CustomIcon(node, margins));
    // A constructor cannot reach a subclass's override of initialize(), so the factory calls it on
    // the finished object. It has to come before loading, which already computes a size from the
    // scale.
    icon->initialize();
    icon->loadImageNamed(imageName);
    return icon;
}

void CustomIcon::loadImageNamed(const QString &imageName)
{
    if (!imageName.isEmpty())
        setImageName(imageName);
    else
        updateImage();
}

bool CustomIcon::isCustomIconImageName(const QString &imageName)
{
    return imageName.size() >= 2 && imageName.startsWith(QLatin1String(CustomIconNamePrefix));
}

void CustomIcon::initialize() { }

QString CustomIcon::imageHash() const
{
    const QString name = imageName();
    if (name.isEmpty())
        return QString();
    // "#abc" gives "abc"; a name of one character is returned as it is.
    return name.size() < 2 ? name : name.mid(1);
}

double CustomIcon::getScale() const
{
    return hasCustomScale() ? m_customScale / cDeviceScaleFactor : DefaultCustomIconScale;
}

// A scale of 0.01 or less switches the custom scale off, and getScale() falls back to the default.
void CustomIcon::setCustomScale(double scale)
{
    // Not a number is no request.
    if (scale == m_customScale || std::isnan(scale))
        return;
    m_customScale = scale;
    if (m_node)
        m_node->iconSavedFormChanged();
    updateSize();
}

qreal CustomIcon::getMaxBoxSize() const
{
    return CustomIconMaxBoxSize;
}

void CustomIcon::updateSize()
{
    const QSizeF oldSize = size();
    if (image().isNull()) {
        setSize(QSizeF(0, 0));
        m_clipOffset = QPointF();
    } else {
        const QSizeF pixels = getRepresentationSize(image());
        const qreal w = pixels.width();
        const qreal h = pixels.height();
        const qreal shorter = std::min(w, h);
        const qreal longer = std::max(w, h);
        qreal factor = getScale() * cDeviceScaleFactor;
        // A picture that would be thinner than one point is scaled so that its shorter side
        // measures one point.
        if (factor * shorter < 1) {
            factor = 1 / std::max<qreal>(shorter, 1);
        } else {
            const qreal maxBox = getMaxBoxSize();
            // With the default scale and no margins, 200 x 100 pixels would become 125 x 62.5
            // points; 125 exceeds 96, so the factor drops to 96 / 200 = 0.48 and the size to 96 x
            // 48.
            if (factor * longer > maxBox)
                factor = maxBox / longer;
        }
        QSizeF newSize(factor * w + 2 * hMargin(), factor * h + 2 * vMargin());
        if (isSquareClipping(m_clipping)) {
            const qreal side = std::min(newSize.width(), newSize.height());
            // Cuts the centred square out of the box: 96 x 48 becomes 48 x 48 with an offset of
            // (24, 0).
            m_clipOffset = QPointF((newSize.width() - side) / 2, (newSize.height() - side) / 2);
            newSize = QSizeF(side, side);
        } else {
            m_clipOffset = QPointF();
        }
        setSize(newSize);
    }
    if (size() != oldSize)
        notifyIconChanged();
}

void CustomIcon::notifyIconChanged()
{
    if (m_node)
        m_node->nodeIconChanged(this);
}

void CustomIcon::updateImage()
{
    if (!m_node)
        return;
    // Its name may be new.
    m_node->iconSavedFormChanged();
    const QImage picture = m_node->customImageWithHash(imageHash());
    setImage(picture.isNull() ? missingStockIconImage() : picture);
    updateSize();
}

void CustomIcon::customImagesChanged(const QString &hash, qint64 operation)
{
    const QString ownHash = imageHash();
    if (hash.isEmpty() || ownHash.isEmpty() || hash != ownHash)
        return;
    if (operation == 0) {
        updateImage();
    } else if (operation == 1) {
        setImage(missingStockIconImage());
        updateSize();
    }
}

void CustomIcon::setClipping(quint64 clipping)
{
    if (clipping == m_clipping)
        return;
    m_clipping = clipping;
    if (m_node)
        m_node->iconSavedFormChanged();
    updateSize();
}
