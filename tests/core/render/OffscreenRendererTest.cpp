#include "TestSupport.h"

#include "core/formats/MindMapFormats.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapExportOptions.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapRenderingView.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/OffscreenRenderer.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/graphics/PdfTouchUps.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

std::unique_ptr<MindMap> readFixtureMap(const QString &name = QStringLiteral("extensions/trip.xml"))
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto map = std::make_unique<MindMap>(CustomImageStore::nullImageStore());
    if (!map->readFromData(file.readAll(), QString(), ImportFormatNativeXML))
        return nullptr;
    map->validateElementStates();
    return map;
}

// The page box of a one-page PDF, from the file itself.
QRectF mediaBox(const QByteArray &pdf)
{
    static const QRegularExpression box(
        QStringLiteral("/MediaBox \\[([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\\]"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return {};
    const double x1 = match.captured(1).toDouble(), y1 = match.captured(2).toDouble();
    return QRectF(x1, y1, match.captured(3).toDouble() - x1, match.captured(4).toDouble() - y1);
}

// Rasterises a file with an outside tool at one pixel per map unit.
QImage rasterise(const QString &program, const QStringList &arguments, const QString &output)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    // Kept for a look when asked.
    const QString keep = qEnvironmentVariable("ORVELLA_TEST_PICTURES");
    if (!keep.isEmpty())
        QFile::copy(output, keep + QLatin1Char('/') + QFileInfo(output).fileName());
    return QImage(output);
}

// Every topic's centre carries ink, and the corner shows the background.
void expectInkOnTopics(const QImage &picture, MindMap *map, const QRectF &imageBounds)
{
    ASSERT_FALSE(picture.isNull());
    const QRgb background = picture.pixel(2, 2);
    for (const auto &node : map->nodes()) {
        const QPointF centre = node->bounds().center() - imageBounds.topLeft();
        const QPoint pixel(int(std::lround(centre.x())), int(std::lround(centre.y())));
        ASSERT_TRUE(picture.rect().contains(pixel)) << node->text().toStdString();
        const QRgb ink = picture.pixel(pixel);
        const int difference = std::abs(qRed(ink) - qRed(background))
            + std::abs(qGreen(ink) - qGreen(background)) + std::abs(qBlue(ink) - qBlue(background));
        EXPECT_GT(difference, 60) << "no ink on " << node->text().toStdString();
    }
}

class OffscreenRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initRendering();
        map = readFixtureMap();
        ASSERT_TRUE(map);
        bounds = visualAreaToImageBounds(map->getVisualArea(false));
    }
    std::unique_ptr<MindMap> map;
    QRectF bounds;
    QTemporaryDir folder;
};

