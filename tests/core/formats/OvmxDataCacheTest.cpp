/*
 * Drives the working copy of a document through open, commit and pack, and compares the containers
 * that come out with what went in. Opening unpacks a container or bare XML into a cache folder,
 * committing writes a map and optional slides there, and getOvmxData packs the folder again;
 * states() tells which parts are present. The fixture supplies a small map, its slides and a
 * container with one used and one unused picture. Further cases cover worker commits, hostile or
 * damaged containers, links, pictures written late, error reports and undo states that share data
 * with a save.
 */
#include "core/formats/OvmxDataCache.h"

#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/SlidesFiler.h"
#include "core/model/DocumentInformation.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/PictureUtils.h"
#include "core/support/ZipArchive.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include "ZipFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString usedHash = QStringLiteral("1111111111111111111111111111111111111111");
const QString unusedHash = QStringLiteral("2222222222222222222222222222222222222222");

// A file that cannot be opened reads as empty, so callers compare with contents that are not
// empty; a missing file then fails the comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure, not just a failed open.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Sorting makes the comparisons independent of the order in which pictures were packed.
QStringList sortedEntries(const QByteArray &container)
{
    const std::unique_ptr<OvmxArchiveReader> reader = OvmxArchiveReader::createWithData(container);
    QStringList files = reader->files();
    files.sort();
    return files;
}

// The temporary reader lives until the end of the statement, long enough for extractFile to return
// its bytes.
QByteArray packedEntry(const QByteArray &container, const QString &name)
{
    return OvmxArchiveReader::createWithData(container)->extractFile(name);
}

// Hidden and System are included so that dot files and, on Unix, dangling links show up too; a
// stray leftover would otherwise escape the comparisons.
QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Builds a theme that uses one custom picture, a child with an icon name and one slide on the
// theme. The members depend on each other in declaration order: the cache path comes from root,
// the map takes the store and the slides point to the map, so reordering them would use members
// before they are built.
class OvmxDataCacheTest : public ::testing::Test
{
protected:
    OvmxDataCacheTest()
        : cacheDirectory(root.filePath(QStringLiteral("caches/1")))
        , store(std::make_shared<CustomImageStore>())
        , map(store)
        , slides(&map)
    {
        MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {});
        theme->setGuid(QStringLiteral("theme"));
        theme->setText(QStringLiteral("Theme"), 1);
        theme->setEmbeddedImageName(usedHash);
        MindMapNode *child = map.addMindMapNodeAsChild(theme, {});
        child->setText(QStringLiteral("Child"), 1);
        // A built-in icon name rather than a picture hash; after a commit it must not turn up
        // among the hashes to pack.
        child->setEmbeddedImageName(QStringLiteral(".orvella-icon"));
        map.rethinkCentralThemes();
        // The slide names its topic by the guid given to the theme above.
        slides.add()->setStateGuids({QStringLiteral("theme")}, {}, {});
    }

    // The XML goes in as given, so a test can compare it byte for byte later. Both pictures are
    // put in each time; the map refers to the first alone, which shows whether a commit drops the
    // second. Their contents are plain words, not real PNG data, and serve for comparing bytes.
    QByteArray container(const QByteArray &mindMapXml, bool withSlides)
    {
        QList<QPair<QString, QByteArray>> entries = {
            {QStringLiteral("document/mindmap.xml"), mindMapXml},
            {QStringLiteral("images/") + usedHash + QStringLiteral(".png"), QByteArray("used")},
            {QStringLiteral("images/") + unusedHash + QStringLiteral(".png"), QByteArray("unused")},
        };
        if (withSlides)
            entries.append(
                {QStringLiteral("document/slides.xml"), SlidesFiler::slidesData(&slides)});
        return zipped(entries);
    }

    // Declared first and so destroyed last; its destructor removes the temporary folder with the
    // caches in it.
    QTemporaryDir root;
    QString cacheDirectory;
    std::shared_ptr<CustomImageStore> store;
    MindMap map;
    MapSlides slides;
};

} // namespace

