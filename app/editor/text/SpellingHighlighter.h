#pragma once

#include <QSyntaxHighlighter>

class QTextEdit;
class SpellChecker;

// Underlines misspelled words (red) and, when asked, English sentences that the grammar cannot
// parse (green) of a text document while the user types. Only the underline is added: the
// text's own formatting stays as it is.
class SpellingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // A null checker means the shared one.
    explicit SpellingHighlighter(QTextDocument *document, SpellChecker *checker = nullptr);

    // The highlighter of the view's document, made on first use.
    static SpellingHighlighter *forTextEdit(QTextEdit *view, SpellChecker *checker = nullptr);
    // The view's highlighter, or null when it has none.
    static SpellingHighlighter *existingForTextEdit(const QTextEdit *view);

    // Spelling.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Grammar; only for text in an English spelling language.
    void setGrammarCheckingEnabled(bool enabled);

protected:
    void highlightBlock(const QString &text) override;

private:
    SpellChecker &checker();

    SpellChecker *m_checker;
    bool m_enabled = true;
    bool m_grammar = false;
};
