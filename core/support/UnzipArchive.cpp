/*
 * Reads zip archives through minizip, which gets its bytes from a stream that keeps two windows of
 * the file in memory. An open archive has one current entry, shared by the methods: they move it,
 * read its directory record with readCurrentEntryInfo and pass its data in chunks to a sink
 * through readCurrentEntry. Looking up a name builds an index of the directory once, then jumps to
 * the stored position. Extracting to a folder first checks every entry, then walks the archive
 * again to write. Closing drops the index but keeps the running total of extracted bytes.
 */
#include "core/support/UnzipArchive.h"

#include "core/support/StringUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int chunkSize = 4096;
// Bit 0 of a zip entry's general purpose flags marks its data as encrypted.
constexpr uLong encryptedFlag = 0x1;
// Upper limit for the memory reserved on the word of an entry's declared size alone.
constexpr quint64 initialReservation = 16 * 1024 * 1024;

// Names from the directory and names being looked up both pass through here, so they compare
// alike: "docs\a.txt" becomes "docs/a.txt". Bytes that are not UTF-8 turn into replacement
// characters instead of failing.
QString normalizedEntryName(const QByteArray &bytes)
{
    QString name = QString::fromUtf8(bytes);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// True when any existing component of the relative path below the folder is a symbolic link.
bool passesThroughLink(const QString &folder, const QString &relativePath)
{
    // Grows the path one component at a time: for "a/b/c" it tests folder/a, then folder/a/b, then
    // folder/a/b/c, so the last component counts too. The folder itself is not tested.
    QString path = folder;
    for (const QString &component : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + component;
        const QFileInfo info(path);
        // The link test has to come before exists(), which follows links and answers false for a
        // link whose target is gone.
        if (info.isSymLink())
            return true;
        // Nothing can exist below a missing component, so the rest of the path needs no test.
        if (!info.exists())
            return false;
    }
    return false;
}

// Minizip reads an archive in small pieces and seeks before most of them (an entry's directory
// record, its local header, its data): windows of the file kept in memory answer them without a
// system call each, which is what opening an archive of many small entries spent its time on.
// Reading entry after entry goes back and forth between the directory at the end of the file
// and the entries: each keeps a window of its own.
struct WindowedFile
{
    // Also the size from which a read bypasses the windows, see readWindowed.
    static constexpr qint64 WindowSize = 64 * 1024;

    // Holds the file's bytes from start up to, but not including, start + length. A length of 0
    // matches no position, which is how an unused window begins.
    struct Window
    {
        std::vector<char> bytes;
        qint64 start = 0;
        qint64 length = 0;
        quint64 lastUse = 0;
    };

    QFile file;
    std::array<Window, 2> windows;
    // A counter that serves as a clock: each use of a window stamps it with the next number, so
    // the smaller lastUse is the older one.
    quint64 uses = 0;
    // Where minizip believes the stream to be. The file's own position is set from it before each
    // actual read and may differ in between.
    qint64 position = 0;
    // Once set it stays set until the stream is closed; errorWindowed reports it.
    bool failed = false;

    // Reads at the position into out straight from the file; false at the end or on an error.
    qint64 readFile(char *out, qint64 size)
    {
        // The position is left alone here: readWindowed advances it by what reached the caller,
        // while fillWindow needs it unchanged as the start of the window.
        if (!file.seek(position)) {
            failed = true;
            return -1;
        }
        const qint64 read = file.read(out, size);
        if (read < 0)
            failed = true;
        return read;
    }
    // The window holding the position, or nullptr.
    Window *windowAtPosition()
    {
        for (Window &window : windows) {
            // With start 65536 and length 1000, position 66000 gives offset 464 and a match;
            // position 66536 gives offset 1000, just past the window.
            const qint64 offset = position - window.start;
            if (offset >= 0 && offset < window.length) {
                window.lastUse = ++uses;
                return &window;
            }
        }
        return nullptr;
    }
    // Fills the window used longest ago from the position.
    Window *fillWindow()
    {
        // Windows never filled have lastUse 0, so both get filled before one that is in use is
        // replaced.
        Window &window = *std::min_element(
            windows.begin(), windows.end(),
            [](const Window &a, const Window &b) { return a.lastUse < b.lastUse; });
        // The memory is allocated at the first fill and reused by later ones.
        if (window.bytes.empty())
            window.bytes.resize(size_t(WindowSize));
        // The read overwrites the bytes, so the window must stop matching its old range first;
        // after a failed read it stays empty instead of offering wrong data.
        window.length = 0;
        const qint64 read = readFile(window.bytes.data(), WindowSize);
        // The end of the file and an error look the same to the caller; only an error has set the
        // failed flag.
        if (read <= 0)
            return nullptr;
        window.start = position;
        window.length = read;
        window.lastUse = ++uses;
        return &window;
    }
};

WindowedFile *windowedFile(voidpf stream)
{
    return static_cast<WindowedFile *>(stream);
}

// Called by minizip when it opens the archive. Any mode but plain reading is refused. The stream
// it returns belongs to minizip until closeWindowed deletes it.
voidpf openWindowed(voidpf, const void *filename, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !filename)
        return nullptr;
    auto file = std::make_unique<WindowedFile>();
    file->file.setFileName(QFile::decodeName(static_cast<const char *>(filename)));
    // Unbuffered because the windows already do the buffering; a second buffer would only copy the
    // bytes once more.
    if (!file->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    return file.release();
}

// Serves a request piece by piece until it is filled or the file ends. With a window over bytes 0
// to 65535 and position 100, a request for 70000 bytes copies 65436 from the window, then fills a
// window at 65536 and copies the remaining 4564. A result shorter than the request tells minizip
// of the end or an error.
uLong readWindowed(voidpf, voidpf stream, void *buffer, uLong size)
{
    WindowedFile *file = windowedFile(stream);
    char *out = static_cast<char *>(buffer);
    qint64 done = 0;
    while (done < qint64(size)) {
        const qint64 wanted = qint64(size) - done;
        if (WindowedFile::Window *window = file->windowAtPosition()) {
            const qint64 offset = file->position - window->start;
            const qint64 count = std::min(window->length - offset, wanted);
            std::memcpy(out + done, window->bytes.data() + offset, size_t(count));
            done += count;
            file->position += count;
            continue;
        }
        // Big reads go straight to the caller's memory.
        if (wanted >= WindowedFile::WindowSize) {
            const qint64 read = file->readFile(out + done, wanted);
            if (read <= 0)
                break;
            done += read;
            // The data went past the windows, so they keep what they held for the next small read.
            file->position += read;
        } else if (!file->fillWindow()) {
            break;
        }
    }
    return uLong(done);
}

// Minizip's function table has a slot for writing; the stream is opened for reading only, so this
// reports that no bytes were written.
uLong writeNothing(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T tellWindowed(voidpf, voidpf stream)
{
    return ZPOS64_T(windowedFile(stream)->position);
}

// Only moves the noted position; the file is not touched until a read finds no window for it. That
// keeps minizip's many seeks cheap and leaves both windows usable after a jump.
long seekWindowed(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    WindowedFile *file = windowedFile(stream);
    // The offset is unsigned. Refusing values above half the signed range keeps the conversion
    // from turning negative and leaves room to add the file's size.
    if (offset > ZPOS64_T(std::numeric_limits<qint64>::max() / 2))
        return -1;
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->file.size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    file->position = base + qint64(offset);
    return 0;
}

// Ends the ownership that openWindowed handed over; deleting the stream closes its file.
int closeWindowed(voidpf, voidpf stream)
{
    delete windowedFile(stream);
    return 0;
}

int errorWindowed(voidpf, voidpf stream)
{
    return windowedFile(stream)->failed ? 1 : 0;
}

} // namespace

UnzipArchive::UnzipArchive() = default;

UnzipArchive::~UnzipArchive()
{
    UnzipCloseFile();
}

// Closes any archive opened before, so one object can read several in turn. The path is noted even
// when opening fails, since later error messages take the file name from it.
bool UnzipArchive::UnzipOpenFile(const QString &path, Error *error)
{
    UnzipCloseFile();
    m_path = path;
    const QString displayName = QFileInfo(path).fileName();
    // Only regular files: opening a FIFO or a device could block for good.
    if (!QFileInfo(path).isFile()) {
        setArchiveError(error, ArchiveErrorCannotOpen, QStringLiteral("archive_open_error"),
                        displayName);
        return false;
    }
    const QByteArray encodedPath = QFile::encodeName(path);
    // Starts out zeroed, so the opaque pointer is null; the callbacks ignore it and work on the
    // stream alone.
    zlib_filefunc64_def functions {};
    functions.zopen64_file = openWindowed;
    functions.zread_file = readWindowed;
    functions.zwrite_file = writeNothing;
    functions.ztell64_file = tellWindowed;
    functions.zseek64_file = seekWindowed;
    functions.zclose_file = closeWindowed;
    functions.zerror_file = errorWindowed;
    m_unzFile = unzOpen2_64(encodedPath.constData(), &functions);
    unz_global_info64 info {};
    // A file that opens but whose directory summary cannot be read counts as not opened: the
    // handle is closed again, so later calls find no archive.
    if (!m_unzFile || unzGetGlobalInfo64(m_unzFile, &info) != UNZ_OK) {
        UnzipCloseFile();
        setArchiveError(error, ArchiveErrorCannotOpen, QStringLiteral("archive_open_error"),
                        displayName);
        return false;
    }
    // This is the count the archive declares. The passes over the directory count the entries for
    // themselves and apply the same limit again.
    if (info.number_entry > quint64(MaximumArchiveEntryCount)) {
        UnzipCloseFile();
        if (error) {
            const QLocale locale;
            *error = OrvellaErrorWithDetails(
                ArchiveErrorTooLarge, localized("error_caption"),
                localizedFormat(QStringLiteral("archive_too_many_entries_for_limit"),
                                {locale.toString(info.number_entry),
                                 locale.toString(MaximumArchiveEntryCount)}));
        }
        return false;
    }
    return true;
}

// May be called repeatedly; with nothing open it answers true. The index goes with the archive
// because its offsets mean nothing in another one, and m_indexed is reset so that the next archive
// gets its own scan.
bool UnzipArchive::UnzipCloseFile()
{
    m_index.clear();
    m_indexed = false;
    m_indexError = Error();
    if (!m_unzFile)
        return true;
    const bool closed = unzClose(m_unzFile) == UNZ_OK;
    m_unzFile = nullptr;
    return closed;
}

// Describes the current entry without moving to another or opening its data. It asks minizip
// twice: first for the length of the name, then for the name itself.
bool UnzipArchive::readCurrentEntryInfo(EntryInfo &entry, Error *error)
{
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(m_unzFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        QFileInfo(m_path).fileName());
        return false;
    }
    // Sized to the name exactly. Minizip then adds no terminating null, and none is needed because
    // the byte array knows its length.
    QByteArray name(qsizetype(info.size_filename), Qt::Uninitialized);
    if (unzGetCurrentFileInfo64(m_unzFile, &info, name.data(), uLong(name.size()), nullptr, 0,
                                nullptr, 0)
        != UNZ_OK) {
        setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        QFileInfo(m_path).fileName());
        return false;
    }
    entry.name = normalizedEntryName(name);
    entry.size = info.uncompressed_size;
    entry.flags = info.flag;
    entry.method = int(info.compression_method);
    // The fields are copied as minizip counts them: months run from 0 to 11, years are written in
    // full.
    entry.date.second = int(info.tmu_date.tm_sec);
    entry.date.minute = int(info.tmu_date.tm_min);
    entry.date.hour = int(info.tmu_date.tm_hour);
    entry.date.day = int(info.tmu_date.tm_mday);
    entry.date.month = int(info.tmu_date.tm_mon);
    entry.date.year = int(info.tmu_date.tm_year);
    return true;
}

