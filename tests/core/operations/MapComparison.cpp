/*
 * Turns maps into bytes that tests can compare, and compares them with a little room for rounding.
 * shownMap() writes a map as words parted by white space, which sameShownMap() compares one by
 * one; sameDocument() does the like for native documents, after comparableDocument() has taken out
 * what may differ. freshlyLoadedShownMap() and rewritten() read bytes into a map of their own,
 * validate it, and return its view or its document. shownMap() itself validates nothing, so a
 * caller has to validate a changed map first.
 */
#include "core/operations/MapComparison.h"

#include "core/formats/MindMapFormats.h"
#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/images/CustomImageStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

namespace {

// Writes a space and the number to three decimals, so 12.34567 becomes 12.346. The leading space
// keeps numbers apart as words for sameShownMap().
void appendNumber(QByteArray &out, double value)
{
    double rounded = std::round(value * 1000) / 1000;
    // Negative zero equals zero and is replaced too: -0.0004 rounds to it and would otherwise be
    // written with a minus sign. Infinities and NaN also become 0.000.
    if (rounded == 0 || !std::isfinite(rounded))
        rounded = 0;
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 3);
    out += ' ';
    out.append(buffer, result.ptr - buffer);
}

void appendPoint(QByteArray &out, QPointF point)
{
    appendNumber(out, point.x());
    appendNumber(out, point.y());
}

// Written as left, top, width and height, not as two corners.
void appendRect(QByteArray &out, const QRectF &rect)
{
    appendPoint(out, rect.topLeft());
    appendPoint(out, QPointF(rect.width(), rect.height()));
}

void appendPath(QByteArray &out, const RelationPath &path)
{
    out += " path " + QByteArray::number(path.bezierStyle());
    for (const QPointF &point : {path.p0, path.p1, path.p2, path.p3})
        appendPoint(out, point);
    // A lead-out that is off is neither drawn nor read.
    if (path.hasLeadOut) {
        out += " lead-out";
        appendPoint(out, path.leadOutPoint);
    }
    out += " direction " + QByteArray::number(path.pathDirection);
}

// Identities aside (a snapshot gives the focused topic one), and the selection, which the
// commands here change before they run. Layout modes too: a load resets those that repeat or
// contradict the mode a topic inherits, which a load of both documents compares.
QString comparableDocument(const QByteArray &bytes)
{
    static const QRegularExpression identity(QStringLiteral(" guid=\"[^\"]*\""));
    static const QRegularExpression selection(QStringLiteral("\\n *<selection [^\\n]*"));
    // A topic holding nothing but a layout line is rewritten as a self-closing one, the form of a
    // topic without content. This must happen before the layout lines are removed, as the pattern
    // needs to find one; afterwards an empty open and close pair would remain and differ from the
    // self-closing form.
    static const QRegularExpression onlyLayout(
        QStringLiteral("<topic ([^>]*[^/])>\\s*<layout [^>]*/>\\s*</topic>"));
    static const QRegularExpression layout(QStringLiteral("\\n *<layout [^\\n]*"));
    return QString::fromUtf8(bytes)
        .remove(selection)
        .remove(identity)
        .replace(onlyLayout, QStringLiteral("<topic \\1 />"))
        .remove(layout);
}

} // namespace

bool sameShownMap(const QByteArray &first, const QByteArray &second)
{
    // Simplifying turns line breaks and runs of spaces into single spaces, so the words line up
    // whatever the line layout.
    const QList<QByteArray> a = first.simplified().split(' ');
    const QList<QByteArray> b = second.simplified().split(' ');
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) == b.at(i))
            continue;
        bool numberA = false;
        bool numberB = false;
        const double x = a.at(i).toDouble(&numberA);
        const double y = b.at(i).toDouble(&numberB);
        // Numbers come in steps of 0.001, so 10.004 and 10.019 pass while 10.004 and 10.020 fail;
        // the last 0.0001 absorbs binary rounding. Whole numbers such as indices and levels differ
        // by at least 1 and so must be equal.
        if (!numberA || !numberB || std::abs(x - y) > 0.0151)
            return false;
    }
    return true;
}