TEST_F(OvmxDataCacheTest, OpensCommitsAndPacksTheSameDocumentAgain)
{
    // Written before anything is opened, as the reference that both the reopened and the committed
    // map must match byte for byte.
    const QByteArray xml = OvmxMindMapWriter::writeMindMap(&map);
    ASSERT_FALSE(xml.isEmpty());
    OvmxDataCache cache(cacheDirectory);
    EXPECT_EQ(cache.getOvmxData(), QByteArray());

    ASSERT_TRUE(cache.open(container(xml, true)));
    EXPECT_EQ(cache.states(),
              OvmxDataCacheMindMapState | OvmxDataCacheSlidesState | OvmxDataCacheImagesState);
    EXPECT_EQ(folderEntries(cacheDirectory),
              (QStringList {QStringLiteral("images"), QStringLiteral("mindmap.xml"),
                            QStringLiteral("slides.xml")}));
    EXPECT_EQ(cache.getMindMapXMLData(), xml);
    EXPECT_EQ(readFile(cache.imageStore()->customImageFilePath(usedHash)), "used");
    // No value means that no commit has told yet which pictures are used, which differs from an
    // empty set.
    EXPECT_FALSE(cache.imageHashes().has_value());

    // Before a commit every picture of the store is packed.
    const QByteArray reopened = cache.getOvmxData();
    EXPECT_EQ(
        sortedEntries(reopened),
        (QStringList {QStringLiteral("document/mindmap.xml"), QStringLiteral("document/slides.xml"),
                      QStringLiteral("images/") + usedHash + QStringLiteral(".png"),
                      QStringLiteral("images/") + unusedHash + QStringLiteral(".png")}));
    EXPECT_EQ(packedEntry(reopened, QStringLiteral("document/mindmap.xml")), xml);

    // After a commit only what the map refers to, without clip art and without the slides of
    // the earlier open.
    map.documentInformation()->setLoadedGuid(map.documentInformation()->guid());
    ASSERT_TRUE(cache.commitMindMap(&map, nullptr));
    // Passing null for the slides clears their state, although the opened container had some.
    EXPECT_EQ(cache.states(), OvmxDataCacheMindMapState | OvmxDataCacheImagesState);
    EXPECT_EQ(cache.imageHashes(), QSet<QString> {usedHash});
    const QByteArray committed = cache.getOvmxData();
    // The unused picture is left out because packing now follows the hashes of the commit.
    EXPECT_EQ(sortedEntries(committed),
              (QStringList {QStringLiteral("document/mindmap.xml"),
                            QStringLiteral("images/") + usedHash + QStringLiteral(".png")}));
    EXPECT_EQ(packedEntry(committed, QStringLiteral("document/mindmap.xml")), xml);
    EXPECT_EQ(cache.getMindMapExportData(), committed);

    ASSERT_TRUE(cache.commitMindMap(&map, &slides));
    // The mask tests the slides bit alone, whatever other states are set.
    EXPECT_EQ(cache.states() & OvmxDataCacheSlidesState, OvmxDataCacheSlidesState);
    EXPECT_EQ(packedEntry(cache.getOvmxData(), QStringLiteral("document/slides.xml")),
              SlidesFiler::slidesData(&slides));
}

// Two caches in sibling folders open the same container and commit the same map, one here and one
// on the worker. The results are compared entry by entry, not as whole archives. The loop runs
// once without and once with slides.
TEST_F(OvmxDataCacheTest, ACommitPackedOnTheWorkerIsTheContainerOfACommitHere)
{
    const QByteArray xml = OvmxMindMapWriter::writeMindMap(&map);
    map.documentInformation()->setLoadedGuid(map.documentInformation()->guid());
    // The cast gives both list elements one type; a bare nullptr next to &slides would leave the
    // list without a common type to deduce.
    for (MapSlides *withSlides : {static_cast<MapSlides *>(nullptr), &slides}) {
        OvmxDataCache here(cacheDirectory + QStringLiteral("-here"));
        OvmxDataCache worker(cacheDirectory);
        for (OvmxDataCache *cache : {&here, &worker})
            ASSERT_TRUE(cache->open(container(xml, true)));
        ASSERT_TRUE(here.commitMindMap(&map, withSlides));
        const QByteArray expected = here.getOvmxData();

        QByteArray packed;
        // Starts as a set error, so a null one afterwards proves that the callback ran and
        // reported success.
        Error failure(QStringLiteral("unset"), 1);
        ASSERT_TRUE(worker.commitMindMapInBackground(
            &map, withSlides, [&](const QByteArray &container, const Error &error) {
                packed = container;
                failure = error;
            }));
        // Every other call waits for the worker first.
        EXPECT_EQ(worker.states(), here.states());
        EXPECT_TRUE(failure.isNull());
        EXPECT_FALSE(worker.isCommittingInBackground());
        EXPECT_EQ(sortedEntries(packed), sortedEntries(expected));
        for (const QString &entry : sortedEntries(expected))
            EXPECT_EQ(packedEntry(packed, entry), packedEntry(expected, entry))
                << entry.toStdString();
        EXPECT_EQ(worker.getMindMapXMLData(), xml);
    }
}

