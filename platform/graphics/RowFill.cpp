/*
 * Fills opaque paths on a premultiplied image with antialiasing, built to match Qt's raster engine
 * at a lower cost for shapes that are wide or reach beyond the image's rows. fillPathOnRows()
 * first turns the path into closed contours of points in 1/64 pixel; CellWalker follows their
 * edges and leaves cells holding area and cover; sortCells() orders these by row and column; a
 * last sweep adds up the cover from left to right and blends the spans. The cells live in a store
 * per thread, so a reference to them holds only until the next fill or trim().
 */
#include "platform/graphics/RowFill.h"

#include "platform/graphics/PixelMath.h"

#include <QColor>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Qt's own measure of a transform's scale, which its rasteriser flattens curves by.
Q_GUI_EXPORT bool qt_scaleForTransform(const QTransform &transform, qreal *scale);

namespace {

// Qt's antialiasing rasteriser: cells of 1/256 of a pixel, from points of 1/64.
constexpr int pixelBits = 8;
constexpr int64_t onePixel = int64_t(1) << pixelBits;
// Paths reaching beyond this are cut by Qt before they are rasterised.
constexpr double coordinateLimit = double((1 << 23) - 1);
// Qt's rasteriser keeps the cells of a row in a list that it walks for every cell it adds: a
// shape crossing more columns than this costs Qt far more than its cells.
constexpr double widestCheapShape = 512;
// Cells kept for the next fill on the thread, beyond which their memory is given back.
constexpr size_t keptCells = size_t(1) << 20;

// The shift rounds down for negative values as well: -1 lies in pixel -1 at fraction 255, so pixel
// times 256 plus fraction gives the coordinate back.
int64_t truncPixel(int64_t x)
{
    return x >> pixelBits;
}

int64_t fractPixel(int64_t x)
{
    return x & (onePixel - 1);
}

// Division rounding down, with the remainder in [0, divisor).
void divMod(int64_t dividend, int64_t divisor, int64_t &quotient, int64_t &remainder)
{
    // C++ division rounds towards zero: -7 by 4 gives -1 and -3, which the correction turns into
    // -2 and 1. The divisor must be positive.
    quotient = dividend / divisor;
    remainder = dividend % divisor;
    if (remainder < 0) {
        --quotient;
        remainder += divisor;
    }
}

// What the edges leave in one pixel. The cover is the sum of their vertical advance in 1/256
// pixel, signed by direction; the area adds each advance times the sum of its two x fractions,
// which is twice the area between the edge and the pixel's left side. Both coordinates count from
// the top left of the clipped fill bounds, and x is -1 for everything left of them.
struct Cell
{
    int64_t y;
    int64_t x;
    int64_t area;
    int64_t cover;
};

struct Column
{
    int64_t area = 0;
    int64_t cover = 0;
};

// The cells of the fills on this thread, walked and then sorted, with their memory kept between
// fills: a long line's fill would otherwise spend more on fresh pages than on its cells.
struct CellStore
{
    std::vector<Cell> walked;
    std::vector<Cell> sorted;
    std::vector<size_t> rowStart;
    std::vector<Column> columns;

