/*
 * Converts numbers, truth values, dates, text and colours to and from the attributes of a pugixml
 * tree. The setters format a value and hand it to putAttribute(), which ignores a null element or
 * name and overwrites an attribute that is already there. The getters start from attributeValue(),
 * where a null pointer means absent, and fall back to the caller's default or an empty result.
 * Integers and fractions in plain form are parsed straight from the attribute's bytes, while other
 * spellings go through a QString and the general parsers. Colours are built on the integer and
 * truth-value functions.
 */
#include "core/support/XmlElementUtils.h"

#include "core/support/NamedColors.h"
#include "platform/foundation/NumberForms.h"
#include "platform/foundation/TimeInterval.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Replaces an attribute of the same name, so that the element stays well-formed.
void putAttribute(pugi::xml_node element, const char *name, const char *value)
{
    if (!element || !name)
        return;
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        attribute = element.append_attribute(name);
    attribute.set_value(value);
}

void putAttribute(pugi::xml_node element, const char *name, const QByteArray &value)
{
    putAttribute(element, name, value.constData());
}

void putAttribute(pugi::xml_node element, const char *name, const QString &value)
{
    // Meant for formatted numbers. Latin-1 cannot hold every character, so addStringAttribute()
    // converts free text to UTF-8 itself.
    putAttribute(element, name, value.toLatin1());
}

// Null when the attribute is absent.
const char *attributeValue(pugi::xml_node element, const char *name)
{
    if (!element || !name)
        return nullptr;
    const pugi::xml_attribute attribute = element.attribute(name);
    // The pointer belongs to the tree and must not be kept across a change of the attribute. An
    // empty attribute gives "", not null.
    return attribute ? attribute.value() : nullptr;
}

// A plain number as the writers write it: an optional minus, digits and, when fractions are
// allowed, one point between digits. Such values read as the general parsers read them, without
// the detour through a UTF-16 copy.
bool isPlainNumber(const char *value, std::size_t length, bool fraction)
{
    std::size_t i = value[0] == '-' ? 1 : 0;
    const std::size_t digitsStart = i;
    bool point = false;
    for (; i < length; ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9')
            continue;
        // A point needs a digit on both sides and may occur once: "-12.5" passes, while ".5", "5."
        // and "1.2.3" are left to the general parsers.
        if (!fraction || point || c != '.' || i == digitsStart || i + 1 == length)
            return false;
        point = true;
    }
    // Rejects an empty string and a lone minus.
    return i > digitsStart;
}

