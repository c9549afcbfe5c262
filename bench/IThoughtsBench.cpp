// An iThoughts archive of 20,000 topics with 10,000 relationships: the whole conversion into a
// native file beside it, and the reading of its map alone. An archive of 20,000 topics, each with
// a picture of its own: the conversion, and the working copy of the new document that an open
// fills and a close removes.
#include "WideMaps.h"
#include "app/importexport/IThoughtsConverter.h"
#include "app/importexport/IThoughtsMindMapReader.h"
#include "core/formats/OvmxDataCache.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/ZipArchive.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Measures the import of generated iThoughts archives in three ways: conversion of a map with many
// relationships, conversion of one with pictures followed by unpacking the result, and reading
// alone. The first and the last use the same generated XML, so their times can be set against each
// other. Sources are prepared before the timed loops, and each result is checked, so that a failed
// import is reported as an error.
constexpr int TopicCount = 20000;
constexpr int RelationshipCount = 10000;

// Five central themes, each a tree of ten children per topic, level by level.
QByteArray bigMapData()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<iThoughts version=\"5\">\n"
                     "<topics>\n";
    QList<QList<int>> children(TopicCount);
    // Topics 0 to 4 are the themes; topics 5 to 14 go below 0, 15 to 24 below 1, and the last,
    // 19999, below 1999. A parent's number is always smaller than its child's, so no cycle can
    // arise.
    for (int topic = 5; topic < TopicCount; ++topic)
        children[(topic - 5) / 10].append(topic);
    QList<std::pair<int, bool>> stack;
    for (int theme = 4; theme >= 0; --theme)
        stack.append({theme, false});
    while (!stack.isEmpty()) {
        const auto [topic, closing] = stack.takeLast();
        if (closing) {
            xml += "</topic>\n";
            continue;
        }
        xml += "<topic uuid=\"U" + QByteArray::number(topic) + "\" text=\"Topic "
            + QByteArray::number(topic) + "\" note=\"A note\""
            + (topic % 7 == 0 ? " icon1=\"idea\"" : "")
            + (topic % 11 == 0 ? " link=\"https://example.com/\"" : "") + ">\n";
        // The closing entry goes in beneath the children, so it is popped, and the end tag
        // written, only after their whole subtrees. Children are pushed last to first to come out
        // in ascending order.
        stack.append({topic, true});
        const QList<int> &below = children.at(topic);
        for (qsizetype index = below.size() - 1; index >= 0; --index)
            stack.append({below.at(index), false});
    }
    xml += "</topics>\n<relationships>\n";
    // Neither multiplier shares a factor with 20,000, so no topic starts two links or ends two;
    // link 1 runs from 7919 to 4746. The two ends of a link never coincide, and the largest
    // product, about 1.05 billion, still fits an int.
    for (int link = 0; link < RelationshipCount; ++link) {
        const int from = (link * 7919) % TopicCount;
        const int to = (link * 104729 + 17) % TopicCount;
        xml += "<relationship uuid=\"R" + QByteArray::number(link) + "\" end1-uuid=\"U"
            + QByteArray::number(from) + "\" end2-uuid=\"U" + QByteArray::number(to) + "\"/>\n";
    }
    xml += "</relationships>\n</iThoughts>\n";
    return xml;
}

void BM_IThoughtsConvert(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Big.itmz"));
    {
        ZipArchive archive;
        archive.CreateZipFile2(source);
        archive.addDataToZip(bigMapData(), QDateTime::currentDateTime(),
                             QStringLiteral("mapdata.xml"));
        archive.CloseZipFile2();
    }
    for (auto _ : state) {
        const QString written = IThoughtsConverter::convertITMZToOvmx(source);
        if (written.isEmpty())
            state.SkipWithError("conversion failed");
        // Clearing the output away is not timed, and the next round starts without it.
        state.PauseTiming();
        QFile::remove(written);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IThoughtsConvert)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IThoughtsConvertPictures(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Pictures.itmz"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(shapedMapFile(MapShape::Spread, TopicCount, source)) <= 0) {
            state.SkipWithError("no archive");
            return;
        }
    }
    for (auto _ : state) {
        const QString written = IThoughtsConverter::convertITMZToOvmx(source);
        QFile file(written);
        if (written.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("conversion failed");
            break;
        }
        {
            // The block destroys the working copy while the clock runs, so its removal counts as
            // well.
            OvmxDataCache copy(folder.filePath(QStringLiteral("copy")));
            if (!copy.open(file.readAll()) || copy.imageStore()->imageHashes().size() != TopicCount)
                state.SkipWithError("unpacking failed");
        }
        state.PauseTiming();
        file.remove();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IThoughtsConvertPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IThoughtsRead(benchmark::State &state)
{
    const QByteArray data = bigMapData();
    for (auto _ : state) {
        // A fresh map for each round; building and destroying it are timed with the reading.
        MindMap map(CustomImageStore::nullImageStore());
        IThoughtsMindMapReader reader(&map, data);
        if (!map.importWithImporter(&reader, QString()) || map.crossLinks().size() < 9000)
            state.SkipWithError("reading failed");
    }
}
BENCHMARK(BM_IThoughtsRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
