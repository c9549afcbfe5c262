/*
 * Checks how topic, label, relation, group and map styles are written to XML elements and read
 * back. The customize helpers give one property a new value and mark it as customised, and
 * expectRoundTrips uses them to write a style, read it into another object and compare flags and
 * values. Other tests pin the exact text of the elements, the reading of malformed attributes, and
 * the rules for whole maps and style sheets with levels. Two things are compared throughout: the
 * value of a property and the bit that says it is customised, since a style stores only what it
 * customises.
 */
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/styles/LeveledMindMapStyle.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/PatternManager.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// Raw format adds no indentation or line breaks, so the expected strings can be written as one run
// of text.
std::string serialized(pugi::xml_node node)
{
    std::ostringstream stream;
    node.print(stream, "", pugi::format_raw);
    return stream.str();
}

// The returned node is only a handle into the document, so the caller must keep the document alive
// while using it. A parse failure is reported with the text but does not stop the test.
pugi::xml_node parsed(pugi::xml_document &document, const char *text)
{
    EXPECT_TRUE(document.load_string(text)) << text;
    return document.document_element();
}

// Sets one customised property of a topic style to a value other than its default.
void customizeNodeStyle(NodeStyle &style, quint64 bit)
{
    switch (bit) {
    case NodeStylePropTextColor:
        style.setTextColor(QColor::fromRgb(10, 20, 30));
        break;
    case NodeStylePropFillColor:
        style.setFillColor(QColor::fromRgb(255, 128, 0));
        break;
    case NodeStylePropAlignment:
        style.setAlignment(textAlignmentRight);
        break;
    case NodeStylePropFont:
        // Sets all four font flags at once; they are written as the attributes bold, italic,
        // strikethrough and underline. The scale belongs to the same customised bit, so both
        // travel in one font element.
        style.setFontStyle(1 | 2 | 4 | 8);
        style.setFontScale(1.5);
        break;
    case NodeStylePropStrokeColor:
        // The clear colour covers the form without components, which is written as none="true"
        // instead of r, g and b.
        style.setStrokeColor(normalizedClearColor());
        break;
    case NodeStylePropBorderStyle:
        style.setBorderStyle(sbsParallelogram);
        break;
    case NodeStylePropBorderWidth:
        style.setBorderWidth(2.5);
        break;
    case NodeStylePropStrokeStyle:
        style.setStrokeStyle(borderStrokeDashLong);
        break;
    case NodeStylePropMinWidth:
        style.setMinWidth(120.25);
        break;
    case NodeStylePropMinHeight:
        style.setMinHeight(40);
        break;
    }
    // The bit is set for whatever was passed in. A property without a case above would be marked
    // as customised while keeping its default value, and the round trip would then prove little
    // about it.
    style.setPropCustomized(bit, true);
}

// Does for labels what customizeNodeStyle does for topics. The bits are those of TextStyle, so a
// bit from one enumeration must not be passed to the helper of another.
void customizeTextStyle(TextStyle &style, quint64 bit)
{
    switch (bit) {
    case TextStylePropTextColor:
        style.setTextColor(QColor::fromRgb(1, 2, 3));
        break;
    case TextStylePropFillColor:
        style.setFillColor(normalizedClearColor());
        break;
    case TextStylePropAlignment:
        style.setAlignment(textAlignmentLeft);
        break;
    case TextStylePropFont:
        // Flag 2 alone is italic, as the expected XML further down shows, so this style tests a
        // single flag where the topic style sets all four.
        style.setFontStyle(2);
        style.setFontScale(0.75);
        break;
    case TextStylePropCallOut:
        style.setCallOut(callOutTapered);
        break;
    }
    style.setPropCustomized(bit, true);
}

// The values differ from one another, such as a filled diamond at the source and an open circle at
// the target, so that swapped attributes would be noticed.
void customizeRelationStyle(RelationStyle &style, quint64 bit)
{
    switch (bit) {
    case RelationStylePropLineStyle:
        style.setLineStyle(penAutoTapered);
        break;
    case RelationStylePropPathStyle:
        style.setRelationPathStyle(relationPathStraight);
        break;
    case RelationStylePropSourceArrow:
        style.setSourceArrowStyle(relationArrowFilledDiamond);
        break;
    case RelationStylePropTargetArrow:
        style.setTargetArrowStyle(relationArrowOpenCircle);
        break;
    case RelationStylePropColor:
        style.setColor(QColor::fromRgb(0, 0, 255));
        break;
    case RelationStylePropLineWidth:
        style.setLineWidth(3.75);
        break;
    }
    style.setPropCustomized(bit, true);
}