// Two topics name one picture, in upper and in lower case, while the file exists under the upper
// case name. The commit reports both spellings, the container holds a single entry in lower case,
// and the reopened store finds the picture by either spelling.
TEST_F(OvmxDataCacheTest, AHashInBothCasesIsPackedOnceAndReopensWithThePicture)
{
    const QString lower = QStringLiteral("abcdef0123456789abcdef0123456789abcdef01");
    const QString upper = lower.toUpper();
    // A real PNG is needed here, since the end of the test decodes the picture and checks its 8 by
    // 6 size.
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    OvmxDataCache cache(cacheDirectory);
    ASSERT_TRUE(cache.open(container(OvmxMindMapWriter::writeMindMap(&map), false)));
    // Put into the store after the open, so the picture is known from its file and not from the
    // container.
    ASSERT_TRUE(writeFile(cache.imageStore()->customImageFilePath(upper), png));
    MindMapNode *theme = map.mainCentralTheme();
    theme->setEmbeddedImageName(upper);
    map.addMindMapNodeAsChild(theme, {})->setEmbeddedImageName(lower);
    map.documentInformation()->setLoadedGuid(map.documentInformation()->guid());
    ASSERT_TRUE(cache.commitMindMap(&map, nullptr));
    EXPECT_EQ(cache.imageHashes(), (QSet<QString> {upper, lower}));
    Error error;
    const QByteArray saved = cache.getOvmxData(&error);
    // The two spellings must not make one of them count as a missing picture.
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(sortedEntries(saved),
              (QStringList {QStringLiteral("document/mindmap.xml"),
                            QStringLiteral("images/") + lower + QStringLiteral(".png")}));

    OvmxDataCache reopened(root.filePath(QStringLiteral("caches/2")));
    ASSERT_TRUE(reopened.open(saved));
    for (const QString &hash : {upper, lower})
        EXPECT_EQ(reopened.imageStore()->customImageWithHash(hash, false).size(), QSize(8, 6));
}

TEST_F(OvmxDataCacheTest, BareXmlCreatesOnlyTheMapDocument)
{
    OvmxDataCache cache(cacheDirectory);
    // Null and empty data are both refused, and the cache stays usable for the open below.
    EXPECT_FALSE(cache.open(QByteArray()));
    EXPECT_FALSE(cache.open(QByteArray("")));
    // This picture does not come with the XML. Opening bare XML leaves it in place, and with no
    // commit yet the whole store is packed, so it appears in the container although the images
    // state is not set.
    ASSERT_TRUE(writeFile(cache.imageStore()->customImageFilePath(usedHash), "png"));

    const QByteArray xml("<orvella-mindmaps><mindmap/></orvella-mindmaps>");
    ASSERT_TRUE(cache.open(xml));
    EXPECT_EQ(cache.states(), OvmxDataCacheMindMapState);
    EXPECT_EQ(folderEntries(cacheDirectory),
              (QStringList {QStringLiteral("images"), QStringLiteral("mindmap.xml")}));
    const QByteArray packed = cache.getOvmxData();
    EXPECT_EQ(sortedEntries(packed),
              (QStringList {QStringLiteral("document/mindmap.xml"),
                            QStringLiteral("images/") + usedHash + QStringLiteral(".png")}));
    EXPECT_EQ(packedEntry(packed, QStringLiteral("document/mindmap.xml")), xml);
}

