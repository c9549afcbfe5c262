// Allocations and time of painting a whole generated map into a picture (first and repeated
// paints), counted through the C library's allocator, which Qt and our code both end in.
//   paint_alloc_bench [TOPICS] [REPEATS] [--where]
// With --where, a sample of the repeated paint's allocations is traced back to the functions of
// ours (or Qt's) that asked for them.

#include "RenderFixtures.h"

#include "core/model/MindMap.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/RenderingStartup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <QHash>
#include <QMap>

#include <algorithm>
#include <array>
#include <atomic>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Every allocation of the process passes here: the program's own definitions take the place of
// the C library's, which they call under their internal names.
extern "C" {
// glibc exports its allocator under these names too. The replacements below must call these and
// not malloc and its kin, which would lead back into the replacements without end.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);
}

namespace {
// Running totals for the whole process and all its threads. They only grow, since free takes
// nothing off, so a measurement is the difference of two readings.
std::atomic<long long> g_allocations {0};
std::atomic<long long> g_allocatedBytes {0};

// The sample store is a fixed static array because it is filled from inside the allocator, where a
// growing container would allocate again.
constexpr int SampleFrames = 10;
constexpr int MaximumSamples = 20000;
std::atomic<bool> g_sampling {false};
std::array<std::array<void *, SampleFrames>, MaximumSamples> g_samples;
std::atomic<int> g_sampleCount {0};
// Set while this thread takes a backtrace. backtrace may itself allocate, and without the flag
// such an allocation could start a sample within the sample.
thread_local bool t_inSample = false;

// Called by each replacement before the real allocation, so a request that then fails is counted
// as well. The number drawn from the counter also picks the samples: allocations 0, 64, 128 and so
// on are traced while sampling is on.
void count(size_t size)
{
    const long long number = g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    if (g_sampling.load(std::memory_order_relaxed) && number % 64 == 0 && !t_inSample) {
        // The slot is drawn atomically, so two threads never write the same one. The counter runs
        // on past MaximumSamples when the store is full, which is why the reader caps it.
        const int slot = g_sampleCount.fetch_add(1);
        if (slot < MaximumSamples) {
            t_inSample = true;
            backtrace(g_samples[size_t(slot)].data(), SampleFrames);
            t_inSample = false;
        }
    }
}

// Gives the function's name without its parameters, so "Foo::bar(int)" becomes "Foo::bar" and
// overloads are counted together. An address without a dynamic symbol gives "?", which stays in
// the caller chain.
QString symbolOf(void *address)
{
    Dl_info info {};
    if (!dladdr(address, &info) || !info.dli_sname)
        return QStringLiteral("?");
    int status = 0;
    char *demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : info.dli_sname);
    // The demangled text is allocated by the C++ runtime and belongs to the caller. It is null
    // when demangling fails, which free accepts.
    std::free(demangled);
    return name.section(QLatin1Char('('), 0, 0);
}

// The first caller past the allocator itself and the containers' growth.
void printSampleCallers()
{
    // Groups the samples by up to three callers, innermost first, joined into one string as the
    // key. Sampling must be off by now, as the strings and maps built here allocate too.
    QHash<QString, int> callers;
    const int samples = std::min(g_sampleCount.load(), MaximumSamples);
    for (int sample = 0; sample < samples; ++sample) {
        QStringList chain;
        // Starts at 2 because the innermost frames belong to the counting and the allocator. A
        // null address ends a backtrace shorter than SampleFrames, as the static array starts out
        // zeroed.
        for (int frame = 2; frame < SampleFrames && chain.size() < 3; ++frame) {
            void *address = g_samples[size_t(sample)][size_t(frame)];
            if (!address)
                break;
            const QString name = symbolOf(address);
            if (name.startsWith(QLatin1String("operator new")) || name == QLatin1String("malloc")
                || name.startsWith(QLatin1String("QArrayData")) || name.startsWith(QLatin1String("std::"))
                || name.startsWith(QLatin1String("QtPrivate::")) || name.contains(QLatin1String("::detach"))
                || name.contains(QLatin1String("reallocate")) || name.contains(QLatin1String("Private::alloc")))
                continue;
            chain.append(name);
        }
        ++callers[chain.join(QLatin1String(" < "))];
    }
    // The counts are stored negated so that the map's ascending order puts the most frequent
    // callers first. With 1500 of 6000 samples the key is -1500, and -100.0 * -1500 / 6000 prints
    // 25.0 %. Without samples the map is empty and the division is not reached.
    QMultiMap<int, QString> byCount;
    for (auto it = callers.cbegin(); it != callers.cend(); ++it)
        byCount.insert(-it.value(), it.key());
    std::printf("  where (%d samples, every 64th allocation):\n", samples);
    int shown = 0;
    for (auto it = byCount.cbegin(); it != byCount.cend() && shown < 25; ++it, ++shown)
        std::printf("  %6.1f %%  %s\n", -100.0 * it.key() / samples, qPrintable(it.value()));
}
} // namespace

