#pragma once

#include "core/model/icons/CustomIcon.h"

class ImageSource;

// The picture shown inside a topic. Its image name is the picture's hash itself.
class EmbeddedImage final : public CustomIcon
{
public:
    static std::shared_ptr<EmbeddedImage> create(NodeIconOwner *node, const QString &imageName);
    ~EmbeddedImage() override;

    QString imageHash() const override;
    double getScale() const override { return m_scale; }
    qreal getMaxBoxSize() const override;
    // Clamped to 0.5 .. 5.
    void setScale(double scale);
    // While the resize tool is dragged: clamped to 0.05 .. 100.
    void setDesignScale(double scale);
    // Where the full-size picture lives: a web address, a path, or the image-store prefix and a
    // hash.
    void setLink(const QString &link);
    // Keeps a copy; null clears it.
    void setImageSource(const ImageSource *source);

    double scale() const { return m_scale; }
    QString link() const { return m_link; }
    ImageSource *imageSource() const { return m_imageSource.get(); }

protected:
    void initialize() override;

private:
    explicit EmbeddedImage(NodeIconOwner *node);
    void changeScale(double scale);

    double m_scale = 1.0;
    QString m_link;
    std::shared_ptr<ImageSource> m_imageSource;
};
