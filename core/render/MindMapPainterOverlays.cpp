/*
 * Draws what the editor lays over a map: round tool knobs on the selected element, lines that
 * follow a dragged tool, anchor lines, snap guides, the drag selector and the rearrange marker.
 * The knob and tool-line painters reach their state through the map's node editor and stop quietly
 * when the map, the editor or its tools are missing. paintNodeTools walks a fixed list of tool
 * codes and hands the visible ones to paintElementTool, which places the knob and builds its glyph
 * in BezierPath objects. paintNodeToolRelations, a separate pass, uses the same codes and tool
 * locations to draw the lines for pressed tools. Coordinates are checked for being finite in
 * several places before a path is built from them.
 */
#include "core/geometry/GuideLine.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/RearrangeMarker.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/SnapEngine.h"
#include "core/operations/NodeCreatorTools.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "platform/graphics/BezierPath.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr qreal toolGlyphWidth = 1.5;
constexpr qreal toolOutlineWidth = 0.75;
// Vertical markers shorter than this are drawn this tall.
constexpr qreal minVerticalMarkerHeight = 30;

// Tool codes in the order they are drawn, later ones over earlier ones.
constexpr qint64 toolDrawingOrder[] = {0, 4, 6, 2, 3, 1, 5, 11, 7, 8, 9, 10, 12, 13};

// The gradient is set in the coordinates of these bounds, so a brush made for one knob does not
// fit another. Its last stop is at 0.5, and the gradient pads beyond it, so the lower half is an
// even dark grey.
QBrush toolGradient(const QRectF &bounds)
{
    QLinearGradient gradient(bounds.center().x(), bounds.top(), bounds.center().x(),
                             bounds.bottom());
    gradient.setColorAt(0.0, QColor::fromRgbF(180.0f / 255, 180.0f / 255, 180.0f / 255));
    gradient.setColorAt(0.5, QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    return QBrush(gradient);
}

// Starts with a move, so several unconnected lines can be gathered in one path and stroked
// together.
void appendLine(BezierPath &path, const QPointF &from, const QPointF &to)
{
    path.moveToPoint(from);
    path.lineToPoint(to);
}

void appendPolyline(BezierPath &path, std::initializer_list<QPointF> points)
{
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveToPoint(point);
        else
            path.lineToPoint(point);
        first = false;
    }
}

// Each call closes a subpath of its own, so two polygons can share a path without a line between
// them.
void appendPolygon(BezierPath &path, std::initializer_list<QPointF> points)
{
    appendPolyline(path, points);
    path.closePath();
}

// The topic whose hidden state the hide tool shows.
MindMapNode *hideToolTopic(MindMapElement *element)
{
    // The element type is tested before each cast. Elements that are neither topics nor parent
    // relations, cross-links among them, give null, which the hide tool draws like a topic that is
    // not hidden.
    if (element->elementType() == ElementTypeNode)
        return static_cast<MindMapNode *>(element);
    if (element->elementType() == ElementTypeParentRelation)
        return static_cast<MindMapRelation *>(element)->targetNode();
    return nullptr;
}

} // namespace

