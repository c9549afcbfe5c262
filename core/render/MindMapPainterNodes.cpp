// Topics: border shapes, fills, strokes, note marks, the drop-target glow and the text.
#include "core/render/MindMapPainter.h"

#include "core/geometry/NodeOutline.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/FontResolution.h"
#include "core/render/PaintCancellation.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double matchedNoteIndicatorRadius = 7.0;

// Invalid counts as clear, because nodeFillColor returns an invalid colour for a topic that gets
// no fill.
bool isClear(const QColor &color)
{
    return !color.isValid() || isNormalizedClearColor(color) || color.alpha() == 0;
}

} // namespace

// Works in three steps: lists the topics in painting order, marks those that would vanish under
// later ones, then paints the rest. A usable drop target is held back and painted last, so its
// glow lies over its neighbours.
void MindMapPainter::paintNodes()
{
    MindMapNode *dropTarget = nullptr;
    if (m_designing && m_mindMap) {
        MindMapNode *candidate = m_mindMap->dropTarget();
        if (candidate && !candidate->isEditing() && candidate->isVisible())
            dropTarget = candidate;
    }
    // Each root and then its branch depth first, collapsed and hidden topics included (the
    // per-topic code skips them); walked in place rather than collected, for large maps.
    QList<std::pair<MindMapNode *, qsizetype>> stack;
    std::vector<MindMapNode *> order;
    const std::atomic<bool> *cancelled = PaintCancellation::flag();
    for (MindMapNode *root : m_selection.roots()) {
        // This passes over the root's whole branch, since nothing below it is put on the stack.
        if (passOverBranch(root))
            continue;
        if (root != dropTarget)
            order.push_back(root);
        stack.append({root, 0});
        while (!stack.isEmpty()) {
            // Cancelling leaves the picture unfinished; both loops test for it so that a large map
            // can be dropped early.
            if (PaintCancellation::requested(cancelled))
                return;
            // Both names refer into the top stack entry, so next++ advances the stored position.
            // The append at the end of the loop may move the entries, so neither may be used after
            // it.
            auto &[node, next] = stack.last();
            if (next >= node->childCount()) {
                stack.removeLast();
                continue;
            }
            MindMapNode *child = node->childAtIndex(next++);
            if (passOverBranch(child))
                continue;
            // The drop target is missing from the order but still goes on the stack, so its
            // children are visited as usual.
            if (child != dropTarget)
                order.push_back(child);
            stack.append({child, 0});
        }
    }
    // The flags share their indexes with order. The drop target is in neither, so it is not hidden
    // and hides nothing.
    const std::vector<char> hidden = topicsHiddenBelow(order);
    for (size_t index = 0; index < order.size(); ++index) {
        if (PaintCancellation::requested(cancelled))
            return;
        if (!hidden[index])
            paintMindMapNode(order[index]);
    }
    if (dropTarget) {
        // The first pass, with the flag set, paints the glow and the border without any content;
        // the second paints the topic normally on top. The flag must be cleared in between, or the
        // content would be missing.
        m_highlightPainting = true;
        paintMindMapNode(dropTarget);
        m_highlightPainting = false;
        paintMindMapNode(dropTarget);
    }
}

// Walks the painting order backwards, so the topics met earlier are those painted later and able
// to cover this one. The covers array is a ring of the last four seen within the clip: with five
// topics in view, the first is compared with the other four.
std::vector<char> MindMapPainter::topicsHiddenBelow(const std::vector<MindMapNode *> &order) const
{
    // Topics stored on one spot (a map whose places all coincide) would each be painted in full
    // under the last one. Compared with the few topics painted right after each, which is where
    // such piles keep the topics that cover them.
    std::vector<char> hidden(order.size(), 0);
    constexpr int coverCount = 4;
    MindMapNode *covers[coverCount] = {};
    int next = 0;
    for (size_t index = order.size(); index-- > 0;) {
        MindMapNode *node = order[index];
        const QRectF bounds = node->bounds();
        if (!intersectsClip(bounds))
            continue;
        bool plain = false;
        bool checked = false;
        for (MindMapNode *cover : covers) {
            if (!cover)
                continue;
            const QRectF over = cover->bounds();
            // The comparison is exact on purpose of topics sharing one spot; a tiny difference
            // just means the lower topic is painted after all.
            if (over.y() != bounds.y() || over.height() != bounds.height()
                || over.left() > bounds.left() || over.right() < bounds.right())
                continue;
            // The costlier check of the lower topic waits until a cover with fitting bounds turns
            // up, and its result is reused for the remaining covers.
            if (!checked) {
                checked = true;
                plain = onlyOutlineAndText(node);
            }
            if (plain && hidesTopicBelow(cover, node)) {
                hidden[index] = 1;
                break;
            }
        }
        // A topic found hidden still joins the ring. Whatever covers it also spans the width of
        // anything it covers itself.
        covers[next] = node;
        next = (next + 1) % coverCount;
    }
    return hidden;
}

