/*
 * Follows a map file through DocumentsStorage and its provider: opening, committing, outside
 * changes, failures and media. Opening puts the map's XML into a working folder, from which the
 * tests read it. A commit returns before the file is written; the write waits in a queue that
 * outlives the storage and runs with the event loop or on a flush. Many tests therefore check the
 * state twice, before and after that moment. The fake editor from the fixture records what the
 * storage and the provider tell it.
 */
#include "app/storage/DocumentsStorage.h"

#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxDataCache.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Localized.h"

#include "../ScriptedPresenters.h"
#include "DocumentServicesTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

using DocumentsStorageTest = DocumentServicesFixture;

// A container of the map, with one slide when asked.
QByteArray container(const QString &text, bool withSlide)
{
    QTemporaryDir folder;
    OvmxDataCache cache(folder.filePath(QStringLiteral("work")));
    MindMap map(cache.imageStore());
    EXPECT_TRUE(map.readFromData(plainMapXml(text), QString(), ImportFormatNativeXML));
    MapSlides slides(&map);
    if (withSlide)
        slides.add();
    EXPECT_TRUE(cache.commitMindMap(&map, &slides));
    return cache.getOvmxData();
}

TEST_F(DocumentsStorageTest, OpensAndCommitsANativeFileInPlace)
{
    const QString path = makeFile(QStringLiteral("Plan.ovmx"));
    const QByteArray before = readFile(path);
    const QString id = services->openURL(path);
    const std::shared_ptr<DocumentsStorage> storage = openStorage(id);
    ASSERT_TRUE(storage && storage->isOpen());
    EXPECT_TRUE(storage->timeStamp().has_value());
    EXPECT_EQ(storage->title(), QStringLiteral("Plan.ovmx"));

    // The map shares the storage's image store, as a map open in the editor would.
    MindMap map(storage->imageStore());
    ASSERT_TRUE(
        map.readFromData(readFile(storage->mindMapFileUrl()), QString(), ImportFormatNativeXML));
    MapSlides slides(&map);
    ASSERT_TRUE(storage->commitMindMap(&map, &slides));
    // A successful commit means that the write is queued, not done, and isSaving() stays true
    // until it has run.
    EXPECT_TRUE(storage->isSaving());
    EXPECT_EQ(storage->getMindMapExportData(), before) << "the write has not run yet";
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(id))) << "the file does not show the map yet";

    // Running the queue writes the file and, after it, the thumbnail, so the picture in the list
    // goes with what is on disk.
    QCoreApplication::processEvents();
    EXPECT_FALSE(storage->isSaving());
    EXPECT_TRUE(QFileInfo::exists(thumbnailPath(id)));
    const QByteArray after = readFile(path);
    // The file began as bare XML and becomes an archive under the same path with the first save.
    ASSERT_TRUE(hasPKZIPSignature(after));
    const std::unique_ptr<OvmxArchiveReader> reader = OvmxArchiveReader::createWithData(after);
    EXPECT_TRUE(reader->extractMindMapDocument().contains("Plan.ovmx"));
    // An empty set of slides leaves no slides file in the archive.
    EXPECT_FALSE(reader->files().contains(QStringLiteral("document/slides.xml")));
    // Its own write is no outside change.
    storage->detectExternalChanges();
    EXPECT_EQ(editor.changes, 0);

    // Another version of the file without slides does not keep the slides of the last read.
    ASSERT_TRUE(writeFile(path, container(QStringLiteral("With slide"), true)));
    storage->reopen();
    // This check gives the later one its meaning: the slides file was there after the first reopen
    // and is gone after the second.
    EXPECT_TRUE(QFileInfo::exists(storage->getSlidesFileUrl()));
    ASSERT_TRUE(writeFile(path, container(QStringLiteral("No slide"), false)));
    storage->reopen();
    EXPECT_TRUE(readFile(storage->mindMapFileUrl()).contains("No slide"));
    EXPECT_FALSE(QFileInfo::exists(storage->getSlidesFileUrl()));

    // The path is fetched while the storage is open, since closing deletes the folder.
    const QString working = storage->cacheDirectory();
    storage->close();
    EXPECT_FALSE(QFileInfo::exists(working));
}