TEST_F(OffscreenRendererTest, PdfPageIsTheGrownAreaAtThePageScaleAndShowsTheTopics)
{
    const QByteArray pdf = MindMapRenderingView::pdfDataWithMindMap(map.get(), {});
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const QRectF box = mediaBox(pdf);
    EXPECT_NEAR(box.width(), bounds.width() * 0.54, 0.0001);
    EXPECT_NEAR(box.height(), bounds.height() * 0.54, 0.0001);

    const QString path = folder.filePath(QStringLiteral("map.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    // pdfinfo reads the page size through the cross-reference table we rewrote.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QStringLiteral("Page size:")))
        << infoText.toStdString() << info.readAllStandardError().toStdString();
    EXPECT_TRUE(info.readAllStandardError().isEmpty());

    const QImage picture = rasterise(QStringLiteral("pdftoppm"),
                                     {QStringLiteral("-r"), QString::number(72 / 0.54, 'f', 6),
                                      QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                                      folder.filePath(QStringLiteral("pdf"))},
                                     folder.filePath(QStringLiteral("pdf.png")));
    expectInkOnTopics(picture, map.get(), bounds);
}

TEST_F(OffscreenRendererTest, WebLinksKeepTheirAnnotationInsideTheExactPage)
{
    MindMapNode *topic = map->nodes().last().get();
    topic->linkToURL(QStringLiteral("https://example.org/trip"));
    map->validateElementStates();
    const QByteArray pdf = MindMapRenderingView::pdfDataWithMindMap(map.get(), {});
    EXPECT_TRUE(pdf.contains("https://example.org/trip"));
    const qsizetype at = pdf.indexOf("/Rect [");
    ASSERT_GE(at, 0);
    const QList<QByteArray> numbers
        = pdf.mid(at + 7, pdf.indexOf(']', at) - at - 7).simplified().split(' ');
    ASSERT_EQ(numbers.size(), 4);
    const QRectF link(QPointF(numbers[0].toDouble(), numbers[1].toDouble()),
                      QPointF(numbers[2].toDouble(), numbers[3].toDouble()));
    EXPECT_TRUE(mediaBox(pdf).contains(link.normalized()));
}

TEST_F(OffscreenRendererTest, EpsIsRenderedByGhostscriptWithTheTopicsInPlace)
{
    const QByteArray eps = MindMapRenderingView::epsDataWithMindMap(map.get(), {});
    ASSERT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n"));
    EXPECT_TRUE(eps.contains("%%BoundingBox: 0 0 "));
    const QString path = folder.filePath(QStringLiteral("map.eps"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(eps);
    file.close();
    const QString output = folder.filePath(QStringLiteral("eps.png"));
    const QImage picture = rasterise(
        QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
         QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"),
         QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r%1").arg(72 / 0.54, 0, 'f', 6),
         QStringLiteral("-o"), output, path},
        output);
    expectInkOnTopics(picture, map.get(), bounds);
}

TEST_F(OffscreenRendererTest, BitmapsAreTheGrownAreaTimesTheScale)
{
    MindMapExportOptions options;
    options.setScaleFactor(2);
    const QByteArray png
        = MindMapRenderingView::bitmapDataWithMindMap(map.get(), MapRenderingFormat::PNG, options);
    const QImage image = QImage::fromData(png, "png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(),
              QSize(int(std::round(bounds.width() * 2)), int(std::round(bounds.height() * 2))));
    // At scale 1 the picture is one pixel per unit, so the topics sit where the map has them.
    options.setScaleFactor(1);
    const QImage one = OffscreenRenderer::createImageWithMindMap(map.get(), options);
    expectInkOnTopics(one, map.get(), bounds);

    const QByteArray tiff = MindMapRenderingView::tiffDataWithMindMap(map.get(), options);
    QBuffer buffer;
    buffer.setData(tiff);
    QImageReader reader(&buffer, "tiff");
    EXPECT_EQ(reader.read().size(), one.size());
}

TEST_F(OffscreenRendererTest, TransparentBackgroundLeavesTheCornersClear)
{
    MindMapExportOptions options;
    options.setTransparentBackground(true);
    const QImage image = OffscreenRenderer::createImageWithMindMap(map.get(), options);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
}

TEST_F(OffscreenRendererTest, UnusableScalesAndOversizedBitmapsGiveNothing)
{
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), 1e9}) {
        MindMapExportOptions options;
        options.setScaleFactor(scale);
        EXPECT_TRUE(OffscreenRenderer::createImageWithMindMap(map.get(), options).isNull())
            << scale;
        EXPECT_TRUE(
            MindMapRenderingView::bitmapDataWithMindMap(map.get(), MapRenderingFormat::PNG, options)
                .isEmpty())
            << scale;
    }
}

// The picture of the map written in bands of `rowsPerBand` rows and read back; null when the
// write failed.
QImage writtenInBands(MindMap *map, MapRenderingFormat format, const char *readerFormat,
                      const MindMapExportOptions &options, int width, int rowsPerBand)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!OffscreenRenderer::writeBitmap(map, format, options, &buffer, nullptr,
                                        qint64(width) * 4 * rowsPerBand))
        return {};
    buffer.seek(0);
    QImageReader reader(&buffer, readerFormat);
    return reader.read().convertToFormat(QImage::Format_RGBA8888);
}

