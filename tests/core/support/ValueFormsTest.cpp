/*
 * Checks the conversions between numeric values and the strings that stand for them: style names,
 * element types, escaped line breaks and dates. Names that follow one common pattern are listed in
 * a table and run through a single loop; pairs with their own fallback or numbering have separate
 * tests. What happens to unknown input differs between the groups, and the tests pin that down: a
 * false result with the caller's value kept, a fixed default, a default passed in, or an empty
 * string.
 */
#include "core/support/ValueForms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>
#include <clocale>
#include <string>

namespace {

// Ties both directions of one conversion to its list of names, so that a single loop can test them
// all.
struct EnumPair
{
    const char *what;
    QString (*toString)(qint64);
    // Returns whether the name is known and writes the value only in that case.
    bool (*fromString)(const QString &, int &);
    QStringList names; // of the values 0, 1, 2, ...
    // Tells whether fromString accepts other letter case; toString has one spelling in any event.
    Qt::CaseSensitivity cs;
};

QList<EnumPair> enumPairs()
{
    // The position of a name is its numeric value, so "rounded" as third path style means 2.
    // Reordering a list or inserting into its middle changes what the test demands; new names
    // belong at the end. Image sources are the one table read with exact letter case.
    return {
        {"line style",
         relationLineStyleToString,
         stringToRelationLineStyle,
         {"penCable", "penSolidThick", "penDouble", "penSolidThin", "penWideCable",
          "penDashedDouble", "penDashedThin", "penTapered", "penReverseTapered", "penAutoTapered"},
         Qt::CaseInsensitive},
        {"path style",
         relationPathStyleToString,
         stringToRelationPathStyle,
         {"bezier", "ortho", "rounded", "straight"},
         Qt::CaseInsensitive},
        {"arrow style",
         relationArrowStyleToString,
         stringToRelationArrowStyle,
         {"none", "singleArrow", "filledArrow", "openArrow", "inhibit", "openCircle",
          "filledCircle", "openDiamond", "filledDiamond"},
         Qt::CaseInsensitive},
        {"node border",
         nodeBorderStyleToString,
         stringToNodeBorderStyle,
         {"sbsRoundRect", "sbsHalfRound", "sbsDropRoundRect", "sbsEllipse", "sbsCircle",
          "sbsRectangle", "sbsDiamond", "sbsCloud", "sbsRightArrow", "sbsLeftArrow",
          "sbsParallelogram", "sbsNone"},
         Qt::CaseInsensitive},
        {"group border",
         groupBorderStyleToString,
         stringToGroupBorderStyle,
         {"roundrect", "rectangle", "ellipse", "circle", "diamond", "cloud", "hull", "cloud-hull"},
         Qt::CaseInsensitive},
        {"stroke style",
         borderStrokeStyleToString,
         stringToBorderStrokeStyle,
         {"solid", "dash-s", "dash-m", "dash-l"},
         Qt::CaseInsensitive},
        {"alignment",
         textAlignmentToString,
         stringToTextAlignment,
         {"auto", "center", "left", "right"},
         Qt::CaseInsensitive},
        {"call-out",
         callOutStyleToString,
         stringToCallOutStyle,
         {"none", "tapered", "line"},
         Qt::CaseInsensitive},
        {"connection",
         connectionStyleToString,
         stringToConnectionStyle,
         {"centered", "baseline", "left-right"},
         Qt::CaseInsensitive},
        {"image source",
         imageSourceTypeToString,
         stringToImageSourceType,
         {"cache", "drawing"},
         Qt::CaseSensitive},
    };
}

// A text and the form formatLineBreaks must give it. Going back is not always exact, because each
// kind of line break is restored as a line feed.
struct LineBreakCase
{
    QString plain;
    QString escaped;
};

QList<LineBreakCase> lineBreakCases()
{
    // A line break becomes a backslash with a capital N, and a backslash is doubled. The doubling
    // keeps a text that already contains a backslash and N apart from a real line break. A
    // carriage return followed by a line feed counts as two breaks.
    return {
        {"", ""},
        {" ", " "},
        {"a", "a"},
        {"\\", "\\\\"},
        {"\\n", "\\\\n"},
        {"a\\n", "a\\\\n"},
        {"a\\na", "a\\\\na"},
        {"\n", "\\N"},
        {"\r", "\\N"},
        {"\r\n", "\\N\\N"},
        {"a\na", "a\\Na"},
        {"a\nabc\n", "a\\Nabc\\N"},
        {"a\n\n\na\n", "a\\N\\N\\Na\\N"},
        {"a\na\\", "a\\Na\\\\"},
        {"\\N", "\\\\N"},
        {QString::fromUtf16(u"a\u2028b\u2029c\u0085d\ve\ff"), "a\\Nb\\Nc\\Nd\\Ne\\Nf"},
    };
}

} // namespace

