// Tab-indented plain text and the HTML outline.

#include "OutlineTestSupport.h"
#include "TestSupport.h"

#include "core/formats/MindMapConverter.h"
#include "core/formats/PlainTextImporter.h"
#include "platform/foundation/Localized.h"

#include <QStringEncoder>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// Both exporters put these three bytes first, so an expected export has to begin with them, and
// the plain text importer drops them again (case "crlf_and_bom").
const QByteArray utf8Bom("\xEF\xBB\xBF");

// A failed import comes back as "failed: " plus the reason instead of a tree, so a comparison with
// an expected tree fails and shows why.
QString importedTree(const QByteArray &text)
{
    MindMap map;
    Error error;
    if (!loadOutline(map, MindMapConverter::importFromText, text, &error))
        return QStringLiteral("failed: ") + error.localizedFailureReason();
    return describeTree(map);
}

struct TextCase
{
    // Becomes the last part of the test's name, so GoogleTest needs it unique in the table and
    // made of letters, digits and underscores.
    const char *name;
    QByteArray text;
    // The form describeTree gives: two spaces for each level below the top, and a note as "[note:
    // ...]" with its lines joined by "|".
    QString tree;
};

// The instantiated tests run under "Texts/PlainTextImport", which is why plain TESTs can use the
// suite name PlainTextImport beside them.
class PlainTextImport : public testing::TestWithParam<TextCase>
{
};

TEST_P(PlainTextImport, BuildsTheTree)
{
    // The table names localized texts by key; the string table is read only once tests run.
    QString tree = GetParam().tree;
    // Works on a copy of the parameter. Only "flat_list" holds the key; the other trees pass
    // through unchanged.
    tree.replace(QLatin1String("import_text_central_theme_title"),
                 localized("import_text_central_theme_title"));
    EXPECT_EQ(importedTree(GetParam().text).toStdString(), tree.toStdString());
}