bool isAscii(const char *value)
{
    for (; *value; ++value) {
        // Plain char may be signed, in which case bytes from 0x80 up would compare as negative
        // without the cast.
        if (static_cast<unsigned char>(*value) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// Numbers go straight from a buffer into the attribute, written as formatInteger() and
// formatFixed() write them: every topic writes several into each undo snapshot.
void addIntAttribute(pugi::xml_node element, const char *name, qint64 value)
{
    // The longest value, -9223372036854775808, takes 20 characters. to_chars() writes no
    // terminator, so one byte is held back for it.
    char buffer[32];
    *std::to_chars(buffer, buffer + sizeof buffer - 1, value).ptr = '\0';
    putAttribute(element, name, static_cast<const char *>(buffer));
}

void addFloatAttribute(pugi::xml_node element, const char *name, double value)
{
    // The largest double has 309 digits before the point; with sign, point and two decimals that
    // makes 313 characters.
    char buffer[400];
    const auto result = std::isfinite(value)
        ? hundredthsToChars(buffer, buffer + sizeof buffer - 1, value)
        : std::to_chars_result {nullptr, std::errc::invalid_argument};
    // Infinities, NaN and a failed conversion take the general formatter instead.
    if (result.ec != std::errc()) {
        putAttribute(element, name, formatFixed(value, 2));
        return;
    }
    *result.ptr = '\0';
    putAttribute(element, name, static_cast<const char *>(buffer));
}

void addBoolAttribute(pugi::xml_node element, const char *name, bool value)
{
    putAttribute(element, name, QByteArray(value ? "true" : "false"));
}

void addStringAttribute(pugi::xml_node element, const char *name, const QString &value)
{
    // Returning here also leaves an attribute of that name from an earlier call as it was.
    if (value.isEmpty())
        return;
    // Short ASCII values, most of them, skip the heap.
    char buffer[128];
    if (value.size() < qsizetype(sizeof buffer)) {
        char *out = buffer;
        for (const QChar c : value) {
            // Below 0x80 a character is the same single byte in UTF-8, so the copied bytes equal
            // what toUtf8() would give. One other character sends the whole value to the
            // conversion below.
            if (c.unicode() == 0 || c.unicode() >= 0x80) {
                out = nullptr;
                break;
            }
            *out++ = char(c.unicode());
        }
        if (out) {
            *out = '\0';
            putAttribute(element, name, static_cast<const char *>(buffer));
            return;
        }
    }
    putAttribute(element, name, value.toUtf8());
}

void addDateAttribute(pugi::xml_node element, const char *name, const QDateTime &value)
{
    if (!value.isValid())
        return;
    putAttribute(element, name, formatFixed(timeIntervalSinceReferenceDate(value), 6));
}

qint64 attributeAsInteger(pugi::xml_node element, const char *name, qint64 defaultValue)
{
    const char *value = attributeValue(element, name);
    if (!value)
        return defaultValue;
    // Up to 18 digits cannot overflow.
    if (const std::size_t length = std::strlen(value); length > 0
        && length - (value[0] == '-' ? 1 : 0) <= 18 && isPlainNumber(value, length, false)) {
        // The 18 digits do not count the minus: 999999999999999999 still fits a qint64, whose
        // limit has 19 digits. The check has accepted the whole string, so the result of
        // from_chars() needs no test.
        qint64 number = 0;
        std::from_chars(value, value + length, number);
        return number;
    }
    return parseLeadingInteger(QString::fromUtf8(value)).value_or(defaultValue);
}

qint64 attributeAsLong(pugi::xml_node element, const char *name, qint64 defaultValue)
{
    return attributeAsInteger(element, name, defaultValue);
}

bool attributeAsBool(pugi::xml_node element, const char *name, bool defaultValue)
{
    const char *value = attributeValue(element, name);
    if (!value)
        return defaultValue;
    // Only a value with bytes outside ASCII needs the Unicode case rules of QString; the rest is
    // compared in place.
    if (isAscii(value)) {
        if (qstricmp(value, "true") == 0)
            return true;
        if (qstricmp(value, "false") == 0)
            return false;
        return defaultValue;
    }
    const QString text = QString::fromUtf8(value);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return defaultValue;
}

double attributeAsDouble(pugi::xml_node element, const char *name, double defaultValue)
{
    const char *value = attributeValue(element, name);
    if (!value)
        return defaultValue;
    if (const std::size_t length = std::strlen(value);
        length > 0 && length < 64 && isPlainNumber(value, length, true)) {
        // The sign is taken off and put back after parsing: "-2.50" is read as 2.5 and returned as
        // -2.5. A value with an exponent, such as "1e3", is not plain and goes to
        // parseLeadingDouble().
        const bool negative = value[0] == '-';
        double number = 0;
        const auto result = std::from_chars(value + (negative ? 1 : 0), value + length, number,
                                            std::chars_format::general);
        if (result.ec == std::errc())
            return negative ? -number : number;
    }
    return parseLeadingDouble(QString::fromUtf8(value)).value_or(defaultValue);
}

double attributeAsFloat(pugi::xml_node element, const char *name, double defaultValue)
{
    return attributeAsDouble(element, name, defaultValue);
}

QDateTime attributeAsDate(pugi::xml_node element, const char *name)
{
    const char *value = attributeValue(element, name);
    if (!value)
        return {};
    const std::optional<double> seconds = parseLeadingDouble(QString::fromUtf8(value));
    if (!seconds)
        return {};
    return dateWithTimeIntervalSinceReferenceDate(*seconds);
}

QString attributeAsString(pugi::xml_node element, const char *name)
{
    const char *value = attributeValue(element, name);
    if (!value)
        return {};
    QString text = QString::fromUtf8(value);
    // A null string is reserved for an absent attribute, so a present but empty one must not come
    // out null.
    if (text.isNull())
        text = QString(QLatin1String(""));
    return text;
}

pugi::xml_node firstElementForName(pugi::xml_node element, const char *name)
{
    if (!element || !name)
        return {};
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // The type is checked as well because processing instructions also have names. Only direct
        // children are searched, and case matters.
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0)
            return child;
    }
    return {};
}

QString getFirstTextValue(pugi::xml_node element)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // The first text or CDATA child decides, even if trimming leaves it empty. Later pieces
        // are not joined: "a", a child element and then "c" give "a".
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            continue;
        QString text = QString::fromUtf8(child.value()).trimmed();
        if (text.isNull())
            text = QString(QLatin1String(""));
        return text;
    }
    return {};
}

qint64 colorComponentForm(float component)
{
    // Halves round away from zero: 0.5 gives 127.5 and so 128. Values outside 0 to 1 are not cut
    // to the range, so 1.2 gives 306.
    const double scaled = std::round(double(component) * 255.0);
    if (!std::isfinite(scaled))
        return 0;
    // The clamp keeps the value within what qint64 can hold, since converting a larger double
    // would be undefined.
    return qint64(std::clamp(scaled, -1.0e15, 1.0e15));
}

void setColor(pugi::xml_node element, const QColor &color)
{
    // Expects an element without colour attributes: old ones are not removed, and getRGBColor()
    // looks at "r", "g" and "b" before "none".
    const QColor rgb = isNormalizedClearColor(color) ? QColor() : rgbColor(color);
    if (!rgb.isValid()) {
        addBoolAttribute(element, "none", true);
        return;
    }
    addIntAttribute(element, "r", colorComponentForm(rgb.redF()));
    addIntAttribute(element, "g", colorComponentForm(rgb.greenF()));
    addIntAttribute(element, "b", colorComponentForm(rgb.blueF()));
}

void setColor(pugi::xml_node element, const QColor &color, const char *name)
{
    if (!element || !name)
        return;
    // A child is appended on every call, even if one of that name exists, while getNamedColor()
    // reads the first.
    setColor(element.append_child(name), color);
}

QColor getRGBColor(pugi::xml_node element)
{
    if (attributeValue(element, "r") && attributeValue(element, "g")
        && attributeValue(element, "b")) {
        // Dividing by 255 reverses colorComponentForm(): 128 becomes about 0.502, which is written
        // as 128 again. A component that is present but not a number counts as 0.
        const double red = double(attributeAsInteger(element, "r", 0)) / 255.0;
        const double green = double(attributeAsInteger(element, "g", 0)) / 255.0;
        const double blue = double(attributeAsInteger(element, "b", 0)) / 255.0;
        return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
    }
    if (attributeAsBool(element, "none", false))
        return normalizedClearColor();
    return {};
}

QColor getNamedColor(pugi::xml_node element, const char *name)
{
    const pugi::xml_node child = firstElementForName(element, name);
    // A missing child and a child without colour attributes both give an invalid colour, so the
    // caller cannot tell them apart.
    if (!child)
        return {};
    return getRGBColor(child);
}