    static CellStore &forThread()
    {
        thread_local CellStore store;
        return store;
    }
    // Gives back the memory of a fill far larger than most.
    void trim()
    {
        if (walked.capacity() > keptCells) {
            walked = {};
            sorted = {};
        }
        if (columns.capacity() > keptCells)
            columns = {};
    }
};

// Puts the cells in order of rows, and of columns within a row, rows counted out first. A row of
// a long flat shape holds thousands of cells close together: they are added up column by column
// there instead of sorted.
std::vector<Cell> &sortCells(CellStore &store, int64_t rows)
{
    std::vector<size_t> &start = store.rowStart;
    start.assign(size_t(rows) + 1, 0);
    // Counting one place ahead makes the sums below the start of each row: rows of 2, 0 and 3
    // cells give 0, 2, 2, 5. Each cell's row must lie in 0 to rows - 1, which CellWalker ensures
    // by dropping other cells.
    for (const Cell &cell : store.walked)
        ++start[size_t(cell.y) + 1];
    for (size_t row = 0; row < size_t(rows); ++row)
        start[row + 1] += start[row];
    store.sorted.resize(store.walked.size());
    for (const Cell &cell : store.walked)
        store.sorted[start[size_t(cell.y)]++] = cell;
    // Each row's start moved on to the next row's.
    std::vector<Cell> &out = store.walked;
    out.clear();
    size_t from = 0;
    for (size_t row = 0; row < size_t(rows); ++row) {
        const auto first = store.sorted.begin() + qsizetype(from);
        const auto last = store.sorted.begin() + qsizetype(start[row]);
        from = start[row];
        if (first == last)
            continue;
        const auto [least, most] = std::minmax_element(
            first, last, [](const Cell &a, const Cell &b) { return a.x < b.x; });
        const int64_t left = least->x;
        const int64_t columns = most->x - left + 1;
        // Ten cells over 200 columns are sorted, as 200 exceeds 8 * 10 + 64 = 144; over 100
        // columns they are summed. Sorted cells of the same column stay separate, and the caller's
        // sweep adds them up.
        if (columns > 8 * (last - first) + 64) {
            std::sort(first, last, [](const Cell &a, const Cell &b) { return a.x < b.x; });
            out.insert(out.end(), first, last);
            continue;
        }
        store.columns.assign(size_t(columns), {});
        for (auto cell = first; cell != last; ++cell) {
            Column &column = store.columns[size_t(cell->x - left)];
            column.area += cell->area;
            column.cover += cell->cover;
        }
        // A column that adds nothing is no cell: the span before and after it covers it alike.
        for (int64_t k = 0; k < columns; ++k) {
            const Column &column = store.columns[size_t(k)];
            if (column.area | column.cover)
                out.push_back({int64_t(row), left + k, column.area, column.cover});
        }
    }
    return out;
}

// The cell walk of Qt's antialiasing rasteriser, step for step, but for the rows an edge crosses
// outside the device: those are passed over in one step, landing on the cell and remainder the
// walk would reach. Cells outside the device rows are never kept, so nothing else changes.
class CellWalker
{
public:
    // The bounds are in pixels with the maxima exclusive. Each contour is a moveTo() and its
    // lineTo()s, and finish() must follow the last one, since a cell is stored when the walk
    // leaves it.
    CellWalker(std::vector<Cell> &cells, int64_t minEx, int64_t maxEx, int64_t minEy, int64_t maxEy)
        : m_cells(cells)
        , m_minEx(minEx)
        , m_maxEx(maxEx)
        , m_minEy(minEy)
        , m_maxEy(maxEy)
        , m_countEx(maxEx - minEx)
        , m_countEy(maxEy - minEy)
    { }

    void moveTo(int64_t x26, int64_t y26)
    {
        // The previous contour's last cell is still open and would be lost when startCell() clears
        // the sums.
        if (!m_invalid)
            recordCell();
        const int64_t x = x26 * 4;
        const int64_t y = y26 * 4;
        startCell(truncPixel(x), truncPixel(y));
        m_x = x;
        m_y = y;
    }

    void lineTo(int64_t x26, int64_t y26) { renderLine(x26 * 4, y26 * 4); }

    void finish()
    {
        if (!m_invalid)
            recordCell();
    }

    int64_t countEx() const { return m_countEx; }
    int64_t countEy() const { return m_countEy; }

private:
    void recordCell()
    {
        if (m_area | m_cover)
            m_cells.push_back({m_ey, m_ex, m_area, m_cover});
    }

    void setCell(int64_t ex, int64_t ey)
    {
        ey -= m_minEy;
        // Columns right of the bounds share one cell and columns left of them another, at -1. The
        // left one is kept because its cover carries into the pixels to its right; the right one
        // influences no pixel and is dropped.
        if (ex > m_maxEx)
            ex = m_maxEx;
        ex -= m_minEx;
        if (ex < 0)
            ex = -1;
        if (ex != m_ex || ey != m_ey) {
            if (!m_invalid)
                recordCell();
            m_area = 0;
            m_cover = 0;
            m_ex = ex;
            m_ey = ey;
        }
        m_invalid = uint64_t(ey) >= uint64_t(m_countEy) || ex >= m_countEx;
    }

    void startCell(int64_t ex, int64_t ey)
    {
        if (ex > m_maxEx)
            ex = m_maxEx;
        if (ex < m_minEx)
            ex = m_minEx - 1;
        m_area = 0;
        m_cover = 0;
        m_ex = ex - m_minEx;
        m_ey = ey - m_minEy;
        // Setting the cell beforehand makes setCell() see no change of cell, so it records nothing
        // and just works out whether the cell is valid.
        m_invalid = false;
        setCell(ex, ey);
    }

