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
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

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

// The largest difference of one channel between two pictures of one size: painting into the
// window and into a picture may round a few edge pixels apart by one.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// A window with a text field above the map view, as the map's windows have panes around it.
struct MapWindow
{
    MapWindow()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        addChild(map, theme, QStringLiteral("child"));
        map.dropSelection();
        map.validateElementStates();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLineEdit(&window));
        view = new MindMapViewer(&window);
        layout->addWidget(view);
        window.resize(600, 400);
        view->setMindMap(&map);
    }
    ~MapWindow() { view->setMindMap(nullptr); }

    // The view's part of the window as it reached the screen.
    QImage shown() const
    {
        const QPoint at = view->mapTo(&window, QPoint());
        return window.screen()
            ->grabWindow(window.winId(), at.x(), at.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage painted() const
    {
        QImage image(view->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view->paintMap(painter, QRectF(view->rect()));
        return image;
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    QWidget window;
    MindMapViewer *view = nullptr;
};

TEST(MindMapViewerShowTest, AWindowShowsWithTheMapCentredAndPaintedAsItStandsWhenItPaints)
{
    for (const bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile);
        MapWindow shown;
        const QPointF before = shown.view->position();
        shown.view->centreLoadedMapWhenSized();
        shown.window.show();
        // Centred at the size it shows with, before the window reached the screen.
        const QPointF centred = shown.view->position();
        EXPECT_NE(centred, before);
        const QImage unselected = shown.painted();
        // A change after the picture was painted for the window, before its first paint.
        if (changedMeanwhile)
            shown.map.setSelectedElement(shown.theme);
        QApplication::processEvents();
        EXPECT_EQ(shown.view->position(), centred);
        const QImage now = shown.painted();
        EXPECT_EQ(largestDifference(now, unselected) > 2, changedMeanwhile);
        EXPECT_LE(largestDifference(shown.shown(), now), 2);
    }
}

// A command's change is laid out as the view paints it: the paint of the whole view draws the
// change at once, and the layout's report of it asks for no second paint.
TEST(MindMapViewerShowTest, ACommandRepaintsTheViewOnceAndAsTheMapStands)
{
    MapWindow shown;
    shown.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    QApplication::processEvents();
    PaintCounter counter;
    shown.view->installEventFilter(&counter);
    shown.map.setSelectedElement(shown.theme->children().constFirst());
    shown.map.addSiblingNode();
    ASSERT_TRUE(shown.map.needsLayout());
    // Long enough for a repaint asked for while painting to come, too.
    QTest::qWait(100);
    EXPECT_EQ(shown.theme->children().size(), 2);
    EXPECT_FALSE(shown.map.needsLayout());
    EXPECT_EQ(counter.count, 1);
    EXPECT_LE(largestDifference(shown.shown(), shown.painted()), 2);
}

// The window manager may maximise a window only once it is mapped: the map opened centred stays
// centred at the size the window comes to, until the user moves it. A modifier pressed on its own
// (the Ctrl of a shortcut that opens a pane) is no move.
TEST(MindMapViewerShowTest, AMapCentredAsItOpenedStaysCentredWhenTheWindowGrowsUntilMoved)
{
    enum class Input { None, Wheel, BareControl, BareShift, ArrowKey };
    const struct
    {
        Input input;
        bool moved;
    } cases[] = {
        {Input::None, false},      {Input::Wheel, true},    {Input::BareControl, false},
        {Input::BareShift, false}, {Input::ArrowKey, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.input));
        MapWindow shown;
        shown.view->centreLoadedMapWhenSized();
        shown.window.show();
        QApplication::processEvents();
        switch (c.input) {
        case Input::Wheel: {
            QWheelEvent wheel(QPointF(50, 50), shown.view->mapToGlobal(QPointF(50, 50)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(shown.view, &wheel);
            break;
        }
        case Input::BareControl:
            QTest::keyPress(shown.view, Qt::Key_Control, Qt::ControlModifier);
            QTest::keyRelease(shown.view, Qt::Key_Control);
            break;
        case Input::BareShift:
            QTest::keyPress(shown.view, Qt::Key_Shift, Qt::ShiftModifier);
            QTest::keyRelease(shown.view, Qt::Key_Shift);
            break;
        case Input::ArrowKey:
            QTest::keyClick(shown.view, Qt::Key_PageDown);
            break;
        case Input::None:
            break;
        }
        const QPointF before = shown.view->position();
        shown.window.resize(1000, 700);
        QApplication::processEvents();
        const QPointF after = shown.view->position();
        shown.view->scrollMapToCenter();
        const QPointF centredNow = shown.view->position();
        if (c.moved) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after, before);
            EXPECT_EQ(after, centredNow);
        }
    }
}

} // namespace
