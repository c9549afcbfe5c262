#pragma once

#include "core/model/elements/ContainedElement.h"

#include <QImage>
#include <QSizeF>

#include <memory>

class ImageSource;

// A floating picture carried by a topic or a line. It refers to its pictures in the map's image
// store by hash only.
class MindMapImage final : public ContainedElement
{
public:
    static std::shared_ptr<MindMapImage>
    create(CompositeElement *container, const QString &imageHash, const QString &thumbnailHash);
    ~MindMapImage() override;

    int elementType() const override { return ElementTypeImage; }
    // Pixel size of the loaded picture; empty without one.
    QSize getImageSize() const;
    void updateDeviceSize();
    QRectF bounds() const override;
    QString stringForToolTip() const;
    void setImage(const QImage &image);
    void updateImage();
    // Null and empty strings are equal.
    static bool equalStrings(const QString &string, const QString &other);
    void setImageHash(const QString &imageHash, const QString &thumbnailHash);
    // Backslashes become slashes; an empty link clears it.
    void setImageLink(const QString &link);
    // Operation 0: the picture was added to the store, 1: deleted.
    void customImagesChanged(const QString &hash, qint64 operation);
    // Clamped to 0.1 .. 10.
    void setScale(double scale);
    // While the resize tool is dragged: clamped to 0.05 .. 100.
    void setDesignScale(double scale);
    void setPositionLocked(bool locked);
    bool shouldShowUnlockTool() const;
    bool hasFullSizeView() const;
    void setClipping(quint64 clipping);
    // Keeps a copy; null clears it. Nobody is told.
    void setImageSource(const ImageSource *source);
    void collectReferencedImages(QSet<QString> &hashes) const override;
    bool isEditing() const override { return m_isEditing; }

    QSizeF deviceSize() const { return m_deviceSize; }
    double scale() const { return m_scale; }
    QString imageHash() const { return m_imageHash; }
    QString thumbnailHash() const { return m_thumbnailHash; }
    QString imageLink() const { return m_imageLink; }
    bool positionLocked() const { return m_positionLocked; }
    quint64 clipping() const { return m_clipping; }
    QPointF clipOffset() const { return m_clipOffset; }
    const QImage &image() const { return m_image; }
    ImageSource *imageSource() const { return m_imageSource.get(); }

private:
    explicit MindMapImage(CompositeElement *container);
    void changeScale(double scale);

    QSizeF m_deviceSize;
    bool m_positionLocked = false;
    bool m_isEditing = false;
    double m_scale = 1.0;
    QString m_imageHash;
    QString m_thumbnailHash;
    QString m_imageLink;
    quint64 m_clipping = 0;
    QImage m_image;
    QPointF m_clipOffset;
    std::shared_ptr<ImageSource> m_imageSource;
};

// True, with the hash, when the link points into the map's image store.
bool extractFullSizeImageHash(const QString &link, QString *hash);
// The user default "DefaultImageClipping"; 4 when unset.
quint64 getDefaultImageClipping();
void setDefaultImageClipping(quint64 clipping);
