#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

class ImageSource;
class MindMap;
class MindMapImage;
class MindMapStorage;

// What the picture handler needs of the map editor view.
class CustomImageHandlerEditor
{
public:
    virtual ~CustomImageHandlerEditor() = default;
    virtual MindMap *mindMap() const = 0;
    // Null while the document has no storage.
    virtual MindMapStorage *currentStorage() const = 0;
};

// Decides how a picture the user chose is kept: stored in the map at thumbnail size, or through
// the linked-image dialog also at full size, as a link to its file, or uploaded beside the
// document. Made for one use; the editor and its map outlive it.
class CustomImageHandler
{
public:
    explicit CustomImageHandler(CustomImageHandlerEditor *editor);

    // Later floating pictures are put at this map point.
    void useTargetPoint(const QPointF &point);

    void addImage(const QImage &image, const QString &imagePath, const QString &cloudLink);
    void addImageFromFile(const QString &path);
    void addImageFromPasteboard(const QImage &image);
    void changeImage(MindMapImage *image, const QString &path);
    void addEmbeddedImage(const QImage &image, const QString &imagePath, const QString &cloudLink);
    void addEmbeddedImageFromFile(const QString &path);
    // The hash to show, or null when nothing was stored; a thumbnail hash comes back when the
    // picture was also stored at full size.
    QString handleImage(const QImage &image, const QString &imagePath, QString *thumbnailHash,
                        QString *imageLink, const QString &cloudLink);

    static bool isPortableImage(const QString &path);
    // The path of a temporary PNG file the caller deletes, or null.
    static QString convertImageToPng(const QImage &image, qint64 sizeLimit);

    void setForceUnlinked(bool forceUnlinked) { m_forceUnlinked = forceUnlinked; }

private:
    QString uploadImage(const QImage &image, const QString &imagePath, qint64 uploadSize,
                        bool convertToPng, MindMapStorage *storage);

    QPointF m_targetPoint;
    bool m_useTargetPoint = false;
    CustomImageHandlerEditor *m_editor = nullptr;
    MindMap *m_mindMap = nullptr;
    bool m_forceUnlinked = false;
    std::shared_ptr<ImageSource> m_imageSource;
};
