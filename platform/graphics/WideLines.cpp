/*
 * Paints wide, solid, antialiased lines directly into the rows of a 32-bit image, with the
 * arithmetic of Qt's raster engine but only for the rows asked for. The check of painter and pen
 * comes first, since neither construction nor drawing repeats it. Drawing maps a line to device
 * space and turns the pen's width into a fraction of the line's length. The rasteriser then cuts
 * the line to the image, takes it as an upright rectangle or a slanted one, works out each row's
 * coverage and blends it. The image's pixels are the only state that drawing changes, and they are
 * also read to pass over places that already hold the colour.
 */
#include "platform/graphics/WideLines.h"

#include "platform/graphics/PixelMath.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

// Qt's own measure of a transform's scale, which it widens pens by.
Q_GUI_EXPORT bool qt_scaleForTransform(const QTransform &transform, qreal *scale);

namespace {

// Qt's rasteriser of wide lines works in 16.16 fixed point.
using Fixed = qint64;
// One whole pixel, or full coverage of one; half a pixel is 32768.
constexpr Fixed fixedOne = 65536;

Fixed fromInt(int i)
{
    return Fixed(i) * fixedOne;
}

// The shift rounds towards minus infinity, so -0.5 (-32768) gives -1, where a cast from double
// would give 0.
int toInt(Fixed f)
{
    return int(f >> 16);
}

Fixed multiply(Fixed x, Fixed y)
{
    return (x * y) >> 16;
}

// Out-of-range values saturate, as Qt's conversion does.
Fixed safeFixed(double x)
{
    // Scaled and compared as a double, because casting a double that the integer can't hold is
    // undefined. Values in range lose their remaining fraction towards zero.
    const double tmp = x * double(fixedOne);
    if (tmp > double(INT_MAX) * double(fixedOne))
        return Fixed(INT_MAX) * fixedOne;
    if (tmp < double(INT_MIN) * double(fixedOne))
        return Fixed(INT_MIN) * fixedOne;
    return Fixed(tmp);
}

// Cuts the line to the rectangle; true when nothing of it is left.
bool clipLine(QPointF *p1, QPointF *p2, const QRectF &clip)
{
    // References into the caller's points: each cut below works on the ends as the cuts before it
    // left them.
    double &x1 = p1->rx();
    double &y1 = p1->ry();
    double &x2 = p2->rx();
    double &y2 = p2->ry();
    // A line with an infinite or NaN end counts as having nothing left, which keeps such values
    // out of the fixed-point steps.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return true;
    const double xmin = clip.left();
    const double xmax = clip.right();
    const double ymin = clip.top();
    const double ymax = clip.bottom();
    // With the other end on the same side or on the border, nothing lies inside. Otherwise the two
    // x differ and the division is sound: for xmin 0, the line (-10, 0) to (10, 20) gets y1 = 20 /
    // 20 * 10 = 10 and starts at (0, 10).
    if (x1 < xmin) {
        if (x2 <= xmin)
            return true;
        y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
        x1 = xmin;
    } else if (x1 > xmax) {
        if (x2 >= xmax)
            return true;
        y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
        x1 = xmax;
    }
    // The first end is within the columns by now, so a second end outside them has a different x,
    // and no test for a miss is needed.
    if (x2 < xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
        x2 = xmin;
    } else if (x2 > xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
        x2 = xmax;
    }
    // The rows are tested on the ends as moved above. A line that crosses the columns can still
    // pass by a corner of the rectangle, hence the fresh tests for a miss.
    if (y1 < ymin) {
        if (y2 <= ymin)
            return true;
        x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
        y1 = ymin;
    } else if (y1 > ymax) {
        if (y2 >= ymax)
            return true;
        x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
        y1 = ymax;
    }
    if (y2 < ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
        y2 = ymin;
    } else if (y2 > ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
        y2 = ymax;
    }
    return false;
}

// Division by zero gives a number far beyond any coordinate instead of an infinity.
double safeDivide(double x, double y)
{
    if (y == 0)
        return x > 0 ? 1e20 : -1e20;
    return x / y;
}

// Whether two coordinates fall within the same 1/64 of a pixel's distance.
bool sameIn26Dot6(double p1, double p2)
{
    // The cast drops the fraction on both sides of zero, so a difference of 0.015 either way (0.96
    // of a step) counts as the same.
    return int((p2 - p1) * 64.) == 0;
}

// Rounds down to a multiple of 1/64, for negative values too: 1.99 becomes 127 / 64 = 1.984375.
QPointF snapTo26Dot6(const QPointF &p)
{
    return {std::floor(p.x() * 64) * (1 / 64.0), std::floor(p.y() * 64) * (1 / 64.0)};
}

// The area of the pixel column x between the rows top and bottom that lies left of an edge.
Q_ALWAYS_INLINE Fixed leftOfEdge(int x, Fixed top, Fixed bottom, Fixed leftIntersectX,
                                 Fixed rightIntersectX, Fixed slope, Fixed invSlope)
{
    // The two intersections are the smaller and the larger x of the edge between top and bottom,
    // and the slope is its change in x per row. The result is in fixed point, fixedOne being a
    // whole pixel.
    const Fixed leftX = fromInt(x);
    const Fixed rightX = fromInt(x) + fixedOne;
    Fixed leftIntersectY;
    Fixed rightIntersectY;
    // Finds the heights at which the edge crosses the column's two sides. An edge going right
    // starts at its smaller x at the top, one going left at its larger x. One column further on,
    // the height changes by the inverse slope, which is negative for an edge going left.
    if (slope > 0) {
        leftIntersectY = top + multiply(leftX - leftIntersectX, invSlope);
        rightIntersectY = leftIntersectY + invSlope;
    } else {
        leftIntersectY = top + multiply(leftX - rightIntersectX, invSlope);
        rightIntersectY = leftIntersectY + invSlope;
    }
    // The edge stays inside the column: height times the mean distance from the column's left
    // side. From 0.25 to 0.75 over a full row this is 0.25 + 0.25 = 0.5.
    if (leftIntersectX >= leftX && rightIntersectX <= rightX)
        return multiply(bottom - top,
                        leftIntersectX - leftX + ((rightIntersectX - leftIntersectX) >> 1));
    if (leftIntersectX >= rightX)
        return bottom - top;
    // The edge leaves through the right side, so a triangle beyond it is taken off the whole: at
    // the top for an edge going right, at the bottom for one going left. Entering at 0.5 with
    // slope 1 takes off 0.25 * 0.5 and leaves 0.875.
    if (leftIntersectX >= leftX) {
        if (slope > 0)
            return (bottom - top)
                - (((rightX - leftIntersectX) >> 1) * (rightIntersectY - top) >> 16);
        return (bottom - top)
            - (((rightX - leftIntersectX) >> 1) * (bottom - rightIntersectY) >> 16);
    }
    if (rightIntersectX <= leftX)
        return 0;
    // The edge comes in through the left side and ends inside the column, so only a triangle at
    // that side lies left of it.
    if (rightIntersectX <= rightX) {
        if (slope > 0)
            return ((rightIntersectX - leftX) >> 1) * (bottom - leftIntersectY) >> 16;
        return ((rightIntersectX - leftX) >> 1) * (leftIntersectY - top) >> 16;
    }
    // The edge crosses both sides: the full-width part beyond the crossing, plus half of the
    // crossing's height. Going right through heights 0.25 and 0.5 of a full row gives 0.5 + 0.125
    // = 0.625.
    if (slope > 0)
        return (bottom - rightIntersectY) + ((rightIntersectY - leftIntersectY) >> 1);
    return (rightIntersectY - top) + ((leftIntersectY - rightIntersectY) >> 1);
}

// Whether a pixel of the colour keeps it when the colour is blended over it at any coverage: so
// for most channel values, but for a few the two rounded shares add up to one off.
bool keepsUnderBlends(quint32 color)
{
    // Built once, on the first call. A value passes only if its two shares add up to it at each of
    // the 256 coverages, which is the sum that blend() makes when the pixel equals the colour.
    static const std::array<bool, 256> keeps = [] {
        std::array<bool, 256> table {};
        for (quint32 v = 0; v < 256; ++v) {
            table[v] = true;
            for (quint32 a = 0; a < 256 && table[v]; ++a)
                table[v] = byteMultiply(v, a) + byteMultiply(v, 255 - a) == v;
        }
        return table;
    }();
    return keeps[color & 0xff] && keeps[(color >> 8) & 0xff] && keeps[(color >> 16) & 0xff]
        && keeps[color >> 24];
}

} // namespace

