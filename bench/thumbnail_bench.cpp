// The application's thumbnail of a map file (108 x 72, as the recent maps list makes it): how
// long it takes, how much memory it leaves behind and how much it needs while it is drawn, after
// an optional first paint of a view-sized part of the map as the window makes it. Writes the
// thumbnail as PNG when asked, to compare pictures of two builds.

#include "BenchMapReader.h"

#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/BranchBoxes.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/render/TextLayoutCache.h"
#include "core/support/DataUtils.h"
#include "core/support/MemoryReuse.h"
#include "core/support/TerminationCleanup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <cstdio>

namespace {

// Larger files are turned down by the reader; the product is formed in 64 bits because 1024 * 1024
// * 1024 is the gibibyte in bytes.
constexpr qint64 MaximumInputSize = qint64(1024) * 1024 * 1024;
constexpr double InputTimeLimit = 60.0;

// Adds the bytes in use inside the allocator's arenas to those in blocks mapped on their own,
// which is where large buffers may go. Memory that was freed but is still kept by the allocator is
// left out, so a difference of two readings shows what is still allocated.
double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A size of /proc/self/status in MiB: VmRSS now, VmHWM the peak since the last reset.
double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Both names in use, "VmRSS:" and "VmHWM:", are six characters long, which is what mid(6)
        // cuts off; a field of another length would need another offset. The rest is a number in
        // kB, so 204800 kB is answered as 200.
        if (line.startsWith(field))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Writing 5 to clear_refs makes Linux set the peak resident size back to the current one. If the
// file cannot be opened, VmHWM keeps the highest value since the process started.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The window's first paint: a view-sized rectangle at the map's centre, at 100 %, after the
// map's area that sizes the view.
void paintView(MindMap *map)
{
    map->getVisualArea(false);
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const MindMapPaintSelection selection = MindMapPaintSelection::wholeMapForView(map);
    const QRectF area = selection.visualArea();
    // Half of 1200 x 800 is taken off the centre to get the top left corner; the translation below
    // then puts that corner at the image's origin.
    const QRectF clip(area.center() - QPointF(600, 400), QSizeF(1200, 800));
    painter.translate(-clip.topLeft());
    MindMapPainter::paintMindMap(painter, selection, paintFlagDesigning | paintFlagLevelOfDetail,
                                 clip);
}

int usage()
{
    std::fprintf(stderr, "usage: thumbnail_bench MAP [--view] [--repeat N] [--out OUT.png]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    keepFreedMemoryForReuse();
    TerminationCleanup::install();
    // Has to happen before QGuiApplication is constructed, which picks the platform plugin. A
    // platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    initRendering();
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    const bool view = arguments.removeAll(QStringLiteral("--view")) > 0;
    int repeat = 1;
    QString out;
    // Runs from the last possible option to the first, so removing a pair moves just the entries
    // already looked at. When an option is given twice, the one further left is read last and
    // wins: "--repeat 2 --repeat 5" ends with 2.
    for (qsizetype i = arguments.size() - 2; i >= 0; --i) {
        if (arguments.at(i) == QLatin1String("--repeat")) {
            // Text that is no number converts to 0 and is raised to one round.
            repeat = std::max(1, arguments.at(i + 1).toInt());
            arguments.remove(i, 2);
        } else if (arguments.at(i) == QLatin1String("--out")) {
            out = arguments.at(i + 1);
            arguments.remove(i, 2);
        }
    }
    // What is left must be the map alone; an unknown option, or one without its value, is still in
    // the list and ends here.
    if (arguments.size() != 1)
        return usage();
    QString reason;
    const QByteArray data
        = readRegularFile(arguments.at(0), MaximumInputSize, InputTimeLimit, &reason);
    if (data.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    auto store = std::make_shared<CustomImageStore>(QString());
    std::unique_ptr<MindMap> map = readBenchMapData(data, arguments.at(0), store, &reason);
    if (!map) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(reason));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // Timed on its own and ahead of the paints, so the work of the first validation is not charged
    // to them.
    map->validateElementStates();
    std::printf("topics %lld, laid out in %.0f ms\n", qlonglong(map->nodes().size()),
                double(timer.elapsed()));
    if (view) {
        // The 1200 x 800 image is released when paintView returns, before the second reading, so
        // the difference shows what the paint leaves behind and not its canvas.
        const double before = heapMiB();
        timer.restart();
        paintView(map.get());
        std::printf("view paint %.1f ms, heap +%.1f MiB\n", timer.nsecsElapsed() / 1e6,
                    heapMiB() - before);
    }
    // Being set is enough, even to an empty value. These steps run before the thumbnails, so
    // anything they leave ready is there for the first round too.
    if (qEnvironmentVariableIsSet("THUMBNAIL_BENCH_STEPS")) {
        timer.restart();
        map->validateElementStates();
        std::printf("  validate %.1f ms\n", timer.nsecsElapsed() / 1e6);
        timer.restart();
        map->getVisualArea(false);
        std::printf("  visual area %.1f ms\n", timer.nsecsElapsed() / 1e6);
        timer.restart();
        const auto boxes = BranchBoxes::upToDate(
            map.get(), MindMapPaintSelection::wholeMapForView(map.get()).roots());
        std::printf("  branch boxes %.1f ms, %lld measured\n", timer.nsecsElapsed() / 1e6,
                    qlonglong(boxes->measuredCount()));
    }
    for (int round = 0; round < repeat; ++round) {
        const double before = heapMiB();
        // The resident size is read before the peak is reset; the later peak minus this value is
        // the growth while the thumbnail is drawn.
        const double resident = statusMiB("VmRSS:");
        resetPeak();
        timer.restart();
        const QImage image = MindMapPainter::createThumbnailImage(map.get());
        // Taken before the heap and status readings, which would otherwise count as drawing time.
        // The image is still alive at those readings, so its own bytes are part of the heap kept.
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("thumbnail %.1f ms, heap kept +%.1f MiB, peak +%.1f MiB, text layouts %lld\n",
                    ms, heapMiB() - before, statusMiB("VmHWM:") - resident,
                    qlonglong(TextLayoutCache::threadCache().size()));
        // Saved after the round's figures are printed, so the PNG encoding is in none of them.
        if (round == 0 && !out.isEmpty() && !image.save(out, "PNG"))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
    }
    return 0;
}
