#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QString>

class Error;

// Codes of the errors that the zip classes report in OrvellaErrorDomain.
enum ArchiveErrorCode {
    ArchiveErrorCannotOpen = 100,
    ArchiveErrorDamaged = 101,
    ArchiveErrorUnsafeEntryName = 102,
    ArchiveErrorTooLarge = 103,
    ArchiveErrorMissingEntry = 104,
    ArchiveErrorUnsupportedEntry = 105,
    ArchiveErrorCannotWrite = 106,
};

// Archives are outside input: these limits bound what one archive may make us allocate or write.
constexpr qint64 MaximumArchiveEntrySize = qint64(512) * 1024 * 1024;
constexpr qint64 MaximumArchiveTotalSize = qint64(2) * 1024 * 1024 * 1024;
constexpr qint64 MaximumArchiveEntryCount = 100000;
constexpr int MaximumArchiveEntryNameLength = 4096;

// Date fields of a zip entry; the month counts from 0.
struct ArchiveDateFields
{
    int second = 0;
    int minute = 0;
    int hour = 0;
    int day = 0;
    int month = 0;
    int year = 0;
};

// Base of the zip reader and writer: converts between dates and entry date fields.
class ArchiveBase
{
public:

    // The local date's fields; all zero for an invalid date.
    ArchiveDateFields dateFields(const QDateTime &date) const;
    // The local date of the fields; invalid when they name no date.
    QDateTime dateFromFields(const ArchiveDateFields &fields) const;

    // True when an entry name (with "/" separators) stays below the folder it is unpacked into:
    // relative, no "." or ".." or empty components, no drive letter, no backslash, no NUL. A
    // trailing "/" (a folder entry) is allowed.
    static bool isSafeEntryName(const QString &name);
    // True when a name read from a document (a picture hash) can be used as one file name in a
    // folder: not empty, not hidden, no separator, no control or reserved character.
    static bool isSafeFileName(const QString &name);

protected:
    ArchiveBase();
    ~ArchiveBase() = default;

    static void setArchiveError(Error *error, ArchiveErrorCode code, const QString &reasonKey,
                                const QString &argument);

private:
    QCalendar m_calendar;
};
