/*
 * Hashes text, makes random identifiers, cleans text for use in file names and computes relative
 * paths. The functions keep no changing state; the two sets of forbidden characters are built on
 * first use and then shared. Cleaning walks the string by code point, so that a character stored
 * as a surrogate pair is judged by its real category, and keeps what passes both a category mask
 * and the forbidden set. Relative paths are worked out on lists of normalised components, because
 * raw text would treat "a//b" and "a/b" as different.
 */
#include "core/support/StringUtils.h"

#include "core/support/DataUtils.h"
#include "platform/foundation/NumberForms.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int saneFileNameLength = 70;

// One code point of a string and the number of UTF-16 units it takes. A lone surrogate stands
// for itself.
struct CodePoint
{
    char32_t value;
    qsizetype units;
};

// The index must lie inside the string. The unit count is at least 1, so loops that advance by it
// always end, even on a high surrogate at the very end.
CodePoint codePointAt(const QString &string, qsizetype index)
{
    const QChar first = string.at(index);
    if (first.isHighSurrogate() && index + 1 < string.size()) {
        const QChar second = string.at(index + 1);
        if (second.isLowSurrogate())
            return {QChar::surrogateToUcs4(first, second), 2};
    }
    return {first.unicode(), 1};
}

// One bit for each category turns membership in a group of categories into a single AND. The
// category numbers are below 64, so the shift stays in range.
constexpr quint64 categoryBit(QChar::Category category)
{
    return quint64(1) << int(category);
}

// Letters, marks and numbers (the alphanumerics), symbols and punctuation.
constexpr quint64 allowedCategories = categoryBit(QChar::Letter_Uppercase)
    | categoryBit(QChar::Letter_Lowercase) | categoryBit(QChar::Letter_Titlecase)
    | categoryBit(QChar::Letter_Modifier) | categoryBit(QChar::Letter_Other)
    | categoryBit(QChar::Mark_NonSpacing) | categoryBit(QChar::Mark_SpacingCombining)
    | categoryBit(QChar::Mark_Enclosing) | categoryBit(QChar::Number_DecimalDigit)
    | categoryBit(QChar::Number_Letter) | categoryBit(QChar::Number_Other)
    | categoryBit(QChar::Symbol_Math) | categoryBit(QChar::Symbol_Currency)
    | categoryBit(QChar::Symbol_Modifier) | categoryBit(QChar::Symbol_Other)
    | categoryBit(QChar::Punctuation_Connector) | categoryBit(QChar::Punctuation_Dash)
    | categoryBit(QChar::Punctuation_Open) | categoryBit(QChar::Punctuation_Close)
    | categoryBit(QChar::Punctuation_InitialQuote) | categoryBit(QChar::Punctuation_FinalQuote)
    | categoryBit(QChar::Punctuation_Other);

bool isAllowedInName(char32_t codePoint)
{
    // Separators, control and format characters, lone surrogates, private-use and unassigned code
    // points have no bit in the mask and are refused.
    return (allowedCategories & categoryBit(QChar::category(codePoint))) != 0;
}

bool isControlCharacter(char32_t codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// Path components with a leading "/" as a component of its own, as the file system APIs split
// paths. Empty and "." components vanish and ".." takes back the component before it, so that
// components compared by position mean the same folder.
QStringList normalizedPathComponents(const QString &path)
{
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QStringList components;
    if (absolute)
        components.append(QStringLiteral("/"));
    // Marks where removable components begin, so that ".." cannot take away the root "/".
    const qsizetype first = components.size();
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // In a relative path a ".." with nothing before it to cancel is kept: "a/../../b"
            // gives "..", "b". In an absolute path it is dropped, as the root has no parent:
            // "/../b" gives "/", "b".
            if (components.size() > first && components.last() != QLatin1String(".."))
                components.removeLast();
            else if (!absolute)
                components.append(part);
            continue;
        }
        components.append(part);
    }
    return components;
}

bool isDotsOnly(QStringView component)
{
    return component == QLatin1String(".") || component == QLatin1String("..");
}

// A cleaned path is relative and walks only downwards.
QString withoutEscapingComponents(const QString &path)
{
    // Dot components are dropped, not resolved: "/a/../b" becomes "a/b", not "b". The leading "/"
    // disappears because empty parts are skipped.
    QStringList kept;
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!isDotsOnly(component))
            kept.append(component);
    }
    return kept.join(QLatin1Char('/')).trimmed();
}

