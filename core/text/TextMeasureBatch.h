#pragma once

#include "core/text/StyledText.h"

#include <QFont>
#include <QList>
#include <QSizeF>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Text sizes that one pass over many topics needs and the shared measured-size cache does not hold
// yet. They are measured together on several threads when the pass ends; then every requester is
// called back with its size, which the cache holds from then on. Sizes are keyed by everything that
// determines them, so the results are those of measuring one text after another.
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
    qsizetype deferredCount() const { return qsizetype(m_requests.size()); }

    // Closes the batch, measures what was deferred into the shared cache (on the calling thread
    // alone with a threadLimit of 1, else with the helpers of forRangesInParallel), then calls
    // the requesters back in the order they asked.
    void finish(int threadLimit = defaultThreadLimit());
    static int defaultThreadLimit();

    // Closes the batch and measures what was deferred on other threads while the calling thread
    // goes on; join() waits for them and calls the requesters back, on the calling thread.
    void finishInBackground(int threadLimit = defaultThreadLimit());
    void join();
    // Waits for the measuring and calls nobody back: the requesters are going away.
    void abandon();

private:
    struct Request
    {
        StyledText text;
        QFont font;
        std::function<void(const QSizeF &)> done;
    };
    // A load asks for every topic's text: a deque grows without holding the old requests
    // beside twice their number while it moves them.
    using Requests = std::deque<Request>;
    struct Background;
    void close();
    static void prepareForThreads(const Requests &requests);
    static void measure(const Requests &requests, std::vector<QSizeF> &sizes,
                        int threadLimit);
    static void callBack(const Requests &requests, const std::vector<QSizeF> &sizes);

    Requests m_requests;
    std::unique_ptr<Background> m_background;
    bool m_open = false;
};