bool MindMapPainter::onlyOutlineAndText(MindMapNode *node) const
{
    // Everything such a topic paints lies within its outline and the outline's stroke.
    double radius = 0;
    // Any mark that a topic can paint beyond its outline and text has to be listed here; one left
    // out would disappear along with a topic judged hidden. Selected, dimmed, edited and invisible
    // topics drop out through the empty solid area.
    if (solidNodeArea(node, &radius).isEmpty() || node->hasContainedElements() || node->hasNote()
        || node->collapsed() || node->layoutMode() != 0 || node->hasIcon()
        || node->hasEmbeddedImage() || node->showCheckbox() || node->hasDate()
        || node->hasVoiceMemo() || node->diagramLink() || node->isDropTarget())
        return false;
    return !(m_mindMap && m_mindMap->autoNumberStyle() != 0 && node->hasAutoNumberPath());
}

// Compares style, fill and stroke but not position: the caller must already have found that the
// upper bounds span the lower ones.
bool MindMapPainter::hidesTopicBelow(MindMapNode *top, MindMapNode *below) const
{
    // Rounded outlines of one style, width, height and corners, one within the other across: the
    // lower outline and its stroke lie within the upper outline's opaque fill and stroke.
    const quint64 style = top->borderStyle();
    if (style != below->borderStyle() || style == sbsNone
        || top->borderWidth() != below->borderWidth())
        return false;
    const NodeOutline upper = nodeOutline(top, top->borderWidth(), false);
    // Equal corner radii matter because a rounder upper corner would leave the lower one peeping
    // out.
    if (!upper.isRoundedRect()
        || upper.cornerRadius() != nodeOutline(below, below->borderWidth(), false).cornerRadius())
        return false;
    double radius = 0;
    if (solidNodeArea(top, &radius).isEmpty())
        return false;
    // A translucent or dashed upper border would let the lower border show through. With no border
    // width there is nothing to check.
    if (top->borderWidth() > 0
        && (top->strokeColor().alpha() != 255 || top->style()->strokeStyle() != borderStrokeSolid))
        return false;
    return true;
}