// Returns the circle's bounding square, from which callers lay out the glyph. The fill comes
// before the outline because it would otherwise cover the inner half of the stroke.
QRectF MindMapPainter::paintNodeToolCircleAt(const QPointF &center, qreal radius)
{
    const QRectF bounds(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    BezierPath path;
    applyCurveFlatness(path);
    path.appendBezierPathWithOvalInRect(bounds);
    path.setLineWidth(toolOutlineWidth);
    path.fill(m_painter, toolGradient(bounds));
    path.stroke(m_painter, m_toolStrokeColor);
    return bounds;
}

void MindMapPainter::paintReconnectToolAt(const QPointF &point)
{
    const QRectF bounds(point.x() - 5, point.y() - 5, 10, 10);
    BezierPath path;
    path.appendBezierPathWithOvalInRect(bounds);
    path.setLineWidth(toolOutlineWidth);
    path.fill(m_painter, toolGradient(bounds));
    path.stroke(m_painter, m_toolStrokeColor);
}

// Draws two triangles in opposite corners with a diagonal gap between them. With r 10 wide and
// high at the origin they are (1.8, 0), (10, 0), (10, 8.2) and (0, 1.8), (0, 10), (8.2, 10).
// Mirroring starts x0 at the right edge and steps left through m = -1, so x becomes 10 - x and the
// gap runs along the other diagonal.
void MindMapPainter::paintResizeTool(const ElementToolState &state, MindMapElement *element,
                                     bool mirrored)
{
    const QRectF tool
        = paintNodeToolCircleAt(getElementToolLocation(state, element), nodeToolsRadius);
    const QRectF r = tool.adjusted(3, 3, -3, -3);
    const qreal m = mirrored ? -1 : 1;
    const qreal x0 = mirrored ? r.right() : r.left();
    BezierPath path;
    appendPolygon(path,
                  {{x0 + 1.8 * m, r.top()},
                   {x0 + r.width() * m, r.top()},
                   {x0 + r.width() * m, r.bottom() - 1.8}});
    appendPolygon(
        path, {{x0, r.top() + 1.8}, {x0, r.bottom()}, {x0 + (r.width() - 1.8) * m, r.bottom()}});
    path.fill(m_painter, m_toolTextColor);
}

// An attached image wins over the image embedded in the attached topic; with neither, nothing is
// drawn.
void MindMapPainter::paintImageResizeFeedback(const NodeCreatorTools &tools)
{
    QRectF rect;
    if (MindMapImage *image = tools.attachedImage())
        rect = image->bounds();
    else if (MindMapNode *node = tools.attachedNode(); node && node->hasEmbeddedImage())
        rect = node->embeddedImageBounds();
    else
        return;
    if (!isFiniteRect(rect))
        return;
    BezierPath path;
    // The 7 wide stroke is centred on a rectangle grown by 3, so the frame reaches from 0.5 inside
    // the image edge to 6.5 outside it.
    appendRoundedRect(path, rect.adjusted(-3, -3, 3, 3), 3.5);
    path.setLineWidth(7);
    path.stroke(m_painter,
                m_darkBackground ? QColor::fromRgbF(0.8f, 0.8f, 1.0f, 0.5f)
                                 : QColor::fromRgbF(0, 0, 0.8f, 0.3f));
}

// The eye is the overlap of two circles of radius r whose centres lie d below and d above the
// point. Iris and pupil go on top, largest first.
void MindMapPainter::paintViewImageTool(const QPointF &point)
{
    // k is half the eye's width and k - 3 half its height. Requiring r = k + d - 3 and r * r = k *
    // k + d * d gives this d. For k = 9, d is 45 / 12 = 3.75 and r is 9.75, and 81 + 14.0625 is
    // indeed 9.75 squared. The formula needs k above 3, so nodeToolsRadius must stay above 2.
    const qreal k = 1 + nodeToolsRadius;
    const qreal d = (6 * k - 9) / (2 * (k - 3));
    const qreal r = k + d - 3;
    // The angle in degrees between the horizontal and the line from a circle's centre to an eye
    // corner, about 22.6 for k = 9 and d = 3.75.
    const qreal a = std::atan(d / k) * 180 / std::numbers::pi;
    BezierPath eye;
    applyCurveFlatness(eye);
    eye.setLineWidth(toolOutlineWidth);
    // Both arcs end at the corners k to the left and right of the point. The first runs from the
    // left corner to the right one and the second returns, so together they form one closed
    // outline.
    eye.appendBezierPathWithArcWithCenter({point.x(), point.y() + d}, r, 180 + a, 360 - a);
    eye.appendBezierPathWithArcWithCenter({point.x(), point.y() - d}, r, a, 180 - a);
    eye.closePath();
    eye.fill(m_painter, m_toolFillColor);
    eye.stroke(m_painter, m_toolStrokeColor);
    BezierPath iris;
    iris.appendBezierPathWithOvalInRect({point.x() - 4, point.y() - 4, 8, 8});
    iris.fill(m_painter, m_toolTextColor);
    BezierPath pupil;
    pupil.appendBezierPathWithOvalInRect({point.x() - 2, point.y() - 2, 4, 4});
    pupil.fill(m_painter, m_toolStrokeColor);
}

// Cases that break leave their glyph to the shared code at the end: lines in glyph are stroked,
// shapes in solid are filled if filled is set. Cases that return have painted themselves
// completely, or have nothing to paint. A missing element or a location that is not finite draws
// nothing.
void MindMapPainter::paintElementTool(qint64 code, const ElementToolState &state,
                                      MindMapElement *element, const NodeCreatorTools *tools)
{
    if (!element)
        return;
    const QPointF c = getElementToolLocation(state, element);
    if (!isFinitePoint(c))
        return;
    const qreal R = nodeToolsRadius;
    BezierPath glyph;
    glyph.setLineWidth(toolGlyphWidth);
    BezierPath solid;
    bool filled = false;

    switch (code) {
    // A plus sign: within the circle's 2R square each arm runs from 0.4R to 1.6R.
    case 0: { // creator
        const QRectF t = paintNodeToolCircleAt(c, R);
        appendLine(glyph, {t.x() + 0.4 * R, t.y() + R}, {t.x() + t.width() - 0.4 * R, t.y() + R});
        appendLine(glyph, {t.x() + R, t.y() + 0.4 * R}, {t.x() + R, t.y() + t.height() - 0.4 * R});
        break;
    }
    // A six-pointed star made of one upright line and two that cross it, the first of them from
    // (0.45R, 0.67R) to (1.55R, 1.33R).
    case 4: { // add sibling
        const QRectF t = paintNodeToolCircleAt(c, R);
        const qreal w = t.width();
        const qreal h = t.height();
        appendLine(glyph, {t.x() + R, t.y() + 0.4 * R}, {t.x() + R, t.y() + h - 0.4 * R});
        appendLine(glyph, {t.x() + 0.45 * R, t.y() + 0.67 * R},
                   {t.x() + w - 0.45 * R, t.y() + h - 0.67 * R});
        appendLine(glyph, {t.x() + 0.45 * R, t.y() + h - 0.67 * R},
                   {t.x() + w - 0.45 * R, t.y() + 0.67 * R});
        break;
    }
    case 6: { // collapse
        // Tested before the circle is painted, so other elements get no empty knob, and before the
        // cast to a topic below.
        if (element->elementType() != ElementTypeNode)
            return;
        const QRectF t = paintNodeToolCircleAt(c, R);
        const qreal x = t.x();
        const qreal y = t.y();
        // The triangle points right for a collapsed topic and down for an open one.
        if (static_cast<MindMapNode *>(element)->collapsed())
            appendPolygon(solid,
                          {{x + 0.6 * R, y + 0.4 * R},
                           {x + t.width() - 0.4 * R, y + R},
                           {x + 0.6 * R, y + t.height() - 0.4 * R}});
        else
            appendPolygon(solid,
                          {{x + 0.4 * R, y + 0.6 * R},
                           {x + t.width() - 0.4 * R, y + 0.6 * R},
                           {x + R, y + t.height() - 0.4 * R}});
        filled = true;
        break;
    }
    case 2: // action bar
        paintNodeToolCircleAt(c, R);
        // Three squares of side 2, centred at -4, 0 and 4 from the middle of the knob; dx is the
        // left edge of each.
        for (const qreal dx : {-5.0, -1.0, 3.0})
            solid.appendBezierPathWithRect({c.x() + dx, c.y() - 1, 2, 2});
        filled = true;
        break;
    case 3: { // note
        const QRectF t = paintNodeToolCircleAt(c, R);
        const qreal midX = t.x() + t.width() / 2;
        appendLine(glyph, {midX, t.y() + t.height() - 0.4 * R}, {midX, t.y() + 0.6 * R});
        appendLine(glyph, {t.x() + 0.4 * R, t.y() + 0.6 * R},
                   {t.x() + t.width() - 0.4 * R, t.y() + 0.6 * R});
        break;
    }
    case 1: { // word wrap
        const QRectF t = paintNodeToolCircleAt(c, R);
        // While the tool is pressed, an upright line joins the knob to the height given by
        // wrapToolTop(). It is stroked here with its own path because it takes the outline colour,
        // not the glyph colour.
        if (state.active && tools) {
            BezierPath line;
            line.setLineWidth(toolGlyphWidth);
            appendLine(line, {t.right(), tools->wrapToolTop()}, {t.right(), t.top()});
            line.stroke(m_painter, m_toolStrokeColor);
        }
        // The knob's square is trimmed to hold two arrow heads pointing left and right, whose
        // bases stand 1.5 either side of the centre, leaving a gap of 3.
        const QRectF r = t.adjusted(1.2, 2.7, -1.2, -2.7);
        appendPolygon(solid,
                      {{r.left(), c.y()}, {c.x() - 1.5, r.top()}, {c.x() - 1.5, r.bottom()}});
        appendPolygon(solid,
                      {{r.right(), c.y()}, {c.x() + 1.5, r.top()}, {c.x() + 1.5, r.bottom()}});
        filled = true;
        break;
    }
    // The frame round the image is painted first so that the knob lies over it.
    case 5: // image resize
        if (tools && tools->isResizingImage())
            paintImageResizeFeedback(*tools);
        paintResizeTool(state, element, false);
        return;
    // A negative horizontal offset flips the glyph, so its diagonal gap leans the other way.
    case 11: // topic resize
        paintResizeTool(state, element, state.offset.x() < 0);
        return;
    case 7:
    case 8: // relink source and target
        paintReconnectToolAt(c);
        return;
    // A minus sign, which the second line turns into a plus when the topic is hidden.
    case 9: { // hide topic
        paintNodeToolCircleAt(c, R);
        appendLine(glyph, {c.x() - 3.5, c.y()}, {c.x() + 3.5, c.y()});
        const MindMapNode *topic = hideToolTopic(element);
        if (topic && topic->isHidden())
            appendLine(glyph, {c.x(), c.y() - 3.5}, {c.x(), c.y() + 3.5});
        break;
    }
    case 10: { // rotate
        // The line to the element's location comes before the circle, which then covers the end
        // under the knob.
        if (state.active) {
            BezierPath line;
            line.setLineWidth(toolGlyphWidth);
            appendLine(line, c, element->location());
            line.stroke(m_painter, m_toolStrokeColor);
        }
        const QRectF t = paintNodeToolCircleAt(c, R);
        const QRectF r = t.adjusted(3, 3, -3, -3);
        // An open arc of half the knob's radius, with a bent line near its upper end as the arrow
        // head.
        glyph.appendBezierPathWithArcWithCenter(c, R / 2, -20, 270);
        appendPolyline(glyph, {r.topLeft(), {c.x(), r.top()}, {c.x() - 1, c.y()}});
        break;
    }
    case 12: { // unlock position
        const QRectF t = paintNodeToolCircleAt(c, R);
        const QRectF r = t.adjusted(3, 3, -3, -3);
        BezierPath shackle;
        shackle.setLineWidth(toolGlyphWidth);
        shackle.appendBezierPathWithArcWithCenter({c.x(), c.y() - 1.5}, R / 2.5, 170, 10);
        shackle.stroke(m_painter, m_toolTextColor);
        BezierPath body;
        body.setLineWidth(toolGlyphWidth);
        body.appendBezierPathWithRect({r.left(), c.y(), r.width(), r.height() / 2});
        // The lock state comes from the map's selected image, not from the element passed in. The
        // body is filled when that image is locked and only outlined when it is not, or when no
        // image is selected.
        const MindMapImage *image = m_mindMap ? m_mindMap->selectedImage() : nullptr;
        if (image && image->positionLocked())
            body.fill(m_painter, m_toolTextColor);
        body.stroke(m_painter, m_toolTextColor);
        return;
    }
    case 13: // view image
        paintViewImageTool(c);
        return;
    default:
        return;
    }
    // The glyph goes on after the circle that its case has already painted, so it stays visible.
    if (filled)
        solid.fill(m_painter, m_toolTextColor);
    if (!glyph.isEmpty())
        glyph.stroke(m_painter, m_toolTextColor);
}

// Nothing is drawn without a selected element or while that element is being edited.
void MindMapPainter::paintNodeTools()
{
    MindMapNodeEditor *editor = m_mindMap ? m_mindMap->nodeEditor() : nullptr;
    NodeCreatorTools *tools = editor ? editor->elementTools() : nullptr;
    if (!tools || !tools->visible())
        return;
    MindMapElement *element = m_mindMap->selectedElement();
    if (!element || element->isEditing())
        return;
    // The code, not the position in the list, picks both the state and the glyph. A new case in
    // paintElementTool must also be added to toolDrawingOrder, or this loop never reaches it.
    for (const qint64 code : toolDrawingOrder) {
        const ElementToolState state = tools->getToolStateAtIndex(code);
        if (state.visible)
            paintElementTool(code, state, element, tools);
    }
}

void MindMapPainter::paintToolRelation(const QPointF &from, const QPointF &to)
{
    BezierPath path;
    path.setLineWidth(toolGlyphWidth);
    appendLine(path, from, to);
    path.stroke(m_painter, normalizedDarkGrayColor());
}

// Draws the line that follows a tool while it is dragged, from a fixed topic or element to the
// tool's present location. The guards match those of paintNodeTools, so no line appears without
// its knobs.
void MindMapPainter::paintNodeToolRelations()
{
    MindMapNodeEditor *editor = m_mindMap ? m_mindMap->nodeEditor() : nullptr;
    NodeCreatorTools *tools = editor ? editor->elementTools() : nullptr;
    if (!tools || !tools->visible())
        return;
    MindMapElement *element = m_mindMap->selectedElement();
    if (!element || element->isEditing())
        return;
    // A tool counts as pressed only if it is also visible, so a leftover active state on a hidden
    // tool draws no line.
    auto pressed = [&](qint64 code) {
        const ElementToolState state = tools->getToolStateAtIndex(code);
        return state.visible && state.active;
    };
    auto toolAt = [&](qint64 code) {
        return getElementToolLocation(tools->getToolStateAtIndex(code), element);
    };
    if (pressed(0))
        paintToolRelation(element->location(), toolAt(0));
    // The line for a new sibling starts at the parent, since that is the topic it would hang from.
    // A root has no parent and gets no line.
    if (pressed(4) && element->elementType() == ElementTypeNode) {
        if (MindMapNode *parent = static_cast<MindMapNode *>(element)->parent())
            paintToolRelation(parent->location(), toolAt(4));
    }
    // Target relinking works on whatever isLinkType() accepts, while source relinking below is
    // limited to cross-links. The cast relies on isLinkType() being true for relations only.
    if (pressed(7) && element->isLinkType()) {
        if (MindMapNode *target = static_cast<MindMapRelation *>(element)->targetNode())
            paintToolRelation(target->location(), toolAt(7));
    }
    if (pressed(8) && element->elementType() == ElementTypeCrossLink) {
        if (MindMapNode *source = static_cast<MindMapRelation *>(element)->sourceNode())
            paintToolRelation(source->location(), toolAt(8));
    }
}

// Joins each selected image or label to its container. The lines are gathered in one path and
// stroked once, after the loop.
void MindMapPainter::paintAnchorRelations()
{
    if (!m_mindMap || !m_showAnchors)
        return;
    const QList<MindMapElement *> &selected
        = m_mindMap->selection(ElementTypeImage | ElementTypeText);
    BezierPath path;
    for (MindMapElement *element : selected) {
        if (element->elementType() == ElementTypeText) {
            // A label whose style has a call-out is passed over; one without a style still gets
            // its line.
            const auto *label = static_cast<MindMapText *>(element);
            if (label->style() && label->style()->callOut() != callOutNone)
                continue;
        }
        // Both the cast and the container may come back null, and such elements add no line.
        const auto *contained = dynamic_cast<ContainedElement *>(element);
        const CompositeElement *container = contained ? contained->container() : nullptr;
        if (container)
            appendLine(path, element->location(), container->location());
    }
    if (path.isEmpty())
        return;
    path.setLineWidth(1);
    path.setLineDash({3.06, 3.06}, 0);
    path.stroke(m_painter, m_toolStrokeColor);
}

// The snap engine is reached through an interface that an editor need not implement. A
// dynamic_cast of a null pointer gives null, so a missing editor needs no test of its own.
void MindMapPainter::paintGuideLines()
{
    MindMapNodeEditor *editor = m_mindMap ? m_mindMap->nodeEditor() : nullptr;
    auto *access = dynamic_cast<IEditorSnapEngineAccess *>(editor);
    SnapEngine *engine = access ? access->getSnapEngine() : nullptr;
    if (engine && engine->getGuideLineCount() > 0)
        paintGuideLines(engine->guideLines());
}

namespace {

// A wide underlay in the background colour under a thin dashed line, so guides and the lasso
// stay readable over any map.
void strokeEditorGuide(QPainter &painter, BezierPath &path, qreal k, const QColor &background,
                       bool darkBackground)
{
    // The order matters: the underlay must be stroked before the dash is set, or it would be
    // dashed too. The path keeps the last width and dash, so callers pass one they own.
    path.setLineWidth(5 * k);
    path.stroke(painter, background);
    path.setLineWidth(k);
    path.setLineDash({5 * k, 1.5 * k}, 0);
    path.stroke(painter, darkBackground ? materialLightBlueA200() : materialBlue900());
}

} // namespace

void MindMapPainter::paintGuideLines(const QList<GuideLine> &lines)
{
    BezierPath path;
    for (const GuideLine &line : lines) {
        // One bad guide is skipped on its own; the others are still drawn.
        if (isFinitePoint(line.endPoint) && isFinitePoint(line.anchor))
            appendLine(path, line.endPoint, line.anchor);
    }
    if (path.isEmpty())
        return;
    // Never thinner on screen when zoomed out, never wider in map points when zoomed in.
    const qreal k = 1 / std::max(std::min(1.0, m_scaleFactor), 0.01);
    // At scale 0.5, k is 2, so the thin line is 2 map points wide and 1 on screen. At scale 2, k
    // stays 1 and the line is 2 on screen. The floor of 0.01 keeps k at 100 or less, even for a
    // scale of zero.
    strokeEditorGuide(m_painter, path, k, m_backgroundColor, m_darkBackground);
}

void MindMapPainter::paintDragSelector()
{
    MindMapNodeEditor *editor = m_mindMap ? m_mindMap->nodeEditor() : nullptr;
    if (!editor)
        return;
    // The shared pointer keeps the path alive while it is painted; a null one means there is no
    // selector to draw.
    if (const std::shared_ptr<BezierPath> selector = editor->buildDragSelectorPath())
        paintDragSelector(*selector);
}

void MindMapPainter::paintDragSelector(const BezierPath &selectorPath)
{
    if (selectorPath.isEmpty())
        return;
    // A copy, because stroking changes the width and the dash and the caller's path is const.
    BezierPath path(selectorPath);
    // Unlike for guide lines, k also shrinks when zoomed in: at scale 2 it is 0.5, so the line
    // stays 1 wide on screen.
    const qreal k = 1 / std::max(m_scaleFactor, 0.01);
    strokeEditorGuide(m_painter, path, k, m_backgroundColor, m_darkBackground);
}

// The marker's info code picks the shape and horizontal() its direction. The shapes are built in
// one path and share the stroke at the end; an unknown code draws nothing.
void MindMapPainter::paintRearrangeMarker(const RearrangeMarker *marker)
{
    if (!marker || !marker->visible())
        return;
    QRectF b = marker->bounds();
    if (!isFiniteRect(b))
        return;
    const bool horizontal = marker->horizontal();
    // A low vertical marker grows evenly about its middle: one from 45 to 55 becomes 35 to 65.
    // setTop moves only the upper edge and so changes the height, which is why setHeight has to
    // follow it.
    if (!horizontal && b.height() < minVerticalMarkerHeight) {
        const qreal midY = b.center().y();
        b.setTop(midY - minVerticalMarkerHeight / 2);
        b.setHeight(minVerticalMarkerHeight);
    }
    const qreal midX = b.center().x();
    const qreal midY = b.center().y();
    BezierPath path;
    switch (marker->info()) {
    // A line with a circle of diameter 10 at each end; it stops at the circles' edges, so it does
    // not cross them.
    case 0:
        if (horizontal) {
            path.appendBezierPathWithOvalInRect({b.left(), midY - 5, 10, 10});
            path.appendBezierPathWithOvalInRect({b.right() - 10, midY - 5, 10, 10});
            appendLine(path, {b.left() + 10, midY}, {b.right() - 10, midY});
        } else {
            path.appendBezierPathWithOvalInRect({midX - 5, b.top(), 10, 10});
            path.appendBezierPathWithOvalInRect({midX - 5, b.bottom() - 10, 10, 10});
            appendLine(path, {midX, b.top() + 10}, {midX, b.bottom() - 10});
        }
        break;
    // A line along the top edge, or the left edge of a vertical marker, with a triangle at each
    // end pointing into the marker. The sides are nearly equal: a base of 10 and a height of 8.65.
    // One unbroken stroke works because the line itself runs back over the triangles' bases.
    case 3:
    case 4:
        if (horizontal)
            appendPolyline(path,
                           {{b.left() + 10, b.top()},
                            {b.left() + 5, b.top() + 8.65},
                            {b.left(), b.top()},
                            {b.right(), b.top()},
                            {b.right() - 5, b.top() + 8.65},
                            {b.right() - 10, b.top()}});
        else
            appendPolyline(path,
                           {{b.left(), b.top() + 10},
                            {b.left() + 8.65, b.top() + 5},
                            {b.left(), b.top()},
                            {b.left(), b.bottom()},
                            {b.left() + 8.65, b.bottom() - 5},
                            {b.left(), b.bottom() - 10}});
        break;
    // The same shape on the opposite edge, bottom or right, with the triangles again pointing
    // inwards.
    case 1:
    case 2:
        if (horizontal)
            appendPolyline(path,
                           {{b.left() + 10, b.bottom()},
                            {b.left() + 5, b.bottom() - 8.65},
                            {b.left(), b.bottom()},
                            {b.right(), b.bottom()},
                            {b.right() - 5, b.bottom() - 8.65},
                            {b.right() - 10, b.bottom()}});
        else
            appendPolyline(path,
                           {{b.right(), b.top() + 10},
                            {b.right() - 8.65, b.top() + 5},
                            {b.right(), b.top()},
                            {b.right(), b.bottom()},
                            {b.right() - 8.65, b.bottom() - 5},
                            {b.right(), b.bottom() - 10}});
        break;
    // Horizontal: a triangle based on the right edge that points left into the marker. Vertical:
    // one based on the bottom edge that points down, out of it.
    case 5:
        if (horizontal)
            appendPolygon(path,
                          {{b.right(), midY - 20}, {b.right() - 20, midY}, {b.right(), midY + 20}});
        else
            appendPolygon(
                path, {{midX - 20, b.bottom()}, {midX, b.bottom() + 20}, {midX + 20, b.bottom()}});
        break;
    // The counterpart of code 5: from the left edge to the right, or from the top edge upwards.
    case 6:
        if (horizontal)
            appendPolygon(path,
                          {{b.left(), midY - 20}, {b.left() + 20, midY}, {b.left(), midY + 20}});
        else
            appendPolygon(path, {{midX - 20, b.top()}, {midX, b.top() - 20}, {midX + 20, b.top()}});
        break;
    case 7:
        path.appendBezierPathWithRect(b);
        break;
    // The box with a triangle 10 beyond its right side, pointing away from it; code 9 mirrors this
    // on the left.
    case 8:
        path.appendBezierPathWithRect(b);
        appendPolygon(
            path,
            {{b.right() + 10, midY - 20}, {b.right() + 30, midY}, {b.right() + 10, midY + 20}});
        break;
    case 9:
        path.appendBezierPathWithRect(b);
        appendPolygon(
            path, {{b.left() - 10, midY - 20}, {b.left() - 30, midY}, {b.left() - 10, midY + 20}});
        break;
    default:
        return;
    }
    path.setLineWidth(3);
    path.stroke(m_painter, QColor::fromRgbF(0.2f, 0.2f, 1.0f, 0.7f));
}
