/*
 * Supplies the base behaviour of icons: a changed name triggers the virtual updateImage(), and the
 * custom scale stays at none unless a subclass overrides it.
 */
#include "core/model/icons/NodeIcon.h"

#include "core/model/icons/StockIcons.h"

NodeIcon::~NodeIcon() = default;

bool NodeIcon::isEqualToIcon(const NodeIcon *icon) const
{
    return icon && icon->m_imageName == m_imageName && icon->customScale() == customScale();
}

void NodeIcon::setImageName(const QString &imageName)
{
    // QString counts null and empty as equal, so nullness is compared separately; going from null
    // to "" still updates the picture.
    if (imageName == m_imageName && imageName.isNull() == m_imageName.isNull())
        return;
    m_imageName = imageName;
    updateImage();
}

void NodeIcon::updateImage() { }

QImage NodeIcon::missingStockIconImage()
{
    return StockIcons::missingStockIconImage();
}

double NodeIcon::customScale() const
{
    return NoIconCustomScale;
}

void NodeIcon::setCustomScale(double) { }

bool NodeIcon::hasCustomScale() const
{
    return false;
}