// Streams the current entry's data to the sink. The caller must have made the entry described by
// the argument the current one, as nothing here compares them.
bool UnzipArchive::readCurrentEntry(const EntryInfo &entry, const Sink &sink, Error *error)
{
    // Only stored entries (method 0) and deflated ones are read, and neither when encrypted.
    if ((entry.flags & encryptedFlag) || (entry.method != 0 && entry.method != Z_DEFLATED)) {
        setArchiveError(error, ArchiveErrorUnsupportedEntry,
                        QStringLiteral("archive_unsupported_entry_error"), entry.name);
        return false;
    }
    // The single size is tested first, so an enormous declared size never reaches the addition,
    // where it could wrap around to a small sum. The total runs on over the life of the object,
    // not per archive.
    if (entry.size > quint64(MaximumArchiveEntrySize)
        || m_extractedTotal + entry.size > quint64(MaximumArchiveTotalSize)) {
        setArchiveError(error, ArchiveErrorTooLarge,
                        QStringLiteral("archive_entry_too_large_error"), entry.name);
        return false;
    }
    // Counted before reading, so a damaged entry still uses up its share of the limit.
    m_extractedTotal += entry.size;
    if (unzOpenCurrentFile(m_unzFile) != UNZ_OK) {
        setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        entry.name);
        return false;
    }
    char buffer[chunkSize];
    quint64 total = 0;
    int count = 0;
    bool written = true;
    // An entry of 10000 bytes reaches the sink as 4096, 4096 and 1808 bytes; the next read returns
    // 0 and ends the loop. A negative count means an error.
    while ((count = unzReadCurrentFile(m_unzFile, buffer, chunkSize)) > 0) {
        total += quint64(count);
        // Data beyond the declared size is not passed on; the totals then differ, which is
        // reported as damage below.
        if (total > entry.size)
            break;
        if (!sink(buffer, count)) {
            written = false;
            break;
        }
    }
    // The checksum is verified here once the entry was read to its end.
    const bool closed = unzCloseCurrentFile(m_unzFile) == UNZ_OK;
    // Tested before the damage check: a sink that gives up leaves the entry partly read, which
    // would otherwise be reported as a damaged archive.
    if (!written) {
        setArchiveError(error, ArchiveErrorCannotWrite, QStringLiteral("archive_write_error"),
                        entry.name);
        return false;
    }
    if (count < 0 || total != entry.size || !closed) {
        setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        entry.name);
        return false;
    }
    return true;
}

