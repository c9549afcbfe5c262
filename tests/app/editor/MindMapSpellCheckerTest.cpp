/*
 * Drives a spelling check over a small mind map and checks which words it finds, in what order,
 * and what it does to the map's text, undo stack, focus mode and messages. A fixture fills a map
 * with known misspellings; each test builds a checker on a fake host and panel, then alternates
 * checkSpelling, which moves to the next mistake, with changeSpelling or ignoreSpelling, which act
 * on the current one. The fakes record what the checker did to them. Expected words depend on the
 * fixture's texts and on the traversal order, so changing a text there shifts results in several
 * tests.
 */
#include "app/editor/text/MindMapSpellChecker.h"

#include "app/editor/text/SpellingPanel.h"
#include "core/model/CommandStepFixture.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"
#include "core/text/TextFormatConverter.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

namespace {

class FakeHost : public MindMapSpellCheckHost
{
public:
    MindMap *spellCheckedMindMap() const override { return map; }
    int autoFocusMode() const override { return mode; }
    void setAutoFocusMode(int newMode) override { mode = newMode; }

    MindMap *map = nullptr;
    // Starts at a value other than the 1 seen during a check, so the tests can tell a restored
    // mode from one that was never put back.
    int mode = 3;
};

class FakePanel : public SpellingPanel
{
public:
    void orderFront() override { visible = true; }
    bool isPanelVisible() const override { return visible; }
    // Passes the close on through panelWillClose, whether the checker or the simulated user closes
    // the panel; the closed-panel test relies on this to end a check.
    void closePanel() override
    {
        visible = false;
        panelWillClose();
    }
    // Keeps every word in order, including the empty one that the first test expects as the last
    // entry once a check has completed.
    void updateSpellingPanelWithMisspelledWord(const QString &word) override { words.append(word); }
    // The user closes the panel.
    void userCloses() { closePanel(); }

    bool visible = false;
    QStringList words;
};

// One checker object serves all tests in the process, and the language is set again on each call.
// It needs an en_US dictionary in the directory below; without one the expected words cannot be
// found.
SpellChecker &englishChecker()
{
    static SpellChecker checker({QStringLiteral("/usr/share/hunspell")});
    checker.setLanguage(QStringLiteral("en_US"));
    return checker;
}

struct SpellCheckFixture : CommandStepFixture
{
    SpellCheckFixture()
        : editor(&editorLog)
    {
        // The feedback center is shared by the whole process, so the destructor has to take this
        // delegate out again.
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        map.setNodeEditor(&editor);
        host.map = &map;
        theme->setText(QStringLiteral("Main"), PlainTextFormat);
        // Topics are looked up by their current text, so after this line the topic is no longer
        // found as "a".
        topic("a")->setText(QStringLiteral("Teh first topic"), PlainTextFormat);
        topic("b")->setText(QStringLiteral("Two erors in one sentance"), PlainTextFormat);
        topic("leaf")->setText(QStringLiteral("A lef"), PlainTextFormat);
        // Found again by text after every reload.
        MindMapNode *b = findTopic(map, QStringLiteral("Two erors in one sentance"));
        b->addLabel()->setText(QStringLiteral("labl"), PlainTextFormat);
        CrossLink *link = addCrossLink(map, theme, b);
        link->addLabel()->setText(QStringLiteral("crosslnk"), PlainTextFormat);
        map.validateElementStates();
    }
    ~SpellCheckFixture() override
    {
        // The editor and the feedback delegate are members of this fixture and are destroyed
        // before the base class, so both pointers are cleared while their targets still exist.
        map.setNodeEditor(nullptr);
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
    }

    // Find Next until the check ends; the words found in order.
    QStringList findAll(MindMapSpellChecker &checker)
    {
        QStringList found;
        // The limit of 20 turns a check that never finishes into a failed comparison instead of a
        // hang; the fixture holds only six mistakes.
        for (int i = 0; i < 20; ++i) {
            checker.checkSpelling();
            if (!checker.isBusy())
                break;
            found.append(checker.misspelled());
        }
        return found;
    }

