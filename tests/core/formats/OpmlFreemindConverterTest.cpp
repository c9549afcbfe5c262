// OPML and Freemind: files as other outliners and mind-mapping programs write them, and the
// rules of both formats.

#include "OutlineTestSupport.h"
#include "TestSupport.h"

#include "core/formats/MindMapConverter.h"

#include <QFile>

#include <sstream>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// Answers the tree as text, or "failed: " and the reason, so a test can compare success and
// failure alike as one string.
QString imported(const OutlineImport &import, const QByteArray &data)
{
    MindMap map;
    Error error;
    if (!loadOutline(map, import, data, &error))
        return QStringLiteral("failed: ") + error.localizedFailureReason();
    return describeTree(map);
}

// A missing or empty fixture answers its name, which no expected tree matches.
QString importedFixture(const OutlineImport &import, const char *name)
{
    QFile file(fixturePath(QStringLiteral("formats/") + QLatin1String(name)));
    // A file that cannot be opened gives empty data and is then treated like an empty one.
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (data.isEmpty())
        return QStringLiteral("missing fixture ") + QLatin1String(name);
    return imported(import, data);
}

TEST(OpmlImport, OutlinerFileKeepsStructureNotesAndCheckboxes)
{
    // In the expected tree "|" separates the lines of a note, and a checkbox is shown with 100
    // when ticked and 0 when not. The "[x]" before "Rake" stays plain text beside a checkbox that
    // is at 0. "Hose" has no checkbox at all, which differs from an unticked one.
    EXPECT_EQ(
        importedFixture(MindMapConverter::importFromOpml, "outliner-project.opml").toStdString(),
        "Garden Project\n"
        "  Plan beds [note: Sun from the south.|Keep paths 60\u00a0cm wide.]\n"
        "    Measure the plot [checkbox 1: 100]\n"
        "    Draw a sketch [checkbox 1: 0]\n"
        "    Order seeds\n"
        "  Tools & materials f\u00fcr Beete\n"
        "    Spade [checkbox 1: 100]\n"
        "    Wheelbarrow [checkbox 1: 0]\n"
        "    [x] Rake [checkbox 1: 0]\n"
        "    Gloves [checkbox 1: 100]\n"
        "    Hose\n"
        "    unnamed");
}

TEST(OpmlImport, TitleBecomesACentralThemeOnlyAboveSeveralOutlines)
{
    // A single outline is the central theme itself, so the title "T" appears nowhere.
    EXPECT_EQ(imported(MindMapConverter::importFromOpml,
                       "<opml><head><title>T</title></head><body><outline text=\"only\">"
                       "<outline text=\"child\"/></outline></body></opml>"),
              QStringLiteral("only\n  child"));
    // Two outlines would go below a theme named after the title, but a title of spaces counts as
    // none, so both stay at the top level.
    EXPECT_EQ(imported(MindMapConverter::importFromOpml,
                       "<opml><head><title>  </title></head><body><outline text=\"a\"/>"
                       "<outline text=\"b\"/></body></opml>"),
              QStringLiteral("a\nb"));
    // An empty body is a valid file without topics; a refusal would give a text with "failed: ".
    EXPECT_EQ(imported(MindMapConverter::importFromOpml, "<opml><body></body></opml>"), QString());
}

TEST(OpmlExport, WritesDeclarationTitleTextsAndNotes)
{
    MindMap map;
    startEmptyMap(map);
    // A null parent makes the topic a central theme, and the returned node serves as the parent of
    // the next two.
    MindMapNode *theme = addTopic(map, nullptr, QStringLiteral("Theme"));
    addTopic(map, theme, QStringLiteral("With note"), QStringLiteral("line 1\nline \"2\""));
    addTopic(map, theme, QStringLiteral("Plain"));
    map.validateElementStates();

    const QByteArray data = MindMapConverter::exportToOpml(&map, false);
    // The byte order mark stands before the declaration, which XML allows only there.
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(data.constData(), size_t(data.size())));
    const pugi::xml_node opml = document.child("opml");
    EXPECT_STREQ(opml.attribute("version").value(), "1.0");
    EXPECT_EQ(QString::fromUtf8(opml.child("head").child_value("title")), map.title());
    // In pugixml a child that does not exist is an empty handle that can be asked further, so a
    // wrong structure shows up as a failed comparison and not as a crash.
    const pugi::xml_node outline = opml.child("body").child("outline");
    EXPECT_STREQ(outline.attribute("text").value(), "Theme");
    // The handle is false only when the attribute is absent; one written with an empty value would
    // fail here.
    EXPECT_FALSE(outline.attribute("_note"));
    const pugi::xml_node noted = outline.child("outline");
    // A raw line break in an attribute is read back as a space, so this matches only if the break
    // was written as a character reference.
    EXPECT_STREQ(noted.attribute("_note").value(), "line 1\nline \"2\"");
    EXPECT_FALSE(noted.next_sibling("outline").attribute("_note"));
}

