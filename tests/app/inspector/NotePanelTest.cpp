/*
 * Runs the note pane inside a real inspector, next to a real map view, and checks when typed text
 * becomes a note and an undo step of the map: on selecting another topic or ahead of another map
 * command, but not once the page is hidden. A second group loads long notes and compares the
 * highlighter's piecewise underlines with those of a whole check, using its running count of
 * checked characters to bound the work. The rest covers the font size menu, the note sheet with
 * its OK and Cancel, and the date picker. The font size lives in the shared user defaults, so the
 * fixture clears it before and after each test.
 */
#include "app/inspector/EmbeddedNotePanelController.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/actionbars/DatePickerViewController.h"
#include "app/editor/text/SpellingHighlighter.h"
#include "app/editor/text/TextViewEx.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/NoteWindowController.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/SpellChecker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Supplies no tab bar of its own, as these tests reach the pages through the inspector's methods
// and not through segments.
class NoteHost : public InspectorWindowHost
{
public:
    MindMapEditor *mindMapEditor() const override { return editor; }
    bool isInspectorVisible() const override { return visible; }
    void hideInspectorPanel(QObject *) override { visible = false; }
    void showInspectorPanel() override { visible = true; }

    MindMapEditor *editor = nullptr;
    bool visible = false;
};

// A theme with the children "a" (note "first") and "b" in a map view, and an inspector whose
// Note page is the map's modeless editor, shown with "a" selected.
class NotePanelTest : public ::testing::Test
{
protected:
    NotePanelTest()
    {
        // A size left in the defaults would change the pane's font and the ticked entry of the
        // size menu, so each test starts with none stored.
        UserDefaults::standardUserDefaults().removeObjectForKey(
            EmbeddedNotePanelController::NoteFontSizeKey);
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        // Fixed locations put "a" and "b" 300 apart on either side of the theme, which gives
        // click() well separated points to aim at.
        theme->setLocation({0, 0});
        a = addChild(map, theme, QStringLiteral("a"));
        a->setLocation({-150, 150});
        a->setNote(QStringLiteral("first"), 1);
        b = addChild(map, theme, QStringLiteral("b"));
        b->setLocation({150, 150});
        map.setSelectedElement(a);
        map.validateElementStates();
        // Forgets the steps that building the map may have recorded, so that undoSteps() counts
        // from zero in each test.
        map.undoManager()->removeAllActions();

        view = new MindMapEditor;
        view->resize(700, 500);
        view->setMindMap(&map);
        view->scrollElementToCenter(theme);
        host.editor = view;
        inspector = new InspectorViewController(&host);
        notes = new EmbeddedNotePanelController(inspector);
        inspector->setPage(QStringLiteral("Note"), notes);
        // The same object serves as a page of the inspector and as the view's modeless editor; the
        // second role is taken back first in the destructor.
        view->setModelessEditor(notes);
        window.resize(1000, 500);
        auto *row = new QHBoxLayout(&window);
        // Adding the widgets to the layout makes the window their parent, and the window deletes
        // them. The fixture therefore keeps plain pointers, and the window is declared after the
        // map so that it goes first.
        row->addWidget(view, 1);
        row->addWidget(inspector);
        window.show();
        QCoreApplication::processEvents();
        // The layout has now given the view its real size, so the centring done at the provisional
        // 700 by 500 has to be repeated before points are mapped.
        view->scrollElementToCenter(theme);
        inspector->showNotePanel();
    }
    ~NotePanelTest() override
    {
        view->setModelessEditor(nullptr);
        view->setMindMap(nullptr);
        UserDefaults::standardUserDefaults().removeObjectForKey(
            EmbeddedNotePanelController::NoteFontSizeKey);
    }