extern "C" {
void *malloc(size_t size)
{
    count(size);
    return __libc_malloc(size);
}
void *calloc(size_t count_, size_t size)
{
    count(count_ * size);
    return __libc_calloc(count_, size);
}
void *realloc(void *pointer, size_t size)
{
    // The whole new size is counted, not the growth: a block going from 100 to 200 bytes adds 200.
    count(size);
    return __libc_realloc(pointer, size);
}
void *memalign(size_t alignment, size_t size)
{
    count(size);
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size)
{
    count(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **result, size_t alignment, size_t size)
{
    count(size);
    void *pointer = __libc_memalign(alignment, size);
    // posix_memalign reports failure through its return value and leaves the caller's pointer as
    // it was.
    if (!pointer)
        return 12; // ENOMEM
    *result = pointer;
    return 0;
}
void free(void *pointer)
{
    __libc_free(pointer);
}
}

namespace {

struct Paint
{
    double ms = 0;
    long long allocations = 0;
    long long bytes = 0;
};

// Paints the whole map once, fitted into the image, and answers the time and the growth of the
// allocation counters. Clearing the image comes before the readings and is not part of them.
Paint paintOnce(const MindMapPaintSelection &selection, QImage &image)
{
    image.fill(Qt::white);
    QElapsedTimer clock;
    const long long allocations = g_allocations.load();
    const long long bytes = g_allocatedBytes.load();
    clock.start();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio makes both sides fit: an area of 8000 x 2000 in 4000 x 4000 pixels gives
    // min(0.5, 2) = 0.5.
    const QRectF area = visualAreaToImageBounds(selection.visualArea());
    const double scale
        = std::min(image.width() / area.width(), image.height() / area.height());
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    MindMapPainter::paintMindMap(painter, selection, 0);
    // Ended before the readings, so that finishing the painting is part of the cost.
    painter.end();
    return {double(clock.nsecsElapsed()) / 1e6, g_allocations.load() - allocations,
            g_allocatedBytes.load() - bytes};
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The numbers go by position, and text that is no number reads as 0, which the check below
    // refuses. So --where has to follow both numbers.
    const int topics = arguments.size() > 1 ? arguments.at(1).toInt() : 50000;
    const int repeats = arguments.size() > 2 ? arguments.at(2).toInt() : 3;
    const bool where = arguments.contains(QStringLiteral("--where"));
    if (topics < 1 || repeats < 1) {
        std::fprintf(stderr, "usage: paint_alloc_bench [TOPICS] [REPEATS]\n");
        return 2;
    }
    initRendering();
    std::unique_ptr<MindMap> map = generatedMap(topics);
    const MindMapPaintSelection selection
        = MindMapPaintSelection::mindMapPaintSelection(map.get(), false);
    QImage image(4000, 4000, QImage::Format_ARGB32_Premultiplied);
    // Kept apart from the repeats, so that work done just once does not enter their median.
    const Paint first = paintOnce(selection, image);
    std::vector<Paint> again;
    for (int repeat = 0; repeat < repeats; ++repeat)
        again.push_back(paintOnce(selection, image));
    std::sort(again.begin(), again.end(),
              [](const Paint &a, const Paint &b) { return a.ms < b.ms; });
    // The median goes by time, and its allocations are those of the same run. With 3 repeats it is
    // index 1; with 4 it is index 2, the slower of the middle two.
    const Paint &median = again[again.size() / 2];
    std::printf("%d topics painted whole into 4000 x 4000\n", int(map->nodes().size()));
    std::printf("  first paint    %9.1f ms  %10lld allocations  %8.1f MB allocated\n", first.ms,
                first.allocations, double(first.bytes) / 1e6);
    std::printf("  repeated paint %9.1f ms  %10lld allocations  %8.1f MB allocated  (median of %d)\n",
                median.ms, median.allocations, double(median.bytes) / 1e6, repeats);
    if (where) {
        // Sampling gets a paint of its own, so the cost of the backtraces stays out of the times
        // printed above.
        g_sampling = true;
        paintOnce(selection, image);
        g_sampling = false;
        printSampleCallers();
    }
    return 0;
}
