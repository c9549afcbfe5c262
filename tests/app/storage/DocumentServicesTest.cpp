/*
 * Tests the list of opened files and what depends on it: the provider with the open storages, the
 * thumbnail files, the saved list and the editor that is told of changes. Files are identified by
 * their path, and the list runs from the most recently used to the oldest. Since one rename or
 * delete has to reach several of these places, the tests compare the list, the disk and the
 * editor's log after a call. Periodic checks run on a clock that the tests advance by hand.
 */
#include "app/storage/DocumentServices.h"

#include "core/model/MindMap.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/NotificationCenter.h"

#include "../ScriptedPresenters.h"
#include "DocumentServicesTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

using DocumentServicesTest = DocumentServicesFixture;

TEST_F(DocumentServicesTest, OpenedFileIsListedPersistedAndReloaded)
{
    const QString first = makeFile(QStringLiteral("First.ovmx"));
    const QString second = makeFile(QStringLiteral("Second.ovmx"));
    EXPECT_EQ(services->openURL(first), first);
    EXPECT_EQ(services->openURL(second), second);
    // A null path gives a null result and adds no entry to the list.
    EXPECT_TRUE(services->openURL(QString()).isNull());
    EXPECT_EQ(listedIds(), QStringList({second, first}));
    EXPECT_EQ(MindMapProviders::instance().getProviderByType(MindMapProvider::Files), provider());

    const QString list = store.root() + QStringLiteral("/documentservices-bookmarks/fileInfo.xml");
    // The list is already on disk while the services object is alive, so it does not depend on an
    // orderly shutdown.
    EXPECT_TRUE(readFile(list).contains(first.toUtf8()));

    // The old object has to go before the new one is made. Assigning make_unique directly would
    // construct the second while the first was still alive and its provider registered.
    services.reset();
    EXPECT_EQ(MindMapProviders::instance().getProviderByType(MindMapProvider::Files), nullptr);
    services = std::make_unique<DocumentServices>(&clock);
    EXPECT_EQ(listedIds(), QStringList({second, first}));
    EXPECT_EQ(services->securityScopedURLForFileId(first), first);
}

TEST_F(DocumentServicesTest, TickEveryFiveMinutesFindsOutsideChanges)
{
    const QString open = makeFile(QStringLiteral("Open.ovmx"));
    const QString listed = makeFile(QStringLiteral("Listed.ovmx"));
    services->openURL(open);
    services->openURL(listed);
    // Only one of the two files gets an open storage. The other is merely listed and has a
    // thumbnail, so one tick covers both cases.
    const std::shared_ptr<DocumentsStorage> storage = openStorage(open);
    ASSERT_TRUE(storage && storage->isOpen());
    EXPECT_FALSE(services->getThumbnailForFileId(listed).isNull());
    ASSERT_TRUE(QFileInfo::exists(thumbnailPath(listed)));

    // The contents stay the same, so a changed modification time alone has to count as an outside
    // change.
    ASSERT_TRUE(shiftModificationTime(open, 600'000'000));
    ASSERT_TRUE(shiftModificationTime(listed, 600'000'000));
    // An editor that reacts by asking again is not run into a second tick.
    editor.onChange = [this] {
        services->applicationDidBecomeActive();
    };
    // Stops one short of the interval, so that the following advance by 1 is what brings the tick.
    clock.advance(DocumentServices::ChangeDetectionInterval - 1);
    EXPECT_EQ(editor.changes, 0);
    EXPECT_TRUE(QFileInfo::exists(thumbnailPath(listed)));
    clock.advance(1);
    // Both files changed, but the editor hears of one change only: the listed file has no open
    // storage and just loses its thumbnail.
    EXPECT_EQ(editor.changes, 1);
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(listed))) << "made again on the next request";
    EXPECT_FALSE(services->getThumbnailForFileId(listed).isNull());

    // A vanished file leaves the list and its storage goes at the next tick.
    ASSERT_TRUE(QFile::remove(open));
    clock.advance(DocumentServices::ChangeDetectionInterval);
    EXPECT_EQ(listedIds(), QStringList({listed}));
    EXPECT_TRUE(editor.log.contains(QStringLiteral("dropped ") + open));
    EXPECT_TRUE(provider()->getOpenStorageFileIds().isEmpty());
    // The one pending entry is the next tick. A higher count would mean that ticks had piled up,
    // for example through the call made from onChange.
    EXPECT_EQ(clock.pendingCount(), 1);
}