    TextViewEx *memo() const { return notes->noteMemo(); }
    // Sends real key events, one for each character, so the text counts as typed by a user and can
    // be undone like it. It stays in the pane until something commits it.
    void typeAtEnd(const QString &text)
    {
        memo()->setFocus();
        memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo(), text);
    }
    // Sends a press and a release at the element's location, mapped to the view. sendEvent
    // delivers at once, so the selection and the note pane can be checked right after the call.
    void click(const MindMapElement *element)
    {
        const QPointF point = view->mapToViewSpace(element->location());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // buttons() describes the state after the event, so it is empty on release, while
            // button() names the left button both times.
            const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease
                ? Qt::NoButton
                : Qt::MouseButtons(Qt::LeftButton);
            QMouseEvent event(type, point, view->mapToGlobal(point), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    }
    // Counts the map's steps only; the typing undo of the note's text document is separate and
    // does not show here.
    qsizetype undoSteps() const { return map.undoManager()->undoCount(); }

    MindMap map;
    NoteHost host;
    QWidget window;
    MindMapEditor *view = nullptr;
    InspectorViewController *inspector = nullptr;
    EmbeddedNotePanelController *notes = nullptr;
    MindMapNode *theme = nullptr;
    MindMapNode *a = nullptr;
    MindMapNode *b = nullptr;
};

// About 130,000 characters: short paragraphs with a misspelled word now and then, and one
// paragraph of about 45,000 characters, far longer than a slice of the spelling check.
QString longNote()
{
    // The second and fourth sentences hold the misspelled words, "recieve" and "teh"; the other
    // two are spelled correctly.
    static const char *sentences[] = {
        "The quarterly budget needs a review with the finance team. ",
        "We recieve feedback from customers about the new release! ",
        "Prepare the slides for the planning meeting on Monday. ",
        "Write down the open questions and teh possible answers? ",
    };
    QString note;
    for (int paragraph = 0; paragraph < 300; ++paragraph) {
        // Five picks from four sentences start at the paragraph's number, so neighbouring
        // paragraphs differ: paragraph 1 takes sentences 1, 2, 3, 0 and 1, which gives "recieve",
        // "teh" and "recieve" again.
        for (int sentence = 0; sentence < 5; ++sentence)
            note += QString::fromLatin1(sentences[(paragraph + sentence) % 4]);
        note += QLatin1Char('\n');
        // The line break is already written, so the loop below builds a paragraph of its own,
        // block 151. The 151 ordinary ones before it come to about 43,000 characters, and this one
        // fills the note up to 90,000.
        if (paragraph == 150) {
            while (note.size() < 90000)
                note += QString::fromLatin1(sentences[note.size() % 4]);
            note += QLatin1Char('\n');
        }
    }
    return note;
}

// The red underlines of every block, as (block number, start, length).
using Underlines = QList<std::tuple<int, int, int>>;
Underlines underlines(const QTextDocument &document)
{
    Underlines found;
    // The highlighter's marks are kept in each block's layout, apart from the text's own character
    // formats, so they are read from there. Marks of another style or colour are left out.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline
                && range.format.underlineColor() == QColor(Qt::red))
                found.append({block.blockNumber(), range.start, range.length});
    return found;
}

// What checking every block whole with the checker underlines.
Underlines fullCheck(const QTextDocument &document)
{
    Underlines expected;
    // Works out the expected result from the checker alone, without the highlighter. Ranges start
    // at the beginning of their block, as those in underlines() do, so the two lists compare
    // directly.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (const SpellRange &range :
             SpellChecker::sharedSpellChecker().misspelledRanges(block.text()))
            expected.append({block.blockNumber(), int(range.location), int(range.length)});
    return expected;
}

// Runs the highlighter's remaining slices; answers the most characters one of them checked.
qint64 drainSlices(SpellingHighlighter &highlighter)
{
    // The count is taken before each call, and the growth after it is that slice's size. The call
    // that answers false ends the loop and is not measured, so the result is 0 when the first call
    // does so.
    qint64 largest = 0;
    for (qint64 before = highlighter.checkedCharacters(); highlighter.checkNextSlice();
         before = highlighter.checkedCharacters())
        largest = std::max(largest, highlighter.checkedCharacters() - before);
    return largest;
}

} // namespace