TEST(FreemindImport, MindMapperFileKeepsStructureNotesAndLinks)
{
    // Web addresses and references to another topic by its ID are both kept as links; the second
    // kind begins with "#".
    EXPECT_EQ(
        importedFixture(MindMapConverter::importFromFreemind, "mindmapper-trip.mm").toStdString(),
        "Trip to the Coast\n"
        "  Travel\n"
        "    Train times [link: https://trains.example.com/timetable]\n"
        "    Book the night ferry\n"
        "  Packing [note: Check the weather forecast|Bring a warm jacket]\n"
        "    Sunscreen\n"
        "    Maps & guides [link: #ID_1000000003]");
}

TEST(FreemindImport, RootMustBeMapAndMayHoldNoNodes)
{
    EXPECT_EQ(imported(MindMapConverter::importFromFreemind, "<map version=\"0.9.0\"/>"),
              QString());
    // The import compares the root's name exactly, although the format detector takes "<Map/>" for
    // Freemind too. Only the start is compared, so the wording of the reason may change.
    EXPECT_TRUE(imported(MindMapConverter::importFromFreemind, "<Map><node TEXT=\"a\"/></Map>")
                    .startsWith(QLatin1String("failed: ")));
    // Rich content without a TYPE is neither topic text nor a note, and a topic that gets no text
    // is described as "unnamed".
    EXPECT_EQ(imported(MindMapConverter::importFromFreemind,
                       "<map><node><richcontent><html><body>x</body></html></richcontent>"
                       "</node></map>"),
              QStringLiteral("unnamed"));
}

// A map of one topic whose TEXT attribute holds the given value, escaped as writers do.
QByteArray mapWithText(const char *text)
{
    pugi::xml_document document;
    // pugixml escapes the value when saving, so "<p>" becomes "&lt;p&gt;" and the rows can hold
    // HTML as a person would write it.
    document.append_child("map").append_child("node").append_attribute("TEXT") = text;
    std::ostringstream stream;
    // Raw format adds no indentation or line breaks that were not in the value.
    document.save(stream, "", pugi::format_raw | pugi::format_no_declaration);
    return QByteArray::fromStdString(stream.str());
}

// A map of one topic "t" with rich content of the given type around the given body.
QByteArray mapWithRichContent(const char *type, const char *body)
{
    // The body is inserted as it is, so rows have to escape "&" and "<" themselves and close their
    // tags. The white space around the head must not show up in the text.
    return QByteArray("<map><node TEXT=\"t\"><richcontent TYPE=\"") + type
        + "\"><html>\n  <head>\n\n  </head>\n  <body>" + body
        + "</body>\n</html></richcontent></node></map>";
}

