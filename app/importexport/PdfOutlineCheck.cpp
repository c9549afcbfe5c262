#include "app/importexport/PdfOutlineCheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QProcess>
#include <QSet>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORVELLA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVELLA_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef ORVELLA_ADDRESS_SANITIZER
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <thread>
#endif

namespace {

constexpr qsizetype MaximumInflatedStream = 64 * 1024 * 1024;
// All object streams of a file together inflate to at most this much beyond a multiple of the
// file's size: more than any real file holds, and a bound on what the check keeps.
constexpr qsizetype InflatedBaseBytes = 16 * 1024 * 1024;
constexpr qsizetype InflatedBytesPerFileByte = 16;
constexpr qsizetype MaximumOutlineItems = 1000000;
constexpr qsizetype MaximumProbedFile = qsizetype(256) * 1024 * 1024;
// A damaged file can make Qt's library build the outline without end (an item that is its own
// sibling only as the library reads the file): the child gets a memory and a time limit. The time
// is counted in the child's processor seconds, which a busy machine does not eat into, with one
// more second for each started megabyte of file (Qt's library takes most of a second a megabyte);
// the clock only catches a child that waits for nothing.
constexpr int ProbeProcessorSeconds = 10;
constexpr qint64 ProbeBytesPerExtraSecond = qint64(1024) * 1024;
constexpr int ProbeClockFactor = 4;
constexpr qint64 ProbeMemoryLimit = qint64(1) << 30;
// Within that, what the child may take beyond what it holds once it has read the file: a real
// outline needs a little memory for each entry, and each entry takes bytes of the file. An outline
// that Qt's library builds without end stops there, long before the stack overflows.
constexpr qint64 ProbeBaseAllowance = qint64(64) * 1024 * 1024;
constexpr qint64 ProbeAllowancePerFileByte = 32;
// Memory the sanitizer keeps back after a free: counted as taken, so kept small in the child.
constexpr int ProbeSanitizerQuarantineMb = 16;
// Set in the child that builds the bookmark model; any program that can check a PDF can be it.
// "1" checks only; "ITEMS DEPTH" also writes the outline's first entries to standard output.
constexpr char ProbeVariable[] = "ORVELLA_PDF_OUTLINE_PROBE";
// Bytes of entries the child writes at most: titles are outside input too.
constexpr qsizetype MaximumListedBytes = qsizetype(64) * 1024 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The object number of "key N G R" inside the text; -1 without such a reference.
qint64 reference(QByteArrayView text, QByteArrayView key)
{
    qsizetype at = 0;
    while ((at = text.indexOf(key, at)) >= 0) {
        qsizetype pos = at + key.size();
        at = pos;
        // "/First" must not match "/FirstChar".
        if (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos]))))
            continue;
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
        qint64 number = 0;
        qsizetype digits = 0;
        while (pos < text.size() && isDigit(text[pos]) && digits < 12) {
            number = number * 10 + (text[pos++] - '0');
            ++digits;
        }
        if (digits == 0)
            continue;
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
        qsizetype generation = 0;
        while (pos < text.size() && isDigit(text[pos]) && generation < 6) {
            ++pos;
            ++generation;
        }
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
        if (generation > 0 && pos < text.size() && text[pos] == 'R')
            return number;
    }
    return -1;
}

// A plain number after the key ("/N 12"); -1 without one.
qint64 number(QByteArrayView text, QByteArrayView key)
{
    qsizetype pos = text.indexOf(key);
    if (pos < 0)
        return -1;
    pos += key.size();
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    qint64 value = 0;
    qsizetype digits = 0;
    while (pos < text.size() && isDigit(text[pos]) && digits < 12) {
        value = value * 10 + (text[pos++] - '0');
        ++digits;
    }
    return digits > 0 ? value : -1;
}

QByteArray inflate(QByteArrayView compressed, qsizetype maximum)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    QByteArray output;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(std::min<qsizetype>(compressed.size(), 0x7fffffff));
    int result = Z_OK;
    while (result == Z_OK && output.size() < maximum) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = ::inflate(&stream, Z_NO_FLUSH);
        output.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    return output;
}

