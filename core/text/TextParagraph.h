#pragma once

#include <QString>
#include <QStringList>

class TextSizeProvider;

// One paragraph cut into break units: each unit ends after a space or punctuation mark (Western
// or full-width) together with the spaces after it. Immutable once its wrap range is known.
class TextParagraph
{
public:
    explicit TextParagraph(const QString &text);

    // The widest (everything on one line) and narrowest (widest single unit) useful widths.
    void calculateWrapRange();
    // Fills lines greedily: a line takes units while it fits into width; a unit wider than the
    // width stands alone, and a list marker never does.
    QStringList getLinesForWrapWidth(double width) const;
    // Units first to last (inclusive), joined and trimmed of spaces.
    QString buildLineFromWords(qsizetype first, qsizetype last) const;
    // The paragraph's text with line feeds at the wrap width; balancing looks for the narrowest
    // width with the same number of lines, which evens the lines out.
    QString convertWrapWidthToBreaks(int wrapWidth, bool optimizeWidth) const;
    bool isEmpty() const { return m_words.isEmpty(); }

    const QStringList &words() const { return m_words; }
    bool lfPrefix() const { return m_lfPrefix; }
    void setLfPrefix(bool lfPrefix) { m_lfPrefix = lfPrefix; }
    bool fixedFirstWord() const { return m_fixedFirstWord; }
    void setFixedFirstWord(bool fixedFirstWord) { m_fixedFirstWord = fixedFirstWord; }
    int maxWrapWidth() const { return m_maxWrapWidth; }
    int minWrapWidth() const { return m_minWrapWidth; }
    void setTextSizeProvider(TextSizeProvider *provider) { m_textSizeProvider = provider; }

    // Break characters: space, comma, full stop, semicolon and the full-width punctuation set.
    static bool isBreakCharacter(QChar c);
    // Full-width exclamation mark, comma, colon, semicolon, question mark and the ideographic
    // space, comma and full stop.
    static bool isFullWidthPunctuation(QChar c);

private:
    double measuredWidth(const QString &string) const;

    QStringList m_words;
    bool m_lfPrefix = false;
    bool m_fixedFirstWord = false;
    int m_maxWrapWidth = 0;
    int m_minWrapWidth = 0;
    TextSizeProvider *m_textSizeProvider = nullptr;
};
