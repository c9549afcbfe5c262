#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <optional>

class QTextDocument;
class QTextEdit;
class SpellChecker;

// Underlines misspelled words (red) and, when asked, English sentences that the grammar cannot
// parse (green) of a text document while the user types. Only the underline is added, as extra
// formats of the blocks' layouts: the text's own formatting stays as it is.
//
// The work per turn of the event loop is bounded, so that a long text never holds up the
// window: typing in a paragraph rechecks only the words around the edit, another edit the blocks
// it touched, while a long text (a note being loaded, a big paste, a switched option) is checked
// in slices, the blocks in view first and the rest in later turns. Each slice has the document
// lay out again only the stretch it underlined.
class SpellingHighlighter : public QObject
{
    Q_OBJECT

public:
    // The characters checked in one turn; a paragraph longer than this is checked in parts.
    static constexpr int SliceCharacters = 8192;

    // A null checker means the shared one. The highlighter belongs to the document.
    explicit SpellingHighlighter(QTextDocument *document, SpellChecker *checker = nullptr);
    ~SpellingHighlighter() override;

    // The highlighter of the view's document, made on first use.
    static SpellingHighlighter *forTextEdit(QTextEdit *view, SpellChecker *checker = nullptr);
    // The view's highlighter, or null when it has none.
    static SpellingHighlighter *existingForTextEdit(const QTextEdit *view);

    QTextDocument *document() const;
    // The view whose visible blocks are checked first; null checks from the top.
    void setTextEdit(QTextEdit *view);
    // A highlighter with this one's checker, options and view for the document that takes this
    // one's place in the view; the new document is checked in slices as a loaded text is.
    SpellingHighlighter *copyFor(QTextDocument *document) const;

    // Spelling.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Grammar; only for text in an English spelling language.
    void setGrammarCheckingEnabled(bool enabled);

    // Checks the whole text again: a slice now (what is in view first), the rest later.
    void rehighlight();
    // Runs a slice now when blocks wait for their check, what is in view first.
    void checkVisibleBlocks();

    // Whether blocks wait for a later turn.
    bool hasPendingWork() const;
    // Runs the next slice at once; false when nothing was left to check.
    bool checkNextSlice();
    // The characters checked since the highlighter was made: the work a step did.
    qint64 checkedCharacters() const { return m_checkedCharacters; }

private:
    // A paragraph too long for one slice, checked so far up to `offset`.
    struct PartialBlock
    {
        QTextBlock block;
        int offset = 0;
        QList<QTextLayout::FormatRange> formats;
    };

    SpellChecker &checker();
    void contentsChanged(int from, int charsRemoved, int charsAdded);
    void markAllPending();
    void schedule();
    void runSlice();
    // Checks the block (or its next part) within `budget` characters; answers the characters
    // checked. The block counts as checked once its last part is done.
    int checkBlock(const QTextBlock &block, int budget);
    // A paragraph's underlines after an edit at `at` (in the paragraph) that removed and added
    // characters, from those before it: the words around the edit (from `checkedFrom` to
    // `checkedTo`) checked again, the others moved with the text. None where the edit's
    // surroundings cannot be told apart from the rest.
    std::optional<QList<QTextLayout::FormatRange>>
    formatsAfterEdit(const QList<QTextLayout::FormatRange> &before, const QString &text, int at,
                     int removed, int added, int *checkedFrom, int *checkedTo);
    // After such an edit of a checked paragraph: false when the paragraph must wait for a whole
    // check instead.
    bool recheckAround(const QTextBlock &block, int at, int removed, int added);
    // After such an edit of the paragraph being checked in parts: false when its check must
    // start again.
    bool keepPartialCheck(int at, int removed, int added);
    QList<QTextLayout::FormatRange> formatsForText(const QString &text, int offset);
    void applyFormats(const QTextBlock &block, const QList<QTextLayout::FormatRange> &formats);
    void markDirty(int from, int to);
    void flushFormats();
    bool isPending(const QTextBlock &block) const;

    SpellChecker *m_checker;
    QPointer<QTextEdit> m_view;
    bool m_enabled = true;
    bool m_grammar = false;
    bool m_inSlice = false;
    QTimer m_timer;
    // No pending block lies before this position.
    int m_nextPosition = -1;
    PartialBlock m_partial;
    // The stretch whose formats changed and that the layout has not been told of.
    int m_dirtyFrom = -1;
    int m_dirtyTo = -1;
    qint64 m_checkedCharacters = 0;
    // The document's blocks after the last change: an edit that keeps their number and touches
    // one block stayed inside it.
    int m_blockCount = 0;
};
