// Selecting topics whose notes hold 50 KB, 200 KB and 1 MB of prose, in a map window with the
// Note page shown, by a click on the topic as a user does (after a click on a topic without a
// note). For each: how long the click holds the window's thread, the time until the note has
// painted, the longest single turn of the event loop from the click until the window is quiet
// again (the note laid out and its spelling checked), and the time until then. Then a paste of
// 1 MB into an empty note, the click on another topic that writes the pasted note back, and
// keystrokes in the middle of the 1 MB note and of a 1 MB note written as one paragraph. The
// window answers input between turns: the longest turn is how long a click or a key could wait.
//   note_bench [ROUNDS [LARGEST_NOTE_KB]]

#include "BenchHome.h"
#include "BenchWindows.h"
#include "WideMaps.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/text/TextViewEx.h"
#include "app/inspector/EmbeddedNotePanelController.h"
#include "app/shell/MultiWindowDocController.h"
#include "app/shell/OV2EditorDocument.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/render/RenderingStartup.h"
#include "core/support/MemoryReuse.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// The window counts as quiet once no turn of the event loop took 3 ms for this long (the cursor's
// blink and the window's update tick take less).
constexpr qint64 QuietMilliseconds = 400;
constexpr qint64 BusyTurnNanoseconds = 3000000;

// Prose of about `size` characters: paragraphs of two to eight sentences, one word in about
// forty misspelled, as a pasted text would be.
QString prose(qsizetype size, quint32 seed)
{
    static const char *words[] = {
        "the",       "quarterly", "budget",  "review",    "team",    "customer", "feedback",
        "release",   "planning",  "meeting", "questions", "answers", "project",  "schedule",
        "design",    "document",  "summary", "details",   "before",  "after",    "because",
        "important", "decision",  "every",   "month",     "report",  "results",  "should",
        "would",     "could",     "people",  "market",    "growth",  "research", "between",
    };
    static const char *misspelled[] = {"recieve", "teh", "wrold", "seperate", "definately"};
    QRandomGenerator random(seed);
    QString text;
    text.reserve(size + 200);
    while (text.size() < size) {
        const int sentences = 2 + int(random.bounded(7));
        for (int s = 0; s < sentences; ++s) {
            const int count = 6 + int(random.bounded(14));
            for (int w = 0; w < count; ++w) {
                QString word
                    = QString::fromLatin1(random.bounded(40) == 0 ? misspelled[random.bounded(5)]
                                                                  : words[random.bounded(35)]);
                if (w == 0)
                    word[0] = word[0].toUpper();
                text += word;
                text += w + 1 < count ? QLatin1Char(' ') : QLatin1Char('.');
            }
            text += QLatin1Char(' ');
        }
        text += QLatin1Char('\n');
    }
    text.truncate(size);
    return text;
}

struct Turns
{
    double heldMilliseconds = 0; // the call that started it all
    double paintedMilliseconds = -1;
    double longestTurnMilliseconds = 0;
    double quietMilliseconds = 0; // until the end of the last busy turn
};

// Runs `start`, then turns of the event loop until the window is quiet or the limit is reached
// (on a busy machine a turn can take 3 ms for reasons of its own).
Turns measureTurns(const std::function<void()> &start, PaintWatch *watch = nullptr,
                   const QWidget *painted = nullptr, qint64 limitMilliseconds = 300000)
{
    Turns turns;
    if (watch)
        watch->reset();
    QElapsedTimer clock;
    clock.start();
    start();
    turns.heldMilliseconds = double(clock.nsecsElapsed()) / 1e6;
    turns.longestTurnMilliseconds = turns.heldMilliseconds;
    qint64 lastBusy = clock.nsecsElapsed();
    while ((clock.nsecsElapsed() - lastBusy) / 1000000 < QuietMilliseconds
           && clock.elapsed() < limitMilliseconds) {
        const qint64 before = clock.nsecsElapsed();
        QCoreApplication::processEvents();
        const qint64 after = clock.nsecsElapsed();
        if (after - before >= BusyTurnNanoseconds)
            lastBusy = after;
        turns.longestTurnMilliseconds
            = std::max(turns.longestTurnMilliseconds, double(after - before) / 1e6);
        if (watch && painted && turns.paintedMilliseconds < 0 && watch->painted(painted))
            turns.paintedMilliseconds = double(after) / 1e6;
    }
    turns.quietMilliseconds = double(lastBusy) / 1e6;
    return turns;
}

void settle()
{
    measureTurns([] {}, nullptr, nullptr, 3000);
}

void click(MindMapEditor *view, MindMapNode *node)
{
    view->scrollElementToCenter(node);
    QCoreApplication::processEvents();
    const QPointF point = view->mapToViewSpace(node->location());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, point, view->mapToGlobal(point), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
}

struct Row
{
    std::vector<double> held, painted, longest, quiet;
    void add(const Turns &turns)
    {
        held.push_back(turns.heldMilliseconds);
        painted.push_back(turns.paintedMilliseconds);
        longest.push_back(turns.longestTurnMilliseconds);
        quiet.push_back(turns.quietMilliseconds);
    }
};

