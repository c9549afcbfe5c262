/*
 * Runs one paint pass over a map. The constructor turns the flags, the map's style and the
 * painter's transform into switches and scales, and paintStructure() then paints the layers from
 * back to front. The helpers for dimming, clipping and pixel coverage answer from that state. Text
 * takes the cheapest form its size on the device allows: nothing, faint bars, a cached picture or
 * drawn letters.
 */
#include "core/render/MindMapPainter.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/render/PaintFlags.h"
#include "core/render/PaintPrimitives.h"
#include "core/render/TextLayoutCache.h"
#include "core/render/TextPictureCache.h"
#include "core/styles/HSLTransformer.h"
#include "core/styles/MindMapStyle.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <cmath>

void MindMapPainter::paintMindMap(QPainter &painter, const MindMapPaintSelection &selection,
                                  quint32 flags, const QRectF &clipRect)
{
    MindMapPainter mapPainter(painter, selection, flags, clipRect);
    mapPainter.paintStructure();
}

MindMapPainter::MindMapPainter(QPainter &painter, const MindMapPaintSelection &selection,
                               quint32 flags, const QRectF &clipRect)
    : m_painter(painter)
    , m_selection(selection)
    , m_mindMap(selection.mindMap())
    , m_linePaintParams(this)
{
    m_toolStrokeColor = QColor::fromRgbF(0.35f, 0.35f, 0.35f, 1);
    m_toolFillColor = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1);
    m_toolTextColor = Qt::white;
    m_autoNumberStrokeColor = QColor(189, 183, 107);

    // White stands in when the flag asks for it, when there is no map or style, and when the
    // style's colour is invalid. The colour must be settled before the luminance test, which
    // decides how colours are dimmed and which selection colour is used.
    QColor background = Qt::white;
    if (!(flags & paintFlagWhiteBackground) && m_mindMap && m_mindMap->style())
        background = m_mindMap->style()->effectiveBackgroundColor();
    if (!background.isValid())
        background = Qt::white;
    setBackgroundColor(background);
    m_darkBackground = HSLTransformer::colorToLuminance(background) <= 0.35;
    m_lineSelectionColor = m_darkBackground ? QColor(64, 80, 96) : QColor(200, 220, 250);

    // Switches derived once from the flags.
    m_designing = (flags & paintFlagDesigning) && !(flags & paintFlagThumbnail);
    m_presentationMode = flags & paintFlagPresentation;
    m_slideshow = flags & paintFlagSlideshow;
    // Search works only while designing and switches auto focus off, so isDimmed() never has two
    // rules competing.
    m_searching = m_designing && m_mindMap && m_mindMap->searching();
    m_autoFocus = (flags & paintFlagAutoFocus) && !m_searching;
    m_suppressDimmed = m_autoFocus && m_slideshow && (flags & paintFlagSuppressDimmed);
    m_showAnchors = m_designing && (flags & paintFlagDragging);
    m_simplifyLines = flags & (paintFlagSimplifyLines | paintFlagThumbnail);
    m_simplifyFineDashes = (flags & paintFlagSimplifyFineDashes) && m_designing;
    m_thumbnailPainting = flags & paintFlagThumbnail;
    m_highResThumbnail = (flags & paintFlagThumbnail) && (flags & paintFlagHighResThumbnail);
    // The designer needs just its setting and unsimplified lines; an export needs its setting, the
    // flag and a pass that is not a thumbnail.
    const CustomImageSettings &imageSettings = CustomImageSettings::customImageSettings();
    if (m_designing)
        m_highResImages
            = !(flags & paintFlagSimplifyLines) && imageSettings.highResImagesInDesigner();
    else
        m_highResImages = imageSettings.highResImagesInExport() && !m_thumbnailPainting
            && (flags & paintFlagHighResImages);
    // Follows the anchor switch rather than the raw flag, so a thumbnail made during a drag is not
    // treated as dragging.
    m_isDragging = m_showAnchors;

    m_clipRect = clipRect;
    // Only a rectangle with all four values zero means no clipping; an empty one elsewhere, such
    // as (5, 0, 0, 0), still clips.
    m_useClipRect = !(clipRect.x() == 0 && clipRect.y() == 0 && clipRect.width() == 0
                      && clipRect.height() == 0);

    m_progressIconPainter.setDarkBackground(m_darkBackground);
    m_progressIconPainter.setBackgroundColor(m_backgroundColor);

    if (m_painter.isActive()) {
        const double scale = m_painter.worldTransform().m11();
        m_scaleFactor = std::isfinite(scale) ? scale : 1.0;
        const double ratio = m_painter.device() ? m_painter.device()->devicePixelRatio() : 1.0;
        // Device pixels per map unit: a scale of 0.5 on a screen with ratio 2 gives 1. The
        // absolute value keeps it positive under a mirrored transform.
        m_deviceScale = std::abs(m_scaleFactor) * (std::isfinite(ratio) ? ratio : 1.0);
        m_levelOfDetail = flags & paintFlagLevelOfDetail;
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_simplifyLines);
        const QPaintEngine *engine = m_painter.paintEngine();
        // The transform is kept for PDF output alone, where link areas have to be given in page
        // coordinates.
        if ((flags & paintFlagHyperlinks) && engine && engine->type() == QPaintEngine::Pdf) {
            m_urlTransform = m_painter.combinedTransform();
            m_insertHyperlinkUrls = true;
        }
    }
}

