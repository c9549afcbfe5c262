#pragma once

#include <QByteArray>
#include <QString>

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

// Replaces the file in one step: a failed write leaves the previous file as it was. False for an
// empty path, null data or any failure, whose reason goes to `failureReason` when given.
bool writeFileAtomically(const QString &path, const QByteArray &data,
                         QString *failureReason = nullptr);

// Upper-case hexadecimal MD5 of a file's contents, read in chunks; null when the file cannot be
// read.
QString md5OfFile(const QString &path);