    // How many columns from `ex` towards `to` (`incr` a step) lie in the cell of `ex`, which
    // gathers every column left of the device or every one right of it.
    int64_t sameCellSteps(int64_t ex, int64_t to, int64_t incr) const
    {
        // The steps end on the first column with a cell of its own, or on the target if that comes
        // first. With bounds 0 to 100, going from -500 to 3 takes 500 steps to column 0, and going
        // from 900 to 50 takes 801 to column 99.
        if (ex < m_minEx)
            return incr > 0 ? std::min(to, m_minEx) - ex : ex - to;
        if (ex >= m_maxEx)
            return incr < 0 ? ex - std::max(to, m_maxEx - 1) : to - ex;
        return 1;
    }

    // Spreads one edge over the cells of a single row. x1 and x2 are in 1/256 pixel, y1 and y2 are
    // heights within the row from 0 to 256. Going from x 128 to 640 over the full height, the
    // cells get covers of 64, 128 and 64. The current cell must be the one holding x1, unless it
    // is one that is dropped anyway.
    void renderScanline(int64_t ey, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
    {
        int64_t ex1 = truncPixel(x1);
        const int64_t ex2 = truncPixel(x2);
        if (y1 == y2) {
            setCell(ex2, ey);
            return;
        }
        int64_t fx1 = fractPixel(x1);
        const int64_t fx2 = fractPixel(x2);
        if (ex1 != ex2) {
            int64_t dx = x2 - x1;
            const int64_t dy = y2 - y1;
            int64_t p = 0;
            int64_t first = 0;
            int64_t incr = 0;
            if (dx > 0) {
                // p over dx is the height gained up to the border of the first pixel; the
                // remainder is carried on so that rounding does not build up along the row.
                p = (onePixel - fx1) * dy;
                first = onePixel;
                incr = 1;
            } else {
                p = fx1 * dy;
                first = 0;
                incr = -1;
                dx = -dx;
            }
            int64_t delta = 0;
            int64_t mod = 0;
            divMod(p, dx, delta, mod);
            m_area += (fx1 + first) * delta;
            m_cover += delta;
            y1 += delta;
            ex1 += incr;
            setCell(ex1, ey);
            if (ex1 != ex2) {
                int64_t lift = 0;
                int64_t rem = 0;
                divMod(onePixel * dy, dx, lift, rem);
                do {
                    // Columns outside the device share one cell: crossed in one step.
                    const int64_t steps = sameCellSteps(ex1, ex2, incr);
                    if (steps > 1) {
                        // The carries of single steps come out of one division: with mod 3, rem 4
                        // and dx 10, five steps make 23, so two carries and mod 3 again.
                        const __int128 total = __int128(mod) + __int128(steps) * rem;
                        delta = steps * lift + int64_t(total / dx);
                        mod = int64_t(total % dx);
                    } else {
                        delta = lift;
                        mod += rem;
                        if (mod >= dx) {
                            mod -= dx;
                            ++delta;
                        }
                    }
                    m_area += onePixel * delta;
                    m_cover += delta;
                    y1 += delta;
                    ex1 += incr * std::max<int64_t>(steps, 1);
                    setCell(ex1, ey);
                } while (ex1 != ex2);
            }
            // The last cell is entered at its left border when moving right and at its right
            // border when moving left, and takes the height that remains, so the covers add up to
            // y2 - y1 exactly.
            fx1 = onePixel - first;
        }
        const int64_t dy = y2 - y1;
        m_area += (fx1 + fx2) * dy;
        m_cover += dy;
    }

    // An edge at constant x needs no division: both x fractions are equal, so a row's area is
    // twice the fraction times its height. Downwards, the first row gets 256 - fy1, whole rows get
    // 256 and the last gets fy2; upwards they get -fy1, -256 and fy2 - 256.
    void renderVertical(int64_t ey1, int64_t ey2, int64_t fy1, int64_t fy2, int64_t dy)
    {
        const int64_t ex = truncPixel(m_x);
        const int64_t twoFx = fractPixel(m_x) * 2;
        const int64_t first = dy > 0 ? onePixel : 0;
        int64_t delta = first - fy1;
        m_area += twoFx * delta;
        m_cover += delta;
        delta = first + first - onePixel;
        const int64_t area = twoFx * delta;
        const int64_t maxEy1 = m_countEy + m_minEy;
        // Rows before the bounds are jumped over, as their cells are dropped; the jump after the
        // loops does the same for rows beyond the far side.
        if (dy < 0) {
            if (ey1 > maxEy1) {
                ey1 = std::max(maxEy1, ey2);
                setCell(ex, ey1);
            } else {
                --ey1;
                setCell(ex, ey1);
            }
            while (ey1 > ey2 && ey1 >= m_minEy) {
                m_area += area;
                m_cover += delta;
                --ey1;
                setCell(ex, ey1);
            }
        } else {
            if (ey1 < m_minEy) {
                ey1 = std::min(m_minEy, ey2);
                setCell(ex, ey1);
            } else {
                ++ey1;
                setCell(ex, ey1);
            }
            while (ey1 < ey2 && ey1 < maxEy1) {
                m_area += area;
                m_cover += delta;
                ++ey1;
                setCell(ex, ey1);
            }
        }
        if (ey1 != ey2) {
            ey1 = ey2;
            setCell(ex, ey1);
        }
        delta = fy2 - onePixel + first;
        m_area += twoFx * delta;
        m_cover += delta;
    }

    void renderLine(int64_t toX, int64_t toY)
    {
        int64_t ey1 = truncPixel(m_y);
        const int64_t ey2 = truncPixel(toY);
        // An edge wholly above or below the bounds just moves the point. The open cell can stay
        // behind, since it lies outside the rows too and is not kept.
        if ((ey1 >= m_maxEy && ey2 >= m_maxEy) || (ey1 < m_minEy && ey2 < m_minEy)) {
            m_x = toX;
            m_y = toY;
            return;
        }
        const int64_t fy1 = fractPixel(m_y);
        const int64_t fy2 = fractPixel(toY);
        if (ey1 == ey2) {
            renderScanline(ey1, m_x, fy1, toX, fy2);
            m_x = toX;
            m_y = toY;
            return;
        }
        const int64_t dx = toX - m_x;
        int64_t dy = toY - m_y;
        if (dx == 0) {
            renderVertical(ey1, ey2, fy1, fy2, dy);
            m_x = toX;
            m_y = toY;
            return;
        }
        int64_t p = 0;
        int64_t first = 0;
        int64_t incr = 0;
        if (dy > 0) {
            p = (onePixel - fy1) * dx;
            first = onePixel;
            incr = 1;
        } else {
            p = fy1 * dx;
            first = 0;
            incr = -1;
            dy = -dy;
        }
        int64_t delta = 0;
        int64_t mod = 0;
        divMod(p, dy, delta, mod);
        int64_t x = m_x + delta;
        renderScanline(ey1, m_x, fy1, x, first);
        ey1 += incr;
        setCell(truncPixel(x), ey1);
        if (ey1 != ey2) {
            int64_t lift = 0;
            int64_t rem = 0;
            divMod(onePixel * dx, dy, lift, rem);
            // The remainder is kept in [-dy, 0), so a carry shows as a value of zero or more;
            // pass() adds dy back before it divides.
            mod -= dy;
            // Rows outside the device: the walk's x after `steps` rows, by the same rounding.
            const auto pass = [&](int64_t steps) {
                const __int128 total = __int128(mod + dy) + __int128(steps) * rem;
                x += steps * lift + int64_t(total / dy);
                mod = int64_t(total % dy) - dy;
                ey1 += steps * incr;
                setCell(truncPixel(x), ey1);
            };
            // The early return has ruled out edges that end on this same side, so the jump to the
            // first row inside cannot overshoot ey2.
            if (incr > 0 && ey1 < m_minEy)
                pass(m_minEy - ey1);
            else if (incr < 0 && ey1 >= m_maxEy)
                pass(ey1 - (m_maxEy - 1));
            while (ey1 != ey2) {
                if ((incr > 0 && ey1 >= m_maxEy) || (incr < 0 && ey1 < m_minEy)) {
                    pass(incr > 0 ? ey2 - ey1 : ey1 - ey2);
                    break;
                }
                delta = lift;
                mod += rem;
                if (mod >= 0) {
                    mod -= dy;
                    ++delta;
                }
                const int64_t x2 = x + delta;
                renderScanline(ey1, x, onePixel - first, x2, first);
                x = x2;
                ey1 += incr;
                setCell(truncPixel(x), ey1);
            }
        }
        renderScanline(ey1, x, onePixel - first, toX, fy2);
        m_x = toX;
        m_y = toY;
    }

    std::vector<Cell> &m_cells;
    const int64_t m_minEx;
    const int64_t m_maxEx;
    const int64_t m_minEy;
    const int64_t m_maxEy;
    const int64_t m_countEx;
    const int64_t m_countEy;
    int64_t m_ex = 0;
    int64_t m_ey = 0;
    int64_t m_area = 0;
    int64_t m_cover = 0;
    bool m_invalid = true;
    int64_t m_x = 0;
    int64_t m_y = 0;
};

struct Bezier
{
    qreal x1, y1, x2, y2, x3, y3, x4, y4;

