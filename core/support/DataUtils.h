#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class Error;
class QIODevice;

// Operations on byte buffers shared by the whole system. A null QByteArray stands for "no data".

// Digests of the bytes: 16, 20, 32 and 64 bytes long.
QByteArray MD5(const QByteArray &data);
QByteArray SHA1(const QByteArray &data);
QByteArray SHA256(const QByteArray &data);
QByteArray SHA512(const QByteArray &data);

// Two upper-case hexadecimal digits per byte, in byte order.
QString stringByHexEncoding(const QByteArray &data);

// URL-safe Base64 (RFC 4648 "-_" alphabet) without "=" padding; empty for empty data.
QString stringByBase64UrlSafeEncoding(const QByteArray &data);

// EF BB BF followed by the data. Empty data stays empty; null data stays null.
QByteArray prefixUTF8BOM(const QByteArray &data);

// True when the data starts with the zip local-file-header signature "PK\3\4".
bool hasPKZIPSignature(const QByteArray &data);

// True when the file at the path can be read and starts with the zip signature.
bool isZipFile(const QString &path);

// `count` pseudo-random bytes. Each generator call yields 31 bits written most significant byte
// first, so the first byte of every group of four is below 128.
QByteArray randomDataWithLength(qsizetype count);

// Writes all the bytes to the device, through as many writes as it takes; false when a write
// fails or writes nothing.
bool writeWholly(QIODevice *device, const char *data, qint64 size);

// Replaces the file in one step: a failed write leaves the previous file as it was. False for an
// empty path, null data or any failure, with the system's message as the error's reason.
bool writeFileAtomically(const QString &path, const QByteArray &data, Error *error = nullptr);

// Many files written so, with one flush to the disk for all of them instead of one each: each is
// written whole beside its path first, and after the flush put in place, unless a file is there.
// Without flushToDisk each file is put in place as soon as it is whole: for copies that nobody
// reads after a crash. Answers which of the paths were written.
QList<bool> writeFilesAtomically(const QList<std::pair<QString, QByteArray>> &files,
                                 bool flushToDisk = true);

// Why the path cannot be read as a file: it names a named pipe, a device, a socket or a folder.
// Empty for a regular file and for a path that does not exist (reading it says why).
QString regularFileProblem(const QString &path);

// Why readRegularFile gave nothing, for the words a person reads.
struct FileReadFailure
{
    enum Kind {
        None,
        Unreadable,
        // A named pipe, a device, a socket or a folder; or a file that keeps giving data beyond
        // what its size says (the system's files under /proc report a size of 0 and never end).
        NotOrdinaryFile,
        TooLarge,
        TooSlow,
    };
    Kind kind = None;
    // TooLarge: the file's size and the limit it is over.
    qint64 size = -1;
    qint64 limit = -1;
};

// The whole of a regular file (or of a link to one), read only when it holds at most
// `maximumSize` bytes and read within `timeLimit` seconds. A named pipe, a device, a socket or a
// folder is refused at once, without waiting for a writer. The file's size bounds the read: one
// that keeps giving more than its size says (a small allowance aside) is refused, so that no
// buffer grows past what a file of that size needs. Null on failure, with a one-line reason
// naming the path.
QByteArray readRegularFile(const QString &path, qint64 maximumSize, double timeLimit,
                           QString *reason = nullptr, FileReadFailure *failure = nullptr);

// A size and the limit it is over, for a sentence: in the usual units, or in bytes where those
// would show the two alike.
QStringList sizeAndLimitTexts(qint64 size, qint64 limit);

// The code of an error whose failure reason is localizedReadFailure's sentence.
inline constexpr qint64 FileReadRefusedErrorCode = 20;

// A sentence saying why a file could not be read (not an ordinary file; too large, with its
// size and the limit); null for failures that have no words of their own.
QString localizedReadFailure(const FileReadFailure &failure);

// Upper-case hexadecimal MD5 of a file's contents, read in chunks; null when the file cannot be
// read.
QString md5OfFile(const QString &path);
