/*
 * Implements a Qt rich text view whose formatting is limited to what the app's markup can store,
 * plus spelling toggles, automatic correction, a placeholder and filtered pasting. Menu actions
 * arrive as selectors, are looked up in one command table and end in a toggle method. A toggle
 * asks for the selection or the caret, checks that the change is allowed, then merges a partial
 * character format. Changes to existing text report through didChangeText() once the edit is
 * complete. The spelling options live in the shared TextViewSpellOptions, which the view joins
 * when it gains a parent and leaves when it loses it.
 */
#include "app/editor/text/TextViewEx.h"

#include "app/editor/text/AutomaticCorrection.h"
#include "app/editor/text/SpellingHighlighter.h"
#include "app/editor/text/StyledTextDocument.h"
#include "app/editor/text/TextViewSpellOptions.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandItems.h"
#include "app/kit/CommandTitles.h"
#include "core/support/StringUtils.h"
#include "core/text/RichTextSpanParser.h"
#include "core/text/RtfReader.h"
#include "platform/system/SpellChecker.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
constexpr QLatin1String changeColor("changeColor:");
constexpr QLatin1String makeNumbersSubscript("makeNumbersSubscript:");
constexpr QLatin1String makeNumbersSuperscript("makeNumbersSuperscript:");
constexpr QLatin1String removeFormatting("removeFormatting:");
constexpr QLatin1String toggleGrammarChecking("toggleGrammarChecking:");
constexpr QLatin1String toggleSubscriptFontStyle("toggleSubscriptFontStyle:");
constexpr QLatin1String toggleSuperscriptFontStyle("toggleSuperscriptFontStyle:");
} // namespace Action

namespace {

// A document for pasted HTML that never loads what the HTML refers to.
class PastedHtmlDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // An invalid variant counts as "not found". The base implementation could read local files
    // that the HTML names.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// RTF as other programs put it on the clipboard.
QByteArray rtfData(const QMimeData *source)
{
    // The types are tried in this order and the first with any data wins. QMimeData gives an empty
    // array for a type it lacks, so absent and empty are treated alike.
    for (const char *type : {"text/rtf", "application/rtf", "text/richtext"}) {
        const QByteArray data = source->data(QString::fromLatin1(type));
        if (!data.isEmpty())
            return data;
    }
    return {};
}

} // namespace

// Each row holds the plain, superscript and subscript form. The forms have to be listed because
// they follow no common offset: superscript 1, 2 and 3 lie in Latin-1, the others in a block of
// their own. Each form is one UTF-16 unit, and convertScriptCharacters() relies on that to keep
// text positions stable.
const TextViewEx::ScriptCharacters TextViewEx::scriptCharacterTable[15] = {
    {u'0', u'\u2070', u'\u2080'}, {u'1', u'\u00B9', u'\u2081'}, {u'2', u'\u00B2', u'\u2082'},
    {u'3', u'\u00B3', u'\u2083'}, {u'4', u'\u2074', u'\u2084'}, {u'5', u'\u2075', u'\u2085'},
    {u'6', u'\u2076', u'\u2086'}, {u'7', u'\u2077', u'\u2087'}, {u'8', u'\u2078', u'\u2088'},
    {u'9', u'\u2079', u'\u2089'}, {u'+', u'\u207A', u'\u208A'}, {u'-', u'\u207B', u'\u208B'},
    {u'=', u'\u207C', u'\u208C'}, {u'(', u'\u207D', u'\u208D'}, {u')', u'\u207E', u'\u208E'},
};

TextViewEx::TextViewEx(QWidget *parent)
    : QTextEdit(parent)
{
    // While the base class is being constructed, event() of this class is not yet reached, so a
    // parent passed in here has to be registered by hand. Later parents come through ParentChange.
    if (parent)
        TextViewSpellOptions::instance().registerTextView(this);
}

TextViewEx::~TextViewEx() = default;

qreal TextViewEx::defaultControlFontSize()
{
    // pointSizeF() is -1 for a font whose size was set in pixels; the fallback then gives a usable
    // size.
    const qreal size = QApplication::font().pointSizeF();
    return size > 0 ? size : 13.0;
}

