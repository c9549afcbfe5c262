// The outline converters as a whole: round trips through each format, the byte-order mark,
// malformed input and very deep outlines.

#include "OutlineTestSupport.h"
#include "TestSupport.h"

#include "core/formats/CustomMindMapExporter.h"
#include "core/formats/CustomMindMapImporter.h"
#include "core/formats/FreemindMindMapImporter.h"
#include "core/formats/MindMapConverter.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/MindMapImporterBase.h"
#include "core/formats/OpmlMindMapImporter.h"
#include "core/formats/PlainTextExporter.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QStringEncoder>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

// A central theme with two levels below it, notes of one and several lines, and texts that need
// escaping in every format.
void buildSampleMap(MindMap &map)
{
    // The load cycle has to be over before topics are added, so it is run once on nothing. The
    // tree then has seven topics. Team must stay the theme's second child, because the selection
    // test fetches it by index 1.
    startEmptyMap(map);
    MindMapNode *theme = addTopic(map, nullptr, QStringLiteral("Project <Alpha> & \"Beta\""));
    MindMapNode *plan = addTopic(map, theme, QStringLiteral("Plan"),
                                 QStringLiteral("First line\nSecond line with ünïcödé"));
    addTopic(map, plan, QStringLiteral("Budget 100 €"));
    addTopic(map, plan, QStringLiteral("Schedule"), QStringLiteral("Weekly"));
    MindMapNode *team = addTopic(map, theme, QStringLiteral("Team"));
    // In the text format a line holding just a bracket marks the edge of a note, so a topic whose
    // own text is bracketed must still come back as a topic.
    addTopic(map, team, QStringLiteral("[Lead]"));
    addTopic(map, team, QStringLiteral("Tom's <b>review</b>"));
    map.validateElementStates();
}

// One format: exportMap writes the sample map and importMap reads the bytes back. The name becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores. It
// also decides whether a byte-order mark is expected.
struct RoundTrip
{
    const char *name;
    std::function<QByteArray(MindMap *)> exportMap;
    OutlineImport importMap;
};

class OutlineRoundTrip : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(OutlineRoundTrip, KeepsTreeTextsAndNotes)
{
    MindMap source;
    buildSampleMap(source);
    const QByteArray data = GetParam().exportMap(&source);
    // Freemind's readers warn about the mark; the other formats carry it.
    EXPECT_EQ(data.startsWith(utf8Bom), std::string(GetParam().name) != "freemind");

