/*
 * Turns a wrap width into line feeds in an element's text. The constructor splits the text into
 * paragraphs once and hands each a pointer to this object, which forwards their measuring to the
 * element. setWrapWidth then lets the paragraphs break themselves at the width, joins the results
 * and writes them back only if the text differs.
 */
#include "core/text/WordWrapState.h"

#include "core/text/ParagraphParser.h"
#include "core/text/WordWrappableElement.h"

#include <algorithm>
#include <cmath>

bool WordWrapState::isTextWrappable(const QString &text)
{
    // The size counts UTF-16 units: "a b c" has 5 and is refused despite its spaces.
    if (text.size() <= 5)
        return false;
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c == u'\n' || TextParagraph::isBreakCharacter(c); });
}

void WordWrapState::applyDefaultWrap(WordWrappableElement *element, bool forced)
{
    const QSizeF textSize = element->textSize();
    const QString text = element->text();
    // Written as a negation so that a NaN height is refused too; the division below needs a height
    // above zero.
    if (!(textSize.height() > 0) || text.isEmpty())
        return;
    double ratio = textSize.width() / textSize.height();
    const bool hasLineBreak = text.contains(u'\n');
    bool wideLine = false;
    if (!text.contains(u' ')) {
        if (!forced || !hasLineBreak)
            return;
    } else if (!forced) {
        if (ratio <= 10 || hasLineBreak)
            return;
        wideLine = true;
    }
    WordWrapState wrap(element);
    // With line breaks the height of the whole text would shrink the ratio, so a forced wrap uses
    // the height of minTextSize, counted as at least 6.
    if (!wideLine)
        ratio = wrap.maxWrapWith() / std::max(element->minTextSize().height(), 6.0);
    const double base = wideLine ? textSize.width() : double(wrap.maxWrapWith());
    const double width = 1.2 * base / (qint64(std::round(ratio)) / 30 + 2);
    wrap.setWrapWidth(int(std::round(width)), true);
}

WordWrapState::WordWrapState(WordWrappableElement *element)
    : m_element(element)
{
    if (!m_element)
        return;
    m_minTextWidth = int(std::round(m_element->minTextSize().width()));
    m_wrapWidth = int(m_element->textSize().width());
    m_paragraphs = ParagraphParser::splitParagraphs(m_element->text());
    m_maxWrapWidth = m_minTextWidth;
    m_minWrapWidth = m_minTextWidth;
    for (const auto &paragraph : std::as_const(m_paragraphs)) {
        paragraph->setTextSizeProvider(this);
        paragraph->calculateWrapRange();
        // The narrowest useful width still fits the widest single unit of any paragraph.
        m_maxWrapWidth = std::max(m_maxWrapWidth, paragraph->maxWrapWidth());
        m_minWrapWidth = std::max(m_minWrapWidth, paragraph->minWrapWidth());
    }
}

QSizeF WordWrapState::calcTextSize(const QString &string) const
{
    return m_element ? m_element->calcTextSize(string) : QSizeF();
}

void WordWrapState::setWrapWidth(int width)
{
    setWrapWidth(width, false);
}

void WordWrapState::setWrapWidth(int width, bool optimizeWidth)
{
    m_optimizeWidth = optimizeWidth;
    // The element's text stays as it is; a later width of zero or more differs from -1 and so
    // rewraps.
    if (width < 0) {
        m_wrapWidth = -1;
        return;
    }
    width = std::max(width, m_minTextWidth);
    if (width == m_wrapWidth || !m_element)
        return;
    m_wrapWidth = width;

    QStringList wrapped;
    for (const auto &paragraph : std::as_const(m_paragraphs))
        if (!paragraph->isEmpty())
            wrapped.append(paragraph->convertWrapWidthToBreaks(m_wrapWidth, m_optimizeWidth));
    const QString text = wrapped.join(u'\n');
    if (text != m_element->text())
        m_element->applyWrappedText(text);
}
