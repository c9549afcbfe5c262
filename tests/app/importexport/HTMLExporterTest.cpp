/*
 * Exports small maps as web sites and checks the zip archive, the error list and the alert that
 * come out. A test writes its maps through MapFiles, filled with theme and child, and runs an
 * HTMLExporter either in one go with exportMindMap or in two steps, where exportMaps collects
 * linkedFiles and finishExport writes the archive with the chosen ones. The archive is read back
 * with zipEntries and entryNamed, and pagePictures takes a page apart into pictures and link
 * areas. The golden comparison reads its files from the folder in ORVELLA_FIXTURES, and some tests
 * write below the home folder.
 */
#include "app/importexport/HTMLExporter.h"

#include "app/ScriptedPresenters.h"
#include "app/importexport/HtmlWriter.h"
#include "app/storage/ExternalProvider.h"
#include "core/formats/OvmxDataCache.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/Localized.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

// With the variable unset the path is relative to the working directory, so golden files are then
// looked for there.
QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("ORVELLA_FIXTURES"))
        .filePath(QStringLiteral("website/") + name);
}

// A missing file reads as empty, so a golden file that does not exist fails the comparison against
// real output instead of being skipped.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Missing parent folders are made first, so tests can name nested paths directly. True means that
// every byte was accepted.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A picture of one colour encoded in memory. Differing sizes or colours give differing pictures,
// which keeps the copies in the archive apart.
QByteArray pngOf(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// One archive entry with its content already unpacked. The method is zip's own number, 0 for
// stored and 8 for deflated; the -1 it starts with can't be taken for either.
struct ZipEntry
{
    QString name;
    int method = -1;
    bool utf8Name = false;
    QByteArray data;
};

// Entries come in the order of the archive's directory, which several tests compare. An archive
// that cannot be opened gives an empty list, just like one without entries.
QList<ZipEntry> zipEntries(const QString &path)
{
    QList<ZipEntry> entries;
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return entries;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info info {};
        // Names have to be shorter than the buffer, since minizip ends them with a zero only when
        // there is room for it.
        char name[1024];
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        ZipEntry entry;
        entry.name = QString::fromUtf8(name);
        entry.method = int(info.compression_method);
        // Bit 11 of the entry's flags says that its name is UTF-8; without it readers may take the
        // name for an older code page.
        entry.utf8Name = (info.flag & 0x800) != 0;
        // An entry that cannot be opened is still listed, with empty data, so a test that compares
        // its content fails there.
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            // The unpacked size comes from the directory, so the buffer fits the whole content and
            // a single read is enough.
            entry.data.resize(qsizetype(info.uncompressed_size));
            unzReadCurrentFile(zip, entry.data.data(), unsigned(entry.data.size()));
            unzCloseCurrentFile(zip);
        }
        entries.append(entry);
    }
    unzClose(zip);
    return entries;
}

// The pointer leads into the list that was passed, so it is good only while that list lives
// unchanged. Null means there is no such entry.
const ZipEntry *entryNamed(const QList<ZipEntry> &entries, const QString &name)
{
    for (const ZipEntry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Maps written as the application saves them, built by a function on a map with its own store.
class MapFiles
{
public:
    explicit MapFiles(const QString &folder)
        : m_folder(folder)
    { }

    // Makes a new map, lets the function fill it, and writes the cache's packed data to a path
    // below the folder. The full path comes back, for use as an export's start or as a link
    // target.
    QString write(const QString &relativePath,
                  const std::function<void(MindMap &, CustomImageStore &)> &build)
    {
        // Each map gets a cache folder of its own, .cache1, .cache2 and so on, so the pictures of
        // one map do not mix with those of the next.
        const QString cacheFolder
            = m_folder + QStringLiteral("/.cache") + QString::number(++m_count);
        OvmxDataCache cache(cacheFolder);
        // The map and the build function share the cache's image store, so a picture stored while
        // building is there when the map is committed.
        MindMap map(cache.imageStore());
        map.newMindMap(QStringLiteral("map-") + QString::number(m_count), true, QString());
        build(map, *cache.imageStore());
        // The commit has to come after the map is filled and before the data is taken, or the file
        // would lack what was built.
        cache.commitMindMap(&map, nullptr);
        const QString path = QDir(m_folder).filePath(relativePath);
        writeFile(path, cache.getOvmxData());
        return path;
    }

private:
    QString m_folder;
    // Numbers both the cache folder and the map's id, so that maps of one test stay distinct and
    // get the same ids on every run.
    int m_count = 0;
};

// The map's theme, given its text.
MindMapNode *theme(MindMap &map, const QString &text)
{
    // Relies on newMindMap having made a first central theme, as it has for the maps MapFiles
    // builds.
    MindMapNode *node = map.centralThemes().constFirst().get();
    node->setText(text, 1);
    return node;
}

// A child placed as the editor places new topics.
MindMapNode *child(MindMap &map, MindMapNode *parent, const QString &text)
{
    MindMapNode *node = map.addChildToNode(parent);
    node->setText(text, 1);
    return node;
}

// Golden files are compared as text; ORVELLA_WRITE_GOLDEN rewrites them from the output.
void expectGolden(const QByteArray &actual, const QString &name)
{
    // In this mode the comparison below reads back what was just written and so passes; it checks
    // something only with the variable unset.
    if (qEnvironmentVariableIsSet("ORVELLA_WRITE_GOLDEN"))
        writeFile(fixture(name), actual);
    EXPECT_EQ(actual.toStdString(), readFile(fixture(name)).toStdString()) << qPrintable(name);
}

// GoogleTest makes a new fixture for each test, so the folder starts empty and the alert list
// holds only what that test's exporter shows.
class HTMLExporterTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    ScriptedAlertPresenter alerts;
};

} // namespace

// Covers both layouts the writer uses: elements in elements go on lines of their own, indented by
// two spaces a level, while a paragraph with text keeps its children on one line, where added
// blanks would show.
TEST(HtmlWriterTest, VoidElementsHaveNoEndTagAndTextsAreEscaped)
{
    HtmlElement html(QStringLiteral("html"));
    HtmlElement *body = html.addElement(QStringLiteral("body"));
    body->addElement(QStringLiteral("img"))
        ->setAttribute(QStringLiteral("alt"), QStringLiteral("a \"b\" & <c>"));
    HtmlElement *p = body->addElement(QStringLiteral("p"));
    p->addText(QStringLiteral("1 < 2"));
    p->addElement(QStringLiteral("br"));
    p->addText(QStringLiteral("x & y"));
    // An empty element that is not void still needs its end tag, in contrast to the img and br
    // above.
    body->addElement(QStringLiteral("div"));
    EXPECT_EQ(html.documentData(),
              QByteArray("\xEF\xBB\xBF<!DOCTYPE html>\n<html>\n  <body>\n"
                         "    <img alt=\"a &quot;b&quot; &amp; &lt;c&gt;\">\n"
                         "    <p>1 &lt; 2<br>x &amp; y</p>\n    <div></div>\n  </body>\n"
                         "</html>\n"));
}

