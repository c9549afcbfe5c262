/*
 * Drives the code that turns a stored document into a working folder, search metadata, a thumbnail
 * or a PDF preview, using fixtures below extensions/ and files built on the spot. A
 * DataMindMapStorage takes the document's bytes and claims a folder through its
 * DataMindMapProvider; the folder lives as long as the storage, so many cases close storages with
 * an inner scope and then look at the disk. The thumbnail and preview cases work through a
 * provider instance shared by the whole process, which their fixture resets around each test.
 * Failing input must give an empty or null result, for previews and thumbnails together with a
 * reason. The last case switches the host program for a scope and compares what undo keeps.
 */
#include "TestSupport.h"

#include "core/formats/DataMindMapStorage.h"
#include "core/formats/MetadataImporter.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/ThumbnailProvider.h"
#include "core/styles/StyleManager.h"
#include "core/support/ZipArchive.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UndoManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// An unreadable fixture gives an empty array and no failure of its own, so a missing file shows up
// only in the checks that follow.
QByteArray fixtureBytes(const QString &name)
{
    QFile file(fixturePath(QStringLiteral("extensions/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists direct subfolders only, without plain files or hidden names. A path that does not exist
// gives an empty list too, so the checks for "nothing left" also pass once the root itself has
// been removed.
QStringList folderNames(const QString &path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

TEST(DataMindMapStorage, ClaimsFoldersOfItsOwnAndRemovesThemOnClose)
{
    QTemporaryDir root;
    DataMindMapProvider provider(root.path());
    QString first;
    {
        DataMindMapStorage a(fixtureBytes(QStringLiteral("trip.ovmx")), &provider);
        DataMindMapStorage b(fixtureBytes(QStringLiteral("trip.xml")), &provider);
        // Copied out because the storage is gone when the path is compared again after the scope.
        first = a.cacheDirectory();
        ASSERT_FALSE(first.isEmpty());
        EXPECT_NE(first, b.cacheDirectory());
        EXPECT_TRUE(a.mindMapData().contains("Summer trip"));
        // Bare XML is stored byte for byte.
        EXPECT_EQ(b.mindMapData(), fixtureBytes(QStringLiteral("trip.xml")));
        EXPECT_TRUE(QFileInfo::exists(a.cacheMindMapFileName()));
        EXPECT_EQ(a.mindMapFileUrl().toLocalFile(), a.cacheMindMapFileName());
        // Two open storages of the same trip still count as two folders, one each.
        EXPECT_EQ(folderNames(provider.providerCacheRootDirectory()).size(), 2);
    }
    EXPECT_TRUE(folderNames(provider.providerCacheRootDirectory()).isEmpty());
    // The first path is free again after both storages closed, so a new storage is given the same
    // one. Folder names are reused and must not be taken as unique over time.
    DataMindMapStorage again(fixtureBytes(QStringLiteral("trip.xml")), &provider);
    EXPECT_EQ(again.cacheDirectory(), first);
}

TEST(DataMindMapStorage, TheFoldersItMadeGoWithTheLastStorage)
{
    QTemporaryDir top;
    // The provider makes the cache root and the folders above it that are missing.
    DataMindMapProvider provider(top.filePath(QStringLiteral("home/.cache/program")));
    {
        DataMindMapStorage first(fixtureBytes(QStringLiteral("trip.xml")), &provider);
        {
            // Closes before the outer storage does, so its clean-up runs while the root is still
            // in use.
            DataMindMapStorage second(fixtureBytes(QStringLiteral("trip.xml")), &provider);
            ASSERT_FALSE(second.cacheDirectory().isEmpty());
        }
        // Another storage is still open: its folders stay.
        EXPECT_TRUE(QFileInfo::exists(first.cacheMindMapFileName()));
    }
    // Only "home" can appear in this list. A leftover .cache is hidden from QDir here, but it
    // would keep "home" alive and so still be noticed.
    EXPECT_TRUE(folderNames(top.path()).isEmpty())
        << folderNames(top.path()).join(' ').toStdString();
    // Folders above the root that were there before stay.
    ASSERT_TRUE(QDir().mkpath(top.filePath(QStringLiteral("cache"))));
    DataMindMapProvider existing(top.filePath(QStringLiteral("cache/program")));
    // An unnamed temporary: it opens and closes within this one statement, so the folders below
    // can be checked at once.
    DataMindMapStorage(fixtureBytes(QStringLiteral("trip.xml")), &existing);
    // Here "cache" existed before the provider and stays, while "program" below it was made for
    // the storage and goes.
    EXPECT_EQ(folderNames(top.path()), QStringList {QStringLiteral("cache")});
    EXPECT_TRUE(folderNames(top.filePath(QStringLiteral("cache"))).isEmpty());
}

// Claims folders straight from one provider, without storages, so that four threads compete for
// names at the same time.
TEST(DataMindMapStorage, ParallelClaimsNeverShareAFolder)
{
    QTemporaryDir root;
    DataMindMapProvider provider(root.path());
    QStringList claimed[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop goes on changing it. Each thread appends
        // to its own list, which leaves the provider as the only object they share and the lists
        // free of locking.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                claimed[t].append(provider.claimCacheDirectory());
        });
    }
    // The lists may be read only after all the threads have ended.
    for (std::thread &thread : threads)
        thread.join();
    QSet<QString> all;
    for (const QStringList &list : claimed) {
        for (const QString &path : list) {
            EXPECT_FALSE(path.isEmpty());
            all.insert(path);
        }
    }
    // 4 threads times 25 claims make 100 paths. A path handed out twice would collapse in the set
    // and give 99 or fewer.
    EXPECT_EQ(all.size(), 100);
}

TEST(DataMindMapStorage, StartUpRemovesOnlyFoldersOfEndedProcesses)
{
    QTemporaryDir root;
    const QString storages = root.filePath(QStringLiteral("storages"));
    // A process that has ended: a short-lived child's id.
    QProcess child;
    child.start(QStringLiteral("true"));
    ASSERT_TRUE(child.waitForFinished());
    // QProcess reports 0 once its process is no longer running, and then the large number is used
    // as the id.
    const qint64 endedPid = child.processId() > 0 ? child.processId() : 999999999;
    // The name carries the owner's process id, so id 4321 gives ovmx_4321_0. That id is what tells
    // a leftover from a folder still in use.
    const QString gone = storages + QStringLiteral("/ovmx_%1_0").arg(endedPid);
    const QString running
        = storages + QStringLiteral("/ovmx_%1_0").arg(QCoreApplication::applicationPid());
    // Does not follow the naming pattern, so the provider cannot tie it to a process and has to
    // leave it alone.
    const QString foreign = storages + QStringLiteral("/someone-else");
    for (const QString &path : {gone, running, foreign})
        ASSERT_TRUE(QDir().mkpath(path));
    // The three folders must exist before this line, since constructing the provider is what
    // clears the leftovers.
    DataMindMapProvider provider(root.path());
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST(DataMindMapStorage, UnpacksOnlyThePicturesTheMapAsksFor)
{
    QTemporaryDir root;
    // The root is the provider's own, and goes when it is empty: the container lies beside it.
    DataMindMapProvider provider(root.filePath(QStringLiteral("cache")));
    // Fills the whole picture with one colour, so a single pixel is enough to tell later which
    // picture was loaded.
    const auto png = [](const QColor &colour) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        return bytes;
    };
    const QString container = root.filePath(QStringLiteral("pictures.ovmx"));
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.CreateZipFile2(container));
        ASSERT_TRUE(archive.addDataToZip(fixtureBytes(QStringLiteral("trip.xml")), QDateTime(),
                                         QStringLiteral("document/mindmap.xml")));
        ASSERT_TRUE(archive.addDataToZip(png(Qt::red), QDateTime(),
                                         QStringLiteral("images/shown.png")));
        ASSERT_TRUE(archive.addDataToZip(png(Qt::blue), QDateTime(),
                                         QStringLiteral("images/unused.png")));
        // A ZIP archive's directory is written at its end, so the container can be read only after
        // it has been closed.
        ASSERT_TRUE(archive.CloseZipFile2());
    }
    QFile file(container);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Declared outside the scope so that the store outlives its storage, which is the state
    // checked at the end.
    std::shared_ptr<CustomImageStore> store;
    {
        DataMindMapStorage storage(file.readAll(), &provider);
        store = storage.imageStore();
        const QDir images(storage.cacheDirectory() + QStringLiteral("/images"));
        EXPECT_TRUE(storage.mindMapData().contains("Summer trip"));
        // Opening the storage unpacks the document but no pictures. This check has to come before
        // the first request to the store.
        EXPECT_TRUE(images.entryList(QDir::Files).isEmpty());
        // Pictures are asked for by file name without folder or suffix: "shown" leads to
        // images/shown.png, which is unpacked at this moment.
        EXPECT_EQ(store->customImageWithHash(QStringLiteral("shown")).pixelColor(4, 4),
                  QColor(Qt::red));
        EXPECT_TRUE(store->customImageWithHash(QStringLiteral("missing")).isNull());
        // One file after two requests: the missing name left nothing behind, and the picture
        // nobody asked for is still packed.
        EXPECT_EQ(images.entryList(QDir::Files), QStringList {QStringLiteral("shown.png")});
    }
    // A store kept after its storage closed finds nothing more, and nothing is left.
    EXPECT_TRUE(store->customImageWithHash(QStringLiteral("unused")).isNull());
    EXPECT_TRUE(folderNames(provider.providerCacheRootDirectory()).isEmpty());
}

// A null provider means there is no folder to claim. The map's data is still available, and a
// damaged container gives empty data instead of a failure to construct.
TEST(DataMindMapStorage, WithoutAFolderTheDocumentStaysInMemory)
{
    DataMindMapStorage storage(fixtureBytes(QStringLiteral("trip.ovmx")), nullptr);
    EXPECT_TRUE(storage.cacheDirectory().isEmpty());
    EXPECT_TRUE(storage.mindMapData().contains("Summer trip"));
    DataMindMapStorage damaged(fixtureBytes(QStringLiteral("damaged.ovmx")), nullptr);
    EXPECT_TRUE(damaged.mindMapData().isEmpty());
}

TEST(MetadataImporter, FactoryQueryAndReferenceCount)
{
    EXPECT_EQ(MetadataImporterPluginFactory(QUuid::createUuid()), nullptr);
    MetadataImporterPluginType *plugin
        = MetadataImporterPluginFactory(QUuid(QLatin1String(metadataImporterTypeID)));
    ASSERT_NE(plugin, nullptr);
    // Read while the plugin is alive, so the count includes it and must be one lower after the
    // last release.
    const int live = metadataImporterLiveInstances();
    EXPECT_EQ(plugin->referenceCount, 1u);
    EXPECT_EQ(plugin->factory, QUuid(QLatin1String(metadataImporterFactoryID)));
    // Starts as a non-null pointer so that the null found after the refused query must have been
    // written by the query.
    void *out = plugin;
    EXPECT_EQ(MetadataImporterQueryInterface(plugin, QUuid::createUuid(), &out),
              metadataImporterNoInterface);
    EXPECT_EQ(out, nullptr);
    // A successful query returns 0 and adds a reference. The count goes from 1 to 2, so two
    // releases are needed, returning 1 and then 0.
    EXPECT_EQ(MetadataImporterQueryInterface(
                  plugin, QUuid(QLatin1String(metadataImporterBaseInterfaceID)), &out),
              0);
    EXPECT_EQ(out, plugin);
    EXPECT_EQ(plugin->referenceCount, 2u);
    EXPECT_EQ(MetadataImporterPluginRelease(plugin), 1u);
    // The last release ends the plugin; the pointer must not be used after it.
    EXPECT_EQ(MetadataImporterPluginRelease(plugin), 0u);
    EXPECT_EQ(metadataImporterLiveInstances(), live - 1);
}

TEST(MetadataImporter, ReadsTitleAndTextOfNativeDocumentsOnly)
{
    const QString trip = fixturePath(QStringLiteral("extensions/trip.ovmx"));
    QVariantMap attributes;
    // The same readable file is refused because of its content type alone, and the map of
    // attributes stays empty for the next call.
    EXPECT_FALSE(GetMetadataForFile(nullptr, attributes, QStringLiteral("public.text"), trip));
    EXPECT_TRUE(attributes.isEmpty());
    ASSERT_TRUE(
        GetMetadataForFile(nullptr, attributes, QLatin1String(metadataImporterContentType), trip));
    EXPECT_EQ(attributes.value(QLatin1String(kMDItemTitle)).toString(),
              QStringLiteral("Summer trip"));
    EXPECT_TRUE(attributes.value(QLatin1String(kMDItemTextContent))
                    .toString()
                    .contains(QStringLiteral("Hotel in Lyon\n")));
    for (const char *name : {"damaged.ovmx", "bomb.ovmx", "not-a-map.ovmx"}) {
        // A new map for each file, so that an attribute written before a failure cannot go
        // unnoticed.
        QVariantMap untouched;
        EXPECT_FALSE(GetMetadataForFile(nullptr, untouched,
                                        QLatin1String(metadataImporterContentType),
                                        fixturePath(QStringLiteral("extensions/") + name)))
            << name;
        EXPECT_TRUE(untouched.isEmpty());
    }
}

// Resets the shared provider on both sides of a test, so a cache path set by one test never
// reaches the next. TearDown runs after the test's own locals are gone, its temporary folder
// included.
class ProviderTest : public ::testing::Test
{
protected:
    void SetUp() override { DataMindMapProvider::resetInstance(); }
    void TearDown() override { DataMindMapProvider::resetInstance(); }
};

// Upper and mixed case must give the same type as lower case. An extension without a format gives
// 0.
TEST_F(ProviderTest, ThumbnailFormatsByExtension)
{
    EXPECT_EQ(ThumbnailProvider::extensionToFormatType(QStringLiteral("OVMX")), 1);
    EXPECT_EQ(ThumbnailProvider::extensionToFormatType(QStringLiteral("mm")), 4);
    EXPECT_EQ(ThumbnailProvider::extensionToFormatType(QStringLiteral("Opml")), 3);
    EXPECT_EQ(ThumbnailProvider::extensionToFormatType(QStringLiteral("txt")), 0);
}

TEST_F(ProviderTest, ThumbnailsOfReadableFilesAndNoneOfOthers)
{
    QTemporaryDir cache;
    DataMindMapProvider::initDataMindMapProvider(cache.path());
    ThumbnailProvider provider;
    // Counted before any document is read: styles that come with a document must not stay in the
    // shared manager.
    const int sheets = StyleManager::styleManager().styleSheets().size();
    for (const char *name : {"trip.ovmx", "TRIP-CAPS.OVMX", "outline.opml", "hostile.ovmx"}) {
        QString reason;
        const QImage image = provider.provideThumbnail(
            fixturePath(QStringLiteral("extensions/") + name), QSize(256, 256), 2, &reason);
        // The size is multiplied by the scale: 256 at scale 2 gives 512 pixels a side. A null
        // image would have size 0 and print the reason.
        EXPECT_EQ(image.size(), QSize(512, 512)) << name << " " << reason.toStdString();
    }
    for (const char *name : {"notes.txt", "damaged.ovmx", "bomb.ovmx", "not-a-map.ovmx"}) {
        QString reason;
        EXPECT_TRUE(provider
                        .provideThumbnail(fixturePath(QStringLiteral("extensions/") + name),
                                          QSize(64, 64), 1, &reason)
                        .isNull())
            << name;
        EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_EQ(StyleManager::styleManager().styleSheets().size(), sheets);
    // Every working folder is gone, and nothing escaped the cache.
    EXPECT_TRUE(folderNames(cache.filePath(QStringLiteral("storages"))).isEmpty());
    // Looks beside the storages folder and in the system's temporary folder, both outside the
    // folder a storage unpacks into.
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QStringLiteral("escaped.png"))));
}