// The rows in which two pictures of one size and format differ.
QList<int> differingRows(const QImage &whole, const QImage &banded)
{
    QList<int> differing;
    for (int y = 0; y < whole.height(); ++y) {
        if (std::memcmp(whole.constScanLine(y), banded.constScanLine(y), size_t(whole.width()) * 4)
            != 0)
            differing.append(y);
    }
    return differing;
}

// Pictures are painted and encoded a band of rows at a time; with bands of a few rows the file
// must still hold exactly the picture painted in one piece. The second map adds dashed and
// tapered lines, arrows, hulls and underlined text.
TEST_F(OffscreenRendererTest, BandedBitmapsEqualThePictureMadeInOnePiece)
{
    const std::unique_ptr<MindMap> everyElement
        = readFixtureMap(QStringLiteral("native/writer-every-element.xml"));
    ASSERT_TRUE(everyElement);
    struct Case
    {
        MindMap *map;
        MapRenderingFormat format;
        const char *reader;
        bool transparent;
        double scale;
    };
    for (const Case &test :
         {Case {map.get(), MapRenderingFormat::PNG, "png", false, 1.0},
          Case {map.get(), MapRenderingFormat::PNG, "png", true, 1.5},
          Case {map.get(), MapRenderingFormat::TIFF, "tiff", true, 0.75},
          Case {everyElement.get(), MapRenderingFormat::PNG, "png", false, 2.0},
          Case {everyElement.get(), MapRenderingFormat::TIFF, "tiff", true, 1.0}}) {
        SCOPED_TRACE(std::string(test.reader) + " at " + std::to_string(test.scale));
        MindMapExportOptions options;
        options.setScaleFactor(test.scale);
        options.setTransparentBackground(test.transparent);
        const QImage whole = OffscreenRenderer::createImageWithMindMap(test.map, options)
                                 .convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(whole.isNull());
        // Seven rows a band: the map's topics and lines cross many band edges.
        const QImage banded
            = writtenInBands(test.map, test.format, test.reader, options, whole.width(), 7);
        ASSERT_FALSE(banded.isNull());
        EXPECT_GT(whole.height(), 7 * 20);
        ASSERT_EQ(banded.size(), whole.size());
        const QList<int> differing = differingRows(whole, banded);
        EXPECT_TRUE(differing.isEmpty())
            << differing.size() << " rows differ, the first " << differing.value(0);
    }
}

// Children far below their parents, with lines of every kind: thick, tapered, dashed, double and
// cable, curved and straight.
std::unique_ptr<MindMap> longLinesMap()
{
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    QList<MindMapNode *> nodes;
    QList<int> depth;
    QList<int> rowOfDepth(4, 0);
    for (int i = 0; i < 31; ++i) {
        const int parent = i == 0 ? -1 : (i - 1) / 5;
        const int level = parent < 0 ? 0 : depth.at(parent) + 1;
        depth.append(level);
        const int row = rowOfDepth[level]++;
        // Each child far below its parent.
        MindMapNode *node = map->addNodeLoadingAtLocation({level * 190.0, row * 95.0 * level});
        node->setText(QStringLiteral("Topic ") + QString::number(i), 1);
        if (parent >= 0)
            node->setParent(nodes.at(parent));
        nodes.append(node);
    }
    map->nodesLoadedFromIndex(0);
    map->rethinkCentralThemes();
    map->loadingCompleted();
    const qint32 styles[] = {penSolidThick,   penAutoTapered, penDashedThin, penCable,
                             penDashedDouble, penDouble,      penTapered,    penWideCable};
    for (int i = 1; i < 31; ++i) {
        RelationStyle *style = nodes.at(i)->parentRelation()->style();
        style->setPropCustomized(RelationStylePropLineStyle, true);
        style->setLineStyle(styles[i % 8]);
        if (i % 3 == 0) {
            style->setPropCustomized(RelationStylePropLineWidth, true);
            style->setLineWidth(9.5);
        }
        if (i % 7 == 0) {
            style->setPropCustomized(RelationStylePropPathStyle, true);
            style->setRelationPathStyle(relationPathStraight);
        }
    }
    map->dropSelection();
    map->validateElementStates();
    return map;
}

