/*
 * Converts dates to calendar fields and back for zip entries, checks names taken from archives or
 * documents, and fills in errors. Both date directions use local time and the same Gregorian
 * calendar, so they mirror each other to the whole second.
 */
#include "core/support/ArchiveBase.h"

#include "core/support/StringUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <algorithm>

ArchiveBase::ArchiveBase()
    : m_calendar(QCalendar::System::Gregorian)
{ }

ArchiveDateFields ArchiveBase::dateFields(const QDateTime &date) const
{
    ArchiveDateFields fields;
    if (!date.isValid())
        return fields;
    const QDateTime local = date.toLocalTime();
    const QCalendar::YearMonthDay parts = m_calendar.partsFromDate(local.date());
    const QTime time = local.time();
    fields.second = time.second();
    fields.minute = time.minute();
    fields.hour = time.hour();
    fields.day = parts.day;
    // QCalendar counts months from 1 and the fields from 0, so March is stored as 2;
    // dateFromFields() adds the 1 back.
    fields.month = parts.month - 1;
    fields.year = parts.year;
    return fields;
}

QDateTime ArchiveBase::dateFromFields(const ArchiveDateFields &fields) const
{
    const QDate date = m_calendar.dateFromParts(fields.year, fields.month + 1, fields.day);
    // Parts out of range are refused, not carried over: second 60 or day 0 gives an invalid
    // result, so the all-zero fields of an invalid date come back invalid.
    const QTime time(fields.hour, fields.minute, fields.second);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

bool ArchiveBase::isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.size() > MaximumArchiveEntryNameLength
        || name.startsWith(QLatin1Char('/')) || containsWinDriveSpec(name)
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    QStringView rest(name);
    // Only one slash is dropped: "a/" is checked as "a", while "a//" still leaves an empty
    // component and is refused.
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    for (const QStringView component : rest.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == u"." || component == u"..")
            return false;
    }
    return true;
}

bool ArchiveBase::isSafeFileName(const QString &name)
{
    return isSafeFileNameComponent(name);
}

void ArchiveBase::setArchiveError(Error *error, ArchiveErrorCode code, const QString &reasonKey,
                                  const QString &argument)
{
    if (!error)
        return;
    *error = OrvellaErrorWithDetails(code, localized("error_caption"),
                                     localizedFormat(reasonKey, {argument}));
}