TEST(HTMLExporterHelpersTest, NamesLinksAndCutTexts)
{
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("map.png"));
    // A free name comes back unchanged. Each write below then takes the name last returned, so the
    // number has to move on from none to 1 and 2.
    EXPECT_EQ(HTMLExporter::uniqueFileName(map), map);
    writeFile(map, "x");
    EXPECT_EQ(HTMLExporter::uniqueFileName(map), dir.filePath(QStringLiteral("map (1).png")));
    writeFile(dir.filePath(QStringLiteral("map (1).png")), "x");
    EXPECT_EQ(HTMLExporter::uniqueFileName(map), dir.filePath(QStringLiteral("map (2).png")));

    // The percent sign itself is encoded, so a file really named with "%20" becomes "%2520" and is
    // not read as a space. The slash stays, as it divides folders.
    EXPECT_EQ(HTMLExporter::encodeRelativeLink(QStringLiteral("files/a#b%20c (1).txt")),
              QStringLiteral("files/a%23b%2520c%20%281%29.txt"));

    // The emoji takes two UTF-16 units, 513 in all with the 511 letters. A cut at 512 would halve
    // it, so the cut falls back to 511 and the mark follows.
    const QString emoji = QString::fromUtf8("🚚");
    EXPECT_EQ(HTMLExporter::cutText(QString(511, QLatin1Char('a')) + emoji, 512),
              QString(511, QLatin1Char('a')) + QStringLiteral("[…]"));
    EXPECT_EQ(HTMLExporter::cutText(QStringLiteral("short"), 512), QStringLiteral("short"));
    // Case does not matter for the schemes let through. Others are refused, an empty scheme among
    // them.
    for (const char *scheme : {"http", "HTTPS", "ftp", "mailto"})
        EXPECT_TRUE(HTMLExporter::isPublishedScheme(QString::fromLatin1(scheme)));
    for (const char *scheme : {"javascript", "file", "data", "vbscript", ""})
        EXPECT_FALSE(HTMLExporter::isPublishedScheme(QString::fromLatin1(scheme)));
}

// A picture that fits stays whole; a longer one is cut into the fewest tiles within the side, as
// even as whole pixels allow, which cover it without overlapping, row by row.
TEST(HTMLExporterHelpersTest, PicturesLongerThanTheSideAreCutIntoEvenTiles)
{
    // A picture's size and the grid expected for it; the tile count is columns times rows.
    struct Case
    {
        QSize size;
        int columns;
        int rows;
    };
    // With a side of 32767, 150000 needs 5 rows (4.6 rounded up) and 450000 needs 14 columns
    // (13.7). At the limits, 32767 stays whole, 32768 needs 2, and 65534 fits exactly into 2.
    const Case cases[] = {{{32767, 32767}, 1, 1}, {{2000, 150000}, 1, 5}, {{450000, 180}, 14, 1},
                          {{32768, 40000}, 2, 2}, {{65534, 1}, 2, 1},     {{1, 1}, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        const QList<QRect> tiles = HTMLExporter::pictureTiles(c.size);
        ASSERT_EQ(tiles.size(), c.columns * c.rows);
        qint64 covered = 0;
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            const QRect &tile = tiles.at(i);
            EXPECT_LE(tile.width(), HTMLExporter::MaximumPictureSide);
            EXPECT_LE(tile.height(), HTMLExporter::MaximumPictureSide);
            // Whole division gives the smallest fair share: 450000 over 14 columns is 32142 with
            // 12 pixels left over, so no tile may be narrower than 32142.
            EXPECT_GE(tile.width(), c.size.width() / c.columns);
            EXPECT_GE(tile.height(), c.size.height() / c.rows);
            EXPECT_TRUE(QRect(QPoint(), c.size).contains(tile));
            covered += qint64(tile.width()) * tile.height();
            // Row by row: each tile starts where the one before ends, or below its row.
            if (i % c.columns != 0) {
                // QRect's right and bottom edges are the last pixels inside it, so the neighbour
                // starts one further on.
                EXPECT_EQ(tile.topLeft(), tiles.at(i - 1).topRight() + QPoint(1, 0));
            } else if (i > 0) {
                EXPECT_EQ(tile.top(), tiles.at(i - 1).bottom() + 1);
            }
        }
        // Tiles that lie inside the picture, follow each other edge to edge and add up to its area
        // leave no gap.
        EXPECT_EQ(covered, qint64(c.size.width()) * c.size.height());
    }
}

