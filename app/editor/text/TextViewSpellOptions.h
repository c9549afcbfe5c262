#pragma once

#include <QList>
#include <QPointer>
#include <QTextEdit>

// The three spelling options, shared by every text view on screen: switching one in any view
// switches it in all. Continuous checking underlines misspelled words (SpellingHighlighter);
// automatic correction and grammar checking are kept and handed to the views, but no engine
// acts on them yet. Start values come from the user defaults "continuousSpellChecking" (on when
// unset), "automaticSpellingCorrection" (on when unset) and "grammarChecking" (off when unset).
class TextViewSpellOptions
{
public:
    static TextViewSpellOptions &instance();
    // Tests only: the next instance() reads the user defaults again.
    static void resetInstance();

    // Null and views already registered are ignored; a registered view gets the three options
    // and leaves the list by itself when destroyed.
    void registerTextView(QTextEdit *view);
    void unregisterTextView(QTextEdit *view);
    QList<QTextEdit *> activeTextViews() const;

    bool continuousSpellCheckEnabled() const { return m_continuousSpellCheckEnabled; }
    bool automaticSpellingCorrectionEnabled() const { return m_automaticSpellingCorrectionEnabled; }
    bool grammarCheckingEnabled() const { return m_grammarCheckingEnabled; }
    // Not written to the user defaults: every launch starts from the stored value.
    void setContinuousSpellCheckEnabled(bool enabled);
    // Written to the user defaults.
    void setAutomaticSpellingCorrectionEnabled(bool enabled);
    void setGrammarCheckingEnabled(bool enabled);

    // A view's own state, and the toggle actions of a text view: flip the view's state, then
    // hand it to the shared options.
    static bool isContinuousSpellCheckingEnabled(const QTextEdit *view);
    static bool isAutomaticSpellingCorrectionEnabled(const QTextEdit *view);
    static bool isGrammarCheckingEnabled(const QTextEdit *view);
    static void setViewContinuousSpellChecking(QTextEdit *view, bool enabled);
    static void setViewAutomaticSpellingCorrection(QTextEdit *view, bool enabled);
    static void setViewGrammarChecking(QTextEdit *view, bool enabled);
    static void toggleContinuousSpellChecking(QTextEdit *view);
    static void toggleAutomaticSpellingCorrection(QTextEdit *view);
    static void toggleGrammarChecking(QTextEdit *view);

private:
    TextViewSpellOptions();
    void apply(QTextEdit *view) const;
    void applyToAll() const;

    QList<QPointer<QTextEdit>> m_activeTextViews;
    bool m_continuousSpellCheckEnabled = true;
    bool m_automaticSpellingCorrectionEnabled = true;
    bool m_grammarCheckingEnabled = false;
};
