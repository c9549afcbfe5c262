/*
 * Checks the triple of mode, direction and flow that describes a node's layout: the values a mode
 * brings by itself, the conversion to and from a single legacy direction number, and the round
 * trip through user defaults. The conversions are table driven, with a mode and the exact result
 * it must give in each row. The tests of saved values work on the shared standard UserDefaults, so
 * they run in a fixture that removes their keys before and after the test body.
 */
#include "core/geometry/NodeLayoutParams.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

// Found by argument-dependent lookup, so it lives in the class's (global) namespace.
[[maybe_unused]] static void PrintTo(const NodeLayoutParams &params, std::ostream *os)
{
    *os << "(" << params.mode() << ", " << params.direction() << ", " << params.flow() << ")";
}

namespace {

// A key is one of these prefixes followed by LayoutMode, LayoutDirection or LayoutFlow, so clear()
// removes nine keys. A prefix used by a test but absent here would leak its saved values into
// later tests.
const QStringList prefixes {QStringLiteral("NewMindMap."), QStringLiteral("ImportMindMap."),
                            QStringLiteral("CentralTheme.")};

class NodeLayoutParamsDefaults : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Removes the keys instead of storing blanks, because a missing mode and an unreadable one
    // give different results.
    static void clear()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const QString &prefix : prefixes) {
            for (const char *key : {"LayoutMode", "LayoutDirection", "LayoutFlow"})
                defaults.removeObjectForKey(prefix + QLatin1String(key));
        }
    }
};

// createWithNode() takes this unrelated local type, so it asks for no node base class, just these
// three accessors. The values differ from one another so that swapped fields would show.
struct FakeNode
{
    LayoutMode layoutMode() const { return 4; }
    LayoutDirection layoutDirection() const { return 5; }
    LayoutFlow layoutFlow() const { return 1; }
};

} // namespace

TEST(NodeLayoutParams, ConstructionAndAutoLayout)
{
    EXPECT_EQ(NodeLayoutParams(), NodeLayoutParams(0, 0, 0));
    // Given a mode alone, the constructor fills in that mode's own direction and flow, such as 8
    // and 3 for mode 6. Modes 9 and -3 are kept as they are and get zeros.
    EXPECT_EQ(NodeLayoutParams(6), NodeLayoutParams(6, 8, 3));
    EXPECT_EQ(NodeLayoutParams(1), NodeLayoutParams(1, 6, 0));
    EXPECT_EQ(NodeLayoutParams(9), NodeLayoutParams(9, 0, 0));
    EXPECT_EQ(NodeLayoutParams(-3), NodeLayoutParams(-3, 0, 0));
    // Explicit values are stored without a range check.
    EXPECT_EQ(NodeLayoutParams(3, 42, 17).direction(), 42);
    EXPECT_EQ(NodeLayoutParams::createWithNode(FakeNode()), NodeLayoutParams(4, 5, 1));

    EXPECT_FALSE(NodeLayoutParams(0).isAutoLayout());
    EXPECT_FALSE(NodeLayoutParams(1).isAutoLayout());
    EXPECT_TRUE(NodeLayoutParams(2).isAutoLayout());
    EXPECT_TRUE(NodeLayoutParams(9).isAutoLayout());
}

TEST(NodeLayoutParams, LegacyDirectionsConvertToTriples)
{
    struct Case
    {
        LayoutMode mode;
        LegacyLayoutDirection legacy;
        NodeLayoutParams expected;
    };
    // A legacy number without a meaning of its own in a mode gives the mode's default: in mode 6
    // both 0 and 1 become direction 8, flow 3. The same number can differ between modes: 3 gives
    // direction 0 in mode 2 but 4 in mode 3.
    const Case cases[] = {
        {0, 5, {0, 0, 0}}, {1, 2, {1, 6, 0}}, {2, 0, {2, 0, 0}}, {2, 1, {2, 3, 0}},
        {2, 2, {2, 2, 0}}, {2, 8, {2, 6, 0}}, {2, 3, {2, 0, 0}}, {3, 3, {3, 4, 0}},
        {3, 6, {3, 5, 0}}, {3, 8, {3, 6, 0}}, {3, 1, {3, 0, 0}}, {4, 0, {4, 0, 3}},
        {4, 1, {4, 0, 2}}, {4, 4, {4, 4, 3}}, {4, 5, {4, 4, 2}}, {4, 6, {4, 0, 3}},
        {5, 0, {5, 0, 3}}, {5, 3, {5, 4, 3}}, {5, 5, {5, 4, 2}}, {5, 7, {5, 0, 2}},
        {6, 0, {6, 8, 3}}, {6, 2, {6, 7, 3}}, {6, 3, {6, 4, 3}}, {6, 6, {6, 5, 2}},
        {6, 1, {6, 8, 3}}, {7, 3, {7, 0, 0}}, {8, 1, {8, 5, 3}}, {9, 1, {9, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.legacy);
        EXPECT_EQ(NodeLayoutParams::createModeDirection1(c.mode, c.legacy), c.expected);
        // Starts from a direction and flow that no row expects together, so a field that
        // setLayoutMode() left untouched would fail the comparison.
        NodeLayoutParams params(3, 9, 4);
        params.setLayoutMode(c.mode, c.legacy);
        EXPECT_EQ(params, c.expected);
    }
}

TEST(NodeLayoutParams, TriplesConvertToLegacyDirections)
{
    struct Case
    {
        NodeLayoutParams params;
        LegacyLayoutDirection expected;
    };
    // This is not the inverse of the table above. In mode 4, legacy 4 becomes {4, 4, 3}, which
    // converts back to 0, while legacy 5 becomes {4, 4, 2} and does come back as 5.
    const Case cases[] = {
        {{0, 4, 2}, 0}, {{1, 6, 0}, 0}, {{7, 9, 4}, 0}, {{8, 0, 0}, 6},  {{2, 2, 0}, 2},
        {{2, 3, 0}, 1}, {{2, 6, 0}, 8}, {{2, 1, 0}, 0}, {{3, 4, 0}, 3},  {{3, 5, 0}, 6},
        {{3, 6, 0}, 8}, {{3, 0, 0}, 0}, {{4, 4, 2}, 5}, {{4, 0, 2}, 1},  {{4, 4, 1}, 4},
        {{4, 0, 1}, 2}, {{4, 4, 3}, 0}, {{5, 4, 2}, 5}, {{5, 4, 3}, 3},  {{5, 5, 2}, 7},
        {{5, 5, 3}, 6}, {{5, 0, 3}, 6}, {{6, 4, 3}, 3}, {{6, 5, 2}, 6},  {{6, 7, 3}, 2},
        {{6, 8, 3}, 0}, {{6, 2, 3}, 0}, {{9, 4, 2}, 0}, {{-1, 4, 2}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.params));
        EXPECT_EQ(c.params.getLayoutDirection1(), c.expected);
    }
}

