/*
 * Keeps the process's list of left maps bounded and turns it into a compact binary file and back.
 * Saving encodes the points in memory and hands the finished bytes to SafeFileWriter. Loading
 * reads the file, checks its header and then walks the records through a bounds-checked reader.
 * The list is assigned only after the whole file has decoded, so a failure halfway leaves the
 * current items as they were.
 */
#include "app/window/RecentHistoryList.h"

#include "app/storage/SafeFileWriter.h"
#include "core/support/AppPaths.h"

#include <QDebug>
#include <QFile>
#include <QStringDecoder>

// The file: the magic "OVNH", a version byte (1), the number of points (32 bits), then each
// point as a record of its length (32 bits) and its keys: their number (16 bits), then per key
// its UTF-8 name (16-bit length) and UTF-8 value (32-bit length). Numbers are big-endian. A
// record's length lets a reader skip records it cannot use.

namespace {

const QByteArray magic = QByteArrayLiteral("OVNH");
constexpr quint8 version = 1;
// Far above 20 points of two paths each; a larger file is not ours.
constexpr qsizetype maximumFileSize = 1024 * 1024;
const QString providerKey = QStringLiteral("provider");
const QString mindMapKey = QStringLiteral("mindMap");

std::unique_ptr<RecentHistoryList> &sharedInstance()
{
    // Returned by reference so that instance() can fill it and resetInstance() can empty it; it is
    // null until the first instance().
    static std::unique_ptr<RecentHistoryList> list;
    return list;
}

// Writes the lowest `bytes` bytes of the value, highest first: 300 in two bytes gives shift 8,
// 0x01, then shift 0, 0x2c. Higher bits are dropped, so the value must fit the width.
void appendNumber(QByteArray &data, quint64 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        data.append(char((value >> shift) & 0xff));
}

void appendKey(QByteArray &data, const QString &key, const QString &value)
{
    const QByteArray name = key.toUtf8();
    const QByteArray text = value.toUtf8();
    // The lengths count encoded bytes, not characters, so they are taken after the conversion: "é"
    // is one character but has length 2.
    appendNumber(data, quint64(name.size()), 2);
    data.append(name);
    appendNumber(data, quint64(text.size()), 4);
    data.append(text);
}

// Reads forward through bounded bytes; every read fails once the bytes run out.
class Reader
{
public:
    Reader(const char *begin, qsizetype size)
        : m_data(begin)
        , m_size(size)
    { }

    bool number(int bytes, quint64 *value)
    {
        // m_position never passes m_size, so the difference is the number of bytes left. A failed
        // read moves nothing and leaves *value untouched.
        if (m_size - m_position < bytes)
            return false;
        quint64 result = 0;
        for (int i = 0; i < bytes; ++i)
            result = (result << 8) | quint8(m_data[m_position++]);
        *value = result;
        return true;
    }
    bool bytes(quint64 length, const char **begin)
    {
        // Compared unsigned, because a length from the file may exceed what qsizetype holds; once
        // it passes, the cast below loses nothing. The result points into the caller's buffer,
        // which must outlive it.
        if (quint64(m_size - m_position) < length)
            return false;
        *begin = m_data + m_position;
        m_position += qsizetype(length);
        return true;
    }
    // Valid UTF-8 only; anything else makes the record unusable.
    bool text(int lengthBytes, QString *value)
    {
        quint64 length = 0;
        const char *begin = nullptr;
        if (!number(lengthBytes, &length) || !bytes(length, &begin))
            return false;
        // Stateless makes a sequence cut off at the end count as an error instead of being kept
        // for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *value = decoder(QByteArrayView(begin, qsizetype(length)));
        // decodeRecord takes a null string for a missing key, so a text that is present must not
        // stay null, even at length zero.
        if (value->isNull())
            *value = QStringLiteral("");
        return !decoder.hasError();
    }
    bool atEnd() const { return m_position == m_size; }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_position = 0;
};

// A point from one record; null when it lacks either id or is malformed.
std::shared_ptr<HistoryPoint> decodeRecord(const char *begin, qsizetype size)
{
    Reader reader(begin, size);
    quint64 keyCount = 0;
    if (!reader.number(2, &keyCount))
        return nullptr;
    QString provider;
    QString mindMap;
    // The key count is not checked beforehand; one that is too high ends at the first failed read.
    // Unknown keys are read and dropped, and of a repeated key the last value counts.
    for (quint64 i = 0; i < keyCount; ++i) {
        QString key;
        QString value;
        if (!reader.text(2, &key) || !reader.text(4, &value))
            return nullptr;
        if (key == providerKey)
            provider = value;
        else if (key == mindMapKey)
            mindMap = value;
    }
    // The keys must fill the record exactly; leftover bytes make it unusable as well.
    if (!reader.atEnd() || provider.isNull() || mindMap.isNull())
        return nullptr;
    return HistoryPoint::historyPoint(provider, mindMap);
}

} // namespace

