/*
 * Checks which texts an error keeps when some are missing, and that handing an error to a caller
 * is optional.
 */
#include "platform/foundation/Error.h"

#include <gtest/gtest.h>

TEST(OrvellaErrorWithDetails, UserInfoStopsAtFirstMissingText)
{
    const Error full = OrvellaErrorWithDetails(7, QStringLiteral("Cannot open"),
                                               QStringLiteral("The file is damaged."));
    EXPECT_EQ(full.domain(), QStringLiteral("OrvellaErrorDomain"));
    EXPECT_EQ(full.code(), 7);
    EXPECT_EQ(full.localizedDescription(), QStringLiteral("Cannot open"));
    EXPECT_EQ(full.localizedFailureReason(), QStringLiteral("The file is damaged."));

    const Error noReason = OrvellaErrorWithDetails(1, QStringLiteral("Cannot open"), QString());
    // Only the description is stored; a null reason adds no entry, so reading it back gives a null
    // string.
    EXPECT_EQ(noReason.userInfo().size(), 1);
    EXPECT_TRUE(noReason.localizedFailureReason().isNull());

    // A reason without a description is dropped too.
    const Error none = OrvellaErrorWithDetails(2, QString(), QStringLiteral("ignored"));
    EXPECT_TRUE(none.userInfo().isEmpty());
    // An error without texts still counts as an error, because its code and domain are set.
    EXPECT_FALSE(none.isNull());
}

TEST(OrvellaErrorWithDetails, SetErrorWritesOnlyWhenAsked)
{
    // A null target means the caller does not want the error; the call must simply return.
    setError(nullptr, OrvellaErrorWithDetails(1, QStringLiteral("x"), QString()));
    Error out;
    EXPECT_TRUE(out.isNull());
    setError(&out, OrvellaErrorWithDetails(3, QStringLiteral("x"), QString()));
    EXPECT_EQ(out.code(), 3);
}
