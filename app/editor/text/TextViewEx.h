#pragma once

#include "app/kit/ActionDispatch.h"
#include "core/support/CommandTable.h"
#include "core/text/StyledText.h"

#include <QTextEdit>

#include <functional>
#include <optional>

class TextViewEx;

// What a rule of the text view's commands sees: the view, and the menu item being validated
// (null when there is none), whose check mark a spelling toggle sets.
struct TextViewCommandState
{
    const TextViewEx &view;
};
// A command of the text view: formatting and spelling.
using TextViewCommand = Command<TextViewEx, QObject *, TextViewCommandState>;

// The text view for element texts and notes. Its formatting commands make exactly what the rich
// markup can store: bold and italic fonts, single underline and strike-through, superscript and
// subscript, text colour. Each toggle follows the state of the selection's first character: a
// selection that starts bold becomes entirely non-bold. A paste keeps only what the markup can
// hold, in the view's font and the standard text colour.
class TextViewEx : public QTextEdit, public ActionResponder
{
    Q_OBJECT

public:
    // Effect bits of the base font that removeFormatting() restores.
    enum BaseFontEffect : quint64 {
        StrikethroughBaseEffect = 4,
        UnderlineBaseEffect = 8,
    };

    explicit TextViewEx(QWidget *parent = nullptr);
    ~TextViewEx() override;

    // Shown while the view is empty and does not have the focus; null for none.
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    // The placeholder as drawn: the control font at the base font's size, the placeholder colour.
    const StyledText &assureAttributedPlaceholder();
    bool hasAttributedPlaceholder() const { return m_attributedPlaceholder.has_value(); }

    // The font that removeFormatting() restores; none disables that command.
    std::optional<QFont> baseFont() const { return m_baseFont; }
    void setBaseFont(const std::optional<QFont> &font) { m_baseFont = font; }
    void setBaseFontEffects(quint64 effects) { m_baseFontEffects = effects; }

    bool isEditable() const { return !isReadOnly(); }
    bool isRichText() const { return acceptRichText(); }

    // The whole content, and a new content with nothing to undo before it.
    StyledText styledText() const;
    void setStyledText(const StyledText &text);

    // Sets the base font, the superscript, underline and strike-through state of the whole text
    // as one change; colours stay.
    void removeFormatting(const QFont &font, quint64 effects);
    // Every font of the text at the size (0 or less: the default control size).
    void changeBaseFontSize(qreal pointSize);

    // The view's spelling options. A view inside another widget is registered with the shared
    // TextViewSpellOptions, which apply theirs to it; a toggle hands the view's new state to
    // them, and so to every registered view (spellingOptionsToggled follows).
    bool isContinuousSpellCheckingEnabled() const;
    bool isAutomaticSpellingCorrectionEnabled() const;
    bool isGrammarCheckingEnabled() const;

    // Whether an action, named by its selector ("toggleBoldFontStyle:"), is available now.
    bool validateUserInterfaceItem(CommandId action) const;

    // The formatting and spelling actions reach the focused view from menus and bars; a
    // spelling toggle's checkable item shows the view's state.
    static const CommandTable<TextViewCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    CommandPlace commandPlace() const override { return CommandPlace::TextView; }
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

    // The size of the platform's controls' text: the application font's.
    static qreal defaultControlFontSize();
    // The font of the platform's control texts at a size (0 or less: the default size).
    static QFont controlContentFont(qreal pointSize);

    // The superscript and subscript forms of digits, signs and brackets, per plain character.
    struct ScriptCharacters
    {
        char16_t plain;
        char16_t superscript;
        char16_t subscript;
    };
    static const ScriptCharacters scriptCharacterTable[15];

public Q_SLOTS:
    void toggleBoldFontStyle();
    void toggleItalicFontStyle();
    void toggleUnderlineFontStyle();
    void toggleStrikeThroughFontStyle();
    void toggleSuperscriptFontStyle();
    void toggleSubscriptFontStyle();
    void applyTextColor(const QColor &color);
    void makeNumbersSuperscript();
    void makeNumbersSubscript();
    // With the base font and effects; nothing without a base font.
    void removeFormatting();
    // The colour panel does not recolour the text.
    void changeColor() { }
    // These work in read-only views too.
    void toggleContinuousSpellChecking();
    void toggleAutomaticSpellingCorrection();
    void toggleGrammarChecking();

Q_SIGNALS:
    // After a command changed the text or its formatting.
    void textDidChange();
    // After a spelling toggle, with the view's new state.
    void spellingOptionsToggled(TextViewEx *view);

protected:
    // Whether the text system allows the change; the default allows it in an editable view.
    virtual bool shouldChangeTextInRange(int start, int length, const QString &replacement);
    void didChangeText();
    // Replaces a misspelt word that ends at `position` by the checker's unambiguous suggestion,
    // as one undo step; false when nothing was changed.
    bool correctWordEndingAt(int position);

    bool event(QEvent *event) override;
    // After a character that ends a word: "Correct Spelling Automatically".
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    struct Fragment
    {
        int start;
        int end;
        QTextCharFormat format;
    };
    // The fragments of [start, end) in order, cut to the range.
    QList<Fragment> fragmentsInRange(int start, int end) const;
    QFont resolvedFont(const QTextCharFormat &format) const;
    bool selectionForCommand(int &start, int &end);
    // Whether a command with nothing selected may set the format of what is typed next.
    bool caretForCommand();
    void toggleFontTrait(unsigned trait);
    // Sets one format over the whole selection, chosen from its first character's format; with
    // nothing selected, over what is typed next, chosen from the format typing would take.
    void
    applyToSelection(const std::function<QTextCharFormat(const QTextCharFormat &first)> &formatFor);
    void convertScriptCharacters(bool superscript);
    StyledText styledTextFromMimeData(const QMimeData *source) const;

    QString m_placeholder;
    std::optional<StyledText> m_attributedPlaceholder;
    std::optional<QFont> m_baseFont;
    quint64 m_baseFontEffects = 0;
};

// Plain-text set-up of any text view (the note pane's): the control font of the size (0: the
// default size), no rich text.
void initializeAsPlainText(QTextEdit *view, qreal pointSize = 0);
// Replaces the whole content by the string (null counts as empty) in the control font of the
// size, the standard text colour (the palette's) and no superscript.
void setPlainTextString(QTextEdit *view, const QString &string, qreal pointSize = 0);