RecentHistoryList &RecentHistoryList::instance()
{
    std::unique_ptr<RecentHistoryList> &list = sharedInstance();
    if (!list)
        list = std::make_unique<RecentHistoryList>();
    return *list;
}

void RecentHistoryList::resetInstance()
{
    // References taken from instance() earlier are dangling after this.
    sharedInstance().reset();
}

QString RecentHistoryList::historyFilePath()
{
    const QString folder = AppPaths::instance().appSupportDirectory();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/navigation-history.bin");
}

void RecentHistoryList::addPoint(const std::shared_ptr<HistoryPoint> &point)
{
    if (!point)
        return;
    // The equal entry goes before the new one is added; afterwards the search could find the new
    // one.
    removeFromHistory(point.get());
    m_items.prepend(point);
    // A loop, because a loaded list may be longer than the limit: 25 loaded points and a new one
    // make 26, and six are removed.
    while (m_items.size() > maximumCount)
        m_items.removeLast();
}

QByteArray RecentHistoryList::encodePoints(const Items &points)
{
    QByteArray data = magic;
    appendNumber(data, version, 1);
    appendNumber(data, quint64(points.size()), 4);
    for (const std::shared_ptr<HistoryPoint> &point : points) {
        // Built apart from the data because its length is written before it. With the ids "p" and
        // "m" it takes 2 + (2+8+4+1) + (2+7+4+1) = 31 bytes.
        QByteArray record;
        // The first 2 is the number of keys, the second the width in bytes; it must match the
        // appendKey calls below.
        appendNumber(record, 2, 2);
        appendKey(record, providerKey, point->provider());
        appendKey(record, mindMapKey, point->mindMap());
        appendNumber(data, quint64(record.size()), 4);
        data.append(record);
    }
    return data;
}

std::optional<HistoryList::Items> RecentHistoryList::decodePoints(const QByteArray &data,
                                                                  QString *error)
{
    const auto fail = [error](const char *reason) {
        if (error)
            *error = QString::fromLatin1(reason);
        return std::nullopt;
    };
    // loadNavigationHistory reads one byte more than the limit, so a larger file is noticed here
    // without being read whole.
    if (data.size() > maximumFileSize)
        return fail("the navigation history is too large");
    if (!data.startsWith(magic))
        return fail("the navigation history has an unknown format");
    Reader reader(data.constData() + magic.size(), data.size() - magic.size());
    quint64 fileVersion = 0;
    quint64 count = 0;
    if (!reader.number(1, &fileVersion) || fileVersion != version)
        return fail("the navigation history has an unknown version");
    if (!reader.number(4, &count))
        return fail("the navigation history is truncated");
    Items points;
    // The count only bounds the loop and reserves no memory, so a wrong, huge count fails at the
    // first record that is not there.
    for (quint64 i = 0; i < count; ++i) {
        quint64 length = 0;
        const char *record = nullptr;
        if (!reader.number(4, &length) || !reader.bytes(length, &record))
            return fail("the navigation history is truncated");
        // The reader already stands behind this record, so an unusable one is left out and the
        // next can still be read. A length that overruns the data gives no such footing and fails
        // the whole file.
        if (std::shared_ptr<HistoryPoint> point = decodeRecord(record, qsizetype(length)))
            points.append(point);
    }
    if (!reader.atEnd())
        return fail("the navigation history has trailing data");
    return points;
}

bool RecentHistoryList::saveNavigationHistory(const QString &path) const
{
    Error error;
    if (SafeFileWriter::writeData(encodePoints(m_items), path, &error))
        return true;
    qWarning().noquote() << error.localizedFailureReason();
    return false;
}

void RecentHistoryList::loadNavigationHistory(const QString &path)
{
    QFile file(path);
    // No file is normal before the first save, so nothing is logged.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << file.errorString();
        return;
    }
    QString error;
    const std::optional<Items> points = decodePoints(file.read(maximumFileSize + 1), &error);
    if (!points) {
        qWarning().noquote() << error;
        return;
    }
    m_items = *points;
}
