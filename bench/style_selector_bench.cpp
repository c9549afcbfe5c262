// The style-sheet page's first show with 30 style sheets (the built-in ones and custom sheets up
// to 30): a page is made, shown and painted with every tile in view, once with an empty preview
// cache (cold: each sheet's sample map is laid out and drawn) and then, for further pages, with
// the pictures already cached (warm; the target is under 50 ms). Prints the cold time and the
// median and worst of the warm runs.
//   style_selector_bench [RUNS]

#include "BenchHome.h"
#include "app/inspector/style/StyleSelectorViewController.h"
#include "app/inspector/style/StyleSheetCollectionViewBrowser.h"
#include "core/model/MindMap.h"
#include "core/render/RenderingStartup.h"
#include "core/render/StylePreviewCache.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/StyleManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int SheetCount = 30;

class BenchDelegate : public StyleSheetSelectorDelegate
{
public:
    BenchDelegate() { map.newMindMap(QStringLiteral("bench"), true, QStringLiteral("Main")); }
    MindMap *getActiveMindMap() const override { return &map; }
    std::shared_ptr<StyleSheet> getSelectedStyleSheet() const override { return map.styleSheet(); }
    void applyStyleSheet(const std::shared_ptr<StyleSheet> &) override { }
    mutable MindMap map;
};

// Made, shown at a size that holds every tile, and painted once.
double firstShow(BenchDelegate &delegate)
{
    QElapsedTimer clock;
    clock.start();
    StyleSelectorViewController page(&delegate);
    page.resize(2 * StyleSheetCollectionViewBrowser::ItemWidth + 60,
                (SheetCount / 2 + 1) * (StyleSheetCollectionViewBrowser::ItemHeight + 8) + 60);
    page.show();
    page.setHidden(false);
    page.grab();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    initRendering();
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;

    // Custom sheets made from the built-in ones until there are 30.
    const QString folder = home.filePath(QStringLiteral("styles"));
    QDir().mkpath(folder);
    StyleManager &manager = StyleManager::styleManager();
    const QList<std::shared_ptr<StyleSheet>> builtIn = manager.styleSheets();
    for (qsizetype index = 0; manager.styleSheets().size() < SheetCount; ++index) {
        auto sheet = CustomStyleSheet::createWithStyle(builtIn.at(index % builtIn.size()).get());
        sheet->registerWithFileName(
            QDir(folder).filePath(QStringLiteral("Custom %1.ovmstyle").arg(index + 1)));
    }
    manager.loadStyleSheetOrder();
    std::printf("sheets: %lld\n", qint64(manager.orderedStyleSheets().size()));

    BenchDelegate delegate;
    const int rendersBefore = StylePreviewCache::instance().renderCount();
    const double cold = firstShow(delegate);
    std::printf("first show, cold preview cache: %8.1f ms (%d previews drawn)\n", cold,
                StylePreviewCache::instance().renderCount() - rendersBefore);

    QList<double> warm;
    const int rendersWarm = StylePreviewCache::instance().renderCount();
    for (int run = 0; run < runs; ++run)
        warm.append(firstShow(delegate));
    std::sort(warm.begin(), warm.end());
    std::printf("first show, warm preview cache: median %6.1f ms  worst %6.1f ms  (%d runs, %d "
                "previews drawn; target < 50 ms)\n",
                warm.at(warm.size() / 2), warm.constLast(), runs,
                StylePreviewCache::instance().renderCount() - rendersWarm);
    return 0;
}
