/*
 * Builds and splits document links as plain string work, without checking that the protocol or the
 * document exists. Splitting gives back a relative path as it was built in, while an absolute path
 * loses its leading slash.
 */
#include "core/support/ProtocolUtils.h"

namespace {

const QLatin1String protocolSeparator("://");

} // namespace

QString ProtocolUtils::buildProtocolLink(const QString &path, const QString &protocol)
{
    if (path.isEmpty() || protocol.isEmpty())
        return path;
    QString link = protocol + QLatin1String(":/");
    if (!path.startsWith(QLatin1Char('/')))
        link += QLatin1Char('/');
    return link + path;
}

QString ProtocolUtils::buildCloudLink(const QString &path)
{
    return buildProtocolLink(path, QStringLiteral("cloud"));
}

bool ProtocolUtils::containsProtocol(const QString &link)
{
    return link.contains(protocolSeparator);
}

bool ProtocolUtils::convertLink(const QString &link, QString *protocol, QString *document)
{
    const qsizetype separator = link.indexOf(protocolSeparator);
    if (separator < 0)
        return false;
    // Either output may be null, and both stay untouched when there is no separator.
    if (protocol)
        *protocol = link.left(separator);
    if (document) {
        // "cloud:///x" must not turn into the absolute path "/x".
        qsizetype start = separator + protocolSeparator.size();
        while (start < link.size() && link.at(start) == QLatin1Char('/'))
            ++start;
        *document = link.mid(start);
    }
    return true;
}
