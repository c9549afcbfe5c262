#pragma once

#include "core/render/LinePaintParams.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/ProgressIconPainter.h"
#include "core/text/TextRenderer.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QTransform>
#include <QUrl>

#include <memory>
#include <vector>

class BezierPath;
class BranchBoxes;
class MindMap;
class CompositeElement;
class MindMapElement;
class MindMapImage;
class MindMapNode;
class MindMapRelation;
class MindMapText;
class QPainter;
class RelationPath;
class NodeCreatorTools;
class NodeOutline;
class RearrangeMarker;
class StyledText;
struct ArrowPosition;
struct ElementToolState;
struct GuideLine;

// Paints a laid-out map, or part of it, on an explicit QPainter whose transform already maps map
// coordinates to the device. One painter serves one paint pass: the flags and the painter's
// state at construction fix everything but the drop-target pass and the forced line style.
class MindMapPainter
{
public:
    // One web link of a topic painted into a PDF, in device coordinates.
    struct PdfLink
    {
        QRectF rect;
        QUrl url;
    };

    // Paints the selection once; a null clip rectangle paints without clipping.
    static void paintMindMap(QPainter &painter, const MindMapPaintSelection &selection,
                             quint32 flags, const QRectF &clipRect = QRectF());

    // The calendar mark before a date: a sheet with a red band and two rings, in the square of
    // the rectangle's width.
    static void paintCalendarPicture(QPainter &painter, const QRectF &rect);

    // Thumbnails and slide images, each a new image; see MindMapPainterThumbnails.cpp.
    static QImage createThumbnailImage(MindMap *mindMap);
    // Options: paintFlagHighResThumbnail, thumbnailOptionNoFrame and paintFlagLevelOfDetail;
    // other bits are ignored.
    static QImage createThumbnailImage(MindMap *mindMap, const QSize &thumbnailSize,
                                       quint32 options);
    // The blank thumbnail, made once.
    static const QImage &emptyMindMapThumbnail();
    static QImage createSlideThumbnail(MindMap *mindMap, const QList<MindMapNode *> &nodes,
                                       const QSize &imageSize, bool suppressDimmed);
    // Null for a slide without topics.
    static QImage createSlideExport(MindMap *mindMap, const QList<MindMapNode *> &nodes,
                                    double imageScaleFactor, bool suppressDimmed);

    MindMapPainter(QPainter &painter, const MindMapPaintSelection &selection, quint32 flags,
                   const QRectF &clipRect = QRectF());
    MindMapPainter(const MindMapPainter &) = delete;
    MindMapPainter &operator=(const MindMapPainter &) = delete;

    // With a clip rectangle, whole branches and long lines that cannot reach it are passed over.
    // Off, every topic and line is tested on its own, as pictures to compare with are made.
    static void setPassOverOutsideBranches(bool passOver);
    // The rectangle a line is tested against the clip rectangle with.
    static QRectF relationTestRect(const MindMapRelation *relation,
                                   const RelationPath &relationPath);

    // Validates (and so lays out) the map, then paints relations, topics and their elements.
    void paintStructure();

    // An invalid colour stays invalid; not dimmed, the colour itself.
    QColor getDimmedColor(const QColor &color, bool dimmed) const;
    void applyCurveFlatness(BezierPath &path) const;
    // By the search and the auto-focus, for any element that can match a search.
    bool isDimmed(const MindMapElement *element) const;

    // Element passes, in painting order.
    void paintHulls();
    void paintNodeGroups();
    // Frame, cell fills and grid of a matrix topic, beneath the topic's own border.
    void paintMatrix(MindMapNode *node);
    void paintRelations();
    void paintParentRelations(MindMapNode *node);
    void paintTopDownConnector(MindMapNode *node);
    void paintRelation(MindMapRelation *relation);
    void paintArrow(const ArrowPosition &position, qint32 arrowStyle, const QColor &arrowColor,
                    double lineScale);
    // The arrow heads of the line, in the pen its style set.
    void paintArrows(MindMapRelation *relation, const RelationPath &relationPath,
                     bool targetHidden);
    void paintNodes();
    // Marks the topics of `order` (in painting order) that a topic of the same outline, painted
    // later over the same place, hides entirely.
    std::vector<char> topicsHiddenBelow(const std::vector<MindMapNode *> &order) const;
    bool hidesTopicBelow(MindMapNode *top, MindMapNode *below) const;
    bool onlyOutlineAndText(MindMapNode *node) const;
    void paintMindMapNode(MindMapNode *node);
    bool paintNodeBorder(MindMapNode *node);
    QColor nodeFillColor(MindMapNode *node, quint64 style, bool dimmed) const;
    // The topic's outline, stroked `lineWidth` wide.
    static NodeOutline nodeOutline(const MindMapNode *node, double lineWidth, bool outlined);
    // What the topic's fill surely covers when the topics are painted; empty when unsure.
    QRectF solidNodeArea(MindMapNode *node, double *cornerRadius) const;
    // Tells the held lines which areas the topics' fills will cover.
    void coverLinesWithTopics();
    static void applyBorderStrokeStyle(qint32 strokeStyle, double lineWidth, BezierPath &path);
    static QPointF noteIndicatorCenter(const MindMapNode *node);
    // With a tinted note indicator it takes the colours the topic's outline was painted with.
    void paintNoteMarker(MindMapNode *node, bool dimmed, const QColor &outlineFill,
                         const QColor &outlineStroke);

