#include "core/support/DataUtils.h"

#include "core/support/ArchiveBase.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint32 pkzipLocalHeaderSignature = 0x04034b50;

// A result between 0 and 2^31 - 1, as the C library's random() gives. The system generator is
// seeded from the kernel's entropy and safe to share between threads.
quint32 nextRandom31()
{
    return QRandomGenerator::system()->generate() >> 1;
}

// Only regular files: opening a FIFO or a device could block for good.
bool openRegularFile(QFile &file)
{
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

} // namespace

QByteArray MD5(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray SHA1(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QByteArray SHA256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray SHA512(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha512);
}

QString stringByHexEncoding(const QByteArray &data)
{
    if (data.isNull())
        return QString();
    return QString::fromLatin1(data.toHex().toUpper());
}

QString stringByBase64UrlSafeEncoding(const QByteArray &data)
{
    if (data.isNull())
        return QString();
    if (data.isEmpty())
        return QLatin1String("");
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray prefixUTF8BOM(const QByteArray &data)
{
    if (data.isEmpty())
        return data;
    return QByteArrayLiteral("\xEF\xBB\xBF") + data;
}

bool hasPKZIPSignature(const QByteArray &data)
{
    if (data.size() < 4)
        return false;
    return qFromLittleEndian<quint32>(data.constData()) == pkzipLocalHeaderSignature;
}

bool isZipFile(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file))
        return false;
    return hasPKZIPSignature(file.read(4));
}

QByteArray randomDataWithLength(qsizetype count)
{
    if (count <= 0)
        return QByteArray(0, Qt::Uninitialized);
    QByteArray data(count, Qt::Uninitialized);
    for (qsizetype offset = 0; offset < count; offset += 4) {
        const quint32 value = nextRandom31();
        const qsizetype groupSize = std::min<qsizetype>(4, count - offset);
        for (qsizetype index = 0; index < groupSize; ++index)
            data[offset + index] = char((value >> (24 - 8 * index)) & 0xFF);
    }
    return data;
}

QString md5OfFile(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            return QString();
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), read));
    }
    return stringByHexEncoding(hash.result());
}

bool writeFileAtomically(const QString &path, const QByteArray &data, Error *error)
{
    const auto fail = [&path, error](const QString &reason) {
        setError(error,
                 OrvellaErrorWithDetails(ArchiveErrorCannotWrite,
                                         localizedFormat(QStringLiteral("file_write_error"),
                                                         {QFileInfo(path).fileName()}),
                                         reason));
        return false;
    };
    if (path.isEmpty() || data.isNull())
        return fail(localized("file_nothing_to_write_error"));
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile takes a short write (a full disk) for success and commits
    // a truncated file. A short write is followed by another, whose failure names the reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    for (qsizetype offset = 0; offset < data.size();) {
        const qint64 written = file.write(data.constData() + offset, data.size() - offset);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return fail(reason);
        }
        offset += written;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
