/*
 * Checks the conversion of iThoughts .itmz archives into .ovmx documents from the outside. Each
 * conversion test builds a zip in a temporary folder, runs the converter, then reads the result
 * back with the archive reader and, where topics matter, with a real MindMap. Pictures are
 * followed by the att-id of their topic, which names both the folder in the source archive and the
 * packed image. Failures are judged by the error's domain, code and texts, and by what remains on
 * disk. The last test checks on its own the rule for picture names.
 */
#include "app/importexport/IThoughtsConverter.h"
#include "app/importexport/IThoughtsMindMapReader.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/PictureHandoff.h"
#include "core/support/PictureUtils.h"
#include "core/support/ZipArchive.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Entries = QList<std::pair<QString, QByteArray>>;

// Adds the entries in list order and stops at the first failure. The order matters to callers:
// when two pictures share a folder, the first test expects the later one to win.
bool writeArchive(const QString &path, const Entries &entries)
{
    ZipArchive archive;
    if (!archive.CreateZipFile2(path))
        return false;
    for (const auto &[name, data] : entries) {
        if (!archive.addDataToZip(data, QDateTime::currentDateTime(), name))
            return false;
    }
    return archive.CloseZipFile2();
}

// Gives the PNG bytes of a plain, fully opaque picture, so tests can tell pictures apart by their
// size alone.
QByteArray picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return pngData(image);
}

// Each topic covers one rule of the reader: T2 has its icon name in capitals, T4 a path with an
// escaped space and a trailing blank, T6 an unknown icon, T7 an escaped plus sign, T8 a picture
// name that leaves the folder. Of the relationships only R1 joins two different, existing topics;
// R2 joins a topic to itself, R3 points at an unknown uuid and R4 has no second end.
const QByteArray mapData = R"(<?xml version="1.0" encoding="UTF-8"?>
<iThoughts version="5.3">
 <topics>
  <topic uuid="T1" text="Trip" note="Plan it" icon1="idea">
   <topic uuid="T2" text="Tickets" icon1="TICK"/>
   <topic uuid="T3" text="Hotel" icon1="tickbox" link="https://example.com/h?a=1"/>
   <topic uuid="T4" text="Other" link="ithoughts://open?path=Other%20Map.itmx "/>
   <topic uuid="T5" text="Photo" att-id="pic-big" icon1="p7"/>
   <topic uuid="T6" text="Small" att-id="pic_small" icon1="no-such-icon"/>
   <topic uuid="T7" text="Doc" link="docs/a%2Bb.txt"/>
   <topic uuid="T8" text="Escape" att-id="../evil"/>
  </topic>
  <topic uuid="T9" text="Second"/>
 </topics>
 <relationships>
  <relationship uuid="R1" end1-uuid="T2" end2-uuid="T9"/>
  <relationship uuid="R2" end1-uuid="T3" end2-uuid="T3"/>
  <relationship uuid="R3" end1-uuid="T3" end2-uuid="T404"/>
  <relationship uuid="R4" end1-uuid="T3"/>
 </relationships>
</iThoughts>
)";

// Appends one line per node, parents before children and two spaces deeper per level, so that a
// whole tree can be compared as text. A property is written only when it is set, which means an
// unexpected icon, link or picture shows up as a difference too.
void describe(MindMapNode *node, int depth, QStringList &lines)
{
    QString line = QString(depth * 2, QLatin1Char(' ')) + node->text();
    if (!node->note().isEmpty())
        line += QStringLiteral(" note=") + node->note();
    if (node->hasIcon())
        line += QStringLiteral(" icon=") + node->iconName();
    if (node->checkboxMode() != 0)
        line += QStringLiteral(" box=%1/%2").arg(node->checkboxMode()).arg(node->progress());
    if (const DiagramLink *link = node->diagramLink())
        line += QStringLiteral(" link=%1:%2").arg(link->linkType()).arg(link->linkID());
    if (node->hasEmbeddedImage())
        line += QStringLiteral(" picture=") + node->embeddedImageName();
    lines.append(line);
    for (MindMapNode *child : node->children())
        describe(child, depth + 1, lines);
}

// Every file below the folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDir root(folder);
    // Hidden and system entries are included so that a forgotten temporary file or a dangling link
    // is seen as well.
    const QFileInfoList entries = root.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is listed like a file and not entered, which keeps the recursion
        // inside the folder and finite. An empty folder adds nothing to the list.
        if (entry.isDir() && !entry.isSymLink()) {
            for (const QString &file : filesBelow(entry.filePath()))
                files.append(entry.fileName() + QLatin1Char('/') + file);
        } else {
            files.append(entry.fileName());
        }
    }
    // The sort runs over whole relative paths, by character code: "Trip (1).ovmx" comes before
    // "Trip.itmz" because a blank sorts before a dot. Expected lists have to be written in this
    // order.
    files.sort();
    return files;
}

