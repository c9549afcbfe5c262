// The storage services at the sizes of a large user folder: searching 2,000 maps of about 200
// topics in nested folders (cold, warm, after one file changed, and the latency of each keystroke
// for titles and for full text), listing and sorting a folder of 10,000 entries, and a file list
// of 500 maps (time to the first painted list, thumbnails made per second).
//   storage_bench [MAPS] [TOPICS] [LIST.png]

#include "BenchHome.h"
#include "app/explorer/CloudTableView.h"
#include "app/explorer/DirectoryExplorer.h"
#include "app/explorer/FileListAdapter.h"
#include "app/explorer/FileThumbnailGenerator.h"
#include "app/storage/DirectoryProvider.h"
#include "app/storage/FileListItem.h"
#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/MindMapSearchInfo.h"
#include "app/storage/search/OVSearchServices.h"
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"
#include "platform/foundation/FileDate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The vocabulary holds "école" only with its accent, while the cold search asks for "ecole", so
// that search finds nothing unless matching ignores accents. "kitchen" and "winter" are searched
// for too; dropping them here changes the match counts.
const char *const Words[]
    = {"garden",  "river",  "budget", "launch",  "design", "review", "école",  "café",
       "meeting", "travel", "summer", "winter",  "report", "plan",   "idea",   "market",
       "health",  "music",  "letter", "kitchen", "school", "office", "sprint", "forest"};
constexpr int WordCount = int(sizeof Words / sizeof Words[0]);

// A map whose topics are phrases of the vocabulary, different in every map.
QByteArray mapContainer(int index, int topics)
{
    // Topics are added between beginLoading() and the three closing calls below, which run only
    // once every text and parent is set. template_maps.cpp builds its maps in the same order.
    MindMap map;
    map.beginLoading();
    QList<MindMapNode *> nodes;
    for (int i = 0; i < topics; ++i) {
        MindMapNode *node = map.addNodeLoadingAtLocation({double(i % 10) * 200, double(i) * 30});
        // The first word steps through the list with i, so a map of 24 topics or more holds every
        // word. Map 2, topic 5 takes words (14 + 5) % 24 = 19 and (2 + 15) % 24 = 17: "kitchen
        // music item 2005". The numbers stay unique across maps up to 1,000 topics a map.
        const QString text = QString::fromUtf8(Words[(index * 7 + i) % WordCount])
            + QLatin1Char(' ') + QString::fromUtf8(Words[(index + i * 3) % WordCount])
            + QStringLiteral(" item ") + QString::number(index * 1000 + i);
        node->setText(text, 1);
        // Eight children a topic: topics 1 to 8 hang below topic 0, 9 to 16 below topic 1. The
        // parent's index is always smaller than i, so it is already in the list.
        if (i > 0)
            node->setParent(nodes.at((i - 1) / 8));
        nodes.append(node);
    }
    map.nodesLoadedFromIndex(0);
    map.rethinkCentralThemes();
    map.loadingCompleted();
    std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
    writer->addMindMapDocumentData(OvmxMindMapWriter::writeMindMap(&map));
    return writer->getArchiveData();
}

// Truncates a file that exists. True means that QFile took every byte; the file is flushed and
// closed when it goes out of scope. Empty data leaves an empty file, which is what the listing
// bench fills its folder with.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// On Linux ru_maxrss is in kilobytes and is a high-water mark that never falls. A difference of
// two calls therefore shows only growth beyond the earlier peak, not the memory in use.
long peakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Taken from nanoseconds because elapsed() gives whole milliseconds, and a warm search or a
// keystroke may take less than one.
double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1.0e6;
}

// Keeps the event loop turning for the whole wait instead of sleeping, so that queued events and
// notifications are delivered meanwhile.
void waitForEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Map i is at index i of the returned list, whatever folder it went to; searchBench picks its file
// to replace by that. Map 237 goes to "area 7/project 3", so 2,000 maps make 100 folders of 20.
QStringList makeMaps(const QString &root, int count, int topics)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Nested: ten top folders, ten below each, maps spread over them.
        const QString folder
            = root + QStringLiteral("/area %1/project %2").arg(i % 10).arg(i / 10 % 10);
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/Map %1.ovmx").arg(i);
        writeFile(path, mapContainer(i, topics));
        paths.append(path);
    }
    return paths;
}

