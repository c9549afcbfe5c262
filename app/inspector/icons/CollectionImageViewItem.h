#pragma once

#include <QStyledItemDelegate>

// Draws a grid item as its picture (the item's decoration, a QImage or QPixmap), scaled down to
// fit and centred, over a background that shows selection and hovering.
class CollectionImageViewItem : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CollectionImageViewItem(const QSize &itemSize, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QSize m_itemSize;
};
