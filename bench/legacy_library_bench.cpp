// Loading the old private library of an earlier version: MAPS maps of TOPICS topics in ten
// folders, read with a valid digest cache (titles and digests taken from it), without one (every
// map parsed), with a binary cache (read as empty), and with maps of an older form that are
// rewritten on the first load. Then the copy into ordinary files with the links rewritten.
//   legacy_library_bench [MAPS] [TOPICS]

#include "BenchHome.h"
#include "app/storage/library/LocalStorePublisher.h"
#include "app/storage/library/MindMapInfoItem.h"
#include "app/storage/library/MindMapStore.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"
#include "core/support/DataUtils.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Generates a synthetic library on disk (map files, a folder index and the text of a digest
// cache), then times the construction of a MindMapStore over it while the cache file is swapped
// between scenarios. The string made here, BENCH-000007 for 7, ties the parts together: it is the
// map's identity, its file name, its index entry and the target of links from other maps.
// Scenarios run one after another on the same library folder, so each must put its own cache file
// in place before loading. The older-form maps get a folder of their own, and the final conversion
// reads the first library again.
QString mapGuid(int index)
{
    return QStringLiteral("BENCH-%1").arg(index, 6, 10, QLatin1Char('0'));
}

// A map of the current form whose first topics link to the next maps of the library.
QByteArray mapXml(int index, int topics, int maps)
{
    MindMap map;
    map.beginLoading();
    QList<MindMapNode *> nodes;
    for (int i = 0; i < topics; ++i) {
        MindMapNode *node = map.addNodeLoadingAtLocation({double(i % 10) * 200, double(i) * 30});
        node->setText(i == 0 ? QStringLiteral("Map %1").arg(index)
                             : QStringLiteral("topic %1 of map %2").arg(i).arg(index),
                      1);
        // Each topic takes up to eight children: topics 1 to 8 hang below topic 0, topics 9 to 16
        // below topic 1. The parent's index is smaller than i, so the parent is already in the
        // list.
        if (i > 0)
            node->setParent(nodes.at((i - 1) / 8));
        // Targets wrap round at the end of the library: with 1000 maps, map 999 links to maps 0, 1
        // and 2.
        if (i > 0 && i <= 3)
            node->linkToLocalMap(mapGuid((index + i) % maps), QString());
        nodes.append(node);
    }
    map.nodesLoadedFromIndex(0);
    map.rethinkCentralThemes();
    map.loadingCompleted();
    map.assertIdentity(mapGuid(index));
    return OvmxMindMapWriter::writeMindMap(&map);
}

// A short write counts as a failure, like a file that cannot be opened.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Gives an empty array when the file cannot be opened, the same as for an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Library
{
    QString folder;
    // Only the text of a valid cache; it takes effect once main() writes it to cachePath().
    QByteArray cache;
    // In folder order, not by map number: 0, 10, 20 and so on, then 1, 11, 21.
    QList<QByteArray> maps;
};

Library makeLibrary(const QString &folder, int maps, int topics)
{
    Library library;
    library.folder = folder;
    QDir().mkpath(folder);
    QByteArray index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<diagram-index>\n<folder>\n";
    QByteArray cache = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (int f = 0; f < 10; ++f) {
        index += "<folder name=\"Area " + QByteArray::number(f) + "\\NNotes\" id=\"/"
            + QByteArray::number(f).rightJustified(24, '0') + "\">\n";
        // Deals the maps out by their last digit: with 25 maps, folder 4 holds 4, 14 and 24, and
        // folder 5 holds 5 and 15. Below ten maps the last folders stay empty.
        for (int i = f; i < maps; i += 10) {
            const QByteArray data = mapXml(i, topics, maps);
            const QString name = mapGuid(i) + QStringLiteral(".ovmx");
            writeFile(folder + QLatin1Char('/') + name, data);
            library.maps.append(data);
            index += "<diagram id=\"" + mapGuid(i).toUtf8() + "\"/>\n";
            // The digest is taken from the very bytes written to the file, and the title equals
            // the text mapXml() gives topic 0, so the entry agrees with its map.
            cache += "<key>" + name.toUtf8() + "</key><dict><key>sha1</key><string>"
                + stringByHexEncoding(SHA1(data)).toUtf8() + "</string><key>title</key><string>Map "
                + QByteArray::number(i) + "</string></dict>\n";
        }
        index += "</folder>\n";
    }
    index += "</folder>\n</diagram-index>\n";
    cache += "</dict>\n</plist>\n";
    writeFile(folder + QStringLiteral("/folder-index.xml"), index);
    library.cache = cache;
    return library;
}

QString cachePath(const Library &library)
{
    return library.folder + QStringLiteral("/mind_map_index_v3.plist");
}