void searchBench(const QString &root, int maps, int topics)
{
    std::printf("search: %d maps of %d topics in nested folders\n", maps, topics);
    const QStringList paths = makeMaps(root, maps, topics);
    // Created after the maps are on disk and asked nothing before the timer starts, so the first
    // search is the cold one. The order of the searches below matters: each builds on what the
    // ones before it have loaded.
    OVSearchServices services;
    services.setSearchDirectoryURLs({root});

    const long memoryBefore = peakKilobytes();
    // The load counter is static and keeps running, so each step notes its value first and prints
    // the difference.
    quint64 loads = MindMapSearchInfo::fullTextLoadCount();
    QElapsedTimer timer;
    timer.start();
    QList<FileListItem> matches;
    services.getSearchMatches(QStringLiteral("ecole"), matches);
    std::printf("  cold search: %.0f ms, %llu maps parsed, %lld matches, peak memory +%ld MB\n",
                milliseconds(timer), MindMapSearchInfo::fullTextLoadCount() - loads, (long long)matches.size(),
                (peakKilobytes() - memoryBefore) / 1024);

    loads = MindMapSearchInfo::fullTextLoadCount();
    timer.restart();
    // Emptied before each search so that the printed count cannot include matches of the search
    // before.
    matches.clear();
    services.getSearchMatches(QStringLiteral("kitchen"), matches);
    std::printf("  warm search: %.2f ms, %llu maps parsed, %lld matches\n", milliseconds(timer),
                MindMapSearchInfo::fullTextLoadCount() - loads, (long long)matches.size());

    // Another program saves one map (atomically, as editors do).
    const QString touched = paths.at(maps / 2);
    // No map in the folder was made with index maps + 1, so the new content differs from the old.
    // QFile::rename() does not replace an existing file, which is why the old one is removed
    // between writing and renaming.
    writeFile(touched + QStringLiteral(".tmp"), mapContainer(maps + 1, topics));
    QFile::remove(touched);
    QFile::rename(touched + QStringLiteral(".tmp"), touched);
    // Gives the event loop time to deliver file change notifications before the next search. The
    // timer restarts afterwards, so the wait is not part of the printed time.
    waitForEvents(300);
    loads = MindMapSearchInfo::fullTextLoadCount();
    timer.restart();
    matches.clear();
    services.getSearchMatches(QStringLiteral("winter"), matches);
    std::printf("  after one touched file: %.0f ms, %llu maps parsed, %llu scans in all\n",
                milliseconds(timer), MindMapSearchInfo::fullTextLoadCount() - loads,
                services.scanCount());

    // Built once, outside the timed loops. The title pass asks this cache directly, while the
    // full-text pass goes through the services.
    const std::shared_ptr<MindMapSearchCache> cache = services.buildSearchCache();
    const QString typed = QStringLiteral("kitchen item 12");
    for (bool fullText : {false, true}) {
        double worst = 0;
        double total = 0;
        loads = MindMapSearchInfo::fullTextLoadCount();
        const quint64 scans = services.scanCount();
        // Each step searches for a longer prefix, "k", "ki", up to all 15 characters, as if the
        // text were being typed. The mean is the total over these 15 searches.
        for (int length = 1; length <= typed.size(); ++length) {
            timer.restart();
            if (fullText) {
                // As the explorers ask: the services' index, full text on.
                matches.clear();
                services.getSearchMatches(typed.left(length), matches);
            } else {
                cache->getSearchMatches(typed.left(length), false);
            }
            const double ms = milliseconds(timer);
            worst = std::max(worst, ms);
            total += ms;
        }
        std::printf("  keystroke, %s: worst %.2f ms, mean %.2f ms over %lld keys "
                    "(%llu parsed, %llu scans)\n",
                    fullText ? "full text" : "titles", worst, total / double(typed.size()),
                    (long long)typed.size(), MindMapSearchInfo::fullTextLoadCount() - loads,
                    services.scanCount() - scans);
    }
}