    MindMap copy;
    Error error;
    ASSERT_TRUE(loadOutline(copy, GetParam().importMap, data, &error))
        << error.localizedFailureReason().toStdString();
    EXPECT_EQ(describeTree(copy).toStdString(), describeTree(source).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OutlineRoundTrip,
    testing::Values(
        RoundTrip {"opml", [](MindMap *map) { return MindMapConverter::exportToOpml(map, false); },
                   MindMapConverter::importFromOpml},
        RoundTrip {"freemind", [](MindMap *map) { return MindMapConverter::exportToFreemind(map); },
                   MindMapConverter::importFromFreemind},
        RoundTrip {"text", [](MindMap *map) { return MindMapConverter::exportToText(map, false); },
                   MindMapConverter::importFromText}),
    [](const testing::TestParamInfo<RoundTrip> &info) { return std::string(info.param.name); });

TEST(OutlineExport, TextFormatsStartWithTheByteOrderMarkFreemindNeverAndAnEmptyMapStaysEmpty)
{
    MindMap map;
    buildSampleMap(map);
    MindMap empty;
    startEmptyMap(empty);
    const QList<std::function<QByteArray(MindMap *)>> exports {
        [](MindMap *m) { return MindMapConverter::exportToOpml(m, false); },
        [](MindMap *m) { return MindMapConverter::exportToHtmlOutline(m, false); },
        [](MindMap *m) { return MindMapConverter::exportToText(m, false); },
    };
    // The second check looks past the three bytes of the first mark, so it fails if the mark is
    // written twice.
    for (const auto &exportMap : exports) {
        const QByteArray data = exportMap(&map);
        EXPECT_TRUE(data.startsWith(utf8Bom));
        EXPECT_FALSE(data.mid(3).startsWith(utf8Bom));
    }
    // Freemind's readers warn about a file that starts with the mark.
    EXPECT_TRUE(MindMapConverter::exportToFreemind(&map).startsWith("<map "));
    EXPECT_TRUE(MindMapConverter::exportToText(&empty, false).isEmpty());
}

TEST(OutlineExport, SelectionExportsOnlyTheSelectedBranchesExceptFreemind)
{
    MindMap map;
    buildSampleMap(map);
    MindMapNode *team = map.centralThemes().first()->childAtIndex(1);
    map.setSelectedNode(team);

    const QString opml = QString::fromUtf8(MindMapConverter::exportToOpml(&map, true));
    EXPECT_TRUE(opml.contains(QLatin1String("text=\"Team\"")));
    EXPECT_FALSE(opml.contains(QLatin1String("text=\"Plan\"")));
    const QString html = QString::fromUtf8(MindMapConverter::exportToHtmlOutline(&map, true));
    EXPECT_TRUE(html.contains(QLatin1String("Team")));
    EXPECT_FALSE(html.contains(QLatin1String("Plan")));
    // Team is still selected here, but exportToFreemind takes no selection flag, so its sibling
    // Plan must be present.
    const QString freemind = QString::fromUtf8(MindMapConverter::exportToFreemind(&map));
    EXPECT_TRUE(freemind.contains(QLatin1String("TEXT=\"Plan\"")));
}

TEST(OutlineImport, RefusesAMapThatAlreadyHasTopics)
{
    MindMap map;
    const QByteArray opml("<opml><body><outline text=\"x\"/></body></opml>");
    // The cycle is opened by hand so that a topic is in the map before the importers run;
    // loadOutline would go straight from beginLoading to the import.
    map.beginLoading();
    MindMapNode *kept = map.addNodeLoadingAtLocation({0, 0});
    kept->setText(QStringLiteral("kept"), 1);
    EXPECT_FALSE(MindMapConverter::importFromOpml(&map, opml));
    EXPECT_FALSE(MindMapConverter::importFromFreemind(&map, "<map><node TEXT=\"x\"/></map>"));
    EXPECT_FALSE(MindMapConverter::importFromText(&map, "x"));
    map.loadingCompleted();
    EXPECT_EQ(map.nodes().size(), 1);

    MindMapImporterBase base(&map);
    EXPECT_FALSE(base.importMindMap());
}

struct MalformedCase
{
    const char *name;
    OutlineImport importMap;
    QByteArray data;
};

class MalformedOutline : public testing::TestWithParam<MalformedCase>
{
};

// Keys passed to localized() look like import_failed_error, so a reason starting with import_
// would be a bare key instead of a text. The last check matters for inputs such as the truncated
// Freemind one, where two topics can be made out before the data breaks off: neither may stay in
// the map.
TEST_P(MalformedOutline, FailsWithALocalizedReasonAndLeavesNoTopics)
{
    MindMap map;
    Error error;
    EXPECT_FALSE(loadOutline(map, GetParam().importMap, GetParam().data, &error));
    EXPECT_EQ(error.domain(), OrvellaErrorDomain);
    EXPECT_EQ(error.localizedDescription(), localized("import_failed_error"));
    EXPECT_FALSE(error.localizedFailureReason().isEmpty());
    EXPECT_FALSE(error.localizedFailureReason().startsWith(QLatin1String("import_")));
    EXPECT_TRUE(map.nodes().isEmpty());
}

// The binary inputs state their length because a QByteArray made from a plain string stops at the
// first zero byte. The first has 6 + 7 = 13 bytes and the PNG start 8 + 4 + 4 = 16; without the
// length they would shrink to 4 and 8.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedOutline,
    testing::Values(MalformedCase {"opml_unclosed", MindMapConverter::importFromOpml,
                                   "<opml><body><outline text=\"a\"></body></opml>"},
                    MalformedCase {"opml_without_body", MindMapConverter::importFromOpml,
                                   "<opml version=\"1.0\"><head><title>t</title></head></opml>"},
                    MalformedCase {"opml_empty", MindMapConverter::importFromOpml, QByteArray("")},
                    // What reading an empty file answers.
                    MalformedCase {"opml_null", MindMapConverter::importFromOpml, QByteArray()},
                    MalformedCase {"freemind_null", MindMapConverter::importFromFreemind,
                                   QByteArray()},
                    MalformedCase {"opml_binary", MindMapConverter::importFromOpml,
                                   QByteArray("PK\x03\x04\x00\x01garbage", 13)},
                    MalformedCase {"freemind_wrong_root", MindMapConverter::importFromFreemind,
                                   "<mindmap><node TEXT=\"a\"/></mindmap>"},
                    MalformedCase {"freemind_truncated", MindMapConverter::importFromFreemind,
                                   "<map version=\"0.9.0\"><node TEXT=\"a\"><node TEXT=\"b\">"},
                    MalformedCase {"freemind_mismatched_tag", MindMapConverter::importFromFreemind,
                                   "<map><node TEXT=\"a\"></nod></map>"},
                    MalformedCase {"text_binary", MindMapConverter::importFromText,
                                   QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16)}),
    [](const testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.name); });

