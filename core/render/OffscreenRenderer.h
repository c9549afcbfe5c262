#pragma once

#include "core/model/interfaces/MindMapRenderingView.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <atomic>

class Error;
class MindMapPaintSelection;
class QIODevice;
class QPainter;

// Page scale of PDF and EPS pages: one step below the double nearest to 0.54.
extern const double offscreenPageScale;
// Bitmaps whose pixel buffer would pass this many bytes are not made.
inline constexpr double offscreenMaximumBitmapBytes = 4000000000.0;
// The raster engine steps straight lines from their ends clipped to the device, and lines are
// cut into pieces of at most a few dozen pixels: a band of a picture is painted with this many
// rows to spare above and below, so that every piece reaching its rows lies whole on the device,
// as it does in a picture painted in one piece.
inline constexpr int bitmapBandSpareRows = 96;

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

    // Writes the PNG or TIFF of the map to the device, painted and encoded in bands of about
    // bandBytes of pixels, so that memory stays bounded whatever the picture's size. False when
    // there is nothing to draw, a side is longer than the format allows (the error names the
    // side) or writing fails. Once `cancelled` is set, painting stops within the band it is in and
    // the writing fails. With a part (in the whole picture's pixels) only that part is written,
    // with the very pixels it has in the whole picture, so that parts shown edge to edge make it.
    static bool writeBitmap(MindMap *mindMap, MapRenderingFormat format,
                            const MindMapExportOptions &options, QIODevice *device,
                            Error *error = nullptr, qint64 bandBytes = 0,
                            const std::atomic<bool> *cancelled = nullptr, const QRect &part = {});

    // Called before each band of a picture: each topic is painted about once, so the calling
    // thread keeps no more laid-out texts and outlines than a few bands need, whatever the map's
    // size.
    static void releaseBandTextLayouts();

    // The style's background over the area of a picture of that size.
    static void paintBackground(QPainter &painter, MindMap *mindMap, const QSizeF &size);

protected:
    void mindMapWillGo(const MindMap *mindMap) override;
    QByteArray renderMindMap(MindMap *mindMap, MapRenderingFormat format,
                             const MindMapExportOptions &options) override;

private:
    // Lays the map out and gives the page of the whole map or the selection; false when there is
    // nothing finite to draw.
    static bool preparePage(MindMap *mindMap, bool selectionOnly, QRectF &page);
    // Paints the pixels of the bitmap from `origin` into `image`: background (unless transparent,
    // or already laid) and map, at the options' scale.
    static void paintBitmapRows(QImage &image, const QPoint &origin, MindMap *mindMap,
                                const MindMapPaintSelection &selection, const QRectF &bounds,
                                const QSize &size, const MindMapExportOptions &options,
                                bool backgroundLaid = false);
    static void paintPage(QPainter &painter, const MindMapPaintSelection &selection,
                          const QRectF &page, bool highResImages);
};