    void split(Bezier &first, Bezier &second) const
    {
        const qreal c = (x2 + x3) * .5;
        first.x2 = (x1 + x2) * .5;
        second.x3 = (x3 + x4) * .5;
        first.x1 = x1;
        second.x4 = x4;
        first.x3 = (first.x2 + c) * .5;
        second.x2 = (second.x3 + c) * .5;
        first.x4 = second.x1 = (first.x3 + second.x2) * .5;

        const qreal d = (y2 + y3) * .5;
        first.y2 = (y1 + y2) * .5;
        second.y3 = (y3 + y4) * .5;
        first.y1 = y1;
        second.y4 = y4;
        first.y3 = (first.y2 + d) * .5;
        second.y2 = (second.y3 + d) * .5;
        first.y4 = second.y1 = (first.y3 + second.y2) * .5;
    }

    // Qt's flattening of a curve for filling: halved until both control points lie near the
    // chord, at most nine times.
    void addToPolygon(std::vector<QPointF> &polygon, qreal threshold) const
    {
        // A stack of pieces still to check. Each split lowers the level of both halves, so a piece
        // at depth 9 has level 0 and ten places are enough.
        Bezier beziers[10];
        int levels[10];
        beziers[0] = *this;
        levels[0] = 9;
        int top = 0;
        while (top >= 0) {
            Bezier *b = &beziers[top];
            const qreal y4y1 = b->y4 - b->y1;
            const qreal x4x1 = b->x4 - b->x1;
            qreal l = std::abs(x4x1) + std::abs(y4y1);
            qreal d = 0;
            // d over l measures how far the control points lie from the chord: for a chord of
            // length 100 along x with both at height 0.1, d is 20 and l is 100, giving 0.2, below
            // a threshold of 0.25. On a chord of length 1 or less the control points' distance
            // from the start is used, because a curve ending where it began would otherwise count
            // as flat.
            if (l > 1.) {
                d = std::abs((x4x1) * (b->y1 - b->y2) - (y4y1) * (b->x1 - b->x2))
                    + std::abs((x4x1) * (b->y1 - b->y3) - (y4y1) * (b->x1 - b->x3));
            } else {
                d = std::abs(b->x1 - b->x2) + std::abs(b->y1 - b->y2) + std::abs(b->x1 - b->x3)
                    + std::abs(b->y1 - b->y3);
                l = 1.;
            }
            if (d < threshold * l || levels[top] == 0) {
                polygon.emplace_back(b->x4, b->y4);
                --top;
            } else {
                Bezier first;
                Bezier second;
                b->split(first, second);
                // The first half goes on top and is handled next, so the points come out in the
                // curve's order. Only end points are added; the start is already in the polygon.
                b[1] = first;
                b[0] = second;
                levels[top + 1] = --levels[top];
                ++top;
            }
        }
    }
};

int roundTo26Dot6(qreal value)
{
    return qRound(value * 64);
}

} // namespace

// Answers false when the path is left to Qt; nothing has been painted then, so the caller can
// still draw it in the ordinary way. True means that the fill is done or that there was no pixel
// to paint.
bool fillPathOnRows(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = painter.device();
    if (!engine || engine->type() != QPaintEngine::Raster || !device
        || device->devType() != QInternal::Image)
        return false;
    auto *image = static_cast<QImage *>(device);
    const QTransform transform = painter.combinedTransform();
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1.0
        || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.opacity() != 1.0 || !painter.testRenderHint(QPainter::Antialiasing)
        || transform.type() > QTransform::TxScale || painter.deviceTransform() != transform
        || !color.isValid() || !color.rgba64().isOpaque() || path.isEmpty())
        return false;
    const int width = image->width();
    const int height = image->height();
    if (width <= 0 || height <= 0)
        return true;
    // Narrow paths within the device's rows cost Qt no more than here: they stay with Qt.
    const QRectF reach = transform.mapRect(path.controlPointRect());
    if (!(reach.top() < -2 || reach.bottom() > height + 2 || reach.width() > widestCheapShape))
        return false;