void MindMapPainter::paintMindMapNode(MindMapNode *node)
{
    // The matrix comes before the clip test, as it is tested against its own rectangle, and before
    // the border so that the topic lies on top of it.
    if (node->layoutMode() == 8)
        paintMatrix(node);
    // Nothing of a topic without labels or pictures lies outside its bounds.
    if (m_useClipRect && !node->hasContainedElements() && !intersectsClip(node->bounds()))
        return;
    // Nor, but for its collapse marker and the glow of a drop target, far outside them; a
    // selected topic is drawn as selected whatever its size.
    if (m_levelOfDetail && !node->hasContainedElements() && !node->collapsed()
        && !node->isSelected() && !node->isDropTarget()
        && coversNoPixel(rectInset(node->bounds(), -unseenMargin, -unseenMargin)))
        return;
    if (!node->isVisible()) {
        // A hidden topic shows at most its outline, and that just when selected and not placed by
        // auto layout; its labels and pictures are not painted.
        if (node->isSelected() && !node->isAutoLayout())
            paintNodeBorder(node);
        return;
    }
    const bool dimmed = isDimmed(node);
    const qreal alpha = dimmed ? 0.35 : 1.0;

    // False means the topic is being edited, suppressed or outside the clip, so its content is
    // skipped too. Labels and pictures are still tried further down, because they have bounds of
    // their own and may be in view when the topic is not.
    if (paintNodeBorder(node) && !m_highlightPainting) {
        if (node->hasEmbeddedImage())
            paintEmbeddedImage(node, alpha);
        if (node->hasIcon() && (!m_thumbnailPainting || m_highResThumbnail)) {
            paintNodeIconRow(node, alpha);
        }
        if (!m_thumbnailPainting) {
            if (node->showCheckbox())
                paintCheckBox(node, dimmed);
            paintDiagramLink(node, dimmed, alpha);
            if (node->hasVoiceMemo())
                paintVoiceMemo(node, alpha);
            // Number style 1 is painted here as an icon; style 2 is painted by paintNodeBorder,
            // which knows the outline it hangs from.
            if (m_mindMap && m_mindMap->autoNumberStyle() == 1 && node->hasAutoNumberPath())
                paintAutoNumberIcon(node, node->autoNumberIconOrigin(), false, dimmed);
            if (node->hasDate())
                paintDateIcon(node, dimmed, alpha);
        }
        paintNodeText(node, dimmed);
        paintCollapseMarker(node, dimmed);
        if (m_designing && m_mindMap && !m_mindMap->readOnly() && node->layoutMode() != 0)
            paintLayoutMarker(node);
    }
    if (m_highlightPainting || !node->hasContainedElements())
        return;
    if (node->hasNestedLabels() && !suppressed(dimmed)) {
        const QRectF bounds = node->bounds();
        const qreal y = node->getNestedLabelsDividerYPos();
        BezierPath divider;
        divider.moveToPoint({bounds.x() + node->contentInset(), y});
        divider.lineToPoint({rectMaxX(bounds) - node->contentInset(), y});
        divider.setLineWidth(1);
        strokeIfVisible(m_painter, divider, getDimmedColor(node->strokeColor(), dimmed));
    }
    paintContainedElements(node);
}

void MindMapPainter::paintNodeText(MindMapNode *node, bool dimmed)
{
    const StyledText &display = node->displayText();
    if (display.length() == 0)
        return;
    const QColor textColor = node->textColor();
    if (dimmed) {
        // The recolouring works on a separate StyledText, since display is a const reference to
        // the topic's own text. Both the text and the colour argument are dimmed.
        StyledText faded = display;
        faded.setForegroundColor(getDimmedColor(textColor, true), 0, faded.length());
        drawStyledText(faded, node->textSize(), resolvedPaintFont(node->font()), node->textOrigin(),
                       getDimmedColor(textColor, true));
        return;
    }
    drawStyledText(display, node->textSize(), resolvedPaintFont(node->font()), node->textOrigin(),
                   textColor);
}

// Chooses the fill in order of precedence: the topic's own colour, nothing for collapsed text, the
// hull colour, and last the map background, which is returned undimmed.
QColor MindMapPainter::nodeFillColor(MindMapNode *node, quint64 style, bool dimmed) const
{
    const QColor ownFill = node->fillColor();
    QColor sheetBackground;
    if (m_mindMap && m_mindMap->styleSheet())
        sheetBackground = m_mindMap->styleSheet()->backgroundColor();
    // A borderless topic whose fill merely equals the sheet background, without its style defining
    // one, counts as unfilled. On a white sheet inside a yellow hull it therefore turns yellow,
    // while a bordered topic stays white.
    if (!isClear(ownFill)
        && (style != sbsNone || node->style()->isPropDefined(NodeStylePropFillColor)
            || ownFill != sheetBackground))
        return getDimmedColor(ownFill, dimmed);
    if (node->isTextCollapsed() && !node->hasDate() && !node->isDropTarget())
        return QColor();
    if (node->hullColor().isValid())
        return getDimmedColor(node->hullColor(), dimmed);
    return m_backgroundColor;
}

// Painting, the hidden-topic test and the note marker all get their outline here, so they agree on
// the shape. The line width is a parameter because a selected topic may be drawn wider than its
// border.
NodeOutline MindMapPainter::nodeOutline(const MindMapNode *node, double lineWidth, bool outlined)
{
    return NodeOutline::forNode({node->borderStyle(), node->bounds(), lineWidth,
                                 node->halfRoundArcRadius(), node->borderShapeInset(), outlined});
}

