// Reads a map file (native, OPML, Freemind or text), lays it out through the map's validation and
// paints it into a PNG band by band, as an image export does. "fixture:NAME" paints a map built in
// code. "--encode PICTURE" writes the pixels of a picture made before through the same band
// writer and prints how long that took: the cost of encoding, to set the painting against.

#include "BenchMapReader.h"
#include "RenderFixtures.h"

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/BandedImageWriter.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/OffscreenRenderer.h"
#include "core/render/RenderingStartup.h"
#include "core/styles/MindMapStyle.h"
#include "core/support/DataUtils.h"
#include "core/support/MemoryReuse.h"
#include "core/support/TerminationCleanup.h"
#include "platform/foundation/Error.h"
#include "platform/graphics/BezierPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// Limits for reading the input. The product is taken in 64 bits, so a larger limit would not
// overflow an int.
constexpr qint64 MaximumInputSize = qint64(512) * 1024 * 1024;
constexpr double InputTimeLimit = 30.0;

// Answers 2, so that main can return the call itself. Failures while reading, painting or writing
// end with 1 instead.
int usage()
{
    std::fprintf(
        stderr,
        "usage: render_map IN OUT.png [--scale S] [--one-piece]\n"
        "       render_map --encode PICTURE.png OUT.png\n"
        "       --one-piece paints the picture as one band, to check the bands against it\n"
        "       IN is a map file or fixture:NAME (%s)\n",
        qPrintable(renderFixtureNames().join(QLatin1Char(' '))));
    return 2;
}

// Reads a map file, or builds the fixture named after the 8 characters of "fixture:". For a file
// that fails, the reason is printed here and null is returned, so main just ends.
std::unique_ptr<MindMap> readMap(const QString &path,
                                 const std::shared_ptr<CustomImageStore> &store)
{
    if (path.startsWith(QLatin1String("fixture:")))
        return fixtureMap(path.mid(8), store);
    // Only regular files, capped in size and reading time: a named pipe would wait for ever.
    QString reason;
    QByteArray data = readRegularFile(path, MaximumInputSize, InputTimeLimit, &reason);
    // Null marks a failed read. An array that is empty but not null goes on to the map reader,
    // which then decides.
    if (data.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return nullptr;
    }
    std::unique_ptr<MindMap> map = readBenchMapData(data, path, store, &reason);
    if (!map)
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(reason));
    return map;
}