bool WideLinePainter::reproduces(const QPainter &painter, const QPen &pen)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = painter.device();
    // The device's type has to be settled before the cast below, which is unchecked.
    if (!engine || engine->type() != QPaintEngine::Raster || !device
        || device->devType() != QInternal::Image)
        return false;
    const QImage &image = *static_cast<const QImage *>(device);
    // blend() takes a row as premultiplied 32-bit words, so another format would be misread.
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.width() > 32767
        || image.devicePixelRatio() != 1.0)
        return false;
    if (!painter.testRenderHint(QPainter::Antialiasing) || painter.hasClipping()
        || !engine->systemClip().isEmpty() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // Types up to TxScale leave moving and scaling only, so a line's direction changes by no turn
    // or shear.
    const QTransform transform = painter.deviceTransform();
    qreal scale = 1;
    if (transform.type() > QTransform::TxScale || !qt_scaleForTransform(transform, &scale))
        return false;
    // Opacity is tested at 16 bits, so a colour that merely rounds to alpha 255 is refused. An
    // infinite width would pass the test against 1, hence the separate test that it is finite.
    const QBrush brush = pen.brush();
    return pen.style() == Qt::SolidLine && !pen.isCosmetic()
        && (pen.capStyle() == Qt::FlatCap || pen.capStyle() == Qt::SquareCap)
        && brush.style() == Qt::SolidPattern && brush.color().spec() != QColor::ExtendedRgb
        && brush.color().rgba64().alpha() == 65535 && pen.widthF() * scale > 1
        && std::isfinite(pen.widthF() * scale);
}