TEST_F(DocumentsStorageTest, AFileThatIsNotOrdinaryOrTooLargeSaysWhyItGaveNoMap)
{
    // A file of the system that says it is empty and never ends, and a sparse file over the cap.
    const QString system = makeFile(QStringLiteral("System.ovmx"));
    ASSERT_TRUE(QFile::remove(system));
    // The link gives the system file an ordinary map name in the user's folder, so the name alone
    // does not show that it is unusual.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), system));
    const QString huge = makeFile(QStringLiteral("Huge.ovmx"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The size is 100 GiB, or 107374182400 bytes.
        ASSERT_TRUE(file.resize(qint64(100) << 30));
    }
    const struct
    {
        QString path;
        const char *reasonKey; // its text up to the first placeholder
    } cases[] = {
        {system, "error_not_a_regular_file"},
        {huge, "error_file_too_large_for_limit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::shared_ptr<DocumentsStorage> storage = openStorage(services->openURL(c.path));
        ASSERT_TRUE(storage);
        // The reason has values filled in where the localized text has %@, so just the part before
        // the first one is compared. For a text such as "A %@ B" the reason has to start with "A
        // ".
        EXPECT_TRUE(storage->openFailureReason().startsWith(
            localized(c.reasonKey).section(QStringLiteral("%@"), 0, 0)))
            << storage->openFailureReason().toStdString();
    }
    // A file that reads well has nothing to say.
    const std::shared_ptr<DocumentsStorage> plan
        = openStorage(services->openURL(makeFile(QStringLiteral("Plan.ovmx"))));
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->openFailureReason().isEmpty());
}

// Switching maps or quitting can destroy a storage while its commit still waits. The queued write
// has to hold all it needs by itself, and a flush has to carry it out without the event loop.
TEST_F(DocumentsStorageTest, CommitsOfALeftStorageAreWrittenBeforeQuitting)
{
    const QString path = makeFile(QStringLiteral("Left.ovmx"));
    std::shared_ptr<DocumentsStorage> storage = openStorage(path);
    ASSERT_TRUE(storage);
    MindMap map(storage->imageStore());
    ASSERT_TRUE(
        map.readFromData(readFile(storage->mindMapFileUrl()), QString(), ImportFormatNativeXML));
    // Slides are optional in a commit; null stands for a map without them.
    ASSERT_TRUE(storage->commitMindMap(&map, nullptr));
    // The editor moves on at once, as when switching maps or quitting.
    storage->dispose();
    storage.reset();
    ASSERT_TRUE(DocumentsStorage::hasPendingWrites());
    DocumentsStorage::flushPendingWrites();
    EXPECT_FALSE(DocumentsStorage::hasPendingWrites());
    EXPECT_TRUE(hasPKZIPSignature(readFile(path)));
}

// A save that fails still has to end, or the storage would stay in the saving state. The user gets
// one message, and whatever took the file's place is left as it is.
TEST_F(DocumentsStorageTest, AFailedWriteIsShownAndEndsTheSave)
{
    // Set up before the write runs, so that it receives the message about the failure.
    RecordingFeedback feedback;
    const QString path = makeFile(QStringLiteral("Blocked.ovmx"));
    const std::shared_ptr<DocumentsStorage> storage = openStorage(path);
    ASSERT_TRUE(storage);
    MindMap map(storage->imageStore());
    ASSERT_TRUE(
        map.readFromData(readFile(storage->mindMapFileUrl()), QString(), ImportFormatNativeXML));
    ASSERT_TRUE(storage->commitMindMap(&map, nullptr));
    // A folder took the file's place before the write ran.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    DocumentsStorage::flushPendingWrites();
    EXPECT_FALSE(storage->isSaving());
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The list shows what the file holds, not the map that never reached it.
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(path)));
    ASSERT_EQ(feedback.items.size(), 1);
    EXPECT_EQ(feedback.items.first()->title(), localized("gdrive_file_save_error"));
}