// These lists drive the round trips. A new property needs an entry here as well as a case in the
// matching customize function, or it goes untested.
const QList<quint64> nodeBits = {
    NodeStylePropTextColor,   NodeStylePropFillColor,   NodeStylePropAlignment,
    NodeStylePropFont,        NodeStylePropStrokeColor, NodeStylePropBorderStyle,
    NodeStylePropBorderWidth, NodeStylePropStrokeStyle, NodeStylePropMinWidth,
    NodeStylePropMinHeight,
};
const QList<quint64> textBits = {
    TextStylePropTextColor, TextStylePropFillColor, TextStylePropAlignment,
    TextStylePropFont,      TextStylePropCallOut,
};
const QList<quint64> relationBits = {
    RelationStylePropLineStyle,   RelationStylePropPathStyle, RelationStylePropSourceArrow,
    RelationStylePropTargetArrow, RelationStylePropColor,     RelationStylePropLineWidth,
};

// Each bit alone, then all of them together.
QList<QList<quint64>> bitCases(const QList<quint64> &bits)
{
    // Ten topic bits give eleven cases. A bit on its own shows that its property does not depend
    // on another being written, and the full set shows that properties do not overwrite each
    // other.
    QList<QList<quint64>> cases;
    for (quint64 bit : bits)
        cases.append(QList<quint64> {bit});
    cases.append(QList<quint64>(bits));
    return cases;
}

// Customises each bit alone, then all of them, writes the style into an element named
// `elementName`, reads it back with `read` and expects the same customised properties and values.
template<typename Style, typename Customize, typename Write, typename Read>
void expectRoundTrips(const QList<quint64> &bits, const char *elementName, Customize customize,
                      Write write, Read read)
{
    for (const QList<quint64> &bitCase : bitCases(bits)) {
        Style style;
        for (quint64 bit : bitCase)
            customize(style, bit);
        // The root stands for the element that owns the style, such as a topic; the write function
        // adds the style to it as a child, and the read function looks for that child.
        pugi::xml_document document;
        pugi::xml_node root = document.append_child(elementName);
        write(&style, root);

        Style reread;
        read(&reread, root);
        // The flags are compared apart from equals, so a failure tells whether the customised bits
        // or the values were lost. The XML is printed with either failure.
        EXPECT_EQ(reread.customizedProps(), style.customizedProps()) << serialized(root);
        EXPECT_TRUE(reread.equals(&style)) << serialized(root);
    }
}

TEST(StyleElementsTest, NodeStyleRoundTripsEveryCustomisedProperty)
{
    expectRoundTrips<NodeStyle>(
        nodeBits, "topic", customizeNodeStyle,
        [](NodeStyle *style, pugi::xml_node root) {
            OvmxMindMapWriter::writeNodeStyle(style, root, "style");
        },
        [](NodeStyle *read, pugi::xml_node root) {
            // Reading must replace the state of its target rather than add to it. In a case
            // without the minimum height, a bit left over from this call would make the customised
            // properties differ.
            customizeNodeStyle(*read, NodeStylePropMinHeight); // cleared by reading
            // The return value tells whether the named child was found. It is true here because at
            // least one bit is customised in every case, so a style element was written.
            EXPECT_TRUE(OvmxMindMapReader::readNodeStyle(read, root, "style"));
        });
}

TEST(StyleElementsTest, TextStyleRoundTripsEveryCustomisedProperty)
{
    expectRoundTrips<TextStyle>(
        textBits, "text", customizeTextStyle,
        [](TextStyle *style, pugi::xml_node root) {
            OvmxMindMapWriter::writeTextStyle(style, root, "style");
        },
        [](TextStyle *read, pugi::xml_node root) {
            // The target is left at its defaults here, so this checks the values and the found
            // result, not the clearing of earlier state.
            EXPECT_TRUE(OvmxMindMapReader::readTextStyle(read, root, "style"));
        });
}

