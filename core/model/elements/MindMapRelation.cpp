/*
 * Models a line between two topics and works out its path, bounds, label position, colour and
 * taper. The path is made on demand: bounds() and location() call ensurePath(), which fills a null
 * path with a straight line between the topics. pathChanged() then tells the geometry caches,
 * while styleChanged(), called by the style the line listens to, marks the saved form and informs
 * the map. Both ends are null in this class, so most geometry methods test them first. Inherited
 * style values come through the parent style that updateStyleParent() picks from the map's style.
 */
#include "core/model/elements/MindMapRelation.h"

#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a cross-link's labels and pictures sit: the middle of its line, unless a topic covers
// that point (a line between distant topics passes under others), then the nearest point along
// the curve that no topic covers, so that they are not hidden under the topic.
QPointF uncoveredLocation(const RelationPath &path, const MindMap *map)
{
    const QPointF middle = path.getLocationPoint();
    // Without a map there are no topics to test, and an orthogonal path keeps its middle without a
    // search.
    if (!map || path.isOrthogonal())
        return middle;
    const auto covered = [map](const QPointF &point) {
        for (const auto &node : map->nodes()) {
            if (node->isVisible() && pointInRect(point, node->bounds()))
                return true;
        }
        return false;
    };
    if (!covered(middle))
        return middle;
    // Tries both sides in growing distance, t = 0.45, 0.55, 0.40, 0.60 and so on to 0.05 and 0.95,
    // so the ends are left out. At equal distance the side nearer the start wins; if all 18 points
    // are covered, the middle is used after all.
    for (int step = 1; step <= 9; ++step) {
        for (const double t : {0.5 - 0.05 * step, 0.5 + 0.05 * step}) {
            const QPointF point = path.value(t);
            if (!covered(point))
                return point;
        }
    }
    return middle;
}

} // namespace

MindMapRelation::MindMapRelation(MindMap *mindMap)
    : CompositeElement(mindMap)
    , m_relationPath(std::make_shared<RelationPath>())
    , m_style(std::make_shared<RelationStyle>())
{
    m_style->setListener(this);
}

MindMapRelation::~MindMapRelation()
{
    // The style is held by a shared pointer and may outlive this line, so it must not keep a
    // pointer to it.
    m_style->setListener(nullptr);
}

void MindMapRelation::styleChanged(ElementStyle *)
{
    // Done before the loading checks: they hold back only the message to the map.
    MindMapNode::savedFormChangedAt(this);
    MindMap *map = mindMap();
    // Style sheets restyle lines while a map or its topics load; nothing may be told then.
    if (!map || map->loadingState() != 0)
        return;
    const MindMapNode *source = sourceNode();
    const MindMapNode *target = targetNode();
    if ((source && source->isLoading()) || (target && target->isLoading()))
        return;
    map->elementBoundsChanged(this);
}

void MindMapRelation::clearStyleCustomization()
{
    m_style->setCustomizedProps(0);
}

void MindMapRelation::clearStyleCustomizationAspects(quint64 aspects)
{
    // Clears just the given bits: customized 0b0110 without aspects 0b0010 leaves 0b0100.
    m_style->setCustomizedProps(m_style->customizedProps() & ~aspects);
}

void MindMapRelation::assignToStyle(RelationStyle *style) const
{
    if (!style)
        return;
    style->assign(m_style.get());
    // Where the line has no valid colour of its own, the copy gets the resolved one and so looks
    // the same away from its topics.
    if (!m_style->isPropCustomized(RelationStylePropColor) || !m_style->color().isValid())
        style->setColor(strokeColor());
}

QColor MindMapRelation::strokeColor() const
{
    // The order is the line's own colour, then the scheme colour of the reference topic, then mid
    // grey when neither is valid.
    const QColor own = m_style->color();
    if (own.isValid())
        return own;
    if (const MindMapNode *node = styleReferenceNode()) {
        const QColor scheme = node->colorSchemeStrokeColor();
        if (scheme.isValid())
            return scheme;
    }
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

void MindMapRelation::applyPreset(const ElementStyle *style)
{
    if (const auto *preset = dynamic_cast<const RelationStyle *>(style))
        m_style->merge(preset);
}

void MindMapRelation::setColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_style->beginUpdate();
    m_style->setPropCustomized(RelationStylePropColor, true);
    m_style->setColor(color);
    m_style->endUpdate();
}

MindMapNode *MindMapRelation::sourceNode() const
{
    return nullptr;
}

