/*
 * Paints one cell of a picture grid in layers: first the selection or hover fill across the whole
 * cell, then the base class's picture in the upper part, then a one-line title in the strip left
 * below. Colours and font come from the style option, so the cell follows the view's palette.
 */
#include "app/panels/TemplateCollectionViewItem.h"

#include <QPainter>

TemplateCollectionViewItem::TemplateCollectionViewItem(QObject *parent)
    : CollectionImageViewItem(QSize(ItemWidth, ItemHeight), parent)
{ }

void TemplateCollectionViewItem::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    if (selected)
        painter->fillRect(option.rect, palette.color(QPalette::Highlight));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, palette.color(QPalette::Midlight));

    // The picture through the grid kit, in the cell's upper part and without its own background.
    QStyleOptionViewItem picture(option);
    picture.rect.setHeight(qMin(PictureHeight, option.rect.height()));
    picture.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    CollectionImageViewItem::paint(painter, picture, index);

    // A full cell of 192 by 127 leaves a title strip 188 wide and 127 - 108 = 19 high. A cell
    // lower than 108 gives the picture all its height and the title none, never a negative one.
    const QRect titleRect(option.rect.left() + 2, option.rect.top() + picture.rect.height(),
                          option.rect.width() - 4, option.rect.height() - picture.rect.height());
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(option.font);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(title, Qt::ElideMiddle, titleRect.width()));
    painter->restore();
}
