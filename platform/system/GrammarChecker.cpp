/*
 * Finds the sentences of an English text for which link-grammar has no complete linkage.
 * `ungrammaticalSentences` cuts the text at sentence boundaries, drops pieces that don't read as
 * sentences and hands the rest to `isGrammatical`, which parses them or recalls an earlier answer.
 * The constructor makes the dictionary and parse options once for all parses. Whatever cannot be
 * judged, for want of a dictionary, a split or time, passes as grammatical.
 */
#include "platform/system/GrammarChecker.h"

#include <QTextBoundaryFinder>

#include <link-grammar/link-includes.h>

namespace {

// The library reports to stderr by default; a desktop program keeps quiet.
void discardMessage(lg_errinfo *, void *) { }

// Sentences longer than this are left alone: the parse time grows fast with length.
constexpr int MaximumWords = 40;
// Bounds the memory of `m_answers`: at 2000 entries the whole table is emptied before the next
// answer goes in.
constexpr qsizetype MaximumRememberedAnswers = 2000;

} // namespace

GrammarChecker &GrammarChecker::sharedGrammarChecker()
{
    static GrammarChecker checker;
    return checker;
}

GrammarChecker::GrammarChecker()
{
    lg_error_set_handler(discardMessage, nullptr);
    m_options = parse_options_create();
    parse_options_set_verbosity(m_options, 0);
    // A complete parse or none: a sentence that needs skipped words is not grammatical.
    parse_options_set_min_null_count(m_options, 0);
    parse_options_set_max_null_count(m_options, 0);
    parse_options_set_islands_ok(m_options, false);
    // The caller only compares the number of linkages with zero, so one is enough.
    parse_options_set_linkage_limit(m_options, 1);
    // In seconds; a parse cut off by this limit is accepted in `isGrammatical`.
    parse_options_set_max_parse_time(m_options, 1);
    m_dictionary = dictionary_create_lang("en");
}

GrammarChecker::~GrammarChecker()
{
    if (m_dictionary)
        dictionary_delete(m_dictionary);
    parse_options_delete(m_options);
}

bool GrammarChecker::checksLanguage(const QString &language)
{
    // The separator is part of the prefix, so "en_US" and "en-GB" match but "eng" does not.
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en_"))
        || language.startsWith(QLatin1String("en-"));
}

bool GrammarChecker::isGrammatical(const QString &sentence)
{
    if (!m_dictionary)
        return true;
    const auto known = m_answers.constFind(sentence);
    if (known != m_answers.constEnd())
        return *known;
    bool grammatical = true;
    Sentence parsed = sentence_create(sentence.toUtf8().constData(), m_dictionary);
    if (parsed) {
        // A non-zero result means the split failed; `grammatical` then keeps its initial true.
        if (sentence_split(parsed, m_options) == 0) {
            const int linkages = sentence_parse(parsed, m_options);
            // Running out of time says nothing about the sentence.
            grammatical = linkages > 0 || parse_options_timer_expired(m_options);
        }
        sentence_delete(parsed);
    }
    if (m_answers.size() >= MaximumRememberedAnswers)
        m_answers.clear();
    m_answers.insert(sentence, grammatical);
    return grammatical;
}

QList<SpellRange> GrammarChecker::ungrammaticalSentences(const QString &text)
{
    QList<SpellRange> ranges;
    if (!m_dictionary || text.trimmed().isEmpty())
        return ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // No further boundary: take the rest of the text, which also ends the loop.
        if (end < 0)
            end = text.size();
        qsizetype first = start;
        qsizetype last = end;
        while (first < last && text.at(first).isSpace())
            ++first;
        while (last > first && text.at(last - 1).isSpace())
            --last;
        // Advance before the `continue`s below, or a skipped piece would be looked at forever.
        start = end;
        if (last <= first)
            continue;
        const QString sentence = text.mid(first, last - first);
        const QChar close = sentence.back();
        if (close != QLatin1Char('.') && close != QLatin1Char('!') && close != QLatin1Char('?'))
            continue;
        const qsizetype words = SpellChecker::wordRanges(sentence).size();
        if (words < 3 || words > MaximumWords)
            continue;
        // In "Hi. The cat sat here." the first piece has one word and is skipped; the second, if
        // it fails to parse, gives {4, 17}.
        if (!isGrammatical(sentence))
            ranges.append({first, last - first});
    }
    return ranges;
}
