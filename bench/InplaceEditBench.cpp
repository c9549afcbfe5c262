// One keystroke in the in-place text editor, with the resize of the editor that follows it, on
// a topic of 1 and of 50 lines. Target: p95 under 5 ms. The second argument adds a repaint of
// the editor into an image. Keys alternate between typing a letter and deleting it, so the text
// keeps its size. Each benchmark reports the p95 of its keystrokes (milliseconds) as a counter.

#include "app/editor/MindMapEditor.h"
#include "app/editor/text/InplaceEditingView.h"
#include "app/editor/text/InplaceEditorTextView.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"
#include "platform/foundation/Clock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

void BM_InplaceKeystroke(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const bool paint = state.range(1) != 0;
    MindMap map;
    map.newMindMap(QStringLiteral("bench"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    theme->setLayout(NodeLayoutParams(1));
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text.append(QStringLiteral("Line %1 of the topic with a few words on it").arg(i + 1));
    theme->setText(text.join(QLatin1Char('\n')), 1);
    map.setSelectedElement(theme);
    map.validateElementStates();

    ManualClock clock;
    MindMapEditor view;
    view.setClock(&clock);
    view.resize(1280, 800);
    view.setMindMap(&map);
    view.scrollElementToCenter(theme);
    map.editText();
    InplaceEditorTextView *textView = view.editingView()->textView();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);

    std::vector<double> times;
    bool typing = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        typing ? QStringLiteral("x") : QString());
        QApplication::sendEvent(textView, &press);
        if (paint) {
            QPainter painter(&image);
            view.editingView()->render(&painter, view.editingView()->pos());
        }
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        typing = !typing;
    }
    view.stopEditing(0);
    view.setMindMap(nullptr);
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}
BENCHMARK(BM_InplaceKeystroke)->ArgsProduct({{1, 50}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initRendering();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
