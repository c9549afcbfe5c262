/*
 * Checks the conversion between dates and seconds counted from the start of 2001 in UTC, including
 * negative fractions and seconds that no date can hold.
 */
#include "platform/foundation/TimeInterval.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TimeInterval, ReferenceDateIsStartOf2001Utc)
{
    const QDateTime reference = dateWithTimeIntervalSinceReferenceDate(0);
    EXPECT_EQ(reference, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // One day of 86400 seconds plus one second.
    EXPECT_EQ(timeIntervalSinceReferenceDate(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1), Qt::UTC)),
              86401.0);
    EXPECT_EQ(timeIntervalSinceReferenceDate(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 500),
                                                       Qt::UTC)),
              -0.5);
}

TEST(TimeInterval, NonFiniteOrHugeSecondsGiveNoDate)
{
    EXPECT_FALSE(dateWithTimeIntervalSinceReferenceDate(NAN).isValid());
    EXPECT_FALSE(dateWithTimeIntervalSinceReferenceDate(INFINITY).isValid());
    EXPECT_FALSE(dateWithTimeIntervalSinceReferenceDate(1e300).isValid());
    // 7.0e8 seconds is about 22 years, so the clock must stand past early 2023.
    EXPECT_GT(currentTimeIntervalSinceReferenceDate(), 7.0e8);
}
