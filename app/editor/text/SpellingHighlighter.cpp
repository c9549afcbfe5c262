#include "app/editor/text/SpellingHighlighter.h"

#include "platform/system/GrammarChecker.h"
#include "platform/system/SpellChecker.h"

#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A block's user state once its underlines are up to date; any other state waits for a check.
constexpr int CheckedState = 0x5BE11;

// A long paragraph's part never gets shorter than this, so that it is worth a turn.
constexpr int MinimumPartCharacters = 1024;

enum Mark : quint8 {
    NoMark,
    GrammarMark,
    SpellingMark,
};

QTextCharFormat underline(const QColor &colour)
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(colour);
    return format;
}

bool endsSentence(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

// Where a part of a long paragraph that starts at `from` ends, at most `size` characters on:
// after a sentence, else at a space, so that no word or sentence is cut in two.
int partEnd(const QString &text, int from, int size)
{
    const int length = int(text.size());
    const int limit = from + size;
    if (limit >= length)
        return length;
    const int earliest = from + size / 2;
    int space = -1;
    for (int i = limit; i > earliest; --i) {
        if (!text.at(i).isSpace())
            continue;
        if (endsSentence(text.at(i - 1)))
            return i;
        if (space < 0)
            space = i;
    }
    if (space > 0)
        return space;
    return text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

// How far from an edit the words around it may reach before the whole paragraph is checked
// again instead.
constexpr int NeighbourhoodReach = 4096;

// Whether a word surely starts at `at`: after a space, with a character that does not join the
// space before it.
bool wordStartsAt(const QString &text, int at)
{
    if (at == 0)
        return true;
    if (!text.at(at - 1).isSpace())
        return false;
    if (at == int(text.size()))
        return true;
    const QChar c = text.at(at);
    return !c.isMark() && c.category() != QChar::Other_Format;
}

// Whether a sentence surely starts at `at`: a capital after a sentence's end and a space.
bool sentenceStartsAt(const QString &text, int at)
{
    if (at == 0)
        return true;
    if (!text.at(at).isUpper() || !text.at(at - 1).isSpace())
        return false;
    int i = at - 1;
    while (i > 0 && text.at(i).isSpace())
        --i;
    return endsSentence(text.at(i));
}

// Where the words (or, for the grammar, the sentences) around an edit of [from, to) of a
// paragraph's new text begin and end: places that split no word nor sentence, in the text before
// the edit as in the text after it, for they stand in text that the edit left alone. -1 where
// none lies within reach.
int neighbourhoodStart(const QString &text, int from, bool sentences)
{
    const int limit = std::max(0, from - NeighbourhoodReach);
    for (int i = std::min(from, int(text.size())); i >= limit; --i) {
        // A sentence's start depends on the character there, which the edit may have changed.
        if (sentences ? i == 0 || (i < from && sentenceStartsAt(text, i)) : wordStartsAt(text, i))
            return i;
    }
    return -1;
}

int neighbourhoodEnd(const QString &text, int to, bool sentences)
{
    const int length = int(text.size());
    const int limit = std::min(length, to + NeighbourhoodReach);
    for (int i = to; i <= limit; ++i) {
        if (i == length)
            return length;
        if (!sentences) {
            if (text.at(i).isSpace())
                return i;
            continue;
        }
        if (!sentenceStartsAt(text, i))
            continue;
        // The end of the sentence before it, too, lies after the edit.
        int end = i - 1;
        while (end > 0 && text.at(end).isSpace())
            --end;
        if (end >= to)
            return i;
    }
    return -1;
}

} // namespace

SpellingHighlighter::SpellingHighlighter(QTextDocument *document, SpellChecker *checker)
    : QObject(document)
    , m_checker(checker)
    , m_blockCount(document->blockCount())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { runSlice(); });
    connect(document, &QTextDocument::contentsChange, this, &SpellingHighlighter::contentsChanged);
    // Text typed into a new editor soon asks for the shared checker; its dictionary loads
    // meanwhile, off the window's thread.
    if (!m_checker)
        SpellChecker::prepareShared();
    // A text that is already there is checked as a change of all of it.
    if (!document->isEmpty()) {
        markAllPending();
        schedule();
    }
}

