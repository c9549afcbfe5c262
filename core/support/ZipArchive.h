#pragma once

#include "core/support/ArchiveBase.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <utility>

class QSaveFile;
struct ZipOutputBuffer;

// Writes a zip archive. The archive goes to a temporary file next to the target and replaces the
// target only when it was closed cleanly, so a failed write keeps the previous file.
class ZipArchive : public ArchiveBase
{
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Starts a new archive that will replace any file at the path.
    bool CreateZipFile2(const QString &path);
    // One entry, deflated or stored as it is; without a date every date field is zero.
    bool addDataToZip(const QByteArray &data, const QDateTime &fileDate, const QString &newName,
                      bool deflate = true);
    // Entries (name, data) deflated as addDataToZip deflates them, all with one date, compressed
    // on several threads and written in order. False for each entry that was not written.
    QList<bool> addDataListToZip(const QList<std::pair<QString, QByteArray>> &entries,
                                 const QDateTime &fileDate);
    // One entry with a regular file's contents, dated with its modification date.
    bool addFileToZip(const QString &path, const QString &newName, bool deflate = true);
    // Finishes the archive and puts it in place; false when none was open or anything failed.
    bool CloseZipFile2();
    // Closes the archive without putting it in place; any previous file stays untouched.
    void discardZipFile();

    // The system's message for the last archive that could not be created or put in place.
    const QString &failureReason() const { return m_failureReason; }

private:
    bool openEntry(const QByteArray &name, const ArchiveDateFields &fields, bool deflate, bool raw,
                   bool text);
    // Ends an entry written and closed as said; checks that it and everything before it reached
    // the output.
    bool closeEntry(bool written);

    void *m_zipFile = nullptr;
    std::unique_ptr<QSaveFile> m_output;
    std::unique_ptr<ZipOutputBuffer> m_buffer;
    bool m_writeFailed = false;
    QString m_failureReason;
};