    QStringList messages() const
    {
        QStringList list;
        for (const auto &item : feedback.shown)
            list.append(item->message());
        return list;
    }

    // Declared before the editor, which takes its address in the constructor, so the log is built
    // first and destroyed last.
    CallLog editorLog;
    RecordingNodeEditor editor;
    RecordingFeedbackDelegate feedback;
    FakeHost host;
    FakePanel panel;
};

} // namespace

TEST_F(SpellCheckFixture, WalksTopicsLabelsAndCrossLinkLabelsInDocumentOrder)
{
    MindMapSpellChecker checker(&host, &panel, &englishChecker());
    const QList<MindMapElement *> elements = checker.collectElements();
    QStringList texts;
    for (MindMapElement *element : elements)
        texts.append(MindMapSpellChecker::checkedText(element));
    // Subtopics come before the next sibling: "A lef" lies under the first topic and so precedes
    // "Two erors". A label follows its own topic, and the cross link's label comes after all
    // topics.
    EXPECT_EQ(texts,
              (QStringList {"Main", "Teh first topic", "A lef", "Two erors in one sentance", "labl",
                            "c", "crosslnk"}));

    // Six words from five texts, because "Two erors in one sentance" gives two.
    EXPECT_EQ(findAll(checker),
              (QStringList {"Teh", "lef", "erors", "sentance", "labl", "crosslnk"}));
    EXPECT_EQ(messages(), QStringList {localized("spell_check_complete")});
    // The found element was selected and centred each time; the focus mode came back.
    EXPECT_EQ(editorLog.count(QStringLiteral("editor.scrollToCenter")), 6);
    EXPECT_EQ(host.mode, 3);
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(panel.words.last(), QString());
}

TEST_F(SpellCheckFixture, ChangesAndIgnoresWithOneUndoStepPerCheck)
{
    MindMapSpellChecker checker(&host, &panel, &englishChecker());
    const qsizetype steps = map.undoManager()->undoCount();
    // Selecting the found topics gives them identities; give them theirs beforehand.
    for (const auto &node : map.nodes())
        node->guid();
    // Must follow the guid calls, so that the snapshot already holds the identities and the
    // comparison after undo sees only text changes.
    settleForSnapshot(map);
    const std::string before = document(false);

    checker.checkSpelling(); // Teh
    EXPECT_EQ(host.mode, 1);
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(map.selectedElement(), checker.currentElement());
    checker.changeSpelling(QStringLiteral("The"));
    checker.checkSpelling(); // lef
    checker.ignoreSpelling();
    checker.checkSpelling(); // erors
    EXPECT_EQ(checker.misspelled(), QStringLiteral("erors"));
    checker.changeSpelling(QStringLiteral("errors"));
    checker.checkSpelling(); // sentance, in the same topic after the longer correction
    // The correction is one character longer, which moves "sentance" from offset 17 to 18; the
    // search has to resume from the end of the new word, not of the old one.
    EXPECT_EQ(checker.misspelled(), QStringLiteral("sentance"));
    checker.changeSpelling(QStringLiteral("sentence"));
    EXPECT_EQ(findAll(checker), (QStringList {"labl", "crosslnk"}));

    EXPECT_NE(findTopic(map, QStringLiteral("The first topic")), nullptr);
    EXPECT_NE(findTopic(map, QStringLiteral("Two errors in one sentence")), nullptr);
    EXPECT_NE(findTopic(map, QStringLiteral("A lef")), nullptr);
    // Three corrections in two topics add a single step, so the one undo below brings back the
    // whole document.
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("action_check_spelling"));
    map.undoManager()->undo();
    EXPECT_EQ(document(false), before);

    // Ignored words count only for their own check.
    MindMapSpellChecker again(&host, &panel, &englishChecker());
    // Both checkers use the same englishChecker, so finding "lef" again shows that the ignored
    // word did not stay behind in it.
    EXPECT_EQ(findAll(again).mid(0, 2), (QStringList {"Teh", "lef"}));
}

