/*
 * Gathers filled polygons and paints them as one image instead of one by one. Starting checks that
 * the painter's pixels can be matched exactly, and holding only checks and queues. A flush then
 * works in three parallel passes: the queue is cut, mapped and grown into device outlines, their
 * edges are sorted into bands of rows, and each band is filled into a layer kept per thread.
 * Pieces keep the painting order, and bands own separate rows, so the passes write without locks.
 * The finished layer is drawn through the painter, which must therefore live until holding stops.
 */
#include "core/render/HeldOutlines.h"

#include "core/support/Parallel.h"
#include "platform/graphics/PixelMath.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// Fewer rows than this per band cost more in outlines walked by several bands than they gain.
constexpr int minimumBandRows = 16;
// Bands differ in how many edges cross them, so the rows are cut finer than one band per thread.
constexpr int bandsPerThread = 3;
// About 32 MB of held points; beyond it what is held is painted first.
constexpr size_t holdLimit = size_t(1) << 21;
// How far the corners' arcs may fall inside the true circle, device pixels.
constexpr double arcTolerance = 0.05;

// With y pointing down, a positive result means that b lies clockwise of a on the screen: (1, 0)
// and (0, 1) give 1.
double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The 8-bit coverage of a pixel of which the area is inside, taken as Qt's rasteriser takes it:
// 256ths of the pixel, rounded down, a whole pixel 255.
quint32 coverage(float area)
{
    // The sign only tells which way round the outline runs, so it is dropped; a pixel wound twice
    // has area 2 and is cut to 1. Half a pixel gives 128, a whole one 256 and so 255.
    return std::min(255U, quint32(std::min(1.0F, std::abs(area)) * 256.0F));
}

// Lays the opaque colour with the coverage under the premultiplied pixel: the outlines are laid
// from the last painted to the first, and a pixel that later ones cover whole takes no more.
inline void under(quint32 &pixel, quint32 color, quint32 alpha)
{
    // The alpha already there is the share that later outlines take; only the remaining 255 -
    // above is left for this colour. Over a pixel with alpha 128 an opaque colour adds 127 parts.
    const quint32 above = pixel >> 24;
    if (above == 255 || alpha == 0)
        return;
    const quint32 source = alpha >= 255 ? color : byteMultiply(color, alpha);
    pixel = above == 0 ? source : pixel + byteMultiply(source, 255 - above);
}

// A pixel of the layer so nearly opaque that all outlines laid under it change it by no more
// than two levels of 255: they are left out.
constexpr quint32 coveredPixel = 0xfd000000U;

// The layer of one thread kept between paints; only what was painted last time is cleared.
struct Layer
{
    // Only ever grows; a flush uses its upper left corner and leaves the rest transparent.
    QImage image;
    QRect painted;
};

Layer &threadLayer()
{
    // Helper threads do not come here: the thread that flushes takes its own layer and hands them
    // the pointer to its pixels.
    thread_local Layer layer;
    return layer;
}

// Area coverage of closed outlines on a band of rows: each edge adds, cell by cell, the area it
// leaves to its right and the height it crosses; a running sum along a row then gives the area
// of each pixel inside the outline (non-zero winding, taken as no more than whole).
class BandFill
{
public:
    // Two cells more than pixels in each row, because an edge lying on the right side, x = width,
    // writes to cells width and width + 1. A row whose first touched cell is after its last one
    // (width + 2 and -1) is untouched.
    BandFill(int width, int top, int bottom)
        : m_width(width)
        , m_top(top)
        , m_bottom(bottom)
        , m_cells(size_t(width + 2) * size_t(bottom - top), 0.0F)
        , m_from(size_t(bottom - top), width + 2)
        , m_to(size_t(bottom - top), -1)
    { }

