#pragma once

#include <QList>
#include <QString>

class MindMap;
class MindMapNode;

// The choices of one calendar export. The document owns the map; a record lives only while its
// export runs.
struct CalendarExportOptions
{
    MindMap *mindMap = nullptr;
    QString title;
    bool selectionOnly = false;
    bool allDayEvent = true;
    // Hour of the day of timed events.
    qint64 eventTime = 0;
    // Days before an event that its alarm fires; 0 for none.
    qint64 reminderDays = 0;
};

// The topics a calendar export looks at: the selected topics themselves (none when anything
// other than topics is selected), or every topic of the map in outline order.
QList<MindMapNode *> collectExportTopics(MindMap *mindMap, bool selectionOnly);

// Days and hours before an event's start at which its alarm fires: noon, reminderDays days
// before the event's day. The days count whole days beyond the hours.
struct CalendarAlarmOffset
{
    qint64 days = 0;
    qint64 hours = 0;
};
CalendarAlarmOffset calendarAlarmOffset(bool allDayEvent, qint64 eventTime, qint64 reminderDays);