// Gives the rectangle that the topic's fill covers, or an empty one when the topic does not
// qualify. The radius is written on every path, so the pointer must not be null.
QRectF MindMapPainter::solidNodeArea(MindMapNode *node, double *cornerRadius) const
{
    *cornerRadius = 0;
    // Only the plain case: an unselected, undimmed topic whose outline is filled opaquely.
    if (m_highlightPainting || node->isEditing() || !node->isVisible() || node->isSelected()
        || isDimmed(node))
        return {};
    if (!intersectsClip(node->bounds()))
        return {};
    if (nodeFillColor(node, node->borderStyle(), false).alpha() != 255)
        return {};
    return nodeOutline(node, node->borderWidth(), false).solidRect(cornerRadius);
}

// Paints glow, fill, outline and the marks attached to the outline, in that order. The result
// tells paintMindMapNode whether to go on with the content; it is true even when no stroke was
// drawn.
bool MindMapPainter::paintNodeBorder(MindMapNode *node)
{
    if (node->isEditing())
        return false;
    const bool dimmed = isDimmed(node);
    if (suppressed(dimmed))
        return false;
    const quint64 style = node->borderStyle();
    const QRectF bounds = node->bounds();
    if (!intersectsClip(bounds))
        return false;

    const bool visible = node->isVisible();
    double width;
    // A borderless topic starts at 0 in a multiple selection, since 3 is added below if it is
    // selected: it ends at 3, against 1 when selected alone. A border of 2 ends at 5.
    if (style == sbsNone)
        width = !visible
            ? 2.0
            : (m_designing && m_mindMap && m_mindMap->hasMultipleSelection() ? 0.0 : 1.0);
    else
        width = node->borderWidth();
    if (!std::isfinite(width) || width < 0)
        width = 0;

    bool stroke = true;
    bool plainOutlineSelected = false;
    if (m_designing && node->isSelected()) {
        plainOutlineSelected = true;
        if (m_mindMap && m_mindMap->hasMultipleSelection())
            width += 3;
    } else if (style == sbsNone) {
        // A borderless topic with neither text nor picture gets a thin outline, as there would be
        // nothing else to see of it.
        if (node->displayText().length() == 0 && !node->hasEmbeddedImage()) {
            plainOutlineSelected = true;
            width = 1.0;
        } else {
            stroke = false;
        }
    }

    BezierPath path;
    applyCurveFlatness(path);
    path.setLineWidth(width);
    if (!visible)
        path.setLineDash({5, 5}, 0);

    const NodeOutline outline = nodeOutline(node, width, plainOutlineSelected);
    const QRectF rect = outline.rect();
    // The boxed number starts just below the outline's stroke: with the bottom at 100 and a width
    // of 4, that is 100 + 2 + 1 = 103.
    const QPointF boxedNumberOrigin(bounds.x() + 8.0, rectMaxY(rect) + width / 2 + 1.0);

    // Rounded outlines come from the cache of drawn outlines, with this path's settings. A
    // thumbnail draws each outline once: there the cache would only cost.
    if (outline.isRoundedRect()) {
        BezierPath rounded;
        if (m_thumbnailPainting)
            outline.appendTo(rounded);
        else
            rounded = roundedRectPath(outline.roundedBox(), outline.cornerRadius());
        // The assignment below replaces path as a whole, so flatness, width and dashes set earlier
        // must be copied over first; the hidden topic's dashes would be lost otherwise.
        rounded.setFlatness(path.flatness());
        rounded.setLineWidth(path.lineWidth());
        rounded.setLineDash(path.lineDash(), path.lineDashPhase());
        path = rounded;
    } else {
        outline.appendTo(path);
    }

    // The glow is painted before the fill, which then covers the part of the halo that falls
    // inside the outline.
    if (m_designing && m_highlightPainting && node->isDropTarget())
        paintDropGlow(path);

    QColor strokeColor;
    QColor fillColor;
    if (!visible) {
        strokeColor = QColor(Qt::lightGray);
    } else {
        strokeColor = getDimmedColor(node->strokeColor(), dimmed);
        fillColor = nodeFillColor(node, style, dimmed);
        if (!isClear(fillColor))
            fillIfVisible(m_painter, path, fillColor);
    }

    // In the view, an outline a tenth of a device pixel wide would only tint its pixels by a few
    // per cent, yet costs more than the rest of the topic to rasterise.
    if (m_levelOfDetail && !node->isSelected() && width * m_deviceScale < faintOutlinePixels)
        stroke = false;
    if (width > 0 && stroke) {
        // The topic's dash style is applied after the fill and for bordered styles alone; the
        // outline of a borderless topic keeps the settings made above.
        if (style != sbsNone)
            applyBorderStrokeStyle(node->style()->strokeStyle(), width, path);
        strokeIfVisible(m_painter, path, strokeColor);
    }

    // These marks come after the stroke so that the outline does not run across them.
    if (!m_highlightPainting && !m_thumbnailPainting) {
        if (node->hasNote() && visible && !m_slideshow)
            paintNoteMarker(node, dimmed, fillColor, strokeColor);
        if (m_mindMap && m_mindMap->autoNumberStyle() == 2 && node->hasAutoNumberPath())
            paintAutoNumberIcon(node, boxedNumberOrigin, true, dimmed);
    }
    return true;
}

