/*
 * Translates between numeric values and the names that stand for them in text, and does the same
 * for line breaks and dates. Most value types have a table of consecutive values, and the
 * functions are thin wrappers that choose the table, the case sensitivity and the answer for
 * unknown input. Some parsers return a default for an unknown name; others return false and leave
 * the caller's variable as it was. Element types are not consecutive and have a list of their own.
 * The tables are constant and nothing else is shared, so the functions may be called in any order.
 */
#include "core/support/ValueForms.h"

#include "platform/foundation/NumberForms.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Names of the values first to first + N - 1, in order.
template<std::size_t N> struct NameTable
{
    int first;
    std::array<const char *, N> names;

    QString toString(qint64 value) const
    {
        // Null for values outside the table. With first 1 and three names, 3 gives index 2, the
        // last name, while 0 and 4 give null. Testing the lower bound first keeps the subtraction
        // from going negative.
        if (value < first || value - first >= qint64(N))
            return {};
        return QString::fromLatin1(names[std::size_t(value - first)]);
    }

    // Answers the value, not the index: the second name of a table that starts at 1 gives 2.
    std::optional<int> find(const QString &string, Qt::CaseSensitivity cs) const
    {
        if (string.isEmpty())
            return std::nullopt;
        for (std::size_t i = 0; i < N; ++i) {
            if (string.compare(QLatin1String(names[i]), cs) == 0)
                return first + int(i);
        }
        return std::nullopt;
    }

    // Leaves the value untouched when the name is unknown, so a caller can set its default
    // beforehand.
    bool parse(const QString &string, int &value, Qt::CaseSensitivity cs) const
    {
        const std::optional<int> found = find(string, cs);
        if (!found)
            return false;
        value = *found;
        return true;
    }
};

// Takes the table's size from the number of names given, so it cannot disagree with the list.
template<typename... Names> constexpr auto names(int first, Names... list)
{
    return NameTable<sizeof...(Names)> {first, {list...}};
}

// In these tables a name's place decides its value: inserting or reordering names changes what
// existing numbers mean, while adding one at the end does not.
constexpr auto autoNumberStyles = names(0, "disabled", "inside", "below");
constexpr auto checkboxModes = names(1, "checkbox", "progress", "roll-up-progress");
constexpr auto textFormats = names(0, "md1", "plain", "rtf1");
constexpr auto imageSourceTypes = names(0, "cache", "drawing");
constexpr auto generatorTypes
    = names(1, "OrvellaOSX", "OrvellaOSXN", "OrvellaTouch", "OrvellaWin32", "OrvellaAndroid");
constexpr auto relationLineStyles = names(
    0, "penCable", "penSolidThick", "penDouble", "penSolidThin", "penWideCable", "penDashedDouble",
    "penDashedThin", "penTapered", "penReverseTapered", "penAutoTapered");
constexpr auto relationPathStyles = names(0, "bezier", "ortho", "rounded", "straight");
constexpr auto relationArrowStyles
    = names(0, "none", "singleArrow", "filledArrow", "openArrow", "inhibit", "openCircle",
            "filledCircle", "openDiamond", "filledDiamond");
constexpr auto nodeBorderStyles
    = names(0, "sbsRoundRect", "sbsHalfRound", "sbsDropRoundRect", "sbsEllipse", "sbsCircle",
            "sbsRectangle", "sbsDiamond", "sbsCloud", "sbsRightArrow", "sbsLeftArrow",
            "sbsParallelogram", "sbsNone");
constexpr auto groupBorderStyles = names(0, "roundrect", "rectangle", "ellipse", "circle",
                                         "diamond", "cloud", "hull", "cloud-hull");
constexpr auto borderStrokeStyles = names(0, "solid", "dash-s", "dash-m", "dash-l");
constexpr auto textAlignments = names(0, "auto", "center", "left", "right");
constexpr auto callOutStyles = names(0, "none", "tapered", "line");
constexpr auto connectionStyles = names(0, "centered", "baseline", "left-right");
// Clipping 0 has a name but is never written nor read back by it.
constexpr auto imageClippings = names(1, "circle", "ellipse", "square", "rectangle", "halfround");

// The values are powers of two with gaps between them, which NameTable cannot hold.
struct ElementTypeName
{
    int type;
    const char *name;
};

// In the order in which parsing tries them.
constexpr ElementTypeName elementTypeNames[] = {
    {1, "node"},  {2, "crosslink"}, {4, "parent-relation"},
    {8, "image"}, {16, "text"},     {32, "node-group"},
};