TEST_F(NotePanelTest, ALongNoteOpensAtItsStartAndIsCheckedInSlices)
{
    b->setNote(longNote(), 1);
    // Leaves the cursor at the end of the old note, so that finding it at 0 later shows that
    // loading moved it.
    memo()->moveCursor(QTextCursor::End);

    click(b);
    ASSERT_EQ(memo()->toPlainText(), b->note());
    // A long note comes with a document and a highlighter of its own, as the spelling options
    // of the view ask. The selection checked one slice, what is in view first, and left the
    // rest for later.
    SpellingHighlighter *highlighter = SpellingHighlighter::existingForTextEdit(memo());
    ASSERT_NE(highlighter, nullptr);
    EXPECT_TRUE(highlighter->isEnabled());
    EXPECT_LE(highlighter->checkedCharacters(), 2 * SpellingHighlighter::SliceCharacters);
    EXPECT_TRUE(highlighter->hasPendingWork());
    // Underlines must be there already, before any further slice is run by the test.
    EXPECT_FALSE(underlines(*memo()->document()).isEmpty());
    EXPECT_EQ(memo()->textCursor().position(), 0);
    EXPECT_EQ(memo()->verticalScrollBar()->value(), 0);

    EXPECT_LE(drainSlices(*highlighter), 2 * SpellingHighlighter::SliceCharacters);
    EXPECT_EQ(underlines(*memo()->document()), fullCheck(*memo()->document()));
    // Gives events still waiting a chance to run; neither they nor the slices may scroll the view
    // or move the cursor.
    QCoreApplication::processEvents();
    EXPECT_EQ(memo()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(memo()->textCursor().position(), 0);
}

TEST_F(NotePanelTest, TypingInALongNoteChecksOnlyTheEditedParagraph)
{
    b->setNote(longNote(), 1);
    click(b);
    memo()->setFocus();
    // A long note comes with a document and a highlighter of its own.
    SpellingHighlighter *highlighter = SpellingHighlighter::existingForTextEdit(memo());
    ASSERT_NE(highlighter, nullptr);

    // Typing while the slices are still running, and a paste of a long text.
    QTextCursor cursor(memo()->document()->findBlockByNumber(200));
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo()->setTextCursor(cursor);
    QTest::keyClicks(memo(), QStringLiteral(" wrold"));
    cursor = memo()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    // The 40,000 characters end inside an ordinary paragraph, so the last piece joins the old
    // first paragraph, and every block behind the paste gets a new number while slices are still
    // due.
    cursor.insertText(longNote().left(40000));
    drainSlices(*highlighter);
    EXPECT_EQ(underlines(*memo()->document()), fullCheck(*memo()->document()));

    // With nothing left to check, an edit checks the words around it in its own paragraph and
    // nothing else.
    const QTextBlock edited = memo()->document()->findBlockByNumber(40);
    cursor = QTextCursor(edited);
    cursor.movePosition(QTextCursor::EndOfBlock);
    const qint64 before = highlighter->checkedCharacters();
    cursor.insertText(QStringLiteral(" mispeled"));
    // " mispeled" is nine characters with its space, the least that has to be checked. The upper
    // bound of 40 stays far below the paragraph's length of nearly 300, so a check of the whole
    // paragraph would fail.
    EXPECT_GE(highlighter->checkedCharacters() - before, 9);
    EXPECT_LT(highlighter->checkedCharacters() - before, 40);
    EXPECT_FALSE(highlighter->hasPendingWork());
    EXPECT_EQ(underlines(*memo()->document()), fullCheck(*memo()->document()));
}

namespace {

// Every underline of every block (spelling and grammar), as (block number, start, length,
// colour).
using Formats = QList<std::tuple<int, int, int, QRgb>>;
// Unlike underlines(), this takes every mark and keeps its colour, so a spelling mark in the place
// of a grammar mark counts as a difference.
Formats formats(const QTextDocument &document)
{
    Formats found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            found.append({block.blockNumber(), range.start, range.length,
                          range.format.underlineColor().rgb()});
    return found;
}

// What a highlighter that checks the text whole from the start underlines.
Formats wholeCheck(const QString &text, bool grammar)
{
    // A fresh document has no earlier underlines to carry along, which makes the result a
    // reference for one that was edited step by step. Grammar is switched on before the slices run
    // so that they include it.
    QTextDocument document;
    document.setPlainText(text);
    SpellingHighlighter highlighter(&document);
    highlighter.setGrammarCheckingEnabled(grammar);
    drainSlices(highlighter);
    return formats(document);
}

} // namespace

// Typing in a note of one long paragraph checks the words around each edit (the sentences, for
// the grammar), moves the other underlines with the text and leaves them as a whole check would.
TEST_F(NotePanelTest, TypingInALongParagraphChecksOnlyTheWordsAroundTheEdit)
{
    for (const bool grammar : {false, true}) {
        SCOPED_TRACE(grammar ? "grammar" : "spelling");
        QString paragraph = longNote().left(grammar ? 10000 : 30000);
        // Without line breaks the text becomes a single block, so a check that went by whole
        // blocks would cover all of it after each key.
        paragraph.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The misspelling inside the address gives the check a link to deal with; whether it is
        // underlined is left to wholeCheck(), which sees the same text.
        paragraph.insert(paragraph.size() / 3, QStringLiteral(" see https://example.org/teh "));
        b->setNote(paragraph, 1);
        click(b);
        SpellingHighlighter *highlighter = SpellingHighlighter::existingForTextEdit(memo());
        ASSERT_NE(highlighter, nullptr);
        highlighter->setGrammarCheckingEnabled(grammar);
        drainSlices(*highlighter);
        ASSERT_EQ(memo()->document()->blockCount(), 1);
        memo()->setFocus();
        // An aiming point for the edits, taken from the text before any of them; most positions
        // below are given relative to it.
        const int middle = int(paragraph.size() / 2);
        const int link = int(paragraph.indexOf(QLatin1String("example")));

        // The edits run in this order on the same text and are not taken back in between, so each
        // starts from what the earlier ones left. Reordering them changes the words they hit.
        const struct
        {
            const char *name;
            // The cursor is a fresh one on the memo's document. Some edits only use it to place
            // the memo's own cursor and then send keys; the others change the document through it.
            std::function<void(QTextCursor &)> edit;
        } edits[] = {
            {"a misspelt word typed",
             [&](QTextCursor &cursor) {
                 cursor.setPosition(middle);
                 cursor.movePosition(QTextCursor::EndOfWord);
                 memo()->setTextCursor(cursor);
                 QTest::keyClicks(memo(), QStringLiteral(" wrold"));
             }},
            {"a letter typed inside a word",
             [&](QTextCursor &cursor) {
                 // Goes to the start of whichever word lies there and one character on, so the
                 // letter lands after the word's first letter and changes the word itself.
                 cursor.setPosition(middle + 40);
                 cursor.movePosition(QTextCursor::StartOfWord);
                 cursor.movePosition(QTextCursor::NextCharacter);
                 memo()->setTextCursor(cursor);
                 QTest::keyClicks(memo(), QStringLiteral("q"));
             }},
            {"two words joined",
             [&](QTextCursor &cursor) {
                 // With the cursor at the start of a word, Backspace removes the character before
                 // it, the space between two words, and the underlines of both have to give way to
                 // that of the joined word.
                 cursor.setPosition(middle + 100);
                 cursor.movePosition(QTextCursor::StartOfWord);
                 memo()->setTextCursor(cursor);
                 QTest::keyClick(memo(), Qt::Key_Backspace);
             }},
            {"a misspelt word split",
             [&](QTextCursor &cursor) {
                 // Three characters into "recieve" the space leaves "rec" and "ieve", so one
                 // underlined range has to be replaced by the results for two words.
                 cursor.setPosition(
                     int(memo()->toPlainText().indexOf(QLatin1String("recieve"), middle)) + 3);
                 cursor.insertText(QStringLiteral(" "));
             }},
            {"a stretch replaced",
             [&](QTextCursor &cursor) {
                 // KeepAnchor selects 50 characters and the insertion replaces them in one change.
                 // The full stop in the new text also starts a new sentence, which matters when
                 // grammar is checked.
                 cursor.setPosition(middle - 300);
                 cursor.setPosition(middle - 250, QTextCursor::KeepAnchor);
                 cursor.insertText(QStringLiteral("teh. And"));
             }},
            {"a long stretch deleted",
             [&](QTextCursor &cursor) {
                 // Takes out 2,000 characters at once; the work must depend on the words around
                 // the gap and not on the length removed, and the marks behind it have to move
                 // back by as much.
                 cursor.setPosition(middle - 3000);
                 cursor.setPosition(middle - 1000, QTextCursor::KeepAnchor);
                 cursor.removeSelectedText();
             }},
            {"a link's address typed into",
             [&](QTextCursor &cursor) {
                 cursor.setPosition(link + 3);
                 cursor.insertText(QStringLiteral("zz"));
             }},
            {"at the start",
             [&](QTextCursor &cursor) {
                 // At the very start there is no word before the edit, and every underline in the
                 // paragraph has to move on by the nine characters inserted.
                 cursor.setPosition(0);
                 cursor.insertText(QStringLiteral("Mispeled "));
             }},
            {"at the end",
             [&](QTextCursor &cursor) {
                 // At the very end there is no text after the edit to limit the stretch to check.
                 cursor.movePosition(QTextCursor::End);
                 cursor.insertText(QStringLiteral(" Finaly"));
             }},
        };
        for (const auto &edit : edits) {
            SCOPED_TRACE(edit.name);
            const qint64 before = highlighter->checkedCharacters();
            QTextCursor cursor(memo()->document());
            edit.edit(cursor);
            // Each edit is checked on the spot, so nothing is drained here before the underlines
            // are compared.
            EXPECT_FALSE(highlighter->hasPendingWork());
            // For edits made with several keys this bounds their sum, six checks for " wrold", and
            // is still a small part of a paragraph of thousands of characters.
            EXPECT_LT(highlighter->checkedCharacters() - before, 600);
            EXPECT_EQ(formats(*memo()->document()), wholeCheck(memo()->toPlainText(), grammar));
        }
        // Undo takes the edits back, underlines and all.
        memo()->undo();
        // Unlike after the edits above, pending work is allowed here and is finished before the
        // comparison.
        drainSlices(*highlighter);
        EXPECT_EQ(formats(*memo()->document()), wholeCheck(memo()->toPlainText(), grammar));
        // Leaves "b", so that the next pass sets its note while another topic is shown and then
        // loads it anew with click(b).
        click(a);
    }
}

// Typing in a long paragraph still being checked in parts goes on with the check from where it
// was, rather than starting the paragraph again.
TEST_F(NotePanelTest, TypingInALongParagraphBeingCheckedKeepsWhatWasChecked)
{
    QString paragraph = longNote();
    paragraph.replace(QLatin1Char('\n'), QLatin1Char(' '));
    b->setNote(paragraph, 1);
    click(b);
    SpellingHighlighter *highlighter = SpellingHighlighter::existingForTextEdit(memo());
    ASSERT_NE(highlighter, nullptr);
    ASSERT_TRUE(highlighter->hasPendingWork());
    // Less than half is checked, which makes sure that the first edit below, 5,000 characters from
    // the end, lies ahead of the check.
    ASSERT_LT(highlighter->checkedCharacters(), paragraph.size() / 2);

    // Beyond the part checked so far, and inside it.
    QTextCursor cursor(memo()->document());
    // The edit near the end comes first; made after the one at 100, its position would have moved
    // by the characters inserted there.
    cursor.setPosition(int(paragraph.size()) - 5000);
    cursor.insertText(QStringLiteral(" wrold"));
    cursor.setPosition(100);
    cursor.insertText(QStringLiteral(" teh"));
    drainSlices(*highlighter);
    // The count runs on over all slices and edits. The two insertions add only ten characters, so
    // the allowance of 100 leaves room to check a few words twice but not to start the paragraph
    // again.
    EXPECT_LT(highlighter->checkedCharacters(), paragraph.size() + 100);
    EXPECT_EQ(formats(*memo()->document()), wholeCheck(memo()->toPlainText(), false));
}

TEST_F(NotePanelTest, TypingAndClickingAnotherTopicIsOneUndoStep)
{
    EXPECT_FALSE(notes->hidden());
    EXPECT_TRUE(notes->enabled());
    EXPECT_TRUE(memo()->isEditable());
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("first"));

    typeAtEnd(QStringLiteral(" line"));
    EXPECT_TRUE(notes->modified());
    EXPECT_EQ(a->note(), QStringLiteral("first")); // nothing written while typing
    EXPECT_EQ(undoSteps(), 0);

    // The click changes the selection, and the pending text is written to "a" before the pane
    // loads "b".
    click(b);
    ASSERT_EQ(map.selectedElement(), b);
    EXPECT_EQ(a->note(), QStringLiteral("first line"));
    EXPECT_EQ(a->noteFormat(), 1u);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("action_edit_note"));
    // The second topic is loaded with a typing undo of its own.
    EXPECT_EQ(memo()->toPlainText(), QString());
    EXPECT_FALSE(notes->modified());
    // If the old typing could still be undone here, undo would bring the text of "a" into the note
    // of "b".
    EXPECT_FALSE(memo()->document()->isUndoAvailable());

    // Clicking back without typing writes nothing.
    click(a);
    EXPECT_EQ(undoSteps(), 1);

    // The node is looked up again by its guid after the undo, rather than relying on the pointer
    // "a" to be the node now in the map.
    const QString guid = a->guid();
    map.undoManager()->undo();
    MindMapNode *restored = map.nodeWithGuid(guid);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->note(), QStringLiteral("first"));
}

