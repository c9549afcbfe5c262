#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/CalendarStore.h"

#include <QList>
#include <QString>

// The desktop's calendar store, Evolution Data Server, reached over the session bus: the calendars
// and task lists that GNOME Calendar, Evolution and GNOME To Do show. Every call but
// `isAvailable` blocks, for seconds when the store starts: call them off the window's thread.
class EvolutionCalendarStore
{
public:
    // Whether the session bus offers the store's source registry. Asks the bus only, which
    // answers at once; never launches a bus.
    static bool isAvailable();

    // Makes a new calendar (task list) with the title in the account of the default calendar
    // (task list) when that keeps its data on this computer, else in the computer's own
    // account, and adds the items, each an iCalendar object holding one event (to-do). Returns
    // the new collection's identifier, or null with the store's error; a collection that could
    // not be filled is removed again.
    static QString createCollection(CalendarStore::EntityType type, const QString &title,
                                    const QList<CalendarStoreItem> &items, Error *error = nullptr);
};