TEST_F(DocumentServicesTest, ThumbnailOfAMapOpenAndUnchangedIsDrawnFromItsEditor)
{
    const QString path = makeFile(QStringLiteral("Open.ovmx"));
    services->openURL(path);
    ASSERT_TRUE(openStorage(path));
    MindMap open;
    open.newMindMap(QString(), true, QStringLiteral("Theme"));
    // The file reads as no map now: a picture can only come from the open one.
    ASSERT_TRUE(writeFile(path, QByteArrayLiteral("not a map")));

    // With asStored set, the editor offers a map that still equals its file. Null stands for a map
    // that has been changed since.
    editor.asStored = &open;
    EXPECT_FALSE(services->getThumbnailForFileId(path).isNull());
    EXPECT_TRUE(QFileInfo::exists(thumbnailPath(path)));

    // Changed in its editor, the map no longer shows the file: the file is read.
    editor.asStored = nullptr;
    // The picture stored a moment ago has to go first, as it could otherwise answer the request
    // without the file being read.
    ASSERT_TRUE(QFile::remove(thumbnailPath(path)));
    EXPECT_TRUE(services->getThumbnailForFileId(path).isNull());
}

TEST_F(DocumentServicesTest, RenameMovesTheFileListAndOpenStorage)
{
    RecordingFeedback feedback;
    const QString path = makeFile(QStringLiteral("Plan.ovmx"));
    const QString other = makeFile(QStringLiteral("Other.ovmx"));
    services->openURL(other);
    services->openURL(path);
    const std::shared_ptr<DocumentsStorage> storage = openStorage(path);
    ASSERT_TRUE(storage);

    // A commit whose write is still waiting goes to the file before it moves.
    MindMap map(storage->imageStore());
    ASSERT_TRUE(
        map.readFromData(readFile(storage->mindMapFileUrl()), QString(), ImportFormatNativeXML));
    // The file held plain XML up to here, and a commit writes a packed one. The PKZIP signature
    // checked after the rename therefore proves that the waiting write reached the file, and not
    // just that the old bytes were moved.
    ASSERT_TRUE(storage->commitMindMap(&map, nullptr));

    const QString renamed = store.userFolder() + QStringLiteral("/Renamed.ovmx");
    services->renameMindMap(path, QStringLiteral("Renamed.ovmx"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(hasPKZIPSignature(readFile(renamed)));
    EXPECT_FALSE(storage->isSaving());
    EXPECT_TRUE(QFileInfo::exists(renamed));
    // The renamed map keeps its place at the front, and the same storage object takes on the new
    // id and title.
    EXPECT_EQ(listedIds(), QStringList({renamed, other}));
    EXPECT_EQ(storage->id(), renamed);
    EXPECT_EQ(storage->title(), QStringLiteral("Renamed.ovmx"));
    EXPECT_TRUE(
        editor.log.contains(QStringLiteral("renamed ") + path + QStringLiteral(" -> ") + renamed));
    EXPECT_TRUE(feedback.items.isEmpty());

    // Names that would leave the folder or replace another file are refused and reported.
    const QByteArray otherBytes = readFile(other);
    // The first name leads out of the folder, the second belongs to an existing map and the third
    // is no file name at all.
    const QString refused[]
        = {QStringLiteral("../Escaped.ovmx"), QStringLiteral("Other.ovmx"), QStringLiteral("..")};
    int notices = 0;
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(DocumentsURLCacheChangeNotification), nullptr,
        [&notices](const Notification &) { ++notices; });
    for (const QString &name : refused) {
        services->renameMindMap(renamed, name);
        EXPECT_TRUE(QFileInfo::exists(renamed)) << name.toStdString();
    }
    // The observer's function refers to a local counter, while the notification center lives on
    // after the test, so it has to be removed here.
    NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(feedback.items.size(), 3);
    EXPECT_EQ(notices, 3) << "lists showing the edited name reload";
    // Comparing the bytes shows that the refused rename to Other.ovmx did not overwrite that map.
    EXPECT_EQ(readFile(other), otherBytes);
    EXPECT_FALSE(QFileInfo::exists(store.userFolder() + QStringLiteral("/../Escaped.ovmx")));
    EXPECT_EQ(listedIds(), QStringList({renamed, other}));
}

TEST_F(DocumentServicesTest, DeleteRemovesFileListEntryThumbnailAndStorage)
{
    const QString path = makeFile(QStringLiteral("Doomed.ovmx"));
    services->openURL(path);
    // A thumbnail is made and a storage opened beforehand, so that the deletion has one of each to
    // remove.
    ASSERT_FALSE(services->getThumbnailForFileId(path).isNull());
    const std::shared_ptr<DocumentsStorage> storage = openStorage(path);
    ASSERT_TRUE(storage);

    services->deleteMindMap(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(listedIds().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(path)));
    EXPECT_TRUE(provider()->getOpenStorageFileIds().isEmpty());
    // Comparing the whole filtered log catches a repeated message as well as a missing one.
    EXPECT_EQ(editor.log.filter(QStringLiteral("deleted ")), QStringList({"deleted " + path}));
}

TEST_F(DocumentServicesTest, CleanupDeletesOnlyStalePngFilesOfItsFolder)
{
    const QString listed = makeFile(QStringLiteral("Listed.ovmx"));
    services->openURL(listed);
    ASSERT_FALSE(services->getThumbnailForFileId(listed).isNull());
    const QString folder = QFileInfo(thumbnailPath(listed)).path();
    const QString outside = store.userFolder() + QStringLiteral("/precious.png");
    ASSERT_TRUE(writeFile(outside, "keep"));
    // Of the files set up here only this one may go: a plain PNG that belongs to no listed map.
    // The others each have one reason to stay: notes.txt has another suffix, linked.png is a link
    // to a file outside, and nested.png is a folder despite its name.
    const QString stale = folder + QStringLiteral("/0123abcd.png");
    const QString other = folder + QStringLiteral("/notes.txt");
    const QString link = folder + QStringLiteral("/linked.png");
    const QString subfolder = folder + QStringLiteral("/nested.png");
    ASSERT_TRUE(writeFile(stale, "old"));
    ASSERT_TRUE(writeFile(other, "text"));
    ASSERT_TRUE(QFile::link(outside, link));
    ASSERT_TRUE(QDir().mkpath(subfolder + QStringLiteral("/inside")));

    services->cleanupCache();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(thumbnailPath(listed)));
    EXPECT_TRUE(QFileInfo::exists(other));
    // Asks about the link itself, since QFileInfo::exists would follow it to its target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(outside), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo::exists(subfolder + QStringLiteral("/inside")));
}

