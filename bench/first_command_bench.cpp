// Return (a sibling added, until its editor has painted) on a map just opened in its window, then
// twice more on the same map: the first command after opening should cost no more than a later
// one. Each round opens a copy of its own, so that every first Return is a first one. Also prints
// the longest the window's thread was held (between two turns of its event loop, told by a timer
// that fires at every turn) from the opening until the first Return, apart for the turns in which
// the map painted. With FIRST_COMMAND_MARKS=1 each Return's start and end (CLOCK_MONOTONIC
// seconds) go to stderr, for splitting a profile taken with `perf record -k CLOCK_MONOTONIC`;
// FIRST_COMMAND_THREADS=N runs the passes over the map on at most N threads.
//   first_command_bench [ROUNDS [TOPICS]]

#include "BenchHome.h"
#include "BenchWindows.h"
#include "WideMaps.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "app/shell/Document.h"
#include "app/shell/MultiWindowDocController.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"
#include "core/support/MemoryReuse.h"
#include "core/support/Parallel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

QWidget *editorTextView(MindMapEditor *view)
{
    InplaceEditingView *editing = view->editingView();
    return editing ? static_cast<QWidget *>(editing->textView()) : nullptr;
}

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Milliseconds from Return on the map to the first paint of the new topic's editor, which is then
// closed with a text; negative when the editor never painted.
double timeReturn(MindMapEditor *view, PaintWatch &watch, const char *name)
{
    static const bool marks = qEnvironmentVariableIntValue("FIRST_COMMAND_MARKS") == 1;
    watch.reset();
    bool painted = false;
    const auto press = [view] {
        QTest::keyClick(view, Qt::Key_Return);
    };
    const auto shown = [view, &watch, &painted] {
        const QWidget *editor = editorTextView(view);
        painted = editor && watch.painted(editor);
        return painted;
    };
    const double start = marks ? monotonicSeconds() : 0;
    const double milliseconds = millisecondsUntil(press, shown);
    if (marks)
        std::fprintf(stderr, "mark %s %.6f %.6f\n", name, start, monotonicSeconds());
    settle();
    if (QWidget *editor = editorTextView(view)) {
        QTest::keyClick(editor, Qt::Key_Y);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    settle();
    return painted ? milliseconds : -1;
}

// The longest times between two turns of the event loop: those in which the view painted, and
// the others.
class HoldWatch : public QObject
{
public:
    explicit HoldWatch(QWidget *view)
        : m_view(view)
    {
        view->installEventFilter(this);
        m_ticker.setInterval(0);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            qint64 &longest = m_paintedInTurn ? m_longestPainting : m_longestOther;
            longest = std::max(longest, now - m_last);
            m_paintedInTurn = false;
            m_last = m_clock.nsecsElapsed();
        });
        m_clock.start();
        m_ticker.start();
    }
    ~HoldWatch() override { m_view->removeEventFilter(this); }
    double longestPainting() const { return double(m_longestPainting) / 1e6; }
    double longestOther() const { return double(m_longestOther) / 1e6; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_view && event->type() == QEvent::Paint)
            m_paintedInTurn = true;
        return false;
    }

private:
    QWidget *m_view;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestPainting = 0;
    qint64 m_longestOther = 0;
    bool m_paintedInTurn = false;
};

} // namespace

int main(int argc, char **argv)
{
    keepFreedMemoryForReuse();
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    const QStringList arguments = application.arguments();
    const int rounds = arguments.size() > 1 ? arguments.at(1).toInt() : 3;
    const int topics = arguments.size() > 2 ? arguments.at(2).toInt() : 100000;
    if (rounds < 1 || topics < 10) {
        std::fprintf(stderr, "usage: first_command_bench [ROUNDS [TOPICS]]\n");
        return 2;
    }
    initRendering();
    if (const int threads = qEnvironmentVariableIntValue("FIRST_COMMAND_THREADS"); threads > 0)
        setParallelThreadLimit(threads);
    MultiWindowDocController controller;
    launchForBench(controller);

    std::vector<double> first;
    std::vector<double> later;
    std::vector<double> hold;
    std::vector<double> holdPainting;
    for (int round = 0; round < rounds; ++round) {
        const QString path = home.filePath(QStringLiteral("first%1.ovmx").arg(round));
        if (!writeBenchFile(path, shapedMapFile(MapShape::Spread, topics, path)))
            return 1;
        QMainWindow *window = openMapWindow(controller, path);
        MindMap *map = window ? controller.documents().constLast()->mindMap() : nullptr;
        auto *view = window ? window->findChild<MindMapEditor *>() : nullptr;
        if (!view || !map) {
            std::fprintf(stderr, "cannot open %s in its window\n", qPrintable(path));
            return 1;
        }
        PaintWatch watch(window);
        std::optional<HoldWatch> holds(std::in_place, view);
        // What a user sees before the first key: the map opened and painted, a topic chosen.
        settle();
        MindMapNode *topic = map->nodes().at(map->nodes().size() / 2).get();
        map->setSelectedElement(topic);
        view->scrollElementToCenter(topic);
        view->setFocus();
        window->activateWindow();
        settle();
        hold.push_back(holds->longestOther());
        holdPainting.push_back(holds->longestPainting());
        holds.reset();
        first.push_back(timeReturn(view, watch, "first"));
        for (int i = 0; i < 2; ++i)
            later.push_back(timeReturn(view, watch, "later"));
        std::printf("round %d: first Return %.1f ms, later %.1f and %.1f ms; longest hold before "
                    "it %.1f ms (%.1f ms with a paint of the map)\n",
                    round + 1, first.back(), later.at(later.size() - 2), later.back(), hold.back(),
                    holdPainting.back());
        std::fflush(stdout);
    }
    const double firstMedian = median(first);
    const double laterMedian = median(later);
    std::printf("%d topics, %d rounds: first Return median %.1f ms (fastest %.1f), later median "
                "%.1f ms (fastest %.1f), first/later %.2f\n",
                topics, rounds, firstMedian, *std::min_element(first.cbegin(), first.cend()),
                laterMedian, *std::min_element(later.cbegin(), later.cend()),
                firstMedian / std::max(0.001, laterMedian));
    std::printf("longest hold of the window's thread before the first Return: median %.1f ms, "
                "most %.1f ms; with a paint of the map: median %.1f ms, most %.1f ms\n",
                median(hold), *std::max_element(hold.cbegin(), hold.cend()), median(holdPainting),
                *std::max_element(holdPainting.cbegin(), holdPainting.cend()));
    return 0;
}
