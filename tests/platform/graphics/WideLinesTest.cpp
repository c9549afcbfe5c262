#include "platform/graphics/WideLines.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <random>

namespace {

QImage background(const QSize &size)
{
    // Something under the lines, so that the blending of partly covered pixels shows.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = (x + 2 * y) % 5 == 0 ? qRgba(30, 200, 90, 255)
                : (x + y) % 3 == 0        ? qRgba(20, 10, 60, 128)
                                          : qRgba(0, 0, 0, 0);
    }
    return image;
}

// Short pieces as a flattened curve is cut into: sub-pixel ends, every slope, flat and steep
// ones within a 64th of a pixel of level, points, and pieces reaching out of the image.
QList<QLineF> pieces(const QTransform &toLogical, std::mt19937 &random, const QSize &size)
{
    std::uniform_real_distribution<double> x(-20, size.width() + 20);
    std::uniform_real_distribution<double> y(-20, size.height() + 20);
    std::uniform_real_distribution<double> step(-32, 32);
    std::uniform_real_distribution<double> tiny(-1.0 / 64, 1.0 / 64);
    QList<QLineF> lines;
    for (int i = 0; i < 400; ++i) {
        const QPointF a(x(random), y(random));
        QPointF b = a + QPointF(step(random), step(random));
        switch (i % 8) {
        case 0:
            b.setY(a.y() + tiny(random));
            break; // level
        case 1:
            b.setX(a.x() + tiny(random));
            break; // upright
        case 2:
            b.setY(a.y());
            break;
        case 3:
            b.setX(a.x());
            break;
        case 4:
            if (i % 16 == 4)
                b = a; // a point
            break;
        case 5:
            b = a + QPointF(step(random) / 40, step(random) / 40);
            break; // very short
        default:
            break;
        }
        lines.append(toLogical.map(QLineF(a, b)));
    }
    return lines;
}

struct Case
{
    double width; // logical
    Qt::PenCapStyle cap;
    QTransform transform;
    QColor color;
};

} // namespace

// Lines painted here equal those Qt's painter draws, byte for byte, over a patterned background:
// every width, cap, slope and sub-pixel end of the table, at several scales, and painted strip
// by strip of rows as in one go.
TEST(WideLines, PaintsPiecesOfLinesByteForByteAsQtDoes)
{
    const QSize size(173, 151);
    const QList<Case> cases = {
        {1.01, Qt::FlatCap, QTransform(), QColor(200, 40, 40)},
        {1.3, Qt::FlatCap, QTransform(), QColor(10, 90, 240)},
        {1.5, Qt::SquareCap, QTransform(), QColor(0, 0, 0)},
        {2.0, Qt::FlatCap, QTransform::fromTranslate(0.37, -5.2), QColor(255, 255, 255)},
        {2.0, Qt::SquareCap, QTransform::fromTranslate(10.5, 3.25), QColor(128, 200, 30)},
        {2.7, Qt::FlatCap, QTransform(), QColor(90, 30, 130)},
        {3.2, Qt::SquareCap, QTransform::fromScale(0.83, 0.83), QColor(250, 170, 0)},
        {0.45, Qt::FlatCap, QTransform::fromScale(6, 6).translate(-3.3, 1.7), QColor(20, 120, 60)},
        {0.5, Qt::SquareCap, QTransform::fromScale(6, 6), QColor(210, 0, 110)},
        {1.0, Qt::FlatCap, QTransform::fromScale(1.7, 1.7).translate(12.1, -7.7), QColor(5, 5, 5)},
        {1.5, Qt::SquareCap, QTransform::fromScale(2.5, 2.5), QColor(0, 150, 150)},
        {6.0, Qt::FlatCap, QTransform::fromScale(0.5, 0.5), QColor(70, 70, 200)},
        {9.5, Qt::SquareCap, QTransform(), QColor(160, 80, 0)},
    };
    std::mt19937 random(77);
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << index++ << ": width " << c.width << " cap "
                                        << c.cap << " scale " << c.transform.m11());
        QPen pen(c.color, c.width, Qt::SolidLine, c.cap);
        const QList<QLineF> lines = pieces(c.transform.inverted(), random, size);

        QImage byQt = background(size);
        {
            QPainter painter(&byQt);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(c.transform);
            ASSERT_TRUE(WideLinePainter::reproduces(painter, pen));
            painter.setPen(pen);
            painter.drawLines(lines);
        }
        QImage here = background(size);
        const WideLinePainter lines1(here.bits(), here.bytesPerLine(), size, c.transform, pen);
        for (const QLineF &line : lines)
            lines1.draw(line, 0, size.height());
        QImage inStrips = background(size);
        const WideLinePainter lines2(inStrips.bits(), inStrips.bytesPerLine(), size, c.transform,
                                     pen);
        for (int from = -7; from < size.height(); from += 13) {
            for (const QLineF &line : lines)
                lines2.draw(line, from, from + 13);
        }

        int differing = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (here.pixel(x, y) != byQt.pixel(x, y) && differing++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                  << here.pixel(x, y) << " instead of " << byQt.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(std::memcmp(here.constBits(), byQt.constBits(), size_t(byQt.sizeInBytes())), 0);
        EXPECT_EQ(std::memcmp(inStrips.constBits(), byQt.constBits(), size_t(byQt.sizeInBytes())),
                  0);
    }
}

