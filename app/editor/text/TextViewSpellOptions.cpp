/*
 * Keeps one shared value for each of three switches and pushes it to the registered text views. A
 * toggle reads a view's own state, sets the opposite on that view, then gives the new value to the
 * shared setter, which passes it on to the registered views. A view's spelling state lives in its
 * highlighter, while correction and grammar are dynamic properties on the widget, so a view's
 * state can be read without the shared object. That object is built on first use, when it loads
 * its start values.
 */
#include "app/editor/text/TextViewSpellOptions.h"

#include "app/editor/text/SpellingHighlighter.h"
#include "platform/foundation/UserDefaults.h"

#include <memory>

namespace {

const QString ContinuousKey = QStringLiteral("continuousSpellChecking");
const QString AutomaticCorrectionKey = QStringLiteral("automaticSpellingCorrection");
const QString GrammarKey = QStringLiteral("grammarChecking");

// A text view's own settings of the two options that have no engine yet.
constexpr char AutomaticCorrectionProperty[] = "automaticSpellingCorrectionEnabled";
constexpr char GrammarProperty[] = "grammarCheckingEnabled";

// Owns the single instance. Once resetInstance() empties the slot, a reference taken earlier from
// instance() no longer points to a live object.
std::unique_ptr<TextViewSpellOptions> &sharedSlot()
{
    static std::unique_ptr<TextViewSpellOptions> shared;
    return shared;
}

bool storedFlag(const QString &key, bool whenUnset)
{
    // An invalid QVariant means the key has no value, which keeps a stored false apart from a
    // missing entry: with whenUnset true, no entry gives true but a stored false gives false.
    const QVariant value = UserDefaults::standardUserDefaults().objectForKey(key);
    return value.isValid() ? value.toBool() : whenUnset;
}

} // namespace

TextViewSpellOptions &TextViewSpellOptions::instance()
{
    std::unique_ptr<TextViewSpellOptions> &shared = sharedSlot();
    // Plain new, because the constructor is private and std::make_unique could not call it.
    if (!shared)
        shared.reset(new TextViewSpellOptions);
    return *shared;
}

void TextViewSpellOptions::resetInstance()
{
    sharedSlot().reset();
}

TextViewSpellOptions::TextViewSpellOptions()
    : m_continuousSpellCheckEnabled(storedFlag(ContinuousKey, true))
    , m_automaticSpellingCorrectionEnabled(storedFlag(AutomaticCorrectionKey, true))
    , m_grammarCheckingEnabled(storedFlag(GrammarKey, false))
{ }

void TextViewSpellOptions::registerTextView(QTextEdit *view)
{
    if (!view || activeTextViews().contains(view))
        return;
    m_activeTextViews.append(view);
    apply(view);
}

void TextViewSpellOptions::unregisterTextView(QTextEdit *view)
{
    if (!view)
        return;
    // A destroyed view leaves a null QPointer behind. Those entries are swept out here too; until
    // then activeTextViews() skips them.
    m_activeTextViews.removeIf([view](const QPointer<QTextEdit> &entry) {
        return entry.isNull() || entry.data() == view;
    });
}

QList<QTextEdit *> TextViewSpellOptions::activeTextViews() const
{
    QList<QTextEdit *> views;
    for (const QPointer<QTextEdit> &view : m_activeTextViews)
        if (view)
            views.append(view.data());
    return views;
}

void TextViewSpellOptions::apply(QTextEdit *view) const
{
    // Spelling goes before grammar: the grammar step then finds a highlighter made here and leaves
    // its spelling switch alone.
    setViewContinuousSpellChecking(view, m_continuousSpellCheckEnabled);
    setViewAutomaticSpellingCorrection(view, m_automaticSpellingCorrectionEnabled);
    setViewGrammarChecking(view, m_grammarCheckingEnabled);
}

void TextViewSpellOptions::applyToAll() const
{
    for (QTextEdit *view : activeTextViews())
        apply(view);
}

