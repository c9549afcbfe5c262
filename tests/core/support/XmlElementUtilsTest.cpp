/*
 * Checks how attributes, child text and colour elements are written to and read from pugixml
 * nodes. Tests either build a small document and compare its raw print with a literal, or parse a
 * literal and read single attributes, often with a fallback that differs from the right answer so
 * that a silent default shows. The nodes are only handles into their pugi::xml_document, so each
 * test keeps the document alive beside them. One routine of written forms runs twice, once plainly
 * and once with a GermanLocale in scope, and must give the same text both times.
 */
#include "core/support/XmlElementUtils.h"

#include "core/support/NamedColors.h"
#include "platform/foundation/NumberForms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>
#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Raw format adds no indentation or line breaks, so a whole element can be compared with a
// one-line literal.
std::string serialized(pugi::xml_node node)
{
    std::ostringstream stream;
    node.print(stream, "", pugi::format_raw);
    return stream.str();
}

// The caller owns the document because the returned element points into it. The check is an EXPECT
// since gtest's ASSERT needs a function returning void, so a failed parse is reported and the test
// goes on.
pugi::xml_node parsed(pugi::xml_document &document, const char *text)
{
    const pugi::xml_parse_result result = document.load_string(text);
    EXPECT_TRUE(result) << text;
    return document.document_element();
}

// Writes every kind of attribute and reads it back.
void checkWrittenForms()
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("e");
    // The lowest 64-bit value is spelled as a subtraction because 9223372036854775808 does not fit
    // a signed long long before the minus is applied.
    addIntAttribute(element, "i", -9223372036854775807LL - 1);
    addFloatAttribute(element, "f", 2.5);
    addFloatAttribute(element, "small", -0.004);
    // 0.125 is exact in binary and lies midway between 0.12 and 0.13, so the expected 0.13 shows
    // that a half is not rounded to the even digit.
    addFloatAttribute(element, "round", 0.125);
    addBoolAttribute(element, "yes", true);
    addBoolAttribute(element, "no", false);
    addStringAttribute(element, "s", QString::fromUtf8("Größe \"1\""));
    // An empty text, a null text and, further down, an invalid date write no attribute: none of
    // the three names occurs in the expected element.
    addStringAttribute(element, "empty", QString(""));
    addStringAttribute(element, "null", QString());
    addDateAttribute(element, "zero", QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // Dates are stored as seconds since the start of 2001 in UTC with six decimals, so one second
    // and 500 ms becomes 1.500000.
    addDateAttribute(element, "later", QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));
    addDateAttribute(element, "none", QDateTime());

    EXPECT_EQ(serialized(element),
              "<e i=\"-9223372036854775808\" f=\"2.50\" small=\"-0.00\" "
              "round=\"0.13\" yes=\"true\" no=\"false\" "
              "s=\"Größe &quot;1&quot;\" zero=\"0.000000\" "
              "later=\"1.500000\"/>");

    EXPECT_EQ(attributeAsInteger(element, "i", 0), -9223372036854775807LL - 1);
    EXPECT_EQ(attributeAsDouble(element, "f", 0), 2.5);
    // The text is "-0.00", which reads as negative zero and still equals 0.0. The fallback 1 would
    // show up if the text were not read.
    EXPECT_EQ(attributeAsFloat(element, "small", 1), 0.0);
    EXPECT_TRUE(attributeAsBool(element, "yes", false));
    EXPECT_FALSE(attributeAsBool(element, "no", true));
    EXPECT_EQ(attributeAsString(element, "s"), QString::fromUtf8("Größe \"1\""));
    EXPECT_EQ(attributeAsDate(element, "later"),
              QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));
}

} // namespace

TEST(XmlElementUtilsTest, WritesValueForms)
{
    checkWrittenForms();
}

TEST(XmlElementUtilsTest, ValueFormsDoNotDependOnTheLocale)
{
    // Stays in scope to the end of the test, so the writing and the reading below both run under
    // it.
    GermanLocale german;
    checkWrittenForms();
    pugi::xml_document document;
    const pugi::xml_node element = parsed(document, "<e f=\"1,75\" g=\"1.75\"/>");
    // Reading stops at the comma and gives 1. A reader that followed a German locale would give
    // 1.75 here and stop at the point in the next attribute.
    EXPECT_EQ(attributeAsDouble(element, "f", 0), 1.0);
    EXPECT_EQ(attributeAsDouble(element, "g", 0), 1.75);
}