    // Decorations of a topic.
    void paintEmbeddedImage(MindMapNode *node, qreal alpha);
    void paintNodeIcon(const QImage &image, const QPointF &origin, const QSizeF &size, qreal alpha);
    // The topic's icons from its icon origin, each centred in the row's height.
    void paintNodeIconRow(MindMapNode *node, qreal alpha);
    void paintCheckBox(MindMapNode *node, bool dimmed);
    void paintVoiceMemo(MindMapNode *node, qreal alpha);
    void paintDiagramLink(MindMapNode *node, bool dimmed, qreal alpha);
    void paintMindMapLink(MindMapNode *node, const QRectF &bounds, bool dimmed);
    void paintExternalLink(MindMapNode *node, const QRectF &bounds, bool dimmed);
    void paintAutoNumberIcon(MindMapNode *node, const QPointF &origin, bool boxed, bool dimmed);
    void paintDateIcon(MindMapNode *node, bool dimmed, qreal alpha);
    void paintCollapseMarker(MindMapNode *node, bool dimmed);
    void paintUnhideMarker(MindMapNode *node, bool dimmed);
    void paintLayoutMarker(MindMapNode *node);
    QColor nodeMarkerColor(const MindMapNode *node) const;

    // Editor overlays, drawn only while designing (MindMapPainterOverlays.cpp).
    void paintNodeTools();
    // One tool's disc and glyph around the element; without tools object, wrap-line and resize
    // feedback are left out.
    void paintElementTool(qint64 code, const ElementToolState &state, MindMapElement *element,
                          const NodeCreatorTools *tools);
    // Answers the disc's bounds.
    QRectF paintNodeToolCircleAt(const QPointF &center, qreal radius);
    void paintReconnectToolAt(const QPointF &point);
    void paintResizeTool(const ElementToolState &state, MindMapElement *element, bool mirrored);
    void paintImageResizeFeedback(const NodeCreatorTools &tools);
    void paintViewImageTool(const QPointF &point);
    void paintNodeToolRelations();
    void paintToolRelation(const QPointF &from, const QPointF &to);
    void paintAnchorRelations();
    // From the node editor's snap engine.
    void paintGuideLines();
    void paintGuideLines(const QList<GuideLine> &lines);
    void paintRearrangeMarker(const RearrangeMarker *marker);
    // From the node editor's drag selector path.
    void paintDragSelector();
    void paintDragSelector(const BezierPath &selectorPath);

    // Labels and floating pictures.
    void paintContainedElements(CompositeElement *container);
    void paintText(MindMapText *label);
    bool paintTextCallOut(MindMapText *label, const QColor &fillColor, bool dimmed);
    void paintCustomImage(MindMapImage *image);
    static void applyImageClipping(QPainter &painter, quint64 clipping, const QRectF &rect);

    // Draws styled text at origin, laid out in a container of the given size (the cached layout of
    // this thread); text without a colour of its own takes `color`.
    void drawStyledText(const StyledText &text, const QSizeF &containerSize,
                        const QFont &defaultFont, const QPointF &origin, const QColor &color);

