/*
 * Checks text lookup by key and the filling of placeholders, where arguments are inserted as plain
 * text whatever type the placeholder names.
 */
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

TEST(Localized, KnownKeyAnswersTableTextAndUnknownKeyAnswersItself)
{
    EXPECT_EQ(localized("action_add_topic"), QStringLiteral("Add Topic"));
    // An unknown key comes back unchanged, so a missing translation shows up as its key instead of
    // as empty text.
    EXPECT_EQ(localized("no_such_key_anywhere"), QStringLiteral("no_such_key_anywhere"));
    EXPECT_EQ(localized(QString()), QString());
}

TEST(Localized, FormatSubstitutesPlaceholdersWithoutPrintf)
{
    // Arguments are always strings, even for %d and %ld. Numbered placeholders such as %2$@ pick
    // by position counted from 1, so a translation can change the word order.
    struct Case
    {
        const char *format;
        QStringList arguments;
        const char *expected;
    } cases[] = {
        {"Open %@ now", {QStringLiteral("map")}, "Open map now"},
        {"%d of %ld", {QStringLiteral("3"), QStringLiteral("9")}, "3 of 9"},
        {"%2$@ before %1$@", {QStringLiteral("a"), QStringLiteral("b")}, "b before a"},
        {"100%% done", {}, "100% done"},
        // An argument holding a placeholder is not expanded again.
        {"[%@]", {QStringLiteral("%@ %n")}, "[%@ %n]"},
        // Missing arguments become empty; a stray percent sign stays.
        {"%@|%@", {QStringLiteral("x")}, "x|"},
        {"50% off", {}, "50% off"},
        {"ends with %", {}, "ends with %"},
    };
    // The format is printed on failure to tell which row broke.
    for (const Case &c : cases)
        EXPECT_EQ(formatWithArguments(QString::fromUtf8(c.format), c.arguments),
                  QString::fromUtf8(c.expected))
            << c.format;
}
