/*
 * Tests how maps are found by title and by text, from the folding of a single string up to a
 * watched folder index. The base fixture writes maps with a fixed modification date, and its
 * rescan fills a new cache that may take over text from the old one. A counting provider shows
 * when a file is really read and when cached text answers. The later fixture drives
 * OVSearchServices with a manual clock, so a reported file change leads to a rescan only when the
 * test advances the time.
 */
#include "app/storage/DocumentServices.h"
#include "app/storage/DocumentsProvider.h"
#include "app/storage/FileListItem.h"
#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/MindMapSearchInfo.h"
#include "app/storage/search/OVSearchServices.h"
#include "app/storage/search/SearchCacheLoader.h"
#include "platform/foundation/UserDefaults.h"

#include "StorageTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Reads maps straight from their files, as every provider of a folder does.
class ReadingProvider : public MindMapProvider
{
public:
    ReadingProvider()
        : MindMapProvider(Directory)
    { }
    QByteArray getMindMapXmlScanData(const QString &path) const override
    {
        ++reads;
        return readFile(path);
    }
    // Mutable because the count goes up inside a const override.
    mutable int reads = 0;
};

class SearchTest : public ::testing::Test
{
protected:
    SearchTest()
        : folder(store.userFolder() + QStringLiteral("/maps"))
    {
        QDir().mkpath(folder);
    }

    // Gives each map the same fixed date, so a file counts as changed only when a test moves that
    // date on purpose. The checks are EXPECT and not ASSERT, because a fatal assertion can only be
    // used in a function returning void.
    QString makeMap(const QString &relative, const QString &text)
    {
        const QString path = folder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeFile(path, plainMapXml(text)));
        EXPECT_TRUE(setModificationTime(path, 1700000000, 0));
        return path;
    }
    static QStringList titles(const QList<std::shared_ptr<MindMapSearchInfo>> &infos)
    {
        QStringList result;
        for (const auto &info : infos)
            result.append(info->title());
        // Sorted so that the comparisons don't depend on the order in which the scan met the
        // files.
        result.sort();
        return result;
    }
    // Scans the folder into a new cache that reuses the given one, as a rebuild does.
    void rescan(MindMapSearchCache &cache, bool preload)
    {
        // The old cache must stay filled while the loader runs, since it is the source of the text
        // to reuse. Its items are replaced only after the scan has finished.
        MindMapSearchCache contents(&provider);
        SearchCacheLoader loader(&contents, &cache);
        loader.setPreloadFullText(preload);
        loader.scanDirectory(folder);
        cache.replaceItems(contents);
    }

    // Must stay ahead of folder, whose initializer calls store.userFolder(); members are
    // initialised in the order of their declaration.
    TemporaryStore store;
    QString folder;
    ReadingProvider provider;
};

