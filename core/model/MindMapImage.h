#pragma once

#include "core/model/ContainedElement.h"

// A floating picture carried by a topic or a line. It refers to its pictures in the map's image
// store by hash only.
class MindMapImage final : public ContainedElement
{
public:
    static std::shared_ptr<MindMapImage>
    create(CompositeElement *container, const QString &imageHash, const QString &thumbnailHash);
    ~MindMapImage() override;

    int elementType() const override { return ElementTypeImage; }
    void collectReferencedImages(QSet<QString> &hashes) const override;

    QString imageHash() const { return m_imageHash; }
    QString thumbnailHash() const { return m_thumbnailHash; }

private:
    MindMapImage(CompositeElement *container, const QString &imageHash,
                 const QString &thumbnailHash);

    QString m_imageHash;
    QString m_thumbnailHash;
};
