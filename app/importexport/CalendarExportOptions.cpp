/*
 * Picks the topics for a calendar export and works out how long before an event's start its alarm
 * fires; neither function keeps any state.
 */
#include "app/importexport/CalendarExportOptions.h"

#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"

QList<MindMapNode *> collectExportTopics(MindMap *mindMap, bool selectionOnly)
{
    QList<MindMapNode *> topics;
    if (!mindMap)
        return topics;
    topics.reserve(mindMap->nodes().size());
    if (selectionOnly) {
        for (MindMapElement *element : mindMap->selection(ElementTypeNode))
            topics.append(static_cast<MindMapNode *>(element));
        return topics;
    }
    for (const std::shared_ptr<MindMapNode> &theme : mindMap->centralThemes())
        theme->collectNodeAndChildrenInArray(topics);
    return topics;
}

CalendarAlarmOffset calendarAlarmOffset(bool allDayEvent, qint64 eventTime, qint64 reminderDays)
{
    // Counted back from the event's start to noon of the day reminderDays before it.
    if (allDayEvent)
        return {reminderDays - 1, 12};
    // Hours from noon of the previous day to the start. For 15:00 and one day that is 27, giving 1
    // + 1 - 1 = 1 day and 3 hours; for 9:00 it is 21, giving 0 days and 21 hours.
    const qint64 hours = eventTime + 12;
    return {reminderDays + hours / 24 - 1, hours % 24};
}
