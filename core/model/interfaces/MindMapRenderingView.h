#pragma once

#include "platform/foundation/ServiceRegistry.h"

#include <QByteArray>

class MindMap;
class MindMapExportOptions;

// The file forms of an off-screen rendering.
enum class MapRenderingFormat {
    PDF,
    EPS,
    TIFF,
    PNG,
};

// Off-screen renderings of a map for exports and copies. The renderer registers its
// implementation in ServiceRegistry<MindMapRenderingView> at start-up; without one every
// rendering answers null.
class MindMapRenderingView
{
public:
    virtual ~MindMapRenderingView() = default;

    // The options say whether the whole map or only the selection is drawn, and how.
    static QByteArray pdfDataWithMindMap(MindMap *mindMap, const MindMapExportOptions &options);
    static QByteArray epsDataWithMindMap(MindMap *mindMap, const MindMapExportOptions &options);
    static QByteArray tiffDataWithMindMap(MindMap *mindMap, const MindMapExportOptions &options);
    // A bitmap in the given form (PNG or TIFF).
    static QByteArray bitmapDataWithMindMap(MindMap *mindMap, MapRenderingFormat format,
                                            const MindMapExportOptions &options);

    // Drops what painting kept of the map on the calling thread; called as the map goes.
    static void forgetMindMap(const MindMap *mindMap);

protected:
    virtual void mindMapWillGo(const MindMap *mindMap) { Q_UNUSED(mindMap); }
    virtual QByteArray renderMindMap(MindMap *mindMap, MapRenderingFormat format,
                                     const MindMapExportOptions &options)
        = 0;

private:
    static QByteArray render(MindMap *mindMap, MapRenderingFormat format,
                             const MindMapExportOptions &options);
};
