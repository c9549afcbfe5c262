// Writes a native container of N topics (default 10,000) for the thumbnailer's and start-up's
// timings, or with OUT ending in ".mm" a Freemind file of as many topics:
//   big_map_file OUT.ovmx|OUT.mm [N]

#include "FreemindBenchMaps.h"
#include "OffscreenFixtures.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "usage: big_map_file OUT.ovmx|OUT.mm [TOPICS]\n");
        return 2;
    }
    bool ok = true;
    const int topics = arguments.size() == 3 ? arguments.at(2).toInt(&ok) : 10000;
    if (!ok || topics < 1 || topics > 1000000) {
        std::fprintf(stderr, "the topic count must be 1 to 1000000\n");
        return 2;
    }
    const QByteArray data = arguments.at(1).endsWith(QLatin1String(".mm"))
        ? generatedFreemindFile(topics, true)
        : spreadMapContainer(topics);
    QSaveFile file(arguments.at(1));
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
        || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