TEST(ValueFormsTest, EnumerationPairsRoundTripAndRejectUnknowns)
{
    for (const EnumPair &pair : enumPairs()) {
        SCOPED_TRACE(pair.what);
        for (int value = 0; value < pair.names.size(); ++value) {
            const QString &name = pair.names.at(value);
            EXPECT_EQ(pair.toString(value), name);
            // No table contains -1, so a value that was not written is noticed.
            int parsed = -1;
            EXPECT_TRUE(pair.fromString(name, parsed));
            EXPECT_EQ(parsed, value);

            // Letter case matters only where the table says so.
            parsed = -1;
            EXPECT_EQ(pair.fromString(name.toUpper(), parsed), pair.cs == Qt::CaseInsensitive);
            EXPECT_EQ(parsed, pair.cs == Qt::CaseInsensitive ? value : -1);
        }
        // Outside the table there is no string, so the attribute is left out.
        EXPECT_TRUE(pair.toString(pair.names.size()).isNull());
        EXPECT_TRUE(pair.toString(-1).isNull());
        // 2^32 cut down to 32 bits would be 0 and give the first name, so this fails if the value
        // is narrowed before the range check.
        EXPECT_TRUE(pair.toString(qint64(1) << 32).isNull());

        // Unknown, empty and null strings keep the caller's default.
        for (const QString &unknown : {QString("unknown"), QString(""), QString(), QString(" ")}) {
            // 77 lies beyond the longest table, which has 12 names, so it can't be the result of a
            // successful parse.
            int kept = 77;
            EXPECT_FALSE(pair.fromString(unknown, kept));
            EXPECT_EQ(kept, 77);
        }
    }
}

TEST(ValueFormsTest, ElementTypes)
{
    // The values are single bits, not consecutive numbers, so the table holds pairs instead of
    // relying on positions.
    const QList<std::pair<int, QString>> types = {
        {1, "node"},  {2, "crosslink"}, {4, "parent-relation"},
        {8, "image"}, {16, "text"},     {32, "node-group"},
    };
    for (const auto &[type, name] : types) {
        EXPECT_EQ(elementTypeToString(type), name);
        EXPECT_EQ(stringToElementType(name), type);
    }
    EXPECT_TRUE(elementTypeToString(0).isEmpty());
    // Unlike 0, which has no name, a combination such as 3 (1 and 2) or an unlisted bit such as 64
    // falls back to "node".
    EXPECT_EQ(elementTypeToString(3), "node");
    EXPECT_EQ(elementTypeToString(64), "node");
    // Reading ignores letter case but not spelling, and 0 stands for an unknown name.
    EXPECT_EQ(stringToElementType("Crosslink"), 2);
    EXPECT_EQ(stringToElementType("cross-link"), 0);
    EXPECT_EQ(stringToElementType(""), 0);
    EXPECT_EQ(stringToElementType(QString()), 0);
}

