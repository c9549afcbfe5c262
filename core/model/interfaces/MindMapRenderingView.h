#pragma once

#include <QByteArray>

class MindMap;
class MindMapExportOptions;

// Off-screen renderings of a map for exports and copies. The renderer registers its
// implementation at start-up; without one every rendering answers null.
class MindMapRenderingView
{
public:
    virtual ~MindMapRenderingView() = default;

    // Bitmap file types of the encoder.
    static constexpr int BitmapTypePNG = 4;

    static QByteArray pdfDataWithMindMap(MindMap *mindMap, bool selectionOnly, bool highResImages);
    static QByteArray epsDataWithMindMap(MindMap *mindMap, bool selectionOnly);
    static QByteArray tiffDataWithMindMap(MindMap *mindMap, const MindMapExportOptions &options);
    static QByteArray bitmapDataWithMindMap(MindMap *mindMap, int representation,
                                            const MindMapExportOptions &options);

    // Not owned; null unregisters.
    static void registerRenderer(MindMapRenderingView *renderer);
    static MindMapRenderingView *registeredRenderer();

protected:
    virtual QByteArray renderPdf(MindMap *mindMap, bool selectionOnly, bool highResImages) = 0;
    virtual QByteArray renderEps(MindMap *mindMap, bool selectionOnly) = 0;
    virtual QByteArray renderTiff(MindMap *mindMap, const MindMapExportOptions &options) = 0;
    virtual QByteArray renderBitmap(MindMap *mindMap, int representation,
                                    const MindMapExportOptions &options)
        = 0;
};
