/*
 * Tests the rich text view and the conversion between a text document and styled text. The style
 * tests describe a text by one state digit per character, run a command, and compare the states
 * read back, so a situation fits in a literal such as "0110". Typing, pasting and removing
 * formatting are checked the same way. The rest covers plain views, placeholders, command
 * validation, the round trip of markup through a document, and the spelling options, which views
 * in a window share through one instance that the tests have to reset.
 */
#include "app/editor/text/TextViewEx.h"
#include "app/editor/text/StyledTextDocument.h"
#include "app/editor/text/TextViewSpellOptions.h"
#include "app/kit/ActionDispatch.h"

#include "core/text/AttributedStringParser.h"
#include "core/text/RichTextSpanParser.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload through the type of its argument. QString is in the global
// namespace, so the function has to be there too and not in the anonymous namespace below.
[[maybe_unused]] static void PrintTo(const QString &string, std::ostream *os)
{
    *os << '"' << string.toStdString() << '"';
}

namespace {

// A view whose text system refuses every change.
class RefusingTextView : public TextViewEx
{
protected:
    // The commands ask this hook before they edit, so refusing here shows whether they respect the
    // answer.
    bool shouldChangeTextInRange(int, int, const QString &) override { return false; }
};

// Markup states per character: 1 bold, 2 italic, 4 underline, 8 strike-through, 16 superscript,
// 32 subscript.
QList<int> states(const StyledText &text)
{
    QList<int> result;
    // Goes by character and not by run, so the list is as long as the text even where neighbours
    // share a format.
    for (qsizetype i = 0; i < text.length(); ++i)
        result.append(AttributedStringParser::getStateFromAttributes(text.runAt(i).format));
    return result;
}

// Builds the expected side of a comparison. States add up, so '3' is bold plus italic, and "3a8b"
// becomes 3, 16, 8, 32.
QList<int> states(const QString &pattern)
{
    // One digit per character, as in states(StyledText): '0' plain, '1' bold, ...; letters
    // above 9: 'a' 16 (superscript), 'b' 32 (subscript).
    QList<int> result;
    // Patterns must keep to digits, a and b: digitValue() gives -1 for another letter, and taken
    // as bits -1 means every style at once.
    for (const QChar c : pattern)
        result.append(c == u'a' ? 16 : c == u'b' ? 32 : c.digitValue());
    return result;
}

class TextViewExTest : public ::testing::Test
{
protected:
    TextViewExTest()
    {
        // The widget and its document get the same font that setText() builds on, so plain and
        // styled characters share family and size.
        view.setFont(base);
        view.document()->setDefaultFont(base);
    }

    // The view holds the text with the states of the pattern.
    void setText(const QString &text, const QString &pattern)
    {
        StyledText styled(text);
        styled.setFont(base, 0, text.size());
        const QList<int> wanted = states(pattern);
        for (qsizetype i = 0; i < text.size(); ++i) {
            // value() gives 0 beyond the end of the list, so a pattern shorter than the text
            // leaves the rest plain. The script conversion test relies on this with "01".
            const int state = wanted.value(i);
            // Starts from the base font for each character, so bold or italic does not carry over
            // to the next one.
            QFont font = base;
            font.setBold(state & 1);
            font.setItalic(state & 2);
            styled.setFont(font, i, 1);
            if (state & 4)
                styled.setUnderlineStyle(1, i, 1);
            if (state & 8)
                styled.setStrikethroughStyle(1, i, 1);
            // Superscript and subscript are the values 1 and -1 of one attribute, so a character
            // can have only one of them. With both bits set, the later call would win.
            if (state & 16)
                styled.setSuperscript(1, i, 1);
            if (state & 32)
                styled.setSuperscript(-1, i, 1);
        }
        view.setStyledText(styled);
    }

    // Through the clipboard, which takes the data.
    void paste(QMimeData *data)
    {
        QApplication::clipboard()->setMimeData(data);
        view.paste();
    }

    // The anchor goes to start and the cursor to end. Equal values give an empty selection, which
    // the typing and paste tests use to place the caret.
    void select(int start, int end)
    {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
    }