// Keeps the pointer to row 0 without owning the pixels, so they must outlive the painter. The
// class must declare m_color before m_settles, whose value is worked out from it. The colour is
// stored unpremultiplied, which is the same word as the premultiplied one because the pen has to
// be opaque.
WideLinePainter::WideLinePainter(uchar *bits, qsizetype bytesPerLine, const QSize &device,
                                 const QTransform &transform, const QPen &pen)
    : m_bits(bits)
    , m_bytesPerLine(bytesPerLine)
    , m_clip(QPoint(0, 0), device)
    , m_transform(transform)
    , m_squareCap(pen.capStyle() == Qt::SquareCap)
    , m_flatCap(pen.capStyle() == Qt::FlatCap)
    , m_color(pen.brush().color().rgba())
    , m_settles(keepsUnderBlends(m_color))
{
    // The result goes unchecked because reproduces() has already refused a transform for which
    // this fails.
    qreal scale = 1;
    qt_scaleForTransform(transform, &scale);
    m_width = pen.widthF() * scale;
}

// The rows run from rowFrom up to but not including rowTo. They are cut to the image here, since
// rasterize() and blend() rely on it.
void WideLinePainter::draw(const QLineF &line, int rowFrom, int rowTo) const
{
    rowFrom = std::max(rowFrom, m_clip.top());
    rowTo = std::min(rowTo, m_clip.bottom() + 1);
    if (rowFrom >= rowTo)
        return;
    const QLineF mapped = m_transform.map(line);
    // A line without length has no direction to widen across. A flat cap adds nothing past the
    // ends, so with one nothing is painted.
    if (mapped.p1() == mapped.p2()) {
        // A point with a cap: a square of the pen's width.
        if (!m_flatCap) {
            const QPointF p = line.p1();
            const QLineF across = m_transform.map(QLineF(QPointF(p.x() - m_width * 0.5, p.y()),
                                                         QPointF(p.x() + m_width * 0.5, p.y())));
            rasterize(across.p1(), across.p2(), m_width / across.length(), false, rowFrom, rowTo);
        }
        return;
    }
    // The width goes in as a fraction of the length: a pen of 4 on a line of 20 is 0.2.
    rasterize(mapped.p1(), mapped.p2(), m_width / mapped.length(), m_squareCap, rowFrom, rowTo);
}

// The columns only choose which rows are tested as settled; they don't limit the painting. A row
// that is left out loses the line's pixels outside the columns too, so the range should span what
// the line touches. An empty range counts as settled and paints nothing.
void WideLinePainter::draw(const QLineF &line, int rowFrom, int rowTo, int columnFrom,
                           int columnTo) const
{
    // Rows may be left out only when blending the colour over itself changes nothing at any
    // coverage.
    if (m_settles) {
        rowFrom = std::max(rowFrom, m_clip.top());
        rowTo = std::min(rowTo, m_clip.bottom() + 1);
        columnFrom = std::max(columnFrom, m_clip.left());
        columnTo = std::min(columnTo, m_clip.right() + 1);
        // Trims from both ends only: of rows 10 to 19 with 10, 11 and 19 settled, 12 to 18 are
        // left. Settled rows in between are still passed on.
        while (rowFrom < rowTo && settledRow(rowFrom, columnFrom, columnTo))
            ++rowFrom;
        while (rowTo > rowFrom && settledRow(rowTo - 1, columnFrom, columnTo))
            --rowTo;
    }
    draw(line, rowFrom, rowTo);
}

// Reads the pixels unchecked, so row and columns must already be cut to the image.
bool WideLinePainter::settledRow(int y, int columnFrom, int columnTo) const
{
    const quint32 *pixels = reinterpret_cast<const quint32 *>(m_bits + y * m_bytesPerLine);
    for (int x = columnFrom; x < columnTo; ++x) {
        if (pixels[x] != m_color)
            return false;
    }
    return true;
}

