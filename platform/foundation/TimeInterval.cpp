/*
 * Converts between QDateTime and seconds since the reference date by shifting the millisecond
 * count since the Unix epoch.
 */
#include "platform/foundation/TimeInterval.h"

#include <cmath>

TimeInterval timeIntervalSinceReferenceDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - cReferenceDateMSecsSinceEpoch) / 1000.0;
}

QDateTime dateWithTimeIntervalSinceReferenceDate(TimeInterval seconds)
{
    if (!std::isfinite(seconds))
        return {};
    // Rounds to whole milliseconds before shifting: 1.5 seconds gives 1500 + 978307200000 =
    // 978307201500.
    const double msecs = std::round(seconds * 1000.0) + double(cReferenceDateMSecsSinceEpoch);
    // Beyond what QDateTime can hold there is no date.
    if (std::fabs(msecs) > 9.0e15)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}

TimeInterval currentTimeIntervalSinceReferenceDate()
{
    return timeIntervalSinceReferenceDate(QDateTime::currentDateTimeUtc());
}
