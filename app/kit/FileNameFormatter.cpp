/*
 * Cleans file names in two strengths. While the user types, validate removes only invalid
 * characters and excess length; normalizeString also trims white space and dots from both ends and
 * yields the final name. The value conversions all end in normalizeString, so a name comes out the
 * same whichever way it is asked for.
 */
#include "app/kit/FileNameFormatter.h"

#include "core/support/StringUtils.h"

const QString FileNameFormatter::InvalidCharactersError
    = QStringLiteral("Invalid file name characters");

namespace {

bool isTrimCharacter(QChar c)
{
    return c.isSpace() || c == QLatin1Char('.');
}

QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension.
    return dot > 0 ? name.left(dot) : name;
}

QString removeInvalidCharacters(const QString &text)
{
    return stringWithSaneFileNameLength(
        stringByRemovingInvalidFileNameCharsAllowSpaces(text, true));
}

} // namespace

FileNameFormatter::FileNameFormatter(QObject *parent)
    : QValidator(parent)
{ }

QString FileNameFormatter::normalizeString(const QString &text)
{
    // Trimming comes after the length cut, so a space or dot that the cut leaves at the end goes
    // too. A text of nothing but dots and spaces ends up empty.
    const QString name = removeInvalidCharacters(text);
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isTrimCharacter(name.at(begin)))
        ++begin;
    while (end > begin && isTrimCharacter(name.at(end - 1)))
        --end;
    return name.mid(begin, end - begin);
}

QString FileNameFormatter::stringForObjectValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return QString();
    return normalizeString(value.toString());
}

QString FileNameFormatter::editingStringForObjectValue(const QVariant &value) const
{
    if (!m_suppressExtension || value.typeId() != QMetaType::QString)
        return stringForObjectValue(value);
    // The extension goes first, while the name still has its full length; a cut made earlier could
    // take the dot with it. "plan.v2.txt" becomes "plan.v2".
    return normalizeString(withoutExtension(value.toString()));
}

bool FileNameFormatter::getObjectValue(QString *object, const QString &text, QString *error) const
{
    const QString normalized = normalizeString(text);
    if (object)
        *object = normalized;
    if (error && normalized != text)
        *error = InvalidCharactersError;
    return true;
}

bool FileNameFormatter::isPartialStringValid(const QString &text, QString *newEditingString,
                                             QString *error) const
{
    if (text.isEmpty() || !containsInvalidFilenameChars(text))
        return true;
    if (newEditingString)
        *newEditingString = removeInvalidCharacters(text);
    if (error)
        *error = InvalidCharactersError;
    return false;
}

// Repairs the input in place and accepts it, so no keystroke is refused. Spaces and dots at the
// ends stay for now: trimming them here would make it impossible to type the space in "my plan".
QValidator::State FileNameFormatter::validate(QString &input, int &position) const
{
    QString replacement;
    if (isPartialStringValid(input, &replacement, nullptr))
        return Acceptable;
    // Keep the cursor after what was typed before it.
    const QString before = removeInvalidCharacters(input.left(position));
    input = replacement;
    // The text before the cursor is cleaned by itself to find the new position: when "ab/" loses
    // its slash, position 3 becomes 2. The minimum keeps the cursor inside the replacement.
    position = int(qMin(before.size(), replacement.size()));
    return Acceptable;
}

void FileNameFormatter::fixup(QString &input) const
{
    input = normalizeString(input);
}