// Alpha links to Beta, to itself, to the web, to an address, to a phone and to a local file, and
// has notes, a picture and a cross-link; Beta links back, to the same file and to a second map
// that is also named "beta" in a sub-folder, which links back to Beta and shows a picture whose
// link is a local picture file.
TEST_F(HTMLExporterTest, ThreeLinkedMapsMakeTheGoldenSite)
{
    MapFiles maps(folder.path());
    const QString report = folder.filePath(QStringLiteral("docs/Quarterly report.pdf"));
    writeFile(report, "%PDF-1.4 report");
    const QString photo = folder.filePath(QStringLiteral("docs/photo.png"));
    writeFile(photo, pngOf({20, 10}, Qt::green));
    // 600 characters with the line break, more than the 512 used in the cutText checks, so this
    // note is long enough to be cut.
    const QString longNote
        = QString(300, QLatin1Char('n')) + QStringLiteral("\n") + QString(299, QLatin1Char('m'));

    // The maps can be written in any order, since a link is only a relative name; all three have
    // to be there by the time the exporter runs.
    const QString alpha
        = maps.write(QStringLiteral("Alpha Plan.ovmx"), [&](MindMap &map, CustomImageStore &store) {
              MindMapNode *root = theme(map, QStringLiteral("Alpha"));
              child(map, root, QStringLiteral("To Beta"))
                  ->linkToCloudMap(QStringLiteral("./beta.ovmx"), {}, {});
              child(map, root, QStringLiteral("Myself"))
                  ->linkToCloudMap(QStringLiteral("./Alpha Plan.ovmx"), {}, {});
              child(map, root, QStringLiteral("Web"))
                  ->linkToURL(QStringLiteral("https://example.com/a b?x=1&y=\"2\""));
              child(map, root, QStringLiteral("Mail"))
                  ->linkToEmailContact(QStringLiteral("bob@example.com"), QString());
              child(map, root, QStringLiteral("Phone"))
                  ->linkToPhoneContact(QStringLiteral("+1 555 0100"), QString());
              MindMapNode *file = child(map, root, QStringLiteral("Report"));
              file->linkToURL(report);
              file->setNote(longNote, 1);
              MindMapNode *noted = child(map, root, QStringLiteral("Notes <&>"));
              noted->setNote(QStringLiteral("first line\nsecond \"line\" & <more>"), 1);
              map.internalAddCrossLinkFromSource(noted, file);
              // The store answers with a hash, and the topic refers to its picture by that hash.
              const QString hash = store.storeImagePngData(pngOf({40, 30}, Qt::blue));
              root->addCustomImage(hash, QString());
          });
    maps.write(QStringLiteral("beta.ovmx"), [&](MindMap &map, CustomImageStore &) {
        MindMapNode *root = theme(map, QStringLiteral("Beta"));
        child(map, root, QStringLiteral("Back"))
            ->linkToCloudMap(QStringLiteral("./Alpha Plan.ovmx"), {}, {});
        child(map, root, QStringLiteral("Same report"))->linkToURL(report);
        child(map, root, QStringLiteral("Deeper"))
            ->linkToCloudMap(QStringLiteral("./sub/beta.ovmx"), {}, {});
    });
    maps.write(QStringLiteral("sub/beta.ovmx"), [&](MindMap &map, CustomImageStore &store) {
        MindMapNode *root = theme(map, QStringLiteral("Gamma"));
        child(map, root, QStringLiteral("Up"))
            ->linkToCloudMap(QStringLiteral("../beta.ovmx"), {}, {});
        const QString hash = store.storeImagePngData(pngOf({16, 16}, Qt::red));
        // The link sits on the picture and not on its topic, so the exporter has to look for links
        // in both places.
        root->addCustomImage(hash, QString())->setImageLink(photo);
    });

    const QString archive = folder.filePath(QStringLiteral("site.zip"));
    HTMLExporter exporter;
    exporter.exportMindMap(alpha, archive);
    // The maps link to each other in circles and Alpha to itself, yet each one is exported once.
    EXPECT_EQ(exporter.mindMapFileInfos().size(), 3);

    const QList<ZipEntry> entries = zipEntries(archive);
    QString listing;
    for (const ZipEntry &entry : entries) {
        EXPECT_TRUE(entry.utf8Name) << qPrintable(entry.name);
        EXPECT_FALSE(entry.name.startsWith(QLatin1Char('/'))) << qPrintable(entry.name);
        // Pictures are stored, everything else deflated.
        EXPECT_EQ(entry.method, entry.name.endsWith(QLatin1String(".png")) ? 0 : 8)
            << qPrintable(entry.name);
        // Picture copies are named by their hash.
        listing += QString(entry.name)
                       .replace(QRegularExpression(QStringLiteral("[0-9a-f]{40}")),
                                QStringLiteral("HASH"))
            + QLatin1Char('\n');
    }
    expectGolden(listing.toUtf8(), QStringLiteral("entries.txt"));
    // Both second maps are called beta, so one of their pages has to take the numbered name. Alpha
    // Plan loses its capital letters and its space.
    for (const char *page : {"alphaplan.html", "beta.html", "beta (1).html", "notes/note_1.html"}) {
        const ZipEntry *entry = entryNamed(entries, QString::fromLatin1(page));
        ASSERT_TRUE(entry) << page;
        EXPECT_TRUE(entry->data.startsWith("\xEF\xBB\xBF"));
        QString text = QString::fromUtf8(entry->data);
        // Masked as in the listing, so the golden pages do not depend on the exact bytes the PNG
        // encoder produces.
        text.replace(QRegularExpression(QStringLiteral("[0-9a-f]{40}")), QStringLiteral("HASH"));
        // Golden files lie side by side in one folder, so the page notes/note_1.html is compared
        // with notes-note_1.html.
        expectGolden(text.toUtf8(), QString::fromLatin1(page).replace(u'/', u'-'));
    }
    EXPECT_EQ(entryNamed(entries, QStringLiteral("files/Quarterly report.pdf"))->data,
              "%PDF-1.4 report");
    EXPECT_EQ(entryNamed(entries, QStringLiteral("files/photo.png"))->data, readFile(photo));

    // Every area lies inside its picture.
    for (const auto &info : exporter.mindMapFileInfos()) {
        // Areas are given in pixels of the map's picture, so the decoded picture's own size is the
        // limit to hold them against.
        const QImage picture = QImage::fromData(entryNamed(entries, info->pngFileName())->data);
        ASSERT_FALSE(picture.isNull());
        for (const HtmlMapArea &area : info->mapItems)
            EXPECT_TRUE(QRectF(QPointF(0, 0), picture.size()).contains(area.bounds))
                << qPrintable(area.linkId);
    }

    // No errors, but the copied files are listed for the user.
    EXPECT_TRUE(exporter.errors().isEmpty()) << qPrintable(exporter.errors().join(u'\n'));
    // Showing the result is a step of its own after the export, and it raises a single alert for
    // all three maps.
    exporter.showErrors();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(report));
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(photo));
    // The export folder goes with the exporter.
    const QString root = exporter.rootDirectory();
    // The exporter is still in scope, so its folder must still stand; that it goes with the
    // exporter is checked at the end of the last test.
    EXPECT_TRUE(QFileInfo(root).isDir());
}