// The container has a proper map document among names that must not be unpacked. From caches/1,
// the entry ../escaped.txt would land in caches, and so would images/../../escaped.png; the others
// try an absolute path, a subfolder, a picture named by a dot, and a top-level mindmap.xml that
// could shadow the document.
TEST_F(OvmxDataCacheTest, UnpacksOnlyTheNamesOfTheContainer)
{
    const QByteArray hostile = zipped({
        {QStringLiteral("document/mindmap.xml"), QByteArray("<orvella-mindmaps/>")},
        {QStringLiteral("../escaped.txt"), QByteArray("x")},
        {QStringLiteral("images/../../escaped.png"), QByteArray("x")},
        {QStringLiteral("images/..png"), QByteArray("x")},
        {QStringLiteral("images/sub/deeper.png"), QByteArray("x")},
        {QStringLiteral("/absolute.txt"), QByteArray("x")},
        {QStringLiteral("mindmap.xml"), QByteArray("shadow")},
        {QStringLiteral("notes.txt"), QByteArray("x")},
    });
    OvmxDataCache cache(cacheDirectory);
    // Foreign names do not make the open fail; they are passed over.
    ASSERT_TRUE(cache.open(hostile));
    EXPECT_EQ(cache.getMindMapXMLData(), "<orvella-mindmaps/>");
    EXPECT_EQ(folderEntries(cacheDirectory),
              (QStringList {QStringLiteral("images"), QStringLiteral("mindmap.xml")}));
    EXPECT_TRUE(folderEntries(cache.imageStore()->imagesDirectory()).isEmpty());
    // Looks one level above the cache folder, where the names with dots would have ended up.
    EXPECT_EQ(folderEntries(root.filePath(QStringLiteral("caches"))),
              QStringList {QStringLiteral("1")});
}

TEST_F(OvmxDataCacheTest, DamagedContainerLeavesNothingBehind)
{
    const QByteArray good = container(OvmxMindMapWriter::writeMindMap(&map), true);
    QByteArray truncated = good;
    truncated.truncate(good.size() / 2);
    // Three kinds of damage: a container cut in half, which loses the ZIP directory at its end;
    // the ZIP signature followed by 300 junk bytes; and an intact ZIP without a map document.
    const QByteArray damaged[] = {
        truncated,
        QByteArray("PK\x03\x04", 4) + QByteArray(300, '\x7f'),
        zipped({{QStringLiteral("document/other.xml"), QByteArray("<x/>")}}),
    };
    for (const QByteArray &data : damaged) {
        OvmxDataCache cache(cacheDirectory);
        // A good open comes first, so there are files of an earlier document that the damaged one
        // has to clear away.
        ASSERT_TRUE(cache.open(good));
        // The result is true even for damaged containers; a caller learns from the empty states,
        // or from the null data, that there is no document.
        EXPECT_TRUE(cache.open(data));
        EXPECT_EQ(cache.states(), 0u);
        EXPECT_FALSE(QFileInfo::exists(cache.cacheMindMapFileName()));
        EXPECT_FALSE(QFileInfo::exists(cache.cacheSlidesFileName()));
        EXPECT_TRUE(cache.getMindMapXMLData().isNull());
        EXPECT_TRUE(cache.getOvmxData().isNull());
    }
}

TEST_F(OvmxDataCacheTest, NeverWritesOrPacksThroughLinks)
{
    const QString outside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString outsideFile = outside + QStringLiteral("/secret.txt");
    ASSERT_TRUE(writeFile(outsideFile, "secret"));
    // The folder is made by hand before a cache exists, so that the constructor meets the link
    // planted below.
    ASSERT_TRUE(QDir().mkpath(cacheDirectory));
    // A linked picture folder is replaced by a real one.
    ASSERT_TRUE(QFile::link(outside, cacheDirectory + QStringLiteral("/images")));
    {
        OvmxDataCache cache(cacheDirectory);
        const QString images = cache.imageStore()->imagesDirectory();
        EXPECT_FALSE(QFileInfo(images).isSymLink());
        EXPECT_TRUE(QFileInfo(images).isDir());

        // The link sits where the map document is written. Writing through it would overwrite the
        // outside file, so it has to be replaced by a file of its own.
        ASSERT_TRUE(QFile::link(outsideFile, cache.cacheMindMapFileName()));
        ASSERT_TRUE(cache.open(QByteArray("<orvella-mindmaps/>")));
        EXPECT_FALSE(QFileInfo(cache.cacheMindMapFileName()).isSymLink());
        EXPECT_EQ(readFile(outsideFile), "secret");

        // The name is a valid picture hash, so it is the link itself that must keep the outside
        // file from being packed.
        ASSERT_TRUE(QFile::link(outsideFile, cache.imageStore()->customImageFilePath(unusedHash)));
        EXPECT_EQ(sortedEntries(cache.getOvmxData()),
                  QStringList {QStringLiteral("document/mindmap.xml")});

        // Release deletes links, never what they point to.
        ASSERT_TRUE(QFile::link(outside, cacheDirectory + QStringLiteral("/foreign-link")));
        ASSERT_TRUE(writeFile(cacheDirectory + QStringLiteral("/foreign.txt"), "x"));
    }
    // Destroying the cache removes its whole folder, including the foreign file and link that it
    // did not create.
    EXPECT_FALSE(QFileInfo::exists(cacheDirectory));
    EXPECT_EQ(readFile(outsideFile), "secret");
}

