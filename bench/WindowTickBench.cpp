// The window-update tick of an editor window with a topic selected and nothing changing: the
// toolbar's segments and the inspector's segments validated 10,000 times. Reports the time per
// tick, how many segment states the ticks changed and how many widget updates they caused (none
// is the target for both). A second run does the same with the Style page shown, and counts the
// values and enabled states its sections wrote into their controls (none is the target).

#include "RenderFixtures.h"
#include "app/controls/StyleInspectorSubViewController.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/SegmentedToolbarItem.h"
#include "app/editor/ToolbarSegment.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/style/StyleInspectorViewController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/window/EditorWindowController.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/interfaces/UserInterfaceItem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QToolBar>

namespace {

// Ticks in one benchmark iteration. Events are processed once after all of them, so the measured
// time is that of the ticks plus one round of events.
constexpr int TicksPerRun = 10000;

// Counts the widget updates asked for (update requests) and done (paints) anywhere.
class UpdateCounter : public QObject
{
public:
    // A sum over three kinds of event, so one repaint can count more than once, as a request and
    // as a paint. It is a figure to compare with zero rather than a number of repaints.
    quint64 updates = 0;

protected:
    // Installed on the application, where it sees the events of all objects in the main thread.
    // The widget test leaves out the same events when they go to a QWindow. The base class returns
    // false, so counting does not stop an event from being delivered.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint
             || event->type() == QEvent::UpdateLater)
            && watched->isWidgetType())
            ++updates;
        return QObject::eventFilter(watched, event);
    }
};

// The window's document as far as validation goes: the map's own answer.
class MapResponder : public ActionResponder
{
public:
    // The map is not owned and must outlive the responder.
    explicit MapResponder(MindMap *map)
        : m_map(map)
    { }
    // Claims any command, so that validation is answered here, while performing one does nothing
    // and the map stays unchanged during a run.
    bool respondsToAction(CommandId) const override { return true; }
    void performAction(CommandId, QObject *) override { }
    bool validateUserInterfaceItem(const UIValidator &item, QAction *) override
    {
        UserInterfaceItem uiItem;
        uiItem.action = item.action();
        bool handled = false;
        const bool enabled = m_map->validateUserInterfaceItem(uiItem, &handled);
        // The map's answer counts only if it says it handled the command; anything else is
        // reported as enabled.
        return handled ? enabled : true;
    }

private:
    MindMap *m_map;
};

// The least window the inspector needs as its host. The benchmark fills in the pointers while it
// builds the window, and the widgets behind them belong to their Qt parents, not to this class.
class BenchWindow : public QMainWindow, public InspectorWindowHost
{
public:
    MindMapEditor *mindMapEditor() const override { return editor; }
    // The null test matters during construction: the inspector receives the window before the
    // pointer to it is stored, and a question asked then is answered with false.
    bool isInspectorVisible() const override { return inspector && inspector->isVisible(); }
    void hideInspectorPanel(QObject *) override { inspector->hide(); }
    void showInspectorPanel() override { inspector->show(); }
    SegmentedControl *inspectorTabBar() const override { return tabBar; }

    MindMapEditor *editor = nullptr;
    InspectorViewController *inspector = nullptr;
    SegmentedControl *tabBar = nullptr;
};