// Long lines of a big map lie deep on the same few columns, their pieces overlapping where they
// join: pixels that hold the line's colour already are left as they are, which must give what
// Qt's blending gives, also for colours whose rounding lets a pixel drift under blends of itself.
TEST(WideLines, PilesOfLinesOnTheSameColumnsComeOutAsQtPaintsThem)
{
    const QSize size(64, 120);
    const QList<QColor> colors = {
        QColor(255, 128, 192), // keeps its value under blends of itself
        QColor(255, 255, 255),
        QColor(152, 169, 173), // channels that drift by one
        QColor(20, 251, 90),
    };
    for (const QColor &color : colors) {
        for (const Qt::PenCapStyle cap : {Qt::FlatCap, Qt::SquareCap}) {
            SCOPED_TRACE(testing::Message()
                         << "colour " << color.name().toStdString() << " cap " << cap);
            const QPen pen(color, 2, Qt::SolidLine, cap);
            // Steep lines a little apart, cut into pieces that reach a pen's width into the next.
            QList<QLineF> lines;
            for (int i = 0; i < 60; ++i) {
                const double x = 20 + (i * 7 % 23) * 0.37;
                const double drift = (i % 5 - 2) * 0.011;
                for (double y = -10; y < size.height() + 10; y += 33) {
                    const QPointF a(x + drift * (y + 10), y - 1);
                    lines.append(QLineF(a, a + QPointF(drift * 35, 35)));
                }
            }
            QImage byQt = background(size);
            {
                QPainter painter(&byQt);
                painter.setRenderHint(QPainter::Antialiasing);
                ASSERT_TRUE(WideLinePainter::reproduces(painter, pen));
                painter.setPen(pen);
                painter.drawLines(lines);
            }
            QImage here = background(size);
            const WideLinePainter painter(here.bits(), here.bytesPerLine(), size, QTransform(),
                                          pen);
            for (const QLineF &line : lines)
                painter.draw(line, 0, size.height());
            EXPECT_EQ(std::memcmp(here.constBits(), byQt.constBits(), size_t(byQt.sizeInBytes())),
                      0);
            // Told the columns its pixels lie in, a line leaves settled rows at its ends alone.
            QImage bounded = background(size);
            const WideLinePainter inColumns(bounded.bits(), bounded.bytesPerLine(), size,
                                            QTransform(), pen);
            for (const QLineF &line : lines) {
                const int from = int(std::floor(std::min(line.x1(), line.x2()))) - 2;
                const int to = int(std::ceil(std::max(line.x1(), line.x2()))) + 2;
                inColumns.draw(line, -5, size.height() + 5, from, to);
            }
            EXPECT_EQ(
                std::memcmp(bounded.constBits(), byQt.constBits(), size_t(byQt.sizeInBytes())), 0);
        }
    }
}

// Pens and painters that Qt paints another way are left to Qt.
TEST(WideLines, LeavesToQtWhatItPaintsAnotherWay)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen plain(QColor(10, 20, 30), 2, Qt::SolidLine, Qt::FlatCap);
    EXPECT_TRUE(WideLinePainter::reproduces(painter, plain));

    QPen pen = plain;
    pen.setCapStyle(Qt::RoundCap);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, pen)) << "round caps";
    pen = plain;
    pen.setStyle(Qt::DashLine);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, pen)) << "dashes";
    pen = plain;
    pen.setWidthF(1.0);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, pen)) << "a pixel wide";
    pen = plain;
    pen.setCosmetic(true);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, pen)) << "cosmetic";
    pen = plain;
    pen.setColor(QColor(10, 20, 30, 200));
    EXPECT_FALSE(WideLinePainter::reproduces(painter, pen)) << "translucent";
    pen.setColor(QColor::fromRgba64(1000, 2000, 3000, 65500));
    EXPECT_FALSE(WideLinePainter::reproduces(painter, pen)) << "all but opaque";

    painter.save();
    painter.setOpacity(0.5);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, plain)) << "opacity";
    painter.restore();
    painter.save();
    painter.rotate(10);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, plain)) << "turned";
    painter.restore();
    painter.save();
    painter.scale(1, 2);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, plain)) << "scaled unevenly";
    painter.restore();
    painter.save();
    painter.setClipRect(1, 1, 20, 20);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, plain)) << "clipped";
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing, false);
    EXPECT_FALSE(WideLinePainter::reproduces(painter, plain)) << "aliased";
}
