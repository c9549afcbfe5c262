/*
 * Computes the convex hull of integer points with a Graham scan: the points are sorted by angle
 * around the lowest one, then walked while a stack keeps the corners that turn the right way.
 * Inputs are padded and rounded as they are added, so a change of padding affects later additions
 * only. calcHull reorders the stored input and returns a reference to the hull stack itself, which
 * a later push, pop or calculation changes.
 */
#include "core/geometry/GrahamScan.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Within 2^53 / 4, differences and coordinates stay exact in double.
constexpr double maxCoordinate = 1e15;

qint64 roundCoordinate(double value)
{
    // NaN would pass through the clamp, and its conversion to an integer is undefined.
    if (std::isnan(value))
        return 0;
    return qint64(std::round(std::clamp(value, -maxCoordinate, maxCoordinate)));
}

// Grows monotonically with the angle from +x towards +y, over [0, 360).
double pseudoAngle(const GrahamPoint &origin, const GrahamPoint &q)
{
    // Orders like atan2 without trigonometry. The offset (1, 1) gives t = 0.5 and 45, (-1, 1)
    // gives (2 - 0.5) * 90 = 135, and (1, -1) gives (4 - 0.5) * 90 = 315. Between multiples of 45
    // the result is not the true angle, so it serves for comparison only.
    const double dx = double(q.x()) - double(origin.x());
    const double dy = double(q.y()) - double(origin.y());
    const double t = dx == 0 && dy == 0 ? 0.0 : dy / (std::fabs(dx) + std::fabs(dy));
    if (dx < 0)
        return (2 - t) * 90;
    if (dy < 0)
        return (4 + t) * 90;
    return t * 90;
}

double distanceSquare(const GrahamPoint &a, const GrahamPoint &b)
{
    const double dx = double(a.x()) - double(b.x());
    const double dy = double(a.y()) - double(b.y());
    return dx * dx + dy * dy;
}

// Positive when r lies on the side of growing angles of the line from p through q.
double turn(const GrahamPoint &p, const GrahamPoint &q, const GrahamPoint &r)
{
    // The cross product of q - p and r - p, zero when the three lie on one line. For (0, 0), (2,
    // 0) and (1, 1) it is 1 * 2 - 1 * 0 = 2.
    return (double(r.y()) - double(p.y())) * (double(q.x()) - double(p.x()))
        - (double(r.x()) - double(p.x())) * (double(q.y()) - double(p.y()));
}

} // namespace

GrahamPoint::GrahamPoint(double x, double y)
    : m_x(roundCoordinate(x))
    , m_y(roundCoordinate(y))
{ }

void GrahamScan::addInputRect(const QRectF &rect)
{
    // Padding comes before rounding: x 10.4 and width 20 with padding 4 span 6.4 to 34.4, stored
    // as 6 and 34.
    const double p = m_padding;
    const double minX = rect.x() - p;
    const double minY = rect.y() - p;
    const double maxX = rect.x() + rect.width() + p;
    const double maxY = rect.y() + rect.height() + p;
    m_input.append(GrahamPoint(minX, minY));
    m_input.append(GrahamPoint(maxX, minY));
    m_input.append(GrahamPoint(minX, maxY));
    m_input.append(GrahamPoint(maxX, maxY));
}

void GrahamScan::addInputX(qreal x, qreal y)
{
    const double p = m_padding;
    m_input.append(GrahamPoint(x - p, y - p));
    m_input.append(GrahamPoint(x - p, y + p));
    m_input.append(GrahamPoint(x + p, y - p));
    m_input.append(GrahamPoint(x + p, y + p));
}