    // The edge a-b, layer coordinates.
    void addEdge(QPointF a, QPointF b)
    {
        // Parts left of the layer cover all of its row, parts right of it nothing: they are
        // pressed onto its sides.
        const double w = m_width;
        // Split at the border before the ends are clamped, since clamping a crossing edge would
        // change its slope inside the layer. Each half has an end exactly on the border, so the
        // strict comparisons do not split it there again.
        if ((a.x() < 0 && b.x() > 0) || (a.x() > 0 && b.x() < 0)) {
            const QPointF m(0, a.y() + (b.y() - a.y()) * (0 - a.x()) / (b.x() - a.x()));
            addEdge(a, m);
            addEdge(m, b);
            return;
        }
        // The half right of column 0 may still cross the right side and is split here in its own
        // call.
        if ((a.x() > w && b.x() < w) || (a.x() < w && b.x() > w)) {
            const QPointF m(w, a.y() + (b.y() - a.y()) * (w - a.x()) / (b.x() - a.x()));
            addEdge(a, m);
            addEdge(m, b);
            return;
        }
        a.setX(std::clamp(a.x(), 0.0, w));
        b.setX(std::clamp(b.x(), 0.0, w));
        addInside(a, b);
    }

    // Lays the colour, taking the pixels' area inside the outline, under the rows [from, to)
    // (layer rows) of the pixels, and clears them.
    void blend(uchar *bits, qsizetype bytesPerLine, int from, int to, quint32 color)
    {
        // The caller passes the rows of the whole outline; a band takes only its own of them.
        from = std::max(from, m_top);
        to = std::min(to, m_bottom);
        for (int y = from; y < to; ++y) {
            const size_t row = size_t(y - m_top);
            const int first = m_from[row];
            const int last = m_to[row];
            if (first > last)
                continue;
            float *cells = m_cells.data() + row * size_t(m_width + 2);
            auto *pixels = reinterpret_cast<quint32 *>(bits + bytesPerLine * y);
            float sum = 0;
            // The last touched cell may be one of the two past the last pixel; those are summed
            // and cleared but have no pixel to paint.
            const int end = std::min(last, m_width - 1);
            // Rows that the outlines painted after this one cover take nothing of it.
            const bool covered = std::all_of(pixels + first, pixels + end + 1,
                                             [](quint32 pixel) { return pixel >= coveredPixel; });
            // The cells must be emptied even when nothing is painted, or the next outline would
            // start with this one's edges. When only cells past the last pixel were touched, the
            // tested range is empty, counts as covered, and the cells are just cleared.
            if (covered) {
                std::fill(cells + first, cells + last + 1, 0.0F);
                sum = 0;
            } else {
                // A downward edge at x = 2 puts 1 into cell 2 and an upward one at 5.25 puts -0.75
                // into cell 5 and -0.25 into cell 6: the sums are 1 for pixels 2 to 4, 0.25 for
                // pixel 5 and 0 after it.
                for (int x = first; x <= last; ++x) {
                    sum += cells[x];
                    cells[x] = 0;
                    if (x <= end && pixels[x] < coveredPixel)
                        under(pixels[x], color, coverage(sum));
                }
            }
            // What lies beyond the last cell an edge touched: the sum stays as it was.
            if (last < m_width - 1 && coverage(sum) > 0) {
                for (int x = last + 1; x < m_width; ++x) {
                    if (pixels[x] < coveredPixel)
                        under(pixels[x], color, coverage(sum));
                }
            }
            // Marks the row untouched again, so that outlines without edges in it pass over it.
            m_from[row] = m_width + 2;
            m_to[row] = -1;
        }
    }

    int top() const { return m_top; }
    int bottom() const { return m_bottom; }

private:
    void touch(size_t row, int from, int to)
    {
        m_from[row] = std::min(m_from[row], from);
        m_to[row] = std::max(m_to[row], to);
    }

