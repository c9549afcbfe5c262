/*
 * Turns an absolute path into Base64 text and back, cleaning it both ways, so that "/a/../b" is
 * stored and answered as "/b"; the two access functions do nothing, and the first answers true.
 */
#include "core/support/UrlUtils.h"

#include <QByteArray>
#include <QDir>
#include <QStringDecoder>

namespace {

bool isUsablePath(const QString &path)
{
    // A null character would end the path early in system calls.
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(0));
}

} // namespace

QString base64EncodedBookmark(const QString &url)
{
    if (!isUsablePath(url))
        return QString();
    return QString::fromLatin1(QDir::cleanPath(url).toUtf8().toBase64());
}

QString URLFromBase64EncodedBookmark(const QString &string)
{
    if (string.isNull())
        return QString();
    // Non-Latin-1 characters become "?", which decoding skips like any other stray character.
    const QByteArray bookmark = QByteArray::fromBase64(string.toLatin1());
    if (bookmark.isEmpty())
        return QString();

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString path = decoder.decode(bookmark);
    // Text with invalid UTF-8 is refused, because its replacement characters would name a
    // different path.
    if (decoder.hasError() || !isUsablePath(path)) {
        qWarning("cannot resolve bookmark: it holds no absolute path");
        return QString();
    }
    return QDir::cleanPath(path);
}

bool startAccessingSecurityScopedResource(const QString &)
{
    return true;
}

void stopAccessingSecurityScopedResource(const QString &) { }
