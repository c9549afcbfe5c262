/*
 * Reads a map's title, guid, versions, texts and picture names without building the map, and
 * checks the results against a sample file and small documents made in place. The same XML is read
 * bare and inside a container, from memory and from disk, and has to give equal results each time.
 * Option bits choose whether texts, images and outline formats are looked at. The later cases feed
 * damaged, unreadable, entity-laden and very deeply nested input, which must be refused or read
 * without harm.
 */
#include "core/formats/OvmxDataExtractor.h"

#include "core/support/ZipArchive.h"
#include "platform/foundation/Localized.h"

#include "TestSupport.h"
#include "ZipFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns empty data when the sample cannot be read; the first test asserts against that, so a
// missing sample shows up there as such.
QByteArray fixtureData()
{
    QFile file(fixturePath(QStringLiteral("formats/extractor-sample.xml")));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Wraps the content in the root and mindmap elements. It is inserted as it stands, so callers pass
// well-formed XML with entities already escaped.
QByteArray document(const QByteArray &mindmapContent, const QByteArray &rootAttributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-mindmaps " + rootAttributes
        + "><mindmap>" + mindmapContent + "</mindmap></orvella-mindmaps>";
}

// Leaves out the outline formats, which have to be asked for separately.
const quint64 allData = OvmxDataExtractorTexts | OvmxDataExtractorImages;

} // namespace

TEST(OvmxDataExtractor, GathersTextsAndImagesOfTheSample)
{
    const QByteArray xml = fixtureData();
    ASSERT_FALSE(xml.isEmpty());
    OvmxDataExtractor extractor;
    ASSERT_TRUE(extractor.readFromData(xml, allData));

    EXPECT_EQ(extractor.format(), 1);
    EXPECT_FALSE(extractor.isArchive());
    EXPECT_EQ(extractor.title(), u"Plan\nfor 2027");
    EXPECT_EQ(extractor.loadedGuid(), u"0123456789ABCDEF01234567");
    EXPECT_EQ(extractor.loadedVersion(), 3);
    EXPECT_EQ(extractor.generator(), 2);
    EXPECT_EQ(extractor.generatorVersion(), u"1.2");
    // The order counts here, as the list is compared element by element; the images below form a
    // set and have none.
    const QStringList expectedTexts = {
        QStringLiteral("Central idea"),          QStringLiteral("*kept* as is"),
        QStringLiteral("https://example.org/a"), QStringLiteral("Label one"),
        QStringLiteral("Rich bold\nline"),       QStringLiteral("_note_"),
        QStringLiteral("On the line"),           QStringLiteral("Cross label"),
    };
    EXPECT_EQ(extractor.fullText(), expectedTexts);
    const QSet<QString> expectedImages = {
        QStringLiteral("patternhash"),   QStringLiteral("iconhash"),
        QStringLiteral("embeddedhash"),  QStringLiteral("fullsizehash"),
        QStringLiteral("thumbhash"),     QStringLiteral("floatinghash"),
        QStringLiteral("floatingthumb"), QStringLiteral("topicicon"),
        QStringLiteral("olderimage"),
    };
    EXPECT_EQ(extractor.images(), expectedImages);
}