    // An edge within the columns [0, width].
    void addInside(const QPointF &a, const QPointF &b)
    {
        // A level edge crosses no height and adds nothing; leaving here also keeps the slope below
        // from dividing by zero.
        if (a.y() == b.y() || !std::isfinite(a.y()) || !std::isfinite(b.y()))
            return;
        // Edges are walked from top to bottom whichever way they run; the sign keeps their
        // direction, so that the two sides of an outline cancel out to its right.
        const float direction = a.y() < b.y() ? 1.0F : -1.0F;
        const QPointF &p0 = a.y() < b.y() ? a : b;
        const QPointF &p1 = a.y() < b.y() ? b : a;
        if (p1.y() <= m_top || p0.y() >= m_bottom)
            return;
        const double dxdy = (p1.x() - p0.x()) / (p1.y() - p0.y());
        // The part above the band is skipped by starting x where the edge enters the band, so an
        // edge shared by several bands adds to each only its own rows.
        const double yStart = std::max(p0.y(), double(m_top));
        const double yEnd = std::min(p1.y(), double(m_bottom));
        // Kept within the columns against rounding: cells outside them do not exist.
        double x = std::clamp(p0.x() + (yStart - p0.y()) * dxdy, 0.0, double(m_width));
        const int rowFrom = int(std::floor(yStart));
        const int rowTo = int(std::ceil(yEnd));
        for (int y = rowFrom; y < rowTo; ++y) {
            // The height crossed within this row: 1 for a full row, less where the edge starts or
            // ends.
            const double dy = std::min(double(y + 1), yEnd) - std::max(double(y), yStart);
            const double xNext = std::clamp(x + dxdy * dy, 0.0, double(m_width));
            const float d = float(dy) * direction;
            const size_t row = size_t(y - m_top);
            float *cells = m_cells.data() + row * size_t(m_width + 2);
            const double x0 = std::min(x, xNext);
            const double x1 = std::max(x, xNext);
            const double x0Floor = std::floor(x0);
            const int x0i = int(x0Floor);
            const double x1Ceil = std::ceil(x1);
            const int x1i = int(x1Ceil);
            // The edge stays within one column. Its mean distance from the column's left side is
            // the share not covered in this pixel, and it goes to the next cell so that the sum
            // reaches d: from x = 2 to 2.5 with d = 1, cell 2 gets 0.75 and cell 3 gets 0.25.
            if (x1i <= x0i + 1) {
                const float middle = float(0.5 * (x + xNext) - x0Floor);
                cells[x0i] += d - d * middle;
                cells[x0i + 1] += d * middle;
                touch(row, x0i, x0i + 1);
            } else {
                // Over several columns s is the share of the height crossed per column, and a0 and
                // am are the triangles in the first and last one. From x = 0.5 to 2.5 with d = 1,
                // s is 0.5 and the cells get 0.0625, 0.4375, 0.4375 and 0.0625, which sum to 1.
                const double s = 1 / (x1 - x0);
                const double x0f = x0 - x0Floor;
                const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
                const double x1f = x1 - x1Ceil + 1;
                const double am = 0.5 * s * x1f * x1f;
                cells[x0i] += d * float(a0);
                // With two columns the middle cell takes whatever the two triangles leave, so that
                // the whole still adds up to d.
                if (x1i == x0i + 2) {
                    cells[x0i + 1] += d * float(1 - a0 - am);
                } else {
                    // The area covered in the second pixel; the cell gets only the increase over
                    // the first, as the running sum already holds a0.
                    const double a1 = s * (1.5 - x0f);
                    cells[x0i + 1] += d * float(a1 - a0);
                    for (int xi = x0i + 2; xi < x1i - 1; ++xi)
                        cells[xi] += d * float(s);
                    // The area reached in the last pixel but one; what is then missing from 1,
                    // less the last triangle, goes into the last pixel's cell.
                    const double a2 = a1 + double(x1i - x0i - 3) * s;
                    cells[x1i - 1] += d * float(1 - a2 - am);
                }
                cells[x1i] += d * float(am);
                touch(row, x0i, x1i);
            }
            x = xNext;
        }
    }

    int m_width;
    int m_top;
    int m_bottom;
    // Rows of width + 2 cells, all zero again after each outline has been blended.
    std::vector<float> m_cells;
    // The first and, in m_to, the last cell touched in each row, so that blending need not walk
    // the whole width.
    std::vector<int> m_from;
    std::vector<int> m_to;
};

} // namespace