TEST(StyleElementsTest, RelationStyleRoundTripsEveryCustomisedProperty)
{
    expectRoundTrips<RelationStyle>(
        relationBits, "relation", customizeRelationStyle,
        [](RelationStyle *style, pugi::xml_node root) {
            OvmxMindMapWriter::writeRelationStyle(style, root, "style");
        },
        [](RelationStyle *read, pugi::xml_node root) {
            OvmxMindMapReader::readRelationStyle(read, root, "style");
        });
}

TEST(StyleElementsTest, ExactFormsAndOrder)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("r");

    NodeStyle borderOnly;
    customizeNodeStyle(borderOnly, NodeStylePropBorderWidth);
    OvmxMindMapWriter::writeNodeStyle(&borderOnly, root, "style");
    // Each write appends another style element under the same root, so the last child is the one
    // just written. The width 2.5 becomes "2.50": these numbers are written with two decimals.
    EXPECT_EQ(serialized(root.last_child()), "<style borderwidth=\"2.50\"/>");

    NodeStyle topic;
    for (quint64 bit : nodeBits)
        customizeNodeStyle(topic, bit);
    OvmxMindMapWriter::writeNodeStyle(&topic, root, "style");
    // The order in the text belongs to the writer and not to the order of customising: nodeBits
    // has the text colour first, yet fillcolor is written before textcolor.
    EXPECT_EQ(serialized(root.last_child()),
              "<style align=\"right\" borderstyle=\"sbsParallelogram\" borderwidth=\"2.50\" "
              "strokestyle=\"dash-l\" min-width=\"120.25\" min-height=\"40.00\">"
              "<fillcolor r=\"255\" g=\"128\" b=\"0\"/><textcolor r=\"10\" g=\"20\" b=\"30\"/>"
              "<font bold=\"true\" italic=\"true\" strikethrough=\"true\" underline=\"true\" "
              "scale=\"1.50\"/><strokecolor none=\"true\"/></style>");

    TextStyle label;
    for (quint64 bit : textBits)
        customizeTextStyle(label, bit);
    // A scale of 1.0 is left out of the font element, which therefore keeps only the italic
    // attribute.
    label.setFontScale(1.0);
    OvmxMindMapWriter::writeTextStyle(&label, root, "style");
    EXPECT_EQ(serialized(root.last_child()),
              "<style align=\"left\" callout=\"tapered\"><fillcolor none=\"true\"/>"
              "<textcolor r=\"1\" g=\"2\" b=\"3\"/><font italic=\"true\"/></style>");

    RelationStyle relation;
    for (quint64 bit : relationBits)
        customizeRelationStyle(relation, bit);
    OvmxMindMapWriter::writeRelationStyle(&relation, root, "style");
    // The two enumerations use different spellings: the line style is stored under its full
    // constant name, while path and arrow styles use short names such as "straight". Files depend
    // on both forms.
    EXPECT_EQ(serialized(root.last_child()),
              "<style line-style=\"penAutoTapered\" line-width=\"3.75\" path-style=\"straight\" "
              "source-arrow=\"filledDiamond\" target-arrow=\"openCircle\">"
              "<color r=\"0\" g=\"0\" b=\"255\"/></style>");

    // Styles that customise nothing are not stored.
    pugi::xml_node empty = document.append_child("empty");
    NodeStyle plainTopic;
    TextStyle plainLabel;
    RelationStyle plainRelation;
    OvmxMindMapWriter::writeNodeStyle(&plainTopic, empty, "style");
    OvmxMindMapWriter::writeTextStyle(&plainLabel, empty, "style");
    OvmxMindMapWriter::writeRelationStyle(&plainRelation, empty, "style");
    // The writer must not even add an empty style element, or every plain topic would carry one in
    // the file.
    EXPECT_EQ(serialized(empty), "<empty/>");
}