TEST_F(NotePanelTest, UndoFromTheMenusTakesBackTypingInTheNote)
{
    typeAtEnd(QStringLiteral("xy"));
    ActionResponder *target = ActionDispatch::targetForAction(Action::undo, memo());
    ASSERT_NE(target, nullptr);
    // Validated before it is performed, as a menu does before it enables its item.
    EXPECT_TRUE(target->validateUserInterfaceItem(UIValidator(Action::undo, 0), nullptr));
    target->performAction(Action::undo, nullptr);
    // Both letters go in one undo, because the text document joins characters typed in a row into
    // one step.
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("first"));
    EXPECT_EQ(undoSteps(), 0);
    // Outside the note the map's undo answers.
    EXPECT_NE(ActionDispatch::targetForAction(Action::undo, view), target);
}

TEST_F(NotePanelTest, AMapCommandCommitsThePendingNoteFirst)
{
    typeAtEnd(QStringLiteral("!"));
    // Calls the map directly, without a click or a change of selection, so the command itself must
    // cause the pending "!" to be written first, as a step of its own below the date.
    map.applyDate(QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
    ASSERT_EQ(undoSteps(), 2);
    EXPECT_EQ(a->note(), QStringLiteral("first!"));
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("action_set_date"));
    map.undoManager()->undo();
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("action_edit_note"));
}