TEST(OvmxDataExtractor, ContainerAndBareXmlGiveTheSameResults)
{
    const QByteArray xml = fixtureData();
    // Entry names are matched without regard to case.
    const QByteArray archive = zipped({{QStringLiteral("images/abc.png"), QByteArray("png")},
                                       {QStringLiteral("Document/MindMap.xml"), xml}});
    ASSERT_FALSE(archive.isEmpty());

    QTemporaryDir folder;
    const QString archivePath = folder.filePath(QStringLiteral("map.ovmx"));
    const QString xmlPath = folder.filePath(QStringLiteral("map.xml"));
    // Each file is closed at the end of its round, so its data is flushed before the extractors
    // read it.
    for (const auto &[path, data] : {std::pair(archivePath, archive), std::pair(xmlPath, xml)}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // Covers no options, texts alone, and texts with images, since container and bare XML must
    // agree for each choice.
    for (quint64 options : {quint64(0), quint64(OvmxDataExtractorTexts), allData}) {
        OvmxDataExtractor plain;
        OvmxDataExtractor fromData;
        OvmxDataExtractor fromFile;
        OvmxDataExtractor plainFile;
        ASSERT_TRUE(plain.readFromData(xml, options));
        ASSERT_TRUE(fromData.readFromData(archive, options));
        ASSERT_TRUE(fromFile.readFromFile(archivePath, options));
        ASSERT_TRUE(plainFile.readFromFile(xmlPath, options));
        EXPECT_FALSE(plain.isArchive());
        EXPECT_FALSE(plainFile.isArchive());
        for (const OvmxDataExtractor *other : {&fromData, &fromFile, &plainFile}) {
            // Compares addresses: of the three, plainFile alone was read from bare XML.
            EXPECT_EQ(other->isArchive(), other != &plainFile);
            EXPECT_EQ(other->title(), plain.title());
            EXPECT_EQ(other->loadedGuid(), plain.loadedGuid());
            EXPECT_EQ(other->loadedVersion(), plain.loadedVersion());
            EXPECT_EQ(other->fullText(), plain.fullText());
            EXPECT_EQ(other->images(), plain.images());
            EXPECT_EQ(other->format(), plain.format());
        }
    }
}

TEST(OvmxDataExtractor, OptionsSelectWhatIsGathered)
{
    const QByteArray xml = fixtureData();
    OvmxDataExtractor none;
    ASSERT_TRUE(none.readFromData(xml, 0));
    EXPECT_EQ(none.title(), u"Plan\nfor 2027");
    EXPECT_EQ(none.loadedVersion(), 3);
    EXPECT_TRUE(none.fullText().isEmpty());
    // The custom background pattern is gathered whatever the options.
    EXPECT_EQ(none.images(), QSet<QString> {QStringLiteral("patternhash")});

    OvmxDataExtractor texts;
    ASSERT_TRUE(texts.readFromData(xml, OvmxDataExtractorTexts));
    EXPECT_EQ(texts.fullText().size(), 8);
    // The single image is the background pattern, which comes along although images were not asked
    // for.
    EXPECT_EQ(texts.images().size(), 1);

    OvmxDataExtractor images;
    ASSERT_TRUE(images.readFromData(xml, OvmxDataExtractorImages));
    EXPECT_TRUE(images.fullText().isEmpty());
    EXPECT_EQ(images.images().size(), 9);
}

// Two different fallbacks: a map without topics is called empty, while one that has a topic but no
// title is called unnamed.
TEST(OvmxDataExtractor, TitleFallsBackToLocalizedTexts)
{
    OvmxDataExtractor empty;
    ASSERT_TRUE(empty.readFromData(document("<meta/><topics/>"), OvmxDataExtractorTexts));
    EXPECT_EQ(empty.title(), localized("mindmap_empty_map"));
    EXPECT_EQ(empty.loadedGuid(), u"");
    // Checked separately because Qt treats a null string as equal to an empty one, so the
    // comparison above cannot tell them apart.
    EXPECT_FALSE(empty.loadedGuid().isNull());
    // No doc-version attribute was passed to document(), so the version is -1 and not 0.
    EXPECT_EQ(empty.loadedVersion(), -1);
    EXPECT_EQ(empty.generator(), 0);

    OvmxDataExtractor unnamed;
    ASSERT_TRUE(unnamed.readFromData(document("<topics><topic text=\"a\"/></topics>"),
                                     OvmxDataExtractorTexts));
    EXPECT_EQ(unnamed.title(), localized("mindmap_unnamed_map"));
}

TEST(OvmxDataExtractor, OutlineFormatsAreRecognisedOnlyOnRequest)
{
    // Each row gives a document, the options and the expected answer. The same root is accepted or
    // refused by the option alone, and the upper case OPML shows that root names are matched by
    // case; format stays 0 when nothing is recognised.
    const struct
    {
        const char *xml;
        quint64 options;
        bool recognised;
        int format;
    } cases[] = {
        {"<opml version=\"2.0\"><body><outline text=\"a\"/></body></opml>",
         OvmxDataExtractorOutlineFormats | OvmxDataExtractorTexts, true, 3},
        {"<map version=\"1.0\"><node TEXT=\"a\"/></map>", OvmxDataExtractorOutlineFormats, true, 4},
        {"<opml/>", OvmxDataExtractorTexts, false, 0},
        {"<OPML/>", OvmxDataExtractorOutlineFormats, false, 0},
        {"<other/>", OvmxDataExtractorOutlineFormats, false, 0},
    };
    for (const auto &c : cases) {
        OvmxDataExtractor extractor;
        EXPECT_EQ(extractor.readFromData(QByteArray(c.xml), c.options), c.recognised) << c.xml;
        EXPECT_EQ(extractor.format(), c.format) << c.xml;
        // Holds for the first row too, which asks for texts and has an outline text: recognising
        // an outline format does not gather its contents.
        EXPECT_TRUE(extractor.fullText().isEmpty()) << c.xml;
    }
}

TEST(OvmxDataExtractor, DamagedInputAnswersNo)
{
    QByteArray truncatedZip = zipped({{QStringLiteral("document/mindmap.xml"), fixtureData()}});
    truncatedZip.truncate(truncatedZip.size() / 2);
    const QByteArray zipWithoutDocument = zipped({{QStringLiteral("other.xml"), fixtureData()}});
    const QByteArray garbageAfterSignature = QByteArray("PK\x03\x04", 4) + QByteArray(200, '\xff');
    // From nothing at all through XML cut off inside a topic, a root without a mindmap and a lone
    // byte order mark, to containers that are cut, lack the document or hold junk after the
    // signature.
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray(""),
        QByteArray("not xml at all"),
        QByteArray("<orvella-mindmaps><mindmap><topics><topic text=\"a\">"),
        QByteArray("<orvella-mindmaps doc-version=\"3\"/>"),
        QByteArray("\xef\xbb\xbf", 3),
        truncatedZip,
        zipWithoutDocument,
        garbageAfterSignature,
    };
    for (const QByteArray &input : inputs) {
        OvmxDataExtractor extractor;
        EXPECT_FALSE(extractor.readFromData(input, allData)) << input.left(40).toStdString();
        EXPECT_EQ(extractor.format(), 0);
        // The cut-off XML has a topic text before its end; a failed read must not leave such
        // partial results behind.
        EXPECT_TRUE(extractor.fullText().isEmpty());
    }
    // One extractor is used for three paths that are not regular files: a missing one, a folder
    // and a pipe.
    OvmxDataExtractor missing;
    EXPECT_FALSE(missing.readFromFile(QStringLiteral("/nonexistent/map.ovmx"), allData));
    QTemporaryDir folder;
    EXPECT_FALSE(missing.readFromFile(folder.path(), allData));
    const QString fifo = folder.filePath(QStringLiteral("fifo.ovmx"));
    // Opening a pipe for reading normally blocks until someone writes to it, and nobody does here.
    // An extractor that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(missing.readFromFile(fifo, allData));
}