TEST(ValueFormsTest, PairsWithTheirOwnDefaults)
{
    EXPECT_EQ(autoNumberStyleToStr(0), "disabled");
    EXPECT_EQ(autoNumberStyleToStr(1), "inside");
    EXPECT_EQ(autoNumberStyleToStr(2), "below");
    // Numbers outside 0 to 2 fall back to "disabled" instead of an empty string. Reading is strict
    // about letter case, so "Below" ends up as 0.
    EXPECT_EQ(autoNumberStyleToStr(3), "disabled");
    EXPECT_EQ(autoNumberStyleToStr(-1), "disabled");
    EXPECT_EQ(strToAutoNumberStyle("below"), 2);
    EXPECT_EQ(strToAutoNumberStyle("inside"), 1);
    EXPECT_EQ(strToAutoNumberStyle("Below"), 0);
    EXPECT_EQ(strToAutoNumberStyle(QString()), 0);

    EXPECT_EQ(checkboxModeToString(1), "checkbox");
    EXPECT_EQ(checkboxModeToString(2), "progress");
    EXPECT_EQ(checkboxModeToString(3), "roll-up-progress");
    // Here 0 means no checkbox and has no string, and unknown names read as 0. Letter case is
    // ignored, in contrast to the numbering styles above.
    EXPECT_TRUE(checkboxModeToString(0).isEmpty());
    EXPECT_TRUE(checkboxModeToString(4).isEmpty());
    EXPECT_EQ(stringToCheckboxMode("PROGRESS"), 2);
    EXPECT_EQ(stringToCheckboxMode("roll-up-progress"), 3);
    EXPECT_EQ(stringToCheckboxMode(""), 0);
    EXPECT_EQ(stringToCheckboxMode("tick"), 0);

    EXPECT_EQ(textFormatToString(0), "md1");
    EXPECT_EQ(textFormatToString(1), "plain");
    EXPECT_EQ(textFormatToString(2), "rtf1");
    EXPECT_EQ(textFormatToString(3), "md1");
    EXPECT_EQ(textFormatToString(-1), "md1");
    // The second argument is what unknown names return. 9 is no text format, so it shows whether
    // the fallback was used: "md1" gives a real 0, while "PLAIN" gives 9.
    EXPECT_EQ(stringToTextFormat("plain", 9), 1);
    EXPECT_EQ(stringToTextFormat("rtf1", 9), 2);
    EXPECT_EQ(stringToTextFormat("md1", 9), 0);
    EXPECT_EQ(stringToTextFormat("PLAIN", 9), 9);
    EXPECT_EQ(stringToTextFormat(QString(), 1), 1);

    const QStringList generators
        = {"OrvellaOSX", "OrvellaOSXN", "OrvellaTouch", "OrvellaWin32", "OrvellaAndroid"};
    // Types count from 1, so type 1 is the list's entry 0; 0 and 6 lie just outside and have no
    // string.
    for (int type = 1; type <= 5; ++type) {
        EXPECT_EQ(ovmxGeneratorTypeString(type), generators.at(type - 1));
        EXPECT_EQ(stringToOvmxGeneratorType(generators.at(type - 1)), type);
    }
    EXPECT_TRUE(ovmxGeneratorTypeString(0).isEmpty());
    EXPECT_TRUE(ovmxGeneratorTypeString(6).isEmpty());
    EXPECT_EQ(stringToOvmxGeneratorType("orvellaosxn"), 2);
    EXPECT_EQ(stringToOvmxGeneratorType("OrvellaLinux"), 0);
}

TEST(ValueFormsTest, ImageClippingNames)
{
    const QStringList names = {"circle", "ellipse", "square", "rectangle", "halfround"};
    // Clippings count from 1 as well, with 0 meaning none.
    for (int clipping = 1; clipping <= 5; ++clipping) {
        EXPECT_EQ(imageClippingToString(clipping), names.at(clipping - 1));
        EXPECT_EQ(stringToImageClipping(names.at(clipping - 1)), clipping);
    }
    // 0 and values above 5 are not written; "none" and other spellings read as 0.
    EXPECT_TRUE(imageClippingToString(0).isEmpty());
    EXPECT_TRUE(imageClippingToString(6).isEmpty());
    EXPECT_EQ(stringToImageClipping("none"), 0);
    // Letter case matters here, so "Circle" is treated like any unknown name.
    EXPECT_EQ(stringToImageClipping("Circle"), 0);
    EXPECT_EQ(stringToImageClipping(QString()), 0);
}

