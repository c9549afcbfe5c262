/*
 * Underlines misspelled words in a text document, one block at a time, from the ranges a
 * SpellChecker returns. The highlighter is a direct child of the document, which is also how
 * forTextEdit() finds an earlier one instead of adding a second.
 */
#include "app/editor/SpellingHighlighter.h"

#include "platform/system/SpellChecker.h"

#include <QTextEdit>

SpellingHighlighter::SpellingHighlighter(QTextDocument *document, SpellChecker *checker)
    : QSyntaxHighlighter(document)
    , m_checker(checker ? checker : &SpellChecker::sharedSpellChecker())
{ }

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
    // An existing highlighter keeps its own checker; the one passed in is then not used.
    if (SpellingHighlighter *existing = existingForTextEdit(view))
        return existing;
    // Owned by the document, so it goes when the document goes.
    return new SpellingHighlighter(view->document(), checker);
}

void SpellingHighlighter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Needed for switching off too: Qt drops a block's old highlighting on each pass, so when
    // highlightBlock() returns early the underlines vanish.
    rehighlight();
}

void SpellingHighlighter::highlightBlock(const QString &text)
{
    if (!m_enabled)
        return;
    QTextCharFormat underline;
    underline.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    underline.setUnderlineColor(Qt::red);
    for (const SpellRange &range : m_checker->misspelledRanges(text))
        setFormat(int(range.location), int(range.length), underline);
}