TEST_F(NotePanelTest, LoadsFormatsAndFollowsOutsideChanges)
{
    // Markdown markers show as typed; a rich-markup note shows its formatting.
    map.setSelectedElement(b);
    // "b" is selected and showing, so a note set from outside has to reach the pane without a new
    // selection.
    b->setNote(QStringLiteral("**bold** text"), 0);
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("**bold** text"));
    // In the note this reads \*bold\* text: in format 2 the escaped asterisks are markup and do
    // not show, while the plain asterisks of format 0 above do.
    b->setNote(QStringLiteral("\\*bold\\* text"), 2);
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("bold text"));

    // A bold edit is stored as rich markup; plain text again stores format 1.
    QTextCursor cursor(memo()->document());
    cursor.movePosition(QTextCursor::End);
    memo()->setTextCursor(cursor);
    QTest::keyClicks(memo(), QStringLiteral("!"));
    // Selecting another topic commits the edit; the markers around "bold" must survive, with the
    // "!" stored outside them.
    map.setSelectedElement(theme);
    EXPECT_EQ(b->noteFormat(), 2u);
    EXPECT_EQ(b->note(), QStringLiteral("\\*bold\\* text!"));

    // No topic: empty, disabled, placeholder; an edit that was not committed goes.
    map.dropSelection();
    EXPECT_EQ(memo()->toPlainText(), QString());
    EXPECT_FALSE(notes->enabled());
    EXPECT_FALSE(memo()->isEditable());
    EXPECT_EQ(memo()->placeholder(), localized("note_title"));
}