TEST(XmlElementUtilsTest, NumbersOfEveryMagnitudeTakeTheirNumberForms)
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("e");
    const double largest = std::numeric_limits<double>::max();
    for (double value : {std::nan(""), HUGE_VAL, -HUGE_VAL, largest, -largest, 1.004, -0.0}) {
        // The same name is used in each round, which relies on adding replacing the old value;
        // otherwise the lookup below would keep finding the first one.
        addFloatAttribute(element, "f", value);
        EXPECT_EQ(QString::fromUtf8(element.attribute("f").value()), formatFixed(value, 2));
    }
    // A half hundredth, reached with whatever last bits, goes up.
    for (double value : {-226.02499999999986, -226.02500000000001}) {
        // Up means towards positive infinity, not away from zero: -226.02500000000001 is closer to
        // -226.03, yet -226.02 is expected.
        addFloatAttribute(element, "h", value);
        EXPECT_STREQ(element.attribute("h").value(), "-226.02") << value;
    }
    for (qint64 value : {std::numeric_limits<qint64>::max(), qint64(0), qint64(-42)}) {
        addIntAttribute(element, "i", value);
        EXPECT_EQ(QString::fromUtf8(element.attribute("i").value()), formatInteger(value));
    }
}

// Plain numbers and ASCII words take a shorter way in and out; they must read and write exactly
// as the general forms do, at the edges of that way too.
TEST(XmlElementUtilsTest, ShortcutsAgreeWithTheGeneralForms)
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("e");
    // The digit runs go around the limits of a 64-bit integer: 9223372036854775807 is the largest
    // that fits and the next entry is one too many. The others try lone signs, missing digits
    // around the point, exponents, surrounding spaces and more digits than a double can hold.
    const char *numbers[] = {"0",
                             "-0",
                             "007",
                             "42",
                             "-42",
                             "123456789012345678",
                             "-123456789012345678",
                             "1234567890123456789",
                             "9223372036854775807",
                             "9223372036854775808",
                             "-9223372036854775809",
                             "99999999999999999999",
                             "1.5",
                             "-0.25",
                             "0.1",
                             "1.",
                             ".5",
                             "1.2.3",
                             "-",
                             "--1",
                             "1e3",
                             "+3",
                             " 4",
                             "4 ",
                             "12345678901234567890123456789012345678901234567890.125",
                             "3.14159265358979323846264338327950288419716939937510582097494"};
    for (const char *text : numbers) {
        // append_attribute does not look for an existing name, so without the removal a second "n"
        // would be added and the first one read in each round.
        element.remove_attribute("n");
        element.append_attribute("n").set_value(text);
        const QString general = QString::fromUtf8(text);
        // Both sides fall back to -7, which is not among the listed numbers, so a text that only
        // one of them accepts makes the values differ.
        EXPECT_EQ(attributeAsInteger(element, "n", -7), parseLeadingInteger(general).value_or(-7))
            << text;
        const double expected = parseLeadingDouble(general).value_or(-7);
        const double read = attributeAsDouble(element, "n", -7);
        EXPECT_EQ(read, expected) << text;
        // Negative zero compares equal to zero, so the sign of "-0" has to be compared separately.
        EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
    }

    // The last one folds to "false" only beyond ASCII.
    for (const char *word : {"true", "TRUE", "tRuE", "false", "FALSE", "yes", "true ", "",
                             "fal\xc5\xbf"
                             "e"}) {
        // The last word is split into pieces in the source because a hex escape takes in as many
        // hex digits as follow, and the "e" would be read as part of it.
        element.remove_attribute("b");
        element.append_attribute("b").set_value(word);
        const QString text = QString::fromUtf8(word);
        // Trying both fallbacks tells a word that was understood from one that was not: "true"
        // gives true twice, while "yes" gives back whichever fallback was passed.
        for (bool fallback : {false, true}) {
            bool expected = fallback;
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                expected = true;
            else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                expected = false;
            EXPECT_EQ(attributeAsBool(element, "b", fallback), expected) << word;
        }
    }

    // Gives texts of 127 and 128 characters, to which the list adds non-ASCII text, the last ASCII
    // character and an embedded NUL. For the NUL both sides are compared as C strings, so only the
    // "a" before it counts.
    const QString ascii127(127, u'a');
    for (const QString &value :
         {QStringLiteral("plain"), ascii127, ascii127 + u'b', QString::fromUtf8("caf\xc3\xa9"),
          QString(QChar(0x7f)), QStringLiteral("a") + QChar(0) + QStringLiteral("b")}) {
        addStringAttribute(element, "s", value);
        EXPECT_STREQ(element.attribute("s").value(), value.toUtf8().constData())
            << value.toStdString();
    }
}

