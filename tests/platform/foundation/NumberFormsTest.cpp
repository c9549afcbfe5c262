/*
 * Checks how numbers are written and read in forms that must not depend on the locale. The general
 * checks run twice, before and after a German locale is set up, because a decimal comma would
 * corrupt stored values. Two rounding rules are covered: formatFixed rounds an exact half to the
 * even digit, while hundredthsToChars sends each half upwards.
 */
#include "platform/foundation/NumberForms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cmath>
#include <string>

namespace {

// Kept apart from the test so that the same expectations can be repeated under another locale.
void checkFormsAndParses()
{
    // 0.125 and 0.375 are exact in binary, so they are true halves: they go to the even digits,
    // 0.12 and 0.38. A negative value that rounds to zero keeps its sign.
    struct Fixed
    {
        double value;
        int decimals;
        const char *expected;
    } fixed[] = {
        {2.5, 2, "2.50"},       {-0.004, 2, "-0.00"},  {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},     {1234567.891, 2, "1234567.89"},
        {0.0, 6, "0.000000"},   {-1.5, 0, "-2"},        {1e21, 2, "1000000000000000000000.00"},
    };
    for (const Fixed &f : fixed)
        EXPECT_EQ(formatFixed(f.value, f.decimals), QString::fromLatin1(f.expected)) << f.value;

    // The smallest 64-bit value is written as a subtraction because 9223372036854775808 does not
    // fit a signed literal before the minus is applied.
    EXPECT_EQ(formatInteger(-9223372036854775807LL - 1), QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(formatInteger(42), QStringLiteral("42"));
    EXPECT_EQ(formatShortest(0.1), QStringLiteral("0.1"));

    EXPECT_EQ(parseLeadingDouble(u"  12.5abc"), 12.5);
    EXPECT_EQ(parseLeadingDouble(u"-3,5"), -3.0); // a comma is never a decimal point
    EXPECT_EQ(parseLeadingDouble(u"+.5"), 0.5);
    EXPECT_EQ(parseLeadingDouble(u"1e3x"), 1000.0);
}

} // namespace

TEST(NumberForms, FixedAndIntegerFormsAreCorrectlyRoundedAndLocaleFree)
{
    checkFormsAndParses();
    // The locale object must live until the second run ends.
    GermanLocale german;
    checkFormsAndParses();
}

TEST(NumberForms, LeadingIntegerReadsLikeStrtol)
{
    // Reading skips leading white space, takes one sign and stops at the first character that is
    // not a digit. No digits give no value, so "- 1" fails, while numbers out of range are clamped
    // to the nearest limit.
    struct Case
    {
        const char16_t *text;
        std::optional<qint64> expected;
    } cases[] = {
        {u"42", 42},
        {u"  -17px", -17},
        {u"+8", 8},
        {u"\t\n 3", 3},
        {u"12.9", 12},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"-", std::nullopt},
        {u"- 1", std::nullopt},
        {u"99999999999999999999", std::numeric_limits<qint64>::max()},
        {u"-99999999999999999999", std::numeric_limits<qint64>::min()},
        {u"-9223372036854775808", std::numeric_limits<qint64>::min()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseLeadingInteger(c.text), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(NumberForms, LeadingDoubleRejectsNonNumbersAndHandlesRangeLikeStrtod)
{
    EXPECT_FALSE(parseLeadingDouble(u"").has_value());
    EXPECT_FALSE(parseLeadingDouble(u"x1").has_value());
    EXPECT_FALSE(parseLeadingDouble(u"--1").has_value());
    EXPECT_FALSE(parseLeadingDouble(u".").has_value());
    // Out of range is not a failure here: too large gives infinity and too small gives zero.
    EXPECT_TRUE(std::isinf(*parseLeadingDouble(u"1e999")));
    EXPECT_EQ(*parseLeadingDouble(u"1e-999"), 0.0);
    EXPECT_TRUE(std::isnan(*parseLeadingDouble(u"nan")));
}

// Two computations of one location that differ in their last bits write the same hundredths, and
// topics moved together onto half hundredths keep their distances: every half goes up. A value
// just clear of a half rounds as before.
TEST(NumberForms, HalfHundredthsGoUpWhateverTheirLastBits)
{
    // Up means towards positive infinity, so -0.125 becomes -0.12 but 0.125 becomes 0.13. 1.005 is
    // stored slightly below the half and still gives 1.01, whereas 0.01499999 is clearly below it
    // and gives 0.01.
    const struct
    {
        double value;
        const char *expected;
    } cases[] = {
        {-226.02499999999986, "-226.02"},
        {-226.02500000000001, "-226.02"},
        {-231.26499999999999, "-231.26"},
        {-117.77499999999998, "-117.77"},
        {1.015, "1.02"},
        {1.005, "1.01"},
        {-0.005, "-0.00"},
        {0.125, "0.13"},
        {0.375, "0.38"},
        {-0.125, "-0.12"},
        {0.01500001, "0.02"},
        {0.01499999, "0.01"},
        {1234567.891, "1234567.89"},
        {-0.004, "-0.00"},
        {1e21, "1000000000000000000000.00"},
    };
    for (const auto &c : cases) {
        // The largest double has 309 digits before the point; with sign, point and two decimals
        // that still fits.
        char buffer[400];
        const auto result = hundredthsToChars(buffer, buffer + sizeof buffer, c.value);
        // Stops here on failure, since the buffer then holds no text to compare.
        ASSERT_EQ(result.ec, std::errc()) << c.value;
        // The text ends at result.ptr and is not relied on to have a terminating zero.
        EXPECT_EQ(std::string(buffer, result.ptr), c.expected) << c.value;
    }
}
