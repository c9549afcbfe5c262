/*
 * Moves a dragged point into line with other topics or onto the grid. snap() decides whether
 * snapping applies at all and hands over to snapNodeToGuideLines() when guide lines are active on
 * at least one axis. That method runs the same partner search once for x and once for y, and an
 * axis that finds no partner falls back to the grid if it is on. The lines found stay in
 * m_guideLines until the next search or a cancel.
 */
#include "core/model/interfaces/SnapEngine.h"

#include "core/geometry/SnapEngineOptions.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"

#include <cmath>

namespace {

// The comparison is strict: an offset of 7.9 aligns, one of 8 does not.
constexpr qreal AlignDistance = 8;
constexpr qreal PartnerRange = 1000;
// Start value for the best distance; it lies above PartnerRange, so the first aligned topic in
// range is accepted.
constexpr qreal NoPartner = 1000000;

class NoSnapping final : public SnapEngine
{
public:
    QPointF snap(MindMap *, MindMapNode *, const QPointF &point) override { return point; }
    void cancelGuideLines() override { }
};

enum class Edge { Leading, Centre, Trailing };

struct Partner
{
    // Null means that no partner was found; alignedValues() must not be called then.
    const MindMapNode *node = nullptr;
    Edge edge = Edge::Centre;
};

// One axis of the guide-line search. `along` reads the snapped axis (x in the x pass), `across`
// the other one, by which the nearest aligned topic is chosen; `extent` is the size on the
// snapped axis.
template<typename Along, typename Across, typename Extent>
Partner findPartner(const MindMap &map, const MindMapNode *dragged, const QPointF &point,
                    quint64 kinds, quint64 leadingBit, quint64 centreBit, quint64 trailingBit,
                    Along along, Across across, Extent extent)
{
    // Among the topics aligned on the snapped axis, the nearest on the other axis wins, not the
    // one with the smallest offset. At equal distance the earlier one in the map's node order
    // stays.
    Partner best;
    qreal bestDistance = NoPartner;
    const qreal draggedHalf = dragged ? extent(dragged) / 2 : 0;
    for (const auto &candidate : map.nodes()) {
        const MindMapNode *node = candidate.get();
        // Without this test the dragged topic could be found as its own partner.
        if (node == dragged || !node->isVisible())
            continue;
        const qreal distance = std::abs(across(node->location()) - across(point));
        if (distance >= PartnerRange || distance >= bestDistance)
            continue;
        const qreal centre = along(node->location());
        const qreal half = extent(node) / 2;
        // The centre is tested first, so a topic that matches by centre and by edge counts as a
        // centre match.
        if ((kinds & centreBit) && std::abs(centre - along(point)) < AlignDistance) {
            best = {node, Edge::Centre};
            bestDistance = distance;
            continue;
        }
        // Edges need the size of the dragged topic, so without one only centres can match.
        if (!dragged)
            continue;
        // Example: a dragged topic 40 wide at x 100 has its left edge at 80, and a topic 60 wide
        // at x 112 has its left edge at 82. The centres are 12 apart, too far, but the edges
        // differ by 2 and align.
        if ((kinds & leadingBit)
            && std::abs((centre - half) - (along(point) - draggedHalf)) < AlignDistance) {
            best = {node, Edge::Leading};
            bestDistance = distance;
        } else if ((kinds & trailingBit)
                   && std::abs((centre + half) - (along(point) + draggedHalf)) < AlignDistance) {
            best = {node, Edge::Trailing};
            bestDistance = distance;
        }
    }
    return best;
}

// The aligned line and the snapped centre of the dragged topic.
template<typename Along, typename Extent>
std::pair<qreal, qreal> alignedValues(const Partner &partner, const MindMapNode *dragged,
                                      Along along, Extent extent)
{
    // location() is the middle of a topic, so edges lie half an extent to either side. In the
    // example above the line is at 112 - 30 = 82 and the snapped centre at 82 + 20 = 102.
    const qreal centre = along(partner.node->location());
    const qreal half = extent(partner.node) / 2;
    const qreal draggedHalf = dragged ? extent(dragged) / 2 : 0;
    switch (partner.edge) {
    case Edge::Leading:
        return {centre - half, centre - half + draggedHalf};
    case Edge::Trailing:
        return {centre + half, centre + half - draggedHalf};
    case Edge::Centre:
        break;
    }
    return {centre, centre};
}

} // namespace

