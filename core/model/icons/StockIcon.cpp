/*
 * Resolves a stock icon's name to its picture, or to the missing-icon picture, and derives a
 * square display size from the pixel width.
 */
#include "core/model/icons/StockIcon.h"

#include "core/model/icons/StockIcons.h"
#include "core/support/PictureUtils.h"

std::shared_ptr<StockIcon> StockIcon::create(const QString &imageName)
{
    std::shared_ptr<StockIcon> icon(new StockIcon());
    icon->setImageName(imageName);
    return icon;
}

void StockIcon::updateImage()
{
    QImage picture = StockIcons::instance().iconNamed(imageName());
    if (picture.isNull())
        picture = missingStockIconImage();
    setImage(picture);
    // Small pictures are shown larger than half size so that they stay legible.
    const qreal pixels = getRepresentationSize(picture).width();
    // Widths of 32, 48 and 96 give sides of 20, 24 and 48.
    const qreal side = pixels <= 32 ? pixels * 0.625 : pixels * 0.5;
    setSize(QSizeF(side, side));
}
