// The view paints only what lies in the rectangle it is asked to repaint.

#include "app/editor/MindMapViewer.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QRgb Untouched = qRgb(255, 0, 255);

class MindMapViewerRepaintTest : public testing::Test
{
protected:
    MindMapViewerRepaintTest()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        theme->setLocation({0, 0});
        left = addChild(map, theme, QStringLiteral("left"));
        left->setLocation({-250, 150});
        right = addChild(map, theme, QStringLiteral("right"));
        right->setLocation({250, 150});
        map.dropSelection();
        map.validateElementStates();
        view.resize(800, 600);
        view.setMindMap(&map);
        view.scrollElementToCenter(theme);
    }
    ~MindMapViewerRepaintTest() override { view.setMindMap(nullptr); }

    // Paints the rectangle of the view over a canvas of a colour the map never uses.
    QImage repaint(const QRectF &dirty)
    {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Untouched);
        QPainter painter(&image);
        view.paintMap(painter, dirty);
        return image;
    }
    QRect onScreen(MindMapNode *node) const
    {
        const QRectF bounds = node->bounds();
        return QRectF(view.mapToViewSpace(bounds.topLeft()),
                      view.mapToViewSpace(bounds.bottomRight()))
            .toAlignedRect();
    }
    static int paintedPixels(const QImage &image, const QRect &region)
    {
        int count = 0;
        const QRect inside = region.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += image.pixel(x, y) != Untouched;
        }
        return count;
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *left = nullptr;
    MindMapNode *right = nullptr;
    MindMapViewer view;
};

TEST_F(MindMapViewerRepaintTest, TopicsOutsideTheRepaintedRectangleAreNotPainted)
{
    const QRect leftBox = onScreen(left);
    const QRect rightBox = onScreen(right);
    ASSERT_TRUE(QRect(QPoint(), view.size()).contains(leftBox));
    ASSERT_TRUE(QRect(QPoint(), view.size()).contains(rightBox));
    ASSERT_LT(leftBox.right() + 40, rightBox.left());

    // The whole view: both topics.
    QImage image = repaint(QRectF(QPointF(), QSizeF(view.size())));
    EXPECT_GT(paintedPixels(image, leftBox), leftBox.width() * leftBox.height() / 2);
    EXPECT_GT(paintedPixels(image, rightBox), rightBox.width() * rightBox.height() / 2);

    // The left half of the right topic: drawn whole, its right half included; the left topic,
    // well outside, not at all.
    const QRect dirty(rightBox.left() - 2, 0, rightBox.width() / 2, view.height());
    image = repaint(dirty);
    const QRect rightHalf(dirty.right() + 1, rightBox.top(), rightBox.right() - dirty.right(),
                          rightBox.height());
    EXPECT_GT(paintedPixels(image, rightHalf), rightHalf.width() * rightHalf.height() / 2);
    EXPECT_EQ(paintedPixels(image, leftBox), 0);
}

} // namespace
