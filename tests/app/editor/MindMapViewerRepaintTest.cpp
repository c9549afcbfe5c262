// The view paints only what lies in the rectangle it is asked to repaint, and only when what it
// shows changed.

#include "app/editor/MindMapViewer.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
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

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

TEST(MindMapViewerFocusTest, TakingAndLosingTheFocusRepaintsNothing)
{
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    addChild(map, map.centralThemes().constFirst().get(), QStringLiteral("child"));
    map.validateElementStates();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *view = new MindMapViewer(&window);
    view->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(field);
    layout->addWidget(view);
    window.resize(600, 400);
    view->setMindMap(&map);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QApplication::processEvents();
    PaintCounter counter;
    view->installEventFilter(&counter);

    // Still painted when asked: the counter sees paints.
    view->update();
    QApplication::processEvents();
    ASSERT_EQ(counter.count, 1);

    counter.count = 0;
    view->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(counter.count, 0);
    view->setMindMap(nullptr);
}

} // namespace