// Walks the directory from its start, whatever entry was current before. On failure the names
// appended so far stay in the list.
bool UnzipArchive::readContainedFiles(QStringList &files, Error *error)
{
    if (!m_unzFile || unzGoToFirstFile(m_unzFile) != UNZ_OK) {
        setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        QFileInfo(m_path).fileName());
        return false;
    }
    for (qint64 count = 1;; ++count) {
        EntryInfo entry;
        if (!readCurrentEntryInfo(entry, error))
            return false;
        files.append(entry.name);
        const int next = unzGoToNextFile(m_unzFile);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            return true;
        if (next != UNZ_OK) {
            setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                            QFileInfo(m_path).fileName());
            return false;
        }
        // Reached only when another entry follows, so an archive with exactly the maximum number
        // of entries still succeeds.
        if (count >= MaximumArchiveEntryCount) {
            setArchiveError(error, ArchiveErrorTooLarge, QStringLiteral("archive_too_large_error"),
                            QFileInfo(m_path).fileName());
            return false;
        }
    }
}

// One pass over the central directory, so that looking up many entries stays linear. Entries
// found before a damaged one stay reachable.
bool UnzipArchive::indexEntries()
{
    if (m_indexed)
        return m_indexError.isNull();
    // Set before the scan, so a damaged archive is scanned once as well; later calls answer from
    // the stored error.
    m_indexed = true;
    if (unzGoToFirstFile(m_unzFile) != UNZ_OK) {
        setArchiveError(&m_indexError, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        QFileInfo(m_path).fileName());
        return false;
    }
    for (qint64 count = 1;; ++count) {
        EntryInfo entry;
        unz64_file_pos position {};
        if (!readCurrentEntryInfo(entry, &m_indexError)
            || unzGetFilePos64(m_unzFile, &position) != UNZ_OK)
            break;
        // Folded the same way as in extractFileData; the two must stay alike or lookups miss.
        const QString key = entry.name.toCaseFolded();
        // Of names that are equal apart from case, such as "A.txt" and "a.txt", the first in the
        // archive wins.
        if (!m_index.contains(key))
            m_index.insert(key, {position.pos_in_zip_directory, position.num_of_file, entry});
        const int next = unzGoToNextFile(m_unzFile);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            return true;
        if (next != UNZ_OK || count >= MaximumArchiveEntryCount)
            break;
    }
    // Keeps the more exact error readCurrentEntryInfo may have stored; the other ways out of the
    // loop, including too many entries, are reported as damage.
    if (m_indexError.isNull())
        setArchiveError(&m_indexError, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        QFileInfo(m_path).fileName());
    return false;
}