// Every twentieth entry is a folder, so 10,000 entries are 500 folders and 9,500 empty files.
void listingBench(const QString &root, int entries)
{
    const QString folder = root + QStringLiteral("/big");
    QDir().mkpath(folder);
    for (int i = 0; i < entries; ++i) {
        if (i % 20 == 0)
            QDir().mkpath(folder + QStringLiteral("/Folder %1").arg(i));
        else
            writeFile(folder + QStringLiteral("/Note %1.ovmx").arg(i), QByteArray());
    }
    QElapsedTimer timer;
    timer.start();
    // NoSort keeps Qt's own sorting out of the listing time, which covers reading the folder,
    // building the items and looking up each date.
    const QFileInfoList infos
        = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    QList<std::shared_ptr<FileListItem>> items;
    items.reserve(infos.size());
    for (const QFileInfo &info : infos) {
        auto item = std::make_shared<FileListItem>(
            info.isDir() ? qint32(FileListItem::Folder)
                         : FileListItem::extensionToItemType(info.suffix()));
        item->setFileName(info.fileName());
        item->setPath(info.filePath());
        item->setSize(quint64(info.size()));
        item->setModified(getDateOfItemAtPath(info.filePath()));
        items.append(item);
    }
    const double listed = milliseconds(timer);
    timer.restart();
    // Sorting by date in between takes the items out of name order, so the third sort has real
    // work to do again and differs from the first by the keys already cached. The printed order is
    // not the order of the runs.
    FileListAdapter::sortItems(items, false);
    const double sorted = milliseconds(timer);
    timer.restart();
    FileListAdapter::sortItems(items, true);
    const double byDate = milliseconds(timer);
    timer.restart();
    FileListAdapter::sortItems(items, false);
    const double resorted = milliseconds(timer);
    std::printf("listing %lld entries: %.0f ms; sorting by name %.1f ms (again, keys cached: "
                "%.1f ms), by date %.1f ms\n",
                (long long)items.size(), listed, sorted, resorted, byDate);
}

void fileListBench(const QString &root, int maps, int topics, const QString &picture)
{
    const QString folder = root + QStringLiteral("/list");
    QDir().mkpath(folder);
    QList<std::shared_ptr<FileListItem>> items;
    for (int i = 0; i < maps; ++i) {
        const QString path = folder + QStringLiteral("/Map %1.ovmx").arg(i);
        writeFile(path, mapContainer(i, topics));
        auto item = std::make_shared<FileListItem>(FileListItem::NativeMap);
        item->setFileName(QFileInfo(path).fileName());
        item->setPath(path);
        item->setSize(quint64(QFileInfo(path).size()));
        items.append(item);
    }
    FileListAdapter::sortItems(items, false);
    FileListAdapter adapter(nullptr);
    FileThumbnailGenerator generator;
    adapter.setThumbnailGenerator(&generator);
    CloudTableView view;
    view.resize(420, 800);
    adapter.setTableView(&view);
    view.show();
    QElapsedTimer timer;
    // The view is already shown, so the time covers handing over the items and the painting that
    // grab() does before it returns.
    timer.start();
    adapter.assignItems(items);
    view.grab();
    std::printf("file list of %d maps: first painted list %.1f ms (%lld thumbnails queued)\n", maps,
                milliseconds(timer), (long long)generator.pendingCount());

    // Every row asks once it is shown; scroll through all of them.
    for (int row = 0; row < maps; row += 8) {
        // Jumps eight rows at a time and paints after each jump; the rows between are painted too
        // as long as the view is at least eight rows high.
        view.scrollTo(adapter.index(row));
        view.grab();
    }
    // The clock restarts after the scrolling. The wait has no time limit: it ends when the
    // generator's pending count reaches zero, which the turning event loop allows.
    timer.restart();
    while (generator.pendingCount() > 0)
        QCoreApplication::processEvents();
    const double seconds = double(timer.nsecsElapsed()) / 1.0e9;
    std::printf("  thumbnails: %llu made in %.2f s, %.1f per second\n", generator.madeCount(),
                seconds, double(generator.madeCount()) / seconds);
    if (!picture.isEmpty()) {
        // The list as the user sees it: a folder, a picture, a file without thumbnail, maps.
        auto folderItem = std::make_shared<FileListItem>(FileListItem::Folder);
        folderItem->setFileName(QStringLiteral("Archive 2"));
        folderItem->setPath(folder + QStringLiteral("/Archive 2"));
        auto otherItem = std::make_shared<FileListItem>(FileListItem::Other);
        otherItem->setFileName(QStringLiteral("notes.txt"));
        otherItem->setPath(folder + QStringLiteral("/notes.txt"));
        writeFile(otherItem->path(), "plain text");
        otherItem->setSize(10);
        otherItem->setModified(getDateOfItemAtPath(otherItem->path()));
        // The items are shared, so the dates set below also change those in the longer list.
        // Taking six of them needs at least six maps; main() passes 500.
        QList<std::shared_ptr<FileListItem>> shown = {folderItem, otherItem};
        for (int i = 0; i < 6; ++i) {
            items.at(i)->setModified(getDateOfItemAtPath(items.at(i)->path()));
            shown.append(items.at(i));
        }
        FileListAdapter::sortItems(shown, false);
        adapter.assignItems(shown);
        view.resize(420, 420);
        // The first grab makes the rows ask for their thumbnails. The picture is saved from a
        // second grab, after the queue is empty and the list is back at its top.
        view.grab();
        while (generator.pendingCount() > 0)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        view.scrollToTop();
        view.selectionModel()->select(adapter.index(2), QItemSelectionModel::Select);
        view.grab().save(picture);
        std::printf("  list picture: %s\n", qPrintable(picture));
    }
}