void TextViewSpellOptions::setContinuousSpellCheckEnabled(bool enabled)
{
    // An unchanged value ends here, so the views are not set again.
    if (enabled == m_continuousSpellCheckEnabled)
        return;
    m_continuousSpellCheckEnabled = enabled;
    applyToAll();
}

void TextViewSpellOptions::setAutomaticSpellingCorrectionEnabled(bool enabled)
{
    if (enabled == m_automaticSpellingCorrectionEnabled)
        return;
    m_automaticSpellingCorrectionEnabled = enabled;
    UserDefaults::standardUserDefaults().setBool(enabled, AutomaticCorrectionKey);
    applyToAll();
}

void TextViewSpellOptions::setGrammarCheckingEnabled(bool enabled)
{
    if (enabled == m_grammarCheckingEnabled)
        return;
    m_grammarCheckingEnabled = enabled;
    UserDefaults::standardUserDefaults().setBool(enabled, GrammarKey);
    applyToAll();
}

bool TextViewSpellOptions::isContinuousSpellCheckingEnabled(const QTextEdit *view)
{
    // A highlighter may exist for grammar alone, so its presence is not enough and its own switch
    // decides.
    const SpellingHighlighter *highlighter = SpellingHighlighter::existingForTextEdit(view);
    return highlighter && highlighter->isEnabled();
}

bool TextViewSpellOptions::isAutomaticSpellingCorrectionEnabled(const QTextEdit *view)
{
    return view && view->property(AutomaticCorrectionProperty).toBool();
}

bool TextViewSpellOptions::isGrammarCheckingEnabled(const QTextEdit *view)
{
    return view && view->property(GrammarProperty).toBool();
}

void TextViewSpellOptions::setViewContinuousSpellChecking(QTextEdit *view, bool enabled)
{
    if (!view)
        return;
    // A view without a highlighter checks nothing already.
    if (enabled || SpellingHighlighter::existingForTextEdit(view))
        SpellingHighlighter::forTextEdit(view)->setEnabled(enabled);
}

void TextViewSpellOptions::setViewAutomaticSpellingCorrection(QTextEdit *view, bool enabled)
{
    if (view)
        view->setProperty(AutomaticCorrectionProperty, enabled);
}

void TextViewSpellOptions::setViewGrammarChecking(QTextEdit *view, bool enabled)
{
    if (!view)
        return;
    // The property is written whether or not a highlighter exists, because
    // isGrammarCheckingEnabled() reads only this.
    view->setProperty(GrammarProperty, enabled);
    SpellingHighlighter *highlighter = SpellingHighlighter::existingForTextEdit(view);
    if (!highlighter && enabled) {
        // Grammar alone: a highlighter that checks no spelling.
        highlighter = SpellingHighlighter::forTextEdit(view);
        // isContinuousSpellCheckingEnabled() reads this switch, so it is set off explicitly to
        // keep grammar from being reported as spelling.
        highlighter->setEnabled(false);
    }
    if (highlighter)
        highlighter->setGrammarCheckingEnabled(enabled);
}

void TextViewSpellOptions::toggleContinuousSpellChecking(QTextEdit *view)
{
    if (!view)
        return;
    // The view's state decides, not the shared one. With the view on, enabled is false: the view
    // is switched off first, which works even if it was never registered, then the shared setter
    // switches off the registered views.
    const bool enabled = !isContinuousSpellCheckingEnabled(view);
    setViewContinuousSpellChecking(view, enabled);
    instance().setContinuousSpellCheckEnabled(enabled);
}

void TextViewSpellOptions::toggleAutomaticSpellingCorrection(QTextEdit *view)
{
    if (!view)
        return;
    const bool enabled = !isAutomaticSpellingCorrectionEnabled(view);
    setViewAutomaticSpellingCorrection(view, enabled);
    instance().setAutomaticSpellingCorrectionEnabled(enabled);
}

void TextViewSpellOptions::toggleGrammarChecking(QTextEdit *view)
{
    if (!view)
        return;
    const bool enabled = !isGrammarCheckingEnabled(view);
    setViewGrammarChecking(view, enabled);
    instance().setGrammarCheckingEnabled(enabled);
}
