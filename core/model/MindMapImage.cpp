/*
 * Builds floating pictures and reports which stored pictures they use. Hashes are lower-cased on
 * construction, so spellings that differ only in case count as one entry in the set being
 * collected.
 */
#include "core/model/MindMapImage.h"

MindMapImage::MindMapImage(CompositeElement *container, const QString &imageHash,
                           const QString &thumbnailHash)
    : ContainedElement(container)
    , m_imageHash(imageHash.toLower())
    , m_thumbnailHash(thumbnailHash.toLower())
{ }

std::shared_ptr<MindMapImage> MindMapImage::create(CompositeElement *container,
                                                   const QString &imageHash,
                                                   const QString &thumbnailHash)
{
    // The constructor is private, which std::make_shared could not call.
    return std::shared_ptr<MindMapImage>(new MindMapImage(container, imageHash, thumbnailHash));
}

MindMapImage::~MindMapImage() = default;

void MindMapImage::collectReferencedImages(QSet<QString> &hashes) const
{
    if (!m_imageHash.isEmpty())
        hashes.insert(m_imageHash);
    if (!m_thumbnailHash.isEmpty())
        hashes.insert(m_thumbnailHash);
}
