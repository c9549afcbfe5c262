/*
 * Tests a provider for the maps below a folder: which paths it owns, when it watches them, how it
 * reports changes, and how renames, moves and searches keep up. Two kinds of time are involved.
 * Watcher events arrive in real time through the event loop, while the provider's delay runs on a
 * manual clock that the tests advance. A test of an outside change therefore writes a file, waits
 * until the watcher has put something on the clock, advances by ChangeDelay and then looks at the
 * observer.
 */
#include "app/storage/DirectoryProvider.h"

#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/MindMapSearchInfo.h"
#include "core/formats/MindMapProviders.h"

#include "StorageTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class CountingObserver : public DirectoryProviderObserver
{
public:
    void directoryContentsChanged() override { ++changes; }
    int changes = 0;
};

class RecordingStorageDelegate : public MindMapStorageDelegate
{
public:
    void externallyChanged(MindMapStorage *) override { ++changes; }
    void dropStorage(MindMapStorage *) override { ++drops; }
    int changes = 0;
    int drops = 0;
};

// Each test starts with the folders Maps/Work/Old in a temporary store and a provider on Maps that
// uses the manual clock.
class DirectoryProviderTest : public ::testing::Test
{
protected:
    DirectoryProviderTest()
        : root(store.userFolder() + QStringLiteral("/Maps"))
    {
        QDir().mkpath(root + QStringLiteral("/Work/Old"));
        provider = std::make_shared<DirectoryProvider>(root, QStringLiteral("guid-1"), &clock);
    }