void GrahamScan::replaceWithBoundingBox()
{
    if (m_input.size() < 2)
        return;
    qint64 minX = m_input.first().x();
    qint64 maxX = minX;
    qint64 minY = m_input.first().y();
    qint64 maxY = minY;
    for (const GrahamPoint &point : std::as_const(m_input)) {
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
    }
    // The bounds come from coordinates already rounded and clamped, so the way through double
    // changes nothing.
    m_input = {GrahamPoint(double(minX), double(minY)), GrahamPoint(double(minX), double(maxY)),
               GrahamPoint(double(maxX), double(maxY)), GrahamPoint(double(maxX), double(minY))};
}

std::optional<GrahamPoint> GrahamScan::popHullPoint()
{
    if (m_hull.isEmpty())
        return std::nullopt;
    return m_hull.takeLast();
}

std::optional<GrahamPoint> GrahamScan::peekHullPoint() const
{
    if (m_hull.isEmpty())
        return std::nullopt;
    return m_hull.last();
}

const QList<GrahamPoint> &GrahamScan::calcHull()
{
    m_hull.clear();
    const qsizetype count = m_input.size();
    if (count < 3)
        return m_hull;

    // Takes the smallest y, then the smallest x. Seen from there, all other points lie at angles
    // from 0 to below 180, so the sorted order has no wrap-around.
    qsizetype anchorIndex = 0;
    for (qsizetype i = 1; i < count; ++i) {
        const GrahamPoint &point = m_input.at(i);
        const GrahamPoint &anchor = m_input.at(anchorIndex);
        if (point.y() < anchor.y() || (point.y() == anchor.y() && point.x() < anchor.x()))
            anchorIndex = i;
    }
    m_input.swapItemsAt(0, anchorIndex);
    const GrahamPoint anchor = m_input.at(0);

    // The keys are computed once; equal points get equal keys and so compare as equal.
    struct Keyed
    {
        double angle;
        double distance;
        GrahamPoint point;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(count - 1));
    for (qsizetype i = 1; i < count; ++i) {
        const GrahamPoint &point = m_input.at(i);
        keyed.push_back({pseudoAngle(anchor, point), distanceSquare(anchor, point), point});
    }
    // On equal angles the nearer point comes first, so that the last point of a ray is its
    // farthest. The skip along the first ray depends on this.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.angle != b.angle)
            return a.angle < b.angle;
        return a.distance < b.distance;
    });
    for (qsizetype i = 1; i < count; ++i)
        m_input[i] = keyed[size_t(i - 1)].point;

    pushHullPoint(anchor);
    // Copies of the anchor sort first with both keys zero. They must be passed over, because
    // turn() from the anchor through its own copy is zero for any point.
    qsizetype first = 1;
    while (first < count && m_input.at(first).isEqualToPoint(anchor))
        ++first;
    // All inputs coincide, so the anchor already pushed is taken back.
    if (first == count) {
        m_hull.clear();
        return m_hull;
    }

    // Skip the points on the first ray from the anchor; when every point lies on it, the hull is
    // the segment to the farthest one.
    qsizetype k = first;
    while (k + 1 < count && turn(anchor, m_input.at(first), m_input.at(k + 1)) == 0)
        ++k;
    if (k + 1 >= count) {
        pushHullPoint(m_input.at(count - 1));
        return m_hull;
    }
    pushHullPoint(m_input.at(k));

    // Drops corners that next makes concave. With (0, 0), (4, 0), (2, 1) and (0, 4), the last
    // point gives a turn of -4 at (2, 1), which is dropped, then 16 at (4, 0), which stays.
    for (qsizetype index = k + 1; index < count; ++index) {
        const GrahamPoint &next = m_input.at(index);
        GrahamPoint top = m_hull.takeLast();
        for (;;) {
            // Rounding in the keys may order points against the turns; give up rather than
            // return a polygon that is not convex.
            if (m_hull.isEmpty())
                return m_hull;
            // Strictly greater, so a point in the middle of a straight edge and a repeated point
            // are dropped too.
            if (turn(m_hull.last(), top, next) > 0)
                break;
            top = m_hull.takeLast();
        }
        pushHullPoint(top);
        pushHullPoint(next);
    }
    return m_hull;
}