// The sidebar's folder page over a folder of maps: the first painted list, then frames while
// the list scrolls and thumbnails arrive.
void explorerBench(const QString &root, int maps, int topics)
{
    const QString folder = root + QStringLiteral("/explorer");
    QDir().mkpath(folder);
    for (int i = 0; i < maps; ++i)
        writeFile(folder + QStringLiteral("/Map %1.ovmx").arg(i), mapContainer(i, topics));
    auto provider = std::make_shared<DirectoryProvider>(folder, QStringLiteral("bench"));
    DirectoryExplorer page(NavigateMode, provider);
    page.resize(320, 800);
    page.show();
    QElapsedTimer timer;
    timer.start();
    page.setActive(true);
    page.grab();
    std::printf("explorer over %d maps: first painted list %.1f ms\n", maps, milliseconds(timer));

    QScrollBar *bar = page.tableView()->verticalScrollBar();
    std::vector<double> frames;
    QElapsedTimer pace;
    // The list must be higher than its viewport: without scrolling there would be no frames, and
    // the percentiles and frames.back() below need at least one. setValue() stops at the maximum,
    // so the last step may be shorter than 24.
    while (bar->value() < bar->maximum()) {
        pace.start();
        bar->setValue(bar->value() + 24);
        QCoreApplication::processEvents();
        page.tableView()->viewport()->grab();
        // Recorded before the wait that fills up the 16 ms, so a frame's time holds only
        // scrolling, event handling and painting.
        frames.push_back(milliseconds(pace));
        // The rest of a 60 Hz frame goes to the event loop, as on screen.
        while (pace.elapsed() < 16)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16 - int(pace.elapsed()));
    }
    // Found before the sort, which loses the order in which the frames were painted.
    const size_t worstFrame = size_t(std::max_element(frames.begin(), frames.end()) - frames.begin());
    const auto over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16; });
    std::sort(frames.begin(), frames.end());
    // Needs the sorted list and rounds the position down: with 200 frames, p95 is element 189,
    // from 0.95 * 199 = 189.05.
    const auto at = [&frames](double q) { return frames.at(size_t(q * double(frames.size() - 1))); };
    std::printf("  scrolling: %zu frames, p50 %.1f ms, p95 %.1f ms, worst %.1f ms (frame %zu), "
                "%lld over 16 ms\n",
                frames.size(), at(0.5), at(0.95), frames.back(), worstFrame, (long long)over);
    timer.restart();
    // The rows on screen get theirs first.
    CloudTableView *table = page.tableView();
    // True while a file row inside the viewport has neither a thumbnail nor the mark that none can
    // be had. Without that mark as a way out, one unreadable file would keep the loop below
    // waiting forever.
    const auto shownMissing = [&] {
        for (int row = 0; row < page.adapter()->rowCount(); ++row) {
            const QRect rect = table->visualRect(page.adapter()->index(row));
            const FileListItem *item = page.adapter()->itemAt(row);
            if (rect.intersects(table->viewport()->rect()) && !item->isDirectory()
                && item->thumbnail().isNull() && !item->thumbnailUnavailable())
                return true;
        }
        return false;
    };
    while (shownMissing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The timer is not restarted here, so both printed times count from the moment the list came
    // to rest, and the second includes the first.
    const double shown = milliseconds(timer);
    FileThumbnailGenerator *generator = page.adapter()->thumbnailGenerator();
    while (generator && generator->pendingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("  once the list rests: thumbnails of the rows shown after %.0f ms, of every row "
                "scrolled past after %.0f ms\n",
                shown, milliseconds(timer));
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    initRendering();
    // atoi() gives 0 for text that is not a number, which becomes 1 here, not the default of
    // 2,000. This count applies to the search alone; the other benches have fixed sizes.
    const int maps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int topics = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    // Removed with everything in it when main() returns. Each bench works in its own subfolder, so
    // the maps of one do not show up in the listing of another.
    QTemporaryDir root;
    searchBench(root.filePath(QStringLiteral("search")), maps, topics);
    listingBench(root.path(), 10000);
    explorerBench(root.path(), 500, topics);
    fileListBench(root.path(), 500, topics, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    return 0;
}