MindMapNode *MindMapRelation::targetNode() const
{
    return nullptr;
}

MindMapNode *MindMapRelation::styleReferenceNode() const
{
    // The line takes its scheme colour from the topic it leads to.
    return targetNode();
}

bool MindMapRelation::hitTest(const QPointF &point) const
{
    if (!isVisible())
        return false;
    return m_relationPath->hitTest({point.x(), point.y() - 1});
}

MindMapElement *MindMapRelation::performHitTest(const QPointF &point)
{
    if (!isVisible())
        return nullptr;
    // Contained elements come before the line, so a label lying on it can be hit itself. On a
    // hidden line neither is found.
    if (ContainedElement *element = hitTestContainedElements(point, nullptr))
        return element;
    return m_relationPath->hitTest(point) ? this : nullptr;
}

void MindMapRelation::ensurePath() const
{
    RelationPath &path = *m_relationPath;
    // Only a null path is filled, so one that is already laid out or custom is kept. Both ends
    // must exist here, which bounds() and location() check before they call.
    if (!path.isNull())
        return;
    const QPointF start = sourceNode()->location();
    const QPointF end = targetNode()->location();
    // A line between topics at the origin stays null once set: setting it again at every look
    // would tell each geometry cache that something moved.
    const auto same = [](const QPointF &a, const QPointF &b) {
        // Compares exactly, because the == of QPointF is fuzzy and could take a tiny move for
        // none.
        return a.x() == b.x() && a.y() == b.y();
    };
    if (path.isStraightLine() && same(path.p0, start) && same(path.p1, start) && same(path.p2, end)
        && same(path.p3, end))
        return;
    path.setStraightLine(start, end);
    pathChanged();
}

void MindMapRelation::pathChanged() const
{
    // A parent line counts as part of its target topic's geometry, so only that topic is told.
    // Other lines, and a parent line without a target, raise the general revision.
    if (elementType() == ElementTypeParentRelation) {
        if (const MindMapNode *node = targetNode()) {
            node->geometryChanged();
            return;
        }
    }
    GeometryRevision::changed();
}

QRectF MindMapRelation::bounds() const
{
    const MindMapNode *source = sourceNode();
    const MindMapNode *target = targetNode();
    // The path needs two ends. With one, that topic's bounds stand in, and with none the result is
    // an empty rectangle.
    if (source && target) {
        ensurePath();
        return rectInset(m_relationPath->bounds(), -1, -1);
    }
    if (target)
        return target->bounds();
    if (source)
        return source->bounds();
    return {};
}

QPointF MindMapRelation::location() const
{
    const MindMapNode *source = sourceNode();
    const MindMapNode *target = targetNode();
    if (source && target) {
        ensurePath();
        // The search for an uncovered point tests the map's topics at each step, so it is kept to
        // cross-links that have something to place there.
        if (elementType() == ElementTypeCrossLink && hasContainedElements())
            return uncoveredLocation(*m_relationPath, mindMap());
        return m_relationPath->getLocationPoint();
    }
    if (target)
        return target->location();
    if (source)
        return source->location();
    return {};
}

bool MindMapRelation::allowsCustomPath() const
{
    if (elementType() == ElementTypeCrossLink)
        return true;
    const MindMapNode *target = targetNode();
    // A parent line can be shaped by hand only if its target topic is not placed by the automatic
    // layout; without a target the answer is no.
    return target && !target->isAutoLayout();
}