// The objects of a compressed object stream: "/N" pairs of number and offset from "/First".
void readObjectStream(QByteArrayView dictionary, QByteArrayView data,
                      QHash<qint64, QByteArray> &objects)
{
    const qint64 count = number(dictionary, "/N");
    const qint64 first = number(dictionary, "/First");
    if (count <= 0 || first < 0 || first > data.size())
        return;
    QList<std::pair<qint64, qint64>> entries;
    qsizetype pos = 0;
    for (qint64 index = 0; index < count && pos < first; ++index) {
        qint64 values[2] = {-1, -1};
        for (qint64 &value : values) {
            while (pos < first && isSpace(data[pos]))
                ++pos;
            qsizetype digits = 0;
            value = 0;
            while (pos < first && isDigit(data[pos]) && digits < 12) {
                value = value * 10 + (data[pos++] - '0');
                ++digits;
            }
            if (digits == 0)
                return;
        }
        entries.append({values[0], first + values[1]});
    }
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const qint64 start = entries.at(index).second;
        const qint64 end = index + 1 < entries.size() ? entries.at(index + 1).second : data.size();
        if (start < 0 || start > end || end > data.size())
            continue;
        objects.insert(entries.at(index).first, data.sliced(start, end - start).toByteArray());
    }
}

// An object's body from just after its "obj" keyword: its dictionary (the text before any stream)
// and stream data, and where the object ends. Stream data is passed over by its length when that
// is given directly and "endstream" follows it, as PDF readers do, so that text inside a stream is
// never taken for objects of the file.
struct ObjectBody
{
    QByteArrayView dictionary;
    QByteArrayView data;
    bool hasStream = false;
    qsizetype end = 0;
};

ObjectBody objectBody(QByteArrayView file, qsizetype at)
{
    ObjectBody body;
    qsizetype end = file.indexOf("endobj", at);
    if (end < 0)
        end = file.size();
    const qsizetype streamStart = file.sliced(at, end - at).indexOf("stream");
    if (streamStart < 0) {
        body.dictionary = file.sliced(at, end - at);
        body.end = end;
        return body;
    }
    body.hasStream = true;
    body.dictionary = file.sliced(at, streamStart);
    qsizetype dataStart = at + streamStart + 6;
    if (dataStart < file.size() && file[dataStart] == '\r')
        ++dataStart;
    if (dataStart < file.size() && file[dataStart] == '\n')
        ++dataStart;
    qsizetype dataEnd = -1;
    const qint64 length = number(body.dictionary, "/Length");
    if (length >= 0 && reference(body.dictionary, "/Length") < 0
        && length <= file.size() - dataStart) {
        qsizetype pos = dataStart + length;
        while (pos < file.size() && isSpace(file[pos]))
            ++pos;
        if (file.sliced(pos).startsWith("endstream"))
            dataEnd = dataStart + length;
    }
    if (dataEnd < 0)
        dataEnd = file.indexOf("endstream", dataStart);
    if (dataEnd < 0)
        dataEnd = file.size();
    body.data = file.sliced(dataStart, dataEnd - dataStart);
    body.end = file.indexOf("endobj", dataEnd);
    if (body.end < 0)
        body.end = file.size();
    return body;
}

// The number of the object whose "N G obj" header starts at or after pos (after white space);
// -1 when there is none there. afterHeader gets where its body starts.
qint64 objectHeaderAt(QByteArrayView file, qsizetype pos, qsizetype *afterHeader)
{
    const auto digits = [&](qint64 *value) {
        while (pos < file.size() && isSpace(file[pos]))
            ++pos;
        qsizetype count = 0;
        *value = 0;
        while (pos < file.size() && isDigit(file[pos]) && count < 12) {
            *value = *value * 10 + (file[pos++] - '0');
            ++count;
        }
        return count > 0;
    };
    qint64 objectNumber = 0;
    qint64 generation = 0;
    if (pos < 0 || !digits(&objectNumber) || !digits(&generation))
        return -1;
    while (pos < file.size() && isSpace(file[pos]))
        ++pos;
    if (!file.sliced(pos).startsWith("obj"))
        return -1;
    *afterHeader = pos + 3;
    return objectNumber;
}