// Lines far longer than a band: each band fills only the rows of their outlines it holds, and
// the picture is still the one painted in one piece, for thick, tapered, dashed, double and
// cable lines, curved and straight, at scales that put their edges between pixels.
TEST(OffscreenLongLines, BandedPicturesOfLongLinesEqualThePictureMadeInOnePiece)
{
    initRendering();
    const std::unique_ptr<MindMap> map = longLinesMap();
    for (const double scale : {0.73, 1.9}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        MindMapExportOptions options;
        options.setScaleFactor(scale);
        const QImage whole = OffscreenRenderer::createImageWithMindMap(map.get(), options)
                                 .convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(whole.isNull());
        const QImage banded
            = writtenInBands(map.get(), MapRenderingFormat::PNG, "png", options, whole.width(), 11);
        ASSERT_FALSE(banded.isNull());
        // The longest lines cross dozens of bands.
        EXPECT_GT(whole.height(), 11 * 60);
        ASSERT_EQ(banded.size(), whole.size());
        const QList<int> differing = differingRows(whole, banded);
        EXPECT_TRUE(differing.isEmpty())
            << differing.size() << " rows differ, the first " << differing.value(0);
    }
}

// A part of the picture is written with the very pixels it has in the whole picture, whichever
// band or edge of the part a line, a topic or the background crosses, so that parts laid edge to
// edge make the whole picture.
TEST(OffscreenLongLines, PartsOfAPictureHoldTheWholePicturesPixels)
{
    initRendering();
    const std::unique_ptr<MindMap> lines = longLinesMap();
    const std::unique_ptr<MindMap> everyElement
        = readFixtureMap(QStringLiteral("native/writer-every-element.xml"));
    ASSERT_TRUE(everyElement);
    struct Case
    {
        MindMap *map;
        MapRenderingFormat format;
        const char *reader;
        bool transparent;
        double scale;
    };
    for (const Case &test :
         {Case {lines.get(), MapRenderingFormat::PNG, "png", false, 0.73},
          Case {lines.get(), MapRenderingFormat::TIFF, "tiff", true, 1.9},
          Case {everyElement.get(), MapRenderingFormat::PNG, "png", true, 1.0}}) {
        SCOPED_TRACE(testing::Message() << test.reader << " at " << test.scale);
        MindMapExportOptions options;
        options.setScaleFactor(test.scale);
        options.setTransparentBackground(test.transparent);
        const QImage whole = OffscreenRenderer::createImageWithMindMap(test.map, options)
                                 .convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(whole.isNull());
        // Two columns and two rows of uneven parts.
        const int columns[] = {0, whole.width() / 3 + 7, whole.width()};
        const int rows[] = {0, whole.height() / 2 + 3, whole.height()};
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                const QRect part(QPoint(columns[column], rows[row]),
                                 QPoint(columns[column + 1] - 1, rows[row + 1] - 1));
                SCOPED_TRACE(testing::Message() << "part at " << part.x() << "," << part.y());
                QBuffer buffer;
                buffer.open(QIODevice::ReadWrite);
                // Bands of 37 rows: the part's own band edges too lie across lines.
                ASSERT_TRUE(OffscreenRenderer::writeBitmap(test.map, test.format, options, &buffer,
                                                           nullptr, qint64(part.width()) * 4 * 37,
                                                           nullptr, part));
                buffer.seek(0);
                QImageReader reader(&buffer, test.reader);
                const QImage written = reader.read().convertToFormat(QImage::Format_RGBA8888);
                ASSERT_EQ(written.size(), part.size());
                const QList<int> differing = differingRows(whole.copy(part), written);
                EXPECT_TRUE(differing.isEmpty())
                    << differing.size() << " rows differ, the first " << differing.value(0);
            }
        }
    }
}