QFont TextViewEx::controlContentFont(qreal pointSize)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize > 0 ? pointSize : defaultControlFontSize());
    return font;
}

void TextViewEx::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    // The styled copy is a cache of the old string. Dropping it makes the next paint that needs it
    // build a new one.
    m_attributedPlaceholder.reset();
    viewport()->update();
}

// Builds the styled placeholder at the first call and keeps it. The returned reference points into
// the cache, so it must not be held across setPlaceholder() or changeBaseFontSize(), which reset
// it.
const StyledText &TextViewEx::assureAttributedPlaceholder()
{
    if (!m_attributedPlaceholder) {
        // The base font contributes its size alone; the family is the application font's. The 0
        // passed without a base font selects the default size.
        const QFont font = controlContentFont(m_baseFont ? m_baseFont->pointSizeF() : 0);
        StyledText text(m_placeholder);
        text.setFont(font, 0, text.length());
        text.setForegroundColor(palette().color(QPalette::PlaceholderText), 0, text.length());
        m_attributedPlaceholder = text;
    }
    return *m_attributedPlaceholder;
}

StyledText TextViewEx::styledText() const
{
    return styledTextFromTextDocument(*document());
}

void TextViewEx::setStyledText(const StyledText &text)
{
    // A long text goes in through a document of its own: Qt lays out a document handed whole
    // to the view a screenful at a time, but one filled in place all at once.
    constexpr qsizetype LongText = 64 * 1024;
    // A text of 65,535 characters is still filled in place; one of 65,536 takes the path through a
    // fresh document.
    if (text.length() < LongText) {
        setStyledTextToDocument(*document(), text);
        viewport()->update();
        return;
    }
    QTextDocument *old = document();
    auto *fresh = new QTextDocument(this);
    // A new document starts with Qt's defaults, so the settings that shape the layout, and the
    // undo setting, are carried over by hand. A further document setting that the view comes to
    // depend on has to be copied here too.
    fresh->setDefaultFont(old->defaultFont());
    fresh->setDocumentMargin(old->documentMargin());
    fresh->setIndentWidth(old->indentWidth());
    fresh->setUseDesignMetrics(old->useDesignMetrics());
    fresh->setUndoRedoEnabled(old->isUndoRedoEnabled());
    setStyledTextToDocument(*fresh, text);
    // The highlighter is looked up through the view, so this happens while the view still has its
    // old document.
    if (const SpellingHighlighter *highlighter = SpellingHighlighter::existingForTextEdit(this))
        highlighter->copyFor(fresh);
    // The text control deletes the view's first document itself; a later one is ours.
    const bool ours = old->parent() == this;
    // The document is handed over after it is filled and has its highlighter. Whether the old one
    // is ours was read beforehand, while it was certain to exist.
    setDocument(fresh);
    if (ours)
        old->deleteLater();
    viewport()->update();
}

// Asked before a command edits the document. A null replacement means that only the formatting
// changes; a length of 0 asks about the caret. An override can refuse single changes, and the
// callers then leave that text as it is.
bool TextViewEx::shouldChangeTextInRange(int, int, const QString &)
{
    return isEditable();
}

// Called once after the whole edit, not per fragment or character, so that a listener sees the
// finished document.
void TextViewEx::didChangeText()
{
    Q_EMIT textDidChange();
}

// Walks the blocks from the one that holds the start and clips each fragment to the range. For [3,
// 8) over fragments 0–5 and 5–10 the result is 3–5 and 5–8. Paragraph breaks belong to no
// fragment, so a range that covers just a break gives an empty list.
QList<TextViewEx::Fragment> TextViewEx::fragmentsInRange(int start, int end) const
{
    QList<Fragment> fragments;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int fragmentStart = std::max(fragment.position(), start);
            const int fragmentEnd = std::min(fragment.position() + fragment.length(), end);
            if (fragmentStart < fragmentEnd)
                fragments.append({fragmentStart, fragmentEnd, fragment.charFormat()});
        }
    }
    return fragments;
}