    QPainter &qpainter() const { return m_painter; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    bool designing() const { return m_designing; }
    bool isDragging() const { return m_isDragging; }
    bool useForcedLineStyle() const { return m_useForcedLineStyle; }
    qint32 forcedLineStyle() const { return m_forcedLineStyle; }
    bool simplifyFineDashes() const { return m_simplifyFineDashes; }
    bool simplifyLines() const { return m_simplifyLines; }
    double scaleFactor() const { return m_scaleFactor; }
    bool searching() const { return m_searching; }
    bool autoFocus() const { return m_autoFocus; }
    bool suppressDimmed() const { return m_suppressDimmed; }
    bool showAnchors() const { return m_showAnchors; }
    bool thumbnailPainting() const { return m_thumbnailPainting; }
    bool highResThumbnail() const { return m_highResThumbnail; }
    bool insertHyperlinkUrls() const { return m_insertHyperlinkUrls; }
    bool useClipRect() const { return m_useClipRect; }
    QRectF clipRect() const { return m_clipRect; }
    bool darkBackground() const { return m_darkBackground; }
    QColor lineSelectionColor() const { return m_lineSelectionColor; }
    // Set by the interactive view and the thumbnailer: details too small to see at their scale
    // are drawn plainly.
    bool levelOfDetail() const { return m_levelOfDetail; }
    // Below this height in device pixels a line of text is drawn as a bar with the view's level
    // of detail: its letters would be a smudge a few pixels high.
    static constexpr double barTextLineHeight = 3.0;
    // From this height in device pixels a line of text is drawn from a picture with the view's
    // level of detail: Qt no longer draws such letters from its glyph cache.
    static constexpr double pictureTextLineHeight = 60.0;
    // Below this width in device pixels a topic's outline is left out with the view's level of
    // detail.
    static constexpr double faintOutlinePixels = 0.1;
    // A shape that covers less of any device pixel than this changes none: Qt's rasteriser rounds
    // such coverage to nothing, however many are painted on the same pixel. With the view's level
    // of detail, what cannot cover more is left out (a big map's thumbnail lays out no texts).
    static constexpr double unseenCoverage = 1.0 / 1024;
    // Below this scale (device pixels per point) a picture with the level of detail passes over
    // whole branches that cover no pixel.
    static constexpr double branchPassOverScale = 1.0 / 1000;
    // How far (in points) strokes and marks may reach beyond the bounds they are tested with.
    static constexpr double unseenMargin = 16;

private:
    // With a clip rectangle, false for bounds that miss it.
    bool intersectsClip(const QRectF &bounds) const;
    bool relationIntersectsClip(const MindMapRelation *relation,
                                const RelationPath &relationPath) const;
    // False when nothing drawn for the line can reach the clip rectangle, though its test
    // rectangle meets it: a long line crosses the boxes of many views it never enters.
    bool relationCurveMeetsClip(const MindMapRelation *relation,
                                const RelationPath &relationPath) const;
    // With a clip rectangle, the box of everything the walks may paint for each branch, so that
    // a walk can pass over a branch whose every clip test would fail.
    void measureBranches();
    // Called by a walk for each topic it reaches: true when the walk passes over the topic's
    // branch.
    bool passOverBranch(const MindMapNode *node) const;
    bool suppressed(bool dimmed) const { return dimmed && m_suppressDimmed; }
    // With the level of detail, true when whatever is painted within the rectangle (map
    // coordinates) covers less than unseenCoverage of any device pixel.
    bool coversNoPixel(const QRectF &area) const;
    // With the level of detail, true when a stroke that wide (points) covers less than
    // unseenCoverage of any device pixel.
    bool unseenStroke(double width) const;
    void paintDropGlow(const BezierPath &outline);
    void paintNodeText(MindMapNode *node, bool dimmed);
    // True when it drew the lines of a laid-out text of that size as bars, being too small to
    // read; a text without lines counts as drawn.
    bool drawTextAsBars(const QSizeF &used, int lineCount, const QSizeF &containerSize,
                        const QPointF &origin, const QColor &color);
    // A clickable web link over the rectangle, when painting into a PDF.
    void insertPdfLink(const QRectF &rect, const QUrl &url);

    QPainter &m_painter;
    MindMapPaintSelection m_selection;
    MindMap *m_mindMap = nullptr;
    double m_scaleFactor = 1.0;
    bool m_highlightPainting = false;
    bool m_designing = false;
    bool m_presentationMode = false;
    bool m_slideshow = false;
    bool m_searching = false;
    bool m_autoFocus = false;
    bool m_suppressDimmed = false;
    bool m_showAnchors = false;
    bool m_simplifyLines = false;
    bool m_simplifyFineDashes = false;
    bool m_thumbnailPainting = false;
    bool m_highResThumbnail = false;
    bool m_highResImages = false;
    bool m_insertHyperlinkUrls = false;
    bool m_levelOfDetail = false;
    // Device pixels per map point, the device's pixel ratio included.
    double m_deviceScale = 1.0;
    qint32 m_forcedLineStyle = 3;
    bool m_useForcedLineStyle = false;
    bool m_useClipRect = false;
    QRectF m_clipRect;
    QTransform m_urlTransform;
    LinePaintParams m_linePaintParams;
    QColor m_toolStrokeColor;
    QColor m_toolFillColor;
    QColor m_toolTextColor;
    QColor m_autoNumberStrokeColor;
    QColor m_lineSelectionColor;
    bool m_darkBackground = false;
    ProgressIconPainter m_progressIconPainter;
    bool m_isDragging = false;
    QColor m_backgroundColor;
    QList<PdfLink> m_pdfLinks;
    // Lines with labels or pictures, noted while the lines are painted.
    bool m_collectLabelledRelations = false;
    QList<MindMapRelation *> m_labelledRelations;
    // Kept between the passes of a thread and brought up to date along the changed branches.
    std::shared_ptr<const BranchBoxes> m_branchBoxes;
    // Hull colours cleared for this pass only; put back when it ends.
    QList<std::pair<MindMapNode *, QColor>> m_clearedHullColors;
};
