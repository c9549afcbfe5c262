/*
 * Reads modification dates through stat and holds each as one signed count of nanoseconds from the
 * reference date. Comparisons work on that count as integers, so no precision is lost to a double
 * before subtracting. The Unix parts are split off again on demand.
 */
#include "platform/foundation/FileDate.h"

#include <QFile>

#include <sys/stat.h>

#include <cmath>

namespace {

constexpr qint64 nanosecondsPerSecond = 1000000000;
constexpr qint64 referenceDateUnixSeconds = cReferenceDateMSecsSinceEpoch / 1000;

// Unsigned, so that dates far apart cannot overflow.
quint64 absoluteDifference(qint64 a, qint64 b)
{
    return a > b ? quint64(a) - quint64(b) : quint64(b) - quint64(a);
}

} // namespace

FileDate FileDate::fromUnixTime(qint64 seconds, qint64 nanoseconds)
{
    return FileDate((seconds - referenceDateUnixSeconds) * nanosecondsPerSecond + nanoseconds);
}

qint64 FileDate::unixSeconds() const
{
    // Division truncates towards zero, so dates before the reference need one second less. For -1
    // ns the quotient is 0 and the rest -1: the seconds become -1 and unixNanoseconds() answers
    // 999999999.
    qint64 seconds = m_nanoseconds / nanosecondsPerSecond;
    if (m_nanoseconds % nanosecondsPerSecond < 0)
        --seconds;
    return seconds + referenceDateUnixSeconds;
}

qint64 FileDate::unixNanoseconds() const
{
    const qint64 rest = m_nanoseconds % nanosecondsPerSecond;
    return rest < 0 ? rest + nanosecondsPerSecond : rest;
}

TimeInterval FileDate::timeIntervalSinceReferenceDate() const
{
    return double(m_nanoseconds) / double(nanosecondsPerSecond);
}

QDateTime FileDate::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(unixSeconds() * 1000 + unixNanoseconds() / 1000000,
                                          Qt::UTC);
}

std::optional<FileDate> getDateOfItemAtPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileDate::fromUnixTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

bool isPracticallyEqualToDate(const FileDate &date, const FileDate &other)
{
    // The limit is 1000000 ns: 999999 apart counts as equal, 1000000 does not.
    return absoluteDifference(date.nanosecondsSinceReferenceDate(),
                              other.nanosecondsSinceReferenceDate())
        < quint64(nanosecondsPerSecond / 1000);
}

bool isEqualToDateEps(const FileDate &date, const FileDate &other, double eps)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(eps > 0))
        return false;
    // Rounded to whole nanoseconds, so that the inexact product of a decimal eps does not shift
    // the strict limit.
    const double limit = std::round(eps * double(nanosecondsPerSecond));
    return double(absoluteDifference(date.nanosecondsSinceReferenceDate(),
                                     other.nanosecondsSinceReferenceDate()))
        < limit;
}