// One topic for each kind of link or text. Links that may not be published leave error lines and
// no trace in the page, while odd file names and markup in texts are published in encoded form.
TEST_F(HTMLExporterTest, HostileLinksAndNamesExportSafely)
{
    MapFiles maps(folder.path());
    const QString fifo = folder.filePath(QStringLiteral("pipe.txt"));
    // Opening a pipe for reading waits for a writer, and none comes here. The exporter has to look
    // at the kind of file before it opens it, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.ovmx"))).constData(), 0600),
        0);
    // In a link "#" would start a fragment and "%20" would turn into a space, so this name works
    // only if both are encoded.
    const QString odd = folder.filePath(QStringLiteral("a#b%20c.txt"));
    writeFile(odd, "odd");
    const QString hostile
        = maps.write(QStringLiteral("Hash #1 100%.ovmx"), [&](MindMap &map, CustomImageStore &) {
              MindMapNode *root = theme(map, QStringLiteral("<script>alert(1)</script>"));
              child(map, root, QStringLiteral("js"))
                  ->linkToURL(QStringLiteral("javascript:alert(1)"));
              child(map, root, QStringLiteral("data"))
                  ->linkToURL(QStringLiteral("data://text/html,<script>alert(1)</script>"));
              child(map, root, QStringLiteral("file url"))
                  ->linkToURL(QStringLiteral("file:///etc/passwd"));
              child(map, root, QStringLiteral("fifo"))->linkToURL(fifo);
              child(map, root, QStringLiteral("folder"))->linkToURL(folder.path());
              child(map, root, QStringLiteral("relative"))
                  ->linkToURL(QStringLiteral("../../etc/passwd"));
              child(map, root, QStringLiteral("odd"))->linkToURL(odd);
              child(map, root, QStringLiteral("pipe map"))
                  ->linkToCloudMap(QStringLiteral("./pipe.ovmx"), {}, {});
              child(map, root, QStringLiteral("quote"))
                  ->linkToURL(QStringLiteral("https://example.com/\"><script>x</script>"));
              child(map, root, QStringLiteral("note"))
                  ->setNote(QStringLiteral("\"><script>alert(2)</script>"), 1);
          });

    const QString archive = folder.filePath(QStringLiteral("site.zip"));
    HTMLExporter exporter;
    exporter.exportMindMap(hostile, archive);
    const QList<ZipEntry> entries = zipEntries(archive);
    QStringList names;
    for (const ZipEntry &entry : entries) {
        names.append(entry.name);
        EXPECT_FALSE(entry.name.startsWith(QLatin1Char('/')));
        // No name may climb out of the folder the archive is unpacked into.
        EXPECT_FALSE(entry.name.contains(QLatin1String("..")));
    }
    // Capital letters and spaces are dropped from the map's name, while "#" and "%" stay and need
    // encoding in links. One file and one note are present, so the refused links have left nothing
    // behind.
    EXPECT_EQ(names,
              QStringList({QStringLiteral("favicon.png"), QStringLiteral("hash#1100%.png"),
                           QStringLiteral("files/a#b%20c.txt"), QStringLiteral("notes/note_1.html"),
                           QStringLiteral("hash#1100%.html")}));
    const QString page
        = QString::fromUtf8(entryNamed(entries, QStringLiteral("hash#1100%.html"))->data);
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"hash%231100%25.png\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"files/a%23b%2520c.txt\"")));
    // The quote and the angle brackets are percent-encoded, so they cannot end the attribute and
    // start an element.
    EXPECT_TRUE(page.contains(
        QStringLiteral("href=\"https://example.com/%22%3E%3Cscript%3Ex%3C/script%3E\"")));
    // The whole page is searched, so the refused links may not turn up in a title or a text
    // either. The theme's own text holds a script tag, which is covered as well.
    EXPECT_FALSE(page.contains(QLatin1String("javascript")));
    EXPECT_FALSE(page.contains(QLatin1String("<script")));
    EXPECT_FALSE(page.contains(QLatin1String("passwd")));
    EXPECT_FALSE(page.contains(QLatin1String("data:")));
    const QString note
        = QString::fromUtf8(entryNamed(entries, QStringLiteral("notes/note_1.html"))->data);
    EXPECT_TRUE(
        note.contains(QStringLiteral("<p>&quot;&gt;&lt;script&gt;alert(2)&lt;/script&gt;</p>")));
    // The note stands in the map page's title attribute as well as on its own page, and the quote
    // has to be escaped there too.
    EXPECT_TRUE(
        page.contains(QStringLiteral("title=\"&quot;&gt;&lt;script&gt;alert(2)&lt;/script&gt;\"")));

    // Each refused link is one pair of lines.
    const QStringList &errors = exporter.errors();
    for (const QString &refused :
         {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"), fifo,
          folder.path(), QStringLiteral("../../etc/passwd")}) {
        // A pair is the message followed by the marked link, so the link can't be on the first
        // line and the message is looked for just above it.
        const qsizetype line = errors.indexOf(QStringLiteral("»    ") + refused);
        ASSERT_GE(line, 1) << qPrintable(refused);
        EXPECT_EQ(errors.at(line - 1), localized("cannot_open_linked_document"));
    }
    EXPECT_TRUE(
        errors.contains(QStringLiteral("»    ") + folder.filePath(QStringLiteral("pipe.ovmx"))));
    // Seven refused links with two lines each: the five of the loop, the piped map, and the data
    // link, which is checked through this count alone.
    EXPECT_EQ(errors.size(), 14);

    // The alert shows the first 20 lines of a long list.
    exporter.showErrors();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(localized("warning_caption")));
    // The file that was copied is named too, although the alert also carries warnings.
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(odd));
}

TEST_F(HTMLExporterTest, PrivateFilesAreNeverCopiedAndOutsideFilesOnlyAsChosen)
{
    // The maps get a folder of their own inside the temporary one, so that "shared" beside it lies
    // outside the map's folder.
    MapFiles maps(folder.filePath(QStringLiteral("maps")));
    const QString inside = folder.filePath(QStringLiteral("maps/docs/inside.txt"));
    const QString kept = folder.filePath(QStringLiteral("shared/kept.txt"));
    const QString leftOut = folder.filePath(QStringLiteral("shared/left out.txt"));
    const QString key = QDir::home().filePath(QStringLiteral(".ssh/id_test"));
    const QString config = QDir::home().filePath(QStringLiteral("notes/.private/plan.txt"));
    // Each file holds its own path, so content that reached the archive can be recognised whatever
    // name it was given there.
    for (const QString &path : {inside, kept, leftOut, key, config})
        ASSERT_TRUE(writeFile(path, "secret " + path.toUtf8()));
    // A link beside the map that leads into the hidden folder is as private as the folder.
    const QString keyLink = folder.filePath(QStringLiteral("maps/key.txt"));
    ASSERT_TRUE(QFile::link(key, keyLink));
    // System paths, files in hidden folders and the link into one. /dev/zero has no end, so trying
    // to copy it would not finish.
    const QStringList refused {QStringLiteral("/proc/self/environ"),
                               QStringLiteral("/sys/kernel/notes"),
                               QStringLiteral("/dev/zero"),
                               key,
                               config,
                               keyLink};
    const QString map
        = maps.write(QStringLiteral("files.ovmx"), [&](MindMap &map, CustomImageStore &) {
              MindMapNode *root = theme(map, QStringLiteral("Files"));
              for (const QString &path : QStringList {inside, kept, leftOut} + refused)
                  child(map, root, QFileInfo(path).fileName())->linkToURL(path);
          });

    HTMLExporter exporter;
    // The first of two steps: the maps are read and their linked files gathered, but no archive is
    // written until finishExport is told which files to take.
    exporter.exportMaps(map);
    // Every linked file is listed, those outside the map's folder unticked; nothing private.
    QStringList listed;
    for (const HTMLExporter::LinkedFile &file : exporter.linkedFiles())
        listed.append(file.path + (file.isMap ? " map" : "") + (file.inside ? " inside" : ""));
    // The list gives resolved paths, so the expected ones are resolved too; the temporary folder
    // may itself be reached through a symbolic link. The refused files must not even be offered.
    EXPECT_EQ(
        listed,
        QStringList({QFileInfo(inside).canonicalFilePath() + " inside",
                     QFileInfo(kept).canonicalFilePath(), QFileInfo(leftOut).canonicalFilePath()}));
    const QString archive = folder.filePath(QStringLiteral("site.zip"));
    // The second step takes the same resolved paths that linkedFiles gave. The file left out here
    // is the one that must be missing below.
    exporter.finishExport(
        {QFileInfo(inside).canonicalFilePath(), QFileInfo(kept).canonicalFilePath()}, archive);
    const QList<ZipEntry> entries = zipEntries(archive);
    QStringList names;
    for (const ZipEntry &entry : entries) {
        names.append(entry.name);
        EXPECT_FALSE(entry.data.contains("secret /proc") || entry.data.contains("id_test")
                     || entry.data.contains("plan.txt"))
            << qPrintable(entry.name);
    }
    EXPECT_EQ(names,
              QStringList({QStringLiteral("favicon.png"), QStringLiteral("files.png"),
                           QStringLiteral("files/inside.txt"), QStringLiteral("files/kept.txt"),
                           QStringLiteral("files.html")}));
    const QString page = QString::fromUtf8(entryNamed(entries, QStringLiteral("files.html"))->data);
    // An area each for the inside file and the kept one. The topics whose file was refused or left
    // out lose theirs.
    EXPECT_EQ(page.count(QStringLiteral("<area ")), 2);
    // A refused file is reported by the path its topic holds, so the link key.txt appears under
    // its own name and not its target's.
    for (const QString &path : refused)
        EXPECT_TRUE(exporter.errors().contains(QStringLiteral("»    ") + path)) << qPrintable(path);
    // The alert names what was copied, not what was left out.
    exporter.showErrors();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(kept));
    EXPECT_FALSE(alerts.requests.first().informativeText.contains(leftOut));

    // Judged by where the path lies; a file need not exist to be private.
    for (const QString &path :
         {QStringLiteral("/proc/self/environ"), QStringLiteral("/dev"), key,
          QDir::home().filePath(QStringLiteral(".bash_history")), QStringLiteral("/etc/passwd"),
          QStringLiteral("/etc/shadow"), QStringLiteral("/var/log/syslog"),
          QStringLiteral("/usr/share/doc/x.txt")})
        EXPECT_TRUE(HTMLExporter::isPrivateFile(path)) << qPrintable(path);
    // Folder names have to match as a whole: /devices is not /dev and /usrx is not /usr. An
    // ordinary folder of the home is not private either.
    for (const QString &path : {kept, QDir::home().filePath(QStringLiteral("Documents/a.txt")),
                                QStringLiteral("/devices/x"), QStringLiteral("/usrx/a.txt")})
        EXPECT_FALSE(HTMLExporter::isPrivateFile(path)) << qPrintable(path);
    // A map that lives in a hidden folder may publish what lies beside it, and nothing else
    // hidden.
    const QString store = QDir::home().filePath(QStringLiteral(".local/share/maps"));
    // The second argument is the map's own folder. Hidden parts on the way to it are forgiven, but
    // a hidden folder below it, such as .git, is still private.
    EXPECT_FALSE(HTMLExporter::isPrivateFile(store + QStringLiteral("/b.ovmx"), store));
    EXPECT_TRUE(HTMLExporter::isPrivateFile(store + QStringLiteral("/.git/b.ovmx"), store));
    EXPECT_TRUE(
        HTMLExporter::isPrivateFile(QDir::home().filePath(QStringLiteral(".ssh/k")), store));

    // Only the administrator may read it: never offered, wherever it lies.
    if (::geteuid() == 0) {
        // Root can open any file, so trying to read it would show nothing. The answer has to come
        // from the mode: 0640 gives others no access.
        const QString adminOnly = folder.filePath(QStringLiteral("maps/admin.txt"));
        ASSERT_TRUE(writeFile(adminOnly, "admin"));
        ASSERT_EQ(::chmod(QFile::encodeName(adminOnly).constData(), 0640), 0);
        EXPECT_TRUE(HTMLExporter::isPrivateFile(adminOnly));
    }
}