SpellingHighlighter::~SpellingHighlighter() = default;

SpellChecker &SpellingHighlighter::checker()
{
    // Waits only for what is left of the dictionary's load begun when this editor was made.
    if (!m_checker)
        m_checker = &SpellChecker::sharedSpellChecker();
    return *m_checker;
}

QTextDocument *SpellingHighlighter::document() const
{
    return static_cast<QTextDocument *>(parent());
}

void SpellingHighlighter::setTextEdit(QTextEdit *view)
{
    m_view = view;
}

SpellingHighlighter *SpellingHighlighter::copyFor(QTextDocument *document) const
{
    auto *copy = new SpellingHighlighter(document, m_checker);
    copy->m_enabled = m_enabled;
    copy->m_grammar = m_grammar;
    copy->m_view = m_view;
    return copy;
}

SpellingHighlighter *SpellingHighlighter::existingForTextEdit(const QTextEdit *view)
{
    if (!view || !view->document())
        return nullptr;
    return view->document()->findChild<SpellingHighlighter *>(QString(),
                                                              Qt::FindDirectChildrenOnly);
}

SpellingHighlighter *SpellingHighlighter::forTextEdit(QTextEdit *view, SpellChecker *checker)
{
    if (!view)
        return nullptr;
    SpellingHighlighter *highlighter = existingForTextEdit(view);
    // Owned by the document, so it goes when the document goes.
    if (!highlighter)
        highlighter = new SpellingHighlighter(view->document(), checker);
    if (!highlighter->m_view)
        highlighter->setTextEdit(view);
    return highlighter;
}

void SpellingHighlighter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rehighlight();
}

void SpellingHighlighter::setGrammarCheckingEnabled(bool enabled)
{
    if (enabled == m_grammar)
        return;
    m_grammar = enabled;
    rehighlight();
}

void SpellingHighlighter::rehighlight()
{
    markAllPending();
    runSlice();
}

void SpellingHighlighter::checkVisibleBlocks()
{
    if (hasPendingWork())
        runSlice();
}

bool SpellingHighlighter::hasPendingWork() const
{
    return m_nextPosition >= 0;
}

bool SpellingHighlighter::checkNextSlice()
{
    if (!hasPendingWork())
        return false;
    m_timer.stop();
    runSlice();
    return true;
}

bool SpellingHighlighter::isPending(const QTextBlock &block) const
{
    return block.userState() != CheckedState;
}

void SpellingHighlighter::markAllPending()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.setUserState(-1);
    m_partial = {};
    m_nextPosition = 0;
}

void SpellingHighlighter::schedule()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void SpellingHighlighter::contentsChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const int blockCount = std::exchange(m_blockCount, doc->blockCount());
    // Pending blocks move with the text before them.
    if (m_nextPosition > from) {
        m_nextPosition = m_nextPosition >= from + charsRemoved
            ? m_nextPosition - charsRemoved + charsAdded
            : from;
    }
    const int last = std::clamp(from + charsAdded, 0, std::max(0, doc->characterCount() - 1));
    const QTextBlock first = doc->findBlock(from);
    if (!first.isValid())
        return;
    // Typing in one paragraph: the words around the edit, however long the paragraph; one being
    // checked in parts goes on from where it was.
    if (!m_inSlice && blockCount == m_blockCount && doc->findBlock(last) == first) {
        const int at = from - first.position();
        if (first == m_partial.block) {
            if (keepPartialCheck(at, charsRemoved, charsAdded)) {
                schedule();
                return;
            }
        } else if (!isPending(first) && recheckAround(first, at, charsRemoved, charsAdded)) {
            return;
        }
    }
    // A paragraph checked in parts starts again: its text may have moved.
    m_partial = {};
    const QTextBlock end = doc->findBlock(last).next();
    qint64 length = 0;
    for (QTextBlock block = first; block.isValid() && block != end; block = block.next()) {
        block.setUserState(-1);
        length += block.length();
    }
    if (length <= SliceCharacters && !m_inSlice) {
        // Typing: only the blocks it touched, at once.
        QScopedValueRollback<bool> inSlice(m_inSlice, true);
        for (QTextBlock block = first; block.isValid() && block != end; block = block.next())
            checkBlock(block, SliceCharacters);
        flushFormats();
        return;
    }
    m_nextPosition
        = m_nextPosition < 0 ? first.position() : std::min(m_nextPosition, first.position());
    schedule();
}