TEST(StyleElementsTest, LenientReading)
{
    // Each element is read as all three kinds of style, so one text can show both what a kind
    // accepts and what it ignores.
    struct Case
    {
        const char *xml;
        std::function<void(const NodeStyle &, const TextStyle &, const RelationStyle &)> check;
    };
    const Case cases[] = {
        {"<s borderwidth=\"wide\" min-width=\"x\" min-height=\"nan\" unknown=\"1\"><junk/></s>",
         [](const NodeStyle &topic, const TextStyle &, const RelationStyle &) {
             // A number that cannot be read still marks its property as customised but gives it a
             // fixed value: 1.0 for the border width and 0.0 for the minimum sizes. This includes
             // "nan", which must not reach the layout as a number.
             EXPECT_EQ(topic.customizedProps(),
                       quint64(NodeStylePropBorderWidth | NodeStylePropMinWidth
                               | NodeStylePropMinHeight));
             EXPECT_EQ(topic.borderWidth(), 1.0);
             EXPECT_EQ(topic.minWidth(), 0.0);
             EXPECT_EQ(topic.minHeight(), 0.0);
         }},
        {"<s align=\"sideways\" borderstyle=\"sbsStar\" strokestyle=\"\" line-style=\"pen\" "
         "path-style=\"x\" source-arrow=\"\" target-arrow=\"?\" line-width=\"0.00\"/>",
         [](const NodeStyle &topic, const TextStyle &label, const RelationStyle &relation) {
             // Unknown or empty names are treated as if the attribute were absent, unlike
             // unreadable numbers. A line width of zero is ignored too.
             EXPECT_EQ(topic.customizedProps(), 0u);
             EXPECT_EQ(label.customizedProps(), 0u);
             EXPECT_EQ(relation.customizedProps(), 0u);
         }},
        {"<s line-width=\"-2\" callout=\"LINE\" align=\"Center\"><font italic=\"TRUE\"/></s>",
         [](const NodeStyle &topic, const TextStyle &label, const RelationStyle &relation) {
             // A negative line width is dropped in the same way as zero.
             EXPECT_EQ(relation.customizedProps(), 0u);
             // Call-outs belong to labels only.
             EXPECT_EQ(topic.customizedProps(),
                       quint64(NodeStylePropAlignment | NodeStylePropFont));
             EXPECT_EQ(label.customizedProps(),
                       quint64(TextStylePropAlignment | TextStylePropCallOut | TextStylePropFont));
             // Names are matched without regard to case: "LINE", "Center" and "TRUE" are all
             // accepted.
             EXPECT_EQ(label.callOut(), quint64(callOutLine));
             EXPECT_EQ(label.alignment(), textAlignmentCenter);
             EXPECT_EQ(label.fontStyle(), 2u);
             // The font element has no scale attribute, which reads as 1.0. This is the
             // counterpart of the writer leaving that scale out.
             EXPECT_EQ(label.fontScale(), 1.0);
         }},
        {"<s><fillcolor r=\"255\" g=\"0\"/><textcolor r=\"255\" g=\"0\" none=\"true\"/>"
         "<strokecolor r=\"x\" g=\"300\" b=\"1\"/><color/></s>",
         [](const NodeStyle &topic, const TextStyle &, const RelationStyle &relation) {
             // A colour element marks its property as customised by being present, whatever its
             // components hold.
             EXPECT_EQ(topic.customizedProps(), quint64(NodeStylePropColors));
             // With the b component missing there is no usable colour, so the result is invalid
             // rather than filled up with zero.
             EXPECT_FALSE(topic.fillColor().isValid());
             // The attribute none="true" takes precedence over the components, so the missing b
             // does not matter here.
             EXPECT_TRUE(isNormalizedClearColor(topic.textColor()));
             // A component that is present but not a number reads as 0, which differs from a
             // missing one.
             EXPECT_EQ(topic.strokeColor().red(), 0);
             EXPECT_EQ(relation.customizedProps(), quint64(RelationStylePropColor));
             EXPECT_FALSE(relation.color().isValid());
         }},
    };
    // The objects are created anew for each case, so bits found by a check come from its own
    // element.
    for (const Case &testCase : cases) {
        pugi::xml_document document;
        const pugi::xml_node element = parsed(document, testCase.xml);
        NodeStyle topic;
        TextStyle label;
        RelationStyle relation;
        OvmxMindMapReader reader;
        // The forms without a child name read the attributes of the element itself, while those
        // given "style" look for a child of that name first.
        reader.readNodeStyle(&topic, element);
        reader.readTextStyleAttributes(&label, element);
        reader.readRelationStyle(&relation, element);
        testCase.check(topic, label, relation);
    }

    // An absent child still clears the customisation.
    pugi::xml_document document;
    const pugi::xml_node root = parsed(document, "<topic><other/></topic>");
    NodeStyle topic;
    // The style starts out customised so that the checks below can tell clearing from leaving the
    // object untouched.
    customizeNodeStyle(topic, NodeStylePropFont);
    // The result is false because the topic has no style child, but the earlier font customisation
    // must be gone all the same. Otherwise, reading into a used object would mix old and new
    // state.
    EXPECT_FALSE(OvmxMindMapReader::readNodeStyle(&topic, root, "style"));
    EXPECT_EQ(topic.customizedProps(), 0u);
    RelationStyle relation;
    customizeRelationStyle(relation, RelationStylePropColor);
    OvmxMindMapReader::readRelationStyle(&relation, root, "style");
    EXPECT_EQ(relation.customizedProps(), 0u);
}