QByteArray shownMap(const MindMap &map)
{
    QList<MindMapNode *> ordered;
    map.collectHierarchicallyOrderedNodes(ordered);
    // Topics are named by their place in the order, since pointers differ between a map and its
    // reload. A central theme at place 0 has parent -1, and its first child then has parent 0.
    QHash<const MindMapNode *, qsizetype> indices;
    for (qsizetype i = 0; i < ordered.size(); ++i)
        indices.insert(ordered.at(i), i);
    QByteArray out;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        const MindMapNode *node = ordered.at(i);
        out += "topic " + QByteArray::number(i) + " parent "
            + QByteArray::number(node->parent() ? indices.value(node->parent()) : -1) + " \""
            + node->textAsPlainText().toUtf8() + "\"";
        out += node->isVisible() ? " shown" : " hidden";
        out += node->collapsed() ? " collapsed" : "";
        // The line ends here for a hidden topic, so only its text, parent and flags are compared.
        if (!node->isVisible()) {
            out += '\n';
            continue;
        }
        out += " number \"" + node->autoNumberPath().toUtf8() + "\" progress "
            + QByteArray::number(node->progress());
        for (const QColor &color : {node->fillColor(), node->strokeColor(), node->textColor()})
            out += ' ' + color.name(QColor::HexArgb).toLatin1();
        out += " level " + QByteArray::number(node->nodeLevel()) + " palette "
            + QByteArray::number(node->paletteInfo()) + "\n ";
        appendPoint(out, node->location());
        appendPoint(out, QPointF(node->size().width(), node->size().height()));
        appendPoint(out, QPointF(node->measuredSize().width(), node->measuredSize().height()));
        appendPoint(out, node->layoutOffset());
        out += " flow " + QByteArray::number(node->autoLayoutFlow()) + " align "
            + QByteArray::number(node->autoAlignment());
        // A topic without a parent has no line to show, so its relation is left out.
        if (node->parent())
            appendPath(out, node->parentRelation()->currentPath());
        out += '\n';
    }
    for (const auto &link : map.crossLinks()) {
        // An end that is null or not among the ordered topics is written as -1. The link gets its
        // line even when an end is hidden, so a lost link is still noticed; only its geometry
        // depends on both ends being shown.
        out += "cross-link " + QByteArray::number(indices.value(link->sourceNode(), -1)) + ' '
            + QByteArray::number(indices.value(link->targetNode(), -1));
        if (link->sourceNode() && link->targetNode() && link->sourceNode()->isVisible()
            && link->targetNode()->isVisible()) {
            appendRect(out, link->bounds());
            appendPath(out, link->relationPath());
        }
        out += '\n';
    }
    for (const auto &group : map.nodeGroups()) {
        // A group whose topics all went is neither drawn nor saved.
        if (group->nodes().isEmpty())
            continue;
        out += "group";
        appendRect(out, group->bounds());
        out += '\n';
    }
    return out;
}

QByteArray document(MindMap &map)
{
    return map.dataOfType(ImportFormatNativeXML);
}

QByteArray freshlyLoadedShownMap(const QByteArray &bytes,
                                 const std::shared_ptr<CustomImageStore> &images)
{
    MindMap fresh(images);
    // A fatal assertion cannot be used in a function that returns a value, so a failed read is
    // recorded and the function carries on.
    EXPECT_TRUE(fresh.readFromData(bytes, QStringLiteral(""), ImportFormatNativeXML));
    fresh.validateElementStates();
    return shownMap(fresh);
}

QByteArray rewritten(const QByteArray &bytes, const std::shared_ptr<CustomImageStore> &images)
{
    MindMap map(images);
    EXPECT_TRUE(map.readFromData(bytes, QStringLiteral(""), ImportFormatNativeXML));
    // Validated before writing, so that the document comes from a map with its layout done.
    map.validateElementStates();
    return document(map);
}

// Coordinates are written to hundredths; one reached by another history may differ in the last
// bits of a double and so round a half hundredth the other way.
bool sameDocument(const QByteArray &first, const QByteArray &second)
{
    // Matches only attribute values that are one decimal number as a whole, such as 12.50; a value
    // like 12 stays in the text and must be identical.
    static const QRegularExpression decimal(QStringLiteral("=\"(-?[0-9]+\\.[0-9]+)\""));
    const QString a = comparableDocument(first);
    const QString b = comparableDocument(second);
    // With the decimals masked, the rest must match exactly. That also pairs the numbers collected
    // below, the same position meaning the same attribute in both documents.
    if (QString(a).replace(decimal, QStringLiteral("=#"))
        != QString(b).replace(decimal, QStringLiteral("=#")))
        return false;
    QList<double> numbersA;
    QList<double> numbersB;
    for (const auto &match : decimal.globalMatch(a))
        numbersA << match.captured(1).toDouble();
    for (const auto &match : decimal.globalMatch(b))
        numbersB << match.captured(1).toDouble();
    if (numbersA.size() != numbersB.size())
        return false;
    for (qsizetype i = 0; i < numbersA.size(); ++i) {
        // Lets neighbouring hundredths pass, as 12.34 and 12.35, but not 12.34 and 12.36; the
        // extra 0.0001 absorbs binary rounding.
        if (std::abs(numbersA.at(i) - numbersB.at(i)) > 0.0101)
            return false;
    }
    return true;
}