    QFont base {QStringLiteral("DejaVu Sans"), 12};
    TextViewEx view;
};

using Command = void (TextViewEx::*)();

// before and after hold one state digit for each character of "word"; start and end bound the
// selection, end not included.
struct ToggleCase
{
    const char *before;
    int start;
    int end;
    Command command;
    const char *after;
};

TEST_F(TextViewExTest, TogglesFollowTheFirstCharacterOfTheSelection)
{
    // The first selected character decides, and the whole selection takes the opposite. With
    // "0022" and the range 1 to 3 that character is plain, so 1 and 2 become italic and 3 stays as
    // it was: "0222". Other styles are left alone: taking italic (2) from "3000" leaves bold,
    // "1000".
    const ToggleCase cases[] = {
        // Only the first letter bold: the whole word becomes non-bold, and back.
        {"1000", 0, 4, &TextViewEx::toggleBoldFontStyle, "0000"},
        {"0000", 0, 4, &TextViewEx::toggleBoldFontStyle, "1111"},
        // Only the first letter not bold: all bold.
        {"0111", 0, 4, &TextViewEx::toggleBoldFontStyle, "1111"},
        {"3000", 0, 4, &TextViewEx::toggleItalicFontStyle, "1000"},
        {"0022", 1, 3, &TextViewEx::toggleItalicFontStyle, "0222"},
        // Outside the selection nothing changes.
        {"0000", 1, 3, &TextViewEx::toggleBoldFontStyle, "0110"},
        {"4000", 0, 4, &TextViewEx::toggleUnderlineFontStyle, "0000"},
        {"0440", 0, 4, &TextViewEx::toggleUnderlineFontStyle, "4444"},
        {"8880", 0, 4, &TextViewEx::toggleStrikeThroughFontStyle, "0000"},
        {"0000", 0, 2, &TextViewEx::toggleStrikeThroughFontStyle, "8800"},
        // Subscript (-1) is below +1: superscript at once, and the other way round.
        {"bbbb", 0, 4, &TextViewEx::toggleSuperscriptFontStyle, "aaaa"},
        {"aaaa", 0, 4, &TextViewEx::toggleSubscriptFontStyle, "bbbb"},
        {"a000", 0, 4, &TextViewEx::toggleSuperscriptFontStyle, "0000"},
        {"0b00", 0, 4, &TextViewEx::toggleSubscriptFontStyle, "bbbb"},
    };
    for (const ToggleCase &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        setText(QStringLiteral("word"), QString::fromLatin1(c.before));
        select(c.start, c.end);
        // Created after the text and selection are set, so it counts only what the command itself
        // reports.
        QSignalSpy changed(&view, &TextViewEx::textDidChange);
        (view.*c.command)();
        EXPECT_EQ(states(view.styledText()), states(QString::fromLatin1(c.after)));
        // One signal for each command, however many characters it changed.
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST_F(TextViewExTest, CommandsLeaveEmptySelectionsAndRefusedChangesAlone)
{
    const Command commands[] = {
        &TextViewEx::toggleBoldFontStyle,        &TextViewEx::toggleItalicFontStyle,
        &TextViewEx::toggleUnderlineFontStyle,   &TextViewEx::toggleStrikeThroughFontStyle,
        &TextViewEx::toggleSuperscriptFontStyle, &TextViewEx::toggleSubscriptFontStyle,
        &TextViewEx::makeNumbersSuperscript,     &TextViewEx::makeNumbersSubscript,
    };
    RefusingTextView refusing;
    TextViewEx readOnly;
    readOnly.setReadOnly(true);
    // Three separate reasons for a command to do nothing: an empty selection, a refused change and
    // a read-only view.
    TextViewEx *views[] = {&view, &refusing, &readOnly};
    for (TextViewEx *target : views) {
        // setPlainText() also clears the undo history, so an undo step found at the end must come
        // from a command.
        target->setPlainText(QStringLiteral("a1b2"));
        QTextCursor cursor = target->textCursor();
        // The ordinary view gets a bare caret at position 2. The other two select all four
        // characters, so there only the refusal or the read-only flag can stop the command.
        cursor.setPosition(target == &view ? 2 : 0);
        if (target != &view)
            cursor.setPosition(4, QTextCursor::KeepAnchor);
        target->setTextCursor(cursor);
        const StyledText before = target->styledText();
        QSignalSpy changed(target, &TextViewEx::textDidChange);
        for (const Command command : commands)
            (target->*command)();
        target->applyTextColor(Qt::red);
        EXPECT_EQ(target->styledText(), before);
        EXPECT_EQ(changed.count(), 0);
        // An edit that left the text equal would pass the comparison above, but it would still
        // show as an undo step.
        EXPECT_FALSE(target->document()->isUndoAvailable());
    }
}

// With nothing selected a style command sets the style of what is typed next, and a second
// press takes it back; the text already there keeps its style.
TEST_F(TextViewExTest, StyleCommandsWithNothingSelectedStyleTheNextTyping)
{
    // The states cover "ab", which was there before and stays plain, followed by the typed "cd".
    const struct
    {
        Command command;
        int presses;
        const char *after;
    } cases[] = {
        {&TextViewEx::toggleBoldFontStyle, 1, "0011"},
        {&TextViewEx::toggleItalicFontStyle, 1, "0022"},
        {&TextViewEx::toggleUnderlineFontStyle, 1, "0044"},
        {&TextViewEx::toggleBoldFontStyle, 2, "0000"},
        {&TextViewEx::toggleUnderlineFontStyle, 2, "0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.after);
        setText(QStringLiteral("ab"), QStringLiteral("00"));
        view.setFocus();
        select(2, 2);
        // The second press must look at the pending typing style. The text before the caret is
        // still plain, so a toggle that read it would switch the style on again.
        for (int i = 0; i < c.presses; ++i)
            (view.*c.command)();
        QTest::keyClicks(&view, QStringLiteral("cd"));
        EXPECT_EQ(view.toPlainText(), QStringLiteral("abcd"));
        EXPECT_EQ(states(view.styledText()), states(QString::fromLatin1(c.after)));
    }
    // Typed after bold text, Ctrl+B ends the bold.
    setText(QStringLiteral("ab"), QStringLiteral("11"));
    select(2, 2);
    // The typing style starts out as that of the bold letter before the caret, so a single press
    // switches it off.
    view.toggleBoldFontStyle();
    QTest::keyClicks(&view, QStringLiteral("c"));
    EXPECT_EQ(states(view.styledText()), states(QStringLiteral("110")));
}

TEST_F(TextViewExTest, TextColourCoversTheSelection)
{
    setText(QStringLiteral("abc"), QStringLiteral("000"));
    select(1, 3);
    view.applyTextColor(QColor(Qt::blue));
    const StyledText text = view.styledText();
    // Character 0 lies before the selection and must not get a colour of its own.
    EXPECT_FALSE(StyledText::foregroundColor(text.runAt(0).format).isValid());
    EXPECT_EQ(StyledText::foregroundColor(text.runAt(1).format), QColor(Qt::blue));
    EXPECT_EQ(StyledText::foregroundColor(text.runAt(2).format), QColor(Qt::blue));
    // One step on the view's own undo stack.
    view.undo();
    EXPECT_FALSE(StyledText::foregroundColor(view.styledText().runAt(1).format).isValid());
}

TEST_F(TextViewExTest, ScriptCharacterConversion)
{
    // Digits convert from any form: in the first case the plain, the subscript and the superscript
    // 2 all become the superscript one, and the second case turns superscripts straight into
    // subscripts. One character replaces one character, so the length stays the same.
    struct Case
    {
        const char16_t *before;
        Command command;
        const char16_t *after;
    } cases[] = {
        {u"x2\u2082\u00B2+-=()a", &TextViewEx::makeNumbersSuperscript,
         u"x\u00B2\u00B2\u00B2\u207A\u207B\u207C\u207D\u207Ea"},
        {u"H2O \u00B2\u2070 9", &TextViewEx::makeNumbersSubscript, u"H\u2082O \u2082\u2080 \u2089"},
        {u"0123456789", &TextViewEx::makeNumbersSuperscript,
         u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079"},
        {u"letters", &TextViewEx::makeNumbersSuperscript, u"letters"},
    };
    for (const Case &c : cases) {
        const QString before = QString::fromUtf16(c.before);
        SCOPED_TRACE(before.toStdString());
        // The second character is bold and stays bold.
        setText(before, QStringLiteral("01"));
        select(0, before.size());
        QSignalSpy changed(&view, &TextViewEx::textDidChange);
        (view.*c.command)();
        const StyledText after = view.styledText();
        EXPECT_EQ(after.string(), QString::fromUtf16(c.after));
        // Where digits are converted, index 1 is one of them, so this shows that the replacement
        // takes over the format of the character it replaces.
        EXPECT_EQ(states(after).value(1), 1);
        // Nothing in "letters" can be converted, and a command without effect must not report a
        // change.
        EXPECT_EQ(changed.count(), before == QLatin1String("letters") ? 0 : 1);
        // The selection survives the replacement, so another command can follow on the same text.
        EXPECT_EQ(view.textCursor().selectionEnd(), before.size());
    }
}

TEST_F(TextViewExTest, RemoveFormattingRestoresTheBaseButKeepsColours)
{
    setText(QStringLiteral("abcd"), QStringLiteral("3a8b"));
    select(0, 1);
    view.applyTextColor(QColor(Qt::green));
    // Without a base font the command does nothing.
    view.removeFormatting();
    EXPECT_EQ(states(view.styledText()), states(QStringLiteral("3a8b")));

    // Family and size both differ from the fixture's font, so anything left of the old one would
    // show below.
    const QFont restored(QStringLiteral("DejaVu Serif"), 15);
    view.setBaseFont(restored);
    view.setBaseFontEffects(TextViewEx::UnderlineBaseEffect);
    QSignalSpy changed(&view, &TextViewEx::textDidChange);
    view.removeFormatting();
    EXPECT_EQ(changed.count(), 1);
    const StyledText text = view.styledText();
    // The base effect is part of what is restored: the old styles are gone, and each character has
    // just the underline, state 4.
    EXPECT_EQ(states(text), states(QStringLiteral("4444")));
    for (qsizetype i = 0; i < text.length(); ++i) {
        const QFont font = StyledText::font(text.runAt(i).format).value_or(QFont());
        EXPECT_EQ(font.family(), restored.family());
        EXPECT_EQ(font.pointSizeF(), 15);
    }
    EXPECT_EQ(StyledText::foregroundColor(text.runAt(0).format), QColor(Qt::green));

    view.setBaseFontEffects(TextViewEx::StrikethroughBaseEffect);
    view.removeFormatting();
    // The new effect replaces the former one. Underline and strike-through together would read 12
    // per character.
    EXPECT_EQ(states(view.styledText()), states(QStringLiteral("8888")));
}

TEST_F(TextViewExTest, BaseFontSizeChangesEveryRunAndThePlaceholder)
{
    view.setPlaceholder(QStringLiteral("Type here"));
    view.setBaseFont(base);
    // The placeholder takes its font from the base font and its colour from the palette.
    EXPECT_EQ(StyledText::font(view.assureAttributedPlaceholder().runAt(0).format)->pointSizeF(),
              12);
    EXPECT_EQ(StyledText::foregroundColor(view.assureAttributedPlaceholder().runAt(0).format),
              view.palette().color(QPalette::PlaceholderText));

    setText(QStringLiteral("ab"), QStringLiteral("10"));
    view.changeBaseFontSize(20);
    // The prepared placeholder holds the old size, so it is dropped. assureAttributedPlaceholder()
    // builds it again when asked, then with 20.
    EXPECT_FALSE(view.hasAttributedPlaceholder());
    EXPECT_EQ(view.baseFont()->pointSizeF(), 20);
    const StyledText text = view.styledText();
    for (qsizetype i = 0; i < text.length(); ++i)
        EXPECT_EQ(StyledText::font(text.runAt(i).format)->pointSizeF(), 20);
    // Only the size changes in each run, so the bold first letter stays bold.
    EXPECT_EQ(states(text), states(QStringLiteral("10")));
    EXPECT_EQ(StyledText::font(view.assureAttributedPlaceholder().runAt(0).format)->pointSizeF(),
              20);

    // Zero or less is the default control size; an empty view changes its own font, and what
    // is typed next has that size.
    view.clear();
    view.changeBaseFontSize(-1);
    EXPECT_EQ(view.font().pointSizeF(), TextViewEx::defaultControlFontSize());
    EXPECT_EQ(view.baseFont()->pointSizeF(), TextViewEx::defaultControlFontSize());
    // The view is empty here, so there is no character to restyle, and the size set next must
    // still reach the typed text.
    view.removeFormatting();
    view.changeBaseFontSize(31);
    QTest::keyClicks(&view, QStringLiteral("ab"));
    EXPECT_EQ(StyledText::font(view.styledText().runAt(1).format)->pointSizeF(), 31);
}

TEST_F(TextViewExTest, PlaceholderShowsOnlyWhileEmptyAndUnfocused)
{
    // The view is not shown in this test and so has no focus, which leaves its content to decide
    // whether the placeholder appears.
    view.resize(200, 60);
    const auto snapshot = [this] {
        return view.viewport()->grab().toImage();
    };
    // Taken before a placeholder is set, as the reference for the checks with and without one.
    const QImage blank = snapshot();
    view.setPlaceholder(QStringLiteral("Type here"));
    const QImage withPlaceholder = snapshot();
    EXPECT_NE(withPlaceholder, blank);
    view.setPlaceholder(QString());
    EXPECT_EQ(snapshot(), blank);

    // Once the view holds text, the text alone is drawn.
    view.setPlainText(QStringLiteral("x"));
    // Grabbed while the placeholder is empty, so the picture after setting one can be compared
    // with the text alone.
    const QImage text = snapshot();
    view.setPlaceholder(QStringLiteral("Type here"));
    EXPECT_EQ(snapshot(), text);
}

TEST_F(TextViewExTest, PasteKeepsOnlyWhatTheMarkupHolds)
{
    // The same text as HTML and as RTF takes the same way into the markup.
    auto *html = new QMimeData;
    html->setHtml(QStringLiteral(
        "<p><b>Bold</b> <i>it</i> <span style=\"font-family:'DejaVu Serif'; font-size:30pt; "
        "color:#ff0000\">red</span> <u>u</u>x<sup>2</sup>\tz<img src=\"/etc/hostname\"></p>"));
    // The plain alternative carries no styles, so the states expected below can only come from the
    // rich data.
    html->setText(QStringLiteral("Bold it red ux2 z"));
    auto *rtf = new QMimeData;
    rtf->setData(QStringLiteral("text/rtf"),
                 "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;\\f1 DejaVu Serif;}"
                 "{\\colortbl;\\red255\\green0\\blue0;}"
                 "{\\b Bold} {\\i it} {\\f1\\fs60\\cf1 red} {\\ul u}x{\\v 2}\\tab z"
                 "{\\*\\shppict{\\pict 00}}}");
    rtf->setText(QStringLiteral("Bold it red ux2 z"));
    // In both cases the tab becomes a space and the picture leaves no character. The RTF result is
    // one character shorter because its 2 is marked as hidden text (\v) and is dropped, so only
    // the HTML states contain an 'a'.
    const struct
    {
        const char *name;
        QMimeData *data;
        const char *text;
        const char *states;
    } cases[] = {
        {"html", html, "Bold it red ux2 z", "11110220000040a00"},
        {"rtf", rtf, "Bold it red ux z", "1111022000004000"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        view.setPlainText(QString());
        paste(testCase.data);
        const StyledText text = view.styledText();
        EXPECT_EQ(text.string(), QString::fromUtf8(testCase.text));
        EXPECT_EQ(states(text), states(QString::fromLatin1(testCase.states)));
        // The page's font, size and colour are gone.
        for (qsizetype i = 0; i < text.length(); ++i) {
            SCOPED_TRACE(i);
            const QFont font = StyledText::font(text.runAt(i).format).value_or(QFont());
            EXPECT_EQ(font.family(), base.family());
            EXPECT_EQ(font.pointSizeF(), base.pointSizeF());
            EXPECT_FALSE(StyledText::foregroundColor(text.runAt(i).format).isValid());
        }
    }
}

TEST_F(TextViewExTest, PastedPlainTextKeepsItsBackslashes)
{
    setText(QStringLiteral("[]"), QStringLiteral("00"));
    // With the caret between the brackets, the result also shows that the paste lands at the
    // cursor.
    select(1, 1);
    auto *plain = new QMimeData;
    // In the markup \* and \/ switch bold and italic, so this text would lose characters and gain
    // styles if it were read as markup.
    plain->setText(QStringLiteral("C:\\*dir\\ and \\/x\n2nd"));
    paste(plain);
    const StyledText text = view.styledText();
    EXPECT_EQ(text.string(), QStringLiteral("[C:\\*dir\\ and \\/x\n2nd]"));
    EXPECT_EQ(states(text), QList<int>(text.length(), 0));
    // One undo step takes the paste back.
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("[]"));
}

TEST_F(TextViewExTest, PlainViewPastesPlainly)
{
    initializeAsPlainText(&view, 11);
    EXPECT_FALSE(view.isRichText());
    EXPECT_EQ(view.font().pointSizeF(), 11);
    auto *html = new QMimeData;
    html->setHtml(QStringLiteral("<b>bold</b>"));
    html->setText(QStringLiteral("bold"));
    paste(html);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("bold"));
    // The HTML was on offer too, so four plain states show that the view took the text and not the
    // bold.
    EXPECT_EQ(states(view.styledText()), QList<int>(4, 0));

    // Read as markup, \* would be a bold mark. Here backslash and star stay two ordinary
    // characters, which gives the length of 4.
    setPlainTextString(&view, QStringLiteral("x\\*y"), 16);
    const StyledText text = view.styledText();
    EXPECT_EQ(text.string(), QStringLiteral("x\\*y"));
    EXPECT_EQ(StyledText::font(text.runAt(0).format)->pointSizeF(), 16);
    EXPECT_EQ(states(text), QList<int>(4, 0));
    setPlainTextString(&view, QString());
    EXPECT_TRUE(view.document()->isEmpty());
}

TEST_F(TextViewExTest, SpellingTogglesWorkInReadOnlyViewsAndReportTheNewState)
{
    using Getter = bool (TextViewEx::*)() const;
    const std::pair<Command, Getter> toggles[] = {
        {&TextViewEx::toggleContinuousSpellChecking, &TextViewEx::isContinuousSpellCheckingEnabled},
        {&TextViewEx::toggleAutomaticSpellingCorrection,
         &TextViewEx::isAutomaticSpellingCorrectionEnabled},
        {&TextViewEx::toggleGrammarChecking, &TextViewEx::isGrammarCheckingEnabled},
    };
    view.setReadOnly(true);
    for (const auto &[toggle, isEnabled] : toggles) {
        QList<bool> reported;
        // The state is read while the signal is being handled, so a signal sent before the new
        // value is stored would report the old one.
        const auto connection = QObject::connect(&view, &TextViewEx::spellingOptionsToggled,
                                                 [&reported, isEnabled](TextViewEx *toggled) {
                                                     reported.append((toggled->*isEnabled)());
                                                 });
        (view.*toggle)();
        (view.*toggle)();
        // The lambda refers to reported, which ends with this round, so the connection must not
        // live longer.
        QObject::disconnect(connection);
        // All three options start switched off in this view, which has no parent, so two toggles
        // report true and then false.
        EXPECT_EQ(reported, QList<bool>({true, false}));
    }
}

TEST_F(TextViewExTest, ValidationTable)
{
    // Each row is an action and each flag a kind of view. Copying and selecting work everywhere,
    // cutting needs an editable view, and the style commands need an editable rich one. Removing
    // the formatting also needs a base font to go back to.
    struct Case
    {
        const char *action;
        bool editableRich;
        bool editableRichWithBase;
        bool readOnly;
        bool plain;
    } cases[] = {
        {"toggleBoldFontStyle:", true, true, false, false},
        {"toggleSubscriptFontStyle:", true, true, false, false},
        {"makeNumbersSuperscript:", true, true, false, false},
        {"removeFormatting:", false, true, false, false},
        {"copy:", true, true, true, true},
        {"cut:", true, true, false, true},
        {"selectAll:", true, true, true, true},
    };
    const auto validate = [](TextViewEx &target, const char *action) {
        // Text is set and selected first, so an empty selection cannot be what decides the answer.
        target.setPlainText(QStringLiteral("text"));
        target.selectAll();
        return target.validateUserInterfaceItem(QString::fromLatin1(action));
    };
    TextViewEx withBase;
    withBase.setBaseFont(base);
    TextViewEx readOnly;
    readOnly.setReadOnly(true);
    // The read-only and the plain view get a base font too, so a missing one cannot be the reason
    // for refusing removeFormatting: there.
    readOnly.setBaseFont(base);
    TextViewEx plain;
    initializeAsPlainText(&plain);
    plain.setBaseFont(base);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(validate(view, c.action), c.editableRich);
        EXPECT_EQ(validate(withBase, c.action), c.editableRichWithBase);
        EXPECT_EQ(validate(readOnly, c.action), c.readOnly);
        EXPECT_EQ(validate(plain, c.action), c.plain);
    }
}

TEST(StyledTextDocumentTest, MarkupSurvivesTheDocument)
{
    const QFont base(QStringLiteral("DejaVu Sans"), 13);
    // A style mark is a backslash and a sign, once to open and once to close. The third sample
    // runs bold across a line break and adds an empty line and an escaped backslash; the last one
    // nests two styles.
    const QString markups[] = {
        QStringLiteral("plain"),
        QStringLiteral("\\*bold\\* \\/it\\/ \\_u\\_ \\~s\\~ x\\^2\\^ H\\`2\\`O"),
        QStringLiteral("\\*line one\nline two\\*\n\nfour \\\\ backslash"),
        QStringLiteral("\\/\\*both\\*\\/"),
    };
    for (const QString &markup : markups) {
        SCOPED_TRACE(markup.toStdString());
        // The way is markup, styled text, document, styled text and markup again, so a loss at any
        // step shows in the final comparison.
        const StyledText styled
            = RichTextSpanParser::markupToAttributedString(markup, base, 0, QColor(Qt::darkRed));
        QTextDocument document;
        document.setDefaultFont(base);
        setStyledTextToDocument(document, styled);
        const StyledText back = styledTextFromTextDocument(document);
        EXPECT_EQ(back.string(), styled.string());
        bool plain = false;
        const QString again = RichTextSpanParser::attributedStringToMarkup(back, base, 0, &plain);
        // Compares the styles as well, where the check above sees only the characters.
        EXPECT_EQ(again, markup);
        EXPECT_EQ(StyledText::foregroundColor(back.runAt(0).format), QColor(Qt::darkRed));
    }
}

TEST(StyledTextDocumentTest, RangesAndSeparators)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("ab\ncd"));
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    // A soft line break inside a paragraph. It reads back as a newline, just like the paragraph
    // end after b.
    cursor.insertText(QString(QChar::LineSeparator));
    EXPECT_EQ(styledTextFromTextDocument(document).string(), QStringLiteral("a\nb\ncd"));
    // Positions count the separators: a 0, break 1, b 2, break 3, c 4, d 5. The end is not
    // included, so 2 to 5 gives b, break, c.
    EXPECT_EQ(styledTextFromTextDocument(document, 2, 5).string(), QStringLiteral("b\nc"));
    // An end beyond the text is cut back to it.
    EXPECT_EQ(styledTextFromTextDocument(document, 4, 100).string(), QStringLiteral("cd"));
    // A start beyond the text, with the end before it, gives an empty result.
    EXPECT_EQ(styledTextFromTextDocument(document, 9, 3).string(), QString());
}

} // namespace

