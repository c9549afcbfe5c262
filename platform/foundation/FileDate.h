#pragma once

#include "platform/foundation/TimeInterval.h"

#include <QString>

#include <optional>

// A file's modification date to the nanosecond. QFileInfo keeps milliseconds only, too coarse for
// change detection that tells dates a millisecond apart.
class FileDate
{
public:
    constexpr FileDate() = default;
    constexpr explicit FileDate(qint64 nanosecondsSinceReferenceDate)
        : m_nanoseconds(nanosecondsSinceReferenceDate)
    { }
    static FileDate fromUnixTime(qint64 seconds, qint64 nanoseconds);

    // Nanoseconds since 2001-01-01 00:00:00 UTC.
    constexpr qint64 nanosecondsSinceReferenceDate() const { return m_nanoseconds; }
    qint64 unixSeconds() const;
    qint64 unixNanoseconds() const;
    TimeInterval timeIntervalSinceReferenceDate() const;
    QDateTime toDateTime() const;

    constexpr bool operator==(const FileDate &other) const = default;

private:
    qint64 m_nanoseconds = 0;
};

// The modification date of the item at the path (a link's target); none when it cannot be read.
std::optional<FileDate> getDateOfItemAtPath(const QString &path);

// Dates less than a millisecond apart count as equal.
bool isPracticallyEqualToDate(const FileDate &date, const FileDate &other);
// True when the dates are strictly less than `eps` seconds apart.
bool isEqualToDateEps(const FileDate &date, const FileDate &other, double eps);
