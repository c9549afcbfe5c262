#include "core/geometry/GeometryUtils.h"

#include <algorithm>
#include <array>
#include <cfloat>

namespace {

// The geometry rules compute in single precision; clamping keeps the conversion defined
// for values beyond the float range (NaN passes through).
float narrow(double value)
{
    return static_cast<float>(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
}

} // namespace

qreal getPointsAngle(QPointF from, QPointF to)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    if (dx == 0)
        return dy > 0 ? 1.5707963267948966 : -1.5707963267948966;
    double angle = std::atan(narrow(dy / dx));
    if (dx < 0)
        angle += 3.141592653589793;
    return angle;
}

QPointF angleDistanceToLocation(QPointF center, qreal angle, qreal distance)
{
    const float a = narrow(angle);
    const double sine = std::sin(a);
    const double cosine = std::cos(a);
    return {center.x() + distance * cosine, center.y() + distance * sine};
}

bool ellipseHitTest(QPointF p, QRectF r)
{
    if (!pointInRect(p, r))
        return false;
    const double hw = r.width() * 0.5;
    const double hh = r.height() * 0.5;
    if (hw == 0 || hh == 0)
        return false;
    const double dx = p.x() - (r.x() + hw);
    const double dy = p.y() - (r.y() + hh);
    return dx * dx / (hw * hw) + dy * dy / (hh * hh) <= 1.0;
}

bool diamondHitTest(QPointF p, QRectF r)
{
    const double midX = r.x() + r.width() * 0.5;
    const double midY = r.y() + r.height() * 0.5;
    const std::array<QPointF, 4> corners {QPointF(rectMinX(r), midY), QPointF(midX, rectMinY(r)),
                                          QPointF(rectMaxX(r), midY), QPointF(midX, rectMaxY(r))};
    return pointInPolygon(corners.data(), qsizetype(corners.size()), p);
}

bool pointInPolygon(const QPointF *points, qsizetype count, QPointF p)
{
    if (!points || count < 3)
        return false;
    bool inside = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1 < count ? i + 1 : 0];
        // Counting an edge only when p.y is strictly above one end skips horizontal edges and
        // counts a vertex shared by two edges once.
        if ((a.y() < p.y() && p.y() <= b.y()) || (b.y() < p.y() && p.y() <= a.y())) {
            const double crossX = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (p.x() < crossX)
                inside = !inside;
        }
    }
    return inside;
}
