#pragma once

#include "core/text/TextParagraph.h"

#include <memory>

// Splits a text into paragraphs at blank lines and list items; other lines of a paragraph flow
// together when it is wrapped.
class ParagraphParser
{
public:
    static QList<std::shared_ptr<TextParagraph>> splitParagraphs(const QString &text);

private:
    void addLine(const QString &line);
    void finishParagraph();

    QList<std::shared_ptr<TextParagraph>> m_paragraphs;
    QStringList m_currentParagraph;
    bool m_lfPrefix = false;
    bool m_fixedFirstWord = false;
};
