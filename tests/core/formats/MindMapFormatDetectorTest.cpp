/*
 * Feeds small documents to MindMapFormatDetector and checks which import format it answers. The
 * cases cover the zip signature, the name of the first XML element, encodings, and input that
 * breaks off or is malformed before or after that element. Further tests pin down that entities do
 * not matter, that only a prefix of limited length is read, and that a detector used again starts
 * afresh.
 */
#include "core/formats/MindMapFormatDetector.h"

#include "core/formats/MindMapFormats.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Stops at the first zero byte, so rows with zeros inside, such as the zip header and the binary
// junk, build their QByteArray with an explicit length instead.
QByteArray bytes(const char *text)
{
    return QByteArray(text);
}

// The byte order mark comes first in the result. The "utf-16be" row has no XML declaration, so
// nothing in its text names the encoding.
QByteArray utf16WithBom(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Uses a new detector for the call, so no earlier result can show through.
qint32 detect(const QByteArray &data)
{
    return MindMapFormatDetector().detectMindMapFormat(data);
}

} // namespace

TEST(MindMapFormatDetector, RecognisesFormatsByFirstElement)
{
    // The zip signature wins over markup that follows it. Element names are compared without
    // regard to case for "opml" and "map", but exactly for the native root. An error counts only
    // if it comes before the first element is complete: "<map><node></map>" is still Freemind,
    // while the cut-off "<op" is unknown.
    const struct
    {
        const char *name;
        QByteArray data;
        qint32 format;
    } cases[] = {
        {"empty", QByteArray(), ImportFormatUnknown},
        {"zip", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8), ImportFormatNativeZip},
        {"zip before xml", bytes("PK\x03\x04<opml/>"), ImportFormatNativeZip},
        {"native",
         bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<orvella-mindmaps version=\"1\"><mindmap/></orvella-mindmaps>"),
         ImportFormatNativeXML},
        {"native is case-sensitive", bytes("<Orvella-MindMaps/>"), ImportFormatUnknown},
        {"opml", bytes("<?xml version=\"1.0\"?><opml version=\"2.0\"><head/><body/></opml>"),
         ImportFormatOPML},
        {"opml in capitals", bytes("<OPML version=\"1.0\"></OPML>"), ImportFormatOPML},
        {"freemind", bytes("<map version=\"1.0.1\"><node TEXT=\"Root\"/></map>"),
         ImportFormatFreemind},
        {"freemind mixed case", bytes("<Map/>"), ImportFormatFreemind},
        {"wrong root", bytes("<html><body><map/></body></html>"), ImportFormatUnknown},
        {"prefixed root", bytes("<x:opml xmlns:x=\"urn:x\"/>"), ImportFormatUnknown},
        {"bare text", bytes("Groceries\n\tMilk\n\tBread\n"), ImportFormatUnknown},
        {"binary junk", QByteArray("\x00\xff\xfe\x01<\x80\x9f\x00\x00opml", 14),
         ImportFormatUnknown},
        {"utf-8 bom", bytes("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><opml/>"),
         ImportFormatOPML},
        {"whitespace, comments, PI and doctype",
         bytes("\n  <!-- saved by hand -->\n<?style sheet?>\n<!DOCTYPE map>\n<!-- x -->\n"
               "<map version=\"0.9.0\"/>"),
         ImportFormatFreemind},
        {"whitespace before declaration", bytes("  <?xml version=\"1.0\"?><opml/>"),
         ImportFormatUnknown},
        {"malformed before first element", bytes("<?xml version=\"1.0\"?><<opml/>"),
         ImportFormatUnknown},
        {"unterminated comment", bytes("<!-- <opml> "), ImportFormatUnknown},
        {"truncated start tag", bytes("<?xml version=\"1.0\"?><op"), ImportFormatUnknown},
        {"malformed after first element", bytes("<map><node></map>"), ImportFormatFreemind},
        {"unsupported encoding", bytes("<?xml version=\"1.0\" encoding=\"x-none\"?><opml/>"),
         ImportFormatUnknown},
        {"utf-16le",
         utf16WithBom(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><map/>"),
                      QStringConverter::Utf16LE),
         ImportFormatFreemind},
        {"utf-16be", utf16WithBom(QStringLiteral("<opml/>"), QStringConverter::Utf16BE),
         ImportFormatOPML},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // A fresh detector per row keeps format() from passing on the result of the row before.
        MindMapFormatDetector detector;
        EXPECT_EQ(detector.detectMindMapFormat(entry.data), entry.format);
        EXPECT_EQ(detector.format(), entry.format);
    }
}

TEST(MindMapFormatDetector, EntitiesAreNeitherExpandedNorFetched)
{
    // Nested entity declarations would grow to gigabytes if expanded; the external one would read
    // a local file. Detection stops at the first element, before any reference is resolved.
    const QByteArray laughs("<?xml version=\"1.0\"?>\n<!DOCTYPE opml [\n"
                            "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                            "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
                            "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
                            "]>\n<opml><body><outline text=\"&e;&e;&e;&e;\"/></body></opml>");
    // The declarations in the DOCTYPE have to be read through without an error, or the root
    // element below them would not be reached.
    EXPECT_EQ(detect(laughs), ImportFormatOPML);

    const QByteArray external("<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE map [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                              "<map><node TEXT=\"&x;\"/></map>");
    EXPECT_EQ(detect(external), ImportFormatFreemind);
}

TEST(MindMapFormatDetector, LooksOnlyAtBoundedPrefix)
{
    // Taken from the detector, so the sizes below follow if the limit is changed.
    const qsizetype limit = MindMapFormatDetector::detectionPrefixLength;
    const QByteArray opening("<!--");
    const QByteArray closing("--><opml/>");

    // The filler is limit - 4 - 10 bytes long, so the document ends exactly at the limit and its
    // root element is the last thing inside the prefix.
    QByteArray fits = opening + QByteArray(limit - opening.size() - closing.size(), 'x') + closing;
    EXPECT_EQ(detect(fits), ImportFormatOPML);

    // With a filler of limit bytes the comment closes 4 bytes past the prefix. What the detector
    // sees is an unterminated comment, which is unknown as in the table above.
    QByteArray beyond = opening + QByteArray(limit, 'x') + closing;
    EXPECT_EQ(detect(beyond), ImportFormatUnknown);

    // A large document is not parsed past its root element.
    QByteArray large("<map>");
    // The run of "<" is malformed XML and four times the limit long; neither may change the answer
    // once the root has been read.
    large.append(QByteArray(4 * limit, '<'));
    EXPECT_EQ(detect(large), ImportFormatFreemind);
}

TEST(MindMapFormatDetector, ReusedDetectorForgetsEarlierResult)
{
    MindMapFormatDetector detector;
    // Before the first detection the format is already defined as unknown.
    EXPECT_EQ(detector.format(), ImportFormatUnknown);
    EXPECT_EQ(detector.detectMindMapFormat("<opml/>"), ImportFormatOPML);
    // A detection that finds nothing has to overwrite the stored OPML result, not leave it in
    // place.
    EXPECT_EQ(detector.detectMindMapFormat("not xml at all"), ImportFormatUnknown);
    EXPECT_EQ(detector.format(), ImportFormatUnknown);
}