// A character format carries just the font properties set on it. The document's default font fills
// in the rest, so that the traits and weight read from the result are those on screen.
QFont TextViewEx::resolvedFont(const QTextCharFormat &format) const
{
    return format.font().resolve(document()->defaultFont());
}

// Gives the selection's bounds and whether a command may change it. An empty selection gives
// false, so callers try caretForCommand() first. The bounds may be written even when the result is
// false.
bool TextViewEx::selectionForCommand(int &start, int &end)
{
    if (!isEditable())
        return false;
    const QTextCursor cursor = textCursor();
    start = cursor.selectionStart();
    end = cursor.selectionEnd();
    if (!shouldChangeTextInRange(start, end - start, QString()))
        return false;
    return start < end;
}

bool TextViewEx::caretForCommand()
{
    if (!isEditable() || textCursor().hasSelection())
        return false;
    const int position = textCursor().position();
    return shouldChangeTextInRange(position, 0, QString());
}

// The direction is decided once, from the first fragment, but each fragment is converted from its
// own font. With "ab" bold and "cd" italic, toggling bold finds the trait present, so both lose
// bold while "cd" stays italic.
void TextViewEx::toggleFontTrait(unsigned trait)
{
    const auto traitFormat = [this, trait](const QTextCharFormat &from, bool present) {
        const QFont font = resolvedFont(from);
        const QFont converted = present ? convertFontToNotHaveTrait(font, trait)
                                        : convertFontToHaveTrait(font, trait);
        // The format holds just the toggled property. Merging it leaves family, size, colour and
        // the other trait alone.
        QTextCharFormat format;
        if (trait & BoldFontMask)
            format.setFontWeight(converted.weight());
        if (trait & ItalicFontMask)
            format.setFontItalic(converted.italic());
        return format;
    };
    if (caretForCommand()) {
        const QTextCharFormat typing = textCursor().charFormat();
        // Nothing in the document changes here, just the format of the next typing, so
        // didChangeText() is not called.
        mergeCurrentCharFormat(
            traitFormat(typing, fontSymbolicTraits(resolvedFont(typing)) & trait));
        return;
    }
    int start = 0;
    int end = 0;
    if (!selectionForCommand(start, end))
        return;
    const QList<Fragment> fragments = fragmentsInRange(start, end);
    if (fragments.isEmpty())
        return;
    const bool present = fontSymbolicTraits(resolvedFont(fragments.first().format)) & trait;
    // A cursor of its own leaves the user's selection untouched.
    QTextCursor cursor(document());
    bool changed = false;
    // One edit block makes all fragments a single undo step. Formatting changes no lengths, so the
    // positions collected beforehand stay valid through the loop.
    cursor.beginEditBlock();
    for (const Fragment &fragment : fragments) {
        const QTextCharFormat format = traitFormat(fragment.format, present);
        cursor.setPosition(fragment.start);
        cursor.setPosition(fragment.end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
        changed = true;
    }
    cursor.endEditBlock();
    if (changed)
        didChangeText();
}

void TextViewEx::applyToSelection(
    const std::function<QTextCharFormat(const QTextCharFormat &first)> &formatFor)
{
    if (caretForCommand()) {
        mergeCurrentCharFormat(formatFor(textCursor().charFormat()));
        return;
    }
    int start = 0;
    int end = 0;
    if (!selectionForCommand(start, end))
        return;
    const QList<Fragment> fragments = fragmentsInRange(start, end);
    // The format comes from the fragment because QTextCursor::charFormat() describes the character
    // before the cursor. A selection of nothing but a paragraph break has no fragment; the default
    // format then reads as "off", and a toggle turns its style on.
    const QTextCharFormat first
        = fragments.isEmpty() ? QTextCharFormat() : fragments.first().format;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(formatFor(first));
    didChangeText();
}

void TextViewEx::toggleBoldFontStyle()
{
    toggleFontTrait(BoldFontMask);
}

void TextViewEx::toggleItalicFontStyle()
{
    toggleFontTrait(ItalicFontMask);
}

void TextViewEx::toggleUnderlineFontStyle()
{
    applyToSelection([](const QTextCharFormat &first) {
        QTextCharFormat format;
        format.setFontUnderline(!first.fontUnderline());
        return format;
    });
}

void TextViewEx::toggleStrikeThroughFontStyle()
{
    applyToSelection([](const QTextCharFormat &first) {
        QTextCharFormat format;
        format.setFontStrikeOut(!first.fontStrikeOut());
        return format;
    });
}

void TextViewEx::toggleSuperscriptFontStyle()
{
    applyToSelection([](const QTextCharFormat &first) {
        // Subscripted text (below +1) becomes superscript at once.
        QTextCharFormat format;
        format.setVerticalAlignment(first.verticalAlignment() == QTextCharFormat::AlignSuperScript
                                        ? QTextCharFormat::AlignNormal
                                        : QTextCharFormat::AlignSuperScript);
        return format;
    });
}

void TextViewEx::toggleSubscriptFontStyle()
{
    applyToSelection([](const QTextCharFormat &first) {
        QTextCharFormat format;
        // Vertical alignment holds a single value, so superscripted text goes straight to
        // subscript, and a second toggle brings it back to normal.
        format.setVerticalAlignment(first.verticalAlignment() == QTextCharFormat::AlignSubScript
                                        ? QTextCharFormat::AlignNormal
                                        : QTextCharFormat::AlignSubScript);
        return format;
    });
}

void TextViewEx::applyTextColor(const QColor &color)
{
    // The first character's format is ignored: a colour is set, not toggled.
    applyToSelection([&color](const QTextCharFormat &) {
        QTextCharFormat format;
        format.setForeground(color);
        return format;
    });
}

void TextViewEx::makeNumbersSuperscript()
{
    convertScriptCharacters(true);
}

void TextViewEx::makeNumbersSubscript()
{
    convertScriptCharacters(false);
}

// Replaces characters by their script forms instead of changing the format. To superscript, both
// "2" and "₂" become "²", while an existing "²" matches nothing and stays. Permission is asked per
// character, so a refused one is skipped and the rest still convert.
void TextViewEx::convertScriptCharacters(bool superscript)
{
    if (!isEditable())
        return;
    QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    if (start >= end)
        return;
    // The plain text has one character per document position, with paragraph breaks as newlines,
    // so an index into it is also a cursor position. This copy stays in step during the loop
    // because each replacement has the length of what it replaces.
    const QString text = document()->toPlainText();
    QTextCursor cursor(document());
    bool changed = false;
    cursor.beginEditBlock();
    for (int position = start; position < end && position < text.size(); ++position) {
        const char16_t c = text.at(position).unicode();
        for (const ScriptCharacters &row : scriptCharacterTable) {
            // Characters already in the other script convert too; the first row that matches
            // decides.
            const char16_t other = superscript ? row.subscript : row.superscript;
            if (c != row.plain && c != other)
                continue;
            const QString replacement(QChar(superscript ? row.superscript : row.subscript));
            if (shouldChangeTextInRange(position, 1, replacement)) {
                changed = true;
                // charFormat() reads the character before the cursor, so the cursor first goes
                // behind the character. That place then serves as the anchor, and moving back by
                // one selects the character for insertText() to replace.
                cursor.setPosition(position + 1);
                const QTextCharFormat format = cursor.charFormat();
                cursor.setPosition(position, QTextCursor::KeepAnchor);
                cursor.insertText(replacement, format);
            }
            break;
        }
    }
    cursor.endEditBlock();
    // Single characters replaced by single characters: the selection still covers them.
    selection.setPosition(start);
    selection.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(selection);
    if (changed)
        didChangeText();
}

bool TextViewEx::isContinuousSpellCheckingEnabled() const
{
    return TextViewSpellOptions::isContinuousSpellCheckingEnabled(this);
}

bool TextViewEx::isAutomaticSpellingCorrectionEnabled() const
{
    return TextViewSpellOptions::isAutomaticSpellingCorrectionEnabled(this);
}

bool TextViewEx::isGrammarCheckingEnabled() const
{
    return TextViewSpellOptions::isGrammarCheckingEnabled(this);
}

void TextViewEx::toggleContinuousSpellChecking()
{
    TextViewSpellOptions::toggleContinuousSpellChecking(this);
    Q_EMIT spellingOptionsToggled(this);
}

void TextViewEx::toggleAutomaticSpellingCorrection()
{
    TextViewSpellOptions::toggleAutomaticSpellingCorrection(this);
    Q_EMIT spellingOptionsToggled(this);
}

void TextViewEx::toggleGrammarChecking()
{
    TextViewSpellOptions::toggleGrammarChecking(this);
    Q_EMIT spellingOptionsToggled(this);
}

bool TextViewEx::event(QEvent *event)
{
    // Registered while inside another widget: on screen with the others.
    if (event->type() == QEvent::ParentChange) {
        // A move from one parent straight to another registers the view again with no
        // unregistering in between.
        if (parentWidget())
            TextViewSpellOptions::instance().registerTextView(this);
        else
            TextViewSpellOptions::instance().unregisterTextView(this);
    }
    return QTextEdit::event(event);
}

void TextViewEx::keyPressEvent(QKeyEvent *event)
{
    // The character goes in first, because the correction looks at the word in front of it.
    // Requiring exactly one UTF-16 unit leaves out keys that produce no text.
    QTextEdit::keyPressEvent(event);
    const QString typed = event->text();
    if (typed.size() != 1 || !event->isAccepted() || !isEditable() || !isRichText()
        || !TextViewSpellOptions::isAutomaticSpellingCorrectionEnabled(this))
        return;
    // A word ends at a space or a punctuation mark, not at a letter, digit or apostrophe.
    const QChar c = typed.front();
    // Return and Tab give control characters, which are not printable, so they do not trigger a
    // correction.
    if (!c.isPrint() || c.isLetterOrNumber() || c == QLatin1Char('\'') || c == QChar(0x2019))
        return;
    // The caret now stands behind the typed character, so one less is that character's position
    // and the end of the word. After "teh " the caret is at 4, and 3 ends the word 0–3.
    correctWordEndingAt(textCursor().position() - 1);
}

bool TextViewEx::correctWordEndingAt(int position)
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return false;
    const QString paragraph = block.text();
    // Word ranges count from the start of the paragraph, document positions from the start of the
    // text.
    const qsizetype end = position - block.position();
    SpellRange word;
    for (const SpellRange &range : SpellChecker::wordRanges(paragraph)) {
        if (range.end() == end)
            word = range;
    }
    // No word is found when the typed character follows another separator, such as a second space.
    if (!word.found() || AutomaticCorrection::isProtected(paragraph, word.location, word.end()))
        return false;
    const int start = block.position() + int(word.location);
    QTextCursor cursor(document());
    // One past the start, charFormat() describes the word's first letter. The cursor stays here
    // until that format is read again below, and the whole corrected word takes it.
    cursor.setPosition(start + 1);
    // Links in rich text are anchors.
    if (cursor.charFormat().isAnchor())
        return false;
    SpellChecker &checker = SpellChecker::sharedSpellChecker();
    const QString misspelt = paragraph.mid(word.location, word.length);
    if (checker.isCorrect(misspelt))
        return false;
    const QString correction
        = AutomaticCorrection::unambiguousCorrection(misspelt, checker.guessesForWord(misspelt));
    // An empty correction means that no suggestion was clear enough. Permission is asked last, so
    // that an override hears just of a replacement that is really about to happen.
    if (correction.isEmpty() || !shouldChangeTextInRange(start, int(word.length), correction))
        return false;
    const QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(start);
    cursor.setPosition(start + int(word.length), QTextCursor::KeepAnchor);
    // Its own edit block: undo takes back the correction alone, not the typing before it.
    cursor.beginEditBlock();
    cursor.insertText(correction, format);
    cursor.endEditBlock();
    didChangeText();
    return true;
}

