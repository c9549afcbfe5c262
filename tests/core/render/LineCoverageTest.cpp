#include "core/render/LineCoverage.h"
#include "core/support/Parallel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

struct Stroke
{
    QLineF line;
    double width;
    Qt::PenCapStyle cap;
    QColor color;
};

struct Case
{
    const char *name;
    std::function<QList<Stroke>()> strokes;
    QRectF filledAfter; // an opaque area painted over the lines; empty for none
    double zoom;
    qsizetype minLeftOut;
    qsizetype maxLeftOut;
    double cornerRadius = 0; // of the area filled later
};

void fillLater(QPainter &painter, const QRectF &area, double cornerRadius)
{
    const QColor fill(190, 240, 255);
    if (cornerRadius <= 0) {
        painter.fillRect(area, fill);
        return;
    }
    QPainterPath path;
    path.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.fillPath(path, fill);
}

QImage paint(const Case &c, bool hold, qsizetype *leftOut, size_t holdLimit = 0, int stripRows = 0,
             qint64 stripSteps = 0)
{
    QImage image(300, 203, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(3.3, -1.7);
    painter.scale(c.zoom, c.zoom);
    LineCoverage coverage;
    if (holdLimit > 0)
        coverage.setHoldLimit(holdLimit);
    if (stripRows > 0)
        coverage.setStrips(stripRows, stripSteps);
    if (hold)
        coverage.start(painter);
    for (const Stroke &stroke : c.strokes()) {
        QPen pen(stroke.color, stroke.width);
        pen.setCapStyle(stroke.cap);
        if (!coverage.hold(painter, {stroke.line}, pen)) {
            painter.setPen(pen);
            painter.drawLines(QList<QLineF> {stroke.line});
        }
    }
    if (!c.filledAfter.isEmpty())
        coverage.coverLater(c.filledAfter, c.cornerRadius);
    *leftOut = coverage.stop();
    if (!c.filledAfter.isEmpty())
        fillLater(painter, c.filledAfter, c.cornerRadius);
    return image;
}

const QColor colors[] = {QColor(255, 0, 0), QColor(255, 153, 0), QColor(0, 204, 255)};

// Lines held back and painted together leave out exactly those that would not change a pixel.
TEST(LineCoverageTest, LeavesOutOnlyLinesThatChangeNoPixel)
{
    const Case cases[] = {
        // Each copy darkens the edges at its ends again.
        {"one line many times",
         [] {
             return QList<Stroke>(40, {{{20.3, 10.6}, {25.1, 180.2}}, 3, Qt::FlatCap, colors[0]});
         },
         {},
         1,
         0,
         0},
        {"a fan of lines a fraction of a pixel apart, colour by colour",
         [] {
             QList<Stroke> strokes;
             for (int i = 0; i < 300; ++i)
                 strokes.append(
                     {{{150, 0}, {40 + i * 0.07, 200}}, 2, Qt::FlatCap, colors[i / 100]});
             return strokes;
         },
         {},
         1,
         0,
         300},
        {"a narrow line under a wide one painted later",
         [] {
             return QList<Stroke> {{{{100, 20}, {110, 180}}, 2, Qt::SquareCap, colors[0]},
                                   {{{100, 20}, {110, 180}}, 9, Qt::SquareCap, colors[1]}};
         },
         {},
         1,
         1,
         1},
        {"a wide line under a narrow one is painted",
         [] {
             return QList<Stroke> {{{{50, 20}, {250, 150}}, 9, Qt::FlatCap, colors[0]},
                                   {{{50, 20}, {250, 150}}, 2, Qt::FlatCap, colors[1]}};
         },
         {},
         1,
         0,
         0},
        {"lines under an area filled later, and lines crossing its edge",
         [] {
             QList<Stroke> strokes;
             for (int i = 0; i < 20; ++i)
                 strokes.append(
                     {{{60.0 + i * 5, 40}, {62.0 + i * 5, 120}}, 2, Qt::FlatCap, colors[i % 3]});
             return strokes;
         },
         {70, 30, 60.5, 100},
         1,
         8,
         12},
        {"lines under areas filled later, zoomed in",
         [] {
             QList<Stroke> strokes;
             for (int i = 0; i < 20; ++i)
                 strokes.append(
                     {{{10 + i * 0.3, 12}, {11 + i * 0.3, 30}}, 1, Qt::FlatCap, colors[i % 3]});
             return strokes;
         },
         {5, 10, 30, 25},
         4,
         20,
         20},
        {"lines under the rounded ends of an area filled later",
         [] {
             QList<Stroke> strokes;
             for (int i = 0; i < 30; ++i)
                 strokes.append(
                     {{{41.0 + i * 0.7, 30}, {41.5 + i * 0.7, 90}}, 2, Qt::FlatCap, colors[i % 3]});
             return strokes;
         },
         {40, 20, 160, 80},
         1,
         1,
         12,
         40},
        {"a pile of nearly upright lines, each beside the one before and longer",
         [] {
             QList<Stroke> strokes;
             for (int i = 0; i < 40; ++i)
                 strokes.append(
                     {{{100 + (i % 8) * 0.5, 60.0 - i}, {100.1 + (i % 8) * 0.5, 140.0 + i}},
                      2,
                      Qt::FlatCap,
                      colors[0]});
             return strokes;
         },
         {},
         1,
         16,
         32},
        {"lines thinner than a pixel",
         [] {
             return QList<Stroke>(10, {{{20, 10}, {200, 150}}, 0.5, Qt::FlatCap, colors[2]});
         },
         {},
         1,
         0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype leftOut = 0;
        qsizetype none = 0;
        const QImage held = paint(c, true, &leftOut);
        const QImage direct = paint(c, false, &none);
        EXPECT_EQ(none, 0);
        EXPECT_GE(leftOut, c.minLeftOut);
        EXPECT_LE(leftOut, c.maxLeftOut);
        EXPECT_TRUE(held == direct);
        // Painting what is held whenever a few pieces are held leaves out less, never a pixel.
        qsizetype fewer = 0;
        EXPECT_TRUE(paint(c, true, &fewer, 7) == direct);
        EXPECT_LE(fewer, leftOut);
    }
}

struct ViewCase
{
    const char *name;
    std::function<QList<Stroke>()> strokes;
    QList<QRectF> filledAfter; // rounded to half their height, as the topics of a column
    double zoom;
    qsizetype minLeftOut;
};

// Lines under a column of topics, stacked so that each overlaps the next a little.
QList<QRectF> topicColumn(double left, double top, int count)
{
    QList<QRectF> topics;
    for (int i = 0; i < count; ++i)
        topics.append(QRectF(left, top + i * 18, 90, 20));
    return topics;
}

QImage paintForView(const ViewCase &c, bool held, qsizetype *leftOut)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(3.3, -1.7);
    painter.scale(c.zoom, c.zoom);
    LineCoverage coverage;
    if (held) {
        coverage.start(painter, true);
        for (const QRectF &area : c.filledAfter)
            coverage.coverLater(area, area.height() / 2);
    }
    for (const Stroke &stroke : c.strokes()) {
        QPen pen(stroke.color, stroke.width);
        pen.setCapStyle(stroke.cap);
        if (!coverage.hold(painter, {stroke.line}, pen)) {
            painter.setPen(pen);
            painter.drawLines(QList<QLineF> {stroke.line});
        }
    }
    *leftOut = coverage.stop();
    for (const QRectF &area : c.filledAfter)
        fillLater(painter, area, area.height() / 2);
    return image;
}

// The view's cheaper lines come out where the exact ones are, with their weight: pixels differ by
// a few levels at most, and each row and each column holds the same ink.
TEST(LineCoverageTest, ViewPaintsLinesOnlyWhereTopicsLeaveThemOpen)
{
    const auto fan = [](double left, double spread) {
        QList<Stroke> strokes;
        for (int i = 0; i < 200; ++i)
            strokes.append({{{left + i * spread * 0.3, -10}, {left + i * spread, 210}},
                            2,
                            Qt::FlatCap,
                            colors[i / 100]});
        return strokes;
    };
    const ViewCase cases[] = {
        {"a fan of lines a fraction of a pixel apart under a column of topics",
         [&] { return fan(50, 0.05); }, topicColumn(15, -5, 12), 1, 190},
        {"the fan along the rounded ends of the topics", [&] { return fan(18, 0.05); },
         topicColumn(15, -5, 12), 1, 0},
        {"the fan thinner than a pixel, zoomed out", [&] { return fan(20, 0.05); },
         topicColumn(15, -5, 40), 0.25, 0},
        {"the fan eight pixels wide, zoomed in", [&] { return fan(50, 0.01); },
         topicColumn(15, -5, 4), 4, 190},
        {"the fan eight pixels wide along the rounded ends", [&] { return fan(18, 0.01); },
         topicColumn(15, -5, 4), 4, 0},
        {"slanted wide lines cut between the topics",
         [] {
             QList<Stroke> strokes;
             for (int i = 0; i < 30; ++i)
                 strokes.append(
                     {{{i * 2.0, -10}, {i * 2.0 + 95, 210}}, 3, Qt::FlatCap, colors[i % 3]});
             return strokes;
         },
         topicColumn(10, -5, 12) + topicColumn(60, 4, 12), 2, 0},
        {"so many lines in three colours that several threads cut and draw them",
         [] {
             QList<Stroke> strokes;
             // Each line lies over nine of other colours drawn before it.
             for (int i = 0; i < 3000; ++i)
                 strokes.append({{{10 + i % 300 * 0.9, -10}, {290 - i % 300 * 0.7, 210}},
                                 1.5,
                                 Qt::FlatCap,
                                 colors[i / 1000]});
             return strokes;
         },
         topicColumn(120, -5, 12), 1, 500},
        {"steep and flat lines crossing topics, square ends",
         [] {
             QList<Stroke> strokes;
             for (int i = 0; i < 12; ++i) {
                 strokes.append(
                     {{{10.0 + i * 20, 5}, {30.0 + i * 17, 195}}, 3, Qt::SquareCap, colors[i % 3]});
                 strokes.append({{{5, 10.0 + i * 15}, {290, 30.0 + i * 13}},
                                 1.5,
                                 Qt::FlatCap,
                                 colors[(i + 1) % 3]});
             }
             return strokes;
         },
         topicColumn(40, 20, 8) + topicColumn(170, 0, 10), 1, 0},
        {"the fan under a pile of topics at one place and a column", [&] { return fan(50, 0.05); },
         [] {
             QList<QRectF> pile;
             for (int i = 0; i < 300; ++i)
                 pile.append(QRectF(15 + i % 3, -5, 90 - i % 5, 20));
             return pile + topicColumn(15, 13, 11);
         }(),
         1, 190},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype leftOut = 0;
        qsizetype none = 0;
        const QImage view = paintForView(c, true, &leftOut);
        const QImage exact = paintForView(c, false, &none);
        EXPECT_GE(leftOut, c.minLeftOut);
        int largest = 0;
        QList<double> rows(view.height(), 0.0);
        QList<double> columns(view.width(), 0.0);
        QList<double> exactRows(view.height(), 0.0);
        QList<double> exactColumns(view.width(), 0.0);
        int inked = 0;
        for (int y = 0; y < view.height(); ++y) {
            for (int x = 0; x < view.width(); ++x) {
                const QRgb a = view.pixel(x, y);
                const QRgb b = exact.pixel(x, y);
                largest
                    = std::max({largest, std::abs(qRed(a) - qRed(b)),
                                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                const double ink = 3 * 255 - qRed(a) - qGreen(a) - qBlue(a);
                const double exactInk = 3 * 255 - qRed(b) - qGreen(b) - qBlue(b);
                inked += exactInk > 0;
                rows[y] += ink;
                columns[x] += ink;
                exactRows[y] += exactInk;
                exactColumns[x] += exactInk;
            }
        }
        EXPECT_GT(inked, 1000);
        EXPECT_LE(largest, 12);
        for (int y = 0; y < view.height(); ++y)
            EXPECT_NEAR(rows[y], exactRows[y], 0.02 * exactRows[y] + 16) << "row " << y;
        for (int x = 0; x < view.width(); ++x)
            EXPECT_NEAR(columns[x], exactColumns[x], 0.02 * exactColumns[x] + 16) << "column " << x;
    }
}

// Short pieces of many long lines, as a picture's lines reach the painter, crossing each other,
// the strips' edges and an area filled later.
QList<Stroke> piecesOfLongLines()
{
    QList<Stroke> strokes;
    const double widths[] = {0.6, 1.4, 2, 3.5};
    for (int i = 0; i < 60; ++i) {
        const QPointF from(20 + i * 4.1, -5 + (i % 7) * 0.37);
        const QPointF to(150 + (i % 11) * 1.7, 215.3);
        const int pieces = 23;
        for (int k = 0; k < pieces; ++k) {
            const QLineF piece(from + (to - from) * k / pieces,
                               from + (to - from) * (k + 1) / pieces);
            strokes.append({piece, widths[i % 4], i % 3 == 0 ? Qt::SquareCap : Qt::FlatCap,
                            colors[(i / 4) % 3]});
        }
    }
    return strokes;
}

// Pieces of long steep lines lying hundreds deep where they cross, as the lines from a column of
// parents to their far children: each is hidden in some rows and shows in others.
QList<Stroke> piecesOfDeepLines()
{
    QList<Stroke> strokes;
    for (int i = 0; i < 240; ++i) {
        const QPointF from(60 + (i % 40) * 0.9, -3 + (i % 5) * 0.31);
        const QPointF to(140 + (i % 17) * 2.3 - i * 0.05, 207.6);
        const int pieces = 9;
        for (int k = 0; k < pieces; ++k) {
            const QLineF piece(from + (to - from) * k / pieces,
                               from + (to - from) * (k + 1) / pieces);
            strokes.append({piece, i % 2 == 0 ? 1.7 : 2.6, i % 5 == 0 ? Qt::SquareCap : Qt::FlatCap,
                            colors[i % 3]});
        }
    }
    return strokes;
}

QList<Stroke> piecesOfWideLines()
{
    QList<Stroke> strokes = piecesOfLongLines();
    strokes.removeIf([](const Stroke &stroke) { return stroke.width < 1; });
    return strokes;
}

// Held lines of a picture painted strip by strip on the helper threads leave out the same lines
// and give the same pixels as painting them in one go.
TEST(LineCoverageTest, StripsOfAPictureEqualThePictureInOneGo)
{
    setParallelThreadLimit(4);
    const Case cases[] = {
        {"pieces of long lines", piecesOfLongLines, {}, 1, 0, 1000},
        {"pieces under an area filled later", piecesOfLongLines, {90, 60, 120, 70.5}, 1, 1, 1000},
        {"pieces zoomed out", piecesOfLongLines, {90, 60, 120, 70.5}, 0.83, 1, 1000},
        // Only pens wider than a pixel: no strip needs Qt's painter.
        {"pieces of wide lines", piecesOfWideLines, {90, 60, 120, 70.5}, 1.7, 1, 1000},
        {"pieces of lines lying many deep", piecesOfDeepLines, {110, 90, 60, 30.5}, 1, 200, 2160},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype inOneGo = 0;
        const QImage whole = paint(c, true, &inOneGo, 0, 64, std::numeric_limits<qint64>::max());
        qsizetype none = 0;
        EXPECT_TRUE(whole == paint(c, false, &none));
        // Strips of 8 rows: every line crosses many, more than strips take.
        for (int rows : {8, 64, 96}) {
            qsizetype inStrips = 0;
            EXPECT_TRUE(paint(c, true, &inStrips, 0, rows, 0) == whole) << rows;
            EXPECT_EQ(inStrips, inOneGo);
            EXPECT_GE(inStrips, c.minLeftOut);
            // Held a few at a time: each batch is painted while the next is held.
            for (size_t limit : {1, 37}) {
                qsizetype inBatches = 0;
                EXPECT_TRUE(paint(c, true, &inBatches, limit, rows, 0) == whole)
                    << rows << " rows, " << limit << " held";
            }
        }
    }
    setParallelThreadLimit(0);
}

// A long line as the painter cuts it: segments in equal parts, only some of them painted where
// the line is cut to a band of the picture.
struct PartedLine
{
    std::vector<LineCoverage::Parts> segments;
    double width;
    Qt::PenCapStyle cap;
    QColor color;
};

// The line of each part, worked out here: the parts' ends at equal steps along the segment, each
// part lengthened by half the pen's width where the line goes on.
QList<QLineF> partLines(const LineCoverage::Parts &parts, double width)
{
    QList<QLineF> lines;
    const QPointF a = parts.segment.p1();
    const QPointF b = parts.segment.p2();
    const auto end = [&](qint32 k) {
        return k <= 0 ? a : k >= parts.count ? b : a + (double(k) / parts.count) * (b - a);
    };
    for (qint32 k = parts.first; k < parts.last; ++k) {
        const QPointF p = end(k);
        const QPointF q = end(k + 1);
        const double length = std::hypot(q.x() - p.x(), q.y() - p.y());
        if (!(length > 0))
            continue;
        const QPointF half = (q - p) * (width / 2 / length);
        const bool before = k > parts.first || parts.joinedBefore;
        const bool after = k + 1 < parts.last || parts.joinedAfter;
        lines.append(QLineF(before ? p - half : p, after ? q + half : q));
    }
    return lines;
}

// Joined segments through the points, in parts about `step` long; the parts of each segment
// that reach the rows [top, bottom] of the line's own coordinates, as a band cuts it.
std::vector<LineCoverage::Parts> cutLine(const QList<QPointF> &points, double step, double top,
                                         double bottom)
{
    std::vector<LineCoverage::Parts> segments;
    bool open = false;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a = points.at(i - 1);
        const QPointF b = points.at(i);
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        const qint32 count = std::max(1, int(std::ceil(length / step)));
        const double dy = b.y() - a.y();
        double t0 = dy == 0 ? 0 : std::clamp((top - a.y()) / dy, 0.0, 1.0);
        double t1 = dy == 0 ? 1 : std::clamp((bottom - a.y()) / dy, 0.0, 1.0);
        if (t0 > t1)
            std::swap(t0, t1);
        if (dy == 0 && (a.y() < top || a.y() > bottom)) {
            open = false;
            continue;
        }
        const qint32 first = std::min(count - 1, int(std::floor(t0 * count)));
        const qint32 last = std::max(first + 1, std::min(count, int(std::ceil(t1 * count))));
        const bool joined = open && first == 0;
        if (joined)
            segments.back().joinedAfter = true;
        segments.push_back({QLineF(a, b), count, first, last, joined, false});
        open = last == count;
    }
    return segments;
}

// Lines from a column of parents far above the picture to children far below it, lying many deep
// where they cross, cut to the rows of the picture and beyond it; some with a bend, some with a
// zero-length segment, some thinner than a pixel, wide ones with square caps.
QList<PartedLine> linesAcrossThePicture()
{
    QList<PartedLine> lines;
    const double widths[] = {0.7, 1.6, 2.5, 4.2};
    for (int i = 0; i < 90; ++i) {
        const QPointF from(30 + (i % 9) * 3.3, -900 + i * 7.1);
        const QPointF to(150 + (i % 13) * 4.9 - i * 0.3, 1500 - i * 5.3);
        QList<QPointF> points {from};
        if (i % 4 == 1)
            points.append((from + to) / 2 + QPointF(17.5, 0));
        if (i % 6 == 2)
            points.append(points.last());
        points.append(to);
        // Every fifth line whole, the others cut to the rows around the picture.
        const bool whole = i % 5 == 0;
        lines.append({cutLine(points, 19.7 + (i % 3), whole ? -1e9 : -130, whole ? 1e9 : 760),
                      widths[i % 4], i % 7 == 3 ? Qt::SquareCap : Qt::FlatCap, colors[i % 3]});
    }
    // One line lying along a row, cut at both ends.
    lines.append({cutLine({QPointF(-400, 300.4), QPointF(700, 300.4)}, 20, -130, 760), 3,
                  Qt::FlatCap, colors[1]});
    return lines;
}

QImage paintParted(const QList<PartedLine> &lines, bool hold, double zoom, qsizetype *leftOut,
                   int stripRows = 0, size_t holdLimit = 0)
{
    QImage image(240, 630, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(2.6, 1.3);
    painter.scale(zoom, zoom);
    LineCoverage coverage;
    if (holdLimit > 0)
        coverage.setHoldLimit(holdLimit);
    if (stripRows > 0)
        coverage.setStrips(stripRows, 0);
    if (hold)
        coverage.start(painter);
    const QRectF filledAfter(60, 200, 110, 150.5);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PartedLine &line = lines.at(i);
        QPen pen(line.color, line.width);
        pen.setCapStyle(line.cap);
        // Some lines reach the batch as the lines of their parts.
        if (i % 3 == 2 || !coverage.holdParts(painter, line.segments, pen)) {
            QList<QLineF> parts;
            for (const LineCoverage::Parts &segment : line.segments)
                parts.append(partLines(segment, line.width));
            if (!coverage.hold(painter, parts, pen)) {
                painter.setPen(pen);
                painter.drawLines(parts);
            }
        }
    }
    coverage.coverLater(filledAfter, 12);
    *leftOut = coverage.stop();
    fillLater(painter, filledAfter, 12);
    return image;
}

// Long lines held as the parts of their segments come out as their parts' lines painted one by
// one, whether the strips of rows are painted on the helper threads or not, in one batch or many;
// the lines hidden under those painted later are left out.
TEST(LineCoverageTest, PartsOfLongLinesEqualTheirLinesPaintedOneByOne)
{
    const QList<PartedLine> lines = linesAcrossThePicture();
    for (const double zoom : {1.0, 0.77}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        qsizetype none = 0;
        const QImage direct = paintParted(lines, false, zoom, &none);
        EXPECT_EQ(none, 0);
        // Strips of 64 rows are too few for a part and its pen: the lines are painted in one go.
        for (const int threads : {4, 1}) {
            setParallelThreadLimit(threads);
            for (const int rows : {64, 96, 200}) {
                qsizetype leftOut = 0;
                EXPECT_TRUE(paintParted(lines, true, zoom, &leftOut, rows) == direct)
                    << threads << " threads, strips of " << rows;
                EXPECT_GT(leftOut, 0) << threads << " threads, strips of " << rows;
                qsizetype inBatches = 0;
                EXPECT_TRUE(paintParted(lines, true, zoom, &inBatches, rows, 11) == direct)
                    << threads << " threads, strips of " << rows << ", held a few at a time";
            }
        }
        setParallelThreadLimit(0);
    }
}

// A clip that is not a rectangle, or a device other than a picture, holds nothing back.
TEST(LineCoverageTest, HoldsNothingWhereThePaintedPixelsAreUnknown)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setClipRegion(QRegion(0, 0, 50, 50) + QRegion(60, 60, 10, 10));
    LineCoverage coverage;
    coverage.start(painter);
    EXPECT_FALSE(coverage.active());
    EXPECT_FALSE(coverage.hold(painter, {QLineF(0, 0, 10, 10)}, QPen(Qt::red, 3)));
    painter.setClipping(false);
    coverage.start(painter);
    EXPECT_TRUE(coverage.active());
    // A changed transform paints what is held and stops holding.
    EXPECT_TRUE(coverage.hold(painter, {QLineF(0, 0, 10, 10)}, QPen(Qt::red, 3)));
    painter.scale(2, 2);
    EXPECT_FALSE(coverage.hold(painter, {QLineF(0, 0, 10, 10)}, QPen(Qt::red, 3)));
    EXPECT_FALSE(coverage.active());
}

} // namespace
