/*
 * Holds the streaming writer to the bytes pugixml saves for the same content, in the indented and
 * the raw format. Most tests pass a generic fill function that runs once on a tree node and once
 * on an XmlStreamNode, so the tree is the reference and no expected text has to be kept here. The
 * rest copy parsed trees, look at the memory the finished bytes hold, and join parts written by
 * separate writers. A streamed fill has to produce its content in document order, with attributes
 * before children or text.
 */
#include "core/support/XmlStreamWriter.h"

#include "core/support/NamedColors.h"
#include "core/support/XmlElementUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

const QList<XmlStreamWriter::Format> formats {XmlStreamWriter::Format::Indented,
                                              XmlStreamWriter::Format::Raw};

// Names the format in the trace of a failure, since the same checks run for both.
const char *formatName(XmlStreamWriter::Format format)
{
    return format == XmlStreamWriter::Format::Indented ? "indented" : "raw";
}

// Declaration and document type, as every document of the system starts.
void addFrame(pugi::xml_document &document)
{
    // The declaration has to be in the tree: pugixml's save puts in one of its own when a document
    // has none, and the streamed side would not have it.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    document.append_child(pugi::node_doctype).set_value("root");
}

// The same content written into a pugixml tree and saved, and streamed: the bytes must match.
template<class Fill> void expectSameBytes(Fill fill)
{
    for (const XmlStreamWriter::Format format : formats) {
        SCOPED_TRACE(formatName(format));
        pugi::xml_document document;
        addFrame(document);
        // The tree side runs first and gives the expected bytes; the fill is then run afresh for
        // the stream, so it must not change state it captures.
        fill(document.append_child("root"));
        XmlByteArrayWriter saved;
        document.save(saved, "  ",
                      format == XmlStreamWriter::Format::Indented ? pugi::format_indent
                                                                  : pugi::format_raw,
                      pugi::encoding_utf8);

        // A second document holds only the frame. Its nodes are copied into the stream one by one,
        // and the root is then started by hand.
        pugi::xml_document frame;
        addFrame(frame);
        XmlStreamWriter out(format);
        for (const pugi::xml_node node : frame.children())
            out.copy(node);
        out.startElement("root");
        // The number is the element's depth: 1 is the root, 2 a child of it.
        fill(XmlStreamNode(&out, 1));
        // Nothing here closes the root, so finish has to write the end tags still due before it
        // hands over the bytes.
        EXPECT_EQ(out.finish().toStdString(), saved.bytes.toStdString());
    }
}

// Every place a text goes: attributes of the element and of a child, and character data.
template<class Element> void writeValue(Element root, const QString &value)
{
    // Attributes come before the first child because a stream cannot return to a start tag once
    // content follows it.
    addStringAttribute(root, "first", QStringLiteral("x"));
    addStringAttribute(root, "value", value);
    auto child = root.append_child("child");
    addStringAttribute(child, "value", value);
    auto note = root.append_child("note");
    addStringAttribute(note, "format", QStringLiteral("plain"));
    // Passed as a C string, so a text with a NUL ends there on both sides.
    setElementText(note, value.toUtf8().constData());
    // A sibling after an element with text shows whether indentation resumes where the tree's
    // does.
    root.append_child("after");
}

} // namespace

TEST(XmlStreamWriterTest, EscapesTextsAsTheTreeDoes)
{
    QString everyAscii;
    // Starts at 1 because a NUL would cut the text short; that case has its own entries below.
    for (char16_t c = 1; c < 0x80; ++c)
        everyAscii.append(QChar(c));
    // The texts with a NUL pass their length, 12 and 8 units, since the conversion would otherwise
    // stop at the NUL. The long entry grows when written: 300 ampersands become 1500 bytes and 300
    // two-byte letters 600. The last one has no valid UTF-8 form, and both sides must replace it
    // alike.
    const QList<QString> values {
        QString(),
        QStringLiteral(""),
        QStringLiteral("plain words"),
        QStringLiteral("a & b < c > d \"quoted\" 'single'"),
        QStringLiteral("tab\there\nline\r\nreturn"),
        QString(QChar(1)) + QStringLiteral("bell") + QChar(7) + QChar(0x1f) + QChar(0x7f),
        everyAscii,
        QString::fromUtf8("Größe – “typographic” 日本語"),
        QString::fromUtf8("emoji 😀 and 👩‍👩‍👧"),
        // Cut at the NUL, as the C string the tree stores is.
        QString::fromUtf16(u"before\0after", 12),
        QString::fromUtf16(u"\0leading", 8),
        QString(300, QLatin1Char('&')) + QString(300, QChar(0xe9)),
        QString(QChar(0xd800)) + QStringLiteral("lone surrogate"),
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        // The parameter is auto because the fill is called with two unrelated node types.
        expectSameBytes([&value](auto root) { writeValue(root, value); });
    }
}

