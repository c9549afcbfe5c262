/*
 * Gives a hyperlink mark its picture by name, drawing each picture once and sharing it among all
 * link icons.
 */
#include "core/model/icons/LinkIcon.h"

#include "core/model/icons/StockIcons.h"
#include "core/support/PictureUtils.h"

#include <QHash>

std::shared_ptr<LinkIcon> LinkIcon::create(const QString &imageName)
{
    std::shared_ptr<LinkIcon> icon(new LinkIcon());
    icon->setImageName(imageName);
    return icon;
}

void LinkIcon::updateImage()
{
    // Links take a fresh mark on every status update; the few mark pictures are drawn once.
    static QHash<QString, QImage> pictures;
    auto cached = pictures.constFind(imageName());
    if (cached == pictures.constEnd()) {
        QImage drawn = StockIcons::bundleImageNamed(imageName());
        if (drawn.isNull())
            drawn = missingStockIconImage();
        // The substitute is cached too, so a name without a picture is looked up only once.
        cached = pictures.insert(imageName(), drawn);
    }
    const QImage picture = cached.value();
    setImage(picture);
    // The height is ignored: a picture 32 pixels wide gives 16 x 16.
    const qreal side = getRepresentationSize(picture).width() / 2;
    setSize(QSizeF(side, side));
}
