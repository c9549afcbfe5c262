#include "core/support/ZipArchive.h"

#include "core/support/DataUtils.h"
#include "core/support/Parallel.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Language-encoding flag: the entry name is UTF-8.
constexpr uLong utf8NameFlag = 0x800;

// The system's message of the first failed write, kept on the save file: its error state is
// cleared by the next seek.
const char *const writeFailedProperty = "orvellaZipWriteFailed";

} // namespace

// minizip writes an entry's data and then seeks back to fill in its local header. The end of the
// archive is held in memory until it grows past a limit, so that those seeks and rewrites cost
// no system call each, which writing many small entries spent its time on.
struct ZipOutputBuffer
{
    static constexpr qint64 FlushSize = 1024 * 1024;

    explicit ZipOutputBuffer(QFileDevice *output)
        : device(output)
    { }

    // A failed write is never reported back: minizip frees an entry's record only when the
    // entry closes, and an entry whose header cannot be written never opens, so the record would
    // leak on every save to a full disk. The save file keeps the failure and refuses to commit,
    // and the archive checks the mark after each entry and before it commits.
    void flush()
    {
        if (discarding)
            tail.clear();
        if (tail.isEmpty())
            return;
        const bool written = (device->pos() == tailStart || device->seek(tailStart))
            && device->write(tail) == tail.size();
        if (!written && !device->property(writeFailedProperty).isValid())
            device->setProperty(writeFailedProperty, device->errorString());
        writtenEnd = std::max(writtenEnd, tailStart + tail.size());
        tailStart += tail.size();
        tail.clear();
    }
    void write(const char *data, qint64 size)
    {
        // Bytes that do not join the held end are written after it.
        if (position < tailStart || position > tailStart + tail.size()) {
            flush();
            tailStart = position;
        }
        const qint64 offset = position - tailStart;
        const qint64 over = std::clamp<qint64>(tail.size() - offset, 0, size);
        std::memcpy(tail.data() + offset, data, size_t(over));
        tail.append(data + over, size - over);
        position += size;
        if (tail.size() >= FlushSize)
            flush();
    }
    qint64 size() const { return std::max(writtenEnd, tailStart + tail.size()); }

    QFileDevice *device;
    QByteArray tail;
    // Where the held bytes go, and the end of what was written before them.
    qint64 tailStart = 0;
    qint64 writtenEnd = 0;
    qint64 position = 0;
    // Nothing more reaches the file of an archive being discarded.
    bool discarding = false;
};

namespace {

ZipOutputBuffer *bufferOf(voidpf stream)
{
    return static_cast<ZipOutputBuffer *>(stream);
}

// minizip writes through these callbacks into the save file instead of a FILE*.
voidpf openDevice(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong readDevice(voidpf, voidpf stream, void *buffer, uLong size)
{
    ZipOutputBuffer *output = bufferOf(stream);
    output->flush();
    if (!output->device->seek(output->position))
        return 0;
    const qint64 count = output->device->read(static_cast<char *>(buffer), qint64(size));
    if (count > 0)
        output->position += count;
    return count < 0 ? 0 : uLong(count);
}

uLong writeDevice(voidpf, voidpf stream, const void *buffer, uLong size)
{
    bufferOf(stream)->write(static_cast<const char *>(buffer), qint64(size));
    return size;
}

ZPOS64_T tellDevice(voidpf, voidpf stream)
{
    return ZPOS64_T(bufferOf(stream)->position);
}

long seekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    ZipOutputBuffer *output = bufferOf(stream);
    if (offset > ZPOS64_T(std::numeric_limits<qint64>::max() / 2))
        return -1;
    qint64 position = qint64(offset);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR:
        position += output->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        position += output->size();
        break;
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    default:
        return -1;
    }
    if (position < 0)
        return -1;
    output->position = position;
    return 0;
}

// The held end goes to the save file; the save file is committed or cancelled by its owner.
int closeDevice(voidpf, voidpf stream)
{
    bufferOf(stream)->flush();
    return 0;
}

int errorDevice(voidpf, voidpf stream)
{
    return bufferOf(stream)->device->error() == QFileDevice::NoError ? 0 : 1;
}

} // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    if (m_zipFile)
        CloseZipFile2();
}

