#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

class MindMapNode;
class Pasteboard;

// A picture dropped on the editor: the picture, its file when it came from one, and where.
class ImageDropInfo
{
public:
    // A null path for pictures from the pasteboard.
    ImageDropInfo(const QImage &image, const QString &fileURL);

    // Null when the pasteboard or the file holds no readable picture.
    static std::shared_ptr<ImageDropInfo> imageDropInfoFromPboard(const Pasteboard &pasteboard,
                                                                  const QPointF &mapPoint,
                                                                  MindMapNode *targetNode);
    static std::shared_ptr<ImageDropInfo> imageDropInfoFromFileURL(const QString &fileURL,
                                                                   const QPointF &mapPoint,
                                                                   MindMapNode *targetNode);

    const QImage &image() const { return m_image; }
    QString fileURL() const { return m_fileURL; }
    MindMapNode *targetNode() const { return m_targetNode; }
    // Weak: the drop is handled before the topic can go away.
    void setTargetNode(MindMapNode *node) { m_targetNode = node; }
    QPointF mapPoint() const { return m_mapPoint; }
    void setMapPoint(const QPointF &point) { m_mapPoint = point; }
    bool onTarget() const { return m_targetNode != nullptr; }

private:
    QImage m_image;
    QString m_fileURL;
    MindMapNode *m_targetNode = nullptr;
    QPointF m_mapPoint;
};
