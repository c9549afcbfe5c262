/*
 * Runs a real map editor inside its pane, without the surrounding window, to check the pane's
 * buttons, the search commands and the brainstorming bar that slides in over the map. The fixture
 * builds one small map and hands the same manual clock to editor and pane, so an animation ends
 * when a test moves the clock. The tests open the bar through the fixture, submit text with the
 * Return key, then read the map, the input field and the hint counter kept in the user defaults.
 */
#include "app/window/EditorViewController.h"

#include "app/editor/MindMapEditor.h"
#include "app/inspector/outline/SearchBarContainer.h"
#include "app/window/BrainstormBarViewController.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapSearchData.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A theme "Main" with children "apple" and "pear" in an editor pane of 800 x 600; time comes
// from a manual clock.
class EditorPaneTest : public ::testing::Test
{
protected:
    EditorPaneTest()
    {
        // The bar's hint depends on this stored count, so a value left by an earlier test would
        // change the placeholder text expected below.
        UserDefaults::standardUserDefaults().removeObjectForKey(
            BrainstormBarViewController::HintCounterDefaultsKey);
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        apple = addChild(map, theme, QStringLiteral("apple"));
        pear = addChild(map, theme, QStringLiteral("pear"));
        map.setSelectedElement(theme);
        map.validateElementStates();
        editor->setClock(&clock);
        editor->setMindMap(&map);
        pane.resize(800, 600);
        pane.show();
    }

    ~EditorPaneTest() override
    {
        // Runs before the members are destroyed, so the editor lets go of the map while both still
        // exist.
        editor->setMindMap(nullptr);
        UserDefaults::standardUserDefaults().removeObjectForKey(
            BrainstormBarViewController::HintCounterDefaultsKey);
    }

    BrainstormBarViewController *showBar()
    {
        pane.showBrainstormbar();
        // Time stands still until the clock is moved. Going a little past the duration lets the
        // slide-in end before the caller reads geometry or focus.
        clock.advance(BrainstormBarViewController::AnimationDuration + 0.05);
        return pane.brainstormBarController();
    }
    void type(BrainstormBarViewController *bar, const QString &text)
    {
        bar->inputField()->setText(text);
        QTest::keyClick(bar->inputField(), Qt::Key_Return);
    }
    QStringList childTexts() const
    {
        QStringList texts;
        for (const auto &child : theme->children())
            texts.append(child->textAsPlainText());
        return texts;
    }

    ManualClock clock;
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *apple = nullptr;
    MindMapNode *pear = nullptr;
    // A plain pointer, because the pane becomes the editor's parent widget and Qt deletes children
    // with their parent. It stands before the pane, whose initialiser uses it.
    MindMapEditor *editor = new MindMapEditor;
    // Declared last and so destroyed first, while the clock and the map it works with are still
    // alive.
    EditorViewController pane {editor, &clock};
};

} // namespace

TEST_F(EditorPaneTest, PaneHoldsTheMapAndItsButtonsAndFindsMatches)
{
    EXPECT_EQ(pane.mindMapEditor(), editor);
    EXPECT_EQ(editor->parentWidget(), &pane);
    EXPECT_TRUE(pane.nextSlideButton()->isHidden());
    EXPECT_TRUE(pane.previousSlideButton()->isHidden());
    EXPECT_EQ(pane.nextSlideButton()->toolTip(), localized("action_next_slide"));
    EXPECT_FALSE(pane.fullscreenButton()->isHidden());
    // The full-screen button sits wholly inside the pane's bottom-right corner, over the map.
    const QRect corner = pane.fullscreenButton()->geometry();
    EXPECT_TRUE(pane.rect().contains(corner));
    EXPECT_GT(corner.left(), pane.width() / 2);
    EXPECT_GT(corner.top(), pane.height() / 2);
    // childAt() returns the topmost child at a point, so this fails if the editor is stacked above
    // the button, even when the geometry is right.
    EXPECT_EQ(pane.childAt(corner.center()), pane.fullscreenButton());

    // Find next and previous are enabled only with matches; brainstorming only when writable.
    const auto enabled = [this](const char *action) {
        return pane.validateUserInterfaceItem(UIValidator(QLatin1String(action), 0), nullptr);
    };
    EXPECT_FALSE(enabled("findNext:"));
    EXPECT_FALSE(enabled("findPrevious:"));
    EXPECT_TRUE(enabled("showBrainstormBar:"));
    editor->setReadOnly(true);
    EXPECT_FALSE(enabled("showBrainstormBar:"));
    editor->setReadOnly(false);

    // Next and previous walk the map's matches.
    MindMapSearchData search(QStringLiteral("p"));
    // The letter "p" occurs in "apple" and "pear" but not in "Main", which gives the two matches
    // expected below.
    search.setScope(MindMapSearchData::ScopeText);
    map.setSearchData(&search);
    ASSERT_EQ(map.searchMatches().size(), 2);
    EXPECT_TRUE(enabled("findNext:"));
    EXPECT_TRUE(enabled("findPrevious:"));
    pane.findNext();
    // Which topic comes first is left open: with two matches, one more step must reach the other
    // and a step back must return here.
    const MindMapElement *first = map.selectedElement();
    pane.findNext();
    EXPECT_NE(map.selectedElement(), first);
    pane.findPrevious();
    EXPECT_EQ(map.selectedElement(), first);
}