TEST(XmlStreamWriterTest, WritesNumbersAndColoursAsTheTreeDoes)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Includes values that vanish at two decimals but keep their sign, such as -1e-9, and ones
    // that are not finite.
    const QList<double> fractions {0,      -0.0,    0.005,    2.675,     -1e-9,       1e300,
                                   -1e300, 123.456, infinity, -infinity, std::nan("")};
    // Half hundredths reached with other last bits.
    const QList<double> halves {-226.02499999999986, -226.02500000000001, 1.015};
    const QList<qint64> integers {0, -1, 42, std::numeric_limits<qint64>::min(),
                                  std::numeric_limits<qint64>::max()};
    // The last colour is a fully transparent red, which is not the shared clear colour and so must
    // still be written with its channels.
    const QList<QColor> colours {QColor(10, 20, 30), QColor(), normalizedClearColor(),
                                 QColor::fromHsvF(0.5f, 0.5f, 0.5f), QColor(255, 0, 0, 0)};
    expectSameBytes([&](auto root) {
        for (const double value : fractions + halves)
            addFloatAttribute(root.append_child("f"), "value", value);
        for (const qint64 value : integers)
            addIntAttribute(root.append_child("i"), "value", value);
        addBoolAttribute(root.append_child("b"), "value", true);
        addBoolAttribute(root.append_child("b"), "value", false);
        for (const QColor &colour : colours)
            setColor(root, colour, "colour");
    });
}

TEST(XmlStreamWriterTest, NestsAndClosesAsTheTreeDoes)
{
    // An empty root; elements closed several levels at once; nesting deeper than one run of
    // indentation; text beside empty siblings.
    expectSameBytes([](auto) {});
    expectSameBytes([](auto root) {
        // Nodes are small handles, so reassigning level moves down the tree while root stays
        // usable.
        auto level = root;
        for (int depth = 0; depth < 40; ++depth) {
            level = level.append_child("level");
            addIntAttribute(level, "depth", depth);
        }
        setElementText(level.append_child("deepest"), "text");
        // Adding to the root while the 40 levels and the deepest element are still open makes the
        // writer close all of them first.
        addBoolAttribute(root.append_child("back"), "to-root", true);
        auto branch = root.append_child("branch");
        branch.append_child("empty");
        // An element given an empty text may be laid out differently from one given none, so both
        // stand side by side.
        setElementText(branch.append_child("empty-text"), "");
        branch.append_child("last").append_child("leaf");
    });
}

TEST(XmlStreamWriterTest, CopiesTreesAsTheyAreSaved)
{
    const char *const documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE root><root a=\"1\"/>",
        "<?xml version=\"1.0\"?><root><a x=\"&amp;&lt;&gt;&quot;'\">t &amp; &lt;u&gt;</a>"
        "<b><c/><d>line\nnext</d></b><e/></root>",
    };
    for (const char *text : documents) {
        SCOPED_TRACE(text);
        pugi::xml_document parsed;
        // The default options drop the declaration and the document type, so both are asked for.
        // Entities are decoded on parsing, which means copy has to escape the characters again.
        ASSERT_TRUE(parsed.load_string(
            text, pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype));
        for (const XmlStreamWriter::Format format : formats) {
            SCOPED_TRACE(formatName(format));
            XmlByteArrayWriter saved;
            parsed.save(saved, "  ",
                        format == XmlStreamWriter::Format::Indented ? pugi::format_indent
                                                                    : pugi::format_raw,
                        pugi::encoding_utf8);
            XmlStreamWriter out(format);
            // The top-level nodes are copied one at a time, as the document itself is only their
            // container.
            for (const pugi::xml_node node : parsed.children())
                out.copy(node);
            EXPECT_EQ(out.finish().toStdString(), saved.bytes.toStdString());
        }
    }
}