void SpellingHighlighter::runSlice()
{
    if (m_inSlice)
        return;
    QScopedValueRollback<bool> inSlice(m_inSlice, true);
    int budget = SliceCharacters;
    // What the user sees first.
    if (hasPendingWork() && m_view && m_view->isVisible() && m_view->document() == document()) {
        const QRect area = m_view->viewport()->rect();
        QTextBlock block = m_view->cursorForPosition(area.topLeft()).block();
        const QTextBlock last = m_view->cursorForPosition(area.bottomRight()).block();
        for (; block.isValid() && budget > 0; block = block.next()) {
            if (isPending(block))
                budget -= checkBlock(block, budget);
            if (block == last)
                break;
        }
    }
    // Then the rest in the text's order.
    QTextBlock block = hasPendingWork() ? document()->findBlock(m_nextPosition) : QTextBlock();
    for (; block.isValid() && budget > 0; block = block.next()) {
        if (!isPending(block))
            continue;
        budget -= checkBlock(block, budget);
        // A long paragraph goes on in the next turn.
        if (isPending(block))
            break;
    }
    m_nextPosition = block.isValid() ? block.position() : -1;
    flushFormats();
    if (hasPendingWork())
        schedule();
}

std::optional<QList<QTextLayout::FormatRange>>
SpellingHighlighter::formatsAfterEdit(const QList<QTextLayout::FormatRange> &before,
                                      const QString &text, int at, int removed, int added,
                                      int *checkedFrom, int *checkedTo)
{
    const bool sentences = m_grammar && GrammarChecker::checksLanguage(checker().language());
    const int start = neighbourhoodStart(text, at, sentences);
    const int end = neighbourhoodEnd(text, at + added, sentences);
    if (start < 0 || end < 0)
        return std::nullopt;
    // The underlines outside the neighbourhood stay, those after it moved with the text; in the
    // text before the edit the neighbourhood ended `shift` characters earlier.
    const int shift = added - removed;
    qsizetype first = 0;
    while (first < before.size() && before.at(first).start < start)
        ++first;
    qsizetype after = first;
    while (after < before.size() && before.at(after).start + before.at(after).length <= end - shift)
        ++after;
    const auto straddles = [&before](qsizetype index, int edge) {
        return index < before.size() && index >= 0 && before.at(index).start < edge
            && before.at(index).start + before.at(index).length > edge;
    };
    if (straddles(first - 1, start) || straddles(after, end - shift))
        return std::nullopt;
    QList<QTextLayout::FormatRange> formats = before.mid(0, first);
    formats += formatsForText(text.mid(start, end - start), start);
    for (qsizetype i = after; i < before.size(); ++i) {
        formats.append(before.at(i));
        formats.last().start += shift;
    }
    m_checkedCharacters += end - start;
    if (checkedFrom)
        *checkedFrom = start;
    if (checkedTo)
        *checkedTo = end;
    return formats;
}

bool SpellingHighlighter::recheckAround(const QTextBlock &block, int at, int removed, int added)
{
    QTextLayout *layout = block.layout();
    if (!layout)
        return false;
    const QList<QTextLayout::FormatRange> before = layout->formats();
    int start = 0;
    int end = 0;
    const auto formats = formatsAfterEdit(before, block.text(), at, removed, added, &start, &end);
    if (!formats)
        return false;
    if (*formats != before) {
        layout->setFormats(*formats);
        // The edit has the paragraph laid out again; only the neighbourhood's underlines changed.
        markDirty(block.position() + start, block.position() + end);
        flushFormats();
    }
    return true;
}