void TextViewEx::removeFormatting()
{
    if (m_baseFont)
        removeFormatting(*m_baseFont, m_baseFontEffects);
}

void TextViewEx::removeFormatting(const QFont &font, quint64 effects)
{
    // characterCount() includes the final paragraph separator: an empty document counts 1, which
    // gives a length of 0.
    const int length = document()->characterCount() - 1;
    if (!isEditable() || !shouldChangeTextInRange(0, length, QString()))
        return;
    QTextCharFormat format;
    // All font properties are written, including those not set explicitly on the font; otherwise
    // such properties in the text would survive the merge. No foreground is set, which is why
    // colours stay.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    // This must follow setFont(), which writes underline and strike-out from the font itself.
    // Effects of 8 give underline alone, 12 gives both.
    format.setFontUnderline(effects & UnderlineBaseEffect);
    format.setFontStrikeOut(effects & StrikethroughBaseEffect);
    format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    cursor.endEditBlock();
    // What is typed next follows the base too.
    if (!textCursor().hasSelection())
        mergeCurrentCharFormat(format);
    didChangeText();
}

// Unlike the formatting commands, this also works in a read-only view; it neither asks
// shouldChangeTextInRange() nor emits textDidChange().
void TextViewEx::changeBaseFontSize(qreal pointSize)
{
    if (pointSize <= 0)
        pointSize = defaultControlFontSize();
    // With no text, or with plain text, the view's font decides the size. Rich text may carry
    // sizes of its own, so there the size is merged into the whole text, and families and traits
    // stay.
    if (document()->isEmpty() || !isRichText()) {
        QFont font = this->font();
        font.setPointSizeF(pointSize);
        setFont(font);
        // A size kept for the next typing would win over the view's font.
        if (!textCursor().hasSelection()) {
            QTextCharFormat typing;
            typing.setFontPointSize(pointSize);
            mergeCurrentCharFormat(typing);
        }
    } else {
        QTextCharFormat format;
        format.setFontPointSize(pointSize);
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(format);
    }
    // Keeps a later removeFormatting() from bringing back the old size.
    if (m_baseFont)
        m_baseFont->setPointSizeF(pointSize);
    // The cached placeholder took its size from the base font.
    m_attributedPlaceholder.reset();
    viewport()->update();
}