// The case: a map saved directly in the home folder links a map in a folder of the home,
// a map in a hidden folder and a document. The home is not the map's folder, so the first map and
// the document are offered unticked, and the hidden map is never read.
TEST_F(HTMLExporterTest, LinkedMapsAndFilesOutsideTheMapsFolderArePublishedOnlyWhenTicked)
{
    const QDir home = QDir::home();
    MapFiles maps(home.path());
    const QString secret = home.filePath(QStringLiteral("Documents/secret.txt"));
    ASSERT_TRUE(writeFile(secret, "secret text"));
    // The linked maps are written first, because the map below stores their full paths in its
    // links.
    const QString diary
        = maps.write(QStringLiteral("Private/diary.ovmx"), [](MindMap &map, CustomImageStore &) {
              theme(map, QStringLiteral("Diary"))->setNote(QStringLiteral("diary note"), 1);
          });
    const QString hidden = maps.write(
        QStringLiteral(".local/share/notes/hidden.ovmx"), [](MindMap &map, CustomImageStore &) {
            theme(map, QStringLiteral("Hidden"))->setNote(QStringLiteral("hidden note"), 1);
        });
    const QString map
        = maps.write(QStringLiteral("links.ovmx"), [&](MindMap &map, CustomImageStore &) {
              MindMapNode *root = theme(map, QStringLiteral("Links"));
              child(map, root, QStringLiteral("diary"))->linkToCloudMap(diary, {}, {});
              child(map, root, QStringLiteral("hidden"))->linkToCloudMap(hidden, {}, {});
              child(map, root, QStringLiteral("secret"))->linkToURL(secret);
          });
    // A map directly in the home folder has no folder of its own, so nothing can count as inside.
    // One folder deeper, that folder is the map's own.
    EXPECT_EQ(HTMLExporter::ownFolderOf(map), QString());
    EXPECT_EQ(HTMLExporter::ownFolderOf(diary),
              QFileInfo(home.filePath(QStringLiteral("Private"))).canonicalFilePath());

    // Runs both steps with a new exporter each time, so neither choices nor errors carry over from
    // the unticked run to the ticked one. The archive's entries and the alert's text are handed
    // back.
    const auto exportChoosing = [&](bool tickAll, QList<ZipEntry> *entries, QString *shown) {
        HTMLExporter exporter;
        exporter.exportMaps(map);
        QStringList listed;
        QStringList chosen;
        for (const HTMLExporter::LinkedFile &file : exporter.linkedFiles()) {
            listed.append(file.path + (file.isMap ? " map" : "") + (file.inside ? " inside" : ""));
            if (tickAll)
                chosen.append(file.path);
        }
        // Neither entry is marked as inside. The hidden map is not offered here; it shows up among
        // the errors instead.
        EXPECT_EQ(listed, QStringList({diary + " map", QFileInfo(secret).canonicalFilePath()}));
        EXPECT_TRUE(exporter.errors().contains(QStringLiteral("»    ") + hidden));
        const QString archive = folder.filePath(QStringLiteral("site.zip"));
        // Both runs use the same path, so an archive left from the first could otherwise be read
        // as the result of the second.
        QFile::remove(archive);
        exporter.finishExport(chosen, archive);
        *entries = zipEntries(archive);
        // Without this the first request might still be the alert of the earlier run.
        alerts.requests.clear();
        exporter.showErrors();
        *shown = alerts.requests.isEmpty() ? QString() : alerts.requests.first().informativeText;
    };

    QList<ZipEntry> entries;
    QString shown;
    // Nothing ticked: the map is published alone, without its linked map and document.
    exportChoosing(false, &entries, &shown);
    QStringList names;
    for (const ZipEntry &entry : std::as_const(entries)) {
        names.append(entry.name);
        // The unpacked content of each entry is searched, so a text that slipped through would be
        // found under any name.
        EXPECT_FALSE(entry.data.contains("secret text") || entry.data.contains("diary note")
                     || entry.data.contains("hidden note"))
            << qPrintable(entry.name);
    }
    EXPECT_EQ(names,
              QStringList({QStringLiteral("favicon.png"), QStringLiteral("links.png"),
                           QStringLiteral("links.html")}));
    // The links are the only things on this map that could have an area, so with none ticked there
    // is not a single one.
    EXPECT_FALSE(entryNamed(entries, QStringLiteral("links.html"))->data.contains("<area"));
    EXPECT_FALSE(shown.contains(diary) || shown.contains(secret));

    // Ticked: the map's page with its note, and the document; the result names both.
    exportChoosing(true, &entries, &shown);
    names.clear();
    for (const ZipEntry &entry : std::as_const(entries))
        names.append(entry.name);
    // The ticked map adds its picture, its note and its page. Pages come last in the archive,
    // after the pictures, files and notes.
    EXPECT_EQ(names,
              QStringList({QStringLiteral("favicon.png"), QStringLiteral("links.png"),
                           QStringLiteral("files/secret.txt"), QStringLiteral("diary.png"),
                           QStringLiteral("notes/note_1.html"), QStringLiteral("links.html"),
                           QStringLiteral("diary.html")}));
    const QByteArray page = entryNamed(entries, QStringLiteral("links.html"))->data;
    // The map held full paths; in the page they have become names relative to it, so the site
    // works wherever it is unpacked.
    EXPECT_TRUE(page.contains("href=\"diary.html\""));
    EXPECT_TRUE(page.contains("href=\"files/secret.txt\""));
    EXPECT_FALSE(page.contains("hidden"));
    EXPECT_TRUE(shown.contains(diary) && shown.contains(secret));
}

