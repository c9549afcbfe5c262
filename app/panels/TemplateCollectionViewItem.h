#pragma once

#include "app/inspector/icons/CollectionImageViewItem.h"

// The cell of the templates grid: the template's picture with its title below; the selected cell
// is drawn emphasised.
class TemplateCollectionViewItem : public CollectionImageViewItem
{
    Q_OBJECT

public:
    static constexpr int ItemWidth = 192;
    static constexpr int ItemHeight = 127;
    static constexpr int PictureHeight = 108;

    explicit TemplateCollectionViewItem(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
