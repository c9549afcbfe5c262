#include "core/text/TextMeasureBatch.h"

#include "core/support/Parallel.h"
#include "core/text/TextMeasureCache.h"
#include "core/text/TextRenderer.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

namespace {

thread_local TextMeasureBatch *t_current = nullptr;

// Below this many texts handing them to another thread costs more than it saves.
constexpr qsizetype TextsPerPiece = 32;
// finish() measures and calls back this many requests at a time and then lets them go: a load
// asks for every topic's text, and the sizes, the cache's new entries and the requests of all
// of them at once made the largest part of the memory a large map's open needs at its peak.
constexpr size_t RequestsPerSlice = 16384;

// Characters of the scripts whose fonts are large (Chinese, Japanese, Korean, Yi) and pictographs
// from U+2E80 on, surrogates included. Fonts that hold them are fallbacks for most styles, and
// Qt loads every font, with the metrics of each glyph it measures, once per thread: texts with
// them are all measured on one thread, which then holds those fonts once.
bool needsLargeFont(const QString &string)
{
    return std::any_of(string.cbegin(), string.cend(),
                       [](QChar c) { return c.unicode() >= 0x2E80; });
}

const QSizeF &unlimited()
{
    static const QSizeF size(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent);
    return size;
}

} // namespace

TextMeasureBatch::TextMeasureBatch()
{
    if (!t_current) {
        t_current = this;
        m_open = true;
    }
}

struct TextMeasureBatch::Background
{
    Requests requests;
    std::vector<QSizeF> sizes;
    std::thread thread;
};

TextMeasureBatch::~TextMeasureBatch()
{
    // A batch left behind still owes its requesters their sizes.
    join();
    if (!m_requests.empty())
        finish(1);
    close();
}

TextMeasureBatch *TextMeasureBatch::current()
{
    return t_current;
}

void TextMeasureBatch::close()
{
    if (m_open && t_current == this)
        t_current = nullptr;
    m_open = false;
}

std::optional<QSizeF> TextMeasureBatch::cachedSizeOrDefer(const StyledText &text,
                                                          const QFont &defaultFont,
                                                          std::function<void(const QSizeF &)> done)
{
    if (const std::optional<QSizeF> size
        = TextMeasureCache::shared().find(text, defaultFont, unlimited()))
        return size;
    m_requests.push_back({text, defaultFont, std::move(done)});
    return std::nullopt;
}

int TextMeasureBatch::defaultThreadLimit()
{
    return parallelThreadLimit();
}

void TextMeasureBatch::finish(int threadLimit)
{
    join();
    close();
    Requests requests = std::exchange(m_requests, {});
    if (requests.empty())
        return;
    if (threadLimit > 1)
        prepareForThreads(requests);
    // Slice by slice in the order asked: each requester is called back in that order, with the
    // size measuring it alone gives.
    while (!requests.empty()) {
        const auto end
            = requests.begin() + std::ptrdiff_t(std::min(requests.size(), RequestsPerSlice));
        const Requests slice(std::make_move_iterator(requests.begin()),
                             std::make_move_iterator(end));
        requests.erase(requests.begin(), end);
        std::vector<QSizeF> sizes(slice.size());
        measure(slice, sizes, threadLimit);
        callBack(slice, sizes);
    }
}

void TextMeasureBatch::finishInBackground(int threadLimit)
{
    join();
    close();
    if (m_requests.empty())
        return;
    auto background = std::make_unique<Background>();
    background->requests = std::exchange(m_requests, {});
    background->sizes.resize(static_cast<size_t>(background->requests.size()));
    Background *work = background.get();
    // This thread goes on with the same formats while they are measured.
    prepareForThreads(work->requests);
    // The calling thread keeps a core of its own.
    threadLimit = std::max(threadLimit - 1, 1);
    try {
        work->thread = std::thread(
            [work, threadLimit] { measure(work->requests, work->sizes, threadLimit); });
    } catch (const std::system_error &) {
        // No thread to be had: measured here and now.
        measure(work->requests, work->sizes, threadLimit);
    }
    m_background = std::move(background);
}

void TextMeasureBatch::join()
{
    if (!m_background)
        return;
    const std::unique_ptr<Background> background = std::move(m_background);
    if (background->thread.joinable())
        background->thread.join();
    callBack(background->requests, background->sizes);
}

void TextMeasureBatch::abandon()
{
    m_requests.clear();
    if (!m_background)
        return;
    if (m_background->thread.joinable())
        m_background->thread.join();
    m_background.reset();
}

void TextMeasureBatch::prepareForThreads(const Requests &requests)
{
    // Texts of one style share their formats, and a format makes its font when first asked,
    // in place: asked here, on one thread, the measuring threads only read it.
    for (const Request &request : requests) {
        for (const QTextLayout::FormatRange &range : request.text.formats())
            (void)range.format.font();
    }
}

void TextMeasureBatch::measure(const Requests &requests, std::vector<QSizeF> &sizes,
                               int threadLimit)
{
    TextMeasureCache &cache = TextMeasureCache::shared();
    // Keys are hashed on the measuring threads, and each piece's sizes are kept together.
    const auto measureTexts = [&](const qsizetype *indexes, qsizetype count) {
        QList<TextMeasureCache::Entry> entries;
        entries.reserve(count);
        TextRenderer::Measurer measurer;
        for (qsizetype k = 0; k < count; ++k) {
            const qsizetype i = indexes[k];
            const Request &request = requests[size_t(i)];
            sizes[size_t(i)] = measurer.measure(request.text, unlimited(), request.font);
            entries.emplaceBack(request.text, request.font, unlimited(), sizes[size_t(i)]);
        }
        cache.store(std::move(entries));
    };
    std::vector<qsizetype> indexes(requests.size());
    for (qsizetype i = 0; i < qsizetype(requests.size()); ++i)
        indexes[size_t(i)] = i;
    // Several threads only once prepareForThreads() ran on the thread that made the requests.
    if (threadLimit <= 1) {
        measureTexts(indexes.data(), qsizetype(indexes.size()));
        return;
    }
    // Texts in large fonts first, on this thread; the others after them on several threads.
    const auto others = std::stable_partition(indexes.begin(), indexes.end(), [&](qsizetype i) {
        return needsLargeFont(requests[size_t(i)].text.string());
    });
    const qsizetype large = others - indexes.begin();
    if (large > 0)
        measureTexts(indexes.data(), large);
    const qsizetype *rest = indexes.data() + large;
    forRangesInParallel(
        qsizetype(indexes.size()) - large, TextsPerPiece,
        [&](qsizetype begin, qsizetype end) { measureTexts(rest + begin, end - begin); },
        threadLimit);
}

void TextMeasureBatch::callBack(const Requests &requests, const std::vector<QSizeF> &sizes)
{
    for (size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].done)
            requests[i].done(sizes[i]);
    }
}