TEST_F(NodeLayoutParamsDefaults, FallbacksWhenNothingIsSaved)
{
    EXPECT_EQ(NodeLayoutParams::getNewMindMapLayoutParams(), NodeLayoutParams(2, 0, 0));
    EXPECT_EQ(NodeLayoutParams::getImportMindMapLayoutParams(), NodeLayoutParams(2, 0, 0));
    EXPECT_EQ(NodeLayoutParams::getCentralThemeLayoutParams(), NodeLayoutParams(0, 0, 0));
    // The lookup by prefix reports that nothing is saved; the three named getters are what put a
    // fallback in its place.
    EXPECT_FALSE(NodeLayoutParams::getDefaultLayoutParams(QStringLiteral("NewMindMap.")));
}

TEST_F(NodeLayoutParamsDefaults, SavedTriplesAreFileStringsAndReadBack)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    NodeLayoutParams::saveCentralThemeLayoutParams(NodeLayoutParams(7, 9, 4));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("CentralTheme.LayoutMode")), u"radial");
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("CentralTheme.LayoutDirection")),
              u"equal-angles");
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("CentralTheme.LayoutFlow")), u"compact");
    EXPECT_EQ(NodeLayoutParams::getCentralThemeLayoutParams(), NodeLayoutParams(7, 9, 4));

    NodeLayoutParams::saveNewMindMapLayoutParams(NodeLayoutParams(4, 4, 2));
    NodeLayoutParams::saveImportMindMapLayoutParams(NodeLayoutParams(8, 5, 1));
    // Read after both saves, so the second prefix must not have overwritten the first.
    EXPECT_EQ(NodeLayoutParams::getNewMindMapLayoutParams(), NodeLayoutParams(4, 4, 2));
    EXPECT_EQ(NodeLayoutParams::getImportMindMapLayoutParams(), NodeLayoutParams(8, 5, 1));

    // A mode without a file string removes the mode key, so the fallback answers again.
    NodeLayoutParams::saveCentralThemeLayoutParams(NodeLayoutParams(9, 2, 1));
    EXPECT_FALSE(defaults.hasUserValue(QStringLiteral("CentralTheme.LayoutMode")));
    // The fallback is a whole triple: direction 2 and flow 1 from that save do not show in it.
    EXPECT_EQ(NodeLayoutParams::getCentralThemeLayoutParams(), NodeLayoutParams(0, 0, 0));
}

TEST_F(NodeLayoutParamsDefaults, UnreadableSavedValuesFallBackPerMode)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    struct Case
    {
        const char *mode;
        const char *direction;
        const char *flow;
        NodeLayoutParams expected;
    };
    // A mode that is present but unreadable gives mode 0, not the import fallback of 2, and a
    // readable direction and flow still count beside it: "left" and "rtl" give 3 and 2. Missing
    // parts come from the mode read, so "LIST" alone, accepted in capitals, gives {4, 0, 3}.
    const Case cases[] = {
        {"bogus", nullptr, nullptr, {0, 0, 0}},  {"bogus", "left", "rtl", {0, 3, 2}},
        {"LIST", nullptr, nullptr, {4, 0, 3}},   {"h-linear", "up", "", {6, 8, 3}},
        {"matrix", "", "x", {8, 5, 3}},          {"free", nullptr, nullptr, {1, 6, 0}},
        {"radial", nullptr, nullptr, {7, 0, 0}}, {"", nullptr, nullptr, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Clears what the previous row saved. Without it the "LIST" row, which sets no direction,
        // would still read "left" from the row before.
        TearDown();
        defaults.setString(QLatin1String(c.mode), QStringLiteral("ImportMindMap.LayoutMode"));
        // A null entry leaves the key unset, which is a different case from saving text that
        // cannot be read.
        if (c.direction)
            defaults.setString(QLatin1String(c.direction),
                               QStringLiteral("ImportMindMap.LayoutDirection"));
        if (c.flow)
            defaults.setString(QLatin1String(c.flow), QStringLiteral("ImportMindMap.LayoutFlow"));
        EXPECT_EQ(NodeLayoutParams::getImportMindMapLayoutParams(), c.expected);
    }
}