TEST_F(ProviderTest, ThumbnailsOfOutlinesDeeperThanTheStack)
{
    // A thread with a small stack stands in for an outline deeper than the program's stack.
    constexpr int levels = 5000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.opml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<opml version=\"2.0\"><body>");
    for (int i = 0; i < levels; ++i)
        file.write("<outline text=\"level\">");
    // All the opening tags come first and then all the closing ones, which nests the 5000 outlines
    // inside each other rather than side by side.
    for (int i = 0; i < levels; ++i)
        file.write("</outline>");
    file.write("</body></opml>");
    // Closing flushes the text to disk, since the provider opens the file by its path.
    file.close();
    ThumbnailProvider provider;
    QImage image;
    QString reason;
    std::unique_ptr<QThread> thread(QThread::create(
        [&] { image = provider.provideThumbnail(path, QSize(64, 64), 1, &reason); }));
    // Has an effect only before the thread starts.
    thread->setStackSize(1024 * 1024);
    thread->start();
    // The thread writes to locals captured by reference, so they may be read, and the thread
    // object destroyed, only after it has finished.
    thread->wait();
    EXPECT_EQ(image.size(), QSize(64, 64)) << reason.toStdString();
}

TEST_F(ProviderTest, ThumbnailsShowTheMapAsAFullyDetailedPictureDoes)
{
    ThumbnailProvider provider;
    const QString path = fixturePath(QStringLiteral("extensions/trip.ovmx"));
    MindMap map(CustomImageStore::nullImageStore());
    ASSERT_TRUE(map.readFromData(fixtureBytes(QStringLiteral("trip.xml")), QString(), 1));
    // Where the map can be read only outlines thinner than a tenth of a pixel fade; where its
    // letters are a pixel high they become bars. Everything else is as fully detailed.
    const struct
    {
        int side;
        int shades; // at most this much lighter or darker
        double changedShare; // of the pixels the map covers
    } cases[] = {{256, 16, 0.25}, {40, 80, 0.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.side);
        QString reason;
        const QImage image = provider.provideThumbnail(path, QSize(c.side, c.side), 1, &reason);
        // The picture to compare with: the same map at the same size, painted directly with the
        // high-detail flag and no frame.
        const QImage full = MindMapPainter::createThumbnailImage(
            &map, QSize(c.side, c.side), paintFlagHighResThumbnail | thumbnailOptionNoFrame);
        ASSERT_EQ(image.size(), full.size()) << reason.toStdString();
        int changed = 0;
        int shades = 0;
        int covered = 0;
        // Takes the top left pixel as the background, which relies on the map leaving that corner
        // empty.
        const QRgb background = full.pixel(0, 0);
        for (int y = 0; y < full.height(); ++y) {
            for (int x = 0; x < full.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = full.pixel(x, y);
                // Counted before equal pixels are skipped, so the total covers all of the map's
                // pixels and not only the changed ones.
                covered += b != background;
                if (a == b)
                    continue;
                ++changed;
                // Keeps the largest difference of any one channel. Colours (200, 10, 10) and (190,
                // 30, 10) differ by 20 in green, too much at side 256 but allowed at side 40.
                shades = std::max({shades, std::abs(qRed(a) - qRed(b)),
                                   std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // Guards against two blank pictures, which would agree perfectly.
        EXPECT_GT(covered, c.side);
        EXPECT_LE(shades, c.shades);
        // With 2000 covered pixels and a share of 0.25, up to 500 may differ.
        EXPECT_LE(changed, covered * c.changedShare);
    }
}

TEST_F(ProviderTest, ABusyThumbnailProviderTurnsTheRequestAway)
{
    ThumbnailProvider provider;
    // Held for the whole call below, so the request must return a null image with a reason instead
    // of waiting for its turn.
    std::lock_guard<std::mutex> busy(provider.renderingLock());
    QString reason;
    EXPECT_TRUE(provider
                    .provideThumbnail(fixturePath(QStringLiteral("extensions/trip.ovmx")),
                                      QSize(64, 64), 1, &reason)
                    .isNull());
    EXPECT_FALSE(reason.isEmpty());
}

TEST_F(ProviderTest, PreviewGivesThePdfOrTheReadError)
{
    QTemporaryDir cache;
    DataMindMapProvider::initDataMindMapProvider(cache.path());
    PreviewProvider provider;
    QByteArray pdf;
    QSizeF pageSize;
    Error error;
    ASSERT_TRUE(provider.providePreview(fixturePath(QStringLiteral("extensions/trip.ovmx")), &pdf,
                                        &pageSize, &error));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GT(pageSize.width(), 60);
    // The outline gets a thumbnail in the test above but no preview, with the same message as a
    // damaged file.
    for (const char *name : {"damaged.ovmx", "outline.opml", "not-a-map.ovmx"}) {
        Error failure;
        EXPECT_FALSE(provider.providePreview(fixturePath(QStringLiteral("extensions/") + name),
                                             &pdf, &pageSize, &failure));
        EXPECT_EQ(failure.localizedDescription(), QStringLiteral("unable to read mind map"));
    }
    EXPECT_TRUE(folderNames(cache.filePath(QStringLiteral("storages"))).isEmpty());
}

} // namespace

namespace {

// Sets the host program for one scope.
class ScopedHostProgram
{
public:
    // The initializer reads the current program before the body replaces it, which is what makes
    // nested scopes restore correctly.
    explicit ScopedHostProgram(HostProgram program)
        : m_previous(hostProgram())
    {
        setHostProgram(program);
    }
    // Runs on an early return from a failed assertion too, so later tests see the former program
    // again.
    ~ScopedHostProgram() { setHostProgram(m_previous); }

private:
    HostProgram m_previous;
};

TEST(HostProfile, ExtensionsKeepTheSimplerUndoAndAddNoGroups)
{
    for (HostProgram program : {HostProgram::Application, HostProgram::Thumbnailer}) {
        ScopedHostProgram host(program);
        const bool extension = program != HostProgram::Application;
        EXPECT_EQ(hostIsExtension(), extension);
        MindMap map(CustomImageStore::nullImageStore());
        auto undo = std::make_shared<UndoManager>();
        map.setUndoManager(undo);
        // The read-only flag makes the two hosts differ: the application records no step for such
        // a map, while the extension does.
        map.setReadOnly(true);
        map.pushStateToUndoManager(QStringLiteral("step"));
        EXPECT_EQ(undo->canUndo(), extension);
    }
}

} // namespace
