/*
 * Paints one grid cell in layers: first the selection or hover background, then the picture
 * centred in the cell.
 */
#include "app/inspector/icons/CollectionImageViewItem.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

CollectionImageViewItem::CollectionImageViewItem(const QSize &itemSize, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_itemSize(itemSize)
{ }

void CollectionImageViewItem::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The opacity and render hint set below would carry over to the cells painted next with the
    // same painter, so every path must reach the matching restore.
    painter->save();
    const QPalette &palette = option.palette;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, palette.color(QPalette::Highlight));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, palette.color(QPalette::Midlight));

    const QVariant decoration = index.data(Qt::DecorationRole);
    QImage image;
    if (decoration.canConvert<QImage>())
        image = decoration.value<QImage>();
    else if (decoration.canConvert<QPixmap>())
        image = decoration.value<QPixmap>().toImage();
    // An item without a usable decoration keeps only its background.
    if (!image.isNull()) {
        // The size is in device-independent units: a 128 pixel wide image with a pixel ratio of 2
        // counts as 64 wide.
        QSizeF size = image.deviceIndependentSize();
        const QSizeF available = option.rect.size();
        // Pictures are only ever shrunk. In a 40 by 40 cell a 100 by 50 picture becomes 40 by 20
        // and is drawn 10 below the cell's top, while a 16 by 16 one keeps its size with a margin
        // of 12 on each side.
        if (size.width() > available.width() || size.height() > available.height())
            size.scale(available, Qt::KeepAspectRatio);
        const QRectF target(option.rect.x() + (available.width() - size.width()) / 2,
                            option.rect.y() + (available.height() - size.height()) / 2,
                            size.width(), size.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // A disabled grid's pictures are faded, as a disabled button's are.
        if (!(option.state & QStyle::State_Enabled))
            painter->setOpacity(0.35);
        painter->drawImage(target, image);
    }
    painter->restore();
}

QSize CollectionImageViewItem::sizeHint(const QStyleOptionViewItem & /*option*/,
                                        const QModelIndex & /*index*/) const
{
    return m_itemSize;
}
