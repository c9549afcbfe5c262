#include "app/editor/text/SpellingHighlighter.h"

#include "platform/system/GrammarChecker.h"
#include "platform/system/SpellChecker.h"

#include <QTextEdit>

SpellingHighlighter::SpellingHighlighter(QTextDocument *document, SpellChecker *checker)
    : QSyntaxHighlighter(document)
    , m_checker(checker)
{ }

SpellChecker &SpellingHighlighter::checker()
{
    // The shared checker loads its dictionary when first asked, which can take tens of
    // milliseconds; an editor that never holds text should not pay for it.
    if (!m_checker)
        m_checker = &SpellChecker::sharedSpellChecker();
    return *m_checker;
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
    rehighlight();
}

void SpellingHighlighter::setGrammarCheckingEnabled(bool enabled)
{
    if (enabled == m_grammar)
        return;
    m_grammar = enabled;
    rehighlight();
}

void SpellingHighlighter::highlightBlock(const QString &text)
{
    if (text.isEmpty())
        return;
    // Sentences first: a misspelled word inside one keeps its own red underline.
    if (m_grammar && GrammarChecker::checksLanguage(checker().language())) {
        QTextCharFormat grammar;
        grammar.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        grammar.setUnderlineColor(Qt::darkGreen);
        for (const SpellRange &range :
             GrammarChecker::sharedGrammarChecker().ungrammaticalSentences(text))
            setFormat(int(range.location), int(range.length), grammar);
    }
    if (!m_enabled)
        return;
    QTextCharFormat underline;
    underline.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    underline.setUnderlineColor(Qt::red);
    for (const SpellRange &range : checker().misspelledRanges(text))
        setFormat(int(range.location), int(range.length), underline);
}
