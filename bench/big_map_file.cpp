// Writes a native container of N topics (default 10,000) for the thumbnailer's and start-up's
// timings, or as many topics in the format OUT's suffix names: ".mm" Freemind, ".opml" OPML,
// ".itmz" an iThoughts archive with a picture on every topic. SHAPE is "spread" (the default: ten
// children a topic), "flat" (one theme with every other topic below it), "chain" or "stacked" (a
// chain stored at the origin, in an iThoughts archive without pictures):
//   big_map_file OUT.ovmx|OUT.mm|OUT.opml|OUT.itmz [N [SHAPE]]

#include "WideMaps.h"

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
    if (arguments.size() < 2 || arguments.size() > 4
        || (arguments.size() == 4 && !mapShapeFromName(arguments.at(3), &shape))) {
        std::fprintf(stderr,
                     "usage: big_map_file OUT.ovmx|OUT.mm|OUT.opml|OUT.itmz [TOPICS "
                     "[spread|flat|chain|stacked]]\n");
        return 2;
    }
    bool ok = true;
    const int topics = arguments.size() >= 3 ? arguments.at(2).toInt(&ok) : 10000;
    if (!ok || topics < 1 || topics > 1000000) {
        std::fprintf(stderr, "the topic count must be 1 to 1000000\n");
        return 2;
    }
    const QByteArray data = shapedMapFile(shape, topics, arguments.at(1));
    QSaveFile file(arguments.at(1));
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
        || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
