/*
 * Makes drop records from pasteboard data or from a picture file: both factories decode first and
 * answer null when nothing decodes, so a record they return holds a picture, and then attach the
 * target topic and map point.
 */
#include "core/model/images/ImageDropInfo.h"

#include "core/support/PictureUtils.h"
#include "platform/foundation/Pasteboard.h"

ImageDropInfo::ImageDropInfo(const QImage &image, const QString &fileURL)
    : m_image(image)
    , m_fileURL(fileURL)
{ }

std::shared_ptr<ImageDropInfo> ImageDropInfo::imageDropInfoFromPboard(const Pasteboard &pasteboard,
                                                                      const QPointF &mapPoint,
                                                                      MindMapNode *targetNode)
{
    const QStringList readable = imageUTTypes();
    // Types are tried in the order the pasteboard lists them. A type whose data does not decode is
    // passed over, so a later type can still supply the picture.
    for (const QString &type : pasteboard.types()) {
        if (!readable.contains(type))
            continue;
        const QImage image = decodePictureData(pasteboard.dataForType(type));
        if (image.isNull())
            continue;
        auto info = std::make_shared<ImageDropInfo>(image, QString());
        info->setTargetNode(targetNode);
        info->setMapPoint(mapPoint);
        return info;
    }
    return nullptr;
}

std::shared_ptr<ImageDropInfo> ImageDropInfo::imageDropInfoFromFileURL(const QString &fileURL,
                                                                       const QPointF &mapPoint,
                                                                       MindMapNode *targetNode)
{
    const QImage image = decodePictureFile(fileURL);
    if (image.isNull())
        return nullptr;
    auto info = std::make_shared<ImageDropInfo>(image, fileURL);
    info->setTargetNode(targetNode);
    info->setMapPoint(mapPoint);
    return info;
}
