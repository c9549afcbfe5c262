#pragma once

#include "core/text/TextParagraph.h"
#include "core/text/TextSizeProvider.h"

#include <memory>

class WordWrappableElement;

// What an element keeps while its wrap width is dragged (or a default wrap is applied): its text
// split into paragraphs, measured in its font, and the current wrap width.
class WordWrapState final : public TextSizeProvider
{
public:
    // True for texts longer than 5 characters with a line feed, space or punctuation to break at.
    static bool isTextWrappable(const QString &text);

    // The default wrap of a topic or label whose state was just validated: a long single line
    // (or, when forced, any text with a space or line break) wrapped to a width fitting its
    // length; nothing for other texts.
    static void applyDefaultWrap(WordWrappableElement *element, bool forced);

    explicit WordWrapState(WordWrappableElement *element);
    WordWrapState(const WordWrapState &) = delete;
    WordWrapState &operator=(const WordWrapState &) = delete;

    void setWrapWidth(int width);
    // Rewraps at width (raised to the minimum text width; negative: no wrapping) and hands
    // changed text to the element.
    void setWrapWidth(int width, bool optimizeWidth);
    int maxWrapWith() const { return m_maxWrapWidth; }
    int minWrapWith() const { return m_minWrapWidth; }

    QSizeF calcTextSize(const QString &string) const override;

    int wrapWidth() const { return m_wrapWidth; }
    int minTextWidth() const { return m_minTextWidth; }
    bool optimizeWidth() const { return m_optimizeWidth; }

private:
    WordWrappableElement *m_element = nullptr;
    QList<std::shared_ptr<TextParagraph>> m_paragraphs;
    int m_wrapWidth = -1;
    int m_maxWrapWidth = 0;
    int m_minWrapWidth = 0;
    int m_minTextWidth = 0;
    bool m_optimizeWidth = false;
};