// An open leaves its pictures' files to be written while the map is read: their pictures are
// kept at once, whoever looks at the folder or a file finds every file whole, and pictures whose
// file could not be written are forgotten again.
TEST_F(OvmxDataCacheTest, PicturesWrittenWhileTheMapIsReadAreWholeForWhoeverLooks)
{
    QList<QPair<QString, QByteArray>> entries = {
        {QStringLiteral("document/mindmap.xml"), OvmxMindMapWriter::writeMindMap(&map)}};
    QHash<QString, QByteArray> pictures;
    for (int index = 0; index < 300; ++index) {
        // Colours repeat after 256 pictures: index 256 has the (0, 255, 0) of index 0, but it is
        // 24 + 256 % 7 = 28 wide instead of 24. So no two pictures are alike, and a mixed-up file
        // would be noticed.
        QImage picture(24 + index % 7, 16, QImage::Format_ARGB32);
        picture.fill(qRgba(index % 256, 255 - index % 256, (index * 7) % 256, 255));
        // Pads the index to the 40 characters of a hash: 7 becomes 39 zeros and a 7.
        const QString hash = QString::number(index).rightJustified(40, QLatin1Char('0'));
        pictures.insert(hash, rgbaPngData(picture));
        entries.append({QStringLiteral("images/") + hash + QStringLiteral(".png"),
                        pictures.value(hash)});
    }
    const QByteArray packed = zipped(entries);
    {
        OvmxDataCache cache(cacheDirectory);
        ASSERT_TRUE(cache.open(packed));
        CustomImageStore *opened = cache.imageStore().get();
        // Memory is asked before the folder, so the pictures must be there whether or not their
        // files have been written yet.
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
            EXPECT_TRUE(opened->customImageCache().contains(it.key()));
        EXPECT_EQ(opened->imageHashes().size(), pictures.size());
        // Each path handed out must lead to the complete file. ASSERT stops at the first wrong one
        // instead of reporting up to 300.
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
            ASSERT_EQ(readFile(opened->customImageFilePath(it.key())), it.value());
    }
    const QString blocked = root.filePath(QStringLiteral("caches/2"));
    OvmxDataCache cache(blocked);
    // A file where the pictures' folder should be: no picture can be written.
    const QString images = QDir(blocked).filePath(QStringLiteral("images"));
    // The folder is swapped for a file after the constructor, which sets up a real one, and before
    // the open that would write into it.
    ASSERT_TRUE(QDir(images).removeRecursively());
    ASSERT_TRUE(writeFile(images, "in the way"));
    // Pictures that cannot be written do not make the open fail.
    ASSERT_TRUE(cache.open(packed));
    CustomImageStore *opened = cache.imageStore().get();
    // The folder is looked at first here, in contrast to the block above: whether a write failed
    // is known once the writing has ended, and then memory must have dropped the pictures too.
    EXPECT_TRUE(opened->imageHashes().isEmpty());
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        EXPECT_FALSE(opened->customImageCache().contains(it.key()));
}