// In "skipped_level", "deep" has three tabs but lands one level below A; "middle" with two tabs
// goes below "deep", and "near" with one tab returns to A's children. Unindented lines alone get a
// central theme with a localized title, while "two_themes" keeps A and D side by side because some
// lines are indented. A closing bracket at another indentation ends no note, so
// "misindented_closing" keeps the brackets as topics. The byte order mark is a literal of its own,
// since the A after it would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainTextImport,
    testing::Values(
        TextCase {"two_themes", "A\n\tB\n\tC\nD", QStringLiteral("A\n  B\n  C\nD")},
        TextCase {"interrupted_note_block", "A\n[\n  the note  \n\tsecond\n]\n\tB",
                  QStringLiteral("A\n[\nthe note\n  second\n]\n  B")},
        TextCase {"note_block_same_indent", "A\n\tB\n\t[\n\tthe note\n\tsecond line\n\t]\n\tC",
                  QStringLiteral("A\n  B [note: the note|second line]\n  C")},
        TextCase {"misindented_closing", "A\n\tB\n\t[\n\tx\n\t\t]",
                  QStringLiteral("A\n  B\n  [\n  x\n    ]")},
        TextCase {"uniform_indentation", "\t\tA\n\t\t\tB\n\n\t\t   \n\t\tC",
                  QStringLiteral("A\n  B\nC")},
        TextCase {"flat_list", "one\ntwo\nthree\n",
                  QStringLiteral("import_text_central_theme_title\n  one\n  two\n  three")},
        TextCase {"single_line", "  lonely  \n", QStringLiteral("lonely")},
        TextCase {"skipped_level", "A\n\t\t\tdeep\n\t\tmiddle\n\tnear",
                  QStringLiteral("A\n  deep\n    middle\n  near")},
        TextCase {"crlf_and_bom",
                  "\xEF\xBB\xBF"
                  "A\r\n\tB\r\n\t\tC\r\n",
                  QStringLiteral("A\n  B\n    C")},
        TextCase {"latin1", "Caf\xE9\n\tcr\xE8me", QStringLiteral("Café\n  crème")}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

// A note block follows its topic at the topic's level; a line of another indentation inside it
// makes every line a topic.
TEST(PlainTextImport, NoteBlockAtTheTopicsLevelBecomesTheNote)
{
    EXPECT_EQ(importedTree("A\n[\nline one\nline two\n]\n\tB").toStdString(),
              "A [note: line one|line two]\n  B");
    // B has one tab inside a block that has none, so both brackets stay topics and B goes below
    // "line".
    EXPECT_EQ(importedTree("A\n[\nline\n\tB\n]").toStdString(), "A\n[\nline\n  B\n]");
}

TEST(PlainTextImport, DetectsUtf16AndRejectsBinaryData)
{
    const QString text = QStringLiteral("Größe\n\tÜbersicht");
    QStringEncoder withBom(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    EXPECT_EQ(importedTree(withBom.encode(text)), QStringLiteral("Größe\n  Übersicht"));
    // Without the flag no byte order mark is written, so the encoding has to be recognized from
    // the text bytes themselves.
    QStringEncoder bigEndian(QStringConverter::Utf16BE);
    EXPECT_EQ(importedTree(bigEndian.encode(text)), QStringLiteral("Größe\n  Übersicht"));

    // The explicit length keeps the bytes from the NUL on; built from the literal alone, the array
    // would end after "a".
    EXPECT_EQ(PlainTextImporter::decodeText(QByteArray("a\0b", 3)), QString());
    EXPECT_EQ(PlainTextImporter::decodeText(QByteArray("")), QStringLiteral(""));
    MindMap map;
    Error error;
    // The length is needed here too, as the data begins with a NUL. The failed decoding must reach
    // the caller as an error of the whole import.
    EXPECT_FALSE(
        loadOutline(map, MindMapConverter::importFromText, QByteArray("\x00\x01", 2), &error));
    EXPECT_EQ(error.localizedFailureReason(), localized("import_text_encoding_error"));
}

TEST(PlainTextImport, LevelOffsetAndTabCount)
{
    MindMap map;
    PlainTextImporter importer(&map);
    // Counting stops at the first character that is no tab, so the one after "x" is left out.
    EXPECT_EQ(PlainTextImporter::leadTabCount(QStringLiteral("\t\t x\t")), 2);
    // No buffer has been set yet, which gives offset 0.
    EXPECT_EQ(importer.detectLevelOffset(), 0);
    importer.setBuffer({QStringLiteral("\t\t\ta"), QStringLiteral("\t "), QStringLiteral("\t\tb")});
    // The smallest tab count of the lines with text: 3 and 2 give 2. The blank line with its
    // single tab is ignored, or the result would be 1.
    EXPECT_EQ(importer.detectLevelOffset(), 2);
}

class PlainTextExport : public testing::Test
{
protected:
    void SetUp() override
    {
        startEmptyMap(map);
        theme = addTopic(map, nullptr, QStringLiteral("Theme"));
        // The outer blanks and the line break must not reach the export, where one topic is one
        // line. The note's empty middle line has to survive.
        branch = addTopic(map, theme, QStringLiteral("  Branch\nwith break  "),
                          QStringLiteral("n1\n\nn3"));
        leaf = addTopic(map, branch, QStringLiteral("Leaf"));
        addTopic(map, leaf, QStringLiteral("Below"));
        map.validateElementStates();
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *branch = nullptr;
    MindMapNode *leaf = nullptr;
};

TEST_F(PlainTextExport, WritesIndentedLinesWithNoteBlocks)
{
    // A topic gets as many tabs as its depth, and its note block stands at the same level, before
    // its children. The empty note line is written as a lone tab.
    EXPECT_EQ(
        MindMapConverter::exportToText(&map, false),
        utf8Bom + "Theme\n\tBranch with break\n\t[\n\tn1\n\t\n\tn3\n\t]\n\t\tLeaf\n\t\t\tBelow\n");
}

TEST_F(PlainTextExport, SelectionStartsAtTheSelectedBranchesLevel)
{
    map.setSelectedNode(leaf);
    // Leaf lies two levels deep in the map but is written without tabs, and Below with one.
    EXPECT_EQ(MindMapConverter::exportToText(&map, true), utf8Bom + "Leaf\n\tBelow\n");
}

TEST(HtmlOutlineExport, NestsNumberedListsAndEscapesEveryText)
{
    MindMap map;
    startEmptyMap(map);
    MindMapNode *theme = addTopic(map, nullptr, QStringLiteral("<script>alert(1)</script>"));
    MindMapNode *child = addTopic(map, theme, QStringLiteral("A & B"), QStringLiteral("x < y"));
    // The ampersand and the quotes would break the href attribute if written unescaped.
    child->linkToURL(QStringLiteral("https://example.org/?a=1&b=\"2\""));
    addTopic(map, child, QStringLiteral("Grandchild"));
    map.validateElementStates();

    const QByteArray data = MindMapConverter::exportToHtmlOutline(&map, false);
    ASSERT_TRUE(data.startsWith(utf8Bom));
    // Checked on the raw bytes, because the parser below turns entities back into characters.
    EXPECT_FALSE(data.contains("<script>"));
    EXPECT_TRUE(data.contains("&lt;script&gt;"));

    pugi::xml_document document;
    // The outline has to be well-formed XML for this parser, which the element checks below rely
    // on.
    ASSERT_TRUE(document.load_buffer(data.constData(), size_t(data.size())));
    const pugi::xml_node html = document.child("html");
    EXPECT_EQ(QString::fromUtf8(html.child("head").child_value("title")), map.title());
    const pugi::xml_node item = html.child("body").child("ol").child("li");
    // Yields the item's first text only, not that of nested elements; the trimming removes layout
    // whitespace around it.
    EXPECT_EQ(QString::fromUtf8(item.text().get()).trimmed(),
              QStringLiteral("<script>alert(1)</script>"));
    const pugi::xml_node childItem = item.child("ol").child("li");
    EXPECT_EQ(QString::fromUtf8(childItem.text().get()).trimmed(), QStringLiteral("A & B"));
    EXPECT_TRUE(childItem.child("br"));
    const pugi::xml_node anchor = childItem.child("a");
    EXPECT_EQ(QString::fromUtf8(anchor.attribute("href").value()),
              QStringLiteral("https://example.org/?a=1&b=\"2\""));
    EXPECT_EQ(QString::fromUtf8(anchor.child_value()),
              QStringLiteral("https://example.org/?a=1&b=\"2\""));
    EXPECT_EQ(QString::fromUtf8(childItem.child_value("p")), QStringLiteral("x < y"));
    EXPECT_TRUE(childItem.child("ol").child("li"));
    EXPECT_TRUE(data.contains(localized("html_outline_link").toUtf8() + ' '));
}

TEST(HtmlOutlineExport, OnlyWebAndMailTargetsBecomeLinks)
{
    const struct
    {
        const char *target;
        // True only for targets that begin with an accepted scheme, in upper or lower case. A
        // leading blank is enough to refuse even an https target.
        bool link;
    } cases[] = {
        {"https://example.org/a", true},
        {"HTTP://example.org/b", true},
        {"ftp://example.org/c", true},
        {"mailto:someone@example.org", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(2)", false},
        {" javascript:alert(3)", false},
        {"\tjavascript:alert(4)", false},
        {"java\nscript:alert(5)", false},
        {"vbscript:msgbox(6)", false},
        {"data:text/html,<script>alert(7)</script>", false},
        {"file:///etc/passwd", false},
        {"example.org/no-scheme", false},
        {" https://example.org/leading-blank", false},
    };
    MindMap map;
    startEmptyMap(map);
    MindMapNode *theme = addTopic(map, nullptr, QStringLiteral("Links"));
    // The topics share one title, so only their order ties a list item to its table entry.
    for (const auto &entry : cases)
        addTopic(map, theme, QStringLiteral("t"))->linkToURL(QString::fromUtf8(entry.target));
    map.validateElementStates();

    const QByteArray data = MindMapConverter::exportToHtmlOutline(&map, false);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(data.constData(), size_t(data.size())));
    // The outer item is the theme; its nested list holds one item for each target.
    pugi::xml_node item
        = document.child("html").child("body").child("ol").child("li").child("ol").child("li");
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.target);
        ASSERT_TRUE(item);
        const pugi::xml_node anchor = item.child("a");
        EXPECT_EQ(bool(anchor), entry.link);
        if (anchor) {
            EXPECT_STREQ(anchor.attribute("href").value(), entry.target);
        } else {
            // Refused targets stay readable as text after the link caption.
            const QString text
                = QString::fromUtf8(item.first_child().next_sibling("br").next_sibling().value());
            // Compared without trimming, so a leading blank or tab and an inner line break must
            // survive too.
            EXPECT_EQ(text,
                      localized("html_outline_link") + QLatin1Char(' ')
                          + QString::fromUtf8(entry.target));
        }
        // Advances for linked and refused targets alike, to stay in step with the table.
        item = item.next_sibling("li");
    }
}

} // namespace
