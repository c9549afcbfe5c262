// OPML and Freemind: files as other outliners and mind-mapping programs write them, and the
// rules of both formats.

#include "OutlineTestSupport.h"
#include "TestSupport.h"

#include "core/formats/FreemindMindMapImporter.h"
#include "core/formats/MindMapConverter.h"

#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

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
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (data.isEmpty())
        return QStringLiteral("missing fixture ") + QLatin1String(name);
    return imported(import, data);
}

TEST(OpmlImport, OutlinerFileKeepsStructureNotesAndCheckboxes)
{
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
    EXPECT_EQ(imported(MindMapConverter::importFromOpml,
                       "<opml><head><title>T</title></head><body><outline text=\"only\">"
                       "<outline text=\"child\"/></outline></body></opml>"),
              QStringLiteral("only\n  child"));
    EXPECT_EQ(imported(MindMapConverter::importFromOpml,
                       "<opml><head><title>  </title></head><body><outline text=\"a\"/>"
                       "<outline text=\"b\"/></body></opml>"),
              QStringLiteral("a\nb"));
    EXPECT_EQ(imported(MindMapConverter::importFromOpml, "<opml><body></body></opml>"), QString());
}

TEST(OpmlExport, WritesDeclarationTitleTextsAndNotes)
{
    MindMap map;
    startEmptyMap(map);
    MindMapNode *theme = addTopic(map, nullptr, QStringLiteral("Theme"));
    addTopic(map, theme, QStringLiteral("With note"), QStringLiteral("line 1\nline \"2\""));
    addTopic(map, theme, QStringLiteral("Plain"));
    map.validateElementStates();

    const QByteArray data = MindMapConverter::exportToOpml(&map, false);
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(data.constData(), size_t(data.size())));
    const pugi::xml_node opml = document.child("opml");
    EXPECT_STREQ(opml.attribute("version").value(), "1.0");
    EXPECT_EQ(QString::fromUtf8(opml.child("head").child_value("title")), map.title());
    const pugi::xml_node outline = opml.child("body").child("outline");
    EXPECT_STREQ(outline.attribute("text").value(), "Theme");
    EXPECT_FALSE(outline.attribute("_note"));
    const pugi::xml_node noted = outline.child("outline");
    EXPECT_STREQ(noted.attribute("_note").value(), "line 1\nline \"2\"");
    EXPECT_FALSE(noted.next_sibling("outline").attribute("_note"));
}

TEST(FreemindImport, MindMapperFileKeepsStructureNotesAndLinks)
{
    EXPECT_EQ(
        importedFixture(MindMapConverter::importFromFreemind, "mindmapper-trip.mm").toStdString(),
        "Trip to the Coast\n"
        "  Travel\n"
        "    Train times [link: https://trains.example.com/timetable]\n"
        "    Book the|night|ferry\n"
        "  Packing [note: Check the weather forecast|Bring a|warm|jacket]\n"
        "    Sunscreen\n"
        "    Maps & guides [link: #ID_1000000003]");
}

TEST(FreemindImport, RootMustBeMapAndMayHoldNoNodes)
{
    EXPECT_EQ(imported(MindMapConverter::importFromFreemind, "<map version=\"0.9.0\"/>"),
              QString());
    EXPECT_TRUE(imported(MindMapConverter::importFromFreemind, "<Map><node TEXT=\"a\"/></Map>")
                    .startsWith(QLatin1String("failed: ")));
    EXPECT_EQ(imported(MindMapConverter::importFromFreemind,
                       "<map><node><richcontent><html><body>x</body></html></richcontent>"
                       "</node></map>"),
              QStringLiteral("unnamed"));
}

TEST(FreemindImport, RichContentGivesOneLinePerTextNode)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<richcontent TYPE=\"NOTE\"><html><head><title>no</title></head><body>"
        "<p>First   paragraph\n   continues</p><p>a <b>bold</b> word</p><p>  </p>"
        "<![CDATA[raw]]></body></html></richcontent>"));
    EXPECT_EQ(FreemindMindMapImporter::extractRichContent(document.first_child()),
              QStringLiteral("First   paragraph continues\na\nbold\nword\nraw"));
    EXPECT_EQ(FreemindMindMapImporter::extractRichContent(document.first_child().first_child()),
              QStringLiteral(""));
}

TEST(FreemindExport, WritesTheRootAloneWithNotesBeforeChildren)
{
    MindMap map;
    startEmptyMap(map);
    MindMapNode *theme = addTopic(map, nullptr, QStringLiteral("Theme"), QStringLiteral("a\nb"));
    addTopic(map, theme, QStringLiteral("Child"));
    map.validateElementStates();

    const QByteArray data = MindMapConverter::exportToFreemind(&map);
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF<map version=\"0.9.0\">"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(data.constData(), size_t(data.size())));
    const pugi::xml_node node = document.child("map").child("node");
    EXPECT_STREQ(node.attribute("TEXT").value(), "Theme");
    const pugi::xml_node content = node.first_child();
    EXPECT_STREQ(content.name(), "richcontent");
    EXPECT_STREQ(content.attribute("TYPE").value(), "NOTE");
    EXPECT_TRUE(content.child("html").child("head"));
    EXPECT_STREQ(content.next_sibling().name(), "node");
}

} // namespace
