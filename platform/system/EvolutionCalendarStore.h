#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/CalendarStore.h"

#include <QList>
#include <QString>

#include <chrono>

// The desktop's calendar store, Evolution Data Server, reached over the session bus: the calendars
// and task lists that GNOME Calendar, Evolution and GNOME To Do show. Every call but
// `isAvailable` blocks, for seconds when the store starts: call them off the window's thread.
class EvolutionCalendarStore
{
public:
    // The error code of a store that did not answer within the call time-out, or went away.
    static constexpr qint64 NoAnswerErrorCode = 13;

    // Whether the session bus offers the store's source registry. Asks the bus only, which
    // answers at once; never launches a bus.
    static bool isAvailable();

    // How long one request into the store may take before the store counts as not answering
    // (15 s unless set); a service that stopped would otherwise hold the caller for good.
    static std::chrono::milliseconds callTimeout();
    static void setCallTimeout(std::chrono::milliseconds timeout);

    // Cancels the requests of every export under way, for quitting: each removes the collection
    // it made, as a failed export does. Waits at most `bound` for them; whether all ended.
    static bool abandonRunning(std::chrono::milliseconds bound);

    // Makes a new calendar (task list) with the title in the account of the default calendar
    // (task list) when that keeps its data on this computer, else in the computer's own
    // account, and adds the items, each an iCalendar object holding one event (to-do). Returns
    // the new collection's identifier and the number of items the store took, or null with the
    // store's error; a collection that could not be filled is removed again.
    static QString createCollection(CalendarStore::EntityType type, const QString &title,
                                    const QList<CalendarStoreItem> &items, Error *error = nullptr,
                                    qsizetype *storedCount = nullptr);
};
