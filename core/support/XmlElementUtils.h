#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

// Collects what pugixml saves, for files written in one piece.
struct XmlByteArrayWriter : pugi::xml_writer
{
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

// The value forms every XML file of the system uses for attributes and colours, independent of
// the user's locale. Names are the element and attribute names, in UTF-8. Every function accepts
// a null node: setters then do nothing and getters answer their default or none.

// Integers in decimal with a sign.
void addIntAttribute(pugi::xml_node element, const char *name, qint64 value);
// Fractions with exactly two decimals, correctly rounded.
void addFloatAttribute(pugi::xml_node element, const char *name, double value);
// "true" or "false".
void addBoolAttribute(pugi::xml_node element, const char *name, bool value);
// Nothing for a null or empty value.
void addStringAttribute(pugi::xml_node element, const char *name, const QString &value);
// Seconds since the reference date with six decimals; nothing for an invalid date.
void addDateAttribute(pugi::xml_node element, const char *name, const QDateTime &value);

// A leading decimal integer (white space before it allowed, anything after it ignored); the
// default when the attribute is absent or no number starts it.
qint64 attributeAsInteger(pugi::xml_node element, const char *name, qint64 defaultValue);
qint64 attributeAsLong(pugi::xml_node element, const char *name, qint64 defaultValue);
// "true" or "false" in any case; the default for anything else.
bool attributeAsBool(pugi::xml_node element, const char *name, bool defaultValue);
// A leading floating-point number; the default when absent or not a number.
double attributeAsDouble(pugi::xml_node element, const char *name, double defaultValue);
double attributeAsFloat(pugi::xml_node element, const char *name, double defaultValue);
// The leading number as seconds since the reference date; invalid when absent or not a number.
QDateTime attributeAsDate(pugi::xml_node element, const char *name);
// The attribute's text; a null string when absent (an empty attribute gives an empty string).
QString attributeAsString(pugi::xml_node element, const char *name);

// The first child element of that name, or a null node.
pugi::xml_node firstElementForName(pugi::xml_node element, const char *name);

// The first text child, trimmed of white space and line breaks at both ends; a null string when
// the element has no text child.
QString getFirstTextValue(pugi::xml_node element);

// Colours are elements with the integer attributes "r", "g" and "b" (0 to 255, alpha is not
// stored), or "none" = "true" for no colour and for the shared clear colour.
void setColor(pugi::xml_node element, const QColor &color);
// A colour component (0 to 1) as its integer file form; components that are not numbers count
// as 0.
qint64 colorComponentForm(float component);
// Adds a child element of that name holding the colour.
void setColor(pugi::xml_node element, const QColor &color, const char *name);
// An opaque colour when "r", "g" and "b" are all present; otherwise the shared clear colour when
// "none" is "true"; otherwise an invalid colour.
QColor getRGBColor(pugi::xml_node element);
// The colour of the first child of that name; an invalid colour without such a child.
QColor getNamedColor(pugi::xml_node element, const char *name);
