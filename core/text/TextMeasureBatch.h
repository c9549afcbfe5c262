#pragma once

#include "core/text/StyledText.h"

#include <QFont>
#include <QList>
#include <QSizeF>

#include <functional>
#include <optional>

// Text sizes that one pass over many topics needs and the shared measured-size cache does not hold
// yet. They are measured together on several threads when the pass ends; then every requester is
// called back with its size, which the cache holds from then on. Sizes are keyed by everything that determines
// them, so the results are those of measuring one text after another.
class TextMeasureBatch
{
public:
    // Opens the batch on the calling thread unless one is open there already.
    TextMeasureBatch();
    ~TextMeasureBatch();
    TextMeasureBatch(const TextMeasureBatch &) = delete;
    TextMeasureBatch &operator=(const TextMeasureBatch &) = delete;

    // The batch open on the calling thread, or null.
    static TextMeasureBatch *current();

    // The size of the text laid out without limits when it is cached; otherwise the request is
    // kept, finished() calls done with the size once it is cached, and nothing is answered.
    std::optional<QSizeF> cachedSizeOrDefer(const StyledText &text, const QFont &defaultFont,
                                            std::function<void(const QSizeF &)> done);
    qsizetype deferredCount() const { return m_requests.size(); }

    // Closes the batch, measures what was deferred into the shared cache (on the calling thread
    // alone with a threadLimit of 1, else with the helpers of forRangesInParallel), then calls
    // the requesters back in the order they asked.
    void finish(int threadLimit = defaultThreadLimit());
    static int defaultThreadLimit();

private:
    struct Request
    {
        StyledText text;
        QFont font;
        std::function<void(const QSizeF &)> done;
    };
    void close();

    QList<Request> m_requests;
    bool m_open = false;
};