TEST_F(DocumentServicesTest, MakingAMapCurrentMovesItToTheFront)
{
    const QString first = makeFile(QStringLiteral("First.ovmx"));
    const QString second = makeFile(QStringLiteral("Second.ovmx"));
    services->openURL(first);
    services->openURL(second);
    const std::shared_ptr<DocumentsStorage> storage = openStorage(first);
    int notices = 0;
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(DocumentsURLCacheChangeNotification), nullptr,
        [&notices](const Notification &) { ++notices; });

    // Another poster is not the editor.
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("AfterChangingMindMapNotification"), this);
    // The notification names the test as its poster, so the order must not change.
    EXPECT_EQ(listedIds(), QStringList({second, first}));
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("AfterChangingMindMapNotification"), &editor);
    EXPECT_EQ(listedIds(), QStringList({first, second}));
    // Moving an entry to the front posts no cache change notice.
    EXPECT_EQ(notices, 0);
    NotificationCenter::defaultCenter().removeObserver(this);

    // Closing history keeps the open map only and drops the others' thumbnails.
    services->getThumbnailForFileId(second);
    // The first map stays because its storage is still open. The second one's thumbnail was
    // requested just before, so there is a file to remove.
    services->clearHistory();
    EXPECT_EQ(listedIds(), QStringList({first}));
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(second)));
}

TEST_F(DocumentServicesTest, LinkPanelsListOnlyNativeMaps)
{
    ScriptedFilePanelPresenter panels;
    const QString map = makeFile(QStringLiteral("Target.ovmx"));
    const QString pdf = makeFile(QStringLiteral("Paper.pdf"), "%PDF-1.4");
    // The panels use up one answer per request, in this order. The empty last answer makes the
    // call return null.
    panels.answers = {{pdf}, {map}, {}};
    EXPECT_EQ(services->selectDocumentHyperLink(), pdf);
    // The PDF is returned as a link target but does not enter the list, unlike the map chosen
    // next.
    EXPECT_TRUE(listedIds().isEmpty());
    EXPECT_EQ(services->selectDocumentHyperLink(), map);
    EXPECT_EQ(listedIds(), QStringList({map}));
    EXPECT_TRUE(services->selectMindMapHyperLink().isNull());
    ASSERT_EQ(panels.requests.size(), 3);
    // Index 2 is the request made by selectMindMapHyperLink, which offers a single file filter.
    EXPECT_EQ(panels.requests.at(2).nameFilters.size(), 1);
}

} // namespace