QByteArray UnzipArchive::extractFileData(const QString &name, Error *error)
{
    return extractFileData(name, MaximumArchiveEntrySize, error);
}

// Finds the entry in the index, moves to it and collects its data in memory. A negative limit
// counts as 0, which lets only empty entries through.
QByteArray UnzipArchive::extractFileData(const QString &name, qint64 maximumSize, Error *error)
{
    if (!m_unzFile) {
        setArchiveError(error, ArchiveErrorCannotOpen, QStringLiteral("archive_open_error"),
                        QFileInfo(m_path).fileName());
        return QByteArray();
    }
    const bool complete = indexEntries();
    const QString key = normalizedEntryName(name.toUtf8()).toCaseFolded();
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd()) {
        // Only a complete index proves that an entry is missing. After a scan that broke off, the
        // entry may lie beyond the damage, so the scan's own error is reported.
        if (complete)
            setArchiveError(error, ArchiveErrorMissingEntry,
                            QStringLiteral("archive_missing_entry_error"), name);
        else
            setError(error, m_indexError);
        return QByteArray();
    }
    unz64_file_pos position {found->directoryOffset, found->fileNumber};
    // A reference into the index, valid as long as the index is not changed; reading the entry
    // leaves it alone.
    const EntryInfo &entry = found->info;
    if (unzGoToFilePos64(m_unzFile, &position) != UNZ_OK) {
        setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"), name);
        return QByteArray();
    }
    // Reading stops at the declared size, so the declared size bounds what is allocated.
    if (entry.size > quint64(std::max<qint64>(maximumSize, 0))) {
        setArchiveError(error, ArchiveErrorTooLarge,
                        QStringLiteral("archive_entry_too_large_error"), name);
        return QByteArray();
    }
    // The declared size may lie: reserve at most a modest buffer and let real data grow it.
    QByteArray data;
    const Sink append = [&data](const char *bytes, qsizetype size) {
        data.append(bytes, size);
        return true;
    };
    // An entry declared as 5000 bytes reserves 5000; one declared as 100 MiB reserves 16 MiB and
    // grows from there as data arrives.
    data.reserve(qsizetype(std::min<quint64>(entry.size, initialReservation)));
    if (!readCurrentEntry(entry, append, error))
        return QByteArray();
    // Null means failure to callers, so an entry that was read well but holds no bytes must give
    // an empty, non-null array.
    if (data.isNull())
        data = QByteArray("");
    return data;
}