// Where the cross-reference tables that the file's last "startxref" leads to (newest first, over
// "/Prev") put each object in use; empty without such tables. Readers take an object from there
// while the tables hold, whichever other definitions of it the file has.
QHash<qint64, qsizetype> crossReferenceOffsets(QByteArrayView file)
{
    QHash<qint64, qsizetype> offsets;
    const qsizetype startxref = file.lastIndexOf("startxref");
    if (startxref < 0)
        return offsets;
    qint64 section = number(file.sliced(startxref), "startxref");
    QSet<qint64> sections;
    while (section >= 0 && section < file.size() && !sections.contains(section)
           && sections.size() < 256) {
        sections.insert(section);
        qsizetype pos = section;
        const auto skipSpaces = [&] {
            while (pos < file.size() && isSpace(file[pos]))
                ++pos;
        };
        const auto readNumber = [&](qint64 *value) {
            skipSpaces();
            qsizetype count = 0;
            *value = 0;
            while (pos < file.size() && isDigit(file[pos]) && count < 12) {
                *value = *value * 10 + (file[pos++] - '0');
                ++count;
            }
            return count > 0;
        };
        skipSpaces();
        if (!file.sliced(pos).startsWith("xref"))
            break;
        pos += 4;
        for (;;) {
            skipSpaces();
            if (pos >= file.size() || file.sliced(pos).startsWith("trailer"))
                break;
            qint64 first = 0;
            qint64 count = 0;
            // Each entry takes 18 bytes at least: a count beyond the file is no table.
            if (!readNumber(&first) || !readNumber(&count) || count > (file.size() - pos) / 18)
                return offsets;
            for (qint64 index = 0; index < count; ++index) {
                qint64 offset = 0;
                qint64 generation = 0;
                if (!readNumber(&offset) || !readNumber(&generation))
                    return offsets;
                skipSpaces();
                if (pos >= file.size())
                    return offsets;
                if (file[pos++] == 'n' && !offsets.contains(first + index))
                    offsets.insert(first + index, qsizetype(offset));
            }
        }
        qsizetype trailerEnd = file.indexOf("startxref", pos);
        if (trailerEnd < 0)
            trailerEnd = file.size();
        section = number(file.sliced(pos, trailerEnd - pos), "/Prev");
    }
    return offsets;
}

// The object numbers of the references in the array after the key ("/Kids [3 0 R 4 0 R]").
QList<qint64> referenceArray(QByteArrayView text, QByteArrayView key)
{
    QList<qint64> numbers;
    qsizetype pos = text.indexOf(key);
    if (pos < 0)
        return numbers;
    pos += key.size();
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    if (pos >= text.size() || text[pos] != '[')
        return numbers;
    qsizetype end = text.indexOf(']', pos);
    if (end < 0)
        end = text.size();
    // The last two numbers before each "R".
    qint64 values[2] = {-1, -1};
    while (++pos < end) {
        if (isDigit(text[pos])) {
            qint64 value = 0;
            qsizetype count = 0;
            while (pos < end && isDigit(text[pos]) && count < 12) {
                value = value * 10 + (text[pos++] - '0');
                ++count;
            }
            values[0] = values[1];
            values[1] = value;
            --pos;
        } else if (text[pos] == 'R') {
            if (values[0] >= 0)
                numbers.append(values[0]);
            values[0] = values[1] = -1;
        } else if (!isSpace(text[pos])) {
            values[0] = values[1] = -1;
        }
    }
    return numbers;
}

// Whether the outline's items, from each "/Outlines" reference (a catalog) over "/First" and
// "/Next", are each reached once.
bool outlineIsTree(const QHash<qint64, QByteArray> &objects)
{
    QSet<qint64> seen;
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        const qint64 root = reference(object.value(), "/Outlines");
        if (root < 0 || seen.contains(root))
            continue;
        QSet<qint64> visited {root};
        QList<qint64> pending;
        const auto follow = [&](qint64 from) {
            const QByteArray &item = objects.value(from);
            for (const char *key : {"/First", "/Next"}) {
                const qint64 next = reference(item, key);
                if (next < 0)
                    continue;
                if (visited.contains(next))
                    return false;
                visited.insert(next);
                pending.append(next);
            }
            return true;
        };
        if (!follow(root))
            return false;
        while (!pending.isEmpty()) {
            if (!follow(pending.takeLast()) || visited.size() > MaximumOutlineItems)
                return false;
        }
        seen.unite(visited);
    }
    return true;
}