// Washes a colour out towards the background. Lightness 0.5 drops to 0.15 on a dark background and
// rises to 0.5 + 0.5 * 0.85 = 0.925 on a light one; saturation 0.8 falls to 0.096 or 0.112. HSL
// carries no alpha, so it is copied back from the original.
QColor MindMapPainter::getDimmedColor(const QColor &color, bool dimmed) const
{
    if (!color.isValid() || !dimmed)
        return color;
    double hsl[3];
    HSLTransformer::colorToHSL(color, hsl);
    if (m_darkBackground) {
        hsl[1] = hsl[1] * 0.2 * 0.6;
        hsl[2] = hsl[2] * 0.3;
    } else {
        hsl[1] = hsl[1] * 0.2 * 0.7;
        hsl[2] = hsl[2] + (1 - hsl[2]) * 0.85;
    }
    QColor dimmedColor = HSLTransformer::hslToColor(hsl);
    dimmedColor.setAlphaF(color.alphaF());
    return dimmedColor;
}

void MindMapPainter::applyCurveFlatness(BezierPath &path) const
{
    if (m_designing)
        path.setFlatness(1.0);
}

// A search dims whatever does not match; without one, auto focus dims whatever is out of focus.
bool MindMapPainter::isDimmed(const MindMapElement *element) const
{
    if (m_searching)
        return !element->searchMatch();
    return m_autoFocus && !element->isAutoFocused();
}

bool MindMapPainter::intersectsClip(const QRectF &bounds) const
{
    // Comparisons with NaN or infinite bounds give no useful answer, so such elements are refused
    // even when there is no clip.
    if (!isFiniteRect(bounds))
        return false;
    return !m_useClipRect || rectsIntersect(bounds, m_clipRect);
}

bool MindMapPainter::coversNoPixel(const QRectF &area) const
{
    if (!m_levelOfDetail)
        return false;
    const double width = std::abs(area.width()) * m_deviceScale;
    const double height = std::abs(area.height()) * m_deviceScale;
    return std::min(width, 1.0) * std::min(height, 1.0) < unseenCoverage;
}

void MindMapPainter::paintStructure()
{
    if (!m_mindMap)
        return;
    // States are brought up to date first, since measuring and the layers after it read them.
    m_mindMap->validateElementStates();
    measureBranches();
    paintHulls();
    paintNodeGroups();
    // Relations come before the topics, so that topics lie over the ends of their lines.
    paintRelations();
    if (m_designing) {
        paintAnchorRelations();
        paintNodeToolRelations();
        paintGuideLines();
    }
    paintNodes();
    if (m_designing) {
        paintRearrangeMarker(m_mindMap->rearrangeMarker());
        paintRearrangeMarker(m_mindMap->labelRearrangeMarker());
        paintNodeTools();
        paintDragSelector();
    }
    // Puts the recorded hull colours back on the topics once the layers are painted. A return
    // added further up would leave the map itself changed.
    for (const auto &[node, color] : m_clearedHullColors)
        node->setHullColor(color);
    m_clearedHullColors.clear();
}