    // The file's base name goes into its contents, so maps differ in their bytes and a test can
    // tell whether one has replaced another.
    QString makeMap(const QString &relative)
    {
        const QString path = root + QLatin1Char('/') + relative;
        EXPECT_TRUE(writeFile(path, plainMapXml(QFileInfo(path).baseName())));
        return path;
    }
    // Runs the event loop until something is pending on the manual clock, or gives up after five
    // real seconds and returns false. It returns at once if anything is pending already, so
    // earlier work has to be run off by advancing the clock first.
    bool waitForWatcher()
    {
        QElapsedTimer timer;
        timer.start();
        while (clock.pendingCount() == 0 && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return clock.pendingCount() > 0;
    }

    // The order of these members matters. The root is built from the store, and the provider,
    // declared last, is released first, while the clock it points to still exists.
    TemporaryStore store;
    ManualClock clock;
    QString root;
    std::shared_ptr<DirectoryProvider> provider;
};

TEST_F(DirectoryProviderTest, PathsBelongToTheLongestRegisteredRoot)
{
    auto maps = std::make_shared<DirectoryProvider>(QStringLiteral("/A/Maps"), QStringLiteral("1"));
    auto work
        = std::make_shared<DirectoryProvider>(QStringLiteral("/A/Maps/Work"), QStringLiteral("2"));
    auto twin = std::make_shared<DirectoryProvider>(QStringLiteral("/A/Maps"), QStringLiteral("3"));
    auto empty = std::make_shared<DirectoryProvider>(QString(), QStringLiteral("4"));
    // The provider with an empty root is registered first and must not catch paths of the others.
    // Maps and twin share a root, and the one registered earlier is returned.
    for (const auto &each : {empty, maps, work, twin})
        MindMapProviders::instance().registerProvider(each);
    EXPECT_EQ(DirectoryProvider::directoryProviderForPath(QStringLiteral("/A/Maps/Work/x.ovmx")),
              work.get());
    // Roots are compared as leading text: "/A/MapsOld/y.ovmx" begins with "/A/Maps".
    EXPECT_EQ(DirectoryProvider::directoryProviderForPath(QStringLiteral("/A/MapsOld/y.ovmx")),
              maps.get());
    EXPECT_EQ(DirectoryProvider::directoryProviderForPath(QStringLiteral("/B/z.ovmx")), nullptr);
    EXPECT_EQ(work->id(), QStringLiteral("2"));
    EXPECT_EQ(DirectoryProvider::getProviderCustomIcon(7), QString());
    EXPECT_FALSE(work->iconImage().isNull());
    EXPECT_TRUE((DirectoryProviderProps {QStringLiteral("T"), QStringLiteral("/A"), 0}.isValid()));
    EXPECT_FALSE((DirectoryProviderProps {QString(), QStringLiteral("/A"), 0}.isValid()));
}

TEST_F(DirectoryProviderTest, ABurstOfChangesGivesOneValidationAfterTheDelay)
{
    const QString path = makeMap(QStringLiteral("Doomed.ovmx"));
    std::shared_ptr<MindMapStorage> storage = provider->createStorage(path);
    ASSERT_TRUE(storage);
    RecordingStorageDelegate delegate;
    storage->setDelegate(&delegate);
    storage->open();
    CountingObserver observer;
    provider->setObserver(&observer);
    ASSERT_TRUE(QFile::remove(path));

    // Each change starts the delay anew. The last one comes at 0.0475, so the report is due at
    // 0.0475 plus ChangeDelay. The next two advances reach 0.04 and then 0.06 plus ChangeDelay,
    // one just before and one just after it. A delay counted from the first change would already
    // have run out at the first check.
    for (int i = 0; i < 20; ++i) {
        provider->dispatchChange();
        clock.advance(0.0025);
    }
    clock.advance(DirectoryProvider::ChangeDelay - 0.01);
    EXPECT_EQ(observer.changes, 0);
    // The file is gone by now, but its storage stays until the delayed validation finds that out.
    EXPECT_EQ(provider->storages().size(), 1);
    clock.advance(0.02);
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(delegate.drops, 1) << "the vanished file's storage is disposed";
    EXPECT_TRUE(provider->storages().isEmpty());
    clock.advance(1.0);
    EXPECT_EQ(observer.changes, 1);
    // The observer is a local and the provider belongs to the fixture, so it is detached before it
    // goes out of scope.
    provider->setObserver(nullptr);
}

TEST_F(DirectoryProviderTest, WatchesWhileShownOrOpenAndReportsOutsideChanges)
{
    EXPECT_FALSE(provider->presenterRegistered());
    EXPECT_TRUE(provider->watchedPaths().isEmpty());
    const QString path = makeMap(QStringLiteral("Work/Plan.ovmx"));
    {
        // An existing storage is enough to start the watch, even before it is opened, and
        // disposing of it ends the watch. The watched set holds the map's file and also folders
        // without a map, such as Work/Old.
        std::shared_ptr<MindMapStorage> storage = provider->createStorage(path);
        ASSERT_TRUE(storage);
        EXPECT_TRUE(provider->presenterRegistered());
        EXPECT_TRUE(provider->watchedPaths().contains(path));
        EXPECT_TRUE(provider->watchedPaths().contains(root + QStringLiteral("/Work/Old")));
        storage->dispose();
    }
    EXPECT_FALSE(provider->presenterRegistered());
    EXPECT_TRUE(provider->watchedPaths().isEmpty());

    CountingObserver observer;
    provider->setObserver(&observer);
    // With no storage left, the watch now rests on the observer and the shown folder. The new map
    // is placed one level deeper, in Work/Old, to show that subfolders count.
    provider->setShownPath(root + QStringLiteral("/Work"));
    EXPECT_TRUE(provider->presenterRegistered());
    makeMap(QStringLiteral("Work/Old/New.ovmx"));
    ASSERT_TRUE(waitForWatcher());
    // Every event the write caused is delivered before the delay runs out.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // This also runs off what is pending, so that the next waitForWatcher waits for a new event.
    clock.advance(DirectoryProvider::ChangeDelay);
    EXPECT_EQ(observer.changes, 1);

    // A folder made later is followed as well.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Later")));
    ASSERT_TRUE(waitForWatcher());
    clock.advance(DirectoryProvider::ChangeDelay);
    EXPECT_TRUE(provider->watchedPaths().contains(root + QStringLiteral("/Later")));
    provider->setObserver(nullptr);
    // The shown path is still set, but without an observer or an open storage nothing is watched.
    EXPECT_FALSE(provider->presenterRegistered());
}

TEST_F(DirectoryProviderTest, RenameAndMoveRefuseUnsafeTargetsAndKeepOpenMapsFollowing)
{
    const QString plan = makeMap(QStringLiteral("Plan.ovmx"));
    const QString other = makeMap(QStringLiteral("Other.ovmx"));
    const QString work = root + QStringLiteral("/Work");
    // Refused names are one already taken, one with a separator, the two dot names and the empty
    // one.
    for (const QString &name : {QStringLiteral("Other.ovmx"), QStringLiteral("a/b.ovmx"),
                                QStringLiteral(".."), QStringLiteral("."), QString()})
        EXPECT_FALSE(provider->renamePath(plan, false, name)) << name.toStdString();
    // A folder cannot move into its own subfolder or onto itself, a map cannot leave the
    // provider's root, and the root itself cannot be renamed.
    EXPECT_FALSE(provider->movePath(work, true, work + QStringLiteral("/Old")));
    EXPECT_FALSE(provider->movePath(work, true, work));
    EXPECT_FALSE(provider->movePath(plan, false, store.userFolder()));
    EXPECT_FALSE(provider->renamePath(root, true, QStringLiteral("Elsewhere")));
    EXPECT_EQ(readFile(other), plainMapXml(QStringLiteral("Other")));
    EXPECT_TRUE(QFileInfo::exists(plan));

    // One storage object goes through all three steps and only its id changes. The last step
    // renames a folder two levels above the map, turning Work/Old/Plan 2.ovmx into Done/Old/Plan
    // 2.ovmx.
    std::shared_ptr<MindMapStorage> storage = provider->createStorage(plan);
    ASSERT_TRUE(provider->renamePath(plan, false, QStringLiteral("Plan 2.ovmx")));
    EXPECT_EQ(storage->id(), root + QStringLiteral("/Plan 2.ovmx"));
    ASSERT_TRUE(provider->movePath(storage->id(), false, work + QStringLiteral("/Old")));
    EXPECT_EQ(storage->id(), work + QStringLiteral("/Old/Plan 2.ovmx"));
    ASSERT_TRUE(provider->renamePath(work, true, QStringLiteral("Done")));
    EXPECT_EQ(storage->id(), root + QStringLiteral("/Done/Old/Plan 2.ovmx"));
    EXPECT_TRUE(QFileInfo::exists(storage->id()));
    storage->dispose();
}

TEST_F(DirectoryProviderTest, RenamingTheOpenMapIsReportedAndNoOutsideChangeIsLost)
{
    const QString plan = makeMap(QStringLiteral("Work/Plan.ovmx"));
    std::shared_ptr<MindMapStorage> storage = provider->createStorage(plan);
    CountingObserver observer;
    provider->setObserver(&observer);
    provider->setShownPath(root + QStringLiteral("/Work"));

    // Renaming the open map changes what is watched; the list still hears of it.
    ASSERT_TRUE(provider->renamePath(plan, false, QStringLiteral("Plan 2.ovmx")));
    // Checked before the test runs the event loop again, so the report does not depend on a
    // watcher event getting through.
    EXPECT_GT(clock.pendingCount(), 0);
    clock.advance(DirectoryProvider::ChangeDelay);
    EXPECT_EQ(observer.changes, 1);
    EXPECT_TRUE(provider->watchedPaths().contains(storage->id()));
    EXPECT_FALSE(provider->watchedPaths().contains(plan));

    // A change another program made just before the watched set changed is still reported.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Late events of the rename are delivered and run off here, so that the count taken next is
    // settled.
    clock.advance(DirectoryProvider::ChangeDelay);
    const int before = observer.changes;
    makeMap(QStringLiteral("Work/Other.ovmx"));
    // The watched set changes before the event loop has run, when the news of Other.ovmx has not
    // been delivered yet.
    provider->setShownPath(root);
    ASSERT_TRUE(waitForWatcher());
    clock.advance(DirectoryProvider::ChangeDelay);
    EXPECT_EQ(observer.changes, before + 1);
    provider->setObserver(nullptr);
    storage->dispose();
}

TEST_F(DirectoryProviderTest, SearchScansAgainOnlyAfterAReportedChange)
{
    makeMap(QStringLiteral("Work/Garden.ovmx"));
    CountingObserver observer;
    provider->setObserver(&observer);
    std::shared_ptr<MindMapSearchCache> cache = provider->buildSearchCache();
    EXPECT_EQ(cache->getSearchMatches(QStringLiteral("garden"), true).size(), 1);
    // Without a reported change the same cache is handed out and the scan count stays at 1.
    EXPECT_EQ(provider->buildSearchCache(), cache);
    EXPECT_EQ(provider->scanCount(), 1u);

    makeMap(QStringLiteral("Work/Old/Gardening.ovmx"));
    ASSERT_TRUE(waitForWatcher());
    // The new file alone does not cause a scan. The change has to be reported first, and the next
    // buildSearchCache then scans.
    clock.advance(DirectoryProvider::ChangeDelay);
    provider->buildSearchCache();
    EXPECT_EQ(provider->scanCount(), 2u);
    // The pointer from the first call sees the new results, so a holder of the cache need not
    // fetch it again. Garden and Gardening both match.
    EXPECT_EQ(cache->getSearchMatches(QStringLiteral("garden"), false).size(), 2);
    provider->setObserver(nullptr);
}

} // namespace