TEST(FreemindImport, HtmlTextsAndRichContentReadAsTheirText)
{
    struct Case
    {
        const char *name;
        QByteArray map;
        const char *expected; // the described tree: "|" ends a line, notes in brackets
    };
    // TEXT counts as HTML only if it begins with an html tag, in either case and after white
    // space; "<b> is bold" stays as typed. Unknown entities such as "&bogus;" are kept, and "&#0;"
    // becomes the replacement character. Paragraphs, list items, table rows and line breaks end a
    // line, so two breaks in a row give "line two||line four". Cells are joined by a space,
    // numbered lists get the same bullet, and blank paragraphs survive only between others:
    // "a||b".
    const Case cases[] = {
        {"html in TEXT",
         mapWithText("<html>\n  <head>\n    <title>no</title>\n  </head>\n  <body>\n    <p>\n"
                     "      Hello <b>world</b>, <a href=\"https://example.com/?a=1&b=2\">see "
                     "here</a>\n    </p>\n  </body>\n</html>\n"),
         "Hello world, see here"},
        {"unclosed tags in TEXT",
         mapWithText("<html><head><body><p>first<p>second<br>third<li>item"),
         "first|second|third|\u2022 item"},
        {"entities in TEXT",
         mapWithText("<html><body>Fish&nbsp;&amp;&nbsp;chips &lt;3 &#233;t&#xE9; &euro;5 &bogus; "
                     "AT&T &#0;</body></html>"),
         "Fish\u00a0&\u00a0chips <3 \u00e9t\u00e9 \u20ac5 &bogus; AT&T \ufffd"},
        {"upper-case tags after white space",
         mapWithText("  \n<HTML><BODY><P ALIGN='center'>Big</P><P>Idea</P></BODY></HTML>"),
         "Big|Idea"},
        {"style and comments in TEXT",
         mapWithText("<html><head><style>p > b { color: red }</style></head><body><!-- <p>x</p> -->"
                     "<p>shown</p></body></html>"),
         "shown"},
        {"plain < in TEXT", mapWithText("<b> is bold, x<y> and a < b"),
         "<b> is bold, x<y> and a < b"},
        {"plain < in HTML", mapWithText("<html><body>a < b <= c, x<y</body></html>"),
         "a < b <= c, x<y"},
        {"empty body in TEXT",
         mapWithText("<html><head></head><body>\n  <p>\n  </p></body></html>"), ""},
        {"inline formatting in a paragraph",
         mapWithRichContent("NODE",
                            "<p>\n      Enter <b>key</b>. The <i>Insert</i> key will <a "
                            "href=\"#x\">add</a>\n    </p>"),
         "Enter key. The Insert key will add"},
        {"nested inline elements",
         mapWithRichContent("NODE",
                            "<p><font size=\"2\"><b>Filter <u>&amp; S</u></b>ort</font> "
                            "<span><em>x</em><sub>2</sub></span></p>"),
         "Filter & Sort x2"},
        {"several paragraphs in a note",
         mapWithRichContent("NOTE",
                            "\n    <p>\n      One\n    </p>\n    <p>\n      Two <b>and</b> a "
                            "half\n    </p>\n  "),
         "t [note: One|Two and a half]"},
        {"a list",
         mapWithRichContent("NOTE",
                            "<p>Items:</p><ul><li>apples</li><li>\n<p>pears</p>\n</li>"
                            "<li><b>plums</b> ripe</li></ul><ol><li>one</li></ol>"),
         "t [note: Items:|\u2022 apples|\u2022 pears|\u2022 plums ripe|\u2022 one]"},
        {"line breaks",
         mapWithRichContent("NOTE", "<p>line one<br/>line two<br/><br/>line four</p>"),
         "t [note: line one|line two||line four]"},
        {"a table",
         mapWithRichContent("NOTE",
                            "<table><tr><th>Key</th><th>Action</th></tr><tr><td>F2</td>"
                            "<td>edit</td></tr></table>"),
         "t [note: Key Action|F2 edit]"},
        {"blank paragraphs at the ends and inside",
         mapWithRichContent("NOTE", "<p>&#160;</p><p>a</p><p>&nbsp;</p><p>b</p><br/><p> </p>"),
         "t [note: a||b]"},
        {"preformatted lines", mapWithRichContent("NOTE", "<pre>x = 1\n  y = 2</pre>"),
         "t [note: x = 1|y = 2]"},
        {"empty body in rich content", mapWithRichContent("NODE", "\n  "), ""},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MindMap map;
        ASSERT_TRUE(loadOutline(map, MindMapConverter::importFromFreemind, testCase.map));
        // Needed for the rows that expect an empty text: a map without topics is described as an
        // empty string too, so only the count shows that the topic is there.
        ASSERT_EQ(map.centralThemes().size(), 1);
        EXPECT_EQ(describeTree(map).toStdString(), testCase.expected);
    }
}