// The maps lie one level below the temporary folder, so a file written through ".." out of "maps"
// still lands where filesBelow(outer) can find it.
class IThoughtsConverterTest : public ::testing::Test
{
protected:
    QTemporaryDir outer;
    // Initialized from outer, so it must stay declared after it.
    QString folder = outer.filePath(QStringLiteral("maps"));
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }
    QString path(const QString &name) const { return QDir(folder).filePath(name); }
};

} // namespace

TEST_F(IThoughtsConverterTest, AnArchiveBecomesANativeMapBesideItWithItsPicturesAndLinks)
{
    // Entry names are matched without regard to case, hence "Assets" beside "assets". pic_small
    // gets two pictures of nearly equal size, 300x200 and 301x201, so that the size alone tells
    // which one was kept.
    const Entries entries = {
        {QStringLiteral("mapdata.xml"), mapData},
        {QStringLiteral("assets/pic-big/photo.png"), picture(2000, 1000)},
        {QStringLiteral("Assets/pic_small/small.png"), picture(300, 200)},
        // A second picture in one folder replaces the first.
        {QStringLiteral("assets/pic_small/again.png"), picture(301, 201)},
        // Not pictures of the map: directly in "assets", hidden, unsafe, not a picture.
        {QStringLiteral("assets/flat.png"), picture(30, 30)},
        {QStringLiteral("assets/.hidden/x.png"), picture(30, 30)},
        {QStringLiteral("assets/../../escape/x.png"), picture(30, 30)},
        {QStringLiteral("../escape.png"), picture(30, 30)},
        {QStringLiteral("assets/broken/x.png"), QByteArray("not a picture")},
        // Only the map at the root is read.
        {QStringLiteral("old/mapdata.xml"), QByteArray("<ithoughts/>")},
    };
    ASSERT_TRUE(writeArchive(path(QStringLiteral("Trip.itmz")), entries));
    // An empty file takes the obvious name, which forces the converter to choose "Trip (1).ovmx"
    // instead of overwriting it. The temporary QFile closes at the end of the statement.
    QFile(path(QStringLiteral("Trip.ovmx"))).open(QIODevice::WriteOnly);

    IThoughtsConverter converter;
    Error error;
    const QString written = converter.convert(path(QStringLiteral("Trip.itmz")), &error);
    const QString cache = converter.cacheDirectory();
    ASSERT_EQ(written, path(QStringLiteral("Trip (1).ovmx"))) << error.code();
    EXPECT_TRUE(QFileInfo::exists(cache));
    // Listing from outer rather than from the maps folder also covers the entries with "..": the
    // source, the file already there and the new document are all that may exist.
    EXPECT_EQ(filesBelow(outer.path()),
              (QStringList {"maps/Trip (1).ovmx", "maps/Trip.itmz", "maps/Trip.ovmx"}));

    OvmxArchiveReader archive(written);
    // The exact list also shows that none of the refused pictures was packed under some other
    // name.
    EXPECT_EQ(archive.files(),
              (QStringList {"document/mindmap.xml", "images/pic-big.png", "images/pic_small.png"}));
    // The long side is brought down to 640 and the ratio kept: 2000x1000 times 0.32 gives 640x320.
    // The 301x201 picture below keeps its size.
    EXPECT_EQ(decodePictureData(archive.extractFile(QStringLiteral("images/pic-big.png"))).size(),
              QSize(640, 320));
    EXPECT_EQ(decodePictureData(archive.extractFile(QStringLiteral("images/pic_small.png"))).size(),
              QSize(301, 201));

    MindMap map(CustomImageStore::nullImageStore());
    ASSERT_TRUE(map.readFromData(archive.extractMindMapDocument(), QString(), 1));
    QStringList lines;
    for (const auto &theme : map.centralThemes())
        describe(theme.get(), 0, lines);
    // The tick icons turn into checkboxes instead of icons: "TICK" is a box at progress 100,
    // "tickbox" one at 0. The unknown icon stays visible as "missing", and "Escape" keeps its
    // topic but loses its picture.
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
              (QStringList {
                   "Trip note=Plan it icon=ic8_48_light_on",
                   "  Tickets box=1/100",
                   "  Hotel box=1/0 link=1:https://example.com/h?a=1",
                   // A link to a native map reads back as a map link.
                   "  Other link=2:./Other Map.ovmx",
                   "  Photo icon=ic8_48_circled_7 picture=pic-big",
                   "  Small icon=missing picture=pic_small",
                   "  Doc link=3:./docs/a+b.txt",
                   "  Escape",
                   "Second",
               })
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // Asserted, not just expected, because first() below must not be called on an empty list.
    ASSERT_EQ(map.crossLinks().size(), 1);
    CrossLink *link = map.crossLinks().first().get();
    EXPECT_EQ(link->guid(), QStringLiteral("R1"));
    EXPECT_EQ(link->sourceNode()->text(), QStringLiteral("Tickets"));
    EXPECT_EQ(link->targetNode()->text(), QStringLiteral("Second"));
}

