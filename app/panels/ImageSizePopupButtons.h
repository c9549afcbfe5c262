#pragma once

#include <QtGlobal>

class QComboBox;

// Fills and reads the image-size pop-ups of the image preferences and the image link dialog;
// each item carries its size in pixels as data.
class ImageSizePopupButtons
{
public:
    ImageSizePopupButtons() = delete;

    // 160, 240, 320, 480 and the thumbnail limit, 640.
    static void applyThumbnailImageSizes(QComboBox *popup);
    // 640, 960, 1280, 1600 and unrestricted.
    static void applyUploadImageSizes(QComboBox *popup);
    // Selects the first item at least as large as the size; the first item when none is.
    static void setImageSize(qint64 size, QComboBox *popup);
    // The selected item's size; the first item's when nothing is selected.
    static qint64 getImageSizeFromPopup(const QComboBox *popup);
};
