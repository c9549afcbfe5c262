// Opens and closes maps the way the application does, each in its window, and prints the median
// times of opening (until the window has painted the map) and closing (until the document is
// gone), as the application does it (topics released in slices after the window is gone, then
// also until the last slice) and with the topics released at once: a native map and the same map
// as a Freemind file. SHAPE "flat" opens one theme with every other topic as its child, stored
// where a user's map has them, against the same topics as Freemind (see big_map_file); "stacked"
// a chain whose topics are all stored at the origin. SHAPE "text" opens one topic whose text has
// TOPICS characters against a native spread map whose document is about as long. SHAPE
// "pictures" opens an iThoughts archive of the spread map whose every topic has a picture of its
// own against the native spread map without pictures.
//   document_bench [TOPICS] [REPEATS] [spread|flat|chain|stacked|text|pictures]

#include "BenchHome.h"
#include "BenchWindows.h"
#include "FreemindBenchMaps.h"
#include "WideMaps.h"
#include "app/shell/Document.h"
#include "app/shell/MultiWindowDocController.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/TopicRelease.h"
#include "core/render/RenderingStartup.h"
#include "core/render/TextLayoutCache.h"
#include "core/support/MemoryReuse.h"
#include "core/text/TextMeasureCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Timing
{
    double open = 0;
    double close = 0;
    // Until the last topic is released.
    double released = 0;
};

// With afresh, the text sizes and layouts of earlier opens are forgotten, as after a launch.
Timing openAndClose(MultiWindowDocController &controller, const QString &path, bool afresh)
{
    if (afresh) {
        TextMeasureCache::shared().clear();
        TextLayoutCache::threadCache().clear();
    }
    Timing timing;
    QElapsedTimer clock;
    clock.start();
    QMainWindow *window = openMapWindow(controller, path);
    if (!window) {
        std::fprintf(stderr, "cannot open %s in its window\n", qPrintable(path));
        std::exit(1);
    }
    window->repaint();
    timing.open = double(clock.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();

    clock.restart();
    window->close();
    while (!controller.documents().isEmpty())
        QCoreApplication::processEvents();
    timing.close = double(clock.nsecsElapsed()) / 1e6;
    while (hasTopicsWaitingForRelease())
        QCoreApplication::processEvents();
    timing.released = double(clock.nsecsElapsed()) / 1e6;
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does.
    keepFreedMemoryForReuse();
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    const QStringList arguments = application.arguments();
    const int topics = arguments.size() > 1 ? arguments.at(1).toInt() : 10000;
    const int repeats = arguments.size() > 2 ? arguments.at(2).toInt() : 5;
    MapShape shape = MapShape::Spread;
    const bool pictures = arguments.value(3) == QLatin1String("pictures");
    if (topics < 1 || repeats < 1
        || (arguments.size() > 3 && !pictures && !mapShapeFromName(arguments.at(3), &shape))) {
        std::fprintf(stderr,
                     "usage: document_bench [TOPICS] [REPEATS] "
                     "[spread|flat|chain|stacked|text|pictures]\n");
        return 2;
    }
    initRendering();

    QString freemindPath = home.filePath(QStringLiteral("map.mm"));
    QString nativePath = home.filePath(QStringLiteral("map.ovmx"));
    const bool longText = shape == MapShape::LongText;
    if (pictures) {
        nativePath = home.filePath(QStringLiteral("pictures.itmz"));
        freemindPath = home.filePath(QStringLiteral("balanced.ovmx"));
        if (!writeBenchFile(nativePath, shapedMapFile(MapShape::Spread, topics, nativePath))
            || !writeBenchFile(freemindPath, shapedMapFile(MapShape::Spread, topics, freemindPath)))
            return 1;
    } else if (longText) {
        // The balanced map in place of the Freemind file: about as many characters, spread.
        const qsizetype perTopic
            = OvmxMindMapWriter::writeMindMap(shapedMap(MapShape::Spread, 1000).get()).size()
            / 1000;
        const int balanced = std::max(1, int(topics / std::max<qsizetype>(perTopic, 1)));
        freemindPath = home.filePath(QStringLiteral("balanced.ovmx"));
        if (!writeBenchFile(nativePath, shapedMapFile(shape, topics, nativePath))
            || !writeBenchFile(freemindPath,
                               shapedMapFile(MapShape::Spread, balanced, freemindPath)))
            return 1;
        std::printf("the balanced map: %d topics\n", balanced);
    } else if (shape != MapShape::Spread) {
        if (!writeBenchFile(freemindPath, shapedMapFile(shape, topics, freemindPath))
            || !writeBenchFile(nativePath, shapedMapFile(shape, topics, nativePath)))
            return 1;
    } else {
        const QByteArray freemind = generatedFreemindFile(topics, true);
        const std::unique_ptr<MindMap> map = importedFreemindMap(freemind);
        std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
        writer->addMindMapDocumentData(OvmxMindMapWriter::writeMindMap(map.get()));
        if (!writeBenchFile(freemindPath, freemind)
            || !writeBenchFile(nativePath, writer->getArchiveData()))
            return 1;
    }

    MultiWindowDocController controller;
    launchForBench(controller);

    std::printf("%d topics, %s, median of %d\n", topics,
                qPrintable(arguments.value(3, QStringLiteral("spread"))), repeats);
    for (const bool sliced : {false, true}) {
        setReleaseTopicsInSlices(sliced);
        std::vector<double> nativeOpen, nativeClose, importOpen, importClose, released;
        // Alternated, so that a change of the machine's load falls on both alike.
        for (int repeat = 0; repeat < repeats; ++repeat) {
            // A long text is measured where it is opened, not where it was written.
            const Timing native = openAndClose(controller, nativePath, longText);
            nativeOpen.push_back(native.open);
            nativeClose.push_back(native.close);
            released.push_back(native.released);
            const Timing imported = openAndClose(controller, freemindPath, longText);
            importOpen.push_back(imported.open);
            importClose.push_back(imported.close);
        }
        std::printf("topics released %s\n",
                    sliced ? "in slices (as the application does)" : "at once");
        std::printf("  open %s    %9.1f ms   close %9.1f ms   all released %9.1f ms\n",
                    pictures ? "pictures" : "native  ", median(nativeOpen), median(nativeClose),
                    median(released));
        std::printf("  open %s  %9.1f ms   close %9.1f ms   (%.2fx %s)\n",
                    longText || pictures ? "balanced" : "Freemind", median(importOpen),
                    median(importClose), median(importOpen) / median(nativeOpen),
                    pictures ? "pictures" : "native");
    }
    controller.applicationWillTerminate();
    return 0;
}