// Line breaks: line feed to carriage return, next line and the Unicode line and paragraph
// separators.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Appends the value with at least `width` digits.
void appendPadded(QString &out, qint64 value, int width)
{
    // The width is a minimum: 7 with width 2 gives "07", and 12345 with width 4 stays whole.
    // Values are expected not to be negative, as the zeros would land before the sign.
    const QString digits = formatInteger(value);
    for (qsizetype i = digits.size(); i < width; ++i)
        out += QLatin1Char('0');
    out += digits;
}

// Reads 1 to `maxDigits` decimal digits at `pos`.
std::optional<int> readNumber(const QString &text, qsizetype &pos, int maxDigits)
{
    // Stops at the first other character or after maxDigits and leaves pos there for the next
    // reader. The callers ask for at most 7 digits, so the value cannot exceed 9999999 and fits an
    // int.
    int value = 0;
    int count = 0;
    while (pos < text.size() && count < maxDigits && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
        value = value * 10 + (text.at(pos).unicode() - u'0');
        ++pos;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return value;
}

bool readDash(const QString &text, qsizetype &pos)
{
    if (pos >= text.size() || text.at(pos) != u'-')
        return false;
    ++pos;
    return true;
}

} // namespace

// 0 gives null, and any other value without a name, such as the combination 3, gives "node".
QString elementTypeToString(qint64 type)
{
    if (type == 0)
        return {};
    for (const ElementTypeName &entry : elementTypeNames) {
        if (entry.type == type)
            return QString::fromLatin1(entry.name);
    }
    return QStringLiteral("node");
}

// Unknown and empty names both give 0, the value elementTypeToString writes as null.
int stringToElementType(const QString &string)
{
    if (string.isEmpty())
        return 0;
    for (const ElementTypeName &entry : elementTypeNames) {
        if (string.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.type;
    }
    return 0;
}

// A value outside the table is written as "disabled", the name of 0, which is also what
// strToAutoNumberStyle answers for unknown names.
QString autoNumberStyleToStr(qint64 style)
{
    const QString string = autoNumberStyles.toString(style);
    return string.isNull() ? autoNumberStyles.toString(0) : string;
}

int strToAutoNumberStyle(const QString &string)
{
    return autoNumberStyles.find(string, Qt::CaseSensitive).value_or(0);
}

// Mode 0 has no name and gives null; reading null or an unknown name gives 0 again, so the round
// trip holds.
QString checkboxModeToString(qint64 mode)
{
    return checkboxModes.toString(mode);
}

int stringToCheckboxMode(const QString &string)
{
    return checkboxModes.find(string, Qt::CaseInsensitive).value_or(0);
}

// Any value but 1 and 2 is written as the first name, "md1", so the result is never null.
QString textFormatToString(qint64 format)
{
    if (format == 1 || format == 2)
        return textFormats.toString(format);
    return textFormats.toString(0);
}

// The caller decides what an unknown or empty name means; the match is case-sensitive.
int stringToTextFormat(const QString &string, int defaultValue)
{
    return textFormats.find(string, Qt::CaseSensitive).value_or(defaultValue);
}

QString imageSourceTypeToString(qint64 type)
{
    return imageSourceTypes.toString(type);
}

// False for an unknown name, with type left as it was. The other parsers here that return bool
// work the same way but ignore case.
bool stringToImageSourceType(const QString &string, int &type)
{
    return imageSourceTypes.parse(string, type, Qt::CaseSensitive);
}

QString ovmxGeneratorTypeString(qint64 type)
{
    return generatorTypes.toString(type);
}

int stringToOvmxGeneratorType(const QString &string)
{
    return generatorTypes.find(string, Qt::CaseInsensitive).value_or(0);
}

QString relationLineStyleToString(qint64 style)
{
    return relationLineStyles.toString(style);
}

bool stringToRelationLineStyle(const QString &string, int &style)
{
    return relationLineStyles.parse(string, style, Qt::CaseInsensitive);
}

QString relationPathStyleToString(qint64 style)
{
    return relationPathStyles.toString(style);
}

bool stringToRelationPathStyle(const QString &string, int &style)
{
    return relationPathStyles.parse(string, style, Qt::CaseInsensitive);
}

QString relationArrowStyleToString(qint64 style)
{
    return relationArrowStyles.toString(style);
}

bool stringToRelationArrowStyle(const QString &string, int &style)
{
    return relationArrowStyles.parse(string, style, Qt::CaseInsensitive);
}

QString nodeBorderStyleToString(qint64 style)
{
    return nodeBorderStyles.toString(style);
}

bool stringToNodeBorderStyle(const QString &string, int &style)
{
    return nodeBorderStyles.parse(string, style, Qt::CaseInsensitive);
}

QString groupBorderStyleToString(qint64 style)
{
    return groupBorderStyles.toString(style);
}

bool stringToGroupBorderStyle(const QString &string, int &style)
{
    return groupBorderStyles.parse(string, style, Qt::CaseInsensitive);
}

QString borderStrokeStyleToString(qint64 style)
{
    return borderStrokeStyles.toString(style);
}

bool stringToBorderStrokeStyle(const QString &string, int &style)
{
    return borderStrokeStyles.parse(string, style, Qt::CaseInsensitive);
}

QString textAlignmentToString(qint64 alignment)
{
    return textAlignments.toString(alignment);
}

bool stringToTextAlignment(const QString &string, int &alignment)
{
    return textAlignments.parse(string, alignment, Qt::CaseInsensitive);
}

QString callOutStyleToString(qint64 style)
{
    return callOutStyles.toString(style);
}

bool stringToCallOutStyle(const QString &string, int &style)
{
    return callOutStyles.parse(string, style, Qt::CaseInsensitive);
}

QString connectionStyleToString(qint64 style)
{
    return connectionStyles.toString(style);
}

bool stringToConnectionStyle(const QString &string, int &style)
{
    return connectionStyles.parse(string, style, Qt::CaseInsensitive);
}

QString imageClippingToString(qint64 clipping)
{
    return imageClippings.toString(clipping);
}

// Unknown names give 0, a value the table does not contain, so 0 is written as null and comes back
// as 0.
int stringToImageClipping(const QString &string)
{
    return imageClippings.find(string, Qt::CaseSensitive).value_or(0);
}

// Puts the text on one line. Each break becomes a backslash and N, and each backslash is doubled
// so that a backslash and N already in the text stay distinct. A carriage return with a line feed
// counts as two breaks.
QString formatLineBreaks(const QString &text)
{
    // Most texts have nothing to escape: they are shared, not copied, into every snapshot.
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c == u'\\' || isLineBreak(c); }))
        return text;
    QString result;
    // Leaves room for a few escapes, which add one character each; the string grows if there are
    // more.
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (isLineBreak(c))
            result += QLatin1String("\\N");
        else if (c == u'\\')
            result += QLatin1String("\\\\");
        else
            result += c;
    }
    return result;
}

