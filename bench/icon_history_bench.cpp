// The icon history browser's refresh on a large map: TOPICS topics (10,000 by default) with three
// icons each (two stock icons, small and large mixed, and a picture with or without its scale),
// listed once each in the browser's map section. Prints the median and the worst of several runs
// of: the refresh after one topic's icons changed (collecting the map's icons and resetting the
// grid; the target is under 5 ms), the grid's layout that follows it, and a map change that
// leaves the icons alone (skipped).
//   icon_history_bench [TOPICS] [RUNS]

#include "BenchHome.h"
#include "app/inspector/icons/IconHistoryViewController.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/IconSelectorTarget.h"
#include "core/render/RenderingStartup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int PictureCount = 8;

class NoTarget : public IconSelectorTarget
{
public:
    void stockIconSelected(const QString &, bool) override { }
    void customIconSelected(const QImage &, double, bool) override { }
};

struct Figures
{
    QList<double> runs;
    QList<double> cpu;
    void add(std::pair<double, double> milliseconds)
    {
        runs.append(milliseconds.first);
        cpu.append(milliseconds.second);
    }
    void print(const char *name)
    {
        std::sort(runs.begin(), runs.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-46s median %7.3f ms  worst %7.3f ms  (processor %7.3f ms, %lld runs)\n",
                    name, runs.at(runs.size() / 2), runs.constLast(), cpu.at(cpu.size() / 2),
                    qint64(runs.size()));
    }
};

double threadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall time, and the main thread's processor time, which a busy machine disturbs less.
std::pair<double, double> timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    const double cpuStart = threadMilliseconds();
    clock.start();
    work();
    return {double(clock.nsecsElapsed()) / 1e6, threadMilliseconds() - cpuStart};
}

// Topics in branches of 50 below one theme, each with three icons.
void buildMap(MindMap &map, int topics, const QStringList &stock, const QStringList &pictures)
{
    map.newMindMap(QStringLiteral("bench"), true, QStringLiteral("Icons"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    MindMapNode *parent = theme;
    for (int made = 1; made < topics; ++made) {
        if (made % 50 == 1)
            parent = map.addChildToNode(theme);
        MindMapNode *topic = made % 50 == 1 ? parent : map.addChildToNode(parent);
        IconContainer *icons = topic->assureIconContainer();
        icons->addIconWithName(
            FlatStockIcons::iconNameForBaseName(stock.at(made % stock.size()), made % 2), 0.0);
        icons->addIconWithName(
            FlatStockIcons::iconNameForBaseName(stock.at((made * 7) % stock.size()), 0), 0.0);
        icons->addIconWithName(QStringLiteral("#") + pictures.at(made % pictures.size()),
                               made % 3 == 0 ? 0.5 : 0.0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    initRendering();
    const QStringList arguments = application.arguments();
    const int topics = arguments.size() > 1 ? arguments.at(1).toInt() : 10000;
    const int runs = arguments.size() > 2 ? arguments.at(2).toInt() : 30;
    if (topics < 2 || runs < 1) {
        std::fprintf(stderr, "usage: icon_history_bench [TOPICS] [RUNS]\n");
        return 2;
    }

    const QString images = home.filePath(QStringLiteral("Images"));
    QDir().mkpath(images);
    const std::shared_ptr<CustomImageStore> store = CustomImageStore::initLocalImageStore(images);
    QStringList pictures;
    for (int index = 0; index < PictureCount; ++index) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(index * 40, 200, 220));
        pictures.append(store->importImage(image, 240));
    }
    const QStringList stock = FlatStockIcons::flatStockIcons().orderedIconNames().mid(0, 40);

    MindMap map(store);
    QElapsedTimer building;
    building.start();
    buildMap(map, topics, stock, pictures);
    std::printf("map: %lld topics, %lld icons, built in %.0f ms\n", qint64(map.nodes().size()),
                qint64(map.nodes().size() - 1) * 3, double(building.elapsed()));

    NoTarget target;
    IconHistoryViewController history(&target);
    history.setBrowserEnabled(true);
    history.resize(260, 400);
    history.show();
    history.mindMapChanged(&map);
    QApplication::processEvents();
    std::printf("map section: %lld icons listed once each\n", qint64(history.mapIcons().size()));

    Figures refresh;
    Figures layout;
    Figures unchanged;
    MindMapNode *changed = map.nodes().at(map.nodes().size() / 2).get();
    for (int run = 0; run < runs; ++run) {
        // One topic's first icon swapped for another stock icon and back.
        changed->iconContainer()->replaceIconAtIndex(
            0, FlatStockIcons::iconNameForBaseName(stock.at(run % stock.size()), 0), 0.0);
        refresh.add(timed([&] { history.mindMapChanged(&map); }));
        layout.add(timed([&] {
            history.collectionView()->doItemsLayout();
            QApplication::processEvents();
        }));
        unchanged.add(timed([&] { history.mindMapChanged(&map); }));
    }
    refresh.print("refresh after an icon change (target < 5 ms)");
    layout.print("grid layout and paint after it");
    unchanged.print("map change without icon change");
    std::printf("scans: %llu for %d refreshes\n", history.scanCount(), runs * 2 + 1);
    return 0;
}