// Checks every name and the total size before anything is written, so a hostile archive leaves
// nothing behind.
bool UnzipArchive::checkAllEntries(Error *error)
{
    if (unzGoToFirstFile(m_unzFile) != UNZ_OK) {
        setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        QFileInfo(m_path).fileName());
        return false;
    }
    // Starts from what was already extracted, because readCurrentEntry adds to the same total:
    // what passes here still fits when the files are written.
    quint64 total = m_extractedTotal;
    for (qint64 count = 1;; ++count) {
        EntryInfo entry;
        if (!readCurrentEntryInfo(entry, error))
            return false;
        if (!isSafeEntryName(entry.name)) {
            setArchiveError(error, ArchiveErrorUnsafeEntryName,
                            QStringLiteral("archive_unsafe_entry_error"), entry.name);
            return false;
        }
        // The addition happens inside the condition, and only after the single size has passed.
        if (entry.size > quint64(MaximumArchiveEntrySize)
            || (total += entry.size) > quint64(MaximumArchiveTotalSize)) {
            setArchiveError(error, ArchiveErrorTooLarge,
                            QStringLiteral("archive_entry_too_large_error"), entry.name);
            return false;
        }
        const int next = unzGoToNextFile(m_unzFile);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            return true;
        if (next != UNZ_OK) {
            setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                            QFileInfo(m_path).fileName());
            return false;
        }
        if (count >= MaximumArchiveEntryCount) {
            setArchiveError(error, ArchiveErrorTooLarge, QStringLiteral("archive_too_large_error"),
                            QFileInfo(m_path).fileName());
            return false;
        }
    }
}

