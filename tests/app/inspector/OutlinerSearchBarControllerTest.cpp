/*
 * Drives the Outline page's search bar against a small mind map and checks that its text field,
 * checkbox segments and advanced filters turn into the map's search criteria and matches. The
 * fixture owns the map, the bar and two notification counters; a test works the controls, then
 * reads the map, the counters or the bar's menus. The advanced mode is kept in the shared user
 * defaults, so the fixture removes that key around every test to keep one from changing the start
 * of the next.
 */
#include "app/inspector/outline/OutlinerSearchBarController.h"

#include "app/editor/SegmentedControl.h"
#include "app/inspector/outline/SearchBarContainer.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapSearchData.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A theme with the topics "Buy milk" (checkbox, unchecked, dated today) and "Call Bob"
// (checkbox, checked) and "Notes"; the bar is loaded and enabled as the Outline page does.
class OutlinerSearchBarControllerTest : public ::testing::Test
{
protected:
    OutlinerSearchBarControllerTest()
    {
        // The bar member already exists when this body runs, so the stored mode has to go before
        // the first call of view() below.
        UserDefaults::standardUserDefaults().removeObjectForKey(
            OutlinerSearchBarController::AdvancedSearchDefaultsKey);
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        MindMapNode *theme = map.centralThemes().constFirst().get();
        milk = addChild(map, theme, QStringLiteral("Buy milk"));
        milk->setShowCheckbox(true);
        // The current date is what lets the "Today" filter find this topic; the other two topics
        // have no date.
        milk->setDate(QDateTime::currentDateTime());
        bob = addChild(map, theme, QStringLiteral("Call Bob"));
        bob->setShowCheckbox(true);
        bob->setCheckedState(1);
        addChild(map, theme, QStringLiteral("Notes"));
        bar.view()->resize(300, 60);
        bar.setEnabled(true);
        // No sender is named here, while the next observer names the bar. Both are registered
        // under this fixture, so one removeObserver call takes them off together.
        NotificationCenter::defaultCenter().addObserver(
            this, OutlinerSearchBarController::CancelledNotification, nullptr,
            [this](const Notification &) { ++cancelled; });
        NotificationCenter::defaultCenter().addObserver(
            this, OutlinerSearchBarController::FocusOutlineNotification, &bar,
            [this](const Notification &) { ++focusOutline; });
    }

    ~OutlinerSearchBarControllerTest() override
    {
        // The observers capture this fixture, so they must be gone before its counters are.
        NotificationCenter::defaultCenter().removeObserver(this);
        // The fixture has to delete the view itself. It does so here because the bar member is
        // destroyed only after this body ends.
        delete bar.view();
        UserDefaults::standardUserDefaults().removeObjectForKey(
            OutlinerSearchBarController::AdvancedSearchDefaultsKey);
    }

    // The texts come in the order the map reports its matches, so expectations check order as well
    // as content. The cast is unchecked and relies on the matches being topics, the only elements
    // the fixture adds.
    QStringList matches() const
    {
        QStringList texts;
        for (const auto &element : map.searchMatches())
            texts.append(static_cast<MindMapNode *>(element.get())->textAsPlainText());
        return texts;
    }
    // A click flips the segment, so callers that need a given state compare it first. Segment 0
    // stands for unchecked topics and segment 1 for checked ones.
    void clickSegment(int segment) { bar.checkedModeSegments()->segmentButton(segment)->click(); }

    // Declared before the bar, which takes its address; members are destroyed in reverse order, so
    // the map also outlives the bar.
    MindMap map;
    MindMapNode *milk = nullptr;
    MindMapNode *bob = nullptr;
    OutlinerSearchBarController bar {&map};
    int cancelled = 0;
    int focusOutline = 0;
};

} // namespace

