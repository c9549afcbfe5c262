// Edits of one topic on maps of 1,000, 10,000 and 100,000 topics, each open in its window, with
// the keys a user presses: F2 (until the text editor has painted), typing a letter, Return (a
// sibling added, until its editor has painted), Tab (a child added), Delete and Undo (until the
// map has painted the change). The maps are visited in turn, round after round, so that a change
// of the machine's load falls on all alike. For each edit and map the median, the fastest and the
// slowest round are printed, then the ratios of the last map's median and fastest round to the
// first map's: on a busy machine the fastest rounds are the steadier figure. A rename or a new
// topic changes one branch: the figures of the large maps should stay near those of the small one.
// After each round the edited map is saved in place, timed for as long as the window's thread is
// held; with EDIT_BENCH_SAVE_ON_WINDOW_THREAD=1 every map is packed and written there too. With
// EDIT_BENCH_MARKS=1 each timed key's start and end (CLOCK_MONOTONIC seconds) go to stderr, for
// splitting a profile taken with `perf record -k CLOCK_MONOTONIC` by key.
//   edit_bench [ROUNDS [TOPICS...]]

#include "BenchHome.h"
#include "BenchWindows.h"
#include "WideMaps.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/shell/Document.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"
#include "core/support/MemoryReuse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

namespace {

struct OpenMap
{
    int topics = 0;
    QMainWindow *window = nullptr;
    OV2EditorDocument *document = nullptr;
    MindMapEditor *view = nullptr;
    MindMap *map = nullptr;
    std::unique_ptr<PaintWatch> watch;
    std::map<QString, std::vector<double>> times;
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Milliseconds from the key to the end of the first paint of the widget that `target` names, or
// a negative number when that widget never painted: such a round is counted apart, not timed.
template<class Press, class Target>
double timeKey(OpenMap &open, const char *name, Press press, Target target)
{
    static const bool marks = qEnvironmentVariableIntValue("EDIT_BENCH_MARKS") == 1;
    open.watch->reset();
    bool painted = false;
    const double start = marks ? monotonicSeconds() : 0;
    const double milliseconds = millisecondsUntil(press, [&open, &target, &painted] {
        const QWidget *widget = target();
        painted = widget && open.watch->painted(widget);
        return painted;
    });
    if (marks)
        std::fprintf(stderr, "mark %d %s %.6f %.6f\n", open.topics, name, start,
                     monotonicSeconds());
    return painted ? milliseconds : -1;
}

QWidget *editorTextView(OpenMap &open)
{
    InplaceEditingView *editing = open.view->editingView();
    return editing ? static_cast<QWidget *>(editing->textView()) : nullptr;
}

void key(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
}

void round(OpenMap &open)
{
    // A topic in the middle of the map, seen on the screen.
    MindMap *map = open.map;
    MindMapNode *topic = map->nodes().at(map->nodes().size() / 2).get();
    map->setSelectedElement(topic);
    open.view->scrollElementToCenter(topic);
    open.view->setFocus();
    open.window->activateWindow();
    settle();

    auto &times = open.times;
    const auto mapView = [&open] {
        return static_cast<QWidget *>(open.view);
    };
    const auto textView = [&open] {
        return editorTextView(open);
    };
    const auto focus = [&open] {
        QWidget *widget = editorTextView(open);
        return widget ? widget : static_cast<QWidget *>(open.view);
    };

    times["F2"].push_back(timeKey(
        open, "F2", [&] { key(mapView(), Qt::Key_F2); }, textView));
    settle();
    times["typing"].push_back(timeKey(
        open, "typing", [&] { key(focus(), Qt::Key_X); }, textView));
    settle();
    times["Return (rename done)"].push_back(timeKey(
        open, "Return_rename_done", [&] { key(focus(), Qt::Key_Return); }, mapView));
    settle();
    times["Return"].push_back(timeKey(
        open, "Return", [&] { key(mapView(), Qt::Key_Return); }, textView));
    settle();
    key(focus(), Qt::Key_Y);
    key(focus(), Qt::Key_Return);
    settle();
    times["Tab"].push_back(timeKey(
        open, "Tab", [&] { key(mapView(), Qt::Key_Tab); }, textView));
    settle();
    key(focus(), Qt::Key_Z);
    key(focus(), Qt::Key_Return);
    settle();
    times["Delete"].push_back(timeKey(
        open, "Delete", [&] { key(mapView(), Qt::Key_Delete); }, mapView));
    settle();
    times["Undo"].push_back(timeKey(
        open, "Undo", [&] { key(mapView(), Qt::Key_Z, Qt::ControlModifier); }, mapView));
    settle();
    // The save in place of the edited map: how long the window's thread is held.
    if (open.document && open.document->isDocumentEdited()) {
        QElapsedTimer held;
        held.start();
        open.document->autosaveTimerFired();
        times["autosave (held)"].push_back(double(held.nsecsElapsed()) / 1e6);
        open.document->finishBackgroundSave();
        settle();
    }
    // Back to the map the round began with: the child, the sibling and the rename undone.
    for (int i = 0; i < 3; ++i) {
        key(mapView(), Qt::Key_Z, Qt::ControlModifier);
        settle();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does.
    keepFreedMemoryForReuse();
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    const QStringList arguments = application.arguments();
    const int rounds = arguments.size() > 1 ? arguments.at(1).toInt() : 5;
    QList<int> sizes;
    for (qsizetype i = 2; i < arguments.size(); ++i)
        sizes.append(arguments.at(i).toInt());
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    if (rounds < 1 || std::any_of(sizes.cbegin(), sizes.cend(), [](int n) { return n < 10; })) {
        std::fprintf(stderr, "usage: edit_bench [ROUNDS [TOPICS...]]\n");
        return 2;
    }
    initRendering();
    if (qEnvironmentVariableIntValue("EDIT_BENCH_SAVE_ON_WINDOW_THREAD") == 1)
        OV2EditorDocument::BackgroundSaveTopicCount = std::numeric_limits<qsizetype>::max();

    MultiWindowDocController controller;
    launchForBench(controller);

    std::vector<OpenMap> maps;
    for (const int topics : sizes) {
        const QString path = home.filePath(QStringLiteral("map%1.ovmx").arg(topics));
        if (!writeBenchFile(path, shapedMapFile(MapShape::Spread, topics, path)))
            return 1;
        OpenMap open;
        open.topics = topics;
        open.window = openMapWindow(controller, path);
        open.map = open.window ? controller.documents().constLast()->mindMap() : nullptr;
        open.document = open.window
            ? dynamic_cast<OV2EditorDocument *>(controller.documents().constLast().get())
            : nullptr;
        open.view = open.window ? open.window->findChild<MindMapEditor *>() : nullptr;
        if (!open.view || !open.map) {
            std::fprintf(stderr, "cannot open %s in its window\n", qPrintable(path));
            return 1;
        }
        open.watch = std::make_unique<PaintWatch>(open.window);
        settle();
        maps.push_back(std::move(open));
    }

    for (int r = 0; r < rounds; ++r) {
        for (OpenMap &open : maps)
            round(open);
    }

    std::printf("%d rounds, milliseconds to the first paint of the change: median (min-max)\n",
                rounds);
    std::printf("%-22s", "key");
    for (const OpenMap &open : maps)
        std::printf("%24d", open.topics);
    std::printf("%16s%16s\n", "last/first med", "last/first min");
    const auto fastest = [](const std::vector<double> &values) {
        return *std::min_element(values.cbegin(), values.cend());
    };
    const auto slowest = [](const std::vector<double> &values) {
        return *std::max_element(values.cbegin(), values.cend());
    };
    const auto timed = [](const std::vector<double> &values) {
        std::vector<double> kept;
        std::copy_if(values.cbegin(), values.cend(), std::back_inserter(kept),
                     [](double value) { return value >= 0; });
        return kept.empty() ? std::vector<double> {0.0} : kept;
    };
    QStringList missed;
    for (const auto &[name, unused] : maps.front().times) {
        std::printf("%-22s", qPrintable(name));
        for (const OpenMap &open : maps) {
            const std::vector<double> &values = timed(open.times.at(name));
            const auto count
                = std::count_if(open.times.at(name).cbegin(), open.times.at(name).cend(),
                                [](double value) { return value < 0; });
            if (count > 0)
                missed
                    << QStringLiteral("%1 x %2 on %3 topics").arg(count).arg(name).arg(open.topics);
            std::printf("%10.1f (%5.1f-%6.1f)", median(values), fastest(values), slowest(values));
        }
        const std::vector<double> first = timed(maps.front().times.at(name));
        const std::vector<double> last = timed(maps.back().times.at(name));
        std::printf("%16.2f%16.2f\n", median(last) / std::max(0.001, median(first)),
                    fastest(last) / std::max(0.001, fastest(first)));
    }
    if (!missed.isEmpty())
        std::printf("left out, the change not painted within a minute: %s\n",
                    qPrintable(missed.join(QStringLiteral(", "))));
    for (OpenMap &open : maps)
        open.watch.reset();
    controller.applicationWillTerminate();
    return 0;
}