TEST_F(SpellCheckFixture, RichTextKeepsItsFormattingAndPlainResultsBecomePlain)
{
    theme->setText(QStringLiteral("\\*Bold\\* wrod"), RichMarkupTextFormat);
    MindMapNode *c = topic("c");
    c->setText(QStringLiteral("\\_Tset\\_ here"), RichMarkupTextFormat);
    MindMapNode *plainRich = topic("A lef");
    plainRich->setText(QStringLiteral("no markup wrod"), RichMarkupTextFormat);
    map.validateElementStates();

    MindMapSpellChecker checker(&host, &panel, &englishChecker());
    checker.checkSpelling();
    ASSERT_EQ(checker.misspelled(), QStringLiteral("wrod"));
    // The range counts characters without the markup: in "Bold wrod" the word starts at 5 and is 4
    // long, while in the marked-up string it starts at 9.
    EXPECT_EQ(checker.correctionRange(), (SpellRange {5, 4}));
    checker.changeSpelling(QStringLiteral("word"));
    EXPECT_EQ(theme->text(), QStringLiteral("\\*Bold\\* word"));
    EXPECT_EQ(theme->textFormat(), quint64(RichMarkupTextFormat));

    // "Teh" is neither changed nor ignored; searching again simply moves past it.
    checker.checkSpelling(); // Teh
    checker.checkSpelling(); // wrod in the topic without formatting
    ASSERT_EQ(checker.currentElement(), plainRich);
    checker.changeSpelling(QStringLiteral("word"));
    EXPECT_EQ(plainRich->text(), QStringLiteral("no markup word"));
    // The text was set as rich markup but carries no formatting, so the correction stores it as
    // plain text.
    EXPECT_EQ(plainRich->textFormat(), quint64(PlainTextFormat));

    // A correction of an underlined word stays underlined.
    for (int i = 0; i < 5 && checker.misspelled() != QStringLiteral("Tset"); ++i)
        checker.checkSpelling();
    // The loop needs four searches to get here, through "erors", "sentance" and "labl", as the
    // topic "c" comes after that label.
    ASSERT_EQ(checker.misspelled(), QStringLiteral("Tset"));
    checker.changeSpelling(QStringLiteral("Test"));
    EXPECT_EQ(c->text(), QStringLiteral("\\_Test\\_ here"));
    EXPECT_EQ(c->textFormat(), quint64(RichMarkupTextFormat));
}

TEST_F(SpellCheckFixture, StopsOrRestartsWhenTheMapChangesUnderneath)
{
    MindMapSpellChecker checker(&host, &panel, &englishChecker());

    // Edited by hand before Change: nothing is replaced, the check ends.
    checker.checkSpelling(); // Teh
    MindMapNode *a = static_cast<MindMapNode *>(checker.currentElement());
    a->setText(QStringLiteral("Different words"), PlainTextFormat);
    // Counted after the manual edit, so the comparison below covers only the refused correction.
    const qsizetype steps = map.undoManager()->undoCount();
    checker.changeSpelling(QStringLiteral("The"));
    EXPECT_EQ(a->text(), QStringLiteral("Different words"));
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
    EXPECT_FALSE(checker.isBusy());
    EXPECT_EQ(host.mode, 3);
    EXPECT_EQ(messages().last(), localized("spell_check_text_modified_while_busy"));

    // Shortened by hand between two searches: the search never starts past the end.
    a->setText(QStringLiteral("Frist and a very long tail of words"), PlainTextFormat);
    checker.checkSpelling();
    ASSERT_EQ(checker.misspelled(), QStringLiteral("Frist"));
    // "Frist" ended at offset 5 and the new text has only 4 characters, so the search goes on to
    // the next topic.
    a->setText(QStringLiteral("Fine"), PlainTextFormat);
    checker.checkSpelling();
    EXPECT_EQ(checker.misspelled(), QStringLiteral("lef"));

    // The found topic deleted: the next Find Next starts again from the first element.
    map.removeMindMapNode(static_cast<MindMapNode *>(checker.currentElement()));
    // This topic lies before the deleted one. Finding its new mistake proves a restart, since a
    // search that merely carried on would reach "erors" first.
    a->setText(QStringLiteral("Frist"), PlainTextFormat);
    checker.checkSpelling();
    EXPECT_EQ(checker.misspelled(), QStringLiteral("Frist"));
    checker.changeSpelling(QStringLiteral("First"));
    EXPECT_EQ(a->text(), QStringLiteral("First"));

    // The view now shows another map: the check follows it and never touches the old one.
    MindMap other(std::make_shared<CustomImageStore>(imagesDir.path()));
    other.newMindMap(QStringLiteral("h"), true, QStringLiteral("Anothr map"));
    host.map = &other;
    // The remembered position belongs to the old map, so "x" is written nowhere and only the
    // message appears; "Anothr" is still there for the next search.
    checker.changeSpelling(QStringLiteral("x"));
    EXPECT_EQ(messages().last(), localized("spell_check_current_position_lost_and_restarting"));
    checker.checkSpelling();
    EXPECT_EQ(checker.misspelled(), QStringLiteral("Anothr"));
    // With no map to check, the next search ends the check and restores the focus mode. It also
    // keeps the host from pointing at the local map once that is destroyed.
    host.map = nullptr;
    checker.checkSpelling();
    EXPECT_FALSE(checker.isBusy());
    EXPECT_EQ(host.mode, 3);
}