TEST_F(EditorPaneTest, BrainstormedTopicsAreAddedShownAndCounted)
{
    BrainstormBarViewController *bar = showBar();
    ASSERT_TRUE(bar && bar->isShown());
    QWidget *view = bar->view();
    EXPECT_EQ(view->parentWidget(), editor);
    // QRect::right() is left + width - 1, so a bar flush with the editor's right edge ends at
    // width() - 1.
    EXPECT_EQ(view->geometry().right(), editor->width() - 1);
    EXPECT_EQ(view->size(), bar->brainstormBarSize());
    EXPECT_EQ(bar->inputField()->placeholderText(), localized("brainstorm_bar_hint_long"));

    // Blank text adds nothing; each entry becomes a selected topic and clears the field.
    const qsizetype before = map.nodes().size();
    type(bar, QStringLiteral(" \n\t "));
    EXPECT_EQ(map.nodes().size(), before);
    const QStringList ideas
        = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
           QStringLiteral("four"), QStringLiteral("five")};
    for (const QString &idea : ideas) {
        // Blanks in front and the line break behind must be trimmed: "  one\n" becomes the topic
        // "one".
        type(bar, QStringLiteral("  ") + idea + QStringLiteral("\n"));
        ASSERT_TRUE(map.selectedElement());
        EXPECT_EQ(static_cast<MindMapNode *>(map.selectedElement())->textAsPlainText(), idea);
        EXPECT_TRUE(bar->inputField()->text().isEmpty());
    }
    EXPECT_EQ(map.nodes().size(), before + ideas.size());

    // The hint turns short after four topics; the stored count stops at four and stays.
    EXPECT_EQ(bar->hintCounter(), 4);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(
                  BrainstormBarViewController::HintCounterDefaultsKey),
              4);
    EXPECT_EQ(bar->inputField()->placeholderText(), localized("brainstorm_bar_hint_condensed"));
    bar->setHintCounter(2);
    EXPECT_EQ(bar->hintCounter(), 4);
    // A second controller shares the editor and the defaults with the first but not its counter,
    // so the short hint here must come from the stored count.
    BrainstormBarViewController later(editor, &clock);
    EXPECT_EQ(later.view() != nullptr, true);
    EXPECT_EQ(later.inputField()->placeholderText(), localized("brainstorm_bar_hint_condensed"));

    // A read-only map takes nothing and keeps the text in the field.
    map.setReadOnly(true);
    const qsizetype count = map.nodes().size();
    type(bar, QStringLiteral("six"));
    EXPECT_EQ(map.nodes().size(), count);
    EXPECT_EQ(bar->inputField()->text(), QStringLiteral("six"));
}

TEST_F(EditorPaneTest, EscapeClearsTheTextThenClosesTheBar)
{
    BrainstormBarViewController *bar = showBar();
    // A widget has the keyboard focus only while its window is active, and the hasFocus() checks
    // below depend on that.
    QApplication::setActiveWindow(&pane);
    bar->inputField()->setText(QStringLiteral("half a thought"));
    QTest::keyClick(bar->inputField(), Qt::Key_Escape);
    EXPECT_TRUE(bar->inputField()->text().isEmpty());
    EXPECT_TRUE(bar->isShown());

    QTest::keyClick(bar->inputField(), Qt::Key_Escape);
    clock.advance(BrainstormBarViewController::AnimationDuration + 0.05);
    EXPECT_FALSE(bar->isShown());
    EXPECT_TRUE(editor->hasFocus());

    // Showing again slides it in with an empty field; showing while shown only focuses it.
    bar = showBar();
    EXPECT_TRUE(bar->isShown());
    EXPECT_EQ(bar->view()->size(), bar->brainstormBarSize());
    bar->inputField()->setText(QStringLiteral("kept"));
    editor->setFocus();
    pane.showBrainstormbar();
    // Opening the bar anew would have emptied the field, so the surviving text shows that the call
    // did not restart it.
    EXPECT_EQ(bar->inputField()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(bar->inputField()->hasFocus());

    pane.hideBrainstormbar();
    clock.advance(BrainstormBarViewController::AnimationDuration + 0.05);
    EXPECT_FALSE(bar->isShown());
}
