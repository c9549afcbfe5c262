/*
 * Checks the conversion of layout modes, directions and flows between numbers and their file
 * strings, along with their defaults, image names and display names. The numbers are plain
 * integers, so nothing but these functions guards against values out of range. Each group
 * therefore tests valid values and values just beyond them, and tells null strings from empty ones
 * where the difference counts.
 */
#include "core/geometry/LayoutModes.h"

#include <gtest/gtest.h>

TEST(LayoutModes, FileStringsRoundTripAndOutOfRangeValues)
{
    // In these tables the position of a string is its numeric value, so the order matters. This
    // one needs highLayoutMode + 1 entries, or the loop would read past its end.
    const char *modes[] = {"parent",          "free",   "strict-horizontal",
                           "strict-vertical", "list",   "top-down",
                           "h-linear",        "radial", "matrix"};
    for (LayoutMode mode = 0; mode <= highLayoutMode; ++mode) {
        EXPECT_EQ(layoutModeToString(mode), QLatin1String(modes[mode]));
        // "parent" is not searched, so it reads as the no-match result 0 as well.
        EXPECT_EQ(stringToLayoutMode(layoutModeToString(mode).toUpper()), mode);
    }
    const char *directions[] = {"auto",        "auto-cw",     "right",
                                "left",        "top",         "bottom",
                                "manual",      "alternating", "alternating-compact",
                                "equal-angles"};
    for (LayoutDirection direction = 0; direction < 10; ++direction) {
        EXPECT_EQ(layoutDirection2ToString(direction), QLatin1String(directions[direction]));
        // The fallback 99 is no valid value, so a failed look-up cannot pass for a match: "auto"
        // must really be found to give 0.
        EXPECT_EQ(stringToLayoutDirection2(QLatin1String(directions[direction]), 99), direction);
    }
    const char *flows[] = {"default", "ltr", "rtl", "auto", "compact"};
    for (LayoutFlow flow = 0; flow < 5; ++flow) {
        EXPECT_EQ(layoutFlowToString(flow), QLatin1String(flows[flow]));
        EXPECT_EQ(stringToLayoutFlow(QLatin1String(flows[flow]), 99), flow);
    }
    const char *legacy[]
        = {"auto", "left", "right", "top", "top-ltr", "top-rtl", "bottom", "bottom-rtl", "manual"};
    for (LegacyLayoutDirection direction = 0; direction < 9; ++direction) {
        EXPECT_EQ(layoutDirection1ToString(direction), QLatin1String(legacy[direction]));
        EXPECT_EQ(stringToLayoutDirection1(QLatin1String(legacy[direction]), 99), direction);
    }

    // A missing mode string is null (removes a saved key); the others are empty strings.
    EXPECT_TRUE(layoutModeToString(9).isNull());
    EXPECT_TRUE(layoutModeToString(-1).isNull());
    for (const QString &text : {layoutDirection2ToString(10), layoutDirection2ToString(-1),
                                layoutFlowToString(5), layoutDirection1ToString(9)}) {
        EXPECT_TRUE(text.isEmpty());
        EXPECT_FALSE(text.isNull());
    }
    // Mode 0 is known but has no image name, so it gives an empty string; null is left for a mode
    // out of range.
    EXPECT_FALSE(layoutModeImageName(0).isNull());
    EXPECT_TRUE(layoutModeImageName(0).isEmpty());
    EXPECT_EQ(layoutModeImageName(6), QLatin1String("layout_h_linear"));
    EXPECT_TRUE(layoutModeImageName(9).isNull());
}

TEST(LayoutModes, LookUpsIgnoreCaseAndFallBackToTheDefault)
{
    EXPECT_EQ(stringToLayoutMode(QStringLiteral("STRICT-HORIZONTAL")), 2);
    EXPECT_EQ(stringToLayoutMode(QStringLiteral("parent")), 0);
    EXPECT_EQ(stringToLayoutMode(QString()), 0);
    EXPECT_EQ(stringToLayoutMode(QStringLiteral("")), 0);
    // The text is not trimmed, so the trailing space prevents a match.
    EXPECT_EQ(stringToLayoutMode(QStringLiteral("free ")), 0);

    EXPECT_EQ(stringToLayoutDirection2(QStringLiteral("AUTO-CW"), 5), 1);
    // Unlike the mode look-up, the caller chooses the result for unknown, null or empty text.
    EXPECT_EQ(stringToLayoutDirection2(QStringLiteral("sideways"), 5), 5);
    EXPECT_EQ(stringToLayoutDirection2(QString(), 5), 5);
    EXPECT_EQ(stringToLayoutFlow(QStringLiteral("Compact"), 0), 4u);
    EXPECT_EQ(stringToLayoutFlow(QStringLiteral("none"), 3), 3u);
    EXPECT_EQ(stringToLayoutDirection1(QStringLiteral("Bottom-RTL"), 0), 7u);
    EXPECT_EQ(stringToLayoutDirection1(QStringLiteral(""), 8), 8u);
}

TEST(LayoutModes, DefaultsPerMode)
{
    struct Case
    {
        LayoutMode mode;
        LayoutDirection direction;
        LayoutFlow flow;
        LegacyLayoutDirection legacy;
    };
    // The numbers are positions in the string tables of the first test: mode 5 (top-down) has
    // direction 0 (auto), flow 3 (auto) and legacy direction 6 (bottom). The two direction schemes
    // differ in numbering, so for mode 8 "bottom" is 5 in one and 6 in the other. The out-of-range
    // modes -1 and 9 get 0 throughout.
    const Case cases[]
        = {{-1, 0, 0, 0}, {0, 0, 0, 0}, {1, 6, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 3, 0},
           {5, 0, 3, 6},  {6, 8, 3, 0}, {7, 0, 0, 0}, {8, 5, 3, 6}, {9, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(defaultLayoutDirection2(c.mode), c.direction);
        EXPECT_EQ(defaultLayoutFlow(c.mode), c.flow);
        EXPECT_EQ(defaultLayoutDirection1(c.mode), c.legacy);
    }
}

TEST(LayoutModes, DisplayNamesAreEmptyOutOfRange)
{
    // The wording depends on the language, so only the presence of a name is checked, here for the
    // last valid mode and direction.
    EXPECT_FALSE(localizedLayoutModeName(8).isEmpty());
    EXPECT_FALSE(localizedLayoutDirectionName(9).isEmpty());
    EXPECT_FALSE(localizedLayoutFlowName(0).isEmpty());
    EXPECT_TRUE(localizedLayoutModeName(9).isEmpty());
    EXPECT_TRUE(localizedLayoutModeName(-1).isEmpty());
    EXPECT_TRUE(localizedLayoutDirectionName(10).isEmpty());
    EXPECT_TRUE(localizedLayoutFlowName(5).isEmpty());
}