TEST(OvmxDataExtractor, EntitiesAreNotExpanded)
{
    // Each level multiplies by ten: a is 10 characters, b is 100 and c is 1000. The entity x
    // points to a local file, whose contents must not be pulled in.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE orvella-mindmaps [<!ENTITY a \"aaaaaaaaaa\">"
                           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                           "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                           "<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                           "<orvella-mindmaps><mindmap><topics>"
                           "<topic text=\"&c;\"/><topic text=\"&x;\"/>"
                           "<topic text=\"&lt;ok&gt;\"/></topics></mindmap></orvella-mindmaps>";
    OvmxDataExtractor extractor;
    // The result is left unchecked; what counts is the gathered text, including the <ok> that
    // needs the predefined entities resolved.
    extractor.readFromData(xml, OvmxDataExtractorTexts);
    for (const QString &text : extractor.fullText()) {
        // The limit of 10 catches even one expanded a, which is exactly 10 characters long.
        EXPECT_LT(text.size(), 10) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("root:"))) << text.toStdString();
    }
    EXPECT_TRUE(extractor.fullText().contains(QStringLiteral("<ok>")));
}

// Puts 100000 nested unknown elements both inside a note and among the children of a topic. A
// reader that recursed for each level could run out of stack on them.
TEST(OvmxDataExtractor, DeeplyNestedElementsDoNotExhaustTheStack)
{
    constexpr int depth = 100000;
    QByteArray nested;
    // Each level takes 3 bytes to open and 4 to close, hence 7 per level, with some room for the
    // text in the middle.
    nested.reserve(depth * 7 + 64);
    for (int i = 0; i < depth; ++i)
        nested += "<x>";
    nested += "deep";
    for (int i = 0; i < depth; ++i)
        nested += "</x>";
    const QByteArray xml
        = document("<meta><title text=\"Deep\"/></meta><topics><topic text=\"a\">"
                   "<children><text><note>"
                   + nested + "label</note></text>" + nested + "</children></topic></topics>");
    OvmxDataExtractor extractor;
    ASSERT_TRUE(extractor.readFromData(xml, allData));
    EXPECT_EQ(extractor.title(), u"Deep");
    // The word deep is missing from the result: text inside the unknown elements is skipped, while
    // the label after them still counts as the note's own text.
    EXPECT_EQ(extractor.fullText(), (QStringList {QStringLiteral("a"), QStringLiteral("label")}));
}
