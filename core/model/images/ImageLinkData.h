/*
 * Carries one linked picture through the dialog: the constructor takes the picture and its
 * circumstances, the setters take the user's choices, and the getters hand both back.
 */
#pragma once

#include <QImage>
#include <QSizeF>

// An upload size limit that means "no limit".
inline constexpr qint64 UnrestrictedImageSizeLimit = 16777215;

// What the linked-image dialog is shown and what the user chose there.
class ImageLinkData
{
public:
    // Bit flags, combined in the quint64 given to the constructor: a picture with a known file
    // path in a format that is not portable has 2 | 4 = 6.
    enum Option : quint64 {
        CloudLinkAvailable = 1,
        FilePathKnown = 2,
        NotPortableFormat = 4,
    };
    // Plain numbers, not flags. The mode is held as qint32 and setLinkMode() stores it unchecked;
    // an untouched object answers 0, StoreInMap.
    enum LinkMode : qint32 {
        StoreInMap = 0,
        LinkToFile = 1,
        UploadBesideDocument = 2,
    };

    ImageLinkData(const QImage &image, quint64 options, const QSizeF &sourceSize,
                  quint64 providerType)
        : m_image(image)
        , m_options(options)
        , m_providerType(providerType)
        , m_sourceSize(sourceSize)
    { }

    const QImage &image() const { return m_image; }
    quint64 options() const { return m_options; }
    qint32 linkMode() const { return m_linkMode; }
    void setLinkMode(qint32 mode) { m_linkMode = mode; }
    // Pixels.
    qint64 thumbnailSize() const { return m_thumbnailSize; }
    void setThumbnailSize(qint64 size) { m_thumbnailSize = size; }
    qint64 uploadSize() const { return m_uploadSize; }
    void setUploadSize(qint64 size) { m_uploadSize = size; }
    bool convertToPng() const { return m_convertToPng; }
    void setConvertToPng(bool convert) { m_convertToPng = convert; }

private:
    QImage m_image;
    quint64 m_options = 0;
    quint64 m_providerType = 0;
    qint32 m_linkMode = 0;
    qint64 m_thumbnailSize = 0;
    qint64 m_uploadSize = 0;
    QSizeF m_sourceSize;
    bool m_convertToPng = false;
};