bool ZipArchive::CreateZipFile2(const QString &path)
{
    if (m_zipFile)
        CloseZipFile2();
    m_writeFailed = false;
    m_failureReason.clear();
    m_output = std::make_unique<QSaveFile>(path);
    if (!m_output->open(QIODevice::WriteOnly)) {
        m_failureReason = m_output->errorString();
        m_output.reset();
        return false;
    }
    zlib_filefunc64_def functions {};
    functions.zopen64_file = openDevice;
    functions.zread_file = readDevice;
    functions.zwrite_file = writeDevice;
    functions.ztell64_file = tellDevice;
    functions.zseek64_file = seekDevice;
    functions.zclose_file = closeDevice;
    functions.zerror_file = errorDevice;
    m_buffer = std::make_unique<ZipOutputBuffer>(m_output.get());
    functions.opaque = m_buffer.get();
    const QByteArray encodedPath = QFile::encodeName(path);
    m_zipFile = zipOpen2_64(encodedPath.constData(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!m_zipFile) {
        m_failureReason = m_output->errorString();
        m_output->cancelWriting();
        m_buffer.reset();
        m_output.reset();
        return false;
    }
    return true;
}

bool ZipArchive::openEntry(const QByteArray &name, const ArchiveDateFields &fields, bool deflate,
                           bool raw, bool text)
{
    zip_fileinfo info {};
    info.tmz_date.tm_sec = uInt(fields.second);
    info.tmz_date.tm_min = uInt(fields.minute);
    info.tmz_date.tm_hour = uInt(fields.hour);
    info.tmz_date.tm_mday = uInt(fields.day);
    info.tmz_date.tm_mon = uInt(fields.month);
    info.tmz_date.tm_year = uInt(fields.year);
    // minizip marks text itself only for what it deflates.
    info.internal_fa = text ? 1 : 0;

    if (zipOpenNewFileInZip4(m_zipFile, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                             deflate ? Z_DEFLATED : 0, deflate ? Z_DEFAULT_COMPRESSION : 0,
                             raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                             0, utf8NameFlag)
        != ZIP_OK) {
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool ZipArchive::closeEntry(bool written)
{
    const QVariant writeFailure = m_output->property(writeFailedProperty);
    const bool stored = written && !writeFailure.isValid();
    if (!stored) {
        m_writeFailed = true;
        if (writeFailure.isValid())
            m_failureReason = writeFailure.toString();
    }
    return stored;
}

namespace {

bool acceptableEntry(const QByteArray &name, const QByteArray &data)
{
    // Local headers hold 16-bit name lengths and entries are written without zip64.
    return !data.isNull() && !name.isEmpty() && name.size() <= MaximumArchiveEntryNameLength
        && data.size() <= MaximumArchiveEntrySize;
}

// Raw deflate with the parameters minizip's own deflating uses; reused for many entries.
class EntryDeflater
{
public:
    EntryDeflater()
    {
        m_ready = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS,
                               DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY)
            == Z_OK;
    }
    ~EntryDeflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    EntryDeflater(const EntryDeflater &) = delete;
    EntryDeflater &operator=(const EntryDeflater &) = delete;

    // Null on failure. Text tells whether zlib took the data for text, as minizip records.
    QByteArray deflated(const QByteArray &data, bool &text)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return {};
        QByteArray out(qsizetype(deflateBound(&m_stream, uLong(data.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return {};
        out.truncate(qsizetype(m_stream.total_out));
        text = m_stream.data_type == Z_TEXT;
        return out;
    }

private:
    z_stream m_stream {};
    bool m_ready = false;
};

} // namespace

bool ZipArchive::addDataToZip(const QByteArray &data, const QDateTime &fileDate,
                              const QString &newName, bool deflate)
{
    if (!m_zipFile)
        return false;
    const QByteArray name = newName.toUtf8();
    if (!acceptableEntry(name, data)
        || !openEntry(name, dateFields(fileDate), deflate, false, false))
        return false;
    const bool written
        = zipWriteInFileInZip(m_zipFile, data.constData(), unsigned(data.size())) == ZIP_OK;
    const bool closed = zipCloseFileInZip(m_zipFile) == ZIP_OK;
    return closeEntry(written && closed);
}

QList<bool> ZipArchive::addDataListToZip(const QList<std::pair<QString, QByteArray>> &entries,
                                         const QDateTime &fileDate)
{
    QList<bool> added(entries.size(), false);
    if (!m_zipFile)
        return added;
    const ArchiveDateFields fields = dateFields(fileDate);
    // Compressed a bounded amount at a time, so that the copies held stay small.
    constexpr qint64 BytesTogether = 32 * 1024 * 1024;
    for (qsizetype first = 0; first < entries.size();) {
        qsizetype end = first;
        qint64 held = 0;
        while (end < entries.size() && (end == first || held < BytesTogether))
            held += entries.at(end++).second.size();
        struct Compressed
        {
            QByteArray name;
            QByteArray data;
            uLong crc = 0;
            bool text = false;
        };
        std::vector<Compressed> compressed(size_t(end - first));
        forRangesInParallel(end - first, 16, [&](qsizetype begin, qsizetype stop) {
            EntryDeflater deflater;
            for (qsizetype index = begin; index < stop; ++index) {
                const auto &[newName, data] = entries.at(first + index);
                Compressed &entry = compressed[size_t(index)];
                entry.name = newName.toUtf8();
                if (!acceptableEntry(entry.name, data))
                    continue;
                entry.data = deflater.deflated(data, entry.text);
                entry.crc = crc32_z(crc32(0, nullptr, 0),
                                    reinterpret_cast<const Bytef *>(data.constData()),
                                    size_t(data.size()));
            }
        });
        for (qsizetype index = first; index < end; ++index) {
            Compressed &entry = compressed[size_t(index - first)];
            if (entry.data.isNull() || !openEntry(entry.name, fields, true, true, entry.text))
                continue;
            const bool written = zipWriteInFileInZip(m_zipFile, entry.data.constData(),
                                                     unsigned(entry.data.size()))
                == ZIP_OK;
            const bool closed = zipCloseFileInZipRaw64(
                                    m_zipFile, ZPOS64_T(entries.at(index).second.size()), entry.crc)
                == ZIP_OK;
            added[index] = closeEntry(written && closed);
            entry.data = QByteArray();
        }
        first = end;
    }
    return added;
}

bool ZipArchive::addFileToZip(const QString &path, const QString &newName, bool deflate)
{
    const QFileInfo info(path);
    // Only regular files: a FIFO or device could block or never end.
    if (!info.isFile() || info.size() > MaximumArchiveEntrySize)
        return false;
    const QByteArray data = readRegularFile(path, MaximumArchiveEntrySize, 60.0);
    if (data.isNull())
        return false;
    return addDataToZip(data.isNull() ? QByteArray("") : data, info.lastModified(), newName,
                        deflate);
}

bool ZipArchive::CloseZipFile2()
{
    if (!m_zipFile)
        return false;
    const bool closed = zipClose(m_zipFile, nullptr) == ZIP_OK;
    m_zipFile = nullptr;
    // The archive's held end was written as it closed.
    if (m_output->property(writeFailedProperty).isValid())
        m_writeFailed = true;
    bool committed = false;
    QString flushFailure;
    // A buffered save file commits even when writing its last bytes fails (a full disk), which
    // would put a cut archive in place: write them first.
    if (closed && !m_writeFailed && !m_output->flush())
        flushFailure = m_output->errorString();
    if (closed && !m_writeFailed && flushFailure.isEmpty())
        committed = m_output->commit();
    else
        m_output->cancelWriting();
    if (!committed) {
        const QVariant written = m_output->property(writeFailedProperty);
        m_failureReason = written.isValid() ? written.toString()
            : !flushFailure.isEmpty()       ? flushFailure
                                            : m_output->errorString();
    }
    m_buffer.reset();
    m_output.reset();
    return committed;
}

void ZipArchive::discardZipFile()
{
    if (!m_zipFile)
        return;
    m_buffer->discarding = true;
    zipClose(m_zipFile, nullptr);
    m_zipFile = nullptr;
    m_output->cancelWriting();
    m_buffer.reset();
    m_output.reset();
}