TEST_F(OutlinerSearchBarControllerTest, ControlsBecomeTheMapsCriteria)
{
    struct Case
    {
        const char *text;
        bool unchecked;
        bool checked;
        // The scope adds up the active criteria: 1 for text and 4 for checkboxes, so both together
        // give 5 and none gives 0.
        quint64 scope;
        // Here 1 means unchecked, 2 checked, and 3 either of them.
        quint64 checkboxMode;
        QStringList matches;
    };
    // Criteria narrow each other. In the fifth row "o" occurs in both "Call Bob" and "Notes", but
    // "Notes" has no checkbox, so only "Call Bob" is left. The first row shows that case is
    // ignored.
    const Case cases[] = {
        {"MILK", false, false, 1, 0, {QStringLiteral("Buy milk")}},
        {"", true, false, 4, 1, {QStringLiteral("Buy milk")}},
        {"", false, true, 4, 2, {QStringLiteral("Call Bob")}},
        {"", true, true, 4, 3, {QStringLiteral("Buy milk"), QStringLiteral("Call Bob")}},
        {"o", true, true, 5, 3, {QStringLiteral("Call Bob")}},
        {"", false, false, 0, 0, {}},
    };
    // All rows share one bar, so each starts from the controls the previous row left. Between the
    // second and third row both segments are clicked; between the third and fourth only segment 0
    // is.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // QLineEdit reports textChanged for setText too, so the search follows without simulated
        // typing.
        bar.searchField()->setText(QLatin1String(c.text));
        if (bar.checkedModeSegments()->isSelectedForSegment(0) != c.unchecked)
            clickSegment(0);
        if (bar.checkedModeSegments()->isSelectedForSegment(1) != c.checked)
            clickSegment(1);
        EXPECT_EQ(map.searchData().scope(), c.scope);
        EXPECT_EQ(map.searchData().checkboxMode(), c.checkboxMode);
        EXPECT_EQ(matches(), c.matches);
        EXPECT_EQ(map.searching(), c.scope != 0);
    }
}

TEST_F(OutlinerSearchBarControllerTest, DateAndIconFiltersCountOnlyInAdvancedMode)
{
    EXPECT_FALSE(bar.advancedSearch());
    EXPECT_TRUE(bar.dateFilter()->isHidden());
    // Index 3 is "Today". Both choices are kept by the bar but must not start a search while the
    // advanced mode is off.
    bar.dateFilterSelected(3);
    bar.iconSelected(OutlinerSearchBarController::AnyIconFilter, QImage());
    EXPECT_FALSE(map.searching());

    // Switching applies the chosen filters at once and is remembered.
    bar.toggleAdvancedSearch();
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(
        OutlinerSearchBarController::AdvancedSearchDefaultsKey));
    EXPECT_FALSE(bar.dateFilter()->isHidden());
    EXPECT_EQ(map.searchData().scope(),
              MindMapSearchData::ScopeIcon | MindMapSearchData::ScopeDate);
    EXPECT_EQ(map.searchData().iconMode(), 1u);
    // Choosing no icon drops only the icon criterion; the date filter chosen earlier stays in
    // force.
    bar.iconSelected(QString(), QImage());
    EXPECT_EQ(map.searchData().scope(), MindMapSearchData::ScopeDate);
    EXPECT_EQ(matches(), QStringList {QStringLiteral("Buy milk")});
    // "Today" needs no picker; before and after show it.
    EXPECT_TRUE(bar.datePicker()->isHidden());
    bar.dateFilterSelected(2);
    EXPECT_FALSE(bar.datePicker()->isHidden());

    // A new bar starts in the stored mode; the menus list five dates and the icon choices.
    OutlinerSearchBarController second(&map);
    // The view is built before the mode is read, and deleted by hand while its controller still
    // exists, as in the fixture.
    second.view();
    EXPECT_TRUE(second.advancedSearch());
    delete second.view();
    // The caller owns the menus these two calls return.
    std::unique_ptr<QMenu> dates(bar.dateFilterMenu());
    EXPECT_EQ(dates->actions().size(), 5);
    std::unique_ptr<QMenu> icons(bar.iconFilterMenu());
    EXPECT_EQ(icons->actions().size(), 2);
}