TEST_F(NotePanelTest, HiddenOrReadOnlyPagesNeitherEditNorCommit)
{
    typeAtEnd(QStringLiteral("x"));
    // The "x" is still pending here. Once the page is hidden, the change of selection below must
    // neither write it to "a" nor record a step.
    inspector->hideInspectorPanel();
    EXPECT_TRUE(notes->hidden());
    EXPECT_FALSE(memo()->isEditable());
    map.setSelectedElement(b);
    EXPECT_EQ(a->note(), QStringLiteral("first"));
    EXPECT_EQ(undoSteps(), 0);

    inspector->showNotePanel();
    EXPECT_EQ(memo()->toPlainText(), QString()); // b is selected now
    // Read-only differs from having no topic: the page stays enabled and only editing is switched
    // off.
    inspector->setReadOnly(true);
    EXPECT_TRUE(notes->enabled());
    EXPECT_FALSE(memo()->isEditable());
    inspector->setReadOnly(false);
    EXPECT_TRUE(memo()->isEditable());
}

TEST_F(NotePanelTest, FontSizeMenuAndDefaultStayInStep)
{
    QMenu menu;
    notes->extendContextMenu(&menu);
    QMenu *sizes = nullptr;
    // The size menu is recognised as the entry that has a submenu, so the test does not depend on
    // its caption or place.
    for (QAction *item : menu.actions()) {
        if (item->menu())
            sizes = item->menu();
    }
    ASSERT_NE(sizes, nullptr);
    QList<int> tags;
    for (QAction *item : sizes->actions())
        tags.append(item->data().toInt());
    EXPECT_EQ(tags, QList<int>({0, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20}));
    // The entry with tag 0 is ticked while no size is stored in the defaults.
    EXPECT_TRUE(sizes->actions().first()->isChecked());

    // Index 9 is the entry for 18, as the list leaves out 17: 0 is at index 0, 9 to 16 are at 1 to
    // 8, then comes 18.
    sizes->actions().at(9)->trigger();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.integerForKey(EmbeddedNotePanelController::NoteFontSizeKey), 18);
    EXPECT_EQ(QTextCursor(memo()->document()).charFormat().fontPointSize(), 18);
    // The size belongs to the pane and not to the note, so changing it must not leave an edit to
    // commit.
    EXPECT_FALSE(notes->modified());

    // The preference page writes the default; the pane follows.
    defaults.setInteger(12, EmbeddedNotePanelController::NoteFontSizeKey);
    EXPECT_EQ(notes->notePanelFontSize(), 12);

    // Read-only: no size menu.
    inspector->setReadOnly(true);
    QMenu readOnlyMenu;
    notes->extendContextMenu(&readOnlyMenu);
    EXPECT_TRUE(readOnlyMenu.actions().isEmpty());
}

