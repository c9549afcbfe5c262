#pragma once

#include <QString>

// Operations on file URLs, which are plain absolute paths here.

// The bookmark of a file URL as standard Base64 without line breaks. A bookmark carries the plain
// absolute path; null when the URL is not an absolute path.
QString base64EncodedBookmark(const QString &url);

// The file URL a bookmark stands for. Characters outside the Base64 alphabet are ignored. Null
// for a null string or text that decodes to nothing; a bookmark that does not hold an absolute
// path is logged as one line and answers null.
QString URLFromBase64EncodedBookmark(const QString &string);

// Bracket every access to a file reached through a bookmark. Nothing needs granting here.
bool startAccessingSecurityScopedResource(const QString &url);
void stopAccessingSecurityScopedResource(const QString &url);