namespace {

bool always(TextViewCommandState &)
{
    return true;
}

bool canFormat(TextViewCommandState &s)
{
    return s.view.isEditable() && s.view.isRichText();
}

bool canRemoveFormatting(TextViewCommandState &s)
{
    return canFormat(s) && s.view.baseFont().has_value();
}

// The spelling toggles work in read-only views too; their items show the view's state.
template<bool (TextViewEx::*isEnabled)() const>
CommandItemState spellingState(TextViewCommandState &s)
{
    // The query is a template argument, so one template yields a separate state rule for each
    // spelling option.
    return {.checked = (s.view.*isEnabled)()};
}

using T = TextViewEx;

// The same row serves to find, validate and perform a command, so a new command needs a row here
// and no new branch in the methods below.
const TextViewCommand textViewRows[] = {
    {Action::toggleBoldFontStyle, &T::toggleBoldFontStyle, {}, canFormat},
    {Action::toggleItalicFontStyle, &T::toggleItalicFontStyle, {}, canFormat},
    {Action::toggleUnderlineFontStyle, &T::toggleUnderlineFontStyle, {}, canFormat},
    {Action::toggleStrikeThroughFontStyle, &T::toggleStrikeThroughFontStyle, {}, canFormat},
    {Action::toggleSuperscriptFontStyle,
     &T::toggleSuperscriptFontStyle,
     {},
     canFormat,
     {.key = "node_style_dialog_superscript"}},
    {Action::toggleSubscriptFontStyle,
     &T::toggleSubscriptFontStyle,
     {},
     canFormat,
     {.key = "node_style_dialog_subscript"}},
    {Action::makeNumbersSuperscript,
     &T::makeNumbersSuperscript,
     {},
     canFormat,
     {.key = "action_make_numbers_superscript"}},
    {Action::makeNumbersSubscript,
     &T::makeNumbersSubscript,
     {},
     canFormat,
     {.key = "action_make_numbers_subscript"}},
    {Action::removeFormatting,
     &T::removeFormatting,
     {},
     canRemoveFormatting,
     {.key = "typography_remove_formatting"}},
    {Action::changeColor, &T::changeColor, {}, always},
    {Action::toggleContinuousSpellChecking,
     &T::toggleContinuousSpellChecking,
     {},
     always,
     {.key = "option_live_spell_check", .checkable = true},
     {},
     {},
     spellingState<&T::isContinuousSpellCheckingEnabled>},
    {Action::toggleAutomaticSpellingCorrection,
     &T::toggleAutomaticSpellingCorrection,
     {},
     always,
     {.key = "options_auto_correction", .checkable = true},
     {},
     {},
     spellingState<&T::isAutomaticSpellingCorrectionEnabled>},
    {Action::toggleGrammarChecking,
     &T::toggleGrammarChecking,
     {},
     always,
     {},
     {},
     {},
     spellingState<&T::isGrammarCheckingEnabled>},
};

} // namespace