// Writes the archive in two passes, the first of them only checking. An error in the second stops
// the extraction and leaves the files of earlier entries in place.
bool UnzipArchive::UnzipFileTo(const QString &folder, int overwriteMode, bool createDirectories,
                               Error *error)
{
    if (!m_unzFile) {
        setArchiveError(error, ArchiveErrorCannotOpen, QStringLiteral("archive_open_error"),
                        QFileInfo(m_path).fileName());
        return false;
    }
    if (folder.isEmpty()) {
        setArchiveError(error, ArchiveErrorCannotWrite, QStringLiteral("archive_write_error"),
                        folder);
        return false;
    }
    if (!checkAllEntries(error))
        return false;
    const QString root = QDir::cleanPath(folder);
    // The check left the last entry current, so the walk has to begin again. It needs no entry
    // limit of its own, as the check has just applied it.
    if (unzGoToFirstFile(m_unzFile) != UNZ_OK) {
        setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                        QFileInfo(m_path).fileName());
        return false;
    }
    for (;;) {
        EntryInfo entry;
        if (!readCurrentEntryInfo(entry, error))
            return false;
        const QString relativePath = canonicalForFileSystem(entry.name);
        const QString target = root + QLatin1Char('/') + relativePath;
        // Tested anew for each entry right before it is written, since the folders on disk change
        // as the extraction goes on.
        if (passesThroughLink(root, relativePath)) {
            setArchiveError(error, ArchiveErrorUnsafeEntryName,
                            QStringLiteral("archive_unsafe_entry_error"), entry.name);
            return false;
        }
        const QDateTime entryDate = dateFromFields(entry.date);
        const QFileInfo existing(target);
        bool write = true;
        if (existing.exists()) {
            const QDateTime modified = existing.lastModified();
            // In mode 1 an entry must be strictly newer. Written files get the entry's date, so
            // extracting the same archive again skips them. When either date is invalid, the
            // existing item stays.
            write = overwriteMode == 2
                || (overwriteMode == 1 && modified.isValid() && entryDate.isValid()
                    && entryDate > modified);
        }
        const bool isFolder = entry.name.endsWith(QLatin1Char('/'));
        if (write && isFolder) {
            // With createDirectories off, folder entries are passed over, and a file whose folder
            // does not exist fails at opening below.
            if (createDirectories)
                QDir().mkpath(target);
        } else if (write) {
            if (createDirectories)
                QDir().mkpath(QFileInfo(target).path());
            // The save file replaces the target by renaming, so an existing link is replaced,
            // never followed, and a failed entry leaves no half-written file.
            QSaveFile file(target);
            if (!file.open(QIODevice::WriteOnly)) {
                setArchiveError(error, ArchiveErrorCannotWrite,
                                QStringLiteral("archive_write_error"), entry.name);
                return false;
            }
            // A short write counts as failure, which readCurrentEntry turns into the write error.
            const Sink writeChunk = [&file](const char *bytes, qsizetype size) {
                return file.write(bytes, size) == size;
            };
            if (!readCurrentEntry(entry, writeChunk, error)) {
                file.cancelWriting();
                return false;
            }
            // A buffered save file commits even when writing its last bytes fails (a full
            // disk), which would leave a cut file: write them first.
            const bool flushed = file.flush();
            // Set after the flush, since writing the remaining bytes later would put the current
            // time back, and before the commit, while the file is still open.
            if (flushed && entryDate.isValid())
                file.setFileTime(entryDate, QFileDevice::FileModificationTime);
            if (!flushed)
                file.cancelWriting();
            if (!flushed || !file.commit()) {
                setArchiveError(error, ArchiveErrorCannotWrite,
                                QStringLiteral("archive_write_error"), entry.name);
                return false;
            }
            // Counts only files that are in place under their final name, neither folders nor
            // items kept by the overwrite mode.
            ++m_unzippedFiles;
        }
        const int next = unzGoToNextFile(m_unzFile);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            return true;
        if (next != UNZ_OK) {
            setArchiveError(error, ArchiveErrorDamaged, QStringLiteral("archive_damaged_error"),
                            QFileInfo(m_path).fileName());
            return false;
        }
    }
}
