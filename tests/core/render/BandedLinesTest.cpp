/*
 * Draws sets of pen lines twice on equal canvases, once through drawLinesInBands and once with
 * plain QPainter calls, and compares the two pictures pixel by pixel. A case bundles pens, lines,
 * zoom, offset, clip and window, and one painting helper sets up the painter from it for both
 * routes, so a difference can come only from the way the lines are drawn. The comparison runs
 * under a thread limit of 1 and then 4, and the limit is set back to 0 afterwards. A second test
 * checks that unsupported transforms return false and leave the picture untouched.
 */
#include "core/render/BandedLines.h"

#include "core/support/Parallel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// QPen itself starts with square caps, which reach half a pen width past the end points; the flat
// default here ends lines at their end points unless a case asks otherwise.
QPen pen(const QColor &color, double width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen made(color, width);
    made.setCapStyle(cap);
    return made;
}

// Lines from the top edge to the bottom one, slanted by the shift.
QList<QLineF> fan(int count, double left, double step, double shift)
{
    // The ends at y -5 and 205 lie outside the 200 pixel rows, so at zoom 1 without an offset the
    // lines cross the whole height. For example fan(60, 5, 4.7, 60) starts with (5, -5) to (65,
    // 205); a negative step or shift runs leftwards.
    QList<QLineF> lines;
    for (int i = 0; i < count; ++i)
        lines.append(QLineF(left + i * step, -5, left + i * step + shift, 205));
    return lines;
}

// Short lines all over the picture, each a few pixels from the last.
QList<QLineF> scattered(int seed)
{
    QList<QLineF> lines;
    // The remainders spread the starts without random numbers, so runs are repeatable. With seed
    // 1, i = 8 gives x = 307 % 290 + 0.3 = 17.3 and y = 453 % 190 + 0.7 = 73.7, and the line ends
    // at (20.3, 76.7).
    for (int i = 0; i < 120; ++i) {
        const double x = (i * 37 + seed * 11) % 290 + 0.3 * seed;
        const double y = (i * 53 + seed * 29) % 190 + 0.7;
        lines.append(QLineF(x, y, x + 3 + (i + seed) % 9, y + 1 + (i * 7) % 6));
    }
    return lines;
}

// The cases use designated initializers, which must follow the order of these fields; a field left
// out takes the default given here.
struct Case
{
    const char *name;
    std::vector<PenLines> runs;
    double zoom = 1;
    QPointF offset {};
    QRect area {0, 0, 300, 200}; // device pixels
    QRectF clip {}; // logical; none when empty
    int bands = 4;
    bool antialiased = true;
    QPoint windowOrigin {}; // the painter's window moves the picture by whole pixels
};

QImage paint(const Case &c, bool banded)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 245, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
    // The window has the image's size, so it moves without scaling: logical point windowOrigin
    // lands on pixel (0, 0).
    painter.setWindow(QRect(c.windowOrigin, image.size()));
    painter.translate(c.offset);
    painter.scale(c.zoom, c.zoom);
    // Set after translate and scale, so the rectangle is in the same coordinates as the lines.
    if (!c.clip.isEmpty())
        painter.setClipRect(c.clip);
    if (banded) {
        EXPECT_TRUE(drawLinesInBands(painter, c.area, c.runs, c.bands));
    } else {
        // The direct route has to limit itself to the area, which is in device pixels. With the
        // world transform out of the way only the window's shift remains, so adding windowOrigin
        // cancels it: an area at (30, 0) with origin (-23, 17) becomes (7, 17), which lands on
        // pixel (30, 0) again. The transform must be back before the lines are drawn.
        const QTransform transform = painter.transform();
        painter.setWorldTransform(QTransform());
        painter.setClipRect(c.area.translated(c.windowOrigin),
                            c.clip.isEmpty() ? Qt::ReplaceClip : Qt::IntersectClip);
        painter.setTransform(transform);
        for (const PenLines &run : c.runs) {
            painter.setPen(run.pen);
            painter.drawLines(run.lines);
        }
    }
    return image;
}