TEST(ValueFormsTest, LineBreaksAreEscapedAndRestored)
{
    for (const LineBreakCase &c : lineBreakCases()) {
        SCOPED_TRACE(c.plain.toStdString());
        EXPECT_EQ(formatLineBreaks(c.plain), c.escaped);
    }
    // Restoring gives line feeds for every kind of line break, so compare with those.
    for (const LineBreakCase &c : lineBreakCases()) {
        SCOPED_TRACE(c.escaped.toStdString());
        QString expected = c.plain;
        // The loop changes a copy of the plain text character by character. A carriage return and
        // line feed thus become two line feeds, matching the two escapes in the table.
        for (QChar &ch : expected) {
            if (ch == u'\r' || ch == u'\u2028' || ch == u'\u2029' || ch == u'\u0085' || ch == u'\v'
                || ch == u'\f')
                ch = u'\n';
        }
        EXPECT_EQ(restoreLineBreaks(c.escaped), expected);
    }
    // A backslash that escapes nothing stays, and so does lower-case n after it.
    for (const QString &unchanged :
         {QString("\\"), QString("\\a"), QString("a\\a"), QString("a\\na\\")}) {
        // The last sample ends in a single backslash, which must be kept although no character
        // follows it.
        EXPECT_EQ(restoreLineBreaks(unchanged), unchanged);
    }
    EXPECT_EQ(restoreLineBreaks("\\x\\N"), "\\x\n");
    // Read from the left: the first two backslashes give one backslash, and the third forms a line
    // break with the N. Replacing the line breaks before the doubled backslashes could pair them
    // wrongly.
    EXPECT_EQ(restoreLineBreaks("\\\\\\N"), "\\\n");
    // A null string stays null in both directions and does not turn into an empty one.
    EXPECT_TRUE(formatLineBreaks(QString()).isNull());
    EXPECT_TRUE(restoreLineBreaks(QString()).isNull());
}

TEST(ValueFormsTest, DaysInTheLocalTimeZone)
{
    const QDateTime noon(QDate(2024, 3, 7), QTime(12, 30), Qt::LocalTime);
    EXPECT_EQ(dateToString(noon), "07-03-2024");
    // Parsing yields local midnight, so the time of day is lost on the way through a string.
    EXPECT_EQ(stringToDate("07-03-2024"), QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(dateToString(stringToDate("31-12-1999")), "31-12-1999");
    // Day and month may have one digit when read, though writing pads them to two, and the year to
    // four as in "0033" below.
    EXPECT_EQ(stringToDate("7-3-2024").date(), QDate(2024, 3, 7));
    EXPECT_EQ(dateToString(QDateTime(QDate(33, 1, 2), QTime(8, 0), Qt::LocalTime)), "02-01-0033");

    // A date is shown on the day it falls on locally, whatever zone it was made in.
    const QDateTime utc(QDate(2024, 3, 7), QTime(23, 0), Qt::UTC);
    EXPECT_EQ(dateToString(utc), dateToString(utc.toLocalTime()));

    EXPECT_EQ(dateToString(QDateTime()), "");
    // The whole string must match. Among the refused ones are the year in front, a day that
    // February lacks, month 13, extra characters at either end, other separators and missing
    // parts.
    for (const QString &bad :
         {QString(), QString(""), QString("2024-03-07"), QString("31-02-2024"),
          QString("07-13-2024"), QString("07-03-2024x"), QString(" 07-03-2024"),
          QString("07/03/2024"), QString("07-03-"), QString("-")}) {
        EXPECT_FALSE(stringToDate(bad).isValid()) << bad.toStdString();
    }
}

TEST(ValueFormsTest, FormsDoNotDependOnTheLocale)
{
    // Declared first and kept until the end of the test, so that each conversion below runs while
    // it exists.
    GermanLocale german;
    EXPECT_EQ(dateToString(QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::LocalTime)), "07-03-2024");
    EXPECT_EQ(stringToDate("07-03-2024").date(), QDate(2024, 3, 7));
    // Dots are the usual separators in German dates, yet the stored form accepts hyphens alone.
    EXPECT_FALSE(stringToDate("07.03.2024").isValid());
    // Case-insensitive names compare the same under any locale.
    int style = -1;
    EXPECT_TRUE(stringToTextAlignment("CENTER", style));
    EXPECT_EQ(style, 1);
    EXPECT_EQ(stringToElementType("IMAGE"), 8);
    EXPECT_EQ(formatLineBreaks("a\nb"), "a\\Nb");
}