void MindMapPainter::drawStyledText(const StyledText &text, const QSizeF &containerSize,
                                    const QFont &defaultFont, const QPointF &origin,
                                    const QColor &color)
{
    // The negated comparisons also refuse a NaN size, which a plain <= 0 test would let through.
    if (text.length() == 0 || !isFinitePoint(origin) || !(containerSize.width() > 0)
        || !(containerSize.height() > 0))
        return;
    // Its bars (below) lie within the container and are a third of its height at the most.
    if (coversNoPixel(QRectF(origin, QSizeF(containerSize.width(), containerSize.height() / 2))))
        return;
    if (m_levelOfDetail && containerSize.height() * m_deviceScale < barTextLineHeight) {
        // Bars whatever its lines: their sizes come from the measured text, and a big map's
        // picture at low scale lays out none of its texts.
        if (const std::optional<TextRenderer::Extent> extent
            = TextRenderer::measuredExtent(text, containerSize, defaultFont)) {
            drawTextAsBars(extent->usedSize, extent->lineCount, containerSize, origin, color);
            return;
        }
    }
    const TextRenderer::Layout &layout
        = TextLayoutCache::threadCache().layout(text, containerSize, defaultFont);
    // This also protects the division by the line count further down.
    if (layout.lineCount() == 0)
        return;
    // A tall container can still hold tiny lines, so the choice is made again from the real line
    // height. A false result means the letters are big enough to draw.
    if (m_levelOfDetail
        && drawTextAsBars(layout.usedSize(), layout.lineCount(), containerSize, origin, color))
        return;
    // Drawing lines of text changes only the pen, and puts back the one it found: setting and
    // restoring it here spares a full save of the painter's state for every topic.
    const QPen previous = m_painter.pen();
    m_painter.setPen(plainPen(color.isValid() ? color : QColor(Qt::black)));
    // Big letters are drawn as outlines each time; the view draws them from pictures.
    const bool picture = m_levelOfDetail
        && layout.usedSize().height() / layout.lineCount() * m_deviceScale >= pictureTextLineHeight
        && m_painter.paintEngine() && m_painter.paintEngine()->type() == QPaintEngine::Raster
        && m_painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    // The picture cache may decline, in which case the letters are drawn directly.
    if (!picture || !TextPictureCache::threadCache().draw(m_painter, layout, origin))
        layout.draw(m_painter, origin);
    m_painter.setPen(previous);
}

// Returns true when the text is dealt with, even if there was nothing to paint, and false when its
// lines are too high for bars and the caller must draw letters.
bool MindMapPainter::drawTextAsBars(const QSizeF &used, int lineCount, const QSizeF &containerSize,
                                    const QPointF &origin, const QColor &color)
{
    if (lineCount <= 0)
        return true;
    const double lineHeight = used.height() / lineCount;
    if (!(lineHeight * m_deviceScale < barTextLineHeight))
        return false;
    const double width = std::min(used.width(), containerSize.width());
    if (!(width > 0))
        return true;
    // A faint bar where each line's lower-case letters would blur together.
    QColor barColor = color.isValid() ? color : QColor(Qt::black);
    // Scales the colour's own alpha, so half-transparent text at 0.5 gives bars at 0.2.
    barColor.setAlphaF(barColor.alphaF() * 0.4);
    // Only the bars the painter can change.
    int first = 0;
    int end = lineCount;
    const std::optional<QRectF> reach = TextRenderer::paintableArea(m_painter);
    if (reach && lineHeight > 0 && reach->isValid()) {
        first = int(std::clamp(std::floor((reach->top() - origin.y()) / lineHeight) - 1, 0.0,
                               double(lineCount)));
        end = int(std::clamp(std::ceil((reach->bottom() - origin.y()) / lineHeight) + 1, 0.0,
                             double(lineCount)));
    }
    for (int line = first; line < end; ++line) {
        const QRectF bar(origin.x(), origin.y() + (line + 0.4) * lineHeight, width,
                         0.35 * lineHeight);
        m_painter.fillRect(bar, barColor);
    }
    return true;
}
