#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// Operations on strings shared by the whole system: digests, identities, file-name cleaning and
// relative paths. Positions and lengths count UTF-16 units.

// Digests of the string's UTF-8 bytes.
QByteArray SHA1(const QString &string);
QByteArray SHA256(const QString &string);
QByteArray SHA512(const QString &string);

// 12 random bytes as 24 upper-case hexadecimal digits.
QString createGUIDString();
// 16 random bytes in URL-safe Base64 without padding: 22 characters.
QString createBase64GUIDString();

bool caseInsensitiveEqual(const QString &string, const QString &other);

// Every control or format character (Cc, Cf) other than the line feed becomes a space; the
// length is unchanged.
QString stringByStrippingControlCharacters(const QString &string);

// The nine characters that no file name may hold: < > : " / \ | ? *
const QSet<QChar> &invalidFileNameCharacters();
// The same without the two separators.
const QSet<QChar> &invalidPathCharacters();

bool containsInvalidFilenameChars(const QString &string);

// Backslashes become slashes, then runs of slashes collapse to one.
QString stringByNormalizingPathSeparators(const QString &string);

// Keeps letters, marks, numbers, symbols and punctuation that are not forbidden (and "/" for a
// path); each run of white space becomes one space when allowed, or is dropped; trims both ends.
// The result never leaves its folder: a file name made only of "." or ".." comes back empty, and a
// path comes back relative, without empty, "." or ".." components. Empty means nothing usable was
// left, so callers put their default name in its place.
QString stringByRemovingInvalidChars(const QString &string, bool isPath, bool allowSpaces);
QString stringByRemovingInvalidPathCharsAllowSpaces(const QString &string, bool allowSpaces);
QString stringByRemovingInvalidFileNameCharsAllowSpaces(const QString &string, bool allowSpaces);

// The first 70 characters of a longer string (69 when the cut would split a surrogate pair).
QString stringWithSaneFileNameLength(const QString &string);

// The string with "/" appended, unless it is empty or already ends with one.
QString includeTrailingPathSeparator(const QString &string);

// A file name from the current local date and time ("YYYYMMDD_hhDDmmss"; the day is written
// twice, as stored names have always had it), followed by "_" and the first `length` characters
// of a new GUID when the length is positive.
QString defaultFileNameGuidLength(int length);
QString defaultFileNameGuid();

// The path made relative to the folder ("./x", "../x"); unchanged when they share no first
// component. Both are normalised first ("//", "." and ".." resolved), so the result always leads
// from the folder to the same file.
QString makeFileRelativeToDirectory(const QString &path, const QString &folder, bool caseSensitive);

// One plain file-name component (at most 200 characters, not hidden, no separator, no invalid,
// control or format character): names read from documents and archives reach the file system
// only when this holds, so none can point outside its folder.
bool isSafeFileNameComponent(const QString &name);

// True when the second character is ":" (a Windows drive letter).
bool containsWinDriveSpec(const QString &string);

// The canonically decomposed form (NFD) in which file names are compared.
QString canonicalForFileSystem(const QString &string);
