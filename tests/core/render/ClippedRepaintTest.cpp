// A repaint of part of a big map passes over branches and lines that cannot reach the repainted
// rectangle; what it shows there must be what testing every topic and line shows.

#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/ParentRelation.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Columns of topics by depth, each child far below its parent: long lines cross most views.
std::unique_ptr<MindMap> spreadMap(int topicCount, int fanOut)
{
    // Topic i hangs under topic (i - 1) / fanOut: with a fan-out of 6, topics 1 to 6 are children
    // of topic 0 and 7 to 12 of topic 1. The parent's number is always smaller, so its node and
    // depth are already in the lists when the child needs them.
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    QList<MindMapNode *> nodes;
    QList<int> depth;
    // One row counter per depth, so the tree must stay within depths 0 to 7. 400 topics with a
    // fan-out of 6 reach depth 4.
    QList<int> rowOfDepth(8, 0);
    for (int i = 0; i < topicCount; ++i) {
        const int parent = i == 0 ? -1 : (i - 1) / fanOut;
        const int level = parent < 0 ? 0 : depth.at(parent) + 1;
        depth.append(level);
        // The row counts topics of the same depth, not siblings, which pulls children away from
        // their parents. Topic 300 is number 41 in depth 4, counted from 0, and is placed at (880,
        // 1476).
        const int row = rowOfDepth[level]++;
        MindMapNode *node = map->addNodeLoadingAtLocation({level * 220.0, row * 36.0});
        node->setText(QStringLiteral("Topic ") + QString::number(i), 1);
        if (parent >= 0)
            node->setParent(nodes.at(parent));
        nodes.append(node);
    }
    map->nodesLoadedFromIndex(0);
    map->rethinkCentralThemes();
    map->loadingCompleted();
    map->dropSelection();
    map->validateElementStates();
    return map;
}

MindMapNode *topic(MindMap &map, int index)
{
    // The pointer belongs to the map passed in, so look the topic up again once the fixture has
    // replaced its map.
    return map.nodes().at(index).get();
}

// Paints the same view with passing over switched on and off and expects equal pictures. The views
// are worked out from the current map, so they follow topics that a change has moved.
class ClippedRepaintTest : public testing::Test
{
protected:
    void SetUp() override
    {
        initRendering();
        map = spreadMap(400, 6);
    }
    // The switch is static and outlives the fixture, so it is left on for the tests that follow.
    void TearDown() override { MindMapPainter::setPassOverOutsideBranches(true); }

