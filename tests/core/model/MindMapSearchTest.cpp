/*
 * Runs text, checkbox, icon and date searches on a MindMap and compares the matches it reports
 * with expected texts. A MindMapSearchData carries the criteria into setSearchData; the map then
 * fills searchMatches, flags the topics it found and tells the search listener. SearchFixture
 * supplies a map with one theme, a listener that writes to a log, and helpers to add topics and
 * read the matches back as strings. Two further tests work without the fixture: one compares
 * criteria objects with each other, the other searches a chain of 100000 topics.
 */
#include "core/model/ModelFakes.h"

#include "core/model/MindMapSearchData.h"

#include <gtest/gtest.h>

namespace {

struct SearchFixture : ::testing::Test
{
    SearchFixture()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        map.setSearchListener(&listener);
    }
    // The listener is declared after the map and so is destroyed before it; taking it off first
    // leaves the map no pointer to a dead object.
    ~SearchFixture() override { map.setSearchListener(nullptr); }

    MindMapNode *topic(MindMapNode *parent, const QString &text)
    {
        MindMapNode *node = map.addMindMapNodeAsChild(parent, {});
        node->setText(text, 1);
        return node;
    }

    MindMapText *label(CompositeElement *owner, const QString &text)
    {
        MindMapText *added = owner->addLabel();
        added->setText(text, 1);
        return added;
    }

    // The criteria object is gone once this returns, so the map has to work from its own copy when
    // a later edit is matched against the running search.
    void search(quint64 scope, const QString &text = QString())
    {
        MindMapSearchData data(text);
        data.setScope(scope);
        map.setSearchData(&data);
    }

    // Lists the matches in the map's order. The prefix keeps a label apart from a topic with the
    // same text. Whatever is not a topic is cast to MindMapText unchecked, so use this only where
    // the matches can be topics or labels.
    QStringList matchTexts() const
    {
        QStringList texts;
        for (const auto &match : map.searchMatches()) {
            if (match->elementType() == ElementTypeNode)
                texts.append(static_cast<MindMapNode *>(match.get())->textAsPlainText());
            else
                texts.append(QStringLiteral("label:")
                             + static_cast<MindMapText *>(match.get())->displayText().string());
        }
        return texts;
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    CallLog log;
    RecordingSearchListener listener {&log};
};

} // namespace

TEST_F(SearchFixture, TextSearchFindsTextNoteAndLabelsInTreeOrder)
{
    MindMapNode *planning = topic(theme, QStringLiteral("Planning"));
    MindMapNode *noted = topic(theme, QStringLiteral("Budget"));
    noted->setNote(QStringLiteral("we must PLAN ahead"), 1);
    // Added after Budget but placed under Planning, so in tree order its label comes before
    // Budget.
    MindMapNode *other = topic(planning, QStringLiteral("Other"));
    label(other, QStringLiteral("plan b"));
    label(other, QStringLiteral("unrelated"));

    log.clear();
    search(MindMapSearchData::ScopeText, QStringLiteral("PLAN"));

    EXPECT_EQ(matchTexts(), QStringList({"Planning", "label:plan b", "Budget"}));
    EXPECT_FALSE(planning->noteSearchMatch());
    EXPECT_TRUE(noted->noteSearchMatch());
    EXPECT_TRUE(noted->searchMatch());
    EXPECT_FALSE(other->searchMatch());
    EXPECT_EQ(log.count(QStringLiteral("search.changed")), 1);

    // With a second criterion labels never match, and a topic without checkbox fails even when
    // its text matches; its note flag goes too.
    search(MindMapSearchData::ScopeText | MindMapSearchData::ScopeCheckbox, QStringLiteral("plan"));
    EXPECT_TRUE(map.searchMatches().isEmpty());
    EXPECT_FALSE(noted->noteSearchMatch());
    EXPECT_FALSE(noted->searchMatch());
}