bool SpellingHighlighter::keepPartialCheck(int at, int removed, int added)
{
    const int checked = m_partial.offset;
    // Beyond the part checked so far: nothing checked changed.
    if (at > checked)
        return true;
    if (at + removed >= checked)
        return false;
    const int shift = added - removed;
    int end = 0;
    const auto formats = formatsAfterEdit(m_partial.formats, m_partial.block.text(), at, removed,
                                          added, nullptr, &end);
    // The words around the edit must lie within the part checked.
    if (!formats || end >= checked + shift)
        return false;
    m_partial.formats = *formats;
    m_partial.offset = checked + shift;
    return true;
}

int SpellingHighlighter::checkBlock(const QTextBlock &block, int budget)
{
    const QString text = block.text();
    const int length = int(text.size());
    int checked = length;
    if (length <= SliceCharacters || (m_partial.block != block && length <= budget)) {
        applyFormats(block, formatsForText(text, 0));
        QTextBlock(block).setUserState(CheckedState);
        if (m_partial.block == block)
            m_partial = {};
    } else {
        if (m_partial.block != block)
            m_partial = {block, 0, {}};
        const int from = m_partial.offset;
        const int to = partEnd(text, from, std::max(budget, MinimumPartCharacters));
        m_partial.formats += formatsForText(text.mid(from, to - from), from);
        m_partial.offset = to;
        checked = to - from;
        if (to >= length) {
            applyFormats(block, m_partial.formats);
            QTextBlock(block).setUserState(CheckedState);
            m_partial = {};
        }
    }
    m_checkedCharacters += checked;
    return checked;
}

QList<QTextLayout::FormatRange> SpellingHighlighter::formatsForText(const QString &text, int offset)
{
    QList<QTextLayout::FormatRange> formats;
    const bool grammar = m_grammar && GrammarChecker::checksLanguage(checker().language());
    if (text.isEmpty() || (!m_enabled && !grammar))
        return formats;
    // One mark per character, so that a misspelled word inside an unparsable sentence keeps
    // its own red underline and the green one goes around it.
    QList<quint8> marks(text.size(), NoMark);
    auto mark = [&](const SpellRange &range, Mark kind) {
        const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
        const qsizetype end = std::clamp<qsizetype>(range.end(), start, text.size());
        std::fill(marks.begin() + start, marks.begin() + end, quint8(kind));
    };
    if (grammar) {
        for (const SpellRange &range :
             GrammarChecker::sharedGrammarChecker().ungrammaticalSentences(text))
            mark(range, GrammarMark);
    }
    if (m_enabled) {
        for (const SpellRange &range : checker().misspelledRanges(text))
            mark(range, SpellingMark);
    }
    const QTextCharFormat grammarFormat = underline(Qt::darkGreen);
    const QTextCharFormat spellingFormat = underline(Qt::red);
    for (qsizetype i = 0; i < marks.size();) {
        const quint8 kind = marks.at(i);
        qsizetype j = i + 1;
        while (j < marks.size() && marks.at(j) == kind)
            ++j;
        if (kind != NoMark)
            formats.append({int(offset + i), int(j - i),
                            kind == SpellingMark ? spellingFormat : grammarFormat});
        i = j;
    }
    return formats;
}

void SpellingHighlighter::applyFormats(const QTextBlock &block,
                                       const QList<QTextLayout::FormatRange> &formats)
{
    QTextLayout *layout = block.layout();
    if (!layout || layout->formats() == formats)
        return;
    layout->setFormats(formats);
    markDirty(block.position(), block.position() + block.length());
}

void SpellingHighlighter::markDirty(int from, int to)
{
    m_dirtyFrom = m_dirtyFrom < 0 ? from : std::min(m_dirtyFrom, from);
    m_dirtyTo = std::max(m_dirtyTo, to);
}

void SpellingHighlighter::flushFormats()
{
    if (m_dirtyFrom < 0)
        return;
    // One relayout for the whole stretch, never one per block.
    const int from = m_dirtyFrom;
    const int to = std::min(m_dirtyTo, document()->characterCount());
    m_dirtyFrom = m_dirtyTo = -1;
    if (to > from)
        document()->markContentsDirty(from, to - from);
}