TEST_F(OutlinerSearchBarControllerTest, EscapeClearsASearchBeforeItAsksToClose)
{
    bar.searchField()->setText(QStringLiteral("milk"));
    ASSERT_TRUE(map.searching());
    QTest::keyClick(bar.searchField(), Qt::Key_Escape);
    EXPECT_FALSE(map.searching());
    EXPECT_TRUE(bar.searchField()->text().isEmpty());
    // The first Escape was used up by clearing the text, so no request to close may have been sent
    // yet.
    EXPECT_EQ(cancelled, 0);

    QTest::keyClick(bar.searchField(), Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    // With nothing left to clear, the button asks to close just as Escape does.
    bar.clearButton()->click();
    EXPECT_EQ(cancelled, 2);

    QTest::keyClick(bar.searchField(), Qt::Key_Down);
    EXPECT_EQ(focusOutline, 1);

    // Disabling clears every criterion and the controls.
    clickSegment(1);
    ASSERT_TRUE(map.searching());
    bar.setEnabled(false);
    EXPECT_FALSE(map.searching());
    EXPECT_FALSE(bar.searchField()->isEnabled());
    EXPECT_FALSE(bar.checkedModeSegments()->isSelectedForSegment(1));
}

TEST_F(OutlinerSearchBarControllerTest, SearchesEndedWithReturnAreOfferedAgainInTheSearchMenu)
{
    // Lists only visible items, since the menu holds its recent-search entries even while they are
    // hidden.
    const auto shown = [&] {
        QStringList items;
        for (QAction *item : bar.searchMenu()->actions()) {
            if (item->isVisible())
                items.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        return items;
    };
    // Finds hidden items as well. An item without the property reads as 0 and so matches none of
    // the tags asked for.
    const auto tagged = [&](int tag) {
        QList<QAction *> items;
        for (QAction *item : bar.searchMenu()->actions()) {
            if (item->property("tag").toInt() == tag)
                items.append(item);
        }
        return items;
    };
    ASSERT_EQ(tagged(1000).size(), 2);
    ASSERT_EQ(tagged(1001).size(), 1);
    ASSERT_EQ(tagged(1002).size(), 1);
    const QString advanced = localized("search_menu_advanced_search_mode");
    // Without recent searches only the separator and the advanced mode show.
    EXPECT_EQ(shown(), (QStringList {QStringLiteral("-"), advanced}));

    // Repeating "milk" moves it to the front instead of adding it twice, which leaves milk, bob.
    for (const char *text : {"milk", "bob", "milk"}) {
        bar.searchField()->setText(QLatin1String(text));
        QTest::keyClick(bar.searchField(), Qt::Key_Return);
    }
    // Blank searches are not kept.
    bar.searchField()->setText(QStringLiteral("  "));
    QTest::keyClick(bar.searchField(), Qt::Key_Return);
    EXPECT_EQ(bar.recentSearches(), (QStringList {QStringLiteral("milk"), QStringLiteral("bob")}));
    const QString title = localized("recent_searches_menu_caption");
    const QString clear = localized("action_clear_recent_searches");
    EXPECT_EQ(shown(),
              (QStringList {title, QStringLiteral("milk"), QStringLiteral("bob"),
                            QStringLiteral("-"), clear, QStringLiteral("-"), advanced}));
    EXPECT_FALSE(tagged(1000).constFirst()->isEnabled());

    // Choosing one searches it again.
    bar.searchField()->clear();
    EXPECT_TRUE(matches().isEmpty());
    for (QAction *item : bar.searchMenu()->actions()) {
        if (item->text() == QStringLiteral("bob"))
            item->trigger();
    }
    EXPECT_EQ(bar.searchField()->text(), QStringLiteral("bob"));
    EXPECT_EQ(matches(), QStringList {QStringLiteral("Call Bob")});
    // Choosing an entry counts as a new use, so it moves ahead of "milk".
    EXPECT_EQ(bar.recentSearches().constFirst(), QStringLiteral("bob"));

    // More than ten keep the latest ten; clearing empties the list and hides its items.
    for (int i = 0; i < 12; ++i)
        bar.recordRecentSearch(QStringLiteral("s%1").arg(i));
    // The loop adds s0 to s11 after bob and milk; keeping the latest ten leaves s11 down to s2.
    EXPECT_EQ(bar.recentSearches().size(), OutlinerSearchBarController::MaximumRecents);
    EXPECT_EQ(bar.recentSearches().constFirst(), QStringLiteral("s11"));
    tagged(1002).constFirst()->trigger();
    EXPECT_TRUE(bar.recentSearches().isEmpty());
    EXPECT_EQ(shown(), (QStringList {QStringLiteral("-"), advanced}));
}