SnapEngineOptions &SnapEngine::options()
{
    return SnapEngineOptions::instance();
}

SnapEngine &SnapEngine::noSnapping()
{
    static NoSnapping engine;
    return engine;
}

void SnapEngine::cancelGuideLines()
{
    m_guideLines.clear();
}

QPointF SnapEngine::snap(MindMap *map, MindMapNode *refNode, const QPointF &point)
{
    // Ctrl inverts the setting for as long as it is held.
    const bool ctrl = m_modifierFlags.testFlag(Qt::ControlModifier);
    // Equal values mean snapping is off: enabled with Ctrl held, or disabled without it. Lines
    // from an earlier move are dropped too, so that none stays recorded for a point that was not
    // aligned.
    if (!map || ctrl == options().snapEnabled() || (refNode && refNode->isAutoLayout())) {
        cancelGuideLines();
        return point;
    }
    // One active axis is enough; the other one is then left to the grid fallback inside the call.
    if (options().activeGuideLines()
        & (SnapEngineOptions::GuideLinesX | SnapEngineOptions::GuideLinesY))
        return snapNodeToGuideLines(map, refNode, point);
    if (options().snapToGrid())
        return {options().snapValueToGrid(point.x()), options().snapValueToGrid(point.y())};
    return point;
}

QPointF SnapEngine::snapNodeToGuideLines(MindMap *map, MindMapNode *node, const QPointF &point)
{
    // Both passes append, so the list has to be empty first; it ends up with at most one line per
    // axis.
    cancelGuideLines();
    const quint64 kinds = options().activeGuideLines();
    const auto x = [](const QPointF &p) {
        return p.x();
    };
    const auto y = [](const QPointF &p) {
        return p.y();
    };
    const auto width = [](const MindMapNode *n) {
        return n->size().width();
    };
    const auto height = [](const MindMapNode *n) {
        return n->size().height();
    };

    qreal snappedX = point.x();
    Partner partnerX;
    if (map && (kinds & SnapEngineOptions::GuideLinesX))
        partnerX = findPartner(*map, node, point, kinds, SnapEngineOptions::GuideLineLeft,
                               SnapEngineOptions::GuideLineCenterX,
                               SnapEngineOptions::GuideLineRight, x, y, width);
    if (partnerX.node) {
        const auto [lineX, centreX] = alignedValues(partnerX, node, x, width);
        snappedX = centreX;
        // A vertical line from the height of the dragged point to the partner's centre, at the
        // aligned x.
        m_guideLines.append({{lineX, point.y()}, {lineX, partnerX.node->location().y()}});
    } else if (options().snapToGrid()) {
        snappedX = options().snapValueToGrid(point.x());
    }

    // This pass still measures from the original point, not from snappedX, so the x result cannot
    // change which partner is found for y.
    qreal snappedY = point.y();
    Partner partnerY;
    if (map && (kinds & SnapEngineOptions::GuideLinesY))
        partnerY = findPartner(*map, node, point, kinds, SnapEngineOptions::GuideLineTop,
                               SnapEngineOptions::GuideLineCenterY,
                               SnapEngineOptions::GuideLineBottom, y, x, height);
    if (partnerY.node) {
        const auto [lineY, centreY] = alignedValues(partnerY, node, y, height);
        snappedY = centreY;
        m_guideLines.append({{point.x(), lineY}, {partnerY.node->location().x(), lineY}});
    } else if (options().snapToGrid()) {
        snappedY = options().snapValueToGrid(point.y());
    }
    return {snappedX, snappedY};
}