TEST_F(NotePanelTest, NoteSheetWritesOnlyOnOk)
{
    // Cancel after typing: nothing written, no undo step.
    auto sheet = std::make_unique<NoteWindowController>(b, &window);
    EXPECT_EQ(sheet->titleLabel()->text(), localized("action_edit_note") + QStringLiteral(" - b"));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->open();
    QTest::keyClicks(sheet->noteEditor()->noteMemo(), QStringLiteral("draft"));
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), 0);
    EXPECT_EQ(b->note(), QString());
    EXPECT_EQ(undoSteps(), 0);

    // OK without typing writes nothing either.
    sheet = std::make_unique<NoteWindowController>(b, &window);
    sheet->open();
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), 1);
    EXPECT_EQ(undoSteps(), 0);

    // OK after typing: the inspector's pending edit first, then the sheet's, one step each.
    typeAtEnd(QStringLiteral("+"));
    sheet = std::make_unique<NoteWindowController>(b, &window);
    sheet->open();
    QTest::keyClicks(sheet->noteEditor()->noteMemo(), QStringLiteral("kept"));
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    EXPECT_EQ(b->note(), QStringLiteral("kept"));
    EXPECT_EQ(a->note(), QStringLiteral("first+"));
    EXPECT_EQ(undoSteps(), 2);
}