QPolygonF grownPolygon(const QPolygonF &polygon, double radius)
{
    // Repeated points are dropped, the closing one included, because an edge of no length has no
    // normal and would divide by zero.
    QPolygonF points;
    points.reserve(polygon.size());
    for (const QPointF &p : polygon) {
        if (points.isEmpty() || p != points.last())
            points.append(p);
    }
    while (points.size() > 1 && points.first() == points.last())
        points.removeLast();
    // Written so that a radius that is not a number also returns here, with the cleaned points.
    // Two points with a radius go on: the half turn at each end becomes a round cap once the
    // radius exceeds the arc tolerance.
    if (!(radius > 0) || points.size() < 2)
        return points;
    const qsizetype count = points.size();
    // Twice the signed area; its sign tells the direction of the ring, so that the normals point
    // outwards for either direction.
    double area = 0;
    for (qsizetype i = 0; i < count; ++i)
        area += cross(points.at(i), points.at((i + 1) % count));
    const double side = area < 0 ? -1 : 1;
    // The outward normal of the edge from a to b, of the radius's length.
    const auto normal = [&](const QPointF &a, const QPointF &b) {
        const QPointF d = b - a;
        const double length = std::sqrt(dot(d, d));
        return QPointF(d.y(), -d.x()) * (side * radius / length);
    };
    // A chord over the angle t falls radius * (1 - cos(t / 2)) inside its arc; this is the t at
    // which that equals the tolerance. For radius 2 it is about 25.7 degrees, so a right angle
    // takes four parts. A radius below the tolerance is held to a half turn.
    const double step = 2 * std::acos(std::max(0.0, 1 - arcTolerance / radius));
    QPolygonF grown;
    grown.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF &before = points.at((i + count - 1) % count);
        const QPointF &p = points.at(i);
        const QPointF &after = points.at((i + 1) % count);
        const QPointF in = normal(before, p);
        const QPointF out = normal(p, after);
        // The signed angle between the two edges; multiplied by the side it is positive where the
        // outline bulges outwards.
        const double turn = std::atan2(cross(p - before, after - p), dot(p - before, after - p));
        if (side * turn > 1e-9 && std::abs(turn) > step) {
            // Turning outwards: round.
            const int parts = std::max(1, int(std::ceil(std::abs(turn) / step)));
            // Turns the first edge's normal step by step into the second's; both ends are
            // included, so the arc joins the two moved edges.
            for (int k = 0; k <= parts; ++k) {
                const double angle = turn * k / parts;
                const double c = std::cos(angle);
                const double s = std::sin(angle);
                grown.append(p + QPointF(in.x() * c - in.y() * s, in.x() * s + in.y() * c));
            }
            continue;
        }
        // Turning inwards, the moved edges meet, when both reach that far; turning outwards by
        // less than an arc's step, their meeting point lies within its tolerance of the arc.
        const double meet = radius * radius + dot(in, out);
        // meet is radius² * (1 + cos(turn)), which falls to zero when the outline turns straight
        // back: the moved edges are then parallel and have no meeting point.
        if (side * turn > 1e-9 && meet > 1e-12) {
            grown.append(p + (in + out) * (radius * radius / meet));
            continue;
        }
        if (meet > 1e-12) {
            const QPointF corner = p + (in + out) * (radius * radius / meet);
            // How much the meeting point cuts off each moved edge is measured along that edge. A
            // point on a straight line cuts off nothing and simply moves out by the radius.
            const double lengthBefore = std::sqrt(dot(p - before, p - before));
            const double lengthAfter = std::sqrt(dot(after - p, after - p));
            const double back = dot(p + in - corner, p - before) / lengthBefore;
            const double on = dot(corner - (p + out), after - p) / lengthAfter;
            if (back <= lengthBefore && on <= lengthAfter) {
                grown.append(corner);
                continue;
            }
        }
        // An edge is too short to reach the meeting point. Going through p keeps both moved edges
        // whole, and the detour stays within the radius of p, so it adds nothing outside the grown
        // area.
        grown.append(p + in);
        grown.append(p);
        grown.append(p + out);
    }
    return grown;
}