QString zeroPadded(int value, int width)
{
    // Pads 5 to "05" for width 2; a number longer than the width is kept whole.
    return formatInteger(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QByteArray SHA1(const QString &string)
{
    // The byte array selects the overload that takes bytes, so this is not a recursion.
    return SHA1(string.toUtf8());
}

QByteArray SHA256(const QString &string)
{
    return SHA256(string.toUtf8());
}

QByteArray SHA512(const QString &string)
{
    return SHA512(string.toUtf8());
}

QString createGUIDString()
{
    return stringByHexEncoding(randomDataWithLength(12));
}

QString createBase64GUIDString()
{
    return stringByBase64UrlSafeEncoding(randomDataWithLength(16));
}

bool caseInsensitiveEqual(const QString &string, const QString &other)
{
    return string.compare(other, Qt::CaseInsensitive) == 0;
}

QString stringByStrippingControlCharacters(const QString &string)
{
    // Printable ASCII and line feeds, most texts, have nothing to strip.
    if (std::all_of(string.cbegin(), string.cend(), [](QChar c) {
            return (c.unicode() >= 0x20 && c.unicode() < 0x7f) || c.unicode() == u'\n';
        }))
        return string;
    QString result = string;
    for (qsizetype index = 0; index < result.size();) {
        const CodePoint codePoint = codePointAt(result, index);
        if (codePoint.value != U'\n' && isControlCharacter(codePoint.value)) {
            // Both halves of a pair are overwritten, so a format character outside the basic plane
            // becomes two spaces and later positions do not shift.
            for (qsizetype unit = 0; unit < codePoint.units; ++unit)
                result[index + unit] = QLatin1Char(' ');
        }
        index += codePoint.units;
    }
    return result;
}

const QSet<QChar> &invalidFileNameCharacters()
{
    static const QSet<QChar> characters = {u'<', u'>', u':', u'"', u'/', u'\\', u'|', u'?', u'*'};
    return characters;
}

const QSet<QChar> &invalidPathCharacters()
{
    static const QSet<QChar> characters = {u'<', u'>', u':', u'"', u'|', u'?', u'*'};
    return characters;
}

bool containsInvalidFilenameChars(const QString &string)
{
    const QSet<QChar> &invalid = invalidFileNameCharacters();
    // Looking at single UTF-16 units is enough, since no forbidden character needs two.
    return std::any_of(string.cbegin(), string.cend(),
                       [&invalid](QChar character) { return invalid.contains(character); });
}

QString stringByNormalizingPathSeparators(const QString &string)
{
    QString result = string;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // One pass only halves a run: "////" becomes "//" and needs a second pass to become "/".
    while (result.contains(QLatin1String("//")))
        result.replace(QLatin1String("//"), QLatin1String("/"));
    return result;
}

QString stringByRemovingInvalidChars(const QString &string, bool isPath, bool allowSpaces)
{
    const QSet<QChar> &forbidden = isPath ? invalidPathCharacters() : invalidFileNameCharacters();
    QString result;
    result.reserve(string.size());
    // Reset only when a character is kept, so spaces on both sides of a dropped one still merge:
    // "a < b" becomes "a b".
    bool lastWasSpace = false;
    for (qsizetype index = 0; index < string.size();) {
        const CodePoint codePoint = codePointAt(string, index);
        const QStringView character = QStringView(string).mid(index, codePoint.units);
        index += codePoint.units;
        // White space has to be handled before the category test, which would refuse it and so
        // join the words around it.
        if (QChar::isSpace(codePoint.value)) {
            if (allowSpaces && !lastWasSpace) {
                result.append(QLatin1Char(' '));
                lastWasSpace = true;
            }
            continue;
        }
        const bool allowed
            = isAllowedInName(codePoint.value) || (isPath && codePoint.value == U'/');
        // Every forbidden character is a single UTF-16 unit.
        if (allowed && !(codePoint.units == 1 && forbidden.contains(character.front()))) {
            result.append(character);
            lastWasSpace = false;
        }
    }
    result = result.trimmed();
    if (isPath)
        return withoutEscapingComponents(result);
    // Tested after cleaning because dropping characters can produce the dots: ".<." is reduced to
    // ".." and comes back empty.
    if (isDotsOnly(result))
        return QString(QLatin1String(""));
    return result;
}

QString stringByRemovingInvalidPathCharsAllowSpaces(const QString &string, bool allowSpaces)
{
    return stringByRemovingInvalidChars(string, true, allowSpaces);
}

QString stringByRemovingInvalidFileNameCharsAllowSpaces(const QString &string, bool allowSpaces)
{
    return stringByRemovingInvalidChars(string, false, allowSpaces);
}

QString stringWithSaneFileNameLength(const QString &string)
{
    if (string.size() <= saneFileNameLength)
        return string;
    qsizetype length = saneFileNameLength;
    // Never keep half of a surrogate pair: it would not survive conversion to a file name.
    if (string.at(length - 1).isHighSurrogate() && string.at(length).isLowSurrogate())
        --length;
    return string.left(length);
}

QString includeTrailingPathSeparator(const QString &string)
{
    if (string.isEmpty() || string.endsWith(QLatin1Char('/')))
        return string;
    return string + QLatin1Char('/');
}

QString defaultFileNameGuidLength(int length)
{
    // The clock is read once, so the date and time parts cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    QString name = zeroPadded(date.year(), 4) + zeroPadded(date.month(), 2)
        + zeroPadded(date.day(), 2) + QLatin1Char('_') + zeroPadded(time.hour(), 2)
        + zeroPadded(date.day(), 2) + zeroPadded(time.minute(), 2) + zeroPadded(time.second(), 2);
    // A GUID has 24 digits, so a larger length adds no more than those. The stamp takes 17
    // characters; with the default length of 8 the whole name has 26.
    if (length > 0)
        name += QLatin1Char('_') + createGUIDString().left(length);
    return name;
}

QString defaultFileNameGuid()
{
    return defaultFileNameGuidLength(8);
}

QString makeFileRelativeToDirectory(const QString &path, const QString &folder, bool caseSensitive)
{
    // Normalising also drops the folder's trailing "/".
    const QStringList pathParts = normalizedPathComponents(path);
    const QStringList folderParts = normalizedPathComponents(folder);

    // The last component of the path is the file itself and never counts as shared, even when path
    // and folder are equal: "/a/b" against "/a/b" gives "../b". An empty path makes this -1 and is
    // returned unchanged.
    qsizetype common = std::min(pathParts.size() - 1, folderParts.size());
    if (common <= 0)
        return path;
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Finds the length of the shared beginning. For "/a/b/f" and "/a/c" it stops at index 2,
    // leaving "/" and "a" in common; one ".." for "c" then gives "../b/f". An absolute and a
    // relative path already differ at index 0.
    for (qsizetype index = 0; index < common; ++index) {
        if (pathParts.at(index).compare(folderParts.at(index), sensitivity) != 0) {
            common = index;
            break;
        }
    }
    if (common == 0)
        return path;

    QStringList result;
    // The folder contains the file, directly or deeper down: "/a/f" against "/a" gives "./f".
    if (common == folderParts.size()) {
        result.append(QStringLiteral("."));
    } else {
        for (qsizetype index = common; index < folderParts.size(); ++index) {
            // ".." cannot climb back out of a folder reached by "..": keep the path as it is.
            if (folderParts.at(index) == QLatin1String(".."))
                return path;
            result.append(QStringLiteral(".."));
        }
    }
    result.append(pathParts.mid(common));
    return result.join(QLatin1Char('/'));
}

bool containsWinDriveSpec(const QString &string)
{
    // The first character is not examined, so "1:" counts as well.
    return string.size() >= 2 && string.at(1) == QLatin1Char(':');
}

QString canonicalForFileSystem(const QString &string)
{
    // A precomposed "é" becomes "e" plus a combining accent, so both spellings compare equal; the
    // result can be longer than the input.
    return string.normalized(QString::NormalizationForm_D);
}

bool isSafeFileNameComponent(const QString &name)
{
    // Refusing a leading dot covers "." and ".." as well as hidden names, and the forbidden set
    // holds both separators. The name is only judged, not repaired as in
    // stringByRemovingInvalidChars.
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.'))
        || containsInvalidFilenameChars(name))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}