// Writes the picture's pixels band by band as a painted picture is written; prints the seconds.
int encodePicture(const QString &input, const QString &output)
{
    // A whole-map picture passes Qt's default limit of 128 MB for a decoded picture.
    QImageReader::setAllocationLimit(0);
    QImage picture(input);
    if (picture.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(input));
        return 1;
    }
    // Converted before the timer starts, so that reading and converting the picture stay out of
    // the encoding time.
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    BandedImageWriter writer(BandedImageWriter::PNG, picture.size());
    writer.setSpareRows(bitmapBandSpareRows);
    QSaveFile file(output);
    QString reason;
    // The writer calls this with a band and the picture row it starts at, so a band with top 1000
    // takes its pixels from row 1000 on. Source mode replaces the band's pixels, alpha included,
    // where the default mode would blend translucent pixels with what the band held.
    const auto copyBand = [&](QImage &band, int top) {
        QPainter painter(&band);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), picture, QRect(0, top, band.width(), band.height()));
    };
    // The steps run in order and stop at the first failure. QSaveFile puts the new file in place
    // at commit, so a failed run leaves an earlier output as it was.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(&file, copyBand, &reason)
        || !file.commit()) {
        // The reason is filled in by the writer. It is empty when opening or committing failed,
        // and then the file's own error is printed.
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(output),
                     qPrintable(reason.isEmpty() ? file.errorString() : reason));
        return 1;
    }
    std::printf("encoded %d x %d pixels in %.3f s\n", picture.width(), picture.height(),
                timer.nsecsElapsed() / 1e9);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does.
    keepFreedMemoryForReuse();
    TerminationCleanup::install();
    // A default only: a platform set in the environment stays. It has to be set before the
    // application object is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    initRendering();

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    // value(0) gives an empty string when there are no arguments, where at(0) would be out of
    // range.
    if (arguments.value(0) == QLatin1String("--encode"))
        return arguments.size() == 3 ? encodePicture(arguments.at(1), arguments.at(2)) : usage();
    double scale = 1.0;
    // Each option is taken out of the list together with its value, so that in the end just IN and
    // OUT remain. An unknown option stays in the list and fails the count below.
    const qsizetype scaleIndex = arguments.indexOf(QStringLiteral("--scale"));
    if (scaleIndex >= 0) {
        if (scaleIndex + 1 >= arguments.size())
            return usage();
        bool ok = false;
        scale = arguments.at(scaleIndex + 1).toDouble(&ok);
        // Written as !(scale > 0) so that NaN is refused too.
        if (!ok || !(scale > 0) || !std::isfinite(scale))
            return usage();
        arguments.remove(scaleIndex, 2);
    }
    quint32 flags = 0;
    const qsizetype flagsIndex = arguments.indexOf(QStringLiteral("--flags"));
    if (flagsIndex >= 0) {
        // Stays false when the value is missing, so one check covers a missing and an unreadable
        // number. Base 0 goes by the prefix: 0x10 reads as 16.
        bool ok = false;
        if (flagsIndex + 1 < arguments.size())
            flags = arguments.at(flagsIndex + 1).toUInt(&ok, 0);
        if (!ok)
            return usage();
        arguments.remove(flagsIndex, 2);
    }
    // Stays null without --area, which later means the whole map. Otherwise it is x, y, width and
    // height in map coordinates.
    QRectF area;
    const qsizetype areaIndex = arguments.indexOf(QStringLiteral("--area"));
    if (areaIndex >= 0) {
        // A missing value gives an empty list, which the check for four numbers refuses.
        const QStringList parts = areaIndex + 1 < arguments.size()
            ? arguments.at(areaIndex + 1).split(QLatin1Char(','))
            : QStringList();
        QList<double> values;
        for (const QString &part : parts) {
            bool ok = false;
            values.append(part.toDouble(&ok));
            if (!ok || !std::isfinite(values.last()))
                return usage();
        }
        if (values.size() != 4 || !(values[2] > 0) || !(values[3] > 0))
            return usage();
        area = QRectF(values[0], values[1], values[2], values[3]);
        arguments.remove(areaIndex, 2);
    }
    // The whole picture as one band, for comparing a banded picture with it.
    const bool onePiece = arguments.removeAll(QStringLiteral("--one-piece")) > 0;
    QString nativeOutput;
    const qsizetype nativeIndex = arguments.indexOf(QStringLiteral("--write-native"));
    if (nativeIndex >= 0) {
        if (nativeIndex + 1 >= arguments.size())
            return usage();
        nativeOutput = arguments.at(nativeIndex + 1);
        arguments.remove(nativeIndex, 2);
    }
    if (arguments.size() != 2)
        return usage();

    // Declared before the store and the map, so it is destroyed after both and the store's folder
    // lasts as long as they do.
    const std::unique_ptr<QTemporaryDir> pictures
        = TerminationCleanup::temporaryFolder(QDir::tempPath() + QStringLiteral("/orvella-XXXXXX"));
    if (!pictures) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    auto store = std::make_shared<CustomImageStore>(pictures->path());
    std::unique_ptr<MindMap> map = readMap(arguments.at(0), store);
    if (!map)
        return 1;
    // Written before the layout is requested, so the native file holds the map as it was read. A
    // map that gives no data counts as a failure.
    if (!nativeOutput.isEmpty()) {
        QSaveFile file(nativeOutput);
        const QByteArray document = map->dataOfType(ImportFormatNativeXML);
        if (document.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(document) < 0
            || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(nativeOutput));
            return 1;
        }
    }
    // Lays the map out through the registered layout engine.
    map->requestLayout();
    map->validateElementStates();

    // Taken after the layout, since its visual area decides the size of the picture.
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(map.get(), false);
    const QRectF bounds = area.isNull() ? visualAreaToImageBounds(selection.visualArea()) : area;
    // Rounded up so that a part of a pixel at the edge is not cut off: 100.2 units at scale 2 give
    // 201 pixels.
    const double width = std::ceil(bounds.width() * scale);
    const double height = std::ceil(bounds.height() * scale);
    const double longest = double(BandedImageWriter::maximumSide);
    // Checked while the sizes are still doubles, because converting a value beyond the range of
    // int is undefined. NaN fails the test for being above zero.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)
        || width > longest || height > longest) {
        // True when the width is the side at fault; otherwise the message names the height.
        const bool wide = !(width <= longest) || !(width > 0);
        std::fprintf(stderr,
                     "the picture would be %.0f pixels %s; a PNG can be at most %lld: choose a "
                     "smaller scale\n",
                     wide ? width : height, wide ? "wide" : "tall",
                     static_cast<long long>(BandedImageWriter::maximumSide));
        return 1;
    }
    const QSize size {int(width), int(height)};
    const QString fixture = arguments.at(0).startsWith(QLatin1String("fixture:"))
        ? arguments.at(0).mid(8)
        : QString();
    const QRectF clip = area;
    // An opaque background is laid down by the band writer's helpers.
    const QRgb background = BandedImageWriter::opaqueFillPixel(map->style()->backgroundFillColor());
    // Called by the writer for each band, top being the band's first row in the whole picture.
    auto paintBand = [&](QImage &band, int top) {
        OffscreenRenderer::releaseBandTextLayouts();
        const BezierPath::FilledStrokes filledStrokes;
        QPainter painter(&band);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (background == 0)
            painter.fillRect(QRectF(QPointF(), band.size()), map->style()->backgroundFillColor());
        // A map point is first moved by the origin of the bounds, then scaled, then shifted up to
        // the band. With scale 2, bounds from y = -30 and top 100, the map's y = 70 becomes 100,
        // then 200, then row 100 of the band.
        painter.translate(0, -top);
        painter.scale(scale, scale);
        painter.translate(-bounds.topLeft());
        // Only what reaches the band is painted; the margin keeps strokes just outside.
        QRectF cull(bounds.x() - 100, bounds.y() + top / scale - 100, bounds.width() + 200,
                    band.height() / scale + 200);
        // The clip is set after the transforms, so it is in map coordinates. It also trims the
        // margin from the cull, as nothing outside the clip would show.
        if (!clip.isNull()) {
            painter.setClipRect(clip);
            cull = cull.intersected(clip);
        }
        MindMapPainter::paintMindMap(painter, selection, flags, cull);
        if (!fixture.isEmpty())
            paintFixtureOverlays(fixture, painter, map.get());
    };
    QSaveFile file(arguments.at(1));
    QString reason;
    BandedImageWriter writer(BandedImageWriter::PNG, size);
    writer.setSpareRows(bitmapBandSpareRows);
    writer.setBackground(background);
    // One band for the whole picture takes 4 bytes a pixel: 1000 x 500 pixels are 2,000,000 bytes.
    // The product starts as qint64, because a large picture would overflow an int.
    writer.setBandBytes(onePiece ? qint64(size.width()) * 4 * size.height()
                                 : BandedImageWriter::bandBytesFor(size, bitmapBandSpareRows));
    if (!file.open(QIODevice::WriteOnly) || !writer.write(&file, paintBand, &reason)
        || !file.commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(arguments.at(1)),
                     qPrintable(reason.isEmpty() ? file.errorString() : reason));
        return 1;
    }
    return 0;
}
