#include "core/geometry/NodeOutline.h"

#include "core/support/ValueForms.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Topics of a few sizes and border widths, in every border style.
template<typename Check> void forEachOutline(Check check)
{
    for (quint64 style = sbsRoundRect; style <= sbsNone; ++style) {
        for (const QRectF bounds : {QRectF(10, 20, 90, 31), QRectF(-40, 5, 220, 64),
                                    QRectF(0, 0, 34, 34), QRectF(3, 3, 400, 19)}) {
            // A topic without border is stroked 0 or 1 wide.
            for (const double width :
                 style == sbsNone ? std::vector<double> {0, 1} : std::vector<double> {0, 1, 2, 6}) {
                SCOPED_TRACE("style " + std::to_string(style) + ", width " + std::to_string(width)
                             + ", height " + std::to_string(bounds.height()));
                check(
                    NodeOutline::forNode({style, bounds, width, 18.5, bounds.height() / 4, false}));
            }
        }
    }
}

} // namespace

// What lines are left out under, because the topic's opaque fill surely covers it, lies within the
// outline as it is filled, corners included.
TEST(NodeOutline, TheSolidRectangleLiesWithinTheFilledOutline)
{
    forEachOutline([](const NodeOutline &outline) {
        double radius = -1;
        const QRectF solid = outline.solidRect(&radius);
        if (solid.isEmpty())
            return;
        BezierPath path;
        outline.appendTo(path);
        const QPainterPath filled = path.painterPath();
        // Points just inside the solid rectangle's edges and around its corners.
        const double inside = 0.02;
        const QRectF in = rectInset(solid, inside, inside);
        const double r = std::max(radius - inside, 0.0);
        QList<QPointF> points {in.center(),
                               {in.center().x(), in.top()},
                               {in.center().x(), in.bottom()},
                               {in.left(), in.center().y()},
                               {in.right(), in.center().y()}};
        const QPointF centres[] = {{in.left() + r, in.top() + r},
                                   {in.right() - r, in.top() + r},
                                   {in.right() - r, in.bottom() - r},
                                   {in.left() + r, in.bottom() - r}};
        const double starts[] = {180, 270, 0, 90};
        for (int corner = 0; corner < 4; ++corner) {
            for (int step = 0; step <= 6; ++step) {
                const double angle = (starts[corner] + step * 15) * M_PI / 180;
                points.append(centres[corner] + QPointF(std::cos(angle), std::sin(angle)) * r);
            }
        }
        for (const QPointF &point : points)
            EXPECT_TRUE(filled.contains(point)) << point.x() << ", " << point.y();
    });
}

// The note marker sits on the outline's top edge, clear of its rounded corners.
TEST(NodeOutline, TheNoteMarkerSitsOnTheTopEdgeBetweenTheCorners)
{
    forEachOutline([](const NodeOutline &outline) {
        if (!outline.isRoundedRect())
            return;
        const QPointF centre = outline.noteMarkerCenter();
        const QRectF box = outline.roundedBox();
        const double radius = outline.cornerRadius();
        if (box.width() < 2 * radius + 2 * NodeOutline::noteMarkerRadius)
            return;
        EXPECT_NEAR(centre.y(), box.top(), 3);
        EXPECT_LE(centre.x(), rectMaxX(box) - radius);
        EXPECT_GE(centre.x(), box.left() + radius);
    });
}