TEST_F(SearchFixture, CheckboxAndIconCriteria)
{
    MindMapNode *open = topic(theme, QStringLiteral("open"));
    MindMapNode *done = topic(theme, QStringLiteral("done"));
    // Has no checkbox, so it must stay out of the unchecked result as well.
    topic(theme, QStringLiteral("plain"));
    for (MindMapNode *node : {open, done})
        node->setShowCheckbox(true);
    done->setCheckedState(1);
    done->setIconName(QStringLiteral("flag"));

    MindMapSearchData data;
    data.setScope(MindMapSearchData::ScopeCheckbox);
    data.setCheckboxMode(MindMapSearchData::CheckboxUnchecked);
    map.setSearchData(&data);
    EXPECT_EQ(matchTexts(), QStringList({"open"}));
    // The same object goes in again with another mode. The map must compare it with criteria
    // stored earlier, as comparing the object with itself would show no change and skip the
    // search.
    data.setCheckboxMode(MindMapSearchData::CheckboxChecked);
    map.setSearchData(&data);
    EXPECT_EQ(matchTexts(), QStringList({"done"}));

    data.setScope(MindMapSearchData::ScopeIcon);
    data.setIcon(QStringLiteral("star"));
    map.setSearchData(&data);
    EXPECT_TRUE(map.searchMatches().isEmpty());
    // Mode 1 takes any icon: star is still set, yet done with its flag now matches, where the mode
    // before compared the names.
    data.setIconMode(1);
    map.setSearchData(&data);
    EXPECT_EQ(matchTexts(), QStringList({"done"}));
}

TEST_F(SearchFixture, DateCriteriaCompareDaysAndOrderByDate)
{
    const QDate tenth(2026, 3, 10);
    MindMapNode *late = topic(theme, QStringLiteral("late on the tenth"));
    // Late in the evening, after the noon used as search time below. It still counts as on or
    // before the tenth, because only the day is compared.
    late->setDate(QDateTime(tenth, QTime(23, 30)));
    MindMapNode *early = topic(theme, QStringLiteral("ninth"));
    early->setDate(QDateTime(tenth.addDays(-1), QTime(8, 0)));
    MindMapNode *after = topic(theme, QStringLiteral("eleventh"));
    after->setDate(QDateTime(tenth.addDays(1), QTime(0, 30)));
    MindMapNode *alsoLate = topic(theme, QStringLiteral("also late"));
    // Same moment as the first topic and added later, yet listed before it: equal dates do not
    // keep the order of adding.
    alsoLate->setDate(QDateTime(tenth, QTime(23, 30)));
    topic(theme, QStringLiteral("undated"));
    // A cross-link label never shows up in a date search.
    CrossLink *link = map.addCrossLinkFromSource(late, after);
    ASSERT_NE(link, nullptr);
    label(link, QStringLiteral("eleventh label"));

    struct Case
    {
        // A plain number, so that the last row can pass 7, a mode that is expected to match
        // nothing.
        quint64 mode;
        QStringList expected;
    };
    const QList<Case> cases = {
        {MindMapSearchData::DateOnOrBefore, {"ninth", "also late", "late on the tenth"}},
        {MindMapSearchData::DateSameDay, {"also late", "late on the tenth"}},
        {MindMapSearchData::DateOnOrAfter, {"also late", "late on the tenth", "eleventh"}},
        {MindMapSearchData::DateAny, {"ninth", "also late", "late on the tenth", "eleventh"}},
        {7, {}},
    };
    for (const Case &c : cases) {
        MindMapSearchData data;
        data.setScope(MindMapSearchData::ScopeDate);
        data.setDate(QDateTime(tenth, QTime(12, 0)));
        data.setDateMode(c.mode);
        map.setSearchData(&data);
        EXPECT_EQ(matchTexts(), c.expected) << c.mode;
    }

    // The cross-link label does appear in a text-only search, after the topics.
    search(MindMapSearchData::ScopeText, QStringLiteral("eleventh"));
    EXPECT_EQ(matchTexts(), QStringList({"eleventh", "label:eleventh label"}));
}

TEST_F(SearchFixture, WalkingTheMatchesWrapsAround)
{
    MindMapNode *first = topic(theme, QStringLiteral("match one"));
    // Lies between the two matches. From a selection that is no match, next starts at the first
    // match and previous at the last, whatever the position: next from here gives first, not
    // second.
    MindMapNode *plain = topic(theme, QStringLiteral("plain"));
    MindMapNode *second = topic(theme, QStringLiteral("match two"));
    theme->setCollapsed(true);
    search(MindMapSearchData::ScopeText, QStringLiteral("match"));
    ASSERT_EQ(map.searchMatches().size(), 2);

    map.setSelectedElement(second);
    map.selectNextMatch();
    EXPECT_EQ(map.selectedElement(), first);
    EXPECT_FALSE(theme->collapsed()); // made visible
    map.selectNextMatch();
    EXPECT_EQ(map.selectedElement(), second);

    map.setSelectedElement(plain);
    map.selectPreviousMatch();
    EXPECT_EQ(map.selectedElement(), second);
    map.selectPreviousMatch();
    EXPECT_EQ(map.selectedElement(), first);
    map.selectPreviousMatch();
    EXPECT_EQ(map.selectedElement(), second);
    map.setSelectedElement(plain);
    map.selectNextMatch();
    EXPECT_EQ(map.selectedElement(), first);
}

