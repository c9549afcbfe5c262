/*
 * Keeps a small record file on disk for a map save in progress, so that a later call can find what
 * a dead process left behind. An Entry writes the record when constructed and deletes it when
 * destroyed; a crash skips the destructor, so the record stays. removeLeftovers reads the
 * remaining records, passes over saves still running, and deletes the temporary files that fit a
 * record by name and time. The folder, the set of live records and the last record are shared
 * behind one mutex. While the folder is empty, nothing is recorded or removed.
 */
#include "core/support/SaveJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <atomic>
#include <cerrno>

#include <signal.h>
#include <unistd.h>

namespace {

QMutex &journalMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &journalFolder()
{
    static QString folder;
    return folder;
}

// The records of this process's saves now running.
QSet<QString> &activeRecords()
{
    static QSet<QString> records;
    return records;
}

QString &lastRecord()
{
    static QString record;
    return record;
}

// Tells apart the saves of one process. Atomic because Entry increments it without holding the
// mutex.
std::atomic<qint64> nextRecordNumber {0};

// A file system's times may be coarser than the clock: a leftover made in the second the save
// began counts as made after it.
constexpr qint64 timeSlackMs = 2000;
// A record of another process still running is left alone unless it is this old (its process
// number was reused).
constexpr qint64 staleRecordMs = 24 * 3600 * 1000;
// A file named like a leftover but changed this long after the save began is someone else's.
constexpr qint64 longestSaveMs = 3600 * 1000;

bool isTemporarySuffix(const QString &suffix)
{
    if (suffix.size() != 6)
        return false;
    for (const QChar c : suffix) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

bool processRuns(qint64 pid)
{
    // Signal 0 only asks whether the process exists, and EPERM means it does but belongs to
    // another user. The test for a positive number matters because kill addresses process groups
    // for zero and negative ones; a record name without a number parses to 0.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

void SaveJournal::setFolder(const QString &folder)
{
    const QMutexLocker locker(&journalMutex());
    journalFolder() = folder;
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

QString SaveJournal::folder()
{
    // The mutex is not recursive, so callers in this class use folder() before taking the lock
    // themselves.
    const QMutexLocker locker(&journalMutex());
    return journalFolder();
}

SaveJournal::Entry::Entry(const QString &target)
{
    const QString folder = SaveJournal::folder();
    if (folder.isEmpty() || !target.endsWith(QLatin1String(".ovmx"), Qt::CaseInsensitive))
        return;
    // Gives names such as "4711-0.save"; removeLeftovers reads the process number back from the
    // part before the dash.
    const QString name = QString::number(::getpid()) + QLatin1Char('-')
        + QString::number(nextRecordNumber++) + QStringLiteral(".save");
    const QString record = QDir(folder).filePath(name);
    QFile file(record);
    // NewOnly refuses an existing file, so a record left by an earlier process with the same
    // number is not overwritten. On failure m_record stays empty, the save goes unrecorded and the
    // destructor does nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    const QByteArray text = QFile::encodeName(QFileInfo(target).absoluteFilePath()) + '\n'
        + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n';
    if (file.write(text) != text.size()) {
        file.remove();
        return;
    }
    file.close();
    m_record = record;
    const QMutexLocker locker(&journalMutex());
    activeRecords().insert(record);
    lastRecord() = record;
}

SaveJournal::Entry::~Entry()
{
    if (m_record.isEmpty())
        return;
    {
        const QMutexLocker locker(&journalMutex());
        // Abandoned by a test: it stays, as after a crash.
        if (!activeRecords().remove(m_record))
            return;
    }
    QFile::remove(m_record);
}

void SaveJournal::abandonLastForTesting()
{
    const QMutexLocker locker(&journalMutex());
    // Taking the record out of the set is enough: the destructor then leaves the file, and
    // removeLeftovers no longer skips it.
    activeRecords().remove(lastRecord());
}

int SaveJournal::removeLeftovers(const QString &mapFolder)
{
    const QString folder = SaveJournal::folder();
    if (folder.isEmpty())
        return 0;
    const QString wantedFolder
        = mapFolder.isEmpty() ? QString() : QDir::cleanPath(QDir(mapFolder).absolutePath());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int removed = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.save")}, QDir::Files);
    for (const QString &name : names) {
        const QString record = QDir(folder).filePath(name);
        {
            const QMutexLocker locker(&journalMutex());
            // The lookup compares text, which works because Entry built the path from the folder
            // and name in the same way.
            if (activeRecords().contains(record))
                continue;
        }
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.read(8192).split('\n');
        file.close();
        const qint64 pid = name.section(QLatin1Char('-'), 0, 0).toLongLong();
        const QString target = lines.size() >= 2 ? QFile::decodeName(lines.at(0)) : QString();
        bool ok = false;
        const qint64 began = lines.size() >= 2 ? lines.at(1).toLongLong(&ok) : 0;
        if (!ok || target.isEmpty() || !QDir::isAbsolutePath(target)) {
            QFile::remove(record);
            continue;
        }
        const QFileInfo targetInfo(target);
        // The record stays for a later call that covers its folder.
        if (!wantedFolder.isEmpty() && QDir::cleanPath(targetInfo.absolutePath()) != wantedFolder)
            continue;
        // Another instance may be saving right now.
        if (pid != ::getpid() && processRuns(pid) && now - began < staleRecordMs)
            continue;
        const QDir mapDirectory = targetInfo.absoluteDir();
        const QString prefix = targetInfo.fileName() + QLatin1Char('.');
        const QStringList candidates = mapDirectory.entryList(
            {prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QString &candidate : candidates) {
            // The wildcard filter ignores case and reads characters such as "[" as a pattern, so
            // the prefix is checked again exactly. For "m.ovmx.Ab12Cd" the prefix has 7 characters
            // and "Ab12Cd" is tested.
            if (!candidate.startsWith(prefix) || !isTemporarySuffix(candidate.mid(prefix.size())))
                continue;
            const QFileInfo info(mapDirectory.filePath(candidate));
            // Made before the save began, or long after: not the save's file.
            const qint64 modified = info.lastModified().toMSecsSinceEpoch();
            // With a start of 10,000,000 ms, times from 9,998,000 to 13,600,000 are accepted.
            if (modified < began - timeSlackMs || modified > began + longestSaveMs)
                continue;
            if (QFile::remove(info.filePath()))
                ++removed;
        }
        // The record goes whether or not a leftover was found.
        QFile::remove(record);
    }
    return removed;
}