// Whether the page tree and the tree of named destinations are trees. Qt's library looks up an
// entry's page, or its named destination, by walking "/Kids" for each entry without remembering
// where it has been: a node that is the kid of two nodes doubles that walk at each level.
bool kidsAreTrees(const QHash<qint64, QByteArray> &objects)
{
    QSet<qint64> seen;
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        for (const char *key : {"/Pages", "/Dests"}) {
            const qint64 root = reference(object.value(), key);
            if (root < 0 || seen.contains(root))
                continue;
            QSet<qint64> visited {root};
            QList<qint64> pending {root};
            while (!pending.isEmpty()) {
                for (const qint64 kid :
                     referenceArray(objects.value(pending.takeLast()), "/Kids")) {
                    if (visited.contains(kid))
                        return false;
                    visited.insert(kid);
                    pending.append(kid);
                }
            }
            seen.unite(visited);
        }
    }
    return true;
}

} // namespace

bool pdfOutlineIsTree(const QByteArray &pdf)
{
    // Every "N G obj ... endobj"; a later definition of a number replaces an earlier one, as
    // incremental updates do, and as readers rebuild a file whose tables are broken.
    QHash<qint64, QByteArray> objects;
    QList<std::pair<QByteArray, QByteArray>> objectStreams;
    const QByteArrayView file(pdf);
    qsizetype at = 0;
    while ((at = file.indexOf("obj", at)) >= 0) {
        const qsizetype keyword = at;
        at += 3;
        if (keyword > 0 && !isSpace(file[keyword - 1]))
            continue;
        qsizetype pos = keyword - 1;
        while (pos >= 0 && isSpace(file[pos]))
            --pos;
        qsizetype digitsEnd = pos;
        while (pos >= 0 && isDigit(file[pos]))
            --pos;
        if (pos == digitsEnd)
            continue;
        while (pos >= 0 && isSpace(file[pos]))
            --pos;
        digitsEnd = pos;
        while (pos >= 0 && isDigit(file[pos]))
            --pos;
        if (pos == digitsEnd || digitsEnd - pos > 12)
            continue;
        const qint64 objectNumber
            = QByteArray::fromRawData(file.data() + pos + 1, digitsEnd - pos).toLongLong();
        const ObjectBody body = objectBody(file, at);
        objects.insert(objectNumber, body.dictionary.toByteArray());
        if (body.hasStream && body.dictionary.contains("/ObjStm")
            && body.dictionary.contains("/FlateDecode"))
            objectStreams.append({body.dictionary.toByteArray(), body.data.toByteArray()});
        at = body.end;
    }
    qsizetype inflateBudget = InflatedBaseBytes + InflatedBytesPerFileByte * pdf.size();
    for (const auto &[dictionary, data] : std::as_const(objectStreams)) {
        const QByteArray inflated = inflate(data, std::min(MaximumInflatedStream, inflateBudget));
        inflateBudget -= inflated.size();
        if (inflateBudget <= 0)
            return false;
        readObjectStream(dictionary, inflated, objects);
    }
    if (!outlineIsTree(objects) || !kidsAreTrees(objects))
        return false;

    // While its tables hold, a reader takes each object where they say: an earlier definition
    // than the scan's, when the tables name that one.
    const QHash<qint64, qsizetype> offsets = crossReferenceOffsets(file);
    bool differs = false;
    for (auto entry = offsets.cbegin(); entry != offsets.cend(); ++entry) {
        qsizetype afterHeader = 0;
        if (objectHeaderAt(file, entry.value(), &afterHeader) != entry.key())
            continue;
        const QByteArray dictionary = objectBody(file, afterHeader).dictionary.toByteArray();
        auto object = objects.find(entry.key());
        if (object == objects.end() || *object != dictionary) {
            objects.insert(entry.key(), dictionary);
            differs = true;
        }
    }
    return !differs || (outlineIsTree(objects) && kidsAreTrees(objects));
}