TEST_F(OvmxDataCacheTest, FailuresSayWhyAndMissingPicturesAreReported)
{
    const QByteArray xml = OvmxMindMapWriter::writeMindMap(&map);
    OvmxDataCache cache(cacheDirectory);
    Error nothingCommitted;
    // Nothing has been opened or committed, so the data is null and the error is set.
    EXPECT_TRUE(cache.getOvmxData(&nothingCommitted).isNull());
    EXPECT_FALSE(nothingCommitted.isNull());

    ASSERT_TRUE(cache.open(container(xml, false)));
    map.documentInformation()->setLoadedGuid(map.documentInformation()->guid());
    ASSERT_TRUE(cache.commitMindMap(&map, nullptr));

    // The picture the map uses was removed from under the working copy: the map is still saved,
    // and the save names the picture.
    ASSERT_TRUE(QFile::remove(cache.imageStore()->customImageFilePath(usedHash)));
    Error missing;
    // Data and error are both set here. A caller must judge failure by null data, as an error
    // alone can mean a save with pictures missing.
    const QByteArray saved = cache.getOvmxData(&missing);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(sortedEntries(saved), QStringList {QStringLiteral("document/mindmap.xml")});
    EXPECT_EQ(missing.code(), OvmxDataCacheMissingImagesError);
    EXPECT_EQ(missing.localizedDescription(), localized("save_missing_images_error"));
    EXPECT_TRUE(missing.localizedFailureReason().contains(usedHash));
    EXPECT_EQ(cache.unwrittenImageHashes(), QStringList {usedHash});

    // A working copy whose folder went away cannot take the map, and says why.
    QDir(cacheDirectory).removeRecursively();
    // The folder is gone at this point; the error must name mindmap.xml as the file that could not
    // be written and give a reason.
    Error unwritable;
    EXPECT_FALSE(cache.commitMindMap(&map, nullptr, &unwritable));
    EXPECT_EQ(unwritable.localizedDescription(),
              localizedFormat(QStringLiteral("file_write_error"), {QStringLiteral("mindmap.xml")}));
    EXPECT_FALSE(unwritable.localizedFailureReason().isEmpty());
}

// Undo states and saves are interleaved with edits, and each result is compared with a fresh
// writeMindMap of the same moment. Data shared between them must be neither stale in a later state
// nor changed in an earlier one.
TEST_F(OvmxDataCacheTest, CommitsBetweenUndoStatesSaveTheMapAsItIsAndKeepTheStatesWhole)
{
    // Enough topics for several runs of shared pieces.
    MindMapNode *theme = map.centralThemes().constFirst().get();
    // With the two topics of the fixture the map has 3002, so the positions 10 to 2500 used below
    // exist.
    for (int i = 0; i < 3000; ++i)
        map.addMindMapNodeAsChild(theme, {})->setText(QStringLiteral("Topic %1").arg(i), 1);
    map.documentInformation()->setLoadedGuid(map.documentInformation()->guid());
    // Edits a topic by its position in nodes(), which lets the test touch places far apart in the
    // document.
    const auto rename = [this](qsizetype index, const QString &text) {
        map.nodes().at(index)->setText(text, 1);
    };
    OvmxDataCache cache(cacheDirectory);
    ASSERT_TRUE(cache.open(container(OvmxMindMapWriter::writeMindMap(&map), false)));

    // A command's state, then its change; the save comes before the next command's state.
    const MindMapUndoState before = OvmxMindMapWriter::captureUndoState(&map);
    // A full copy taken before the rename, kept to check at the end that the state was not
    // altered.
    const QByteArray beforeDocument = OvmxMindMapWriter::writeMindMap(&map);
    rename(1500, QStringLiteral("Renamed before the save"));
    QByteArray packed;
    ASSERT_TRUE(cache.commitMindMapInBackground(
        &map, nullptr, [&](const QByteArray &container, const Error &) { packed = container; }));
    // The callback fills packed, so the wait has to come before the comparison.
    cache.waitForBackgroundCommit();
    EXPECT_EQ(packedEntry(packed, QStringLiteral("document/mindmap.xml")),
              OvmxMindMapWriter::writeMindMap(&map));

    // The change the save wrote is in the next state too, and so is one made after it.
    rename(10, QStringLiteral("Renamed after the save"));
    const MindMapUndoState next = OvmxMindMapWriter::captureUndoState(&map);
    // Includes both renames, the one already saved and the one after it; a piece reused from
    // before either would differ here.
    EXPECT_EQ(next.bytes(), OvmxMindMapWriter::writeMindMap(&map));
    // The first state still gives the old document after two renames and a save.
    EXPECT_EQ(before.bytes(), beforeDocument);

    // Removes a topic as well as renaming one, so that the number of topics changes too, and
    // commits without the worker this time.
    map.removeMindMapNode(map.nodes().at(2000).get());
    rename(2500, QStringLiteral("Renamed once more"));
    ASSERT_TRUE(cache.commitMindMap(&map, nullptr));
    EXPECT_EQ(cache.getMindMapXMLData(), OvmxMindMapWriter::writeMindMap(&map));
    // A state captured after the direct commit must be as complete as one after a worker commit.
    EXPECT_EQ(OvmxMindMapWriter::captureUndoState(&map).bytes(),
              OvmxMindMapWriter::writeMindMap(&map));
}
