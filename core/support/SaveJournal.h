#pragma once

#include <QString>

// Remembers the saves of maps in progress, so that the temporary file a save leaves beside the
// map when the process dies between writing and renaming ("m.ovmx.Ab12Cd") can be removed later,
// and only that: a record names the map file and when its save began; a leftover is a file named
// after the map plus a dot and six letters or digits, made since then. Files without a record
// (another program's, the user's own "m.ovmx.backup") are never touched. Nothing is recorded
// until the application names the journal's folder.
class SaveJournal
{
public:
    SaveJournal() = delete;

    static void setFolder(const QString &folder);
    static QString folder();

    // Records a save of the file while it lives; nothing for files that are not maps.
    class Entry
    {
    public:
        explicit Entry(const QString &target);
        ~Entry();
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;

    private:
        QString m_record;
    };

    // Removes the leftovers of saves whose process ended (all folders, or only the maps in the
    // given folder) and their records. Answers how many files went.
    static int removeLeftovers(const QString &mapFolder = QString());

    // Tests only: the save recorded last is treated as if its process had died.
    static void abandonLastForTesting();
};
