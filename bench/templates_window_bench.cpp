// The templates window of File > New, from construction to its first paint: cold (a fresh
// templates manager draws every picture) and warm (the pictures come from its cache).
//   templates_window_bench [RUNS]

#include "BenchHome.h"
#include "app/inspector/icons/CollectionViewEx.h"
#include "app/panels/TemplatesWindowController.h"
#include "app/storage/TemplatesManager.h"
#include "core/render/RenderingStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Notes when the grid has painted.
class PaintWatcher : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

double firstShowMilliseconds()
{
    QElapsedTimer clock;
    clock.start();
    TemplatesWindowController window;
    PaintWatcher watcher;
    window.collectionView()->viewport()->installEventFilter(&watcher);
    window.show();
    while (!watcher.painted && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvella"));
    QApplication::setApplicationName(QStringLiteral("OrvellaBench"));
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