namespace {

// Writes the entries as readPdfOutline hands them out: depth first, bounded in count, depth and
// bytes; a trailing flag tells whether entries were left out for the count or the bytes.
void listOutline(const QPdfDocument &document, const QPdfBookmarkModel &model,
                 qsizetype maximumItems, int maximumDepth)
{
    if (document.status() != QPdfDocument::Status::Ready
        || document.error() != QPdfDocument::Error::None)
        ::_exit(3);
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly))
        ::_exit(2);
    QByteArray listed;
    QDataStream stream(&listed, QIODevice::WriteOnly);
    stream << qint32(document.pageCount());
    struct Level
    {
        QModelIndex parent;
        int row;
    };
    QList<Level> pending {{QModelIndex(), 0}};
    qsizetype emitted = 0;
    bool cut = false;
    while (!pending.isEmpty()) {
        Level &level = pending.last();
        if (level.row >= model.rowCount(level.parent)) {
            pending.removeLast();
            continue;
        }
        if (emitted == maximumItems || listed.size() > MaximumListedBytes) {
            cut = true;
            break;
        }
        const QModelIndex child = model.index(level.row++, 0, level.parent);
        const int depth = int(pending.size()) - 1;
        stream << qint32(depth)
               << qint32(model.data(child, int(QPdfBookmarkModel::Role::Page)).toInt())
               << model.data(child, int(QPdfBookmarkModel::Role::Title)).toString();
        ++emitted;
        if (pending.size() < maximumDepth)
            pending.append({child, 0});
    }
    stream << qint32(-1) << cut;
    if (output.write(listed) != listed.size() || !output.flush())
        ::_exit(2);
}

// The memory the process has taken for its data, from the kernel's account; -1 when unknown.
qint64 dataBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmData:")) {
            bool ok = false;
            const qint64 kilobytes = line.mid(7).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kilobytes * 1024 : -1;
        }
    }
    return -1;
}

#ifdef ORVELLA_ADDRESS_SANITIZER
// The pages the process holds in memory, read without allocating; -1 when unknown.
qint64 residentBytes()
{
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    char text[128];
    const ssize_t got = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (got <= 0)
        return -1;
    text[got] = '\0';
    // "size resident ...", in pages.
    const char *at = std::strchr(text, ' ');
    return at ? std::strtoll(at + 1, nullptr, 10) * ::sysconf(_SC_PAGESIZE) : -1;
}
#endif