// Compares three images for each picture: the one in the converter's store, the one decoded from
// the packed PNG and the one the handoff returns. They must agree in size, format and pixels, or a
// map would look different after it is reopened.
TEST_F(IThoughtsConverterTest, ThePicturesTheMapIsReadWithAreThoseTheDocumentHolds)
{
    // Reduced, translucent, opaque and tiny pictures: the map read during the conversion is
    // given the pictures as kept, never decoded from the PNG data that is packed.
    QImage translucent(700, 90, QImage::Format_ARGB32);
    // Alpha runs through the whole range from 0 up, so transparent and half transparent pixels are
    // covered, where colors are most easily changed by a conversion between formats. Green needs
    // no modulo, since 89 * 2 is 178.
    for (int y = 0; y < translucent.height(); ++y) {
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qRgba(x % 256, y * 2, (x * y) % 256, (x + y) % 256));
    }
    // A format without alpha, to show that the kept image gets the same format as the decoded one
    // and not merely equal colors.
    QImage opaque(50, 40, QImage::Format_RGB32);
    opaque.fill(QColor(10, 200, 30));
    // "huge" belongs to no topic, yet the loop below expects it in the store and in the document
    // like the others: pictures are packed whether or not a topic uses them.
    const Entries entries = {
        {QStringLiteral("mapdata.xml"), R"(<iThoughts version="5.3"><topics>
            <topic uuid="T1" text="Root" att-id="big">
             <topic uuid="T2" text="A" att-id="translucent"/>
             <topic uuid="T3" text="B" att-id="opaque"/>
             <topic uuid="T4" text="C" att-id="tiny"/>
            </topic></topics></iThoughts>)"},
        {QStringLiteral("assets/big/a.png"), picture(2000, 1000)},
        {QStringLiteral("assets/translucent/a.png"), pngData(translucent)},
        {QStringLiteral("assets/opaque/a.png"), pngData(opaque)},
        {QStringLiteral("assets/tiny/a.png"), picture(1, 1)},
        // Decoded apart from the others, one at a time.
        {QStringLiteral("assets/huge/a.png"), picture(2100, 2100)},
    };
    ASSERT_TRUE(writeArchive(path(QStringLiteral("Pictures.itmz")), entries));
    // The map opened from the result is handed the same pictures.
    PictureHandoff handoff;
    IThoughtsConverter converter;
    Error error;
    const QString written = converter.convert(path(QStringLiteral("Pictures.itmz")), &error);
    ASSERT_FALSE(written.isEmpty()) << error.code();
    // The map of the conversion has let its pictures go: open the archive again to see them.
    ASSERT_EQ(converter.openZipDocument(path(QStringLiteral("Pictures.itmz"))), 0);
    const CustomImageStore *store = converter.imageStore();
    // The store is read directly below, so the test must stop here if there is none.
    ASSERT_NE(store, nullptr);
    // Nothing but the new document was written.
    EXPECT_TRUE(filesBelow(converter.cacheDirectory()).isEmpty());
    OvmxArchiveReader archive(written);
    for (const char *hash : {"big", "translucent", "opaque", "tiny", "huge"}) {
        SCOPED_TRACE(hash);
        const QString name = QString::fromLatin1(hash);
        // An unknown name gives a null image, which then fails the size check against the decoded
        // one.
        const QImage kept = store->customImageCache().value(name);
        const QByteArray packed
            = archive.extractFile(QStringLiteral("images/") + name + QStringLiteral(".png"));
        const QImage decoded = decodePictureData(packed);
        // Without this stop, two null images would compare as equal and the test would prove
        // nothing.
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(kept.size(), decoded.size());
        EXPECT_EQ(kept.format(), decoded.format());
        EXPECT_TRUE(kept == decoded);
        // The lookup goes by the packed PNG bytes, so it has to use the data exactly as stored in
        // the document.
        const QImage handedOver = handoff.decoded(packed);
        EXPECT_EQ(handedOver.format(), decoded.format());
        EXPECT_TRUE(handedOver == decoded);
    }
}

