/*
 * Stores each size as item data, so that selecting and reading go by number and never by the
 * translated label.
 */
#include "app/panels/ImageSizePopupButtons.h"

#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageLinkData.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>

void ImageSizePopupButtons::applyThumbnailImageSizes(QComboBox *popup)
{
    if (!popup)
        return;
    // Clearing first lets the same pop-up be filled again without duplicate items.
    popup->clear();
    popup->addItem(localized("thumbnail_size_default"), qint64(160));
    popup->addItem(localized("thumbnail_size_large"), qint64(240));
    popup->addItem(localized("thumbnail_size_extra_large"), qint64(320));
    // Reuses the label of the 1600 upload size with the number swapped; a translation that doesn't
    // contain the digits "1600" stays unchanged.
    popup->addItem(localized("image_upload_size_xx_large")
                       .replace(QLatin1String("1600"), QLatin1String("480")),
                   qint64(480));
    popup->addItem(formatWithArguments(localized("image_size_maximum_fmt"),
                                       {QString::number(ThumbnailImageSizeLimit)}),
                   qint64(ThumbnailImageSizeLimit));
}

void ImageSizePopupButtons::applyUploadImageSizes(QComboBox *popup)
{
    if (!popup)
        return;
    popup->clear();
    popup->addItem(localized("image_upload_size_normal"), qint64(640));
    popup->addItem(localized("image_upload_size_large"), qint64(960));
    popup->addItem(localized("image_upload_size_extra_large"), qint64(1280));
    popup->addItem(localized("image_upload_size_xx_large"), qint64(1600));
    popup->addItem(localized("image_size_limit_unrestricted"), UnrestrictedImageSizeLimit);
}

void ImageSizePopupButtons::setImageSize(qint64 size, QComboBox *popup)
{
    if (!popup || popup->count() == 0)
        return;
    // The first match wins, so the numbered sizes must be added in ascending order. With the
    // thumbnail sizes, 200 selects 240, and 700 finds no match and falls back to the first item.
    for (int i = 0; i < popup->count(); ++i) {
        if (popup->itemData(i).toLongLong() >= size) {
            popup->setCurrentIndex(i);
            return;
        }
    }
    popup->setCurrentIndex(0);
}

qint64 ImageSizePopupButtons::getImageSizeFromPopup(const QComboBox *popup)
{
    // Zero means there was no item to read.
    if (!popup || popup->count() == 0)
        return 0;
    const int index = popup->currentIndex() > 0 ? popup->currentIndex() : 0;
    return popup->itemData(index).toLongLong();
}
