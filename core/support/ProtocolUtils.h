#pragma once

#include <QString>

// Document links of the form protocol "://" path.
class ProtocolUtils
{
public:
    // protocol + "://" + the path without its leading "/" ("/a/b", "cloud" -> "cloud://a/b"); the
    // path unchanged when either is empty.
    static QString buildProtocolLink(const QString &path, const QString &protocol);
    static QString buildCloudLink(const QString &path);

    static bool containsProtocol(const QString &link);

    // Splits the link at its first "://"; false when it holds none. The document part never starts
    // with "/".
    static bool convertLink(const QString &link, QString *protocol, QString *document);
};