// Sutherland and Hodgman's.
QPolygonF clipPolygonToRect(const QPolygonF &polygon, const QRectF &rect)
{
    QPolygonF result = polygon;
    // Each border in turn: the side kept and the point where an edge crosses it.
    const auto clipBy = [&result](const auto &inside, const auto &crossing) {
        // Takes the points left by the border before and empties the result, which is then filled
        // anew.
        const QPolygonF input = std::exchange(result, QPolygonF());
        if (input.isEmpty())
            return;
        // Starting from the last point brings in the closing edge.
        QPointF previous = input.last();
        bool previousInside = inside(previous);
        for (const QPointF &point : input) {
            // An edge that comes in gives its crossing and then its end, one that goes out only
            // the crossing. A crossing is asked for only when the ends lie on different sides, so
            // the divisions below never meet equal coordinates.
            const bool pointInside = inside(point);
            if (pointInside != previousInside)
                result.append(crossing(previous, point));
            if (pointInside)
                result.append(point);
            previous = point;
            previousInside = pointInside;
        }
    };
    const auto atX = [](const QPointF &a, const QPointF &b, double x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    const auto atY = [](const QPointF &a, const QPointF &b, double y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    const double left = rect.left();
    const double right = rect.right();
    const double top = rect.top();
    const double bottom = rect.bottom();
    // Each border works on what the one before left. With right = 4 the triangle (0, 0), (10, 0),
    // (0, 10) becomes (0, 0), (4, 0), (4, 6), (0, 10).
    clipBy([left](const QPointF &p) { return p.x() >= left; },
           [&](const QPointF &a, const QPointF &b) { return atX(a, b, left); });
    clipBy([right](const QPointF &p) { return p.x() <= right; },
           [&](const QPointF &a, const QPointF &b) { return atX(a, b, right); });
    clipBy([top](const QPointF &p) { return p.y() >= top; },
           [&](const QPointF &a, const QPointF &b) { return atY(a, b, top); });
    clipBy([bottom](const QPointF &p) { return p.y() <= bottom; },
           [&](const QPointF &a, const QPointF &b) { return atY(a, b, bottom); });
    return result;
}

void HeldOutlines::start(QPainter &painter)
{
    // What an earlier painter still has held is painted first, and every early return below then
    // leaves holding switched off.
    stop();
    const QPaintDevice *device = painter.device();
    const QPaintEngine *engine = painter.paintEngine();
    const QTransform transform = painter.deviceTransform();
    const QTransform world = painter.worldTransform();
    bool invertible = false;
    // What the painter applies after the world transform. It must be a move by whole pixels, since
    // flush undoes it to put the layer's pixels exactly on the device's.
    const QTransform between = world.inverted(&invertible) * transform;
    // An equal scale both ways keeps the growth, given in device pixels, round. Opacity and
    // composition must be the plain ones, as the fill composes the outlines among themselves as
    // opaque colours laid over each other.
    if (!device || !engine || engine->type() != QPaintEngine::Raster
        || transform.type() > QTransform::TxScale || transform.m11() != transform.m22()
        || !(transform.m11() > 0) || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || !invertible
        || between.type() > QTransform::TxTranslate
        || std::abs(between.dx() - std::round(between.dx())) > 1e-6
        || std::abs(between.dy() - std::round(between.dy())) > 1e-6)
        return;
    // The device's size is in logical units; rounding up keeps a partly used last pixel.
    const double ratio = std::max(1.0, device->devicePixelRatioF());
    QRect reach(0, 0, int(std::ceil(device->width() * ratio)),
                int(std::ceil(device->height() * ratio)));
    // A widget paints into its window's picture, its pixels offset by its place in the window.
    if (const QPaintDevice *target = engine->paintDevice(); target && target != device) {
        const double targetRatio = std::max(1.0, target->devicePixelRatioF());
        reach |= QRect(0, 0, int(std::ceil(target->width() * targetRatio)),
                       int(std::ceil(target->height() * targetRatio)));
    }
    // An empty system clip means that none is set, not that nothing shows.
    if (const QRegion systemClip = engine->systemClip(); !systemClip.isEmpty())
        reach &= systemClip.boundingRect();
    if (painter.hasClipping()) {
        const QRectF clip = transform.mapRect(painter.clipBoundingRect());
        // A single infinite or undefined side makes the sum non-finite, so one test covers all
        // four.
        if (!std::isfinite(clip.left() + clip.right() + clip.top() + clip.bottom()))
            return;
        // QRect's corners are inclusive, hence the - 1: a clip from 0 to 10.2 ends with pixel 10.
        // The bounds of 1e9 let a clip that reaches far out on both sides fit into int.
        reach &= QRect(QPoint(int(std::floor(std::max(clip.left(), -1e9))),
                              int(std::floor(std::max(clip.top(), -1e9)))),
                       QPoint(int(std::ceil(std::min(clip.right(), 1e9))) - 1,
                              int(std::ceil(std::min(clip.bottom(), 1e9))) - 1));
    }
    if (reach.isEmpty())
        return;
    // Set only once all checks have passed; the painter's pointer is what makes holding active.
    m_reach = reach;
    m_transform = transform;
    m_painter = &painter;
}

void HeldOutlines::stop()
{
    // Must come before the pointer is dropped, because flush draws through it.
    flush();
    m_painter = nullptr;
}

bool HeldOutlines::hold(QPainter &painter, std::vector<QPolygonF> &&outlines, double grow,
                        const QColor &color, const QRectF *cut)
{
    if (m_painter != &painter || color.alpha() != 255 || !std::isfinite(grow) || grow < 0)
        return false;
    // All held outlines share the transform taken at the start. When the painter's state has
    // changed, holding ends and the caller has to paint this outline itself, as it does from then
    // on until the next start.
    if (painter.deviceTransform() != m_transform || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        stop();
        return false;
    }
    // Every point is checked before anything is moved, so a refusal leaves the caller's outlines
    // whole.
    size_t points = 0;
    for (const QPolygonF &polygon : outlines) {
        for (const QPointF &p : polygon) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return false;
        }
        points += size_t(polygon.size());
    }
    if (cut
        && !(std::isfinite(cut->left()) && std::isfinite(cut->top())
             && std::isfinite(cut->right()) && std::isfinite(cut->bottom())))
        return false;
    // Tested before the new outlines are added, so the list can pass the limit by the points of
    // one call.
    if (m_heldPoints >= holdLimit)
        flush();
    m_held.push_back({std::move(outlines), cut ? std::optional(*cut) : std::nullopt, grow,
                      color.rgba()});
    m_heldPoints += points;
    return true;
}

void HeldOutlines::makeOutline(const Held &held, Piece &piece) const
{
    Outline outline {qsizetype(piece.rings.size()), qsizetype(piece.rings.size()), held.color,
                     QRectF()};
    const size_t pointsBefore = piece.points.size();
    // The box starts inside out and widens with each point. As it starts from the borders of the
    // reach, an outline wholly beside it gets a box stretching to that border: with columns 0 to
    // 99, points from 150 to 160 give 100 to 160.
    double left = m_reach.right() + 1;
    double right = m_reach.left();
    double top = m_reach.bottom() + 1;
    double bottom = m_reach.top();
    for (const QPolygonF &polygon : held.polygons) {
        QPolygonF device = held.cut ? clipPolygonToRect(polygon, *held.cut) : polygon;
        // A lone point paints nothing, but a far one would stretch the box.
        if (device.isEmpty() || (held.cut && device.size() < 2))
            continue;
        // The order matters: the cut is in logical coordinates and the growth in device pixels, so
        // the growth also goes round the cut edges and reaches past the rectangle.
        device = grownPolygon(m_transform.map(device), held.grow);
        if (device.size() < 3)
            continue;
        const qsizetype first = qsizetype(piece.points.size());
        for (const QPointF &p : device) {
            // Mapping can overflow even finite points. The whole outline is then taken back,
            // points and rings, so that the piece holds no half-made one.
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
                piece.points.resize(pointsBefore);
                piece.rings.resize(size_t(outline.firstRing));
                return;
            }
            piece.points.push_back(p);
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        piece.rings.push_back({first, qsizetype(piece.points.size())});
    }
    outline.endRing = qsizetype(piece.rings.size());
    // An outline of which no ring is left is not entered and so not counted as painted.
    if (outline.endRing > outline.firstRing && left <= right && top <= bottom) {
        outline.box = QRectF(QPointF(left, top), QPointF(right, bottom));
        piece.box |= outline.box;
        piece.outlines.push_back(outline);
    }
}

qsizetype HeldOutlines::flush()
{
    if (!m_painter || m_held.empty()) {
        m_held.clear();
        m_heldPoints = 0;
        return 0;
    }
    const int threads = parallelThreadLimit();
    const qsizetype heldCount = qsizetype(m_held.size());
    // The outlines are made in consecutive pieces on several threads, each into its own lists.
    const int pieces = int(std::clamp<qsizetype>(threads, 1, heldCount));
    // The list never shrinks, so later loops must run to pieces and not to its size: entries
    // beyond hold data of earlier flushes.
    if (m_pieces.size() < size_t(pieces))
        m_pieces.resize(size_t(pieces));
    runInParallel(pieces, [&](qsizetype index) {
        Piece &piece = m_pieces[size_t(index)];
        piece.points.clear();
        piece.rings.clear();
        piece.outlines.clear();
        piece.box = QRectF();
        // Stretches without gap or overlap: 10 outlines in 4 pieces start at 0, 2, 5 and 7. Being
        // consecutive, the pieces in turn give the painting order.
        const qsizetype from = heldCount * index / pieces;
        const qsizetype to = heldCount * (index + 1) / pieces;
        for (qsizetype h = from; h < to; ++h)
            makeOutline(m_held[size_t(h)], piece);
    });
    m_held.clear();
    m_heldPoints = 0;
    QRectF boxes;
    qsizetype painted = 0;
    for (int index = 0; index < pieces; ++index) {
        boxes |= m_pieces[size_t(index)].box;
        painted += qsizetype(m_pieces[size_t(index)].outlines.size());
    }
    if (painted == 0)
        return 0;
    // The outlines' common box in whole pixels with a margin of one, cut to what can show; it sets
    // the layer's size and origin.
    const QRect area = m_reach
        & QRect(QPoint(int(std::floor(boxes.left())) - 1, int(std::floor(boxes.top())) - 1),
                QPoint(int(std::ceil(boxes.right())) + 1, int(std::ceil(boxes.bottom())) + 1));
    if (area.isEmpty())
        return painted;
    Layer &layer = threadLayer();
    // Each side takes the larger of old and new, so changing shapes do not cause a new image every
    // time. A new one is all transparent, and its empty painted rectangle makes the clearing below
    // do nothing.
    if (layer.image.width() < area.width() || layer.image.height() < area.height()) {
        layer.image = QImage(std::max(area.width(), layer.image.width()),
                             std::max(area.height(), layer.image.height()),
                             QImage::Format_ARGB32_Premultiplied);
        layer.image.fill(Qt::transparent);
        layer.painted = QRect();
    }
    if (layer.image.isNull())
        return painted;
    // Pixels left from the last flush would count as outlines painted later and hide the new ones.
    for (int y = layer.painted.top(); y <= layer.painted.bottom(); ++y)
        std::fill_n(reinterpret_cast<quint32 *>(layer.image.scanLine(y)) + layer.painted.left(),
                    layer.painted.width(), 0U);
    // With 8 threads, 1000 rows give 24 bands but 100 rows only 6, as each band keeps at least 16
    // rows. A single thread takes one band.
    const int bands = std::clamp(threads > 1 ? threads * bandsPerThread : 1, 1,
                                 std::max(1, area.height() / minimumBandRows));
    const QPointF origin = area.topLeft();
    // Fetched once, before the threads start, because asking an image for writable pixels may make
    // it copy them.
    uchar *bits = layer.image.bits();
    const qsizetype bytesPerLine = layer.image.bytesPerLine();
    const int height = area.height();
    // The exact inverse of the split into rows used by the fill below; the two must be changed
    // together or edges go missing from a band. With 10 rows and 3 bands, rows 0-2, 3-5 and 6-9
    // give 0, 1 and 2.
    const auto bandOf = [&](double row) {
        const qint64 r = qint64(std::clamp(row, 0.0, double(height - 1)));
        return int(((r + 1) * bands - 1) / height);
    };
    // Each band's edges, outline after outline, so that a band walks only what crosses it.
    runInParallel(pieces, [&](qsizetype index) {
        Piece &piece = m_pieces[size_t(index)];
        if (piece.bins.size() < size_t(bands))
            piece.bins.resize(size_t(bands));
        // Cleared for every band, even one that gets no edge, since the fill reads them all;
        // clearing keeps their memory.
        for (int band = 0; band < bands; ++band) {
            piece.bins[size_t(band)].edges.clear();
            piece.bins[size_t(band)].runs.clear();
        }
        const qsizetype count = qsizetype(piece.outlines.size());
        for (qsizetype o = 0; o < count; ++o) {
            const Outline &outline = piece.outlines[size_t(o)];
            // Only outlines wholly to one side are left out. Single edges beside the area must
            // stay, as one on the left covers the pixels to its right.
            if (outline.box.right() < area.left() || outline.box.left() > area.right() + 1)
                continue;
            for (qsizetype r = outline.firstRing; r < outline.endRing; ++r) {
                const Ring &ring = piece.rings[size_t(r)];
                for (qsizetype i = ring.first; i < ring.end; ++i) {
                    // The last point joins the first, which closes the ring.
                    const qsizetype next = i + 1 < ring.end ? i + 1 : ring.first;
                    const double y0 = piece.points[size_t(i)].y() - origin.y();
                    const double y1 = piece.points[size_t(next)].y() - origin.y();
                    const double low = std::min(y0, y1);
                    const double high = std::max(y0, y1);
                    if (low == high || high <= 0 || low >= height)
                        continue;
                    // The last row an edge enters: from 3.2 to 6.0 it crosses rows 3 to 5. An edge
                    // is entered in every band it crosses, and the fill cuts it to each.
                    const int last = bandOf(std::ceil(high) - 1);
                    for (int band = bandOf(std::floor(low)); band <= last; ++band) {
                        Bin &bin = piece.bins[size_t(band)];
                        // A run starts with an outline's first edge in the band, so its edges lie
                        // together and end where the next run starts.
                        if (bin.runs.empty() || bin.runs.back().outline != o)
                            bin.runs.push_back({o, bin.edges.size()});
                        bin.edges.emplace_back(quint32(i), quint32(next));
                    }
                }
            }
        }
    });
    runInParallel(bands, [&](qsizetype band) {
        const int rowFrom = int(qint64(height) * band / bands);
        const int rowTo = int(qint64(height) * (band + 1) / bands);
        // One fill serves all outlines of the band, as blending leaves its cells empty. The pieces
        // are only read here, and each band writes its own rows.
        BandFill fill(area.width(), rowFrom, rowTo);
        // From the last outline to the first: each is laid under those painted after it.
        for (int index = pieces; index-- > 0;) {
            const Piece &piece = m_pieces[size_t(index)];
            const Bin &bin = piece.bins[size_t(band)];
            for (size_t k = bin.runs.size(); k-- > 0;) {
                const size_t end
                    = k + 1 < bin.runs.size() ? bin.runs[k + 1].firstEdge : bin.edges.size();
                // All rings of an outline are added before it is blended, so that they wind
                // together as one shape.
                for (size_t e = bin.runs[k].firstEdge; e < end; ++e)
                    fill.addEdge(piece.points[bin.edges[e].first] - origin,
                                 piece.points[bin.edges[e].second] - origin);
                const Outline &outline = piece.outlines[size_t(bin.runs[k].outline)];
                fill.blend(bits, bytesPerLine, int(std::floor(outline.box.top() - origin.y())),
                           int(std::ceil(outline.box.bottom() - origin.y())) + 1, outline.color);
            }
        }
    });
    // Tells the next flush on this thread what to clear.
    layer.painted = QRect(QPoint(0, 0), area.size());
    QPainter &painter = *m_painter;
    painter.save();
    const QTransform world = painter.worldTransform();
    // The inverse move as world transform cancels what the painter adds after it, so image
    // coordinates are device pixels. With a widget at (30, 40) in its window, the world becomes a
    // move by (-30, -40).
    const QTransform between = world.inverted() * painter.deviceTransform();
    painter.setWorldTransform(
        QTransform::fromTranslate(-std::round(between.dx()), -std::round(between.dy())));
    // The source rectangle is given because the image may be larger than the area.
    painter.drawImage(area.topLeft(), layer.image, QRect(QPoint(0, 0), area.size()));
    painter.restore();
    return painted;
}
