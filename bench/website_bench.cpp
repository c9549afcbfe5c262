// The web-site export of generated maps, timed per phase, with the peak memory of the process:
//   big     one map of TOPICS topics (5,000), one in ten with a note (up to 500) and 200 pictures
//   chain   30 maps of 100 topics, each linking to the next
//   wide    a map about 20000 x 15000 points large
//   website_bench [big|chain|wide]...   (all three without arguments)

#include "BenchHome.h"
#include "app/importexport/HTMLExporter.h"
#include "core/formats/OvmxDataCache.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/RenderingStartup.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

// Linux gives ru_maxrss in kB. It is a high-water mark that does not fall again, so the figure of
// a later case includes the cases run before it; run a case alone to see its own peak.
double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Hue, dot position and dot colour follow from the index, so that topics get different pictures.
// Index 26 has hue 26 * 37 % 360 = 242, and in row 8 its dots start at (26 + 8) % 16 = 2. The hue
// repeats after 360 indices and the red part after 256, so both together repeat only after 11520.
QByteArray picture(int index)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 160, 220));
    for (int y = 0; y < 120; y += 8)
        for (int x = (index + y) % 16; x < 160; x += 16)
            image.setPixel(x, y, qRgb(index % 256, y * 2, x));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Writes a native map file built by the function on a map with its own picture store.
