#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The folders that hold the user's calendars and task lists, each a vdir: one sub-folder per
// collection with its title in a "displayname" file and one iCalendar file per item. Unset,
// they are folders of the application's data folder.
inline constexpr char CalendarsFolderDefaultsKey[] = "calendarsFolder";
inline constexpr char RemindersFolderDefaultsKey[] = "remindersFolder";

// One event or to-do: its unique identifier and its whole iCalendar file.
struct CalendarStoreItem
{
    QString uid;
    QByteArray data;
};

// The user's calendars and reminder lists, kept as vdir collections that desktop calendar tools
// read. A new collection appears whole or not at all: it is written into a hidden folder beside
// its place and renamed into place once every file is written.
class CalendarStore
{
public:
    enum EntityType { EntityTypeEvent = 0, EntityTypeReminder = 1 };

    // The roots named by the user defaults, read at every request.
    CalendarStore();
    CalendarStore(const QString &eventsFolder, const QString &remindersFolder);

    QString rootFolder(EntityType type) const;
    // Whether collections can be made in the root: it exists or can be made, and is writable.
    bool canWrite(EntityType type) const;

    // Creates a collection with the title and the items; the new folder's path, or null with
    // the error when nothing was made.
    QString createCollection(EntityType type, const QString &title,
                             const QList<CalendarStoreItem> &items, Error *error = nullptr) const;

    // "UID.ics" for a UID that is a plain file name, else the hexadecimal SHA-1 of the UID.
    static QString itemFileName(const QString &uid);

    // Tests only: the next rename into place fails, as across file systems.
    static void setRenameFailureForTesting(bool fail);

private:
    bool m_fromUserDefaults = false;
    QString m_eventsFolder;
    QString m_remindersFolder;
};