// Builds a window by hand from an editor, an inspector and a toolbar, lets it settle, then ticks
// it while nothing changes. The map is declared before the window, so it outlives the editor that
// shows it.
void BM_WindowUpdateTickNothingChanged(benchmark::State &state)
{
    const std::unique_ptr<MindMap> generated = generatedMap(1000);
    MindMap &map = *generated;
    MindMapNode *theme = map.mainCentralTheme();
    // Selects the first child of the central theme, or the theme itself if it has none, so there
    // is a selection either way.
    map.setSelectedElement(theme->children().isEmpty() ? theme : theme->children().constFirst());

    BenchWindow window;
    auto *pane = new QWidget;
    auto *layout = new QHBoxLayout(pane);
    window.editor = new MindMapEditor;
    window.editor->setMindMap(&map);
    layout->addWidget(window.editor, 1);
    window.inspector = new InspectorViewController(&window);
    layout->addWidget(window.inspector);
    window.setCentralWidget(pane);
    MapResponder document(&map);
    // Set before the first tick, so that the validations find a document to ask.
    ActionDispatch::setWindowDocument(&window, &document);

    SegmentedControlItem::Segments segments;
    for (const QString &action :
         {QString(Action::addChildNode), QString(Action::addSiblingNode), QString(Action::addLabel),
          QString(Action::addCrossLink), QString(Action::addNodeGroup), QString(Action::cut),
          QString(Action::copy), QString(Action::paste), QString(Action::changeLayoutMode),
          QString(Action::toggleShowHull)})
        segments.append(ToolbarSegment::toolbarSegment(QIcon(), nullptr, action, action));
    SegmentedToolbarItem tools(QStringLiteral("Tools"), segments);
    QToolBar *toolbar = window.addToolBar(QStringLiteral("Toolbar"));
    toolbar->addWidget(tools.segmentedControl());
    // Stored in the window as well as placed in the toolbar, because the inspector reaches its tab
    // bar through inspectorTabBar().
    window.tabBar = window.inspector->buildInspectorSegments(false);
    toolbar->addWidget(window.tabBar);
    window.resize(1200, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    window.inspector->showInspectorPanelWithIdentifier(QStringLiteral("Outline"));

    WindowUpdateTick *tick = WindowUpdateTick::forWindow(&window);
    // Ties the two validations being measured to the tick's signal. The window is the context
    // object, so the connection ends with it.
    QObject::connect(tick, &WindowUpdateTick::windowDidUpdate, &window, [&] {
        tools.validate();
        window.inspector->syncInspectorSegments();
    });
    // One tick and one round of events before counting starts keep the changes from the initial
    // segment states and the first painting out of the figures.
    tick->tick();
    QApplication::processEvents();

    UpdateCounter counter;
    qApp->installEventFilter(&counter);
    // The total is static and already includes the changes made during set-up, so only the
    // difference from here on is reported.
    const quint64 changesBefore = SegmentedControl::segmentChanges();
    for (auto _ : state) {
        for (int i = 0; i < TicksPerRun; ++i)
            tick->tick();
        // Whatever the ticks marked for repainting is painted here and counted.
        QApplication::processEvents();
    }
    qApp->removeEventFilter(&counter);
    state.counters["ticks"] = double(state.iterations()) * TicksPerRun;
    state.counters["segment_changes"] = double(SegmentedControl::segmentChanges() - changesBefore);
    state.counters["widget_updates"] = double(counter.updates);
    // As a rate the count is divided by the measured time, and the inversion turns ticks per
    // second into seconds per tick: 30000 ticks in 0.6 s are 50000 a second, reported as 0.00002.
    state.counters["seconds_per_tick"]
        = benchmark::Counter(double(state.iterations()) * TicksPerRun,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The document was declared after the window and is destroyed before it, so the window has to
    // let go of it here.
    ActionDispatch::setWindowDocument(&window, nullptr);
}
// The fixed three iterations make 30000 ticks in a run, so the counters can be compared between
// runs; otherwise the library would choose the count itself.
BENCHMARK(BM_WindowUpdateTickNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's document for the Style page run: the map, validated by its own rules.
class StyleBenchDocument : public EditorWindowDocument, public MapResponder
{
public:
    // The map is passed to the base for validation and kept here again, because the base's pointer
    // is private.
    explicit StyleBenchDocument(MindMap *map)
        : MapResponder(map)
        , m_map(map)
    { }
    MindMap *mindMap() const override { return m_map; }
    // From here on the answers are fixed: no storage, no slides, no path, and neither read-only
    // nor in viewing mode. Only mindMap() and the inherited validation involve the map.
    MindMapStorage *currentStorage() const override { return nullptr; }
    void commitModelessEditors() override { }
    bool commitEditor() override { return true; }
    MapSlides *slides() const override { return nullptr; }
    bool forcedReadOnly() const override { return false; }
    bool isInViewingMode() const override { return false; }
    QString documentFilePath() const override { return QString(); }
    bool shouldCloseWindow() override { return true; }
    void windowDidClose() override { }
    void openMapFromSelection(const QByteArray &, const QString &) override { }

private:
    MindMap *m_map;
};

// Uses the real window controller instead of a window put together by hand, so the tick drives
// whatever the controller itself has connected to it.
void BM_StylePageTickNothingChanged(benchmark::State &state)
{
    const std::unique_ptr<MindMap> generated = generatedMap(1000);
    MindMap &map = *generated;
    MindMapNode *theme = map.mainCentralTheme();
    map.setSelectedElement(theme->children().isEmpty() ? theme : theme->children().constFirst());
    StyleBenchDocument document(&map);
    // Declared after the map and the document, so both are still there when the window is
    // destroyed.
    EditorWindowController window(&document, nullptr);
    window.windowDidLoad();
    window.resize(1200, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    window.inspectorViewController()->showStyleInspectorPanel();
    // The result is null if there is no such page or it is of another class. The run then goes on
    // and reports 0 sections shown, which tells that its other counters say nothing about the
    // Style page.
    auto *page = qobject_cast<StyleInspectorViewController *>(
        window.inspectorViewController()->page(QStringLiteral("Style")));
    WindowUpdateTick *tick = WindowUpdateTick::forWindow(&window);
    tick->tick();
    QApplication::processEvents();
    // Whatever the first showing leaves to paint is painted before counting.
    tick->tick();
    QApplication::processEvents();

    UpdateCounter counter;
    qApp->installEventFilter(&counter);
    const quint64 changesBefore = SegmentedControl::segmentChanges();
    // A running total like that of the segments, so it too is read before and after the loop.
    const quint64 controlsBefore = StyleInspectorSubViewController::controlUpdates();
    for (auto _ : state) {
        for (int i = 0; i < TicksPerRun; ++i)
            tick->tick();
        // Delivers the update requests and paints that the ticks left pending while the counter is
        // still installed; without it they would go uncounted.
        QApplication::processEvents();
    }
    qApp->removeEventFilter(&counter);
    state.counters["ticks"] = double(state.iterations()) * TicksPerRun;
    state.counters["segment_changes"] = double(SegmentedControl::segmentChanges() - changesBefore);
    state.counters["control_updates"]
        = double(StyleInspectorSubViewController::controlUpdates() - controlsBefore);
    state.counters["sections_shown"] = double(page ? page->visibleViewControllers().size() : 0);
    state.counters["widget_updates"] = double(counter.updates);
    state.counters["seconds_per_tick"]
        = benchmark::Counter(double(state.iterations()) * TicksPerRun,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Closed only after the counters are stored and the filter is removed, so closing adds nothing
    // to the figures.
    window.close();
}
BENCHMARK(BM_StylePageTickNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