TEST(StyleElementsTest, NodeGroupStyle)
{
    NodeGroupStyle clear;
    clear.setFillColor(normalizedClearColor());
    // An invalid colour is written like the clear colour, so the two cannot be told apart once
    // stored: both become none="true".
    clear.setStrokeColor(QColor());
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("style");
    OvmxMindMapWriter::writeNodeGroupStyle(&clear, root);
    // Group styles have no customised bits in play here: the padding of 4 and both colours are
    // written although only the colours were set, and the border attributes are left out.
    EXPECT_EQ(serialized(root),
              "<style padding=\"4\"><fillcolor none=\"true\"/>"
              "<strokecolor none=\"true\"/></style>");

    NodeGroupStyle style;
    style.setBorderStyle(groupBorderCloudHull);
    style.setBorderWidth(1.5);
    style.setStrokeStyle(borderStrokeDashShort);
    style.setFillColor(QColor::fromRgb(9, 8, 7));
    style.setStrokeColor(normalizedClearColor());
    // A negative padding must pass through both directions with its sign, not be clamped to zero.
    style.setPadding(-3);
    // This is a second top-level element beside the first one. The tests use the document as a
    // plain container, so it need not be a valid XML file.
    pugi::xml_node full = document.append_child("style");
    OvmxMindMapWriter::writeNodeGroupStyle(&style, full);
    EXPECT_EQ(serialized(full),
              "<style borderstyle=\"cloud-hull\" borderwidth=\"1.50\" "
              "strokestyle=\"dash-s\" padding=\"-3\"><fillcolor r=\"9\" g=\"8\" "
              "b=\"7\"/><strokecolor none=\"true\"/></style>");
    // A default object is filled first, and the same object is used again below to show that bad
    // input does not change it.
    NodeGroupStyle read;
    OvmxMindMapReader::readNodeGroupStyle(&read, full);
    EXPECT_EQ(read.borderStyle(), groupBorderCloudHull);
    EXPECT_EQ(read.borderWidth(), 1.5);
    EXPECT_EQ(read.strokeStyle(), borderStrokeDashShort);
    EXPECT_TRUE(ElementStyle::colorsEqual(read.fillColor(), style.fillColor()));
    EXPECT_TRUE(isNormalizedClearColor(read.strokeColor()));
    EXPECT_EQ(read.padding(), -3);

    // Absent or unreadable items leave the values alone.
    const pugi::xml_node garbage
        = parsed(document,
                 "<style borderstyle=\"blob\" borderwidth=\"w\" strokestyle=\"x\" "
                 "padding=\"p\"><fillcolor g=\"1\"/><strokecolor/></style>");
    // Parsing the new text into the same document cleared its earlier nodes, so root and full must
    // not be used from here on. The expected values come from the style object and from literals.
    // Unlike a topic style, a group style keeps its old values when an item cannot be read.
    OvmxMindMapReader::readNodeGroupStyle(&read, garbage);
    EXPECT_EQ(read.borderStyle(), groupBorderCloudHull);
    EXPECT_EQ(read.borderWidth(), 1.5);
    EXPECT_EQ(read.strokeStyle(), borderStrokeDashShort);
    EXPECT_TRUE(ElementStyle::colorsEqual(read.fillColor(), style.fillColor()));
    EXPECT_TRUE(isNormalizedClearColor(read.strokeColor()));
    EXPECT_EQ(read.padding(), -3);
}