// Lines drawn band by band on several threads come out as the lines drawn directly, up to
// rounding.
TEST(BandedLinesTest, DrawsTheLinesAsDrawnDirectly)
{
    const QColor red(220, 30, 30), blue(20, 60, 200), green(30, 160, 60);
    const Case cases[] = {
        {.name = "thin slanted lines crossing every band border",
         .runs = {{pen(red, 1), fan(60, 5, 4.7, 60)}}},
        {.name = "several pens in order, later lines over earlier ones",
         .runs
         = {{pen(red, 2), fan(30, 10, 9, 40)},
            {pen(blue, 1.5), fan(30, 280, -9, -60)},
            {pen(green, 3, Qt::SquareCap), {QLineF(0, 100, 300, 101), QLineF(0, 40, 300, 160)}},
            {pen(red, 1), {QLineF(150, -10, 150, 210), QLineF(-10, 99.5, 310, 99.5)}}}},
        {.name = "wide square-capped lines zoomed in at a fractional offset",
         .runs = {{pen(blue, 2.5, Qt::SquareCap), fan(8, 3, 9, 30)},
                  {pen(red, 1.2), fan(10, 70, 3, -40)}},
         .zoom = 3.1,
         .offset = QPointF(-7.3, -60.6)},
        {.name = "lines thinner than a pixel, zoomed out",
         .runs
         = {{pen(green, 1.5), fan(120, -200, 9, 300)}, {pen(blue, 2), fan(60, -100, 15, -150)}},
         .zoom = 0.3,
         .offset = QPointF(40.2, 60.7)},
        {.name = "a clipped painter",
         .runs = {{pen(red, 2), fan(40, 0, 7.5, 30)}, {pen(blue, 1), fan(40, 290, -7, -30)}},
         .offset = QPointF(0.5, 0.25),
         .clip = QRectF(37.5, 21.2, 181.3, 127.9)},
        {.name = "an area smaller than the picture, more bands than threads",
         .runs = {{pen(red, 1.7), fan(50, 0, 6, 20)},
                  {pen(QColor(0, 0, 0, 120), 4), fan(10, 20, 25, 50)}},
         .area = {33, 17, 211, 151},
         .bands = 13},
        {.name = "a painter whose window moves the picture",
         .runs = {{pen(blue, 1.3), fan(50, 0, 6, -40)}, {pen(green, 2.2), fan(20, 30, 12, 70)}},
         .zoom = 1.7,
         .offset = QPointF(-20.4, -30.1),
         .area = {30, 0, 250, 170},
         .windowOrigin = QPoint(-23, 17)},
        {.name = "short wide lines that start and end inside the bands",
         .runs = {{pen(green, 2.5, Qt::SquareCap), scattered(0)},
                  {pen(red, 1.5), scattered(1)},
                  {pen(blue, 4), scattered(2)}}},
        {.name = "translucent lines over each other, without antialiasing",
         .runs = {{pen(QColor(200, 0, 0, 128), 3), fan(40, 0, 7, 50)},
                  {pen(QColor(0, 0, 200, 90), 5), fan(40, 290, -7, -50)}},
         .bands = 5,
         .antialiased = false},
    };
    for (const int threads : {1, 4}) {
        setParallelThreadLimit(threads);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            const QImage banded = paint(c, true);
            const QImage direct = paint(c, false);
            int largest = 0;
            int inked = 0;
            for (int y = 0; y < direct.height(); ++y) {
                for (int x = 0; x < direct.width(); ++x) {
                    const QRgb a = banded.pixel(x, y);
                    const QRgb b = direct.pixel(x, y);
                    // Counts pixels that differ from the background in the direct picture, so that
                    // two empty pictures cannot pass as equal.
                    inked += b != qRgb(250, 245, 235);
                    largest = std::max({largest, std::abs(qRed(a) - qRed(b)),
                                        std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                }
            }
            EXPECT_GT(inked, 2000);
            // A band steps its lines from where they enter it: a few levels at the edges of
            // antialiased lines. A band drawn twice, left out or out of order differs far more.
            EXPECT_LE(largest, 6);
        }
    }
    setParallelThreadLimit(0);
}

// A transform that turns lines, or device pixels finer than the painter's, is left to the caller.
TEST(BandedLinesTest, RefusesTransformsItCannotLayOver)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.rotate(10);
    const std::vector<PenLines> runs {{pen(Qt::black, 1), {QLineF(0, 0, 90, 90)}}};
    EXPECT_FALSE(drawLinesInBands(painter, image.rect(), runs, 2));
    painter.resetTransform();
    // Fifty logical units over 100 pixels make a unit two pixels wide. The rotation was reset
    // first, so this refusal comes from the window alone.
    painter.setWindow(0, 0, 50, 50);
    EXPECT_FALSE(drawLinesInBands(painter, image.rect(), runs, 2));
    painter.end();
    // Under the second transform the black diagonal would run through this pixel, so white shows
    // that the refused call drew nothing there.
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
}

} // namespace