// Below a millisecond a moved date is taken for the same one: 500'000 ns is 0.5 ms and stays
// quiet, while 1'000'000 ns is exactly 1 ms and is told.
TEST_F(DocumentsStorageTest, OutsideChangesOfAMillisecondOrMoreAreTold)
{
    const struct
    {
        qint64 nanoseconds;
        int told;
    } cases[] = {{500'000, 0}, {1'000'000, 1}, {500'000'000, 1}};
    for (const auto &c : cases) {
        const QString path = makeFile(QStringLiteral("Touched.ovmx"));
        // The date is fixed before the storage opens, so the shift below is measured from a known
        // whole second.
        ASSERT_TRUE(setModificationTime(path, 1700000000, 0));
        const std::shared_ptr<DocumentsStorage> storage = openStorage(path);
        ASSERT_TRUE(storage);
        editor.changes = 0;
        ASSERT_TRUE(shiftModificationTime(path, c.nanoseconds));
        provider()->validateOpenStorages();
        EXPECT_EQ(editor.changes, c.told) << c.nanoseconds;
        // Each round uses the same path, so its storage is let go before the next one opens the
        // file again.
        storage->dispose();
    }
}

// A missing file still gives a storage object. That it could not be read shows in its state: not
// open, no date and no map in the working folder.
TEST_F(DocumentsStorageTest, UnreadableFileLeavesTheStorageClosed)
{
    const QString missing = store.userFolder() + QStringLiteral("/Missing.ovmx");
    const std::shared_ptr<DocumentsStorage> storage = openStorage(missing);
    ASSERT_TRUE(storage);
    EXPECT_FALSE(storage->isOpen());
    EXPECT_FALSE(storage->timeStamp().has_value());
    EXPECT_FALSE(QFileInfo::exists(storage->mindMapFileUrl()));
}

TEST_F(DocumentsStorageTest, ProviderAnswersIdsAndOpensOnlyExistingFiles)
{
    // Null and empty ids are both invalid, while "x" is accepted although no such file exists:
    // validity says nothing about the file.
    EXPECT_FALSE(provider()->isValidMapId(QString()));
    EXPECT_FALSE(provider()->isValidMapId(QStringLiteral("")));
    EXPECT_TRUE(provider()->isValidMapId(QStringLiteral("x")));
    EXPECT_EQ(provider()->createStorage(QString()), nullptr);
    EXPECT_EQ(provider()->id(), QStringLiteral("Files"));

    ScriptedAlertPresenter alerts;
    const QString path = makeFile(QStringLiteral("Linked.ovmx"));
    provider()->asyncOpenStorage(path, {{QStringLiteral("guid"), QStringLiteral("G1")}}, QString());
    // The editor gets the value stored under guid, not the whole map, as a QVariant holding a map
    // would give an empty string in the log.
    EXPECT_EQ(editor.log, QStringList({QStringLiteral("open ") + path + QStringLiteral(" G1")}));
    EXPECT_TRUE(alerts.requests.isEmpty());

    const QString missing = store.userFolder() + QStringLiteral("/Gone.ovmx");
    // Opening a missing file ends in one alert whose text closes with the path on a line of its
    // own.
    provider()->asyncOpenStorage(missing, {}, QString());
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.endsWith(QLatin1Char('\n') + missing));
    // An empty link is answered with an alert as well, bringing the count to two.
    provider()->openCloudLink(QString());
    EXPECT_EQ(alerts.requests.size(), 2);
}

// The picture already lies in the map's folder under the wanted name, so the copy is numbered and
// becomes "Photo (1).jpg" instead of replacing it.
TEST_F(DocumentsStorageTest, MediaLandsBesideTheMapUnderAFreeName)
{
    const QString path = makeFile(QStringLiteral("Plan.ovmx"));
    const QString picture = makeFile(QStringLiteral("Photo.jpg"), "jpeg bytes");
    const std::shared_ptr<DocumentsStorage> storage = openStorage(path);
    ASSERT_TRUE(storage);
    const QString target
        = provider()->uploadMediaFromPath(picture, QStringLiteral("Photo.jpg"), storage.get());
    EXPECT_EQ(target, store.userFolder() + QStringLiteral("/Photo (1).jpg"));
    EXPECT_EQ(readFile(target), QByteArray("jpeg bytes"));
    // A name that leads out of the map's folder gives a null result.
    EXPECT_TRUE(provider()
                    ->uploadMediaFromPath(picture, QStringLiteral("../Photo.jpg"), storage.get())
                    .isNull());
}

} // namespace