// Rich content that is not HTML holds its text in a "text" element, as Freeplane writes notes
// typed as plain text; content without text sets no note.
TEST(FreemindImport, PlainRichContentReadsAsItsTextAndEmptyContentSetsNoNote)
{
    // Inserts the content unescaped, so that rows can hold whole elements, CDATA and several
    // richcontent elements in one topic.
    const auto map = [](const char *content) {
        return QByteArray("<map><node TEXT=\"t\">") + content + "</node></map>";
    };
    struct Case
    {
        const char *name;
        QByteArray map;
        const char *expected;
    };
    // Unlike HTML, plain text keeps its line breaks and leading spaces, as in "|  about the
    // <price>", and loses only the line break at its end. "\r\n" in CDATA is one line break, and
    // Markdown marks are left as they are. The expected "t" without brackets means that no note
    // was set. In the last row two empty notes follow a full one and must not wipe it out.
    const Case cases[] = {
        {"a plain note",
         map("<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\">"
             "<text>Call &amp; ask\n  about the &lt;price&gt;\n</text></richcontent>"),
         "t [note: Call & ask|  about the <price>]"},
        {"a plain note in CDATA",
         map("<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/markdown\">"
             "<text><![CDATA[# Heading\r\n* item]]></text></richcontent>"),
         "t [note: # Heading|* item]"},
        {"plain topic text",
         map("<richcontent TYPE=\"NODE\" CONTENT-TYPE=\"plain/text\"><text>Plain</text>"
             "</richcontent>"),
         "Plain"},
        {"an empty plain note",
         map("<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\"><text/></richcontent>"), "t"},
        {"a note of neither kind", map("<richcontent TYPE=\"NOTE\"><svg>x</svg></richcontent>"),
         "t"},
        {"an empty note after a note",
         map("<richcontent TYPE=\"NOTE\"><html><body><p>kept</p></body></html></richcontent>"
             "<richcontent TYPE=\"NOTE\"><html><body><p> </p></body></html></richcontent>"
             "<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\"/>"),
         "t [note: kept]"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(imported(MindMapConverter::importFromFreemind, testCase.map).toStdString(),
                  testCase.expected);
    }
}

TEST(FreemindExport, WritesTheRootAloneWithNotesBeforeChildren)
{
    MindMap map;
    startEmptyMap(map);
    MindMapNode *theme = addTopic(map, nullptr, QStringLiteral("Theme"), QStringLiteral("a\nb"));
    addTopic(map, theme, QStringLiteral("Child"));
    map.validateElementStates();

    const QByteArray data = MindMapConverter::exportToFreemind(&map);
    // Freemind output starts directly with the root element, with neither the byte order mark nor
    // the declaration that the OPML export writes.
    EXPECT_TRUE(data.startsWith("<map version=\"0.9.0\">"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(data.constData(), size_t(data.size())));
    const pugi::xml_node node = document.child("map").child("node");
    EXPECT_STREQ(node.attribute("TEXT").value(), "Theme");
    // The first child has to be the note and its next sibling the child topic; looking both up by
    // name would not show their order.
    const pugi::xml_node content = node.first_child();
    EXPECT_STREQ(content.name(), "richcontent");
    EXPECT_STREQ(content.attribute("TYPE").value(), "NOTE");
    EXPECT_TRUE(content.child("html").child("head"));
    EXPECT_STREQ(content.next_sibling().name(), "node");
    // One theme can be the root itself, so no extra topic is put around it.
    EXPECT_FALSE(node.next_sibling("node"));
}

TEST(FreemindExport, SeveralThemesGoBelowOneRootNamedAfterTheMap)
{
    // A reader shows only the first node below "map": every theme has to be inside it.
    MindMap map;
    startEmptyMap(map);
    // The inner call adds the theme and returns it as the parent of "inside", which gives three
    // themes with one child each.
    for (const char *text : {"One", "Two", "Three"})
        addTopic(map, addTopic(map, nullptr, QLatin1String(text)), QStringLiteral("inside"));
    map.setEnabled(true);
    map.validateElementStates();

    const QByteArray data = MindMapConverter::exportToFreemind(&map);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(data.constData(), size_t(data.size())));
    const pugi::xml_node root = document.child("map").child("node");
    EXPECT_FALSE(root.next_sibling("node"));
    EXPECT_EQ(QString::fromUtf8(root.attribute("TEXT").value()), map.singleLineTitle());
    // Reading the file back gives one tree. The first "One" is the added root with the map's title
    // and the second is the theme itself, so the themes end up one level deeper than they were in
    // the map.
    EXPECT_EQ(imported(MindMapConverter::importFromFreemind, data).toStdString(),
              "One\n"
              "  One\n"
              "    inside\n"
              "  Two\n"
              "    inside\n"
              "  Three\n"
              "    inside");
}

} // namespace