TEST(StyleElementsTest, MindMapStyleRoundTrip)
{
    const std::shared_ptr<MindMapStyle> style = MindMapStyle::create();
    style->setConnectionStyle(connectionStyleLeftRight);
    style->setBackgroundColor(QColor::fromRgb(250, 240, 230));
    style->setCheckboxColor(QColor::fromRgb(1, 1, 1));
    style->setNoteIndicatorColor(normalizedClearColor());
    style->setBackgroundPattern(nullptr);
    // The mask 0x1f has the five lowest bits set, one for each of the five map properties set
    // above. The null pattern counts as customised too, and is written as "nil".
    style->setCustomizedProps(0x1f);
    // Each nested style gets one customised property, so the comparison after reading also covers
    // the parts outside the mindmap element.
    customizeNodeStyle(*style->nodeStyle(), NodeStylePropBorderStyle);
    customizeTextStyle(*style->textStyle(), TextStylePropCallOut);
    customizeRelationStyle(*style->crossLinkStyle(), RelationStylePropTargetArrow);
    customizeRelationStyle(*style->parentRelationStyle(), RelationStylePropLineWidth);

    pugi::xml_document document;
    pugi::xml_node element = document.append_child("style");
    OvmxMindMapWriter::writeMindMapStyle(style.get(), element);
    // Only the mindmap child is compared as text; the nested styles are checked through the round
    // trip. The natural-paths attribute is written next to the connection style and is false for
    // the left-right style.
    EXPECT_EQ(serialized(element.child("mindmap")),
              "<mindmap connection-style=\"left-right\" natural-paths=\"false\" "
              "background-pattern=\"nil\"><backgroundcolor r=\"250\" g=\"240\" b=\"230\"/>"
              "<checkbox-color r=\"1\" g=\"1\" b=\"1\"/><note-indicator-color none=\"true\"/>"
              "</mindmap>");

    // Fonts are never customised map-wide: reading drops them.
    customizeNodeStyle(*style->nodeStyle(), NodeStylePropFont);
    customizeTextStyle(*style->textStyle(), TextStylePropFont);
    pugi::xml_node withFonts = document.append_child("style");
    OvmxMindMapWriter::writeMindMapStyle(style.get(), withFonts);
    // The XML already holds the fonts. Clearing their bits afterwards turns the source object into
    // the expected result of reading, so this must stay after the write.
    style->nodeStyle()->setPropCustomized(NodeStylePropFont, false);
    style->textStyle()->setPropCustomized(TextStylePropFont, false);

    const std::shared_ptr<MindMapStyle> read = MindMapStyle::create();
    // Starts from a connection style other than the stored one, so that a reader that skipped the
    // attribute would be caught.
    read->setConnectionStyle(connectionStyleBaseline);
    OvmxMindMapReader().readMindMapStyle(read.get(), withFonts);
    EXPECT_EQ(read->customizedProps(), style->customizedProps());
    EXPECT_TRUE(read->equals(style.get())) << serialized(withFonts);

    // An empty element resets everything.
    pugi::xml_node empty = document.append_child("style");
    // The same object is read again while still holding the values from above, which is what makes
    // the reset visible.
    OvmxMindMapReader().readMindMapStyle(read.get(), empty);
    EXPECT_EQ(read->customizedProps(), 0u);
    // The nested styles must be emptied as well, not only the bits of the map itself.
    EXPECT_FALSE(read->nodeStyle()->isStored());
    EXPECT_FALSE(read->crossLinkStyle()->isStored());
    EXPECT_FALSE(read->parentRelationStyle()->isStored());
}