void MindMapRelation::setHasCustomPath(bool hasCustomPath)
{
    if (!storeHasCustomPath(hasCustomPath))
        return;
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

bool MindMapRelation::storeHasCustomPath(bool hasCustomPath)
{
    // The result tells the caller whether anything changed. The map is not informed here;
    // setHasCustomPath() does that.
    if (hasCustomPath == m_hasCustomPath)
        return false;
    m_hasCustomPath = hasCustomPath;
    MindMapNode::savedFormChangedAt(this);
    return true;
}

void MindMapRelation::moveCustomPoint(const QPointF &point)
{
    setHasCustomPath(true);
    // A straight line switches to the orthogonal style before its point is moved; other path
    // styles stay.
    if (m_style->relationPathStyle() == relationPathStraight)
        m_style->changePathStyle(relationPathOrtho);
    m_relationPath->moveCustomPoint(point);
    // Needed although setHasCustomPath() marks the saved form too: that happens only when the flag
    // changes, not when a line that is already custom is moved again.
    MindMapNode::savedFormChangedAt(this);
    pathChanged();
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

QRectF MindMapRelation::unionCustomRelationPath(const QRectF &rect) const
{
    return m_relationPath->unionCustomRelationPath(rect);
}

bool MindMapRelation::isTapered() const
{
    const qint32 lineStyle = m_style->lineStyle();
    if (lineStyle == penAutoTapered)
        return true;
    if (lineStyle != penTapered && lineStyle != penReverseTapered)
        return false;
    // A taper set on the line itself is kept in every layout; only an inherited one depends on the
    // source topic below.
    if (m_style->isPropCustomized(RelationStylePropLineStyle))
        return true;
    const MindMapNode *source = sourceNode();
    // Only a source without a parent, a central theme, can lose the inherited taper.
    if (!source || source->parent())
        return true;
    // Of the automatic layouts on a central theme only the radial one keeps the taper.
    switch (source->layoutMode()) {
    case 4:
    case 5:
    case 6:
    case 8:
        return false;
    default:
        return true;
    }
}

void MindMapRelation::updatePathTaper()
{
    const double width = m_style->lineWidth();
    const qint32 pathStyle = m_style->relationPathStyle();
    qint64 taperWidth = 0;
    double leadOutWidth = width;
    // Orthogonal and rounded paths, like lines without taper, keep a taper of 0 and the plain line
    // width.
    if (pathStyle != relationPathOrtho && pathStyle != relationPathRounded && isTapered()) {
        // Never less than 4: a width of 3 gives 5.5, rounded to 6, while a width of 0.5 gives 3
        // and is raised to 4.
        const qint64 taper = std::max<qint64>(qint64(std::round(width + 2.5)), 4);
        switch (m_style->lineStyle()) {
        case penTapered:
            taperWidth = taper;
            break;
        case penReverseTapered:
            // The sign carries the direction. For a width of 3 the taper is -6 and the lead-out
            // width 3 + 12 = 15.
            taperWidth = -taper;
            leadOutWidth = width + 2.0 * double(taper);
            break;
        case penAutoTapered: {
            const MindMapNode *target = targetNode();
            qint64 level = target ? target->nodeLevel() : 0;
            const MindMapNode *source = sourceNode();
            // A cross-link counts as at least one level below its source: from level 2 to a topic
            // at level 1 it is treated as level 3.
            if (source && elementType() == ElementTypeCrossLink)
                level = std::max<qint64>(level, source->nodeLevel() + 1);
            // The lead-out shrinks with depth: level 1 adds 6 to the width with a taper of 3,
            // level 4 adds nothing with a taper of 1. Deeper lines are not tapered.
            if (level <= 4) {
                taperWidth = level == 1 ? 3 : 1;
                leadOutWidth = width + 8.0 - 2.0 * double(level);
            }
            break;
        }
        default:
            break;
        }
    }
    RelationPath &path = *m_relationPath;
    // Worked out again for every line at each validation: only a new width is a change.
    if (path.taperWidth == taperWidth && path.leadOutWidth == leadOutWidth)
        return;
    pathChanged();
    path.taperWidth = taperWidth;
    path.leadOutWidth = leadOutWidth;
}

void MindMapRelation::setMapStyle(const std::shared_ptr<MindMapStyle> &mapStyle)
{
    Q_ASSERT(!mapStyle || (mindMap() && mapStyle == mindMap()->style()));
    // Only the fact of being bound is stored. mapStyle() looks the style up in the map each time,
    // which is why the style given here must be the map's own.
    m_boundToMapStyle = mapStyle != nullptr;
    updateStyleParent();
}

MindMapStyle *MindMapRelation::mapStyle() const
{
    return m_boundToMapStyle && mindMap() ? mindMap()->style().get() : nullptr;
}

qint32 MindMapRelation::connectionStyle() const
{
    const MindMapStyle *style = mapStyle();
    // Returns 0 for a line that is not bound to the map's style.
    return style ? style->connectionStyle() : 0;
}

void MindMapRelation::updateStyleParent()
{
    const MindMapStyle *style = mapStyle();
    // An unbound line is detached, so that it inherits nothing from a map style it no longer
    // follows.
    if (!style) {
        m_style->setParentStyle(nullptr);
        return;
    }
    if (usesCrossLinkStyle())
        m_style->setParentStyle(style->crossLinkStyle());
    else
        m_style->setParentStyle(style->parentRelationStyle());
}