const CommandTable<TextViewCommand> &TextViewEx::commands()
{
    // Built at the first call, so it can be used while static objects are still being initialised.
    // The rows stand above the title registration so that they are initialised before it within
    // this file.
    static const CommandTable<TextViewCommand> table(textViewRows);
    return table;
}

namespace {

// The main menu is built before any text view: the titles are there from the start.
[[maybe_unused]] const bool titlesRegistered = CommandTitles::registerTable(
    CommandTitles::lookupIn<CommandTable<TextViewCommand>, TextViewEx::commands>);

} // namespace

bool TextViewEx::respondsToAction(CommandId selector) const
{
    return commands().find(selector) != nullptr;
}

void TextViewEx::performAction(CommandId selector, QObject *sender)
{
    // A selector without a row is ignored. The formatting methods check isEditable() themselves as
    // well, since they are public slots that can be called without validation.
    if (const TextViewCommand *command = commands().find(selector))
        command->perform(*this, sender);
}

bool TextViewEx::validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
{
    if (const TextViewCommand *command = commands().find(item.command())) {
        TextViewCommandState state {*this};
        return answerCommandItem(*command, state, menuItem);
    }
    // Commands outside the table, such as cut or undo, are judged by the overload below, which
    // does not touch the menu item.
    return validateUserInterfaceItem(item.command());
}