TEST(StyleElementsTest, MapAttributeForms)
{
    // The key is taken from the patterns available at run time, so the test does not depend on a
    // particular one. With no patterns the key is null, and the last case then expects no pattern.
    const QString knownKey = PatternManager::instance().getPatterns().isEmpty()
        ? QString()
        : PatternManager::instance().getPatterns().last()->key();
    // The text is a std::string because the last case is put together with the key found above.
    struct Case
    {
        std::string xml;
        quint64 bits;
        qint32 connectionStyle;
        QString patternKey; // null: no pattern
    };
    // Bit 0x01 stands for the connection style and 0x04 for the pattern. With natural-paths alone,
    // "true" selects the baseline style and "no" the centred one; when connection-style is also
    // present, it decides. An unknown pattern key still sets 0x04 but leads to no pattern, just
    // like "nil".
    const Case cases[] = {
        {"<mindmap natural-paths=\"true\"/>", 0x01, connectionStyleBaseline, {}},
        {"<mindmap natural-paths=\"no\"/>", 0x01, connectionStyleCentered, {}},
        {"<mindmap connection-style=\"BASELINE\" natural-paths=\"false\"/>",
         0x01,
         connectionStyleBaseline,
         {}},
        // A present but unknown connection style is not replaced by "natural-paths".
        {"<mindmap connection-style=\"diagonal\" natural-paths=\"true\"/>", 0, 0, {}},
        {"<mindmap background-pattern=\"nil\"/>", 0x04, 0, {}},
        {"<mindmap background-pattern=\"#0123\"/>", 0x04, 0, {}},
        {"<mindmap background-pattern=\"" + knownKey.toStdString() + "\"/>", 0x04, 0, knownKey},
    };
    for (const Case &testCase : cases) {
        pugi::xml_document document;
        // The reader expects the mindmap element as a child of the style element, so each case is
        // wrapped before parsing.
        const std::string xml = "<style>" + testCase.xml + "</style>";
        const pugi::xml_node element = parsed(document, xml.c_str());
        const std::shared_ptr<MindMapStyle> style = MindMapStyle::create();
        OvmxMindMapReader().readMindMapStyle(style.get(), element);
        EXPECT_EQ(style->customizedProps(), testCase.bits) << xml;
        EXPECT_EQ(style->connectionStyle(), testCase.connectionStyle) << xml;
        const std::shared_ptr<PatternInfo> pattern = style->backgroundPattern();
        // A missing pattern is mapped to a null key, which lets one comparison cover the cases
        // with and without a pattern.
        EXPECT_EQ(pattern ? pattern->key() : QString(), testCase.patternKey) << xml;
    }
}

// Topic levels: level 0 customised, level 1 empty, level 2 with a font; relation levels: two.
std::shared_ptr<LeveledMindMapStyle> levelledSheet()
{
    const std::shared_ptr<LeveledMindMapStyle> sheet = LeveledMindMapStyle::createDefault();
    sheet->setConnectionStyle(connectionStyleBaseline);
    sheet->setPropCustomized(MindMapStylePropConnectionStyle, true);
    const std::shared_ptr<LeveledNodeStyle> topics = sheet->leveledNodeStyle();
    // The levels must exist before at() is called on them, because at() requires a valid index:
    // three levels allow 0 to 2.
    topics->setNumberOfLevels(3);
    customizeNodeStyle(*topics->styles().at(0), NodeStylePropFillColor);
    customizeNodeStyle(*topics->styles().at(0), NodeStylePropFont);
    // A font below the first level shows that fonts are kept on each level and not only on the top
    // one.
    customizeNodeStyle(*topics->styles().at(2), NodeStylePropFont);
    customizeNodeStyle(*topics->styles().at(2), NodeStylePropMinWidth);
    const std::shared_ptr<LeveledRelationStyle> relations = sheet->leveledRelationStyle();
    relations->setNumberOfLevels(2);
    // The first relation level stays plain on purpose, so the sheet has an empty level in front of
    // a customised one.
    customizeRelationStyle(*relations->styles().at(1), RelationStylePropPathStyle);
    customizeRelationStyle(*sheet->crossLinkStyle(), RelationStylePropColor);
    // The label font is kept on reading only because the sheet is stored as having levels; the
    // StyleSheetFontsAndLevelsFlag test covers the other case.
    customizeTextStyle(*sheet->textStyle(), TextStylePropFont);
    return sheet;
}

// Works for topic and relation levels alike. The count is asserted first because the loop indexes
// both lists with the size of one. A failed assertion leaves only this function, and the calling
// test goes on.
template<class Leveled> void expectSameLevels(const Leveled &read, const Leveled &written)
{
    ASSERT_EQ(read.numberOfLevels(), written.numberOfLevels());
    for (qsizetype index = 0; index < read.styles().size(); ++index) {
        EXPECT_EQ(read.styles().at(index)->customizedProps(),
                  written.styles().at(index)->customizedProps())
            << index;
        EXPECT_TRUE(read.styles().at(index)->equals(written.styles().at(index).get())) << index;
    }
}