TEST(XmlStreamWriterTest, FinishedBytesDropAnOversizedCapacity)
{
    // Undo keeps every snapshot: one sized after a far larger document must not keep that size.
    XmlStreamWriter out(XmlStreamWriter::Format::Indented, 4 << 20);
    out.startElement("root");
    addIntAttribute(XmlStreamNode(&out, 1), "id", 1);
    const QByteArray bytes = out.finish();
    EXPECT_EQ(bytes.toStdString(), "<root id=\"1\" />\n");
    // The writer is given 4 << 20, or 4194304 bytes, for a text of 16. The limit of 65536 leaves
    // room for whatever rounding the allocation does.
    EXPECT_LT(bytes.capacity(), 64 << 10);
}

TEST(XmlStreamWriterTest, ContinuationsJoinAsOneWriterWouldHaveWritten)
{
    // Children of one element written apart and joined, in each place a part can start: right
    // after the parent's start tag, after an element with text, and an empty part between.
    const auto writeChild = [](XmlStreamNode parent, int index) {
        auto child = parent.append_child("child");
        addIntAttribute(child, "id", index);
        if (index % 3 == 0)
            setElementText(child.append_child("note"), "text & more");
        if (index % 3 == 1)
            child.append_child("empty");
    };
    // Each list holds the borders of its parts. {0, 3, 3, 6} gives children 0 to 2, an empty part,
    // then 3 to 5; {0, 0, 6} leaves the first writer without children, so the continuation follows
    // the start tag directly; {0, 6} has no continuation.
    const QList<QList<int>> partings {{0, 6}, {0, 1, 6}, {0, 3, 3, 6}, {0, 0, 6}, {0, 5, 6}};
    for (const XmlStreamWriter::Format format : formats) {
        SCOPED_TRACE(formatName(format));
        XmlStreamWriter whole(format);
        whole.startElement("root");
        const XmlStreamNode wholeRoot(&whole, 1);
        const XmlStreamNode wholeList = wholeRoot.append_child("list");
        for (int index = 0; index < 6; ++index)
            writeChild(wholeList, index);
        wholeRoot.append_child("after");
        // Written by one writer without a break, this is what each parting must reproduce.
        const std::string expected = whole.finish().toStdString();

        for (const QList<int> &parting : partings) {
            SCOPED_TRACE(
                ::testing::PrintToString(std::vector<int>(parting.begin(), parting.end())));
            XmlStreamWriter out(format);
            out.startElement("root");
            const XmlStreamNode root(&out, 1);
            root.append_child("list");
            std::vector<XmlStreamWriter> parts;
            // Continuations are taken while "list" is the innermost open element and before it has
            // children. Counting from 1 leaves the first part to the main writer.
            for (qsizetype part = 1; part + 1 < parting.size(); ++part)
                parts.push_back(out.continuation(0));
            for (qsizetype part = 0; part + 1 < parting.size(); ++part) {
                // Points into the vector, which is safe only because all parts were added before;
                // a later push_back could move them. Depth 2 means "list" in a continuation as
                // well.
                const XmlStreamNode target(part == 0 ? &out : &parts[std::size_t(part - 1)], 2);
                for (int index = parting.at(part); index < parting.at(part + 1); ++index)
                    writeChild(target, index);
            }
            // Closes what the first part left open below "list" but keeps "list" itself open, so
            // the parts are joined as its children, in the order of the vector.
            out.closeTo(2);
            for (XmlStreamWriter &part : parts)
                out.appendContinuation(part);
            root.append_child("after");
            EXPECT_EQ(out.finish().toStdString(), expected);
        }
    }
}