// Runs each bad archive through its own converter and checks error, cache folder and target file,
// then two cases apart from the table: a picture over the limit, which is no failure, and a source
// that is not a local file.
TEST_F(IThoughtsConverterTest, BadArchivesFailWithTheirErrorAndLeaveNothingBehind)
{
    // One byte over the limit, the smallest size that must be refused. The map data of "hugemap"
    // is built the same way.
    const QByteArray zeros(IThoughtsConverter::MaximumPictureEntrySize + 1, '\0');
    const struct
    {
        const char *name;
        Entries entries; // none: the file is no archive
        qint64 code;
        const char *reasonKey; // null: no texts
    } cases[] = {
        {"old", {{QStringLiteral("Document.xml"), mapData}}, 3, "itmz_error_old_format"},
        {"garbage", {}, 3, nullptr},
        {"notxml",
         {{QStringLiteral("mapdata.xml"), QByteArray("<topics><")}},
         3,
         "itmz_error_unreadable_map"},
        {"wrongroot",
         {{QStringLiteral("MAPDATA.XML"), QByteArray("<mindmap/>")}},
         3,
         "itmz_error_unreadable_map"},
        {"hugemap",
         {{QStringLiteral("mapdata.xml"),
           QByteArray(IThoughtsConverter::MaximumMapDataSize + 1, ' ')}},
         3,
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = path(QString::fromLatin1(c.name) + QStringLiteral(".itmz"));
        if (c.entries.isEmpty()) {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Starts with the signature of a zip entry, so looking at the first bytes is not
            // enough to tell that this is no archive. The file is closed at the end of the block,
            // before the converter opens it.
            file.write("PK\x03\x04 this is no archive");
        } else {
            ASSERT_TRUE(writeArchive(source, c.entries));
        }
        QString cache;
        Error error;
        {
            IThoughtsConverter converter;
            EXPECT_TRUE(converter.convert(source, &error).isEmpty());
            // Taken while the converter lives; the folder goes when it is destroyed at the end of
            // this block, which the check after it relies on.
            cache = converter.cacheDirectory();
        }
        EXPECT_EQ(error.domain(), QStringLiteral("imtz-converter"));
        EXPECT_EQ(error.code(), c.code);
        // Failures with a reason carry a general description plus that reason; the others carry
        // only domain and code, with no user info at all.
        if (c.reasonKey) {
            EXPECT_EQ(error.localizedDescription(), localized("itmz_error_converting"));
            EXPECT_EQ(error.localizedFailureReason(), localized(c.reasonKey));
        } else {
            EXPECT_TRUE(error.userInfo().isEmpty());
        }
        // An empty path would make the next check pass without testing anything.
        EXPECT_FALSE(cache.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(cache));
        EXPECT_FALSE(QFileInfo::exists(path(QString::fromLatin1(c.name) + ".ovmx")));
    }

    // An oversized picture is skipped before it is inflated; the map still converts.
    ASSERT_TRUE(writeArchive(path(QStringLiteral("Big.itmz")),
                             {{QStringLiteral("mapdata.xml"), mapData},
                              {QStringLiteral("assets/pic-big/x.bmp"), zeros}}));
    const QString written = IThoughtsConverter::convertITMZToOvmx(path(QStringLiteral("Big.itmz")));
    ASSERT_EQ(written, path(QStringLiteral("Big.ovmx")));
    // The topic still names pic-big, but the document must hold no image for it, only the map.
    EXPECT_EQ(OvmxArchiveReader(written).files(), QStringList {"document/mindmap.xml"});

    Error error;
    EXPECT_TRUE(
        IThoughtsConverter::convertITMZToOvmx(QStringLiteral("https://example.com/a.itmz"), &error)
            .isEmpty());
    // A source that is no local file has its own code, 1, apart from the 3 used for bad content.
    EXPECT_EQ(error.code(), 1);
}

// The name becomes part of a file name, so only letters, digits, "-" and "_" pass here. A dot is
// refused anywhere, not just at the start, and both kinds of slash are refused on every platform.
TEST(IThoughtsMindMapReaderTest, PictureNamesAreOnePlainComponent)
{
    for (const char *name : {"abc", "A-b_9", "0c7e1b2a-5d4f"})
        EXPECT_TRUE(IThoughtsMindMapReader::isSafeImageHash(QString::fromLatin1(name))) << name;
    for (const char *name : {"", ".", "..", ".x", "a/b", "a\\b", "a b", "a.png", "x\x01"})
        EXPECT_FALSE(IThoughtsMindMapReader::isSafeImageHash(QString::fromLatin1(name))) << name;
}