void MindMapPainter::paintDropGlow(const BezierPath &outline)
{
    // A soft blue halo standing in for a shadow of blur 30: wide, faint strokes first, then ever
    // narrower ones, so the glow is strongest at the outline.
    QColor glow = QColor::fromRgbF(0.2f, 0.2f, 1.0f, 1.0f);
    BezierPath halo = outline;
    halo.setLineDash({}, 0);
    halo.setLineJoinStyle(LineJoinStyle::Round);
    // Widths go from 60 down to 6. Far out a single stroke gives 0.07 opacity, while at the
    // outline all ten overlap to 1 - 0.93^10, about 0.52.
    for (int step = 10; step >= 1; --step) {
        halo.setLineWidth(step * 6.0);
        glow.setAlphaF(0.07f);
        strokeIfVisible(m_painter, halo, glow);
    }
}

// Dash lengths are multiples of the line width, so the pattern keeps its look at any width: a
// medium dash of width 2 is 4 on and 4 off.
void MindMapPainter::applyBorderStrokeStyle(qint32 strokeStyle, double lineWidth, BezierPath &path)
{
    const double w = lineWidth;
    switch (strokeStyle) {
    case borderStrokeDashShort:
        path.setLineDash({w, 1.5 * w}, 0);
        break;
    case borderStrokeDashMedium:
        path.setLineDash({2 * w, 2 * w}, 0);
        break;
    case borderStrokeDashLong:
        path.setLineDash({4 * w, 3 * w}, 0);
        break;
    default:
        // Solid and unknown styles leave the path alone, so dashes set before the call survive.
        return;
    }
    // Round caps add half the width to both ends of a dash, so the short gap of 1.5 widths shows
    // as half a width.
    path.setLineCapStyle(LineCapStyle::Round);
}

QPointF MindMapPainter::noteIndicatorCenter(const MindMapNode *node)
{
    // Uses the plain border width, so the marker stays put when a selection widens the outline.
    return nodeOutline(node, node->borderWidth(), false).noteMarkerCenter();
}

void MindMapPainter::paintNoteMarker(MindMapNode *node, bool dimmed, const QColor &outlineFill,
                                     const QColor &outlineStroke)
{
    const QPointF center = noteIndicatorCenter(node);
    if (!isFinitePoint(center))
        return;
    const double radius = m_searching && node->noteSearchMatch() ? matchedNoteIndicatorRadius
                                                                 : NodeOutline::noteMarkerRadius;
    QColor fill;
    QColor stroke;
    const MindMapStyle *mapStyle = m_mindMap ? m_mindMap->style().get() : nullptr;
    if (mapStyle && mapStyle->tintedNoteIndicatorColor()) {
        // These colours come from the outline as painted and are already dimmed; dimming them
        // again would make the marker paler than its topic.
        fill = outlineFill;
        stroke = outlineStroke;
    } else {
        const QColor base = mapStyle ? mapStyle->noteIndicatorColor() : QColor(Qt::yellow);
        fill = getDimmedColor(base, dimmed);
        // The stroke is derived from the undimmed base and dimmed afterwards, in the same way as
        // the fill.
        stroke = getDimmedColor(KDColorScheme::getReducedLuminanceStrokeColor(base), dimmed);
    }
    BezierPath circle = BezierPath::bezierPathWithOvalInRect(
        QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius));
    circle.setLineWidth(1);
    if (!isClear(fill))
        fillIfVisible(m_painter, circle, fill);
    strokeIfVisible(m_painter, circle, stroke);
}
