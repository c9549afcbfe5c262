// The Outline page on a large map: a generated outline of TOPICS topics, six levels deep, one
// branch in ten collapsed in the outline and one topic in five with a date, shown beside the map
// view. Prints the median and the worst of several runs of: the refresh after a hierarchy change,
// the selection sync with a scroll to a deep topic, a search keystroke (and its clearing), a
// scroll frame and an edit committed through the refresh.
//   outline_bench [TOPICS] [RUNS]

#include "BenchHome.h"
#include "app/editor/MindMapEditor.h"
#include "app/inspector/outline/OutlineViewAdapter.h"
#include "app/inspector/outline/OutlinerSearchBarController.h"
#include "app/inspector/outline/OutlinerViewController.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int Depth = 6;

// Breadth first below one theme until the count is reached, never deeper than six levels.
MindMapNode *buildOutline(MindMap &map, int topics)
{
    map.newMindMap(QStringLiteral("bench"), true, QStringLiteral("Outline"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    QList<MindMapNode *> level {theme};
    int made = 1;
    int branch = 0;
    for (int depth = 1; depth < Depth && made < topics; ++depth) {
        QList<MindMapNode *> next;
        // Spread what is left over the remaining levels.
        const int perParent = std::max(
            2,
            int(std::ceil(std::pow(double(topics - made) / std::max<qsizetype>(level.size(), 1),
                                   1.0 / (Depth - depth)))));
        for (MindMapNode *parent : std::as_const(level)) {
            for (int i = 0; i < perParent && made < topics; ++i) {
                MindMapNode *child = map.addChildToNode(parent);
                child->setText(QStringLiteral("Topic %1").arg(made), 1);
                if (made % 5 == 0)
                    child->setDate(
                        QDateTime(QDate(2026, 1 + made % 12, 1 + made % 28), QTime(0, 0)));
                next.append(child);
                ++made;
            }
            if (++branch % 10 == 0 && !parent->children().isEmpty())
                parent->setOutlineCollapsed(true);
        }
        level = next;
    }
    theme->setOutlineCollapsed(false);
    map.validateElementStates();
    return theme;
}

struct Figures
{
    QList<double> runs;
    void add(double milliseconds) { runs.append(milliseconds); }
    void print(const char *name)
    {
        std::sort(runs.begin(), runs.end());
        std::printf("%-42s median %8.2f ms   worst %8.2f ms   (%lld runs)\n", name,
                    runs.at(runs.size() / 2), runs.constLast(), qint64(runs.size()));
    }
};

double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    initRendering();
    const QStringList arguments = application.arguments();
    const int topics = arguments.size() > 1 ? arguments.at(1).toInt() : 5000;
    const int runs = arguments.size() > 2 ? arguments.at(2).toInt() : 15;
    if (topics < 10 || runs < 1) {
        std::fprintf(stderr, "usage: outline_bench [TOPICS] [RUNS]\n");
        return 2;
    }

    MindMap map;
    MindMapNode *theme = buildOutline(map, topics);
    QWidget window;
    window.resize(1200, 900);
    auto *layout = new QHBoxLayout(&window);
    auto *editor = new MindMapEditor(&window);
    editor->setMindMap(&map);
    auto *page = new OutlinerViewController(&map, &window);
    page->setFixedWidth(320);
    layout->addWidget(editor, 1);
    layout->addWidget(page);
    editor->setHierarchyListener(page);
    window.show();
    page->setHidden(false);
    page->hierarchyChanged();
    QCoreApplication::processEvents();
    QTreeView *outline = page->outlineView();

    QList<MindMapNode *> all;
    theme->collectNodeAndChildrenInArray(all);
    MindMapNode *deep = nullptr;
    for (MindMapNode *node : std::as_const(all)) {
        if (node->nodeLevel() >= Depth - 1)
            deep = node;
    }
    qsizetype collapsed = 0;
    qsizetype dated = 0;
    for (MindMapNode *node : std::as_const(all)) {
        collapsed += node->outlineCollapsed() ? 1 : 0;
        dated += node->hasDate() ? 1 : 0;
    }
    std::printf("%lld topics, %lld collapsed branches, %lld dated rows\n", qint64(all.size()),
                qint64(collapsed), qint64(dated));

    Figures refresh, sync, search, clearSearch, scroll, edit;
    for (int run = 0; run < runs; ++run) {
        // A hierarchy change: a topic added somewhere in the middle, laid out, painted.
        MindMapNode *parent = all.at(all.size() / 2 + run);
        refresh.add(timed([&] {
            map.addChildToNode(parent);
            QCoreApplication::processEvents();
            outline->viewport()->repaint();
        }));

        // The map selects a deep topic: the outline selects and scrolls to it.
        MindMapNode *target = run % 2 ? deep : all.at(1 + run);
        sync.add(timed([&] {
            map.setSelectedElement(target);
            outline->viewport()->repaint();
        }));

        // One keystroke in the search field, the match list painted; then the field cleared.
        QLineEdit *field = page->searchBar()->searchField();
        search.add(timed([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
            QApplication::sendEvent(field, &press);
            outline->viewport()->repaint();
        }));
        clearSearch.add(timed([&] {
            page->cancelSearch();
            outline->viewport()->repaint();
        }));

        // A scroll by a page, painted.
        QScrollBar *bar = outline->verticalScrollBar();
        scroll.add(timed([&] {
            bar->setValue((bar->value() + bar->pageStep()) % std::max(bar->maximum(), 1));
            outline->viewport()->repaint();
        }));

        // An edit of the selected row's text committed through the undo step and the refresh.
        map.setSelectedElement(target);
        const QModelIndex index = page->adapter()->indexForElement(target);
        edit.add(timed([&] {
            page->adapter()->cellEndEdit(index, QStringLiteral("Edited %1").arg(run));
            QCoreApplication::processEvents();
            outline->viewport()->repaint();
        }));
    }
    refresh.print("refresh after a hierarchy change");
    sync.print("selection sync with scroll");
    search.print("search keystroke");
    clearSearch.print("search cleared, tree restored");
    scroll.print("scroll frame (one page)");
    edit.print("edit committed through the refresh");
    editor->setHierarchyListener(nullptr);
    editor->setMindMap(nullptr);
    return 0;
}