    // The view's repaint of the clip rectangle at the zoom, as the editor clips it.
    QImage repaint(const QRectF &clip, double zoom, bool passOver)
    {
        MindMapPainter::setPassOverOutsideBranches(passOver);
        // Large views are 600 by 400 pixels at every zoom, because their clip was divided by the
        // zoom beforehand; the small 40 by 40 ones at zoom 4 become 160 by 160.
        QImage image((clip.size() * zoom).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scaling comes before the shift, so a map point p lands on (p - topLeft) * zoom: with
        // zoom 4 and a clip starting at x = 100, x = 110 is drawn at pixel 40. The clip is set
        // last and is therefore in map coordinates.
        painter.scale(zoom, zoom);
        painter.translate(-clip.topLeft());
        painter.setClipRect(clip);
        MindMapPainter::paintMindMap(painter, MindMapPaintSelection::wholeMapForView(map.get()),
                                     paintFlagDesigning | paintFlagLevelOfDetail, clip);
        painter.end();
        MindMapPainter::setPassOverOutsideBranches(true);
        return image;
    }

    // Views over the middle of the longest lines, a deep corner, the root and empty space.
    QList<std::pair<QRectF, double>> views() const
    {
        const QPointF deep = topic(*map, 300)->location();
        const QPointF lines = (topic(*map, 40)->location() + topic(*map, 250)->location()) / 2;
        const QPointF root = topic(*map, 0)->location();
        QList<std::pair<QRectF, double>> result;
        // At zoom 0.25 a view spans 2400 by 1600 map units, at zoom 4 just 150 by 100, so the same
        // centres are tried with many and with few topics in reach.
        for (double zoom : {0.25, 1.0, 4.0}) {
            const QSizeF size = QSizeF(600, 400) / zoom;
            for (const QPointF &centre : {deep, lines, root, QPointF(5000, -3000)})
                result.append({QRectF(centre - QPointF(size.width(), size.height()) / 2, size),
                               zoom});
        }
        // Small views beside the middle of a few lines, just within reach of a thick stroke.
        for (int index : {9, 10, 41}) {
            const RelationPath &path = topic(*map, index)->parentRelation()->currentPath();
            const QPointF d = path.derivative(0.5);
            const double length = std::hypot(d.x(), d.y());
            // A line without a direction at its middle has no normal to step along; written this
            // way the test also skips a length that is not a number.
            if (!(length > 0))
                continue;
            const QPointF normal(-d.y() / length, d.x() / length);
            for (double side : {-1.0, 1.0}) {
                // 20 * sqrt(2), about 28.3, is half the diagonal of the 40 by 40 view. The centre
                // is thus 32.3 units from the line's middle, and a view with a corner towards it
                // comes within 4 units: inside the 7 that a stroke of width 14 reaches to each
                // side, and the 5 of width 10.
                const QPointF centre = path.value(0.5) + side * normal * (20 * std::sqrt(2.0) + 4);
                result.append({QRectF(centre - QPointF(20, 20), QSizeF(40, 40)), 4.0});
            }
        }
        return result;
    }

    void expectSamePictures(const char *change)
    {
        int painted = 0;
        for (const auto &[clip, zoom] : views()) {
            SCOPED_TRACE(testing::Message() << change << ", zoom " << zoom << ", clip " << clip.x()
                                            << "," << clip.y());
            // Passed over first, with the branches' boxes kept from before the change if they
            // were kept wrongly.
            const QImage passedOver = repaint(clip, zoom, true);
            const QImage reference = repaint(clip, zoom, false);
            // Compared without a tolerance: passing over may leave out work, but not alter a
            // single pixel.
            EXPECT_TRUE(passedOver == reference);
            // Most views show something, so that the comparison says something.
            QImage blank(reference.size(), reference.format());
            blank.fill(Qt::white);
            painted += reference != blank;
        }
        // There are 12 large views and up to 6 small ones, so more than 12 painted pictures means
        // that at least one view beside a line shows something too.
        EXPECT_GT(painted, 12) << change;
    }

    // Owned by the fixture and replaced for each kind of change; pointers to topics of the
    // previous map end with it.
    std::unique_ptr<MindMap> map;
};

TEST_F(ClippedRepaintTest, ShowsWhatTestingEveryTopicShowsAfterEachKindOfChange)
{
    struct Change
    {
        const char *name;
        std::function<void(MindMap &)> apply;
    };
    const Change changes[] = {
        {"nothing", [](MindMap &) {}},
        {"a branch moved far away",
         [](MindMap &m) { topic(m, 7)->setLocation(topic(m, 300)->location() + QPointF(0, 90)); }},
        {"a branch collapsed", [](MindMap &m) { topic(m, 8)->setCollapsed(true); }},
        {"a branch expanded again",
         [](MindMap &m) {
             // Validated while collapsed, so that the expansion starts from a map already brought
             // up to date in its folded state, instead of two calls cancelling each other out.
             topic(m, 8)->setCollapsed(true);
             m.validateElementStates();
             topic(m, 8)->setCollapsed(false);
         }},
        {"a topic hidden", [](MindMap &m) { topic(m, 50)->setIsHidden(true); }},
        {"a longer text", [](MindMap &m) {
             topic(m, 60)->setText(QStringLiteral("A much longer text\nover two lines"), 1);
         }},
        {"thick curved and orthogonal lines",
         [](MindMap &m) {
             // Topics 9 and 10 are among those with small views beside their lines. Both lines get
             // width 14, but just topic 9's becomes orthogonal, so two path styles are tried at
             // that width.
             for (int index : {9, 10}) {
                 RelationStyle *style = topic(m, index)->parentRelation()->style();
                 style->setPropCustomized(RelationStylePropLineWidth, true);
                 style->setLineWidth(14);
             }
             RelationStyle *style = topic(m, 9)->parentRelation()->style();
             style->setPropCustomized(RelationStylePropPathStyle, true);
             style->setRelationPathStyle(relationPathOrtho);
         }},
        {"straight lines with arrows",
         [](MindMap &m) {
             // Topic 41 has small views beside its line as well; width 10 reaches 5 units from the
             // middle, past the gap of 4.
             for (int index : {41, 42, 43}) {
                 RelationStyle *style = topic(m, index)->parentRelation()->style();
                 style->setPropCustomized(RelationStylePropPathStyle, true);
                 style->setRelationPathStyle(relationPathStraight);
                 style->setPropCustomized(RelationStylePropLineWidth, true);
                 style->setLineWidth(10);
                 style->setPropCustomized(RelationStylePropTargetArrow, true);
                 style->setTargetArrowStyle(2);
             }
         }},
        {"a label on a topic and on a line",
         [](MindMap &m) {
             // The casts give the list one element type, since a topic and a line are different
             // classes sharing this base.
             for (CompositeElement *container :
                  {static_cast<CompositeElement *>(topic(m, 70)),
                   static_cast<CompositeElement *>(topic(m, 71)->parentRelation())}) {
                 auto label = MindMapText::create(container);
                 label->setText(QStringLiteral("Label"), 1);
                 // The container takes over the label here, so its text has to be set before the
                 // move.
                 container->addContainedElement(std::move(label));
             }
         }},
    };
    for (const Change &change : changes) {
        // A new map for each change keeps the changes from building on one another, so a failure
        // points to the one named in the trace.
        map = spreadMap(400, 6);
        // Painted before the change, as a view would be; painting changes nothing the
        // branches' boxes come from, so they are kept for the next pass.
        repaint(views().first().first, views().first().second, true);
        // Read after the first paint and compared after a second one of a different view, so the
        // check covers that second paint alone.
        const quint64 revision = GeometryRevision::current();
        repaint(views().last().first, views().last().second, true);
        EXPECT_EQ(GeometryRevision::current(), revision);
        change.apply(*map);
        // The states are brought up to date before views() reads the lines' paths and before
        // either picture is painted, so both pictures show the same changed map.
        map->validateElementStates();
        expectSamePictures(change.name);
    }
}

} // namespace
