// The Slides page on a large map: 50 slides over a generated map of 5,000 topics shown in the page
// beside the map view. Prints the time until the list has painted its first rows, the time until
// every slide has its thumbnail, the longest and the mean turn of the event loop that made a
// thumbnail (the main-thread stall a user feels), and the time of a slide export at scale 3.
//   slides_bench [TOPICS] [SLIDES]
//   slides_bench --shot MAP_FILE OUT.png    the page beside the map with default slides, as a PNG

#include "BenchHome.h"
#include "OffscreenFixtures.h"
#include "app/editor/MindMapEditor.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/slides/SlidesViewController.h"
#include "app/shell/EditorSlidesDocument.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/render/RenderingStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The least a host must offer the Slides page: an editor and an inspector that counts as visible,
// while requests to hide or show it do nothing. The editor is borrowed and is set before the page
// is constructed.
class BenchHost : public InspectorWindowHost
{
public:
    MindMapEditor *mindMapEditor() const override { return editor; }
    bool isInspectorVisible() const override { return true; }
    void hideInspectorPanel(QObject *) override { }
    void showInspectorPanel() override { }

    MindMapEditor *editor = nullptr;
};

// A map and its slides without a document around them.
class BenchSlidesDocument : public SlidesDocument
{
public:
    // Both pointers are borrowed, so the map and the slides have to outlive the page that owns
    // this document.
    BenchSlidesDocument(MindMap *map, MapSlides *slides)
        : m_map(map)
        , m_slides(slides)
    { }
    MindMap *mindMap() const override { return m_map; }
    MapSlides *slides() const override { return m_slides; }
    // There is no document behind this one, hence no storage, a fixed base name and an empty
    // folder.
    MindMapStorage *currentStorage() const override { return nullptr; }
    QString exportBaseName() const override { return QStringLiteral("bench"); }
    QString exportFolder() const override { return QString(); }

private:
    MindMap *m_map;
    MapSlides *m_slides;
};

