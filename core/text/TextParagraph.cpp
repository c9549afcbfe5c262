/*
 * Cuts a paragraph into units that may end a line, then refills lines from them for a given width.
 * The constructor flows the text into one line and splits it, keeping the trailing spaces inside
 * each unit so that units can be joined without separators. Widths come from the text size
 * provider, which has to be set before wrapping: without one every width is 0 and nothing wraps at
 * a width of 0 or more. Balanced wrapping repeats the greedy fill at different widths and keeps
 * the best result.
 */
#include "core/text/TextParagraph.h"

#include "core/text/TextSizeProvider.h"

#include <algorithm>
#include <cmath>

namespace {

// Spaces and tabs, but not line breaks.
bool isWhitespace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isBlank(QStringView string)
{
    return std::all_of(string.begin(), string.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

bool TextParagraph::isFullWidthPunctuation(QChar c)
{
    switch (c.unicode()) {
    case 0xFF01:
    case 0xFF0C:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0x3000:
    case 0x3001:
    case 0x3002:
        return true;
    default:
        return false;
    }
}

bool TextParagraph::isBreakCharacter(QChar c)
{
    // Western colons, question and exclamation marks are not break characters, so "a:b" stays one
    // unit.
    return c == u' ' || c == u',' || c == u'.' || c == u';' || isFullWidthPunctuation(c);
}

TextParagraph::TextParagraph(const QString &text)
{
    QString flowed;
    if (text.contains(u'\n')) {
        // Lines of a paragraph flow together; after full-width punctuation no space is needed.
        flowed.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != u'\n')
                flowed.append(c);
            else if (i == 0 || !isFullWidthPunctuation(text.at(i - 1)))
                flowed.append(u' ');
        }
    } else {
        flowed = text;
    }

    const QString trimmed = flowed.trimmed();
    const qsizetype length = trimmed.size();
    qsizetype unitStart = 0;
    qsizetype i = 0;
    while (i < length) {
        if (!isBreakCharacter(trimmed.at(i))) {
            ++i;
            continue;
        }
        // "a, b" gives the units "a, " and "b". No space is required after the mark, so "3.14"
        // gives "3." and "14".
        qsizetype unitEnd = i + 1;
        while (unitEnd < length && trimmed.at(unitEnd) == u' ')
            ++unitEnd;
        const QStringView unit = QStringView(trimmed).mid(unitStart, unitEnd - unitStart);
        // An ideographic space right after another break character would form a unit of its own;
        // such blank units are dropped.
        if (!isBlank(unit))
            m_words.append(unit.toString());
        unitStart = unitEnd;
        i = unitEnd;
    }
    // What follows the last break character is a unit too.
    if (unitStart < length) {
        const QStringView unit = QStringView(trimmed).mid(unitStart);
        if (!isBlank(unit))
            m_words.append(unit.toString());
    }
}

double TextParagraph::measuredWidth(const QString &string) const
{
    return m_textSizeProvider ? m_textSizeProvider->calcTextSize(string).width() : 0;
}

void TextParagraph::calculateWrapRange()
{
    if (m_words.isEmpty())
        return;
    m_maxWrapWidth = int(std::round(measuredWidth(m_words.join(u' '))));
    m_minWrapWidth = m_maxWrapWidth;
    for (const QString &word : std::as_const(m_words))
        m_minWrapWidth = std::min(m_minWrapWidth, int(std::round(measuredWidth(word))));
}

QString TextParagraph::buildLineFromWords(qsizetype first, qsizetype last) const
{
    QString line;
    for (qsizetype i = std::max<qsizetype>(first, 0); i <= last && i < m_words.size(); ++i)
        line += m_words.at(i);
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isWhitespace(line.at(start)))
        ++start;
    while (end > start && isWhitespace(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

QStringList TextParagraph::getLinesForWrapWidth(double width) const
{
    QStringList lines;
    if (m_lfPrefix)
        lines.append(QString());
    const qsizetype count = m_words.size();
    qsizetype first = 0;
    while (first < count) {
        qsizetype last = count - 1;
        for (qsizetype end = first; end < count; ++end) {
            // The trimmed line is measured, so spaces at its end never push a unit to the next
            // line.
            if (measuredWidth(buildLineFromWords(first, end)) > width) {
                // The unit that overflowed starts the next line. If it is the first on this line
                // it stays, so that every pass takes at least one unit and the loop ends.
                last = std::max(end - 1, first);
                break;
            }
        }
        // Puts the second unit beside the first even when the two together exceed the width.
        if (first == 0 && m_fixedFirstWord && count > 1 && last == 0)
            last = 1;
        lines.append(buildLineFromWords(first, last));
        first = last + 1;
    }
    return lines;
}

QString TextParagraph::convertWrapWidthToBreaks(int wrapWidth, bool optimizeWidth) const
{
    if (m_words.isEmpty())
        return QString();
    if (m_words.size() == 1)
        return m_lfPrefix ? u'\n' + m_words.first() : m_words.first();

    const QStringList lines = getLinesForWrapWidth(wrapWidth);
    if (!optimizeWidth || lines.size() < 2)
        return lines.join(u'\n');

    double narrowest = measuredWidth(lines.first());
    double widest = narrowest;
    for (const QString &line : lines) {
        const double width = measuredWidth(line);
        narrowest = std::min(narrowest, width);
        widest = std::max(widest, width);
    }
    // Bisects between these bounds: from 40 and 200 the first try is 120, which becomes the lower
    // bound if it needs more lines and the upper one if not. Five halvings bring the gap of 160
    // down to 5, where the search stops.
    double low = std::min(double(wrapWidth), narrowest);
    double high = widest;
    QStringList best = lines;
    for (int step = 0; step < 20 && high - low > 5; ++step) {
        const double middle = (high + low) / 2;
        QStringList candidate = getLinesForWrapWidth(middle);
        if (candidate.size() > lines.size()) {
            low = middle;
        } else {
            high = middle;
            // Only a candidate with no more lines than the first fill is kept, so balancing cannot
            // add a line.
            best = std::move(candidate);
        }
    }
    return best.join(u'\n');
}
