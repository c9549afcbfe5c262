// Writes a native container of N topics (default 10,000) for the thumbnailer's and start-up's
// timings, or as many topics in the format OUT's suffix names: ".mm" Freemind, ".opml" OPML,
// ".itmz" an iThoughts archive with a picture on every topic, ".pdf" a page with an outline of
// N - 1 items. SHAPE is "spread" (the default: ten children a topic), "flat" (one theme with every
// other topic below it), "chain", "stacked" (a chain stored at the origin, in an iThoughts archive
// without pictures), "text" (a native map of one topic whose text has N bytes), "chinese" or
// "ascii" (a map of words in Chinese, or its twin in ASCII; native, Freemind or OPML). LAYOUT, a
// layout mode's file name ("strict-vertical", "top-down", ...), is given to the central theme of
// a native map:
//   big_map_file OUT.ovmx|OUT.mm|OUT.opml|OUT.itmz|OUT.pdf [N [SHAPE [LAYOUT]]]

#include "WideMaps.h"

#include "core/geometry/LayoutModes.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    MapShape shape = MapShape::Spread;
    const LayoutMode layout
        = arguments.size() == 5 ? stringToLayoutMode(arguments.at(4)) : LayoutMode(0);
    if (arguments.size() < 2 || arguments.size() > 5
        || (arguments.size() >= 4 && !mapShapeFromName(arguments.at(3), &shape))
        || (arguments.size() == 5 && layout == 0)) {
        std::fprintf(stderr,
                     "usage: big_map_file OUT.ovmx|OUT.mm|OUT.opml|OUT.itmz|OUT.pdf [TOPICS "
                     "[spread|flat|chain|stacked|text|chinese|ascii [LAYOUT]]]\n");
        return 2;
    }
    bool ok = true;
    const int topics = arguments.size() >= 3 ? arguments.at(2).toInt(&ok) : 10000;
    const int most = shape == MapShape::LongText ? 64 * 1024 * 1024 : 1000000;
    if (!ok || topics < 1 || topics > most) {
        std::fprintf(stderr, "the count must be 1 to %d\n", most);
        return 2;
    }
    const QByteArray data = shapedMapFile(shape, topics, arguments.at(1), layout);
    QSaveFile file(arguments.at(1));
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
        || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