TEST(XmlElementUtilsTest, AddingAnAttributeTwiceKeepsOne)
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("e");
    addIntAttribute(element, "x", 1);
    addIntAttribute(element, "x", 2);
    // The second value wins and the attribute is not repeated.
    EXPECT_EQ(serialized(element), "<e x=\"2\"/>");
}

TEST(XmlElementUtilsTest, ReadsLenientlyWithDefaults)
{
    pugi::xml_document document;
    const pugi::xml_node element
        = parsed(document,
                 "<e lead=\"  42abc\" plus=\"+7\" word=\"abc\" blank=\"\" "
                 "d=\"1.5e2x\" dot=\".5\" t=\"TRUE\" f=\"False\" yes=\"yes\" "
                 "date=\"0\" neg=\"-86400.5\" inf=\"inf\" nan=\"nan\" huge=\"1e300\"/>");

    // Leading spaces are skipped and reading ends at the first character that cannot belong to the
    // number.
    EXPECT_EQ(attributeAsInteger(element, "lead", -1), 42);
    EXPECT_EQ(attributeAsLong(element, "plus", -1), 7);
    EXPECT_EQ(attributeAsInteger(element, "word", -1), -1);
    EXPECT_EQ(attributeAsInteger(element, "blank", -1), -1);
    EXPECT_EQ(attributeAsInteger(element, "absent", -1), -1);
    // The same text "1.5e2x" is 1 as an integer, which ends at the point, and 150 as a double,
    // which takes the exponent and drops the "x".
    EXPECT_EQ(attributeAsInteger(element, "d", -1), 1);

    EXPECT_EQ(attributeAsDouble(element, "d", -1), 150.0);
    EXPECT_EQ(attributeAsDouble(element, "dot", -1), 0.5);
    EXPECT_EQ(attributeAsDouble(element, "word", -1), -1.0);
    EXPECT_EQ(attributeAsFloat(element, "absent", 3.25), 3.25);

    EXPECT_TRUE(attributeAsBool(element, "t", false));
    EXPECT_FALSE(attributeAsBool(element, "f", true));
    EXPECT_TRUE(attributeAsBool(element, "yes", true));
    EXPECT_FALSE(attributeAsBool(element, "yes", false));
    EXPECT_TRUE(attributeAsBool(element, "absent", true));

    // An absent attribute gives a null string and a blank one an empty string that is not null, so
    // a caller can tell them apart.
    EXPECT_TRUE(attributeAsString(element, "absent").isNull());
    EXPECT_FALSE(attributeAsString(element, "blank").isNull());
    EXPECT_TRUE(attributeAsString(element, "blank").isEmpty());

    EXPECT_EQ(attributeAsDate(element, "date"), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // 86400.5 seconds is a day and half a second, counted back from the start of 2001: the day
    // leads to 31 December 2000, 00:00, and the half second into the 30th.
    EXPECT_EQ(attributeAsDate(element, "neg"),
              QDateTime(QDate(2000, 12, 30), QTime(23, 59, 59, 500), Qt::UTC));
    // Besides texts that are no number, infinities, NaN and a finite number far beyond what a date
    // can hold must give an invalid date.
    for (const char *none : {"word", "blank", "absent", "inf", "nan", "huge"})
        EXPECT_FALSE(attributeAsDate(element, none).isValid()) << none;
}

TEST(XmlElementUtilsTest, NullElementsAreHarmless)
{
    // A default-constructed node is pugixml's null handle, the same thing a failed lookup returns,
    // so lookups can be passed on without a check.
    const pugi::xml_node none;
    addIntAttribute(none, "x", 1);
    addStringAttribute(none, "x", "y");
    setColor(none, Qt::red);
    setColor(none, Qt::red, "fillcolor");
    EXPECT_EQ(attributeAsInteger(none, "x", 5), 5);
    EXPECT_TRUE(attributeAsString(none, "x").isNull());
    EXPECT_FALSE(attributeAsDate(none, "x").isValid());
    EXPECT_FALSE(firstElementForName(none, "x"));
    EXPECT_TRUE(getFirstTextValue(none).isNull());
    EXPECT_FALSE(getRGBColor(none).isValid());
    EXPECT_FALSE(getNamedColor(none, "fillcolor").isValid());
}

TEST(XmlElementUtilsTest, FindsChildElementsAndText)
{
    pugi::xml_document document;
    const pugi::xml_node root
        = parsed(document,
                 "<root><?style x?><!--style--><style n=\"1\"/><style n=\"2\"/>"
                 "<note>\n  first line\n second line \n</note><empty/>"
                 "<mixed><b/><![CDATA[  cdata  ]]>tail</mixed></root>");
    // pugixml's default parse options leave out comments and processing instructions, so the first
    // match is the element with n="1".
    EXPECT_EQ(attributeAsInteger(firstElementForName(root, "style"), "n", 0), 1);
    EXPECT_FALSE(firstElementForName(root, "STYLE"));
    EXPECT_FALSE(firstElementForName(root, "absent"));

    // Only the outer white space is trimmed; the line break and the space inside the text stay.
    EXPECT_EQ(getFirstTextValue(firstElementForName(root, "note")), "first line\n second line");
    EXPECT_TRUE(getFirstTextValue(firstElementForName(root, "empty")).isNull());
    // The element before the text is passed over, CDATA counts as text, and "tail" is not joined
    // on because only the first text is taken.
    EXPECT_EQ(getFirstTextValue(firstElementForName(root, "mixed")), "cdata");
}

TEST(XmlElementUtilsTest, WritesColourElements)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("style");
    // Half of 255 is 127.5, which is written as 128.
    setColor(root, QColor::fromRgbF(0.5f, 0.5f, 0.5f), "fillcolor");
    setColor(root, QColor(255, 0, 10, 20), "textcolor"); // alpha is not stored
    setColor(root, normalizedClearColor(), "strokecolor");
    // An invalid colour is written just like the shared clear one, so the difference between them
    // is lost in the file.
    setColor(root, QColor(), "color");
    setColor(root, QColor::fromHsvF(0.0f, 1.0f, 1.0f), "hsv");

    EXPECT_EQ(serialized(root),
              "<style><fillcolor r=\"128\" g=\"128\" b=\"128\"/>"
              "<textcolor r=\"255\" g=\"0\" b=\"10\"/>"
              "<strokecolor none=\"true\"/><color none=\"true\"/>"
              "<hsv r=\"255\" g=\"0\" b=\"0\"/></style>");

    // A clear colour that is not the shared one is still a colour.
    pugi::xml_node transparent = document.append_child("c");
    // Without a name the channels go on the element itself instead of a child.
    setColor(transparent, QColor(0, 0, 0, 0));
    EXPECT_EQ(serialized(transparent), "<c r=\"0\" g=\"0\" b=\"0\"/>");
}

