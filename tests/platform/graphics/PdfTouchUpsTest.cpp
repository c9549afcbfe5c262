/*
 * Checks edits made to finished PDF bytes and the PostScript text an EPS paint device records.
 * PDFs are drawn in memory by Qt's own writer, passed through pdfWithMediaBox and searched as raw
 * bytes, and the cross-reference table is followed to prove its offsets still hold after the box
 * changes length. Input that can't be handled must come back as an empty array. The EPS test
 * paints one of each kind of content, then looks for the operators it should leave.
 */
#include "platform/graphics/PdfTouchUps.h"
#include "platform/graphics/EpsPaintDevice.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray writePdf(const QSize &points)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        // The size is in whole points, so a fractional box can only come from the touch-up.
        // ExactMatch keeps Qt from swapping in a standard paper size close to it.
        writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(points), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        painter.fillRect(QRectF(10, 10, 50, 50), Qt::red);
    }
    return buffer.data();
}

// Every object the table points at starts where the table says.
void expectConsistentXref(const QByteArray &pdf)
{
    const qsizetype start = pdf.lastIndexOf("startxref");
    ASSERT_GE(start, 0);
    const qint64 xref = pdf.mid(start + 9).trimmed().split('\n').first().toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref"));
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const QList<QByteArray> header = lines.at(1).trimmed().split(' ');
    const int first = header.at(0).toInt();
    const int count = header.at(1).toInt();
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = lines.at(2 + i);
        // An entry is a 10-digit offset, a space, a 5-digit generation and a space, so the type
        // letter sits at 10 + 1 + 5 + 1 = 17. Free entries have no object to find.
        if (entry.size() < 18 || entry.at(17) != 'n')
            continue;
        const qint64 offset = entry.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(first + i) + " 0 obj"))
            << "object " << first + i;
    }
}

TEST(PdfTouchUps, WritesTheExactMediaBoxAndKeepsTheCrossReferences)
{
    const QByteArray pdf = writePdf(QSize(573, 303));
    // The box is written as corners, not as a size: the top is 0.6 + 302.4 = 303.
    const QByteArray touched = pdfWithMediaBox(pdf, QRectF(0, 0.6, 572.4, 302.4));
    ASSERT_FALSE(touched.isEmpty());
    EXPECT_TRUE(touched.contains("/MediaBox [0 0.6 572.4 303]"));
    EXPECT_FALSE(touched.contains("/MediaBox [0 0 573"));
    expectConsistentXref(pdf);
    expectConsistentXref(touched);
}

TEST(PdfTouchUps, RefusesWhatIsNotAClassicPdf)
{
    EXPECT_TRUE(pdfWithMediaBox(QByteArray("hello"), QRectF(0, 0, 1, 1)).isEmpty());
    QByteArray pdf = writePdf(QSize(100, 100));
    EXPECT_TRUE(pdfWithMediaBox(pdf, QRectF()).isEmpty());
    // The last "xref" is the one inside "startxref", so the table stays but nothing points to it
    // any more.
    pdf.truncate(pdf.lastIndexOf("xref"));
    EXPECT_TRUE(pdfWithMediaBox(pdf, QRectF(0, 0, 1, 1)).isEmpty());
}

TEST(PdfTouchUps, NumbersAsAPdfWritesThem)
{
    EXPECT_EQ(pdfNumber(572.3999999999999), "572.4");
    EXPECT_EQ(pdfNumber(-0.00001), "0");
    // PDF has no exponent notation, so large values are written out in full.
    EXPECT_EQ(pdfNumber(1e20), "100000000000000000000");
    EXPECT_EQ(pdfNumber(std::numeric_limits<double>::quiet_NaN()), "0");
}

TEST(EpsPaintDevice, RecordsBoundingBoxPathsClipsDashesAndImages)
{
    EpsPaintDevice device(QSizeF(100.5, 50.25), "title (x)");
    {
        QPainter painter(&device);
        painter.setClipRect(QRectF(0, 0, 60, 40));
        // 128 / 255 is about 0.502, which leaves green and blue at 1 - 0.502 = 0.498 on white.
        painter.fillRect(QRectF(10, 10, 20, 20), QColor(255, 0, 0, 128));
        painter.setPen(QPen(Qt::blue, 2, Qt::DashLine));
        painter.drawLine(QPointF(0, 45), QPointF(100, 45));
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        painter.drawImage(QRectF(70, 10, 20, 20), image);
        painter.drawText(QPointF(5, 48), QStringLiteral("aaaa"));
        QImage tile(4, 4, QImage::Format_ARGB32);
        tile.fill(QColor(0, 0, 255));
        painter.fillRect(QRectF(40, 0, 5, 5), QBrush(tile));
    }
    const QByteArray eps = device.data();
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 101 51\n"));
    EXPECT_TRUE(eps.contains("%%HiResBoundingBox: 0 0 100.5 50.25"));
    EXPECT_TRUE(eps.contains("%%Title: title _x_"));
    EXPECT_TRUE(eps.contains("clip"));
    // Red at half alpha over white.
    EXPECT_TRUE(eps.contains("1 0.498 0.498 setrgbcolor"));
    // Transparent pixels come out white: 4 pixels of 3 bytes make 24 hex digits.
    EXPECT_TRUE(eps.contains("false 3 colorimage\nffffffffffffffffffffffff\n"));
    // A glyph's outline is defined once and placed four times.
    EXPECT_EQ(eps.count("/g0 {"), 1);
    EXPECT_FALSE(eps.contains("/g1 {"));
    EXPECT_EQ(eps.count(" g0\n"), 4);
    EXPECT_LT(eps.indexOf("/g0 {"), eps.indexOf("%%EndProlog"));
    // A tiled picture fills with its mean colour.
    EXPECT_TRUE(eps.contains("0 0 1 setrgbcolor"));
    EXPECT_TRUE(eps.endsWith("%%EOF\n"));
}

} // namespace
