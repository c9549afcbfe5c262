/*
 * Gathers lines into a paragraph until a blank line or a list item closes it, then stores them
 * joined by their line breaks. The two flags describe the paragraph being gathered and are cleared
 * when it is stored, so each is raised only after the previous paragraph has been closed. The
 * closing call after the last line stores the tail.
 */
#include "core/text/ParagraphParser.h"

#include <algorithm>

namespace {

bool isBlankLine(const QString &line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

// "* a", "+ a", "- a" or the marker alone; "12. a" or "12." alone.
bool isListItem(const QString &line)
{
    if (line.isEmpty())
        return false;
    const QChar first = line.at(0);
    if (first == u'*' || first == u'+' || first == u'-')
        return line.size() == 1 || line.at(1).isSpace();
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isDigit())
        ++i;
    if (i == 0 || i >= line.size() || line.at(i) != u'.')
        return false;
    return i + 1 == line.size() || line.at(i + 1).isSpace();
}

} // namespace

QList<std::shared_ptr<TextParagraph>> ParagraphParser::splitParagraphs(const QString &text)
{
    ParagraphParser parser;
    for (const QString &line : text.split(u'\n'))
        parser.addLine(line);
    parser.finishParagraph();
    return parser.m_paragraphs;
}

void ParagraphParser::addLine(const QString &line)
{
    if (isBlankLine(line)) {
        finishParagraph();
        m_lfPrefix = true;
    } else if (isListItem(line)) {
        finishParagraph();
        m_currentParagraph.append(line);
        m_fixedFirstWord = true;
    } else {
        m_currentParagraph.append(line);
    }
}

void ParagraphParser::finishParagraph()
{
    // Returning before the flags are cleared lets blank lines in a row, or ahead of the first
    // text, still mark the next paragraph.
    if (m_currentParagraph.isEmpty())
        return;
    auto paragraph = std::make_shared<TextParagraph>(m_currentParagraph.join(u'\n'));
    paragraph->setLfPrefix(m_lfPrefix);
    paragraph->setFixedFirstWord(m_fixedFirstWord);
    m_paragraphs.append(std::move(paragraph));
    m_currentParagraph.clear();
    m_lfPrefix = false;
    m_fixedFirstWord = false;
}