// A topic inside a collapsed branch is not in the picture: it gets no area, and nothing of its
// own is published.
TEST_F(HTMLExporterTest, TopicsFoldedAwayGetNoAreas)
{
    MapFiles maps(folder.path());
    const QString file = folder.filePath(QStringLiteral("inside.txt"));
    ASSERT_TRUE(writeFile(file, "inside"));
    const QString map = maps.write(
        QStringLiteral("folded.ovmx"), [&](MindMap &map, CustomImageStore &) {
            MindMapNode *root = theme(map, QStringLiteral("Folded"));
            child(map, root, QStringLiteral("shown"))->setNote(QStringLiteral("shown note"), 1);
            MindMapNode *branch = child(map, root, QStringLiteral("branch"));
            // The inner topic has a note and a file, and a further topic with a note lies below
            // it, so the fold has to hide more than the branch's direct children.
            MindMapNode *inner = child(map, branch, QStringLiteral("inner"));
            inner->setNote(QStringLiteral("folded note"), 1);
            inner->linkToURL(file);
            child(map, inner, QStringLiteral("deeper"))->setNote(QStringLiteral("deeper note"), 1);
            branch->setCollapsed(true);
        });
    const QString archive = folder.filePath(QStringLiteral("site.zip"));
    HTMLExporter exporter;
    exporter.exportMindMap(map, archive);
    const QList<ZipEntry> entries = zipEntries(archive);
    ASSERT_EQ(exporter.mindMapFileInfos().size(), 1);
    const HtmlMindMapInfo &info = *exporter.mindMapFileInfos().first();
    // The branch is visible but has neither note nor link, so the topic "shown" is the only one
    // left with an area.
    ASSERT_EQ(info.mapItems.size(), 1);
    EXPECT_EQ(info.mapItems.first().note, QStringLiteral("shown note"));
    const QImage picture = QImage::fromData(entryNamed(entries, info.pngFileName())->data);
    EXPECT_TRUE(QRectF(QPointF(0, 0), picture.size()).contains(info.mapItems.first().bounds));
    // Notes are numbered from 1 and the shown one takes that number, so a published folded note
    // would be note_2.
    EXPECT_FALSE(entryNamed(entries, QStringLiteral("notes/note_2.html")));
    EXPECT_FALSE(entryNamed(entries, QStringLiteral("files/inside.txt")));
}

// One picture of a site's page as its page shows it.
struct PagePicture
{
    QString source;
    QRect place; // in the whole picture
    QImage image;
    // Per area of its image map: the link and the rectangle in the whole picture.
    QList<std::pair<QString, QRect>> areas;
};