// Times the store's constructor alone: the clock is read before count() is called and before the
// store is destroyed. Only the library's folder is used, so the other fields may be empty.
double loadMilliseconds(const Library &library, const QString &caches, qsizetype *count)
{
    QElapsedTimer timer;
    timer.start();
    MindMapStore store(library.folder, caches);
    const double ms = double(timer.nsecsElapsed()) / 1.0e6;
    *count = store.count();
    return ms;
}

// Needs at least one run, since the median and the best are read from the sorted times. Of five
// runs the third smallest is the median; an even number takes the upper of the middle two. The
// files are not reset between runs.
void reportLoads(const char *what, const Library &library, const QString &caches, int runs)
{
    std::vector<double> times;
    qsizetype count = 0;
    for (int run = 0; run < runs; ++run)
        times.push_back(loadMilliseconds(library, caches, &count));
    std::sort(times.begin(), times.end());
    std::printf("  %-34s %8.1f ms median, %8.1f ms best (%lld maps)\n", what,
                times.at(times.size() / 2), times.front(), (long long)count);
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    initRendering();
    // atoi gives 0 for text that is no number, which is raised to 1 here, so later divisions by
    // the number of maps cannot meet a zero.
    const int maps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int topics = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    QTemporaryDir root;
    const QString caches = root.filePath(QStringLiteral("Caches"));
    QDir().mkpath(caches);
    const Library library = makeLibrary(root.filePath(QStringLiteral("Mind Maps")), maps, topics);
    qint64 bytes = 0;
    for (const QByteArray &map : library.maps)
        bytes += map.size();
    std::printf("legacy library: %d maps of %d topics, %.1f MB of map files\n", maps, topics,
                double(bytes) / 1.0e6);

    writeFile(cachePath(library), library.cache);
    reportLoads("valid digest cache:", library, caches, 5);
    QFile::remove(cachePath(library));
    reportLoads("no digest cache:", library, caches, 3);
    // The signature of a binary property list followed by a piece of XML: the start looks binary,
    // but no complete list follows.
    writeFile(cachePath(library), QByteArrayLiteral("bplist00") + library.cache.left(64));
    reportLoads("binary digest cache (read as empty):", library, caches, 3);
    // A stale cache: every digest differs, so every map is parsed after hashing.
    QByteArray stale = library.cache;
    // Puts a 0 in front of every string value, which makes each digest 41 digits long, so it
    // cannot equal a 40-digit SHA-1. Titles change too: "Map 3" becomes "0Map 3". The change is
    // made in a copy because library.cache is written once more for the conversion.
    stale.replace("<string>", "<string>0");
    writeFile(cachePath(library), stale);
    reportLoads("stale digest cache:", library, caches, 3);

    // Maps of an older form are rewritten as plain XML once, on the first load.
    {
        QTemporaryDir olderRoot;
        const QString older = olderRoot.filePath(QStringLiteral("Mind Maps"));
        QDir().mkpath(older);
        // The index can be copied as it is because the older maps keep their identities and file
        // names.
        QFile::copy(library.folder + QStringLiteral("/folder-index.xml"),
                    older + QStringLiteral("/folder-index.xml"));
        for (int i = 0; i < maps; ++i) {
            QByteArray data = readFile(library.folder + QLatin1Char('/') + mapGuid(i)
                                       + QStringLiteral(".ovmx"));
            // Only the version attribute is changed; the rest of the map stays in the current
            // form. The replacement depends on the exact spelling the writer uses for the
            // attribute.
            data.replace("doc-version=\"3\"", "doc-version=\"2\"");
            writeFile(older + QLatin1Char('/') + mapGuid(i) + QStringLiteral(".ovmx"), data);
        }
        // No digest cache is written into this folder beforehand.
        Library olderLibrary;
        olderLibrary.folder = older;
        qsizetype count = 0;
        const double first = loadMilliseconds(olderLibrary, caches, &count);
        std::printf("  %-34s %8.1f ms (%lld maps rewritten)\n", "older form, first load:", first,
                    (long long)count);
        // Reads the folder as the first load left it, so the two figures set the load with the
        // rewriting apart from a later one.
        const double second = loadMilliseconds(olderLibrary, caches, &count);
        std::printf("  %-34s %8.1f ms\n", "older form, second load:", second);
    }

    // The copy into ordinary files, links rewritten.
    writeFile(cachePath(library), library.cache);
    // Loaded before the timer starts, so that the figure covers only the publisher's construction
    // and the copying.
    MindMapStore store(library.folder, caches);
    QTemporaryDir target;
    QElapsedTimer timer;
    timer.start();
    LocalStorePublisher publisher(target.path(), true);
    const qsizetype written = publisher.publishMindMaps(store);
    std::printf("  %-34s %8.1f ms (%lld files, %lld with links rewritten)\n",
                "conversion into a folder:", double(timer.nsecsElapsed()) / 1.0e6,
                (long long)written, (long long)publisher.fixedLinks());
    return 0;
}
