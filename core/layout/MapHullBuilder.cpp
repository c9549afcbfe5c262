/*
 * Walks the branches of each central theme depth first and turns the topics it reaches that show a
 * hull into coloured outlines. While a hull is open, its scan sits on m_scannerStack and
 * m_currentGrahamScan points at the top one, which alone takes the rectangles and points met on
 * the way. When the branch is done, its outline goes to m_hullStack and into the scan below. The
 * background read at the start decides how the fills are shaded.
 */
#include "core/layout/MapHullBuilder.h"

#include "core/geometry/GrahamScan.h"
#include "core/geometry/MapHull.h"
#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/elements/ParentRelation.h"
#include "core/styles/HSLTransformer.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/MindMapStyle.h"
#include "core/support/NamedColors.h"

#include <cmath>

namespace {

constexpr double HullPadding = 4.0;
constexpr double LightBackground = 0.2;

bool isBoxMode(LayoutMode mode)
{
    return mode == 4 || mode == 5 || mode == 6 || mode == 8;
}

} // namespace

MapHullBuilder::MapHullBuilder() = default;
MapHullBuilder::~MapHullBuilder() = default;

QList<std::shared_ptr<MapHull>> MapHullBuilder::buildHullsForMindMap(MindMap *mindMap)
{
    const auto &style = mindMap->style();
    m_backgroundColor = style ? style->effectiveBackgroundColor() : QColor(Qt::white);
    m_backgroundLuminance = HSLTransformer::colorToLuminance(m_backgroundColor);
    m_hullStack.clear();
    m_scannerStack.clear();
    m_currentGrahamScan = nullptr;
    for (const auto &theme : mindMap->centralThemes())
        buildHullsForBranch(theme.get(), QColor());
    m_scannerStack.clear();
    m_currentGrahamScan = nullptr;
    return m_hullStack;
}

// Reads the background members that buildHullsForMindMap sets, so it fits the map built last. A
// level below 1 counts as 1.
QColor MapHullBuilder::calcHullColor(const QColor &color, qint64 level) const
{
    const double n = double(std::max<qint64>(level, 1));
    const QColor base = isNormalizedClearColor(color) ? m_backgroundColor : color;
    double hsl[3];
    HSLTransformer::colorToHSL(base, hsl);
    const double b = m_backgroundLuminance;
    // A light background gets darker by 5% a level: luminance 1 gives 0.95, then 0.9025. Over a
    // dark one the fill gets lighter instead, for black 0.19, then 0.271, and approaches 1 without
    // reaching it.
    if (b >= LightBackground)
        hsl[2] = b * std::pow(0.95, n);
    else
        hsl[2] = b + (1 - b) * 0.1 + (1 - std::pow(0.9, n)) * 0.9 * (1 - b);
    return HSLTransformer::hslToColor(hsl);
}

QColor MapHullBuilder::hullColor(const MindMapNode *node) const
{
    const NodeHullStyle *style = node->hullStyle();
    if (style && style->customColor())
        return style->fillColor();
    return calcHullColor(node->fillColor(), node->hullLevel());
}

void MapHullBuilder::buildHullsForBranch(MindMapNode *node, const QColor &currentColor)
{
    if (!node->isVisible())
        return;
    QColor color = currentColor;
    const bool opensHull = node->showHull();
    if (opensHull) {
        auto scan = std::make_unique<GrahamScan>();
        scan->setPadding(HullPadding);
        m_currentGrahamScan = scan.get();
        m_scannerStack.push_back(std::move(scan));
        color = hullColor(node);
    }
    // A topic without a hull of its own takes the colour of the nearest hull around it, or an
    // invalid colour when there is none.
    node->setHullColor(color);
    if (m_currentGrahamScan) {
        m_currentGrahamScan->addInputRect(node->bounds());
        for (const auto &element : node->containedElements())
            m_currentGrahamScan->addInputRect(element->bounds());
    }
    if (!node->collapsed()) {
        for (MindMapNode *child : node->children()) {
            if (m_currentGrahamScan) {
                ParentRelation *relation = child->parentRelation();
                if (child->isVisible()) {
                    for (const auto &element : relation->containedElements())
                        m_currentGrahamScan->addInputRect(element->bounds());
                }
                // A hidden child still stretches the hull, as far as the end of its line.
                if (child->isHidden())
                    m_currentGrahamScan->addInputPoint(relation->currentPath().endPoint());
                const LayoutMode mode = child->effectiveLayoutMode();
                if (mode == 4 || mode == 5 || mode == 6)
                    m_currentGrahamScan->addInputPoint(relation->currentPath().p0);
            }
            buildHullsForBranch(child, color);
        }
    }
    if (!opensHull)
        return;
    // Calls for the children pop whatever they push, so the current scan is this topic's own
    // again.
    GrahamScan *scan = m_currentGrahamScan;
    if (isBoxMode(node->effectiveLayoutMode()) || node->layoutMode() == 8
        || node->layoutMode() == 4)
        scan->replaceWithBoundingBox();
    auto hull = std::make_shared<MapHull>();
    QList<QPointF> points;
    for (const GrahamPoint &point : scan->calcHull())
        points.append(point.point());
    hull->copyPoints(points);
    hull->setFillColor(color);
    hull->setStrokeColor(KDColorScheme::getReducedLuminanceStrokeColor(color));
    m_hullStack.append(hull);
    // Popping destroys the scan, so the current pointer must be set anew; the outline lives on in
    // the local list of points.
    m_scannerStack.pop_back();
    m_currentGrahamScan = m_scannerStack.empty() ? nullptr : m_scannerStack.back().get();
    if (m_currentGrahamScan) {
        for (const QPointF &point : points)
            m_currentGrahamScan->addInputX(point.x(), point.y());
    }
}