// Undoes formatLineBreaks, except that every break comes back as a line feed, whatever kind it
// was.
QString restoreLineBreaks(const QString &text)
{
    if (!text.contains(u'\\'))
        return text;
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < size) {
            const QChar next = text.at(i + 1);
            // Reading from the left, a doubled backslash is taken as a pair before its second half
            // can join a following N: two backslashes and N give one backslash and N, not a line
            // break.
            if (next == u'\\') {
                result += QLatin1Char('\\');
                ++i;
                continue;
            }
            if (next == u'N') {
                result += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        // A backslash before any other character, or at the very end, is kept as it stands.
        result += c;
    }
    return result;
}

// Writes day, month and year in local time, such as "05-03-2024"; the time of day is lost. An
// invalid date gives an empty string that is not null.
QString dateToString(const QDateTime &date)
{
    if (!date.isValid())
        return QString(QLatin1String(""));
    const QDate day = date.toLocalTime().date();
    if (!day.isValid())
        return QString(QLatin1String(""));
    QString result;
    result.reserve(10);
    appendPadded(result, day.day(), 2);
    result += QLatin1Char('-');
    appendPadded(result, day.month(), 2);
    result += QLatin1Char('-');
    // The year of the era, as the day format counts it: 1 BC is year 1.
    const int year = day.year();
    // The sign is dropped, so a year before the era reads back as the same year of the era. Year
    // 44 is written as "0044".
    appendPadded(result, year > 0 ? year : -year, 4);
    return result;
}

// Accepts days and months of one or two digits, so "5-3-2024" reads like "05-03-2024". Any other
// form gives an invalid date.
QDateTime stringToDate(const QString &string)
{
    if (string.isEmpty())
        return {};
    qsizetype pos = 0;
    const std::optional<int> day = readNumber(string, pos, 2);
    // In "123-01-2024" the day takes "12" and the dash is then missing, so the text is refused.
    if (!day || !readDash(string, pos))
        return {};
    const std::optional<int> month = readNumber(string, pos, 2);
    if (!month || !readDash(string, pos))
        return {};
    const std::optional<int> year = readNumber(string, pos, 7);
    // The year must end the text; trailing characters, even spaces, make it invalid.
    if (!year || pos != string.size())
        return {};
    const QDate date(*year, *month, *day);
    // Catches numbers that are well formed but name no day, such as "31-02-2024" or year 0.
    if (!date.isValid())
        return {};
    // The start of the day, which a change of clocks may move off midnight.
    return date.startOfDay(Qt::LocalTime);
}
