#include "platform/graphics/RowFill.h"

#include "platform/graphics/BezierPath.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// A long S-curve from a parent to a far child, as the relation lines of a big map run.
QPainterPath longCurve(double width, Qt::PenJoinStyle join, Qt::PenCapStyle cap,
                       const QList<qreal> &dashes = {})
{
    QPainterPath curve;
    curve.moveTo(13.3, -2040.7);
    curve.cubicTo(160.2, -2040.7, 90.1, 3020.4, 231.9, 3020.4);
    curve.lineTo(260.4, 3020.4);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(join);
    stroker.setCapStyle(cap);
    stroker.setCurveThreshold(0.25);
    if (!dashes.isEmpty())
        stroker.setDashPattern(dashes);
    return stroker.createStroke(curve);
}

// A tapered line's outline: wide at the parent, narrow at the child, flattened to a polygon.
QPainterPath taperedOutline()
{
    QPainterPath outline;
    const int steps = 40;
    QList<QPointF> left;
    QList<QPointF> right;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF centre(20 + 300 * t * t, -3000 + 6500 * t);
        const double half = 6 * (1 - t) + 0.5;
        left.append(centre - QPointF(half, 0));
        right.prepend(centre + QPointF(half, 0));
    }
    outline.moveTo(left.first());
    for (const QPointF &point : left.mid(1) + right)
        outline.lineTo(point);
    outline.closeSubpath();
    return outline;
}

struct Case
{
    const char *name;
    std::function<QPainterPath()> path;
    QTransform transform;
    QColor color;
};

QImage background(const QSize &size)
{
    // Something under the shape, so that the blending of partly covered pixels shows.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = (x + y) % 3 == 0 ? qRgba(30, 200, 90, 255) : qRgba(0, 0, 0, 0);
    }
    return image;
}

} // namespace

// A band of a picture filled through fillPathOnRows holds the pixels Qt's own fill gives it, for
// long thick, tapered, dashed and curved outlines crossing the band's rows at several places.
TEST(RowFill, FillsLongOutlinesPixelForPixelAsQtDoes)
{
    const QList<Case> cases {
        {"thick round-joined curve", [] { return longCurve(7.5, Qt::RoundJoin, Qt::RoundCap); },
         QTransform(), QColor(40, 60, 200)},
        {"hairline-thin curve at a scale",
         [] { return longCurve(0.8, Qt::MiterJoin, Qt::FlatCap); },
         QTransform::fromScale(1.37, 1.37), QColor(200, 0, 0)},
        {"dashed curve",
         [] {
             return longCurve(3, Qt::MiterJoin, Qt::FlatCap, {3.06, 3.06});
         },
         QTransform::fromScale(0.75, 0.75), QColor(0, 0, 0)},
        {"tapered outline", taperedOutline, QTransform::fromTranslate(0.3, 0.7),
         QColor(120, 90, 10)},
        {"tapered outline, odd-even",
         [] {
             QPainterPath path = taperedOutline();
             path.addRect(QRectF(5, -4000, 30, 9000));
             path.setFillRule(Qt::OddEvenFill);
             return path;
         },
         QTransform::fromScale(2, 2), QColor(10, 10, 10)},
    };
    const QSize size(420, 61);
    for (const Case &test : cases) {
        int drawn = 0;
        for (const double top : {-2100.0, -7.5, 0.0, 333.25, 1200.0, 3015.0}) {
            SCOPED_TRACE(testing::Message() << test.name << ", band at " << top);
            const QPainterPath path = test.path();
            QImage expected = background(size);
            QImage actual = expected.copy();
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(0, -top);
                painter.setTransform(test.transform, true);
                painter.fillPath(path, test.color);
            }
            {
                QPainter painter(&actual);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(0, -top);
                painter.setTransform(test.transform, true);
                if (!fillPathOnRows(painter, path, test.color))
                    painter.fillPath(path, test.color);
            }
            int differing = 0;
            for (int y = 0; y < size.height(); ++y)
                differing += std::memcmp(expected.constScanLine(y), actual.constScanLine(y),
                                         size_t(size.width()) * 4)
                    != 0;
            EXPECT_EQ(differing, 0);
            drawn += expected != background(size);
        }
        // The shape really crosses most of the bands.
        EXPECT_GE(drawn, 4) << test.name;
    }
}

// The tapered line to a far child of a wide row lies within the picture's rows but crosses tens
// of thousands of columns, past the 32,767 of a 16-bit span, or far beyond both sides of a tile
// of the picture: it is filled here, as Qt fills it.
TEST(RowFill, FillsWideFlatOutlinesPixelForPixelAsQtDoes)
{
    QPainterPath outline;
    const int steps = 300;
    QList<QPointF> upper;
    QList<QPointF> lower;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF centre(39000.3 - 38500 * t, 3.4 + 30 * t * t * (3 - 2 * t));
        const double half = 5 * (1 - t) + 0.5;
        upper.append(centre - QPointF(0, half));
        lower.prepend(centre + QPointF(0, half));
    }
    outline.moveTo(upper.first());
    for (const QPointF &point : upper.mid(1) + lower)
        outline.lineTo(point);
    outline.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(1.5);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath stroke = stroker.createStroke(outline);
    const QColor color(40, 60, 200);
    for (const auto &[size, left] :
         {std::pair(QSize(40000, 44), 0.0), {QSize(3000, 44), 20000.0}}) {
        SCOPED_TRACE(testing::Message() << size.width() << " columns from " << left);
        QImage expected = background(size);
        QImage actual = expected.copy();
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-left, 0);
            painter.fillPath(outline, color);
            painter.fillPath(stroke, color);
        }
        {
            QPainter painter(&actual);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-left, 0);
            EXPECT_TRUE(fillPathOnRows(painter, outline, color));
            EXPECT_TRUE(fillPathOnRows(painter, stroke, color));
        }
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            differing += std::memcmp(expected.constScanLine(y), actual.constScanLine(y),
                                     size_t(size.width()) * 4)
                != 0;
        EXPECT_EQ(differing, 0);
        EXPECT_NE(expected, background(size));
    }
}

// Only painters whose fill it reproduces exactly take it: the caller fills the others itself.
TEST(RowFill, LeavesPaintersItCannotMatchToTheCaller)
{
    const QPainterPath path = taperedOutline();
    QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto accepted = [&](const std::function<void(QPainter &)> &setUp, const QColor &color) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        setUp(painter);
        return fillPathOnRows(painter, path, color);
    };
    EXPECT_TRUE(accepted([](QPainter &) {}, Qt::black));
    EXPECT_FALSE(accepted([](QPainter &) {}, QColor(0, 0, 0, 128)));
    EXPECT_FALSE(accepted([](QPainter &p) { p.setClipRect(0, 0, 50, 50); }, Qt::black));
    EXPECT_FALSE(accepted([](QPainter &p) { p.setOpacity(0.5); }, Qt::black));
    EXPECT_FALSE(accepted([](QPainter &p) { p.rotate(10); }, Qt::black));
    EXPECT_FALSE(
        accepted([](QPainter &p) { p.setRenderHint(QPainter::Antialiasing, false); }, Qt::black));
    EXPECT_FALSE(accepted(
        [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, Qt::black));
    // A shape within the device's rows costs Qt no more: it stays with Qt.
    EXPECT_FALSE(accepted(
        [](QPainter &p) {
            p.translate(0, 20);
            p.scale(0.005, 0.005);
        },
        Qt::black));
    QImage other(100, 50, QImage::Format_RGB32);
    QPainter painter(&other);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(fillPathOnRows(painter, path, Qt::black));
}
