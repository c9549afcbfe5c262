/*
 * Builds the maps that the rendering fixtures and benchmarks paint. fixtureMap picks one builder
 * by name; the builders create topics and set styles through the small helpers topic and group,
 * and then the map gets its central themes, loses its selection and is validated. The overlays map
 * holds just captioned anchor topics, and paintFixtureOverlays later draws tools, guide lines and
 * markers over it, relying on the order in which the topics were made. generatedMap stands apart:
 * it computes the places of a large tree first and then creates the topics in index order.
 */
#include "RenderFixtures.h"

#include "core/geometry/GuideLine.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/elements/RearrangeMarker.h"
#include "core/model/images/CustomImageStore.h"
#include "core/operations/NodeCreatorTools.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"
#include "core/support/ValueForms.h"
#include "platform/graphics/BezierPath.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>

namespace {

// A null parent starts a tree of its own, which the builders use for themes and for loose topics.
// The returned node lets the caller style the topic or hang others below it.
MindMapNode *topic(MindMap &map, MindMapNode *parent, const QPointF &at, const QString &text)
{
    MindMapNode *node = map.addMindMapNodeAsChild(parent, at);
    node->setText(text, 1);
    return node;
}

// An odd variant gets a blue background and an even one an orange background, so the two pictures
// have different content and can be told apart in a store. The drawing is done in code, so no
// picture file is needed.
QByteArray samplePicturePng(int variant)
{
    QImage image(120, 90, QImage::Format_ARGB32);
    image.fill(variant % 2 ? QColor(90, 160, 220) : QColor(240, 180, 60));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(30, 15, 60, 60));
    painter.setBrush(QColor(40, 120, 60));
    painter.drawRect(QRectF(0, 65, 120, 25));
    // The painter must be finished with the image before it is encoded below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void buildBorders(MindMap &map)
{
    // The index in this list is the border style number passed to changeBorderStyle, so the order
    // must follow the style values and the count must match the loop.
    static const char *names[] = {"round rectangle", "half round", "drop round rect", "ellipse",
                                  "circle",          "rectangle",  "diamond",         "cloud",
                                  "right arrow",     "left arrow", "parallelogram",   "none"};
    MindMapNode *theme = topic(map, nullptr, {520, 60}, QStringLiteral("Border shapes"));
    for (int style = 0; style < 12; ++style) {
        // Four columns and three rows: style 6 falls in column 2 of row 1, at (640, 340).
        const QPointF at(140 + (style % 4) * 250, 190 + (style / 4) * 150);
        MindMapNode *node = topic(map, theme, at, QString::fromLatin1(names[style]));
        node->style()->changeBorderStyle(quint64(style));
        // Every shape with a fill of its own, and the stroke styles on the first row.
        node->style()->setPropCustomized(NodeStylePropFillColor, true);
        // Steps of 30 give hues from 0 to 330, which stay inside the range of 0 to 359 that QColor
        // accepts.
        node->style()->setFillColor(QColor::fromHsv(style * 30, 60, 250));
        // A visible width would turn the plain style into a rounded rectangle.
        if (style != sbsNone)
            node->style()->changeBorderWidth(2.5);
        // Styles 0 to 3 fill the first row, and their numbers serve as stroke styles too. The text
        // is set again to name both on two lines.
        if (style < 4) {
            node->style()->changeStrokeStyle(style);
            node->setText(QString::fromLatin1(names[style]) + QStringLiteral("\nstroke style ")
                              + QString::number(style),
                          1);
        }
    }
}

// Shows each line style on a parent line and each arrow on a cross link. The position in either
// name list is the number handed to the style, so a name added or moved there must agree with the
// style values and the loop limit.
void buildLines(MindMap &map)
{
    static const char *lineNames[]
        = {"cable",         "solid thick", "double",  "solid thin",      "wide cable",
           "dashed double", "dashed thin", "tapered", "reverse tapered", "auto tapered"};
    MindMapNode *theme = topic(map, nullptr, {120, 330}, QStringLiteral("Line styles"));
    for (int style = 0; style < 10; ++style) {
        // The children run from y = 40 to y = 625, so the theme at 330 sits near their middle and
        // the lines fan out both up and down.
        MindMapNode *child
            = topic(map, theme, {420, 40.0 + style * 65}, QString::fromLatin1(lineNames[style]));
        RelationStyle *relation = child->parentRelation()->style();
        relation->changeLineStyle(style);
        // The width is scaled from the default of the style itself, so thick and thin styles keep
        // their relation while the details become easier to see.
        relation->changeLineWidth(RelationStyle::defaultLineWidth(style) * 1.5);
    }
    static const char *arrowNames[]
        = {"none",        "single arrow",  "filled arrow", "open arrow",    "inhibit",
           "open circle", "filled circle", "open diamond", "filled diamond"};
    for (int arrow = 0; arrow < 9; ++arrow) {
        const double y = 40.0 + arrow * 72;
        // Both ends are topics without a parent, so no parent line runs into the picture of the
        // link.
        MindMapNode *from = topic(map, nullptr, {700, y}, QString::fromLatin1(arrowNames[arrow]));
        MindMapNode *to = topic(map, nullptr, {1000, y + 10}, QStringLiteral("target"));
        // Without a link there is nothing to style; the two topics still stay in the map.
        CrossLink *link = map.addCrossLinkFromSource(from, to);
        if (!link)
            continue;
        link->style()->changeLineStyle(3);
        link->style()->changeTargetArrow(arrow);
        // The source end takes the next arrow in the list, so that the two ends differ: target 1
        // goes with source 2, target 7 with 8, and target 8 wraps round to 1. Only arrow 0 leaves
        // both ends bare.
        link->style()->changeSourceArrow(arrow == 0 ? 0 : (arrow % 8) + 1);
        // Arrows 2, 5 and 8 get the thick line, which shows how arrow heads follow the line width;
        // the others use width 2.
        link->style()->changeLineWidth(arrow % 3 == 2 ? 6 : 2);
    }
}

// Hangs seven styled labels and an empty one around a single theme, then adds floating pictures
// and a label on a parent line. The store must not be null, since the sample picture is written to
// it.
void buildLabels(MindMap &map, CustomImageStore *store)
{
    MindMapNode *theme = topic(map, nullptr, {420, 260}, QStringLiteral("Labels and call-outs"));
    struct LabelCase
    {
        QPointF offset;
        quint64 callOut;
        QColor fill;
        const char *text;
    };
    // Offsets are relative to the theme, negative x to the left and negative y above. An invalid
    // QColor stands for a label without a fill.
    const LabelCase cases[] = {
        {{-250, -150}, callOutTapered, QColor(255, 240, 160), "tapered, above left"},
        {{0, -170}, callOutTapered, QColor(200, 235, 255), "tapered, above"},
        {{260, -120}, callOutLine, QColor(220, 255, 220), "line, above right"},
        {{300, 20}, callOutTapered, QColor(255, 210, 230), "tapered, right"},
        {{250, 160}, callOutLine, QColor(), "line, no fill"},
        {{-20, 170}, callOutNone, QColor(235, 235, 235), "plain box"},
        {{-300, 60}, callOutTapered, QColor(), "tapered, no fill"},
    };
    for (const LabelCase &entry : cases) {
        MindMapText *label = theme->addLabel();
        label->setText(QString::fromLatin1(entry.text), 1);
        // A plain box keeps the call-out style that the label was created with.
        if (entry.callOut != callOutNone)
            label->style()->changeCallOutStyle(entry.callOut);
        // The property is marked as customized together with the colour; for an invalid colour
        // both calls are skipped, so the label keeps the fill setting of its style.
        if (entry.fill.isValid()) {
            label->style()->setPropCustomized(TextStylePropFillColor, true);
            label->style()->setFillColor(entry.fill);
        }
        label->setRelLocation(entry.offset);
    }
    // An empty label shows its light outline.
    MindMapText *empty = theme->addLabel();
    empty->setRelLocation({-330, -40});

    MindMapNode *pictures = topic(map, nullptr, {1050, 140}, QStringLiteral("Floating pictures"));
    // The store returns the name under which the picture can be found again, and the topic refers
    // to it by that name alone.
    const QString hash = store->storeImagePngData(samplePicturePng(1));
    if (MindMapImage *image = pictures->addCustomImage(hash, QString()))
        image->setRelLocation({-90, 110});
    // Nothing is stored here under this name, so the fixture also covers a picture whose data
    // cannot be found.
    if (MindMapImage *missing = pictures->addCustomImage(
            QStringLiteral("00000000000000000000000000000000deadbeef"), QString()))
        missing->setRelLocation({90, 110});
    MindMapNode *child = topic(map, pictures, {1050, 420}, QStringLiteral("label on a line"));
    // The label belongs to the line between the two topics and not to a topic, so the child needs
    // a parent. The gap of 280 points leaves the line long enough to carry the text.
    MindMapText *onLine = child->parentRelation()->addLabel();
    onLine->setText(QStringLiteral("relation label"), 1);
}

// Modes 1 and 2 take their progress directly, one row for each mode with the same four values.
// Mode 3 is given no progress of its own and gets sub-tasks instead.
void buildCheckboxes(MindMap &map)
{
    // One strong checkbox colour for the whole map, so the dials read at a glance.
    map.style()->setPropCustomized(MindMapStylePropCheckboxColor, true);
    map.style()->setCheckboxColor(QColor(0, 110, 220));
    MindMapNode *theme = topic(map, nullptr, {120, 200}, QStringLiteral("Tasks"));
    const int progress[] = {0, 40, 75, 100};
    for (int mode = 1; mode <= 2; ++mode) {
        for (int i = 0; i < 4; ++i) {
            const QPointF at(380 + i * 240, 60 + (mode - 1) * 130);
            // The last percent sign has no digit after it, so QString::arg leaves it in place:
            // mode 2 with 75 reads "mode 2, 75%".
            MindMapNode *node
                = topic(map, theme, at, QStringLiteral("mode %1, %2%").arg(mode).arg(progress[i]));
            node->setShowCheckbox(true);
            node->setCheckboxMode(mode);
            node->setProgress(progress[i]);
        }
    }
    // Mode 3 rolls the progress up from four sub-tasks, of which 0, 2, 3 or 4 are done.
    const int done[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const QPointF at(420 + i * 340, 320);
        MindMapNode *node
            = topic(map, theme, at, QStringLiteral("mode 3, %1 of 4 done").arg(done[i]));
        node->setShowCheckbox(true);
        node->setCheckboxMode(3);
        for (int task = 0; task < 4; ++task) {
            // The offsets -120, -40, 40 and 120 centre the four sub-tasks below their topic. A row
            // is 240 wide and the topics stand 340 apart, so the points of neighbouring rows stay
            // 100 apart.
            MindMapNode *sub
                = topic(map, node, {at.x() - 120 + task * 80, 420}, QString::number(task + 1));
            sub->setShowCheckbox(true);
            // The first done[i] tasks are finished and the rest untouched: with 3, tasks 1 to 3
            // are at 100 and task 4 is at 0.
            sub->setProgress(task < done[i] ? 100 : 0);
        }
    }
    // Outline numbers in boxes below the topics.
    map.setAutoNumberStyle(2);
}

// Gives each decoration a topic of its own, then combines several on one topic to show how they
// share the space. The store must not be null, because the clipped pictures are kept in it.
void buildDecorations(MindMap &map, CustomImageStore *store)
{
    MindMapNode *theme = topic(map, nullptr, {480, 60}, QStringLiteral("Decorations"));
    MindMapNode *icons = topic(map, theme, {160, 180}, QStringLiteral("icons"));
    icons->setIconName(QStringLiteral("ic8_48_todo"));
    MindMapNode *web = topic(map, theme, {420, 180}, QStringLiteral("web link"));
    web->linkToURL(QStringLiteral("https://example.org"));
    MindMapNode *mapLink = topic(map, theme, {680, 180}, QStringLiteral("map link"));
    mapLink->linkToLocalMap(QStringLiteral("0123-4567"), QString());
    MindMapNode *memo = topic(map, theme, {920, 180}, QStringLiteral("voice memo"));
    memo->setVoiceMemo(QStringLiteral("memo-1"));
    MindMapNode *dated = topic(map, theme, {160, 300}, QStringLiteral("with a date"));
    // A fixed date and time keep the decoration from changing between runs, as the current time
    // would.
    dated->setDate(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    MindMapNode *noted = topic(map, theme, {420, 300}, QStringLiteral("with a note"));
    noted->setNote(QStringLiteral("A note"), 1);
    // The child is added before the branch is collapsed, since a topic with nothing below it has
    // nothing to fold away.
    MindMapNode *collapsed = topic(map, theme, {680, 300}, QStringLiteral("collapsed branch"));
    topic(map, collapsed, {800, 360}, QStringLiteral("inside"));
    collapsed->setCollapsed(true);
    MindMapNode *hiding = topic(map, theme, {920, 300}, QStringLiteral("hidden child"));
    MindMapNode *hidden = topic(map, hiding, {1060, 380}, QStringLiteral("hidden"));
    // Here the flag is on the child itself, unlike the collapsed branch above, where it is on the
    // parent.
    hidden->setIsHidden(true);
    MindMapNode *everything = topic(map, theme, {480, 420}, QStringLiteral("everything at once"));
    everything->setIconName(QStringLiteral("ic8_48_ok"));
    everything->setShowCheckbox(true);
    everything->setCheckboxMode(1);
    everything->setProgress(100);
    everything->linkToURL(QStringLiteral("https://example.org/docs"));
    everything->setDate(QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    everything->setNote(QStringLiteral("note"), 1);

    const QString hash = store->storeImagePngData(samplePicturePng(0));
    // Six topics in a row share one stored picture and differ just in the clipping number, so
    // differences between them come from the clipping.
    for (int clipping = 0; clipping <= 5; ++clipping) {
        MindMapNode *picture = topic(map, nullptr, {110.0 + clipping * 165, 580},
                                     QStringLiteral("clip %1").arg(clipping));
        picture->setEmbeddedImageName(hash);
        picture->setImageClipping(quint64(clipping));
    }
    // Outline numbers beside the text.
    map.setAutoNumberStyle(1);
}

// A branch with hulls nested three deep, and one with a hull colour of its own.
void buildHullBranch(MindMap &map, MindMapNode *theme, const QPointF &at, const QString &name,
                     const QColor &custom)
{
    MindMapNode *outer = topic(map, theme, at, name + QStringLiteral(" outer"));
    MindMapNode *middle = topic(map, outer, at + QPointF(160, 0), QStringLiteral("middle"));
    MindMapNode *inner = topic(map, middle, at + QPointF(300, -30), QStringLiteral("inner"));
    topic(map, inner, at + QPointF(420, -60), QStringLiteral("leaf a"));
    topic(map, inner, at + QPointF(420, 0), QStringLiteral("leaf b"));
    topic(map, middle, at + QPointF(300, 50), QStringLiteral("side"));
    // The leaves and the side topic get no hull style, so the three hulls of the chain lie one
    // inside the other.
    for (MindMapNode *node : {outer, middle, inner})
        node->assureHullStyle();
    // An invalid colour leaves all three hulls with the colours they were given. A valid one
    // changes the middle hull alone, so it can be compared with the outer and inner ones.
    if (custom.isValid()) {
        NodeHullStyle *style = middle->assureHullStyle();
        style->setCustomColor(true);
        style->setFillColor(custom);
    }
}

// Passes the styles on as plain numbers, so callers can use the named constants or count through
// the values in a loop. The nodes must already be in the map.
NodeGroup *group(MindMap &map, const QList<MindMapNode *> &nodes, qint32 borderStyle,
                 const QColor &fill, const QColor &stroke, qint32 strokeStyle)
{
    NodeGroup *nodeGroup = map.createNodeGroupLoading(nodes);
    NodeGroupStyle *style = nodeGroup->style();
    style->setBorderStyle(borderStyle);
    style->setFillColor(fill);
    style->setStrokeColor(stroke);
    style->setBorderWidth(2);
    style->setStrokeStyle(strokeStyle);
    return nodeGroup;
}

// Places two hulled branches to the right of the theme and two grouped ones to the left, so branch
// hulls and group hulls appear in one picture without sharing a side.
void buildHulls(MindMap &map)
{
    MindMapNode *theme = topic(map, nullptr, {0, 0}, QStringLiteral("Branch hulls"));
    buildHullBranch(map, theme, {160, -160}, QStringLiteral("builder colours"), QColor());
    buildHullBranch(map, theme, {160, 100}, QStringLiteral("custom colour"), QColor(250, 200, 120));
    // Group hulls around hulled branches: a rounded one and a cloud hull.
    MindMapNode *left = topic(map, theme, {-260, -120}, QStringLiteral("group hull"));
    // Only left and this child are listed in the group; the second child is merely a descendant,
    // so the group hull meets both kinds of topic.
    MindMapNode *leftKid = topic(map, left, {-420, -160}, QStringLiteral("in hull"));
    topic(map, left, {-420, -90}, QStringLiteral("also"));
    leftKid->assureHullStyle();
    left->assureHullStyle();
    // The fill has an alpha of 140 out of 255, which lets hulls painted beneath the group show
    // through.
    group(map, {left, leftKid}, groupBorderHull, QColor(200, 220, 255, 140), QColor(40, 80, 200),
          borderStrokeDashMedium);
    // This topic has no hull of its own, but its child does, so the cloud surrounds a hull that
    // begins one level further down.
    MindMapNode *right = topic(map, theme, {-260, 140}, QStringLiteral("cloud hull"));
    MindMapNode *rightKid = topic(map, right, {-420, 110}, QStringLiteral("in cloud"));
    topic(map, rightKid, {-560, 160}, QStringLiteral("deeper"));
    rightKid->assureHullStyle();
    group(map, {right, rightKid}, groupBorderCloudHull, QColor(255, 220, 230, 140),
          QColor(190, 40, 90), borderStrokeSolid);
}

// One group of two topics for each border style, with the stroke styles repeating every four.
// Style 6 is placed at (640, 340) and takes stroke style 2; the names must stay in the order of
// the border style values.
void buildGroups(MindMap &map)
{
    static const char *names[] = {"round rectangle", "rectangle", "ellipse", "circle",
                                  "diamond",         "cloud",     "hull",    "cloud hull"};
    MindMapNode *theme = topic(map, nullptr, {500, -40}, QStringLiteral("Group border styles"));
    for (int style = 0; style < 8; ++style) {
        const QPointF at(120 + (style % 4) * 260, 120 + (style / 4) * 220);
        MindMapNode *a = topic(map, theme, at, QString::fromLatin1(names[style]));
        MindMapNode *b = topic(map, theme, at + QPointF(40, 60),
                               QStringLiteral("stroke style %1").arg(style % 4));
        // Fill and stroke share a hue, the fill pale and the stroke darker, so a border can be
        // matched to its group where two come close.
        NodeGroup *nodeGroup = group(map, {a, b}, style, QColor::fromHsv(style * 40, 50, 250),
                                     QColor::fromHsv(style * 40, 200, 160), style % 4);
        if (style == 0)
            nodeGroup->setIsSelected(true);
    }
}

// All topics are created at the same point, so the rows and cells depend on the layout to separate
// them. The three rows differ in length, colour and depth to exercise uneven columns.
void buildMatrixBranch(MindMap &map, const QPointF &at, bool leftToRight)
{
    MindMapNode *root = topic(map, nullptr, at,
                              leftToRight ? QStringLiteral("Matrix, left to right")
                                          : QStringLiteral("Matrix, right to left"));
    root->setDefaultLayoutMode(8);
    // The default mode alone serves the left-to-right branch; the other direction needs this
    // explicit layout on the root as well.
    if (!leftToRight)
        root->setLayout(8, 5, 2);
    for (int row = 0; row < 3; ++row) {
        MindMapNode *head = topic(map, root, at, QStringLiteral("row %1").arg(row + 1));
        // The first and third rows get two cells and the middle row three, so the matrix has a gap
        // to deal with.
        for (int cell = 0; cell < 2 + row % 2; ++cell) {
            MindMapNode *node
                = topic(map, head, at, QStringLiteral("cell %1.%2").arg(row + 1).arg(cell + 1));
            // Picks cells 1.1, 2.2 and 3.1 by their captions, which drop the border and keep a
            // fill.
            if ((row + cell) % 2 == 0) {
                node->style()->changeBorderStyle(sbsNone);
                node->style()->setPropCustomized(NodeStylePropFillColor, true);
                node->style()->setFillColor(QColor::fromHsv(200 + row * 30, 40, 250));
            }
            // The cell captioned 2.1 gets a child, so one cell is larger than its neighbours.
            if (row == 1 && cell == 0)
                topic(map, node, at, QStringLiteral("detail"));
        }
    }
}

void buildMatrix(MindMap &map)
{
    buildMatrixBranch(map, {0, 0}, true);
    buildMatrixBranch(map, {0, 400}, false);
}

// Lays out captions to which paintFixtureOverlays adds the drawing. It pairs tool code n with the
// n-th topic in hierarchical order, so these fourteen must be made first and in the order of the
// codes.
void buildOverlays(MindMap &map)
{
    static const char *names[]
        = {"creator", "wrap",   "action", "note",   "sibling", "image",  "collapse",
           "source",  "target", "hide",   "rotate", "resize",  "unlock", "view"};
    // Seven to a row: code 9 stands in column 2 of row 1, at (380, 140).
    for (int code = 0; code < 14; ++code)
        topic(map, nullptr, {80.0 + (code % 7) * 150, 40.0 + (code / 7) * 100},
              QString::fromLatin1(names[code]));
    topic(map, nullptr, {80, 260}, QStringLiteral("guide lines"));
    topic(map, nullptr, {80, 420}, QStringLiteral("markers"));
    // Keeps the marker rows inside the picture.
    topic(map, nullptr, {1100, 680}, QStringLiteral("end"));
}

} // namespace

// Draws editor parts that are not elements of the map, so it must be called with the painter in
// map coordinates. Other fixture names and a null map are left alone. The map is changed on the
// way: the topic for code 6 gains a child that remains afterwards.
void paintFixtureOverlays(const QString &name, QPainter &painter, MindMap *map)
{
    if (name != QLatin1String("overlays") || !map)
        return;
    MindMapPainter mapPainter(painter, MindMapPaintSelection::mindMapPaintSelection(map, false),
                              paintFlagDesigning);
    QList<MindMapNode *> nodes;
    // The list is filled once before the loop, so the child added for code 6 does not shift the
    // topics of the codes after it.
    map->collectHierarchicallyOrderedNodes(nodes);
    // Each tool 36 points below its topic, the hidden and collapsed variants beside it.
    for (int code = 0; code < 14 && code < nodes.size(); ++code) {
        MindMapNode *node = nodes.at(code);
        // A fresh state for each tool keeps the offset of one from carrying over to the next.
        ElementToolState state;
        state.visible = true;
        state.offset = QPointF(-16, 36);
        mapPainter.paintElementTool(code, state, node, nullptr);
        // These three tools are painted a second time 32 points further right, from x offset -16
        // to 16.
        if (code == 6 || code == 9 || code == 11) {
            // A collapsed topic needs a child; it stays hidden under the collapse.
            if (code == 6) {
                map->addMindMapNodeAsChild(node, node->location() + QPointF(0, 200));
                node->setCollapsed(true);
            }
            if (code == 9)
                node->setIsHidden(true);
            state.offset = QPointF(16, 36);
            mapPainter.paintElementTool(code, state, node, nullptr);
            // Both flags are cleared again, so the collapse or hiding lasts just for the second
            // painting of this tool.
            node->setCollapsed(false);
            node->setIsHidden(false);
        }
    }
    // One horizontal and one vertical line, crossing at (200, 300) below their caption.
    mapPainter.paintGuideLines({{{60, 300}, {400, 300}}, {{200, 280}, {200, 380}}});
    BezierPath lasso;
    lasso.appendBezierPathWithRect({500, 280, 300, 90});
    mapPainter.paintDragSelector(lasso);
    // Every position kind, horizontal on the first row and vertical on the second.
    for (int info = 0; info < 10; ++info) {
        for (const bool horizontal : {true, false}) {
            RearrangeMarker marker;
            marker.setVisible(true);
            marker.setHorizontal(horizontal);
            marker.setInfo(info);
            // Ten columns 110 apart: info 9 starts at x = 1050, and its horizontal marker ends at
            // 1110.
            const QPointF at(60 + info * 110, horizontal ? 480 : 600);
            marker.setBounds(horizontal ? QRectF(at, QSizeF(60, 24)) : QRectF(at, QSizeF(24, 10)));
            mapPainter.paintRearrangeMarker(&marker);
        }
    }
}

// Each name here has a branch in fixtureMap, and "overlays" is also tested in
// paintFixtureOverlays. A new fixture needs its name in this list and a branch there, since a name
// without a branch yields a null map.
QStringList renderFixtureNames()
{
    return {
        QStringLiteral("borders"),    QStringLiteral("lines"),       QStringLiteral("labels"),
        QStringLiteral("checkboxes"), QStringLiteral("decorations"), QStringLiteral("hulls"),
        QStringLiteral("groups"),     QStringLiteral("matrix"),      QStringLiteral("overlays")};
}

// The map is built on the given store, which also receives the sample pictures of "labels" and
// "decorations". An unknown name returns null, so callers with names from elsewhere must test the
// result.
std::unique_ptr<MindMap> fixtureMap(const QString &name,
                                    const std::shared_ptr<CustomImageStore> &store)
{
    auto map = std::make_unique<MindMap>(store);
    map->newMindMap(QString(), false, QString());
    if (name == QLatin1String("borders"))
        buildBorders(*map);
    else if (name == QLatin1String("lines"))
        buildLines(*map);
    else if (name == QLatin1String("labels"))
        buildLabels(*map, store.get());
    else if (name == QLatin1String("checkboxes"))
        buildCheckboxes(*map);
    else if (name == QLatin1String("decorations"))
        buildDecorations(*map, store.get());
    else if (name == QLatin1String("hulls"))
        buildHulls(*map);
    else if (name == QLatin1String("groups"))
        buildGroups(*map);
    else if (name == QLatin1String("matrix"))
        buildMatrix(*map);
    else if (name == QLatin1String("overlays"))
        buildOverlays(*map);
    else
        return nullptr;
    // The themes can be worked out only once the builder has added its topics. The selection is
    // dropped so that no topic is painted as selected because it was added last, and validation
    // comes at the end to cover all these changes.
    map->rethinkCentralThemes();
    map->dropSelection();
    map->validateElementStates();
    return map;
}

// Needs a count of at least 1, because the place of the central theme is written whatever the
// count. Places are worked out depth first, but the topics are created by index, so two passes are
// used.
std::unique_ptr<MindMap> generatedMap(int topicCount)
{
    auto map = std::make_unique<MindMap>();
    map->newMindMap(QString(), false, QString());
    // A ten-way tree from one central theme (topic i hangs below topic (i - 1) / 10), placed as
    // a list layout would place it: each main branch in a column of its own, its topics one
    // below the other in depth-first order, indented by depth.
    QList<QPointF> places(topicCount);
    QList<int> depth(topicCount, 0);
    QList<int> column(topicCount, 0);
    QList<int> rowInColumn(10, 0);
    QList<int> stack {0};
    // A parent is taken from the stack before its children are pushed, so its depth and column are
    // known when they are needed.
    while (!stack.isEmpty()) {
        const int index = stack.takeLast();
        if (index > 0) {
            const int parent = (index - 1) / 10;
            depth[index] = depth[parent] + 1;
            // Topics 1 to 10 open columns 0 to 9, and deeper topics inherit the column of their
            // parent. That keeps the index within the ten entries of rowInColumn.
            column[index] = depth[index] == 1 ? index - 1 : column[parent];
            const int row = rowInColumn[column[index]]++;
            // Topic 11, the first child of topic 1, has column 0, depth 2 and row 1, which gives
            // (300, 146).
            places[index]
                = QPointF(column[index] * 700.0 + depth[index] * 150.0, 120.0 + row * 26.0);
        }
        // Children are pushed from the highest index down, so the lowest is taken next. The upper
        // end is cut to the last topic: with 15 topics, topic 1 gets 11 to 14 and topic 2 gets
        // none.
        for (int child = std::min(index * 10 + 10, topicCount - 1); child >= index * 10 + 1;
             --child)
            stack.append(child);
    }
    // The theme takes no row and stands above the columns, at x = 3500, half of their total width
    // of 7000.
    places[0] = QPointF(10 * 700.0 / 2, 30);
    QList<MindMapNode *> nodes;
    nodes.reserve(topicCount);
    for (int i = 0; i < topicCount; ++i) {
        // Index order means that the parent is already in the list: topic 25 finds topic 2.
        MindMapNode *parent = i == 0 ? nullptr : nodes.at((i - 1) / 10);
        MindMapNode *node = topic(*map, parent, places[i], QStringLiteral("Topic %1").arg(i));
        // Topics 5, 22, 39 and so on get a checkbox. Of these three, 39 is divisible by 3 and is
        // done, while 5 and 22 stay at 0, so both states occur in a larger map.
        if (i % 17 == 5) {
            node->setShowCheckbox(true);
            node->setProgress(i % 3 == 0 ? 100 : 0);
        }
        nodes.append(node);
    }
    map->rethinkCentralThemes();
    map->dropSelection();
    map->validateElementStates();
    return map;
}
