#pragma once

#include "core/model/interfaces/MindMapRenderingView.h"

#include <QImage>
#include <QRectF>

class MindMapPaintSelection;
class QPainter;

// Page scale of PDF and EPS pages: one step below the double nearest to 0.54.
extern const double offscreenPageScale;
// Bitmaps whose pixel buffer would pass this many bytes are not made.
inline constexpr double offscreenMaximumBitmapBytes = 4000000000.0;

// The renderer behind MindMapRenderingView: pages (PDF, EPS) of the map's area grown by the image
// margin at the page scale, and bitmaps (PNG, TIFF) at the options' scale. initRendering()
// registers the one instance.
class OffscreenRenderer : public MindMapRenderingView
{
public:
    static OffscreenRenderer &instance();

    // The page of a PDF or EPS: the grown area times the page scale, in map units.
    static QRectF originalPage(MindMap *mindMap, bool selectionOnly);
    static QByteArray pdfData(MindMap *mindMap, bool selectionOnly, bool highResImages);
    static QByteArray epsData(MindMap *mindMap, bool selectionOnly);
    // Null when the scale is not a positive finite number, the image would pass the size cap or
    // cannot be allocated.
    static QImage createImageWithMindMap(MindMap *mindMap, const MindMapExportOptions &options);

    // The style's background over the area of a picture of that size.
    static void paintBackground(QPainter &painter, MindMap *mindMap, const QSizeF &size);

protected:
    QByteArray renderMindMap(MindMap *mindMap, MapRenderingFormat format,
                             const MindMapExportOptions &options) override;

private:
    // Lays the map out and gives the page of the whole map or the selection; false when there is
    // nothing finite to draw.
    static bool preparePage(MindMap *mindMap, bool selectionOnly, QRectF &page);
    static void paintPage(QPainter &painter, const MindMapPaintSelection &selection,
                          const QRectF &page, bool highResImages);
};