TEST_F(SearchFixture, UnchangedCriteriaDoNotRecomputeAndNullClearsOnce)
{
    topic(theme, QStringLiteral("x"));
    log.clear();
    map.setSearchData(nullptr); // nothing to clear
    EXPECT_TRUE(log.isEmpty());

    MindMapSearchData data;
    data.setScope(MindMapSearchData::ScopeDate);
    data.setDateMode(MindMapSearchData::DateSameDay);
    data.setDate(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    map.setSearchData(&data);
    EXPECT_TRUE(map.searching());
    log.clear();
    MindMapSearchData same;
    // A separate object with equal criteria: the search is skipped because of the values, not
    // because of the address.
    same.assign(data);
    map.setSearchData(&same);
    EXPECT_TRUE(log.isEmpty());

    map.setSearchData(nullptr);
    EXPECT_FALSE(map.searching());
    EXPECT_EQ(log.count(QStringLiteral("search.changed")), 1);
    EXPECT_TRUE(map.searchMatches().isEmpty());
}

TEST_F(SearchFixture, ChangedTextAndRemovalUpdateTheMatches)
{
    MindMapNode *node = topic(theme, QStringLiteral("alpha"));
    search(MindMapSearchData::ScopeText, QStringLiteral("beta"));
    EXPECT_TRUE(map.searchMatches().isEmpty());
    // No new setSearchData here: the edit alone has to test the topic against the running search.
    node->setText(QStringLiteral("beta"), 1);
    EXPECT_EQ(matchTexts(), QStringList({"beta"}));
    map.removeMindMapNode(node);
    EXPECT_TRUE(map.searchMatches().isEmpty());
}

TEST(MindMapSearchDataTest, EqualityLooksOnlyAtTheCriteriaInScope)
{
    // The text is stored in lower case, by the constructor here and by setSearchText below, which
    // is why Text and TEXT end up equal.
    MindMapSearchData a(QStringLiteral("Text"));
    EXPECT_EQ(a.searchText(), QStringLiteral("text"));
    MindMapSearchData b(QStringLiteral("other"));
    EXPECT_TRUE(a.isEqual(b)); // both empty searches
    a.setScope(MindMapSearchData::ScopeText);
    b.setScope(MindMapSearchData::ScopeText);
    EXPECT_FALSE(a.isEqual(b));
    b.setSearchText(QStringLiteral("TEXT"));
    EXPECT_TRUE(a.isEqual(b));

    a.setScope(MindMapSearchData::ScopeIcon);
    b.setScope(MindMapSearchData::ScopeIcon);
    a.setIcon(QStringLiteral("flag"));
    EXPECT_FALSE(a.isEqual(b));
    a.setIconMode(1);
    b.setIconMode(1);
    EXPECT_TRUE(a.isEqual(b)); // any icon: the name does not count

    a.setScope(MindMapSearchData::ScopeDate);
    b.setScope(MindMapSearchData::ScopeDate);
    a.setDateMode(MindMapSearchData::DateAny);
    b.setDateMode(MindMapSearchData::DateAny);
    // Only a gets a date. With DateAny that is ignored; once the mode is DateSameDay the same two
    // objects differ.
    a.setDate(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(a.isEqual(b));
    a.setDateMode(MindMapSearchData::DateSameDay);
    b.setDateMode(MindMapSearchData::DateSameDay);
    EXPECT_FALSE(a.isEqual(b));

    a.clear();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.dateMode(), MindMapSearchData::DateAny);
    EXPECT_EQ(a.searchText(), QStringLiteral(""));
    EXPECT_FALSE(a.searchText().isNull());
}

TEST(MindMapSearchTest, SearchesAVeryDeepChainWithoutRecursion)
{
    MindMap map;
    const QList<MindMapNode *> chain = addChain(map, 100000);
    // The one match sits at the far end, so the whole chain is walked. One call frame per level
    // could exhaust the stack at this depth.
    chain.constLast()->setText(QStringLiteral("needle"), 1);

    MindMapSearchData data(QStringLiteral("needle"));
    data.setScope(MindMapSearchData::ScopeText);
    map.setSearchData(&data);
    ASSERT_EQ(map.searchMatches().size(), 1);
    EXPECT_EQ(map.searchMatches().constFirst().get(), chain.constLast());
}