TEST_F(SpellCheckFixture, ReadOnlyMapsAndClosedPanels)
{
    MindMapSpellChecker checker(&host, &panel, &englishChecker());
    checker.checkSpelling();
    map.setReadOnly(true);
    checker.changeSpelling(QStringLiteral("The"));
    EXPECT_EQ(messages().last(), localized("spell_check_read_only_mind_map_error"));
    EXPECT_NE(findTopic(map, QStringLiteral("Teh first topic")), nullptr);
    EXPECT_TRUE(checker.isBusy()); // the read-only case does not end the check
    map.setReadOnly(false);

    panel.userCloses();
    EXPECT_FALSE(checker.isBusy());
    EXPECT_EQ(host.mode, 3);
    EXPECT_EQ(checker.currentElement(), nullptr);
    checker.changeSpelling(QStringLiteral("The")); // nothing without a current element
    EXPECT_NE(findTopic(map, QStringLiteral("Teh first topic")), nullptr);

    // A map without mistakes completes at once and leaves the focus mode alone.
    for (MindMapElement *element : checker.collectElements()) {
        // Topics and labels are different classes, each needing its own cast before the text can
        // be set.
        if (element->elementType() == ElementTypeNode)
            static_cast<MindMapNode *>(element)->setText(QStringLiteral("fine"), PlainTextFormat);
        else
            static_cast<MindMapText *>(element)->setText(QStringLiteral("fine"), PlainTextFormat);
    }
    // Drops the earlier read-only message, so the exact list below holds only what this last check
    // reports.
    feedback.shown.clear();
    checker.checkSpelling();
    EXPECT_FALSE(checker.isBusy());
    EXPECT_EQ(messages(), QStringList {localized("spell_check_complete")});
    EXPECT_EQ(host.mode, 3);
}

// Another command between two corrections gets its own step; undoing it keeps the corrections
// made before it and undoes none made after.
TEST_F(SpellCheckFixture, ACommandBetweenCorrectionsKeepsItsOwnUndoStep)
{
    MindMapSpellChecker checker(&host, &panel, &englishChecker());
    const qsizetype steps = map.undoManager()->undoCount();
    checker.checkSpelling(); // Teh
    checker.changeSpelling(QStringLiteral("The"));
    // Opens a step of its own, which ends the grouping of corrections; the next correction then
    // cannot join the step of the first.
    map.prepareUndoableOperation(QStringLiteral("other command"));
    checker.checkSpelling(); // lef
    checker.changeSpelling(QStringLiteral("left"));
    // One step each for "The", the other command and "left". The single undo takes back only
    // "left", so "The" stays and "lef" returns.
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 3);
    map.undoManager()->undo();
    EXPECT_NE(findTopic(map, QStringLiteral("The first topic")), nullptr);
    EXPECT_NE(findTopic(map, QStringLiteral("A lef")), nullptr);
}