TEST(XmlElementUtilsTest, ReadsColourElements)
{
    pugi::xml_document document;
    const pugi::xml_node root
        = parsed(document,
                 "<style><fillcolor r=\"255\" g=\"128\" b=\"0\"/>"
                 "<partial r=\"255\" g=\"0\"/><partialnone r=\"255\" g=\"0\" none=\"TRUE\"/>"
                 "<both r=\"1\" g=\"2\" b=\"3\" none=\"true\"/><nonefalse none=\"false\"/>"
                 "<words r=\"x\" g=\"\" b=\"51\"/><bright r=\"510\" g=\"0\" b=\"0\"/></style>");

    const QColor fill = getNamedColor(root, "fillcolor");
    EXPECT_EQ(fill.red(), 255);
    EXPECT_EQ(fill.green(), 128);
    EXPECT_EQ(fill.blue(), 0);
    EXPECT_EQ(fill.alpha(), 255);
    EXPECT_FALSE(isNormalizedClearColor(fill));

    // A missing channel makes the colour invalid unless "none" is true, in any letter case; then
    // the shared clear colour comes back. With all three channels present, as in "both", the
    // channels win over "none".
    EXPECT_FALSE(getNamedColor(root, "partial").isValid());
    EXPECT_TRUE(isNormalizedClearColor(getNamedColor(root, "partialnone")));
    EXPECT_EQ(getNamedColor(root, "both"), QColor(1, 2, 3));
    EXPECT_FALSE(getNamedColor(root, "nonefalse").isValid());
    // A channel that is there but is not a number counts as 0, unlike one that is missing.
    EXPECT_EQ(getNamedColor(root, "words"), QColor(0, 0, 51));
    // Channels are divided by 255 without being limited to 1, so 510 gives 2.0.
    EXPECT_FLOAT_EQ(getNamedColor(root, "bright").redF(), 2.0f);
    EXPECT_FALSE(getNamedColor(root, "absent").isValid());

    // What is written reads back as the same colour.
    pugi::xml_document written;
    pugi::xml_node style = written.append_child("style");
    setColor(style, QColor(12, 34, 56), "textcolor");
    setColor(style, normalizedClearColor(), "strokecolor");
    EXPECT_EQ(getNamedColor(style, "textcolor"), QColor(12, 34, 56));
    EXPECT_TRUE(isNormalizedClearColor(getNamedColor(style, "strokecolor")));
}
