// The templates window of File > New, from construction to its first paint: cold (a fresh
// templates manager draws every picture) and warm (the pictures come from its cache).
//   templates_window_bench [RUNS]

#include "BenchHome.h"
#include "BenchWindows.h"
#include "app/inspector/icons/CollectionViewEx.h"
#include "app/panels/TemplatesWindowController.h"
#include "app/storage/TemplatesManager.h"
#include "core/render/RenderingStartup.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double firstShowMilliseconds()
{
    std::unique_ptr<TemplatesWindowController> window;
    std::unique_ptr<PaintWatch> watch;
    return millisecondsUntil(
        [&] {
            window = std::make_unique<TemplatesWindowController>();
            watch = std::make_unique<PaintWatch>(window.get());
            window->show();
        },
        [&] { return watch->painted(window->collectionView()->viewport()); });
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    initRendering();
    // Installs the folder, so the runs time only the window.
    TemplatesManager::instance();

    std::vector<double> cold;
    std::vector<double> warm;
    for (int run = 0; run < runs; ++run) {
        TemplatesManager::resetInstance();
        cold.push_back(firstShowMilliseconds());
        warm.push_back(firstShowMilliseconds());
    }
    const qsizetype entries = TemplatesManager::instance().getTemplates(false).size();
    std::printf("templates window, %lld entries, median of %d runs: cold %.1f ms, warm %.1f ms\n",
                static_cast<long long>(entries), runs, median(cold), median(warm));
    return 0;
}