bool TextViewEx::validateUserInterfaceItem(CommandId action) const
{
    if (const TextViewCommand *command = commands().find(action)) {
        TextViewCommandState state {*this};
        return command->validate(state);
    }
    // What the text view itself offers; the editors around it answer these commands.
    const bool hasSelection = textCursor().hasSelection();
    if (action == Action::cut || action == Action::delete_)
        return isEditable() && hasSelection;
    if (action == Action::copy)
        return hasSelection;
    // canPaste() consults canInsertFromMimeData(), so RTF on the clipboard enables pasting in a
    // rich text view.
    if (action == Action::paste)
        return isEditable() && canPaste();
    if (action == Action::undo)
        return isEditable() && document()->isUndoAvailable();
    if (action == Action::redo)
        return isEditable() && document()->isRedoAvailable();
    // A command unknown here counts as available; the view does not veto what others handle.
    return true;
}

void TextViewEx::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the placeholder is drawn on top of the view's content.
    QTextEdit::paintEvent(event);
    if (m_placeholder.isNull() || !document()->isEmpty() || hasFocus())
        return;
    const StyledText &placeholder = assureAttributedPlaceholder();
    // The placeholder has one font and one colour throughout, so the format of its first run
    // stands for the whole.
    const QTextCharFormat format = placeholder.runAt(0).format;
    QPainter painter(viewport());
    painter.setFont(StyledText::font(format).value_or(font()));
    painter.setPen(StyledText::foregroundColor(format));
    const QRectF area = QRectF(viewport()->rect()).adjusted(4, 2, 0, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder.string());
}