// The rows asked for are the caller's to keep to.
Q_ALWAYS_INLINE void WideLinePainter::blend(int x, int len, int y, qint64 coverage) const
{
    // Spans hold their coverage in a byte.
    const quint32 cover = quint32(coverage) & 0xff;
    // The length must not be negative, as the fill below would then run past its end.
    if (!cover || !len)
        return;
    quint32 *target = reinterpret_cast<quint32 *>(m_bits + y * m_bytesPerLine) + x;
    // The colour is opaque, so full coverage replaces the pixels without reading them.
    if (cover == 255) {
        std::fill(target, target + len, m_color);
        return;
    }
    // The colour's share is the same for the whole span and is worked out once. What was there
    // keeps the rest: at coverage 128, 127 of 255.
    const quint32 color = byteMultiply(m_color, cover);
    const quint32 rest = 255 - cover;
    for (int i = 0; i < len; ++i)
        target[i] = color + byteMultiply(target[i], rest);
}

// Step for step as Qt's rasteriser of wide lines (antialiased), its spans blended in the same
// order; a line's spans never overlap, so each pixel sees the same blends.
void WideLinePainter::rasterize(QPointF a, QPointF b, double width, bool squareCap, int rowFrom,
                                int rowTo) const
{
    const QRect &clipRect = m_clip;
    // Written as a negation so that a NaN width is refused as well.
    if (a == b || !(width > 0.0) || clipRect.isEmpty())
        return;

    QPointF pa = a;
    QPointF pb = b;
    // Half the relative width times the line's vector is half the pen's width: 0.1 * 20 adds 2
    // pixels at each end for a pen of 4.
    if (squareCap) {
        const QPointF delta = pb - pa;
        pa -= (0.5f * width) * delta;
        pb += (0.5f * width) * delta;
    }

    // The margin is the reach of half the pen's width in x and in y. It keeps a line whose middle
    // runs outside the image while its body reaches in, and it puts the square face of a cut end
    // outside the image.
    const QPointF offs = QPointF(qAbs(b.y() - a.y()), qAbs(b.x() - a.x())) * width * 0.5;
    const QRectF clip(clipRect.topLeft() - offs, clipRect.bottomRight() + QPoint(1, 1) + offs);
    if (clipLine(&pa, &pb, clip))
        return;

    {
        // The caps and the cut have changed the length, so the fraction is rescaled to keep the
        // thickness: 0.2 of 20 becomes 0.4 once 10 are left, still 4 pixels. A length of zero
        // would divide by zero.
        const QPointF d0 = a - b;
        const double w0 = d0.x() * d0.x() + d0.y() * d0.y();
        const QPointF d = pa - pb;
        const double w = d.x() * d.x() + d.y() * d.y();
        if (w == 0)
            return;
        // The width is relative to the length.
        width *= std::sqrt(w0 / w);
    }

    // A level line is restated as an upright one covering the same rectangle, so that one branch
    // paints both. With length 20 and width 0.2, dy is 0.2 * 10 = 2: the new line is 4 high, and
    // its width of 1 / 0.2 = 5 times that gives back 20.
    if (sameIn26Dot6(pa.y(), pb.y())) {
        const double x = (pa.x() + pb.x()) * 0.5f;
        const double dx = qAbs(pb.x() - pa.x()) * 0.5f;
        const double y = pa.y();
        const double dy = width * dx;
        pa = QPointF(x, y - dy);
        pb = QPointF(x, y + dy);
        width = 1 / width;
    }

    if (sameIn26Dot6(pa.x(), pb.x())) {
        if (pa.y() > pb.y())
            std::swap(pa, pb);
        const double dy = pb.y() - pa.y();
        const double halfWidth = 0.5f * width * dy;
        double left = pa.x() - halfWidth;
        double right = pa.x() + halfWidth;
        // Bounded before the casts to int. The far bounds are one past the last pixel, because
        // these are borders and not pixel numbers.
        left = qBound(double(clipRect.left()), left, double(clipRect.right() + 1));
        right = qBound(double(clipRect.left()), right, double(clipRect.right() + 1));
        pa.ry() = qBound(double(clipRect.top()), pa.y(), double(clipRect.bottom() + 1));
        pb.ry() = qBound(double(clipRect.top()), pb.y(), double(clipRect.bottom() + 1));
        if (sameIn26Dot6(left, right) || sameIn26Dot6(pa.y(), pb.y()))
            return;

        // Nothing is negative after the bounding, so the casts round down. The two widths are the
        // covered shares of the outer columns: left 2.25 gives 0.75, right 5.5 gives 0.5.
        const int iLeft = int(left);
        const int iRight = int(right);
        const Fixed leftWidth = fromInt(iLeft + 1) - safeFixed(left);
        const Fixed rightWidth = safeFixed(right) - fromInt(iRight);
        // Each row has the same spans, at most three: a partly covered column, the full ones, and
        // another partly covered one.
        Fixed coverage[3];
        int x[3];
        int len[3];
        int n = 1;
        if (iLeft == iRight) {
            if (leftWidth == fixedOne)
                coverage[0] = rightWidth * 255;
            else
                coverage[0] = (rightWidth + leftWidth - fixedOne) * 255;
            // With both borders in one column the shares overlap by a whole pixel: 2.25 to 2.75
            // gives 0.75 + 0.75 - 1 = 0.5.
            x[0] = iLeft;
            len[0] = 1;
        } else {
            coverage[0] = leftWidth * 255;
            x[0] = iLeft;
            len[0] = 1;
            // A left border on a whole pixel makes the first column full, so it takes in the
            // middle span: 2 to 5.5 is three full columns from 2, then column 5 at half.
            if (leftWidth == fixedOne) {
                len[0] = iRight - iLeft;
            } else if (iRight - iLeft > 1) {
                coverage[1] = fromInt(255);
                x[1] = iLeft + 1;
                len[1] = iRight - iLeft - 1;
                ++n;
            }
            // Zero when the right border falls on a whole pixel. This also keeps out the column
            // just past the image, where a bounded right border ends up.
            if (rightWidth) {
                coverage[n] = rightWidth * 255;
                x[n] = iRight;
                len[n] = 1;
                ++n;
            }
        }
        const Fixed iTopFP = fromInt(int(pa.y()));
        const Fixed iBottomFP = fromInt(int(pb.y()));
        const Fixed yPa = safeFixed(pa.y());
        const Fixed yPb = safeFixed(pb.y());
        // Starts at the first row asked for instead of stepping down to it. The last row is
        // included even when the shape ends on its upper border; its height is then zero and
        // blend() drops it.
        for (Fixed yFP = std::max(iTopFP, fromInt(rowFrom)); yFP <= iBottomFP; yFP += fixedOne) {
            const Fixed rowHeight = std::min(yFP + fixedOne, yPb) - std::max(yFP, yPa);
            const int y = toInt(yFP);
            if (y > clipRect.bottom() || y >= rowTo)
                break;
            if (y < rowFrom)
                continue;
            // Row share times column share: a top at 3.25 covers 0.75 of row 3, so a full column
            // gets 191.25, cut to 191.
            for (int i = 0; i < n; ++i)
                blend(x[i], len[i], y, toInt(multiply(rowHeight, coverage[i])));
        }
        return;
    }

    if (pa.y() > pb.y())
        std::swap(pa, pb);
    QPointF delta = pb - pa;
    // Half the thickness, turned by a right angle: for a vector of (6, 8) and width 0.5 this is
    // (1.5, 2), turned to (2, -1.5), which is 2.5 pixels long.
    delta *= 0.5f * width;
    const QPointF perp(delta.y(), -delta.x());
    QPointF top;
    QPointF left;
    QPointF right;
    QPointF bottom;
    // Names the corners by place. Since pa is the upper end, the turned vector points right, and
    // it points up only when the line goes right. The rows below rely on top being highest and
    // bottom lowest, with left and right between them in either order.
    if (pa.x() < pb.x()) {
        top = pa + perp;
        left = pa - perp;
        right = pb + perp;
        bottom = pb - perp;
    } else {
        top = pa - perp;
        left = pb - perp;
        right = pa + perp;
        bottom = pb + perp;
    }
    // Snapped before the edges are formed, so the slopes join the corners actually used.
    top = snapTo26Dot6(top);
    bottom = snapTo26Dot6(bottom);
    left = snapTo26Dot6(left);
    right = snapTo26Dot6(right);

    // Bounded to the last row itself, not one past it, because these pick the first and last rows
    // to visit.
    const double topBound = qBound(double(clipRect.top()), top.y(), double(clipRect.bottom()));
    const double bottomBound
        = qBound(double(clipRect.top()), bottom.y(), double(clipRect.bottom()));

    const QPointF topLeftEdge = left - top;
    const QPointF topRightEdge = right - top;
    const QPointF bottomLeftEdge = bottom - left;
    const QPointF bottomRightEdge = bottom - right;

    // Slopes are the change in x per row. An edge left level by the snapping gets 1e20, which
    // safeFixed() then saturates.
    const double topLeftSlope = safeDivide(topLeftEdge.x(), topLeftEdge.y());
    const double bottomLeftSlope = safeDivide(bottomLeftEdge.x(), bottomLeftEdge.y());
    const double topRightSlope = safeDivide(topRightEdge.x(), topRightEdge.y());
    const double bottomRightSlope = safeDivide(bottomRightEdge.x(), bottomRightEdge.y());

    const Fixed topLeftSlopeFP = safeFixed(topLeftSlope);
    const Fixed topRightSlopeFP = safeFixed(topRightSlope);
    const Fixed bottomLeftSlopeFP = safeFixed(bottomLeftSlope);
    const Fixed bottomRightSlopeFP = safeFixed(bottomRightSlope);

    // The change in height per column, used by leftOfEdge(); an upright edge saturates here in the
    // same way.
    const Fixed invTopLeftSlopeFP = safeFixed(safeDivide(1, topLeftSlope));
    const Fixed invTopRightSlopeFP = safeFixed(safeDivide(1, topRightSlope));
    const Fixed invBottomLeftSlopeFP = safeFixed(safeDivide(1, bottomLeftSlope));
    const Fixed invBottomRightSlopeFP = safeFixed(safeDivide(1, bottomRightSlope));

    const Fixed iTopFP = fromInt(int(topBound));
    const Fixed iLeftFP = fromInt(int(left.y()));
    const Fixed iRightFP = fromInt(int(right.y()));
    const Fixed iBottomFP = fromInt(int(bottomBound));

    // Where the two upper edges, extended, meet the upper border of the first row: for a top at
    // 3.4 they are taken back 0.4 of a row to 3. Whole steps of the slope then lead from row to
    // row.
    Fixed leftIntersectAf = safeFixed(top.x() + (int(topBound) - top.y()) * topLeftSlope);
    Fixed rightIntersectAf = safeFixed(top.x() + (int(topBound) - top.y()) * topRightSlope);
    Fixed leftIntersectBf = 0;
    Fixed rightIntersectBf = 0;
    // The side corner lies above the first row, so the loop won't meet it and the lower edge has
    // to be placed here.
    if (iLeftFP < iTopFP)
        leftIntersectBf = safeFixed(left.x() + (int(topBound) - left.y()) * bottomLeftSlope);
    if (iRightFP < iTopFP)
        rightIntersectBf = safeFixed(right.x() + (int(topBound) - right.y()) * bottomRightSlope);

    Fixed rowTop, rowBottomLeft, rowBottomRight, rowTopLeft, rowTopRight, rowBottom;
    Fixed topLeftIntersectAf, topLeftIntersectBf, topRightIntersectAf, topRightIntersectBf;
    Fixed bottomLeftIntersectAf, bottomLeftIntersectBf, bottomRightIntersectAf,
        bottomRightIntersectBf;
    int leftMin, leftMax, rightMin, rightMax;

    const Fixed yTopFP = safeFixed(top.y());
    const Fixed yLeftFP = safeFixed(left.y());
    const Fixed yRightFP = safeFixed(right.y());
    const Fixed yBottomFP = safeFixed(bottom.y());

    // The shape may start inside its first row, so the crossings are moved from the row's border
    // down to the corner.
    rowTop = std::max(iTopFP, yTopFP);
    topLeftIntersectAf = leftIntersectAf + multiply(topLeftSlopeFP, rowTop - iTopFP);
    topRightIntersectAf = rightIntersectAf + multiply(topRightSlopeFP, rowTop - iTopFP);

    const Fixed lastRowFP = std::min(iBottomFP, fromInt(rowTo - 1));
    if (fromInt(rowFrom) > lastRowFP)
        return;
    Fixed yFP = iTopFP;
    if (const Fixed firstRowFP = fromInt(rowFrom); firstRowFP > yFP && firstRowFP <= lastRowFP) {
        // Rows above those asked for: the edges' steps summed at once, in the same fixed point
        // (sums wrap alike), and a lower edge restarted where its row lies among them.
        const Fixed rows = toInt(firstRowFP - yFP);
        leftIntersectAf += rows * topLeftSlopeFP;
        rightIntersectAf += rows * topRightSlopeFP;
        // The loop would have placed the lower edge anew in the corner's row and then added a
        // slope per row, so the same is done here to land on the same value. A corner still to
        // come makes the sum in the other branch irrelevant, as the loop replaces it.
        if (iLeftFP >= yFP && iLeftFP < firstRowFP)
            leftIntersectBf = safeFixed(left.x() + (toInt(iLeftFP) - left.y()) * bottomLeftSlope)
                + toInt(firstRowFP - iLeftFP) * bottomLeftSlopeFP;
        else
            leftIntersectBf += rows * bottomLeftSlopeFP;
        if (iRightFP >= yFP && iRightFP < firstRowFP)
            rightIntersectBf
                = safeFixed(right.x() + (toInt(iRightFP) - right.y()) * bottomRightSlope)
                + toInt(firstRowFP - iRightFP) * bottomRightSlopeFP;
        else
            rightIntersectBf += rows * bottomRightSlopeFP;
        // The shape's top lies in a row above, so this row starts at its upper border.
        topLeftIntersectAf = leftIntersectAf;
        topRightIntersectAf = rightIntersectAf;
        yFP = firstRowFP;
        rowTop = yFP;
    }
    while (yFP <= lastRowFP) {
        // Splits the row at the side corners: the upper edge holds down to the row's bottom value
        // and the lower one from its top value. With the left corner at 5.3, row 5 has the upper
        // edge from 5 to 5.3 and the lower one from 5.3 to 6.
        rowBottomLeft = std::min(yFP + fixedOne, yLeftFP);
        rowBottomRight = std::min(yFP + fixedOne, yRightFP);
        rowTopLeft = std::max(yFP, yLeftFP);
        rowTopRight = std::max(yFP, yRightFP);
        rowBottom = std::min(yFP + fixedOne, yBottomFP);

        // In the corner's row the upper edge ends and the lower one begins. The lower one is
        // extended up to the row's border, so that later rows can add whole slopes, while its
        // crossing for this row is taken at the corner.
        if (yFP == iLeftFP) {
            const int y = toInt(yFP);
            leftIntersectBf = safeFixed(left.x() + (y - left.y()) * bottomLeftSlope);
            topLeftIntersectBf = leftIntersectBf + multiply(bottomLeftSlopeFP, rowTopLeft - yFP);
            bottomLeftIntersectAf = leftIntersectAf + multiply(topLeftSlopeFP, rowBottomLeft - yFP);
        } else {
            topLeftIntersectBf = leftIntersectBf;
            bottomLeftIntersectAf = leftIntersectAf + topLeftSlopeFP;
        }

        if (yFP == iRightFP) {
            const int y = toInt(yFP);
            rightIntersectBf = safeFixed(right.x() + (y - right.y()) * bottomRightSlope);
            topRightIntersectBf
                = rightIntersectBf + multiply(bottomRightSlopeFP, rowTopRight - yFP);
            bottomRightIntersectAf
                = rightIntersectAf + multiply(topRightSlopeFP, rowBottomRight - yFP);
        } else {
            topRightIntersectBf = rightIntersectBf;
            bottomRightIntersectAf = rightIntersectAf + topRightSlopeFP;
        }

        // The shape can end inside its last row, so the lower edges are followed only as far as
        // that.
        if (yFP == iBottomFP) {
            bottomLeftIntersectBf = leftIntersectBf + multiply(bottomLeftSlopeFP, rowBottom - yFP);
            bottomRightIntersectBf
                = rightIntersectBf + multiply(bottomRightSlopeFP, rowBottom - yFP);
        } else {
            bottomLeftIntersectBf = leftIntersectBf + bottomLeftSlopeFP;
            bottomRightIntersectBf = rightIntersectBf + bottomRightSlopeFP;
        }

        const int y = toInt(yFP);
        if (y >= rowFrom) {
            // The columns that the left side passes through in this row. It runs left down to the
            // corner and right after it, so the smaller x is at the bottom above the corner and at
            // the top below it; the corner's row has to span both edges.
            if (yFP < iLeftFP) {
                leftMin = toInt(bottomLeftIntersectAf);
                leftMax = toInt(topLeftIntersectAf);
            } else if (yFP == iLeftFP) {
                leftMin = toInt(std::max(bottomLeftIntersectAf, topLeftIntersectBf));
                leftMax = toInt(std::max(topLeftIntersectAf, bottomLeftIntersectBf));
            } else {
                leftMin = toInt(topLeftIntersectBf);
                leftMax = toInt(bottomLeftIntersectBf);
            }
            // Columns beyond the image fold onto its border column, which keeps the pixel accesses
            // inside the row.
            leftMin = qBound(clipRect.left(), leftMin, clipRect.right());
            leftMax = qBound(clipRect.left(), leftMax, clipRect.right());

            // The mirror image: the right side runs right down to its corner and back left after
            // it.
            if (yFP < iRightFP) {
                rightMin = toInt(topRightIntersectAf);
                rightMax = toInt(bottomRightIntersectAf);
            } else if (yFP == iRightFP) {
                rightMin = toInt(std::min(topRightIntersectAf, bottomRightIntersectBf));
                rightMax = toInt(std::min(bottomRightIntersectAf, topRightIntersectBf));
            } else {
                rightMin = toInt(bottomRightIntersectBf);
                rightMax = toInt(topRightIntersectBf);
            }
            rightMin = qBound(clipRect.left(), rightMin, clipRect.right());
            rightMax = qBound(clipRect.left(), rightMax, clipRect.right());

            // In a thin or steeply slanted shape both sides can share columns. The limits are made
            // consistent, so that the first loop stops at the shape's right end and deals with the
            // shared columns.
            if (leftMax > rightMax)
                leftMax = rightMax;
            if (rightMin < leftMin)
                rightMin = leftMin;

            const Fixed rowHeight = rowBottom - rowTop;
            // The next row lies a page or more further on: asked for while this one is painted.
            if (yFP < lastRowFP)
                __builtin_prefetch(m_bits + (y + 1) * m_bytesPerLine + qsizetype(leftMin) * 4, 1);
            // A pixel holding the colour already keeps it: its coverage need not be worked out.
            const quint32 *pixels = reinterpret_cast<const quint32 *>(m_bits + y * m_bytesPerLine);
            // Sound only under m_settles, as a blend could otherwise shift even an equal pixel by
            // one.
            const auto settled = [&](int x) {
                return m_settles && pixels[x] == m_color;
            };
            int x = leftMin;
            while (x <= leftMax) {
                if (settled(x)) {
                    ++x;
                    continue;
                }
                // Gathers the pixel's area outside the shape, edge by edge, each over its own part
                // of the row.
                Fixed excluded = 0;
                if (yFP <= iLeftFP && rowBottomLeft > rowTop)
                    excluded += leftOfEdge(x, rowTop, rowBottomLeft, bottomLeftIntersectAf,
                                           topLeftIntersectAf, topLeftSlopeFP, invTopLeftSlopeFP);
                if (yFP >= iLeftFP && rowBottom > rowTopLeft)
                    excluded += leftOfEdge(x, rowTopLeft, rowBottom, topLeftIntersectBf,
                                           bottomLeftIntersectBf, bottomLeftSlopeFP,
                                           invBottomLeftSlopeFP);
                // The right side reaches this column too. What lies beyond an edge is the height
                // of its part less the area left of it.
                if (x >= rightMin) {
                    if (yFP <= iRightFP && rowBottomRight > rowTop)
                        excluded += (rowBottomRight - rowTop)
                            - leftOfEdge(x, rowTop, rowBottomRight, topRightIntersectAf,
                                         bottomRightIntersectAf, topRightSlopeFP,
                                         invTopRightSlopeFP);
                    if (yFP >= iRightFP && rowBottom > rowTopRight)
                        excluded += (rowBottom - rowTopRight)
                            - leftOfEdge(x, rowTopRight, rowBottom, bottomRightIntersectBf,
                                         topRightIntersectBf, bottomRightSlopeFP,
                                         invBottomRightSlopeFP);
                }
                // A full row with 0.25 excluded gives 255 * 0.75 = 191.25, cut to 191.
                blend(x, 1, y, toInt(255 * (rowHeight - excluded)));
                ++x;
            }
            // No edge crosses the columns between the two sides, so one span takes them at the
            // row's height. If the sides overlapped, x is already past rightMin and the last loop
            // goes on from there, so no pixel is blended twice.
            if (x < rightMin) {
                blend(x, rightMin - x, y, toInt(255 * rowHeight));
                x = rightMin;
            }
            // The left side ended before these columns, so only the right edges take area away.
            while (x <= rightMax) {
                if (settled(x)) {
                    ++x;
                    continue;
                }
                Fixed excluded = 0;
                if (yFP <= iRightFP && rowBottomRight > rowTop)
                    excluded += (rowBottomRight - rowTop)
                        - leftOfEdge(x, rowTop, rowBottomRight, topRightIntersectAf,
                                     bottomRightIntersectAf, topRightSlopeFP, invTopRightSlopeFP);
                if (yFP >= iRightFP && rowBottom > rowTopRight)
                    excluded += (rowBottom - rowTopRight)
                        - leftOfEdge(x, rowTopRight, rowBottom, bottomRightIntersectBf,
                                     topRightIntersectBf, bottomRightSlopeFP,
                                     invBottomRightSlopeFP);
                blend(x, 1, y, toInt(255 * (rowHeight - excluded)));
                ++x;
            }
        }

        // Moves the edges on by one row. A lower edge whose corner is still ahead is stepped too,
        // without effect, as its corner's row sets it afresh.
        leftIntersectAf += topLeftSlopeFP;
        leftIntersectBf += bottomLeftSlopeFP;
        rightIntersectAf += topRightSlopeFP;
        rightIntersectBf += bottomRightSlopeFP;
        topLeftIntersectAf = leftIntersectAf;
        topRightIntersectAf = rightIntersectAf;

        yFP += fixedOne;
        rowTop = yFP;
    }
}