namespace {

// Keeps the last answer and counts them all. An empty date is itself an answer, the one Clear
// gives, so only the count tells it from no answer at all.
struct PickRecorder : PopoverDatePickerDelegate
{
    void popoverDatePicked(Popover *, const std::optional<QDate> &date) override
    {
        ++answers;
        picked = date;
    }
    int answers = 0;
    std::optional<QDate> picked;
};

// The centre of a day of the shown month in the calendar's grid.
QPoint dayCell(QCalendarWidget *calendar, int day, QAbstractItemView **view)
{
    *view = calendar->findChild<QTableView *>();
    // Finds the table inside the calendar and hands it back too, because the point is in the
    // coordinates of that table's viewport, where the clicks have to be sent.
    QAbstractItemModel *model = (*view)->model();
    // Days of the neighbouring months fill only the first and last week; the middle of the month
    // appears once.
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 1; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (model->data(cell).toInt() == day)
                return (*view)->visualRect(cell).center();
        }
    }
    // A day that is not in the grid gives the point (0, 0).
    return {};
}

} // namespace

TEST(DatePickerTest, DoubleClickPicksTheDayAndClearAnswersNoDate)
{
    PickRecorder recorder;
    DatePickerViewController picker(&recorder, QDate(2026, 3, 10));
    picker.show();
    QCalendarWidget *calendar = picker.calendar();
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 10));

    QAbstractItemView *grid = nullptr;
    const QPoint cell = dayCell(calendar, 15, &grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(recorder.answers, 0); // a single click only selects
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // The number of answers to a double click is left open; what counts is that there is one and
    // that the last carries the day.
    EXPECT_GE(recorder.answers, 1);
    ASSERT_TRUE(recorder.picked.has_value());
    EXPECT_EQ(*recorder.picked, QDate(2026, 3, 15));

    QPushButton *clear = nullptr;
    for (QPushButton *button : picker.findChildren<QPushButton *>()) {
        if (button->text() == localized("clear_date_caption"))
            clear = button;
    }
    ASSERT_NE(clear, nullptr);
    // Starts the count afresh so that it covers Clear alone. The recorder still holds 15 March, so
    // finding it empty afterwards shows that Clear really answered without a date.
    recorder.answers = 0;
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(recorder.answers, 1);
    EXPECT_FALSE(recorder.picked.has_value());
}