void TextViewEx::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // Focus decides whether the placeholder is drawn, so gaining it needs a repaint; losing it
    // does too.
    if (!m_placeholder.isNull())
        viewport()->update();
}

void TextViewEx::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    if (!m_placeholder.isNull())
        viewport()->update();
}

bool TextViewEx::canInsertFromMimeData(const QMimeData *source) const
{
    if (!isRichText())
        return QTextEdit::canInsertFromMimeData(source);
    // Accepts the same kinds of content that insertFromMimeData() lets through; the two conditions
    // have to change together. A null source gives false.
    return source && (source->hasHtml() || source->hasText() || !rtfData(source).isEmpty());
}

StyledText TextViewEx::styledTextFromMimeData(const QMimeData *source) const
{
    // HTML comes first, then RTF, then plain text. The temporary document uses the view's font as
    // its default, so unstyled HTML text reads as the view's own font. The source must not be
    // null.
    if (source->hasHtml()) {
        PastedHtmlDocument pasted;
        pasted.setDefaultFont(font());
        pasted.setHtml(source->html());
        return styledTextFromTextDocument(pasted);
    }
    const QByteArray rtf = rtfData(source);
    if (!rtf.isEmpty()) {
        PastedHtmlDocument pasted;
        pasted.setDefaultFont(font());
        // If reading fails, the partly filled document is discarded and the plain text is used,
        // which is empty when the source offers none.
        if (RtfReader::readRtf(rtf, pasted))
            return styledTextFromTextDocument(pasted);
    }
    return StyledText(source->text());
}

// Sends rich content through the markup and back: whatever the markup cannot express is lost on
// the way, so the view does not show formatting that could not be stored. Plain-text or read-only
// views and a null source go to the base class.
void TextViewEx::insertFromMimeData(const QMimeData *source)
{
    if (!isRichText() || !isEditable() || !source) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // Leaves the document and the selection untouched when there is nothing usable.
    if (!source->hasHtml() && !source->hasText() && rtfData(source).isEmpty())
        return;
    const StyledText pasted = styledTextFromMimeData(source);
    const QFont base = font();
    bool isPlainText = true;
    QString markup = stringByStrippingControlCharacters(
        RichTextSpanParser::attributedStringToMarkup(pasted, base, 0, &isPlainText));
    // Pictures and other embedded objects have no place in the markup.
    markup.remove(QChar::ObjectReplacementCharacter);
    StyledText clean;
    if (isPlainText) {
        // Plain text comes back unescaped: its backslashes are characters, not markup.
        clean = StyledText(markup);
        clean.setFont(base, 0, clean.length());
    } else {
        // No colour: the view's own text colour, which follows the palette.
        clean = RichTextSpanParser::markupToAttributedString(markup, base, 0, QColor());
    }
    // textCursor() returns a copy. The insertion moves that copy, and setTextCursor() then brings
    // the view's caret to it.
    QTextCursor cursor = textCursor();
    insertStyledText(cursor, clean);
    setTextCursor(cursor);
    ensureCursorVisible();
    didChangeText();
}

void initializeAsPlainText(QTextEdit *view, qreal pointSize)
{
    view->setFont(TextViewEx::controlContentFont(pointSize));
    // In a TextViewEx this also makes isRichText() false, which disables the formatting commands
    // and automatic correction.
    view->setAcceptRichText(false);
}

void setPlainTextString(QTextEdit *view, const QString &string, qreal pointSize)
{
    QTextCharFormat format;
    format.setFont(TextViewEx::controlContentFont(pointSize), QTextCharFormat::FontPropertiesAll);
    // No colour of its own: the standard text colour, which follows the palette.
    format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    // Clearing through setPlainText() also drops the undo history of the old content.
    view->setPlainText(QString());
    QTextCursor cursor(view->document());
    cursor.select(QTextCursor::Document);
    // Formats the emptied document itself, so that the font holds even when the string is empty.
    cursor.setCharFormat(format);
    cursor.insertText(string.isNull() ? QString() : string, format);
    // What is typed next takes the same font and alignment as the inserted string.
    view->setCurrentCharFormat(format);
}
