/*
 * Writes the layout of a map as text, in a fixed form that makes two layouts comparable. Each
 * topic gets a line in the order of the map's node list, followed by an indented line for its path
 * if it has a parent; the branch hulls come last. Topics are identified by their index in that
 * list, so no memory address enters the output.
 */
#include "core/layout/LayoutDump.h"

#include "core/geometry/MapHull.h"
#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"

#include <charconv>
#include <cmath>

namespace {

void appendNumber(QByteArray &out, double value)
{
    // Infinities are written as nan too.
    if (!std::isfinite(value)) {
        out += "nan";
        return;
    }
    // Round first so that a tiny negative value does not print as -0.000.
    double rounded = std::round(value * 1000) / 1000;
    // For example, -0.0004 rounds to negative zero, which compares equal to 0 and is replaced by a
    // plain zero.
    if (rounded == 0)
        rounded = 0;
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 3);
    // std::to_chars writes no terminating zero, so the length comes from its end pointer. It also
    // ignores the locale, which keeps the decimal sign a point.
    out.append(buffer, result.ptr - buffer);
}

// An empty name, as used for hull points, leaves two spaces before the x value.
void appendPoint(QByteArray &out, const char *name, QPointF point)
{
    out += ' ';
    out += name;
    out += ' ';
    appendNumber(out, point.x());
    out += ' ';
    appendNumber(out, point.y());
}

} // namespace

QByteArray layoutDump(const MindMap *mindMap)
{
    QByteArray out;
    const auto &nodes = mindMap->nodes();
    // Filled completely before any output, so a parent's index is known even if the parent comes
    // later in the list than its child.
    QHash<const MindMapNode *, qsizetype> indices;
    for (qsizetype i = 0; i < nodes.size(); ++i)
        indices.insert(nodes.at(i).get(), i);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const MindMapNode *node = nodes.at(i).get();
        out += "topic " + QByteArray::number(i);
        // A topic without a parent is written with -1, which cannot be a real index.
        out += " parent " + QByteArray::number(node->parent() ? indices.value(node->parent()) : -1);
        out += " mode " + QByteArray::number(node->layoutMode());
        appendPoint(out, "location", node->location());
        appendPoint(out, "size", QPointF(node->size().width(), node->size().height()));
        appendPoint(out, "measured",
                    QPointF(node->measuredSize().width(), node->measuredSize().height()));
        appendPoint(out, "offset", node->layoutOffset());
        appendPoint(out, "connection", node->connectionPoint());
        out += " flow " + QByteArray::number(node->autoLayoutFlow());
        out += " align " + QByteArray::number(node->autoAlignment());
        out += '\n';
        if (!node->parent())
            continue;
        const RelationPath &path = node->parentRelation()->currentPath();
        out += "  path kind " + QByteArray::number(path.bezierStyle());
        appendPoint(out, "p0", path.p0);
        appendPoint(out, "p1", path.p1);
        appendPoint(out, "p2", path.p2);
        appendPoint(out, "p3", path.p3);
        appendPoint(out, "leadOut", path.leadOutPoint);
        // The lead-out point is printed in either case; this word tells whether the path has one.
        out += path.hasLeadOut ? " on" : " off";
        out += " direction " + QByteArray::number(path.pathDirection);
        out += '\n';
    }
    for (const auto &hull : mindMap->branchHulls()) {
        out += "hull fill " + hull->fillColor().name(QColor::HexArgb).toLatin1();
        out += " points " + QByteArray::number(hull->pointCount());
        for (const QPointF &point : hull->points())
            appendPoint(out, "", point);
        out += '\n';
    }
    return out;
}
