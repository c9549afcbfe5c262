/*
 * Checks file dates held as whole nanoseconds from the reference date, which is 978307200 in Unix
 * seconds. A file's time is set through the system call and read back, then dates built directly
 * cover values before the reference date and the limits of the approximate comparisons. Integers
 * matter here: a double of this size could not tell neighbouring nanoseconds apart.
 */
#include "platform/foundation/FileDate.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

bool setModificationTime(const QString &path, qint64 seconds, long nanoseconds)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

TEST(FileDateTest, ReadsTheModificationTimeToTheNanosecond)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.ovmx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(setModificationTime(path, 1700000000, 123456789));

    const std::optional<FileDate> date = getDateOfItemAtPath(path);
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->unixSeconds(), 1700000000);
    EXPECT_EQ(date->unixNanoseconds(), 123456789);
    // Milliseconds drop the rest of the fraction: 123456789 ns becomes 123 ms.
    EXPECT_EQ(date->toDateTime().toMSecsSinceEpoch(), 1700000000123);
    EXPECT_NEAR(date->timeIntervalSinceReferenceDate(), 1700000000.123456789 - 978307200, 1e-6);

    // A change a few microseconds later is seen.
    ASSERT_TRUE(setModificationTime(path, 1700000000, 123461789));
    EXPECT_EQ(getDateOfItemAtPath(path)->unixNanoseconds(), 123461789);

    // A missing file and an empty path both give no value rather than some default date.
    EXPECT_FALSE(getDateOfItemAtPath(folder.filePath(QStringLiteral("missing"))).has_value());
    EXPECT_FALSE(getDateOfItemAtPath(QString()).has_value());
}

TEST(FileDateTest, DatesBeforeTheReferenceDateSplitIntoSecondsAndNanoseconds)
{
    // This is 0.75 s before the reference date. Splitting it back must round the seconds down, to
    // -1 s plus 250000000 ns, since rounding towards zero would leave a negative nanosecond part.
    const FileDate date = FileDate::fromUnixTime(978307199, 250000000);
    EXPECT_EQ(date.nanosecondsSinceReferenceDate(), -750000000);
    EXPECT_EQ(date.unixSeconds(), 978307199);
    EXPECT_EQ(date.unixNanoseconds(), 250000000);
}

TEST(FileDateTest, ApproximateComparisonsAreStrict)
{
    // The base sits on the last nanosecond of a second, so each later date falls into the next
    // second and the comparison cannot look at the nanosecond part alone.
    const FileDate base = FileDate::fromUnixTime(1700000000, 999999999);
    const auto later = [&](qint64 nanoseconds) {
        return FileDate(base.nanosecondsSinceReferenceDate() + nanoseconds);
    };
    EXPECT_TRUE(isPracticallyEqualToDate(base, base));
    EXPECT_TRUE(isPracticallyEqualToDate(base, later(900000)));
    EXPECT_TRUE(isPracticallyEqualToDate(later(999999), base));
    // The tolerance is 1 ms and a difference of exactly that much is already too large, in either
    // order.
    EXPECT_FALSE(isPracticallyEqualToDate(base, later(1000000)));
    EXPECT_FALSE(isPracticallyEqualToDate(later(1000000), base));

    EXPECT_TRUE(isEqualToDateEps(base, later(999999999), 1.0));
    EXPECT_FALSE(isEqualToDateEps(base, later(1000000000), 1.0));
    EXPECT_TRUE(isEqualToDateEps(later(499999999), base, 0.5));
    EXPECT_FALSE(isEqualToDateEps(later(500000000), base, 0.5));
    // With a zero tolerance even a date and itself differ, as 0 is not less than 0.
    EXPECT_FALSE(isEqualToDateEps(base, base, 0));
    // Dates at the ends of the range do not overflow.
    EXPECT_FALSE(isPracticallyEqualToDate(FileDate(std::numeric_limits<qint64>::min()),
                                          FileDate(std::numeric_limits<qint64>::max())));
}

} // namespace