// Counts the PNG chunks written to it and sets the flag once the first rows of pixels are written.
class CancellingBuffer : public QBuffer
{
public:
    explicit CancellingBuffer(std::atomic<bool> *cancelled)
        : m_cancelled(cancelled)
    { }
    int pixelChunks = 0;
    bool ended = false;

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        // A chunk's length and type come as one write of their own.
        if (length == 8) {
            const QByteArray type(data + 4, 4);
            pixelChunks += type == "IDAT";
            ended = ended || type == "IEND";
        }
        if (pixelChunks > 0 && m_cancelled)
            m_cancelled->store(true);
        return QBuffer::writeData(data, length);
    }

private:
    std::atomic<bool> *m_cancelled;
};

// A cancelled picture stops at once: set before, nothing of it is painted; set while the bands
// are written, the band being painted is the last and the file gets no end. Either way the writing
// fails with the cancellation as its reason.
TEST(OffscreenLongLines, ACancelledPictureStopsAndFails)
{
    initRendering();
    const std::unique_ptr<MindMap> map = longLinesMap();
    MindMapExportOptions options;
    options.setScaleFactor(1.3);
    const QImage whole = OffscreenRenderer::createImageWithMindMap(map.get(), options);
    ASSERT_FALSE(whole.isNull());
    const qint64 bandBytes = qint64(whole.width()) * 4 * 9;
    const int bands = (whole.height() + 8) / 9;
    ASSERT_GT(bands, 40);
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "cancelled before" : "cancelled while written");
        std::atomic<bool> cancelled {before};
        CancellingBuffer buffer(&cancelled);
        buffer.open(QIODevice::WriteOnly);
        Error error;
        EXPECT_FALSE(OffscreenRenderer::writeBitmap(map.get(), MapRenderingFormat::PNG, options,
                                                    &buffer, &error, bandBytes, &cancelled));
        EXPECT_EQ(error.localizedDescription(), localized("export_failed_error"));
        EXPECT_EQ(error.localizedFailureReason(), localized("export_cancelled"));
        EXPECT_FALSE(buffer.ended);
        // The pieces of a band go out as chunks of their own, a band after the next is painted.
        EXPECT_LE(buffer.pixelChunks, before ? 0 : 2);
    }
    // Without the flag the same writing ends well.
    CancellingBuffer buffer(nullptr);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(OffscreenRenderer::writeBitmap(map.get(), MapRenderingFormat::PNG, options, &buffer,
                                               nullptr, bandBytes, nullptr));
    EXPECT_TRUE(buffer.ended);
}

TEST_F(OffscreenRendererTest, OversizedPicturesNameTheSideThatIsTooLong)
{
    // The trip is wider than tall; a long list of topics is taller than wide.
    QByteArray list = "Packing list\n";
    for (int i = 0; i < 60; ++i)
        list += "\titem " + QByteArray::number(i) + "\n";
    auto tall = std::make_unique<MindMap>(CustomImageStore::nullImageStore());
    ASSERT_TRUE(tall->readFromData(list, QString(), ImportFormatPlainText));
    tall->validateElementStates();
    QSet<QString> named;
    for (MindMap *subject : {map.get(), tall.get()}) {
        const QRectF area = visualAreaToImageBounds(subject->getVisualArea(false));
        const bool wide = area.width() > area.height();
        for (MapRenderingFormat format : {MapRenderingFormat::PNG, MapRenderingFormat::TIFF}) {
            MindMapExportOptions options;
            options.setScaleFactor(2147483648.0 * 1.01 / std::max(area.width(), area.height()));
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            Error error;
            EXPECT_FALSE(OffscreenRenderer::writeBitmap(subject, format, options, &buffer, &error));
            const QString reason = error.localizedFailureReason();
            const QString side
                = wide ? QStringLiteral("pixels wide") : QStringLiteral("pixels tall");
            EXPECT_TRUE(reason.contains(side)) << reason.toStdString();
            EXPECT_TRUE(reason.contains(QStringLiteral("at most 2147483647")))
                << reason.toStdString();
            EXPECT_TRUE(buffer.data().isEmpty());
            named.insert(side);
        }
    }
    EXPECT_EQ(named.size(), 2);
}