TEST(TextViewExSpellingTest, ViewsInsideAWindowShareTheirSpellingToggles)
{
    // Clears the stored settings and then the shared instance. It runs at the start and at the
    // end, so toggles neither come in from another test nor leak into one.
    const auto reset = [] {
        for (const char *key :
             {"continuousSpellChecking", "automaticSpellingCorrection", "grammarChecking"})
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
        TextViewSpellOptions::resetInstance();
    };
    reset();
    QWidget window;
    // The note pane's view and the in-place editor's: both take the shared options.
    auto *note = new TextViewEx(&window);
    // This view enters the window through setParent(), the other through its constructor, so both
    // ways of joining are covered.
    auto *inplace = new TextViewEx;
    inplace->setParent(&window);
    for (TextViewEx *view : {note, inplace}) {
        EXPECT_TRUE(view->isContinuousSpellCheckingEnabled());
        EXPECT_TRUE(view->isAutomaticSpellingCorrectionEnabled());
        EXPECT_FALSE(view->isGrammarCheckingEnabled());
    }

    using Toggle = void (TextViewEx::*)();
    using Getter = bool (TextViewEx::*)() const;
    const std::pair<Toggle, Getter> toggles[] = {
        {&TextViewEx::toggleContinuousSpellChecking, &TextViewEx::isContinuousSpellCheckingEnabled},
        {&TextViewEx::toggleAutomaticSpellingCorrection,
         &TextViewEx::isAutomaticSpellingCorrectionEnabled},
        {&TextViewEx::toggleGrammarChecking, &TextViewEx::isGrammarCheckingEnabled},
    };
    // A toggle in either view must show in the other. The second toggle restores the state, so the
    // loop leaves all options at their defaults.
    for (const auto &[toggle, isEnabled] : toggles) {
        const bool before = (inplace->*isEnabled)();
        (inplace->*toggle)();
        EXPECT_EQ((note->*isEnabled)(), !before);
        (note->*toggle)();
        EXPECT_EQ((inplace->*isEnabled)(), before);
    }
    TextViewSpellOptions &options = TextViewSpellOptions::instance();
    note->toggleContinuousSpellChecking();
    // The loop left continuous checking on, so this one toggle switches it off in the shared
    // options.
    EXPECT_FALSE(options.continuousSpellCheckEnabled());

    // A view taken out of its window no longer follows.
    inplace->setParent(nullptr);
    EXPECT_EQ(options.activeTextViews(), QList<QTextEdit *> {note});
    note->toggleContinuousSpellChecking();
    // The shared option is on again by now, but the removed view keeps the off state it had when
    // it left.
    EXPECT_FALSE(inplace->isContinuousSpellCheckingEnabled());
    // Without a parent the view is no longer deleted along with the window.
    delete inplace;
    reset();
}

