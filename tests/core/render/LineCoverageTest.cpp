#include "core/render/LineCoverage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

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
};

QImage paint(const Case &c, bool hold, qsizetype *leftOut)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(3.3, -1.7);
    painter.scale(c.zoom, c.zoom);
    LineCoverage coverage;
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
        coverage.coverLater(c.filledAfter);
    *leftOut = coverage.stop();
    if (!c.filledAfter.isEmpty())
        painter.fillRect(c.filledAfter, QColor(190, 240, 255));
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