TEST(OffscreenRendererRegistration, InitRenderingRegistersTheRenderer)
{
    initRendering();
    EXPECT_EQ(ServiceRegistry<MindMapRenderingView>::registered(), &OffscreenRenderer::instance());
    EXPECT_TRUE(MindMapRenderingView::pdfDataWithMindMap(nullptr, {}).isEmpty());
}

TEST(OffscreenPage, ScaleIsOneStepBelowTheDoubleOf054)
{
    EXPECT_LT(offscreenPageScale, 0.54);
    EXPECT_EQ(std::nextafter(offscreenPageScale, 1.0), 0.54);
    // A 1000 x 500 area grown by the margin: the page the PDF announces.
    EXPECT_EQ(pdfNumber(1060 * offscreenPageScale), "572.4");
    EXPECT_EQ(pdfNumber(560 * offscreenPageScale), "302.4");
}

class ThumbnailTest : public OffscreenRendererTest
{
};

TEST_F(ThumbnailTest, ThumbnailFillsTheSizeAndCentresAWideMap)
{
    const QImage thumbnail = MindMapPainter::createThumbnailImage(map.get());
    ASSERT_EQ(thumbnail.size(), QSize(108, 72));
    // The blue frame.
    EXPECT_EQ(QColor(thumbnail.pixel(0, 36)).blue(), QColor(0, 122, 255).blue());
    const QImage noFrame = MindMapPainter::createThumbnailImage(
        map.get(), QSize(256, 256), paintFlagHighResThumbnail | thumbnailOptionNoFrame);
    ASSERT_EQ(noFrame.size(), QSize(256, 256));
    EXPECT_NE(noFrame.pixel(0, 128), QColor(0, 122, 255).rgb());
    // A map wider than high is centred vertically: the top and bottom rows are background only.
    EXPECT_EQ(noFrame.pixel(128, 1), noFrame.pixel(128, 254));
    EXPECT_TRUE(MindMapPainter::createThumbnailImage(map.get(), QSize(0, 10), 0).isNull());
    EXPECT_TRUE(MindMapPainter::createThumbnailImage(map.get(), QSize(100000, 10), 0).isNull());
}

TEST_F(ThumbnailTest, EmptyMapStillGetsBackgroundAndFrame)
{
    MindMap empty(CustomImageStore::nullImageStore());
    const QImage thumbnail = MindMapPainter::createThumbnailImage(&empty);
    ASSERT_EQ(thumbnail.size(), QSize(108, 72));
    EXPECT_EQ(qAlpha(thumbnail.pixel(54, 36)), 255);
    const QImage &blank = MindMapPainter::emptyMindMapThumbnail();
    EXPECT_EQ(&blank, &MindMapPainter::emptyMindMapThumbnail());
    EXPECT_EQ(blank.size(), QSize(108, 72));
    EXPECT_EQ(blank.pixel(54, 36), qRgb(255, 255, 255));
}

TEST_F(ThumbnailTest, SlideImages)
{
    QList<MindMapNode *> nodes;
    for (const auto &node : map->nodes())
        nodes.append(node.get());
    EXPECT_TRUE(MindMapPainter::createSlideExport(map.get(), {}, 1, false).isNull());
    const QImage exported = MindMapPainter::createSlideExport(map.get(), nodes, 1, false);
    EXPECT_EQ(exported.size(),
              QSize(int(std::round(bounds.width())), int(std::round(bounds.height()))));
    // The longer side stops at 5000.
    const QImage capped = MindMapPainter::createSlideExport(map.get(), nodes, 100, false);
    EXPECT_EQ(std::max(capped.width(), capped.height()), 5000);

    const QImage cross = MindMapPainter::createSlideThumbnail(map.get(), {}, QSize(120, 80), false);
    ASSERT_EQ(cross.size(), QSize(120, 80));
    const QColor centre(cross.pixel(60, 40));
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 120);
}

} // namespace