// Folding drops case and accents but does not spell letters out: Straße becomes straße, not
// strasse.
TEST_F(SearchTest, FoldingIgnoresCaseAndAccents)
{
    const struct
    {
        const char *text;
        const char *folded;
    } cases[] = {
        {"École", "ecole"},   {"ÉCOLE", "ecole"}, {"Ångström", "angstrom"},
        {"Straße", "straße"}, {"naïve", "naive"}, {"Plan 2", "plan 2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MindMapSearchInfo::foldForSearch(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.folded))
            << c.text;
}

TEST_F(SearchTest, FolderScanFindsOnlyVisibleRegularNativeFiles)
{
    makeMap(QStringLiteral("École.ovmx"), QStringLiteral("Lessons"));
    makeMap(QStringLiteral("nested/deeper/Deep Map.ovmx"), QStringLiteral("Roots"));
    makeMap(QStringLiteral("Plan.OVMX"), QStringLiteral("Plan"));
    makeMap(QStringLiteral(".hidden.ovmx"), QStringLiteral("Hidden"));
    makeMap(QStringLiteral(".secret/Inside.ovmx"), QStringLiteral("Secret"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/notes.txt"), "ecole"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/École.ovmx"),
                            folder + QStringLiteral("/Linked.ovmx")));
    // This link leads back to the folder that contains it, so a scan that followed it would come
    // round to the same maps again.
    ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/nested/loop")));

    MindMapSearchCache cache(&provider);
    rescan(cache, false);
    QStringList all;
    for (const auto &info : cache.items())
        all.append(info->title());
    all.sort();
    // Of the eight entries two remain. The upper-case extension, the hidden file, the file in a
    // hidden folder, the text file and both links are left out.
    EXPECT_EQ(all, QStringList({"Deep Map.ovmx", QStringLiteral("École.ovmx")}));

    EXPECT_EQ(titles(cache.getSearchMatches(QStringLiteral("ecole"), false)),
              QStringList({QStringLiteral("École.ovmx")}));
    EXPECT_EQ(titles(cache.getSearchMatches(QStringLiteral("ÉCOLE"), false)),
              QStringList({QStringLiteral("École.ovmx")}));
    EXPECT_EQ(titles(cache.getSearchMatches(QStringLiteral("deep m"), false)),
              QStringList({"Deep Map.ovmx"}));
    // An empty query finds nothing rather than everything, even with full text switched on.
    EXPECT_TRUE(cache.getSearchMatches(QString(), true).isEmpty());
    // "Lessons" is the text inside École.ovmx, not part of its title, so it must not match while
    // the second argument is false.
    EXPECT_TRUE(cache.getSearchMatches(QStringLiteral("lessons"), false).isEmpty());
    EXPECT_EQ(provider.reads, 0) << "titles need no reading";
    const auto info = cache.get(folder + QStringLiteral("/École.ovmx"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size(), quint64(QFileInfo(info->mindMapId()).size()));
    EXPECT_TRUE(info->timestamp().has_value());
}

TEST_F(SearchTest, FullTextIsReadOnceAndAgainOnlyWhenTheFileChanged)
{
    const QString lessons = makeMap(QStringLiteral("Lessons.ovmx"), QStringLiteral("Café crème"));
    const QString roots = makeMap(QStringLiteral("sub/Roots.ovmx"), QStringLiteral("Trees"));
    MindMapSearchCache cache(&provider);
    rescan(cache, true);
    // With preloading the scan itself reads both maps, before any search asks for their text.
    EXPECT_EQ(provider.reads, 2);
    EXPECT_EQ(titles(cache.getSearchMatches(QStringLiteral("CAFE CREME"), true)),
              QStringList({"Lessons.ovmx"}));
    EXPECT_TRUE(cache.getSearchMatches(QStringLiteral("cafe"), false).isEmpty());

    // The second scan builds new entries, but the dates are the same, so the text comes from the
    // old cache and the count stays at 2.
    rescan(cache, true);
    cache.getSearchMatches(QStringLiteral("trees"), true);
    EXPECT_EQ(provider.reads, 2) << "unchanged maps are not read again";

    ASSERT_TRUE(writeFile(roots, plainMapXml(QStringLiteral("Forest"))));
    ASSERT_TRUE(setModificationTime(roots, 1700000001, 0));
    // A date moved by less than a millisecond counts as unchanged.
    ASSERT_TRUE(setModificationTime(lessons, 1700000000, 500000));
    rescan(cache, true);
    // Roots moved by a whole second and is read again, 2 + 1 = 3. Lessons moved by 500000 ns, half
    // a millisecond, and keeps its text.
    EXPECT_EQ(provider.reads, 3);
    EXPECT_EQ(titles(cache.getSearchMatches(QStringLiteral("forest"), true)),
              QStringList({"Roots.ovmx"}));
    EXPECT_TRUE(cache.getSearchMatches(QStringLiteral("trees"), true).isEmpty());

    // A rescan replaces the whole content, so a map that is gone from the folder also leaves the
    // cache.
    ASSERT_TRUE(QFile::remove(roots));
    rescan(cache, true);
    EXPECT_EQ(cache.items().size(), 1);
}

TEST_F(SearchTest, UnreadableOrUnavailableMapsMatchByTitleOnly)
{
    const QString broken = folder + QStringLiteral("/Broken.ovmx");
    // The bytes open with the ZIP signature but no archive follows, so the file can be read while
    // no text can be got from it.
    ASSERT_TRUE(writeFile(broken, "PK\x03\x04 not really a zip"));
    const QString cloud = makeMap(QStringLiteral("Cloud.ovmx"), QStringLiteral("Far away"));
    MindMapSearchCache cache(&provider);
    rescan(cache, false);
    // Has to happen before the first full-text search: the scan ran without preloading, so no text
    // of this map is held yet.
    cache.get(cloud)->setAvailable(false);
    EXPECT_TRUE(cache.getSearchMatches(QStringLiteral("far"), true).isEmpty());
    EXPECT_EQ(titles(cache.getSearchMatches(QStringLiteral("broken"), true)),
              QStringList({"Broken.ovmx"}));
    EXPECT_EQ(provider.reads, 1) << "only the available map is read, and only once";
    // A failed attempt is remembered too; otherwise each further search would read the broken file
    // again.
    cache.getSearchMatches(QStringLiteral("nothing"), true);
    EXPECT_EQ(provider.reads, 1);
}

TEST_F(SearchTest, RecentDocumentsKeepTheTextOfUnchangedFiles)
{
    DocumentServices services;
    const QString first = makeMap(QStringLiteral("First.ovmx"), QStringLiteral("Alpha"));
    const QString second = makeMap(QStringLiteral("Second.ovmx"), QStringLiteral("Beta"));
    services.openURL(first);
    services.openURL(second);
    // Hides the fixture's counting provider of the same name. Here fullText() having a value shows
    // whether the text was kept.
    DocumentsProvider *provider = services.provider();
    std::shared_ptr<MindMapSearchCache> cache = provider->buildSearchCache();
    ASSERT_EQ(cache->items().size(), 2);
    EXPECT_EQ(titles(cache->getSearchMatches(QStringLiteral("alpha"), true)),
              QStringList({"First.ovmx"}));
    // The search for "alpha" had to look into both maps, so the text of the one that didn't match
    // is loaded as well.
    ASSERT_TRUE(cache->get(second)->fullText().has_value());

    ASSERT_TRUE(setModificationTime(second, 1700000005, 0));
    // The rebuild returns the same cache object, so the pointer held here sees the result: the
    // first map keeps its text, while the second, dated five seconds later, has lost it.
    EXPECT_EQ(provider->buildSearchCache(), cache);
    EXPECT_TRUE(cache->get(first)->fullText().has_value());
    EXPECT_FALSE(cache->get(second)->fullText().has_value());
    // The provider lets go of the cache; the object itself lives on through this test's shared
    // pointer.
    provider->dropSearchCache();
    EXPECT_FALSE(provider->searchCache());
}

class SearchServicesTest : public SearchTest
{
protected:
    // The defaults are shared by the whole process, so a folder list left there would be seen by
    // the next test. This body runs before the base fixture removes the temporary store.
    ~SearchServicesTest() override
    {
        UserDefaults::standardUserDefaults().setObject(
            QVariant(), QLatin1String(OVSearchServices::SearchDirectoriesKey));
    }
    // Lets the file watcher deliver until the clock holds the coalesced change.
    bool waitForChange()
    {
        QElapsedTimer timer;
        timer.start();
        // The watcher reports in real time while the delay after it runs on the manual clock.
        // Events are therefore processed for up to five seconds until a callback is pending.
        while (clock.pendingCount() == 0 && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (clock.pendingCount() == 0)
            return false;
        // Advancing by the full delay makes the pending change due; without it the index would
        // stay as it was.
        clock.advance(OVSearchServices::ChangeDelay);
        return true;
    }
    static QStringList names(const QList<FileListItem> &items)
    {
        QStringList result;
        for (const FileListItem &item : items)
            result.append(item.fileName());
        result.sort();
        return result;
    }

    ManualClock clock;
};

TEST_F(SearchServicesTest, FolderListIsStoredAsPathsAndReadFromBookmarks)
{
    UserDefaults::standardUserDefaults().setObject(
        QVariantList({folder, QVariant(folder.toUtf8()), QStringLiteral("relative/x"), 7}),
        QLatin1String(OVSearchServices::SearchDirectoriesKey));
    OVSearchServices services(&clock);
    // The path and its UTF-8 bytes both give the folder, and the repeat is kept. The relative path
    // and the number are dropped.
    EXPECT_EQ(services.searchDirectoryURLs(), QStringList({folder, folder}));
    services.setSearchDirectoryURLs({folder});
    EXPECT_EQ(UserDefaults::standardUserDefaults().arrayForKey(
                  QLatin1String(OVSearchServices::SearchDirectoriesKey)),
              QVariantList({folder}));
}

TEST_F(SearchServicesTest, TypingSearchesTheIndexAndOnlyAReportedChangeRescans)
{
    const QString path = makeMap(QStringLiteral("a/Garden.ovmx"), QStringLiteral("Tomatoes"));
    OVSearchServices services(&clock);
    services.setSearchDirectoryURLs({folder});
    QList<FileListItem> matches;
    services.getSearchMatches(QStringLiteral("tomato"), matches);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches.first().path(), path);
    EXPECT_EQ(matches.first().type(), FileListItem::NativeMap);
    EXPECT_EQ(matches.first().size(), quint64(QFileInfo(path).size()));
    // The counter is static and carries on from earlier tests, so only differences from this value
    // mean anything.
    const quint64 loads = MindMapSearchInfo::fullTextLoadCount();
    for (const char *typed : {"t", "to", "tom", "toma"}) {
        matches.clear();
        services.getSearchMatches(QString::fromLatin1(typed), matches);
        EXPECT_EQ(names(matches), QStringList({"Garden.ovmx"})) << typed;
    }
    // One scan serves the first search and the four typed prefixes, each of which occurs in
    // "Tomatoes" while the title has no "tom".
    EXPECT_EQ(services.scanCount(), 1u);
    EXPECT_EQ(MindMapSearchInfo::fullTextLoadCount(), loads);

    makeMap(QStringLiteral("a/Orchard.ovmx"), QStringLiteral("Apples and tomatoes"));
    ASSERT_TRUE(waitForChange());
    matches.clear();
    services.getSearchMatches(QStringLiteral("TOMATOES"), matches);
    EXPECT_EQ(names(matches), QStringList({"Garden.ovmx", "Orchard.ovmx"}));
    EXPECT_EQ(services.scanCount(), 2u);
    EXPECT_EQ(MindMapSearchInfo::fullTextLoadCount(), loads + 1) << "only the new map is read";
}

} // namespace