// The pictures of a map's page with their places and areas, read from the page in the archive.
// The style of the box that holds tiles goes to `box`.
QList<PagePicture> pagePictures(const QList<ZipEntry> &entries, const HtmlMindMapInfo &info,
                                QString *box)
{
    // Without the page the result is an empty list, which the callers notice when they check how
    // many pictures there are.
    const ZipEntry *page = entryNamed(entries, info.htmlFileName());
    if (!page)
        return {};
    const QString html = QString::fromUtf8(page->data);
    // Takes quoted attributes as they are written, without decoding entities, which is enough for
    // sizes, styles and links that are compared with each other.
    static const QRegularExpression attributePattern(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    const auto attributes = [](const QString &tag) {
        QHash<QString, QString> values;
        for (const QRegularExpressionMatch &match : attributePattern.globalMatch(tag))
            values.insert(match.captured(1), match.captured(2));
        return values;
    };
    // Only the first div of the page is looked at. If it has no style, the box comes back empty.
    static const QRegularExpression boxPattern(QStringLiteral("<div ([^>]*)>"));
    *box = attributes(boxPattern.match(html).captured(1)).value(QStringLiteral("style"));
    // The dot has to match line breaks, as a map spans several lines, and the short match ends
    // each map at its own end tag.
    static const QRegularExpression mapPattern(QStringLiteral("<map name=\"([^\"]*)\">(.*?)</map>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    QHash<QString, QString> maps;
    for (const QRegularExpressionMatch &match : mapPattern.globalMatch(html))
        maps.insert(match.captured(1), match.captured(2));
    static const QRegularExpression imgPattern(QStringLiteral("<img ([^>]*)>"));
    static const QRegularExpression areaPattern(QStringLiteral("<area ([^>]*)>"));
    // Matches this exact style with whole pixels that are not negative; a tile placed in another
    // way is reported below.
    static const QRegularExpression placePattern(
        QStringLiteral("^position:absolute;left:(\\d+)px;top:(\\d+)px$"));
    QList<PagePicture> pictures;
    for (const QRegularExpressionMatch &match : imgPattern.globalMatch(html)) {
        const QHash<QString, QString> img = attributes(match.captured(1));
        PagePicture picture;
        picture.source = img.value(QStringLiteral("src"));
        // A picture missing from the archive stays a null image. The fixed pixel format lets tiles
        // and whole pictures be compared directly.
        if (const ZipEntry *png = entryNamed(entries, picture.source))
            picture.image = QImage::fromData(png->data).convertToFormat(QImage::Format_RGBA8888);
        // A picture without a style is the only one of its page and starts at the corner.
        QPoint origin;
        if (img.contains(QStringLiteral("style"))) {
            const QRegularExpressionMatch place = placePattern.match(img.value("style"));
            EXPECT_TRUE(place.hasMatch()) << qPrintable(img.value("style"));
            origin = QPoint(place.captured(1).toInt(), place.captured(2).toInt());
            // The page knows each tile's size before it arrives.
            EXPECT_EQ(QSize(img.value("width").toInt(), img.value("height").toInt()),
                      picture.image.size());
        }
        picture.place = QRect(origin, picture.image.size());
        const QString map = img.value(QStringLiteral("usemap"));
        if (!map.isEmpty()) {
            // The attribute refers to the map as "#name", so the first character is dropped before
            // the lookup.
            EXPECT_TRUE(maps.contains(map.mid(1))) << qPrintable(map);
            for (const QRegularExpressionMatch &found :
                 areaPattern.globalMatch(maps.value(map.mid(1)))) {
                const QHash<QString, QString> area = attributes(found.captured(1));
                const QStringList coords = area.value(QStringLiteral("coords")).split(u',');
                EXPECT_EQ(coords.size(), 4);
                // The right and bottom of an area are the first pixels outside it, while QRect
                // wants the last ones inside: "0,0,16,16" covers 0 to 15 both ways.
                const QRect rect(QPoint(coords.value(0).toInt(), coords.value(1).toInt()),
                                 QPoint(coords.value(2).toInt() - 1, coords.value(3).toInt() - 1));
                // Within its own picture, never empty.
                EXPECT_FALSE(rect.isEmpty()) << qPrintable(area.value("coords"));
                EXPECT_TRUE(QRect(QPoint(), picture.image.size()).contains(rect))
                    << qPrintable(area.value("coords"));
                // Shifted by the tile's place: an area at 10 on a tile that starts at 1000 lies at
                // 1010 in the whole picture.
                picture.areas.append({area.value(QStringLiteral("href")), rect.translated(origin)});
            }
        }
        pictures.append(picture);
    }
    return pictures;
}

// Browsers show no picture with a side much longer than 32,767 pixels: a longer map keeps a pixel
// per map point and is split into tiles shown edge to edge, each with the areas on it. Laid
// together the tiles are the map's whole picture, and the pieces of each area make the area,
// also where a tile's edge crosses it.
TEST_F(HTMLExporterTest, APictureLongerThanBrowsersShowIsSplitIntoTilesWithTheirAreas)
{
    struct Case
    {
        QPointF far; // where the second theme lies from the first
        bool browsersSide; // split at the side browsers show, else at one that cuts an area
    };
    // 40000 points are beyond 32767, so the exporter splits that map by itself, in height. The two
    // shorter maps are split, in height and in width, only because a smaller side is set.
    const Case cases[] = {{{0, 40000}, true}, {{0, 1600}, false}, {{2600, 0}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.far.x() + c.far.y());
        QTemporaryDir caseFolder;
        MapFiles maps(caseFolder.path());
        const QString map
            = maps.write(QStringLiteral("long.ovmx"), [&](MindMap &map, CustomImageStore &) {
                  MindMapNode *near = theme(map, QStringLiteral("Theme"));
                  MindMapNode *far = map.internalAddCentralTheme(QStringLiteral("Theme"));
                  // Placed from the first theme's own position, so the distance between the two is
                  // exactly that of the case.
                  far->setLocation(map.mainCentralTheme()->location() + c.far);
                  for (MindMapNode *parent : {near, far}) {
                      parent->setNote(QStringLiteral("theme"), 1);
                      for (int i = 0; i < 8; ++i)
                          child(map, parent, QStringLiteral("Topic ") + QString::number(i))
                              ->setNote(QStringLiteral("note ") + QString::number(i), 1);
                  }
              });
        // A side of 0 leaves the exporter's own limit in force. The side is part of the archive's
        // name, so the exports of one case don't overwrite each other.
        const auto exported = [&](int side, QString *box) {
            const QString archive
                = caseFolder.filePath(QString::number(side) + QStringLiteral(".zip"));
            HTMLExporter exporter;
            if (side > 0)
                exporter.setMaximumPictureSide(side);
            exporter.exportMindMap(map, archive);
            EXPECT_EQ(exporter.mindMapFileInfos().size(), 1);
            EXPECT_TRUE(exporter.errors().isEmpty()) << qPrintable(exporter.errors().join(u'\n'));
            return pagePictures(zipEntries(archive), *exporter.mindMapFileInfos().first(), box);
        };
        QString box;
        // No picture reaches this side, so this export gives the unsplit picture and areas that
        // the tiles are measured against.
        const QList<PagePicture> single = exported(INT_MAX, &box);
        ASSERT_EQ(single.size(), 1);
        const QImage whole = single.first().image;
        ASSERT_FALSE(whole.isNull());
        // Two themes with a note each, and eight topics with a note below each: 2 times 9.
        ASSERT_EQ(single.first().areas.size(), 18);
        // A pixel per map point.
        const int longest = std::max(whole.width(), whole.height());
        // The picture is longer than the distance between the themes by what surrounds them, less
        // than 1000 pixels. A picture scaled down to fit would come out shorter than the distance.
        EXPECT_GT(longest, c.far.x() + c.far.y());
        EXPECT_LT(longest, c.far.x() + c.far.y() + 1000);
        EXPECT_EQ(single.first().areas.first().second.width(), 16);

        int side = HTMLExporter::MaximumPictureSide;
        if (!c.browsersSide) {
            // The fewest tiles one of whose edges cuts an area.
            const auto cutsAnArea = [&](const QList<QRect> &tiles) {
                // An area is cut when a tile meets it without holding all of it.
                for (const auto &[href, rect] : single.first().areas) {
                    for (const QRect &tile : tiles) {
                        if (tile.intersects(rect) && !tile.contains(rect))
                            return true;
                    }
                }
                return false;
            };
            // Half the length plus one still gives two tiles: 1600 pixels at a side of 801. From
            // there the side shrinks, and the edges move, until one crosses an area; reaching 100
            // means none did.
            for (side = longest / 2 + 1; side > 100; --side) {
                if (cutsAnArea(HTMLExporter::pictureTiles(whole.size(), side)))
                    break;
            }
            ASSERT_GT(side, 100);
        }
        // The long case goes out with no side set, so it tests the limit that real exports use.
        const QList<PagePicture> tiles = exported(c.browsersSide ? 0 : side, &box);
        ASSERT_GE(tiles.size(), 2);
        // The tiles are placed absolutely, so the relative position makes them count from the box,
        // and its fixed size keeps the room they do not claim themselves.
        EXPECT_EQ(box,
                  QStringLiteral("position:relative;width:%1px;height:%2px")
                      .arg(whole.width())
                      .arg(whole.height()));
        QImage laid(whole.size(), QImage::Format_RGBA8888);
        laid.fill(Qt::transparent);
        // Pieces are gathered by their link, which counts on each area having a link of its own.
        QHash<QString, QList<QRect>> pieces;
        int cutAreas = 0;
        for (const PagePicture &tile : tiles) {
            EXPECT_LE(tile.image.width(), side);
            EXPECT_LE(tile.image.height(), side);
            QPainter painter(&laid);
            // Copies the pixels instead of blending them, so transparent parts of a tile stay as
            // they are in the whole picture.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(tile.place.topLeft(), tile.image);
            for (const auto &[href, rect] : tile.areas)
                pieces[href].append(rect);
        }
        // Edge to edge, the whole picture.
        EXPECT_TRUE(laid == whole);
        for (const auto &[href, rect] : single.first().areas) {
            const QList<QRect> parts = pieces.value(href);
            qint64 covered = 0;
            for (const QRect &part : parts) {
                EXPECT_TRUE(rect.contains(part)) << qPrintable(href);
                covered += qint64(part.width()) * part.height();
            }
            // Pieces inside the area that add up to its size: one 16 pixels wide and cut after 6
            // must come back as 6 and 10.
            EXPECT_EQ(covered, qint64(rect.width()) * rect.height()) << qPrintable(href);
            cutAreas += parts.size() > 1;
        }
        // The side was picked to cut an area, so at least one has to be in pieces. In the long
        // case the edges fall where they may.
        if (!c.browsersSide) {
            EXPECT_GT(cutAreas, 0);
        }
    }
}

TEST_F(HTMLExporterTest, TheSiteIsStagedInTheWorkingFolderWhichTheNextStartEmpties)
{
    MapFiles maps(folder.path());
    const QString plain
        = maps.write(QStringLiteral("plain.ovmx"),
                     [](MindMap &map, CustomImageStore &) { theme(map, QStringLiteral("Plain")); });
    const QString working = ExternalProvider::providerCacheRootDirectory();
    {
        HTMLExporter exporter;
        // Stops after the first step, so the site is still being staged when its place is checked.
        // The inner scope then ends that exporter before the cleanup runs.
        exporter.exportMaps(plain);
        EXPECT_TRUE(exporter.rootDirectory().startsWith(working + QLatin1Char('/')))
            << qPrintable(exporter.rootDirectory());
    }
    // What a killed export left there goes at the next start.
    const QString left = working + QStringLiteral("/site-AbC123");
    // Named like a staged site and holding a file in a subfolder, so the cleanup has to remove a
    // folder with content.
    ASSERT_TRUE(writeFile(left + QStringLiteral("/files/big.bin"), QByteArray(1000, 'x')));
    ExternalProvider::resetCleanupForTesting();
    ExternalProvider::cleanupProvidersDirectory();
    EXPECT_FALSE(QFileInfo::exists(left));
}

TEST_F(HTMLExporterTest, LinksToPagesOfAPdfPublishTheWholeFile)
{
    MapFiles maps(folder.path());
    const QString pdf = folder.filePath(QStringLiteral("docs/Guide book.pdf"));
    writeFile(pdf, "%PDF-1.4 guide");
    const QString map
        = maps.write(QStringLiteral("pages.ovmx"), [&](MindMap &map, CustomImageStore &) {
              MindMapNode *root = theme(map, QStringLiteral("Pages"));
              // The same document linked in two ways, as a path with a space and as a file URL
              // where the space is encoded. The page number has to be taken off either before the
              // file is looked for.
              child(map, root, QStringLiteral("path"))->linkToURL(pdf + QStringLiteral("#page=2"));
              child(map, root, QStringLiteral("url"))
                  ->linkToURL(QUrl::fromLocalFile(pdf).toString() + QStringLiteral("#page=3"));
          });
    const QString archive = folder.filePath(QStringLiteral("site.zip"));
    HTMLExporter exporter;
    exporter.exportMindMap(map, archive);
    EXPECT_TRUE(exporter.errors().isEmpty()) << qPrintable(exporter.errors().join(u'\n'));
    const QList<ZipEntry> entries = zipEntries(archive);
    ASSERT_TRUE(entryNamed(entries, QStringLiteral("files/Guide book.pdf")));
    EXPECT_EQ(entryNamed(entries, QStringLiteral("files/Guide book.pdf"))->data, "%PDF-1.4 guide");
    const QString page = QString::fromUtf8(entryNamed(entries, QStringLiteral("pages.html"))->data);
    // Both topics lead to the one copy. The quote right after ".pdf" shows that no page number is
    // left in the link.
    EXPECT_EQ(page.count(QStringLiteral("href=\"files/Guide%20book.pdf\"")), 2);
}

TEST_F(HTMLExporterTest, ManyErrorsAreCutAndAnUnwritableArchiveIsReported)
{
    MapFiles maps(folder.path());
    const QString map
        = maps.write(QStringLiteral("broken.ovmx"), [&](MindMap &map, CustomImageStore &) {
              MindMapNode *root = theme(map, QStringLiteral("Broken"));
              for (int i = 0; i < 15; ++i)
                  child(map, root, QString::number(i))
                      ->linkToURL(QStringLiteral("/nowhere/") + QString::number(i));
          });
    HTMLExporter exporter;
    exporter.exportMindMap(map, folder.filePath(QStringLiteral("missing/site.zip")));
    // Fifteen links to missing files with two lines each make 30, and the archive that could not
    // be written adds the last.
    EXPECT_EQ(exporter.errors().size(), 31);
    EXPECT_EQ(exporter.errors().last(), localized("share_handler_error_creating_export_store"));
    exporter.showErrors();
    ASSERT_EQ(alerts.requests.size(), 1);
    const QStringList lines = alerts.requests.first().informativeText.split(u'\n');
    EXPECT_EQ(lines.last(), QStringLiteral("[…]"));
    // Two lines stand above the list; then come 20 of the 31 errors and the mark for the cut, 23
    // in all.
    EXPECT_EQ(lines.size(), 2 + 21);
    // The exporter reports the missing folder and does not create it.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));

    // A map without links, notes or pictures: a page without an image map.
    const QString plain
        = maps.write(QStringLiteral("plain.ovmx"), [&](MindMap &map, CustomImageStore &) {
              theme(map, QStringLiteral("Plain"));
          });
    const QString archive = folder.filePath(QStringLiteral("plain.zip"));
    // A new exporter, so that the errors of the failed export do not come along.
    HTMLExporter again;
    again.exportMindMap(plain, archive);
    const QString page
        = QString::fromUtf8(entryNamed(zipEntries(archive), QStringLiteral("plain.html"))->data);
    // The tag closes right after the border, so there is no usemap pointing to a map that the page
    // lacks.
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"plain.png\" border=\"none\">")));
    EXPECT_FALSE(page.contains(QLatin1String("<map")));
    // Kept outside the scope, because the exporter that knows the path is gone when the folder is
    // looked for.
    QString root;
    {
        HTMLExporter scoped;
        scoped.exportMindMap(plain, archive);
        root = scoped.rootDirectory();
        EXPECT_TRUE(QFileInfo(root).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(root));
}
