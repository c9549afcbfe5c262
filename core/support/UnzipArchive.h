#pragma once

#include "core/support/ArchiveBase.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <functional>

// Reads a zip archive. Archives are outside input: entry and total sizes are capped before
// anything is allocated, sizes and checksums are verified while reading, and folder extraction
// refuses entry names that would leave the folder and never writes through a symbolic link.
class UnzipArchive : public ArchiveBase
{
public:
    UnzipArchive();
    ~UnzipArchive();
    UnzipArchive(const UnzipArchive &) = delete;
    UnzipArchive &operator=(const UnzipArchive &) = delete;

    bool UnzipOpenFile(const QString &path, Error *error = nullptr);
    // Appends every entry name ("\" turned into "/") in archive order; false for an archive
    // without entries or when an entry could not be read.
    bool readContainedFiles(QStringList &files, Error *error = nullptr);
    // The uncompressed bytes of the entry, the name matched without regard to case; null when
    // the entry is missing, too large, damaged or truncated.
    QByteArray extractFileData(const QString &name, Error *error = nullptr);
    // The same with a tighter limit on the entry's size, checked before anything is read.
    QByteArray extractFileData(const QString &name, qint64 maximumSize, Error *error = nullptr);
    // Writes every entry below the folder. Overwrite mode 2 replaces existing items, 1 replaces
    // them when the entry is newer, any other mode keeps them.
    bool UnzipFileTo(const QString &folder, int overwriteMode, bool createDirectories,
                     Error *error = nullptr);
    // Files written by UnzipFileTo since this object was made.
    qint64 unzippedFiles() const { return m_unzippedFiles; }
    bool UnzipCloseFile();

private:
    struct EntryInfo
    {
        QString name;
        quint64 size = 0;
        quint64 flags = 0;
        int method = 0;
        ArchiveDateFields date;
    };
    // Where an entry's directory record lies, with what the record says: read once.
    struct EntryPosition
    {
        quint64 directoryOffset = 0;
        quint64 fileNumber = 0;
        EntryInfo info;
    };
    using Sink = std::function<bool(const char *data, qsizetype size)>;

    bool readCurrentEntryInfo(EntryInfo &entry, Error *error);
    bool readCurrentEntry(const EntryInfo &entry, const Sink &sink, Error *error);
    bool indexEntries();
    bool checkAllEntries(Error *error);

    void *m_unzFile = nullptr;
    QString m_path;
    qint64 m_unzippedFiles = 0;
    quint64 m_extractedTotal = 0;
    bool m_indexed = false;
    Error m_indexError;
    QHash<QString, EntryPosition> m_index;
};