// The references must stay in the text as typed, and the import still succeeds. If they were
// expanded, &b; would become four times ten letters, 40 in all, and &ext; would pull in the
// contents of a local file.
TEST(OutlineImport, DoesNotExpandEntitiesOfADocumentTypeDeclaration)
{
    const QByteArray data("<?xml version=\"1.0\"?>\n"
                          "<!DOCTYPE opml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">\n"
                          "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>\n"
                          "<opml><body><outline text=\"&b;&ext;\"/></body></opml>");
    MindMap map;
    ASSERT_TRUE(loadOutline(map, MindMapConverter::importFromOpml, data));
    ASSERT_EQ(map.nodes().size(), 1);
    EXPECT_EQ(map.nodes().first()->text(), QStringLiteral("&b;&ext;"));
}

TEST(OutlineImport, ReadsTheLettersOfEveryDeclaredEncoding)
{
    // The euro sign is byte 0x80 in windows-1252 but a control character in ISO-8859-1, so reading
    // the first encoding as the second shows up as a wrong text.
    const struct
    {
        const char *encoding;
        QString text;
    } cases[] = {
        {"windows-1252", QStringLiteral("Gr\u00FC\u00DFe \u201Equoted\u201C \u20AC5")},
        {"KOI8-R", QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442")},
        {"Shift_JIS", QStringLiteral("\u65E5\u672C\u8A9E")},
        {"ISO-8859-1", QStringLiteral("f\u00FCr")},
        {"UTF-8", QStringLiteral("\u65E5\u672C \u00FC")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        QStringEncoder encoder(c.encoding);
        ASSERT_TRUE(encoder.isValid());
        // A single arg call fills both %2 markers with the same text and does not search the
        // inserted text for more markers. This gives two topics with equal texts, one inside the
        // other.
        const QString opml = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n"
                                            "<opml version=\"2.0\"><body><outline text=\"%2\">"
                                            "<outline text=\"%2\"/></outline></body></opml>")
                                 .arg(QLatin1String(c.encoding), c.text);
        const QByteArray data = encoder.encode(opml);
        // A character the encoding lacks would be replaced while encoding, and the comparison
        // below would then blame the importer.
        ASSERT_FALSE(encoder.hasError());
        MindMap map;
        ASSERT_TRUE(loadOutline(map, MindMapConverter::importFromOpml, data));
        ASSERT_EQ(map.nodes().size(), 2);
        for (const auto &node : map.nodes())
            EXPECT_EQ(node->text(), c.text);
    }
}

// Plain text is turned into the native format and read back from there. The tab makes B a child of
// A, and the lines between the brackets, at B's own indentation, become B's note and not further
// topics. describeTree indents by two spaces a level, hence the two before B.
TEST(MindMapConverter, NativeDocumentOfPlainText)
{
    const QByteArray native = MindMapConverter::ovmxDataFromUTF8Data("A\n\tB\n\t[\n\tnote\n\t]");
    ASSERT_FALSE(native.isEmpty());
    MindMap map;
    ASSERT_TRUE(map.readFromData(native, QString(), ImportFormatNativeXML));
    EXPECT_EQ(describeTree(map), QStringLiteral("A\n  B [note: note]"));

    EXPECT_TRUE(MindMapConverter::ovmxDataFromUTF8Data(QByteArray("\0\1", 2)).isNull());
}

// Builds the nested markup of one level per topic without recursion in the test either.
QByteArray nestedDocument(const QByteArray &open, const QByteArray &close, const QByteArray &start,
                          const QByteArray &end, int depth)
{
    QByteArray data = start;
    // Reserves the final size in one step. For the OPML test that is 18 + 10 bytes a level, about
    // 2.8 MB at 100000 levels.
    data.reserve(start.size() + end.size() + depth * (open.size() + close.size()));
    for (int i = 0; i < depth; ++i)
        data += open;
    for (int i = 0; i < depth; ++i)
        data += close;
    return data + end;
}

// Deep enough to break a walk that recurses: even 100 bytes of stack per level would need about 10
// MB, more than a main thread usually has.
constexpr int DeepLevels = 100000;

// Checks that the topics form one unbranched line. The total must equal depth, and so must the
// levels met on the way down from the root. A fork fails because the descent stops at a topic with
// two children. The depth must be at least 1, since first() needs a topic. ASSERT leaves only this
// function, so the calling test goes on.
void expectSingleChain(const MindMap &map, int depth)
{
    ASSERT_EQ(map.nodes().size(), depth);
    const MindMapNode *node = map.nodes().first().get();
    while (node->parent())
        node = node->parent();
    int levels = 1;
    while (node->childCount() == 1) {
        node = node->childAtIndex(0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
}

// The converters' own walks over a very deep outline: parsing, creating the topics and writing
// them again. The map's completion of the load (styles, measuring) is left out here; it is
// covered at a smaller depth below.
template<typename Importer> bool readTopics(MindMap &map, const QByteArray &data)
{
    pugi::xml_document document;
    if (!document.load_buffer(data.constData(), size_t(data.size())))
        return false;
    Importer importer(&map);
    return importer.handleRootElement(document);
}

TEST(OutlineDeepNesting, HundredThousandLevelsOfOpmlReadAndWrittenWithoutRecursion)
{
    MindMap map;
    map.beginLoading();
    ASSERT_TRUE(readTopics<OpmlMindMapImporter>(map,
                                                nestedDocument("<outline text=\"n\">", "</outline>",
                                                               "<opml version=\"1.0\"><body>",
                                                               "</body></opml>", DeepLevels)));
    expectSingleChain(map, DeepLevels);
    map.rethinkCentralThemes();

    const QByteArray opml = MindMapConverter::exportToOpml(&map, false);
    EXPECT_EQ(opml.count("<outline"), DeepLevels);
    const QByteArray html = MindMapConverter::exportToHtmlOutline(&map, false);
    EXPECT_EQ(html.count("<li>"), DeepLevels);
    // Indentation would grow with the square of the depth; the text gives up instead, and says
    // why.
    EXPECT_TRUE(MindMapConverter::exportToText(&map, false).isNull());
    // The call above shows that the error argument may be left out. With one tab per level, the
    // tabs alone would take 100000 * 99999 / 2 bytes, about 5 GB, so the result is null and the
    // error carries the reason.
    Error error;
    EXPECT_TRUE(MindMapConverter::exportToText(&map, false, &error).isNull());
    EXPECT_EQ(error.localizedDescription(), localized("export_failed_error"));
    EXPECT_EQ(error.localizedFailureReason(), localized("export_text_too_large_error"));

    MindMap copy;
    copy.beginLoading();
    ASSERT_TRUE(
        readTopics<FreemindMindMapImporter>(copy, MindMapConverter::exportToFreemind(&map)));
    expectSingleChain(copy, DeepLevels);
}

TEST(OutlineDeepNesting, HundredThousandLevelsOfFreemindWithNotesRead)
{
    MindMap map;
    map.beginLoading();
    ASSERT_TRUE(readTopics<FreemindMindMapImporter>(
        map,
        nestedDocument("<node TEXT=\"n\"><richcontent TYPE=\"NOTE\"><html><body><p>x</p>"
                       "</body></html></richcontent>",
                       "</node>", "<map version=\"1.0.1\">", "</map>", DeepLevels)));
    expectSingleChain(map, DeepLevels);
    // Each level has the same note, so it does not matter which topic is last in the list. The
    // paragraph's text is kept without its markup.
    EXPECT_EQ(map.nodes().last()->note(), QStringLiteral("x"));
}

TEST(OutlineDeepNesting, DeepOutlinesImportCompletely)
{
    // Unlike the two tests above, these imports go through loadOutline, and so through
    // loadingCompleted as well.
    constexpr int levels = 2000;
    MindMap opmlMap;
    ASSERT_TRUE(loadOutline(opmlMap, MindMapConverter::importFromOpml,
                            nestedDocument("<outline text=\"n\">", "</outline>", "<opml><body>",
                                           "</body></opml>", levels)));
    expectSingleChain(opmlMap, levels);

    // Text indentation grows with the square of the depth as well.
    QByteArray text;
    // Topic i gets i tabs, none for the first. The tabs add up to 2000 * 1999 / 2 = 1,999,000
    // bytes and the words and line breaks to 10,000, about 2 MB, which the text export still
    // writes.
    for (int i = 0; i < levels; ++i)
        text += QByteArray(i, '\t') + "line\n";
    MindMap textMap;
    ASSERT_TRUE(loadOutline(textMap, MindMapConverter::importFromText, text));
    expectSingleChain(textMap, levels);
    // The export must match the input byte for byte, down to the final line break, apart from the
    // mark in front.
    EXPECT_EQ(MindMapConverter::exportToText(&textMap, false), utf8Bom + text);
}

} // namespace