double slowest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.cbegin(), values.cend());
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
    const int rounds = arguments.size() > 1 ? arguments.at(1).toInt() : 3;
    const qsizetype largest = arguments.size() > 2 ? arguments.at(2).toInt() : 1024;
    if (rounds < 1 || largest < 50) {
        std::fprintf(stderr, "usage: note_bench [ROUNDS [LARGEST_NOTE_KB]]\n");
        return 2;
    }
    initRendering();
    MultiWindowDocController controller;
    launchForBench(controller);
    const QString path = home.filePath(QStringLiteral("notes.ovmx"));
    if (!writeBenchFile(path, shapedMapFile(MapShape::Spread, 12, path)))
        return 1;
    QMainWindow *window = openMapWindow(controller, path);
    MindMap *map = window ? controller.documents().constLast()->mindMap() : nullptr;
    auto *view = window ? window->findChild<MindMapEditor *>() : nullptr;
    if (!map || !view) {
        std::fprintf(stderr, "cannot open the map in its window\n");
        return 1;
    }
    window->resize(1400, 900);
    settle();
    controller.showNotePanel();
    settle();
    auto *notes = window->findChild<EmbeddedNotePanelController *>();
    if (!notes || notes->hidden()) {
        std::fprintf(stderr, "the Note page is not shown\n");
        return 1;
    }
    TextViewEx *memo = notes->noteMemo();
    PaintWatch watch(window);

    QList<qsizetype> sizes;
    for (const qsizetype kilobytes : {50, 200, 1024})
        if (kilobytes <= largest)
            sizes.append(kilobytes * 1024);
    QList<MindMapNode *> topics;
    for (const auto &node : map->nodes())
        if (node->parent())
            topics.append(node.get());
    MindMapNode *empty = topics.at(0);
    MindMapNode *pasteTarget = topics.at(1);
    QList<MindMapNode *> noted;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        noted.append(topics.at(2 + i));
        noted.back()->setNote(prose(sizes.at(i), quint32(7 + i)), 1);
    }
    const QString pasted = prose(sizes.back(), 99);
    // The largest note again, with no line break in it.
    const QString paragraph = prose(sizes.back(), 5).replace(QLatin1Char('\n'), QLatin1Char(' '));
    MindMapNode *onePara = topics.at(2 + sizes.size());
    onePara->setNote(paragraph, 1);
    const QString kb = QString::number(sizes.back() / 1024);

    std::map<QString, Row> rows;
    // Each figure also goes to stderr as it comes, to follow a long run.
    const auto record = [&rows](const QString &name, const Turns &turns) {
        rows[name].add(turns);
        std::fprintf(stderr, "%s: held %.1f, longest turn %.1f, quiet after %.1f ms\n",
                     qPrintable(name), turns.heldMilliseconds, turns.longestTurnMilliseconds,
                     turns.quietMilliseconds);
    };
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            click(view, empty);
            settle();
            const Turns turns
                = measureTurns([&] { click(view, noted.at(i)); }, &watch, memo->viewport());
            if (map->selectedElement() != noted.at(i)
                || memo->toPlainText().size() < sizes.at(i) / 2) {
                std::fprintf(stderr, "the topic's note was not loaded\n");
                return 1;
            }
            record(QStringLiteral("select %1 KB note").arg(sizes.at(i) / 1024), turns);
        }
        // Paste the largest size into an empty note, then click the empty topic: the note is
        // written back.
        pasteTarget->setNote(QString(), 1);
        click(view, pasteTarget);
        settle();
        memo->setFocus();
        QGuiApplication::clipboard()->setText(pasted);
        record(QStringLiteral("paste %1 KB into a note").arg(kb),
               measureTurns([&] { memo->paste(); }, &watch, memo->viewport()));
        record(QStringLiteral("click away (%1 KB written)").arg(kb),
               measureTurns([&] { click(view, empty); }));
        // Keys in the middle of the largest note.
        click(view, noted.back());
        settle();
        memo->setFocus();
        QTextCursor cursor(memo->document()->findBlockByNumber(memo->document()->blockCount() / 2));
        cursor.movePosition(QTextCursor::EndOfBlock);
        memo->setTextCursor(cursor);
        memo->ensureCursorVisible();
        settle();
        for (const char key : {'x', 'y', 'z', ' ', 'w'})
            record(QStringLiteral("key in the %1 KB note").arg(kb),
                   measureTurns([&] { QTest::keyClick(memo, key); }, &watch, memo->viewport()));
        // Keys in the middle of the largest note written as one paragraph.
        click(view, empty);
        settle();
        click(view, onePara);
        settle();
        memo->setFocus();
        cursor = QTextCursor(memo->document());
        cursor.setPosition(memo->document()->characterCount() / 2);
        cursor.movePosition(QTextCursor::EndOfWord);
        memo->setTextCursor(cursor);
        memo->ensureCursorVisible();
        settle();
        for (const char key : {'x', 'y', 'z', ' ', 'w'})
            record(QStringLiteral("key in a %1 KB paragraph").arg(kb),
                   measureTurns([&] { QTest::keyClick(memo, key); }, &watch, memo->viewport()));
        // The next round starts with the notes as they were.
        click(view, empty);
        settle();
        noted.back()->setNote(prose(sizes.back(), quint32(7 + sizes.size() - 1)), 1);
        onePara->setNote(paragraph, 1);
    }

    std::printf("%d rounds; milliseconds, median (slowest)\n", rounds);
    std::printf("%-28s%18s%18s%18s%18s\n", "", "click/key held", "note painted", "longest turn",
                "window quiet");
    QStringList order;
    for (const qsizetype size : sizes)
        order << QStringLiteral("select %1 KB note").arg(size / 1024);
    order << QStringLiteral("paste %1 KB into a note").arg(kb)
          << QStringLiteral("click away (%1 KB written)").arg(kb)
          << QStringLiteral("key in the %1 KB note").arg(kb)
          << QStringLiteral("key in a %1 KB paragraph").arg(kb);
    for (const QString &name : order) {
        const Row &row = rows[name];
        std::printf("%-28s", qPrintable(name));
        for (const std::vector<double> *values :
             {&row.held, &row.painted, &row.longest, &row.quiet})
            std::printf("%10.1f (%5.0f)", median(*values), slowest(*values));
        std::printf("\n");
    }
    controller.applicationWillTerminate();
    return 0;
}