// Counts the list's paints.
class PaintWatcher : public QObject
{
public:
    int paints = 0;

protected:
    // Counts and passes the event on through the base class, so the watched widget still paints as
    // usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// True for an empty list as well, so a wait on it ends at once when there are no slides.
bool allThumbnails(MapSlides *slides)
{
    for (const auto &slide : slides->slides()) {
        if (slide->preview().isNull())
            return false;
    }
    return true;
}

// The benchmark compares this count before and after a turn of the event loop to tell whether the
// turn made a thumbnail.
int missingThumbnails(MapSlides *slides)
{
    int missing = 0;
    for (const auto &slide : slides->slides())
        missing += slide->preview().isNull() ? 1 : 0;
    return missing;
}

// Opens the map through the real document class, sets the page up beside the editor, adds slides
// and saves the window as a picture. Answers 1 when the map cannot be opened or the picture cannot
// be written.
int shot(const QString &mapPath, const QString &outPath)
{
    MultiWindowDocController controller;
    controller.applicationWillFinishLaunching();
    Error error;
    const std::shared_ptr<OV2EditorDocument> document
        = OV2EditorDocument::createWithContentsOfURL(QFileInfo(mapPath).absoluteFilePath(), &error);
    if (!document) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(mapPath),
                     qPrintable(error.localizedDescription()));
        return 1;
    }
    QWidget window;
    window.resize(1100, 700);
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *editor = new MindMapEditor(&window);
    editor->setMindMap(document->mindMap());
    BenchHost host;
    host.editor = editor;
    auto *page = new SlidesViewController(
        &host, std::make_unique<EditorSlidesDocument>(document.get()), &window);
    page->setFixedWidth(240);
    layout->addWidget(editor, 1);
    layout->addWidget(page);
    page->setupCompletedInWindow(&window);
    window.show();
    // Gives the window a first round of events before slides are added to it.
    QCoreApplication::processEvents();
    page->performAction(SlidesAction::addDefaultSlides, nullptr);
    MindMap *map = document->mindMap();
    // A map without a central theme is shown with its default slides alone.
    if (!map->centralThemes().isEmpty()) {
        MindMapNode *theme = map->centralThemes().first().get();
        map->setSelectedNode(theme);
        page->performAction(SlidesAction::addChildSequence, nullptr);
    }
    QElapsedTimer clock;
    clock.start();
    // Keeps the event loop turning until the thumbnails are there, for 30 seconds at most. After
    // that the picture is taken with those that are ready.
    while (!allThumbnails(document->slides()) && clock.elapsed() < 30000)
        QCoreApplication::processEvents();
    page->selectSlideAtIndex(1, true);
    // Lets the animated scroll to the slide finish.
    clock.restart();
    while (clock.elapsed() < 1500)
        QCoreApplication::processEvents();
    if (!window.grab().save(outPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(outPath));
        return 1;
    }
    std::printf("%lld slides; picture %s\n", qint64(document->slides()->count()),
                qPrintable(outPath));
    // Detaches the editor from the map before the window and the document are torn down.
    editor->setMindMap(nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QApplication application(argc, argv);
    BenchHome::nameApplication();
    initRendering();
    const QStringList arguments = application.arguments();
    // Needs exactly the two paths after --shot. With another count the word falls through to the
    // topic number, reads as 0 and ends in the usage line.
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--shot"))
        return shot(arguments.at(2), arguments.at(3));
    const int topics = arguments.size() > 1 ? arguments.at(1).toInt() : 5000;
    const int slideCount = arguments.size() > 2 ? arguments.at(2).toInt() : 50;
    if (topics < 1 || slideCount < 1) {
        std::fprintf(stderr, "usage: slides_bench [TOPICS] [SLIDES] | --shot MAP OUT.png\n");
        return 2;
    }

    const std::unique_ptr<MindMap> map = spreadMap(topics);
    MapSlides slides(map.get());
    // Slides over topics with children, spread over the map in pre-order.
    QList<MindMapNode *> ordered;
    map->collectHierarchicallyOrderedNodes(ordered);
    QList<MindMapNode *> parents;
    for (MindMapNode *node : std::as_const(ordered)) {
        if (!node->children().isEmpty())
            parents.append(node);
    }
    // Without a parent there is nothing to put on a slide, and the index below would have no list
    // to point into.
    if (parents.isEmpty())
        return 1;
    for (int i = 0; i < slideCount; ++i) {
        // Spreads the slides evenly over the parents: with 1000 parents and 50 slides, slide 1
        // takes parent 20 and slide 49 parent 980. With fewer parents than slides they repeat: 4
        // parents and 8 slides give 0, 0, 1, 1 and so on. As i stays below slideCount, the index
        // stays inside the list.
        MindMapNode *node = parents.at(qsizetype(i) * parents.size() / slideCount);
        // A slide shows the topic with its direct children, not the whole branch.
        QList<MindMapNode *> shown {node};
        shown.append(node->children());
        slides.add()->captureState(shown);
    }

    QWidget window;
    window.resize(1200, 900);
    auto *layout = new QHBoxLayout(&window);
    auto *editor = new MindMapEditor(&window);
    editor->setMindMap(map.get());
    layout->addWidget(editor, 1);
    // The window with the map view is shown before the clock starts, so this step is not charged
    // to the Slides page.
    window.show();
    QCoreApplication::processEvents();
    BenchHost host;
    host.editor = editor;

    QElapsedTimer clock;
    // Starts before the page is constructed, so building it is part of both the first-row time and
    // the time for all thumbnails.
    clock.start();
    auto *page = new SlidesViewController(
        &host, std::make_unique<BenchSlidesDocument>(map.get(), &slides), &window);
    page->setFixedWidth(240);
    layout->addWidget(page);
    PaintWatcher watcher;
    // A scroll area's contents are painted on its viewport, so the filter goes there and not on
    // the list itself. It is installed before the page is shown, so the first paint is not missed.
    page->tableView()->viewport()->installEventFilter(&watcher);
    page->setupCompletedInWindow(&window);
    page->show();
    // Gives up after a minute; the printed time is then about that limit and not a paint.
    while (watcher.paints == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents();
    const double firstRow = clock.nsecsElapsed() / 1e6;

    double longest = 0;
    double total = 0;
    int made = 0;
    while (!allThumbnails(&slides) && clock.elapsed() < 600000) {
        // Only a turn that lowers the number of missing thumbnails enters the longest and the
        // mean. A turn that makes several counts once, and thumbnails made while waiting for the
        // first paint are not in this count, so made can be below the number of slides.
        const int before = missingThumbnails(&slides);
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        const double ms = turn.nsecsElapsed() / 1e6;
        if (missingThumbnails(&slides) < before) {
            longest = std::max(longest, ms);
            total += ms;
            ++made;
        }
    }
    // Read from the clock started before the page was built, so it includes the first-row time.
    const double allDone = clock.nsecsElapsed() / 1e6;

    const QString archive = home.filePath(QStringLiteral("slides.zip"));
    QElapsedTimer exportClock;
    exportClock.start();
    Error error;
    // Answers false and fills in the error on failure. The figures are still printed then, and the
    // exit code becomes 1.
    const bool exported = page->writeSlidesArchive(archive, 3, &error);
    const double exportMs = exportClock.nsecsElapsed() / 1e6;

    std::printf("map: %d topics, %d slides\n", topics, slideCount);
    std::printf("first row painted:      %9.1f ms\n", firstRow);
    std::printf("all thumbnails:         %9.1f ms (%d made in the loop)\n", allDone, made);
    std::printf("longest thumbnail turn: %9.1f ms\n", longest);
    // made is 0 when the thumbnails were complete before the loop, and the mean is then printed as
    // 0 instead of dividing by zero.
    std::printf("mean thumbnail turn:    %9.1f ms\n", made ? total / made : 0.0);
    std::printf("export at scale 3:      %9.1f ms, %s, %lld bytes\n", exportMs,
                exported ? "written" : qPrintable(error.localizedFailureReason()),
                qint64(QFileInfo(archive).size()));
    // Deleted by hand while the host, the slides and the map still exist. The host is declared
    // after the window and so ends before it, and leaving the page to the window would let it
    // outlive its host.
    delete page;
    editor->setMindMap(nullptr);
    return exported ? 0 : 1;
}