// Lets the process take at most the allowance for the file beyond what it holds now; an
// allocation past it fails, and the process with it.
void limitFurtherData(qint64 fileSize)
{
    const qint64 allowance = ProbeBaseAllowance + ProbeAllowancePerFileByte * fileSize;
    const qint64 now = dataBytes();
    if (now < 0)
        ::_exit(2);
    const rlimit data {rlim_t(now + allowance), rlim_t(now + allowance)};
    if (::setrlimit(RLIMIT_DATA, &data) != 0)
        ::_exit(2);
#ifdef ORVELLA_ADDRESS_SANITIZER
    // The sanitizer's allocator maps its heap before the limit is set, so the limit does not hold
    // there: the memory the process holds is watched instead.
    const qint64 resident = residentBytes();
    if (resident < 0)
        ::_exit(2);
    std::thread([limit = resident + allowance] {
        for (;;) {
            if (residentBytes() > limit)
                ::_exit(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }).detach();
#endif
}

// The child's side: the PDF on standard input, the answer in the exit status. An outline Qt's
// library walks without end runs out of the memory the child may take, or overflows the stack,
// and the parent sees the crash.
[[noreturn]] void runOutlineProbe()
{
    const QByteArrayList request = qgetenv(ProbeVariable).split(' ');
    int argc = 1;
    char name[] = "pdf-outline-probe";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    // A pipe hands the file over in pieces: read to its end.
    QByteArray data;
    for (;;) {
        char piece[65536];
        const ssize_t got = ::read(STDIN_FILENO, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ::_exit(2);
        if (got == 0)
            break;
        data.append(piece, got);
        if (data.size() > MaximumProbedFile)
            ::_exit(2);
    }
    // Nobody reads the child's warnings; a big outline would format one per entry.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.pdf.*=false"));
    limitFurtherData(data.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QPdfBookmarkModel model;
    model.setDocument(&document);
    qsizetype items = 0;
    QList<QModelIndex> pending {QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        const int rows = model.rowCount(parent);
        items += rows;
        if (items > MaximumOutlineItems)
            ::_exit(1);
        for (int row = 0; row < rows; ++row)
            pending.append(model.index(row, 0, parent));
    }
    if (request.size() == 2)
        listOutline(document, model, request.at(0).toLongLong(), request.at(1).toInt());
    // No exit handlers: the child shares the parent's program and none of its state.
    ::_exit(0);
}

// Runs before main in whatever program was started as the probe.
const bool g_probeChecked = [] {
    if (qEnvironmentVariableIsSet(ProbeVariable))
        runOutlineProbe();
    return true;
}();

} // namespace

namespace {

// Builds the bookmark model in a child; "request" tells it what to do (see ProbeVariable). The
// child's standard output, when listed is given.
bool probeOutline(const QByteArray &pdf, const QByteArray &request, QByteArray *listed)
{
    if (pdf.size() > MaximumProbedFile || !pdfOutlineIsTree(pdf))
        return false;
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ProbeVariable), QString::fromLatin1(request));
    if (!listed)
        probe.setStandardOutputFile(QProcess::nullDevice());
    probe.setStandardErrorFile(QProcess::nullDevice());
    // Room for the file itself (read whole, then handed to the library) beyond the limit.
    const qint64 memoryLimit = ProbeMemoryLimit + 2 * pdf.size();
    const rlim_t seconds
        = rlim_t(ProbeProcessorSeconds
                 + (pdf.size() + ProbeBytesPerExtraSecond - 1) / ProbeBytesPerExtraSecond);
    const int timeoutMs = int(seconds) * 1000 * ProbeClockFactor;
#ifdef ORVELLA_ADDRESS_SANITIZER
    // The sanitizer reserves terabytes of address space; it watches the memory in use instead.
    QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!options.isEmpty())
        options += QLatin1Char(':');
    options += QStringLiteral("hard_rss_limit_mb=") + QString::number(memoryLimit >> 20)
        + QStringLiteral(":quarantine_size_mb=") + QString::number(ProbeSanitizerQuarantineMb);
    environment.insert(QStringLiteral("ASAN_OPTIONS"), options);
    constexpr bool limitAddressSpace = false;
#else
    constexpr bool limitAddressSpace = true;
#endif
    // In the child between fork and exec: nothing but the system calls.
    probe.setChildProcessModifier([memoryLimit, seconds] {
        const rlimit processor {seconds, seconds + 1};
        ::setrlimit(RLIMIT_CPU, &processor);
        if (limitAddressSpace) {
            const rlimit memory {rlim_t(memoryLimit), rlim_t(memoryLimit)};
            ::setrlimit(RLIMIT_AS, &memory);
        }
    });
    probe.setProcessEnvironment(environment);
    // This very program, whatever it is called: it turns into the probe before its main.
    probe.start(QStringLiteral("/proc/self/exe"), {});
    if (!probe.waitForStarted(timeoutMs))
        return false;
    qint64 written = 0;
    while (written < pdf.size()) {
        const qint64 now = probe.write(pdf.constData() + written, pdf.size() - written);
        if (now < 0)
            break;
        written += now;
        if (!probe.waitForBytesWritten(timeoutMs))
            break;
    }
    probe.closeWriteChannel();
    if (!probe.waitForFinished(timeoutMs)) {
        probe.kill();
        probe.waitForFinished();
        return false;
    }
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return false;
    if (listed)
        *listed = probe.readAllStandardOutput();
    return true;
}

} // namespace

bool pdfOutlineIsSafe(const QByteArray &pdf)
{
    return probeOutline(pdf, "1", nullptr);
}

bool readPdfOutline(const QByteArray &pdf, qsizetype maximumItems, int maximumDepth,
                    PdfOutline *outline)
{
    QByteArray listed;
    const QByteArray request = QByteArray::number(std::max<qsizetype>(maximumItems, 0)) + ' '
        + QByteArray::number(std::max(maximumDepth, 1));
    if (!probeOutline(pdf, request, &listed))
        return false;
    QDataStream stream(listed);
    PdfOutline read;
    qint32 pageCount = 0;
    stream >> pageCount;
    read.pageCount = pageCount;
    for (;;) {
        qint32 depth = 0;
        stream >> depth;
        if (stream.status() != QDataStream::Ok)
            return false;
        if (depth < 0)
            break;
        PdfOutlineItem item;
        qint32 page = -1;
        stream >> page >> item.title;
        // Each entry is at most one level below the one before.
        const int deepest = read.items.isEmpty() ? 0 : read.items.constLast().depth + 1;
        if (stream.status() != QDataStream::Ok || depth > deepest || depth >= maximumDepth
            || read.items.size() >= maximumItems)
            return false;
        item.depth = depth;
        item.page = page;
        read.items.append(std::move(item));
    }
    stream >> read.cut;
    if (stream.status() != QDataStream::Ok || pageCount < 0)
        return false;
    if (outline)
        *outline = std::move(read);
    return true;
}