QString writeMap(const QString &path,
                 const std::function<void(MindMap &, CustomImageStore &)> &build)
{
    // The map is built on this cache's image store, so pictures added by the function land in the
    // cache that is written out.
    OvmxDataCache cache(path + QStringLiteral(".cache"));
    MindMap map(cache.imageStore());
    map.newMindMap(QFileInfo(path).completeBaseName(), true, QStringLiteral("Centre"));
    build(map, *cache.imageStore());
    // Has to come before getOvmxData below, which would otherwise be asked before the finished map
    // was handed to the cache.
    cache.commitMindMap(&map, nullptr);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(cache.getOvmxData()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return path;
}

// Breadth first below the theme, `fanOut` children each.
QList<MindMapNode *> grow(MindMap &map, int topics, int fanOut)
{
    // The list is result and queue in one: the topic at index `parent` gets the next children. The
    // theme counts as a topic, so grow(map, 100, 6) adds 99: the theme gets indices 1 to 6, topic
    // 1 gets 7 to 12, and topic 16 gets the last three, 97 to 99. A fan-out below 1 would run past
    // the end of the list.
    QList<MindMapNode *> all {map.centralThemes().constFirst().get()};
    for (qsizetype parent = 0; all.size() < topics; ++parent) {
        for (int i = 0; i < fanOut && all.size() < topics; ++i) {
            MindMapNode *child = map.addChildToNode(all.at(parent));
            // The size before the append is the index the child is about to get, so the text names
            // its place in the list.
            child->setText(QStringLiteral("Topic ") + QString::number(all.size()), 1);
            all.append(child);
        }
    }
    return all;
}

// Hands just one map to the exporter. The other 29 maps of the chain can get into the archive only
// through links, and the printed number of maps shows whether they did.
void run(const char *name, const QString &first, const BenchHome &home)
{
    const QString archive = home.filePath(QString::fromLatin1(name) + QStringLiteral(".zip"));
    QElapsedTimer total;
    total.start();
    HTMLExporter exporter;
    exporter.exportMindMap(first, archive);
    // Read before the pictures are opened below, so the inspection is not part of the total.
    const qint64 elapsed = total.elapsed();
    const HTMLExporter::PhaseTimes &times = exporter.phaseTimes();
    qsizetype areas = 0;
    qsizetype pictures = 0;
    QSize largest;
    for (const auto &info : exporter.mindMapFileInfos()) {
        areas += info->mapItems.size();
        // A map's picture is either a set of tiles or one file; the single file is counted only
        // when there are no tiles.
        QStringList paths;
        for (const HtmlPictureTile &tile : info->tiles)
            paths.append(tile.pngFilePath);
        if (paths.isEmpty() && !info->pngFilePath.isEmpty())
            paths.append(info->pngFilePath);
        pictures += paths.size();
        for (const QString &path : std::as_const(paths)) {
            // Asks the reader for the size rather than loading the picture, which matters for very
            // large ones.
            const QSize size = QImageReader(path).size();
            // Multiplied in 64 bits, as 60000 x 45000 would already overflow an int. An unreadable
            // picture and the initial `largest` are both -1 x -1 with the product 1, so the former
            // never replaces a size, and without a readable picture -1x-1 is printed.
            if (qint64(size.width()) * size.height() > qint64(largest.width()) * largest.height())
                largest = size;
        }
    }
    std::printf("%-6s read %6lld ms  pictures %6lld ms  notes+files %6lld ms  pages %5lld ms  "
                "archive %6lld ms  total %6lld ms | %lld maps, %lld areas, %lld entries, "
                "%.1f MB zip, %lld pictures, largest %dx%d, %lld errors, peak %.0f MB\n",
                name, times.read, times.render, times.links, times.pages, times.archive, elapsed,
                qint64(exporter.mindMapFileInfos().size()), qint64(areas),
                qint64(exporter.files().size()), QFileInfo(archive).size() / 1048576.0,
                qint64(pictures), largest.width(), largest.height(),
                qint64(exporter.errors().size()), peakMegabytes());
    // Puts the line out at once, so the results of finished cases are there while a long one runs,
    // even when the output goes to a file.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first and therefore destroyed last, after the application and the exporters that
    // used its paths.
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    initRendering();
    QStringList cases = application.arguments().mid(1);
    if (cases.isEmpty())
        cases = {QStringLiteral("big"), QStringLiteral("chain"), QStringLiteral("wide")};
    // The peak before any map exists, as a base for the figures of the cases.
    std::printf("start: peak %.0f MB\n", peakMegabytes());

    for (const QString &which : cases) {
        if (which == QLatin1String("big")) {
            const QString path = writeMap(
                home.filePath(QStringLiteral("big.ovmx")),
                [](MindMap &map, CustomImageStore &store) {
                    // The loop starts at 1 to pass over the theme. Notes go to 1, 11, ... 4991,
                    // which makes 500, and pictures to 1, 26, ... 4976, which makes 200; each
                    // fiftieth topic from 1 on gets both.
                    const QList<MindMapNode *> topics = grow(map, 5000, 8);
                    for (int i = 1; i < topics.size(); ++i) {
                        if (i % 10 == 1)
                            topics.at(i)->setNote(QStringLiteral("Note of topic ")
                                                      + QString::number(i)
                                                      + QStringLiteral("\nwith a second line"),
                                                  1);
                        if (i % 25 == 1)
                            topics.at(i)->addCustomImage(store.storeImagePngData(picture(i)),
                                                         QString());
                    }
                });
            run("big", path, home);
        } else if (which == QLatin1String("chain")) {
            QString first;
            // Counts down so that a link's target is already written when the map pointing to it
            // is built, and so that `first` ends as chain0, the head of the chain.
            for (int n = 29; n >= 0; --n) {
                const QString path
                    = writeMap(home.filePath(QStringLiteral("chain") + QString::number(n)
                                             + QStringLiteral(".ovmx")),
                               [n](MindMap &map, CustomImageStore &) {
                                   const QList<MindMapNode *> topics = grow(map, 100, 6);
                                   // The last map, chain29, gets no link and ends the chain. Index
                                   // 1 is the theme's first child.
                                   if (n < 29)
                                       topics.at(1)->linkToCloudMap(QStringLiteral("./chain")
                                                                        + QString::number(n + 1)
                                                                        + QStringLiteral(".ovmx"),
                                                                    {}, {});
                               });
                first = path;
            }
            run("chain", first, home);
        } else if (which == QLatin1String("wide")) {
            const QString path = writeMap(
                home.filePath(QStringLiteral("wide.ovmx")), [](MindMap &map, CustomImageStore &) {
                    // Topics placed freely over the area.
                    MindMapNode *theme = map.centralThemes().constFirst().get();
                    // Changes the layout mode alone; direction and flow are passed back as they
                    // were.
                    theme->setLayout(NodeLayoutParams(LayoutMode(1), theme->layoutDirection(),
                                                      theme->layoutFlow()));
                    for (int y = 0; y < 15; ++y)
                        for (int x = 0; x < 20; ++x) {
                            MindMapNode *child = map.addChildToNode(theme);
                            child->setText(QStringLiteral("Cell %1,%2").arg(x).arg(y), 1);
                            // Places 300 topics from -10000 to 9000 across and from -7500 to 6500
                            // down. That is 19000 x 14000 between the outermost positions, to
                            // which the size of the topics is added.
                            child->setLocation(QPointF(x * 1000 - 10000, y * 1000 - 7500));
                        }
                });
            run("wide", path, home);
        }
    }
    return 0;
}
