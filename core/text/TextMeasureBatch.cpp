#include "core/text/TextMeasureBatch.h"

#include "core/support/Parallel.h"
#include "core/text/TextMeasureCache.h"
#include "core/text/TextRenderer.h"

#include <vector>

namespace {

thread_local TextMeasureBatch *t_current = nullptr;

// Below this many texts handing them to another thread costs more than it saves.
constexpr qsizetype TextsPerPiece = 32;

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

TextMeasureBatch::~TextMeasureBatch()
{
    // An abandoned batch still owes its requesters their sizes.
    if (!m_requests.isEmpty())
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
    m_requests.append({text, defaultFont, std::move(done)});
    return std::nullopt;
}

int TextMeasureBatch::defaultThreadLimit()
{
    return parallelThreadLimit();
}

void TextMeasureBatch::finish(int threadLimit)
{
    close();
    const QList<Request> requests = std::exchange(m_requests, {});
    const qsizetype count = requests.size();
    if (count == 0)
        return;
    TextMeasureCache &cache = TextMeasureCache::shared();
    std::vector<QSizeF> sizes(static_cast<size_t>(count));
    // Keys are hashed on the measuring threads, and each piece's sizes are kept together.
    const auto measure = [&](qsizetype begin, qsizetype end) {
        QList<TextMeasureCache::Entry> entries;
        entries.reserve(end - begin);
        TextRenderer::Measurer measurer;
        for (qsizetype i = begin; i < end; ++i) {
            const Request &request = requests.at(i);
            sizes[size_t(i)] = measurer.measure(request.text, unlimited(), request.font);
            entries.emplaceBack(request.text, request.font, unlimited(), sizes[size_t(i)]);
        }
        cache.store(std::move(entries));
    };
    if (threadLimit <= 1)
        measure(0, count);
    else
        forRangesInParallel(count, TextsPerPiece, measure);

    for (qsizetype i = 0; i < count; ++i) {
        if (requests.at(i).done)
            requests.at(i).done(sizes[size_t(i)]);
    }
}