TEST(TextViewExSpellingTest, MenuItemsReachTheFocusedViewAndShowItsSpellingState)
{
    TextViewSpellOptions::resetInstance();
    QWidget window;
    auto *view = new TextViewEx(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    view->setFocus();
    // The menu commands are meant for the focused widget, so without focus the checks below would
    // say nothing about the view.
    if (QApplication::focusWidget() != view)
        GTEST_SKIP() << "the platform does not focus widgets";

    QAction checking(QStringLiteral("Check Spelling While Typing"));
    checking.setCheckable(true);
    ActionDispatch::bindAction(&checking, QStringLiteral("toggleContinuousSpellChecking:"));
    // Two rounds cover both directions of the toggle, so validation has to set the check mark from
    // the view's state each time.
    for (int round = 0; round < 2; ++round) {
        const bool enabled = view->isContinuousSpellCheckingEnabled();
        ActionDispatch::validateAction(&checking);
        EXPECT_TRUE(checking.isEnabled());
        EXPECT_EQ(checking.isChecked(), enabled);
        checking.trigger();
        EXPECT_EQ(view->isContinuousSpellCheckingEnabled(), !enabled);
    }

    // A formatting command from a menu: refused while the view is read-only.
    QAction bold(QStringLiteral("Bold"));
    ActionDispatch::bindAction(&bold, QStringLiteral("toggleBoldFontStyle:"));
    for (const bool readOnly : {true, false}) {
        // Read-only stops editing by the user but not setPlainText(), so both rounds start from
        // the same selected text.
        view->setReadOnly(readOnly);
        view->setPlainText(QStringLiteral("word"));
        view->selectAll();
        ActionDispatch::validateAction(&bold);
        EXPECT_EQ(bold.isEnabled(), !readOnly);
        // Triggering a disabled action does nothing, so in the read-only round the text must stay
        // without bold.
        bold.trigger();
        EXPECT_EQ(view->textCursor().charFormat().fontWeight() == QFont::Bold, !readOnly);
    }
    TextViewSpellOptions::resetInstance();
}