    // The outline as Qt's outline mapper makes it: subpaths closed, curves flattened in the
    // path's own coordinates, points moved to the device and rounded to 1/64 of a pixel. Curves
    // that lie wholly above or below the device are kept as their chords: neither reaches a row
    // that is painted.
    qreal scale = 1;
    qt_scaleForTransform(transform, &scale);
    // The flattening runs in path units, so the tolerance is divided by the scale: at scale 2,
    // 0.125 of a unit is still a quarter of a pixel.
    const qreal threshold = scale == 0 ? qreal(0.25) : qreal(0.25) / scale;
    const qreal above = -2;
    const qreal below = height + 2;
    std::vector<QPointF> points;
    std::vector<bool> starts;
    points.reserve(size_t(path.elementCount()) + 8);
    starts.reserve(size_t(path.elementCount()) + 8);
    size_t subpathStart = 0;
    const auto closeSubpath = [&] {
        if (!points.empty() && points.back() != points.at(subpathStart)) {
            const QPointF start = points.at(subpathStart);
            points.push_back(start);
            starts.push_back(false);
        }
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            if (i == count - 1)
                continue;
            closeSubpath();
            subpathStart = points.size();
            points.emplace_back(element.x, element.y);
            starts.push_back(true);
            break;
        case QPainterPath::LineToElement:
            points.emplace_back(element.x, element.y);
            starts.push_back(false);
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count)
                return false;
            const QPainterPath::Element &c2 = path.elementAt(i + 1);
            const QPainterPath::Element &end = path.elementAt(i + 2);
            i += 2;
            if (points.empty())
                break;
            const QPointF start = points.back();
            const Bezier bezier {start.x(), start.y(), element.x, element.y,
                                 c2.x,      c2.y,      end.x,     end.y};
            const qreal ys[4] = {transform.map(start).y(), transform.map(QPointF(element)).y(),
                                 transform.map(QPointF(c2)).y(), transform.map(QPointF(end)).y()};
            const auto [low, high] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
            const size_t before = points.size();
            if (high < above || low > below)
                points.emplace_back(end.x, end.y);
            else
                bezier.addToPolygon(points, threshold);
            starts.resize(points.size(), false);
            if (before == points.size())
                return false;
            break;
        }
        case QPainterPath::CurveToDataElement:
            return false;
        }
    }
    closeSubpath();
    if (points.empty())
        return true;

    std::vector<int64_t> xs(points.size());
    std::vector<int64_t> ys(points.size());
    int64_t minX = 0;
    int64_t maxX = 0;
    int64_t minY = 0;
    int64_t maxY = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF device = transform.map(points[i]);
        // Written so that NaN fails as well. Within the limit, 64 times the value stays below 2^29
        // and fits the int of roundTo26Dot6().
        if (!(std::abs(device.x()) <= coordinateLimit)
            || !(std::abs(device.y()) <= coordinateLimit))
            return false;
        xs[i] = roundTo26Dot6(device.x());
        ys[i] = roundTo26Dot6(device.y());
        minX = i == 0 ? xs[i] : std::min(minX, xs[i]);
        maxX = i == 0 ? xs[i] : std::max(maxX, xs[i]);
        minY = i == 0 ? ys[i] : std::min(minY, ys[i]);
        maxY = i == 0 ? ys[i] : std::max(maxY, ys[i]);
    }
    if (double(maxX - minX) / 64 > coordinateLimit || double(maxY - minY) / 64 > coordinateLimit)
        return false;

    // Rounded outwards from 1/64 to whole pixels, with the maxima exclusive: x from 96 to 205
    // covers columns 1 to 3, so minEx is 1 and maxEx is 4.
    int64_t minEx = minX >> 6;
    int64_t minEy = minY >> 6;
    int64_t maxEx = (maxX + 63) >> 6;
    int64_t maxEy = (maxY + 63) >> 6;
    if (maxEx <= 0 || minEx >= width || maxEy <= 0 || minEy >= height)
        return true;
    minEx = std::max<int64_t>(minEx, 0);
    minEy = std::max<int64_t>(minEy, 0);
    maxEx = std::min<int64_t>(maxEx, width);
    maxEy = std::min<int64_t>(maxEy, height);

    CellStore &store = CellStore::forThread();
    store.walked.clear();
    CellWalker walker(store.walked, minEx, maxEx, minEy, maxEy);
    size_t contourStart = 0;
    // Runs one past the last point so that the final contour is closed as well: with starts at 0
    // and 4 among 7 points, contours are walked at i = 4 and i = 7.
    for (size_t i = 0; i <= points.size(); ++i) {
        if (i < points.size() && (i == 0 || !starts[i]))
            continue;
        // Points contourStart .. i - 1 form a contour, closed back to its start.
        walker.moveTo(xs[contourStart], ys[contourStart]);
        for (size_t k = contourStart + 1; k < i; ++k)
            walker.lineTo(xs[k], ys[k]);
        walker.lineTo(xs[contourStart], ys[contourStart]);
        contourStart = i;
    }
    walker.finish();

    const std::vector<Cell> &cells = sortCells(store, walker.countEy());
    const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    // The colour is opaque, so its plain and premultiplied values are the same.
    const QRgb rgb = color.rgba64().toArgb32();
    uchar *bits = const_cast<uchar *>(image->constBits());
    const qsizetype bytesPerLine = image->bytesPerLine();
    const int64_t countEx = walker.countEx();
    const auto hline = [&](int64_t x, int64_t y, int64_t area, int64_t length) {
        // A fully covered pixel has area 256 * 512 = 131072, which the shift by 9 brings to 256,
        // held down to 255. For even-odd, coverage repeats every 512: 384 folds back to 128, and
        // two windings, 512, leave nothing.
        int coverage = int(area >> (pixelBits * 2 + 1 - 8));
        if (coverage < 0)
            coverage = -coverage;
        if (evenOdd) {
            coverage &= 511;
            if (coverage > 256)
                coverage = 512 - coverage;
            else if (coverage == 256)
                coverage = 255;
        } else if (coverage >= 256) {
            coverage = 255;
        }
        if (!coverage)
            return;
        y += minEy;
        x += minEx;
        auto *row = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
        const int64_t end = std::min<int64_t>(x + length, width);
        if (coverage == 255) {
            std::fill(row + x, row + end, rgb);
            return;
        }
        const uint c = byteMultiply(rgb, uint(coverage));
        const uint rest = 255 - uint(coverage);
        for (int64_t i = x; i < end; ++i)
            row[i] = c + byteMultiply(row[i], rest);
    };
    size_t i = 0;
    while (i < cells.size()) {
        const int64_t y = cells[i].y;
        int64_t cover = 0;
        int64_t x = 0;
        // Take a row with an edge down at x = 1.5 and one up at x = 4: cell 1 has cover 256 and
        // area 65536, leaving 131072 - 65536 and a coverage of 128; columns 2 and 3 are a full
        // span; cell 4 brings the cover back to 0.
        while (i < cells.size() && cells[i].y == y) {
            const int64_t cellX = cells[i].x;
            int64_t cellArea = 0;
            int64_t cellCover = 0;
            while (i < cells.size() && cells[i].y == y && cells[i].x == cellX) {
                cellArea += cells[i].area;
                cellCover += cells[i].cover;
                ++i;
            }
            if (cellX > x && cover != 0)
                hline(x, y, cover * (onePixel * 2), cellX - x);
            cover += cellCover;
            const int64_t area = cover * (onePixel * 2) - cellArea;
            // Cell -1 is not a pixel; it just hands its cover on to column 0 and those after it.
            if (area != 0 && cellX >= 0)
                hline(cellX, y, area, 1);
            x = cellX + 1;
        }
        // Edges to the right of the bounds left no cells, so an open cover reaches to the last
        // column.
        if (countEx > x && cover != 0)
            hline(x, y, cover * (onePixel * 2), countEx - x);
    }
    // Comes last because cells refers to the memory that may be given back here.
    store.trim();
    return true;
}