TEST(StyleElementsTest, StyleSheetRoundTrip)
{
    const std::shared_ptr<LeveledMindMapStyle> sheet = levelledSheet();
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("style");
    OvmxMindMapWriter::writeStyleSheet(sheet.get(), element);
    // The plain first level is written as an empty level element. Levels are identified by
    // position, so leaving it out would move the straight path from the second level to the first.
    EXPECT_EQ(serialized(element.child("relations")),
              "<relations><cross-links><color r=\"0\" g=\"0\" b=\"255\"/></cross-links>"
              "<hierarchical-relations><levels><level/><level path-style=\"straight\"/>"
              "</levels></hierarchical-relations></relations>");

    const std::shared_ptr<LeveledMindMapStyle> read = LeveledMindMapStyle::createDefault();
    // Five levels are more than the three stored ones, so reading must remove the surplus levels
    // and not just overwrite the leading ones.
    read->leveledNodeStyle()->setNumberOfLevels(5);
    OvmxMindMapReader::readStyleSheet(read.get(), element);
    EXPECT_EQ(read->customizedProps(), sheet->customizedProps());
    EXPECT_EQ(read->connectionStyle(), connectionStyleBaseline);
    // The level count is checked here too, so a level lost from the middle shows up as a wrong
    // count before any styles are compared.
    expectSameLevels(*read->leveledNodeStyle(), *sheet->leveledNodeStyle());
    expectSameLevels(*read->leveledRelationStyle(), *sheet->leveledRelationStyle());
    EXPECT_TRUE(read->crossLinkStyle()->equals(sheet->crossLinkStyle().get()));
    EXPECT_TRUE(read->textStyle()->equals(sheet->textStyle().get()));

    // A sheet that customises nothing still writes its frame.
    const std::shared_ptr<LeveledMindMapStyle> plain = LeveledMindMapStyle::createDefault();
    pugi::xml_node plainElement = document.append_child("style");
    OvmxMindMapWriter::writeStyleSheet(plain.get(), plainElement);
    // The has-levels flag is written even for a plain sheet. Without it, a reader would take the
    // sheet for the older kind and drop fonts from it.
    EXPECT_EQ(serialized(plainElement),
              "<style has-levels=\"true\"><relations>"
              "<hierarchical-relations/></relations></style>");
}

TEST(StyleElementsTest, StyleSheetFontsAndLevelsFlag)
{
    // The label font and the topic font are expected separately, because an empty levels element
    // affects them differently.
    struct Case
    {
        const char *xml;
        bool labelFont;
        bool topicFont;
        qint64 topicLevels;
    };
    // A sheet counts as levelled through has-levels="true" or through a levels element in its
    // topics. In the third case the label font therefore stays, but the font placed directly in
    // topics is not taken over, since the levels element decides the topic levels. In the last
    // case, two level children give two levels, the first with a font.
    const Case cases[] = {
        // Older sheets without levels lose their fonts.
        {"<style><topics><font bold=\"true\"/></topics><texts><font/></texts></style>", false,
         false, 1},
        {"<style has-levels=\"true\"><topics><font bold=\"true\"/></topics>"
         "<texts><font/></texts></style>",
         true, true, 1},
        // "levels" without "level" children counts as levelled and keeps one plain level.
        {"<style><topics><font bold=\"true\"/><levels/></topics><texts><font/></texts></style>",
         true, false, 1},
        {"<style><topics><levels><level><font/></level><level/></levels></topics>"
         "<texts><font/></texts></style>",
         true, true, 2},
    };
    for (const Case &testCase : cases) {
        pugi::xml_document document;
        const pugi::xml_node element = parsed(document, testCase.xml);
        const std::shared_ptr<LeveledMindMapStyle> sheet = LeveledMindMapStyle::createDefault();
        OvmxMindMapReader::readStyleSheet(sheet.get(), element);
        const std::shared_ptr<LeveledNodeStyle> topics = sheet->leveledNodeStyle();
        EXPECT_EQ(topics->numberOfLevels(), testCase.topicLevels) << testCase.xml;
        EXPECT_EQ(sheet->textStyle()->isPropCustomized(TextStylePropFont), testCase.labelFont)
            << testCase.xml;
        // Reading the first level relies on there being at least one; each case expects a count of
        // 1 or 2, even without any level elements.
        EXPECT_EQ(topics->styles().first()->isPropCustomized(NodeStylePropFont), testCase.topicFont)
            << testCase.xml;
    }
}

} // namespace
