/*
 * Checks the recent-documents list against real files in a temporary store. Each test feeds a
 * DocumentURLCache through update() or through a list file written by hand, then compares the ids
 * in order, the dates and the number of change notices. A second cache built on the same folder
 * reads what the first one saved, which is how the tests prove that a change reached the disk. The
 * list file therefore has to be written before the cache under test is constructed.
 */
#include "app/storage/DocumentURLCache.h"
#include "app/storage/DocumentFileInfoCacheFiler.h"
#include "platform/foundation/NotificationCenter.h"

#include "StorageTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class DocumentURLCacheTest : public ::testing::Test
{
protected:
    DocumentURLCacheTest()
        : folder(store.root() + QStringLiteral("/list"))
    {
        QDir().mkpath(folder);
        // The observer captures this, so the destructor has to remove it. Tests note the count
        // before an action and compare it afterwards.
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(DocumentsURLCacheChangeNotification), nullptr,
            [this](const Notification &) { ++notices; });
    }
    ~DocumentURLCacheTest() override { NotificationCenter::defaultCenter().removeObserver(this); }

    QString makeFile(const QString &name)
    {
        const QString path = store.userFolder() + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, plainMapXml(name)));
        return path;
    }
    QStringList ids(const DocumentURLCache &cache) const
    {
        QStringList result;
        for (const auto &item : cache.items())
            result.append(item->mindMapId());
        return result;
    }
    // Replaces the saved list behind the cache's back; a cache constructed afterwards loads it.
    void writeList(const QByteArray &data)
    {
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/fileInfo.xml"), data));
    }

    TemporaryStore store;
    QString folder;
    int notices = 0;
};

// Adds 26 files to a list that holds 25. Each new file goes to the front, so Map 25 ends up first
// and Map 0 falls off the end, while all 26 additions give a notice.
TEST_F(DocumentURLCacheTest, ListSurvivesReloadAndKeepsTheNewest25)
{
    DocumentURLCache cache(folder);
    QStringList paths;
    for (int i = 0; i < 26; ++i)
        paths.append(makeFile(QStringLiteral("Map %1.ovmx").arg(i)));
    // A date with a fraction of a second shows whether the saved list keeps more than whole
    // seconds.
    ASSERT_TRUE(setModificationTime(paths.at(25), 1700000000, 123456789));
    for (const QString &path : paths)
        EXPECT_EQ(cache.update(path, path), path);
    EXPECT_EQ(notices, 26);

    ASSERT_EQ(cache.items().size(), 25);
    EXPECT_EQ(cache.items().first()->mindMapId(), paths.at(25));
    EXPECT_EQ(cache.indexOfMindMapId(paths.at(0)), -1) << "the oldest one is dropped";
    // The space in the pattern keeps the root element, file-cache, out of the count.
    EXPECT_EQ(readFile(cache.fileName()).count("<file "), 25);
    EXPECT_EQ(
        cache.items().first()->hashValue(),
        QString::fromLatin1(
            QCryptographicHash::hash(paths.at(25).toUtf8(), QCryptographicHash::Sha1).toHex()));

    DocumentURLCache reloaded(folder);
    EXPECT_EQ(ids(reloaded), ids(cache));
    const std::optional<FileDate> date = reloaded.items().first()->timestamp();
    ASSERT_TRUE(date.has_value());
    // The date has been through the text of the list file, so it is compared with a small
    // tolerance instead of exactly.
    EXPECT_TRUE(isEqualToDateEps(*date, *getDateOfItemAtPath(paths.at(25)), 1e-6));
}

// Two calls are told apart here. update() on a listed file leaves it in its place, while
// markAccessed() moves it to the front. Neither gives a notice, yet the new order is saved.
TEST_F(DocumentURLCacheTest, ReopeningKeepsTheOrderAndUseMovesToTheFrontQuietly)
{
    DocumentURLCache cache(folder);
    const QString first = makeFile(QStringLiteral("First.ovmx"));
    const QString second = makeFile(QStringLiteral("Second.ovmx"));
    cache.update(first, first);
    cache.update(second, second);
    const int before = notices;

    cache.update(first, first);
    EXPECT_EQ(ids(cache), QStringList({second, first}));
    cache.markAccessed(first);
    EXPECT_EQ(ids(cache), QStringList({first, second}));
    EXPECT_EQ(notices, before);
    EXPECT_EQ(ids(DocumentURLCache(folder)), QStringList({first, second})) << "saved all the same";

    // An empty id is refused with a null result, and looking one up finds nothing.
    EXPECT_TRUE(cache.update(QString(), first).isNull());
    EXPECT_EQ(cache.cacheItemById(QString()), nullptr);
}

// Walks a list in which one file is nearly unchanged, one has a new date, one is deleted and one
// has no recorded date. The walk reports the last three, drops the deleted one and leaves the
// order of the others as it was.
TEST_F(DocumentURLCacheTest, DetectsMovedDatesAndVanishedFiles)
{
    const QString kept = makeFile(QStringLiteral("Kept.ovmx"));
    const QString touched = makeFile(QStringLiteral("Touched.ovmx"));
    const QString gone = makeFile(QStringLiteral("Gone.ovmx"));
    const QString undated = makeFile(QStringLiteral("Undated.ovmx"));
    for (const QString &path : {kept, touched, gone, undated})
        ASSERT_TRUE(setModificationTime(path, 1700000000, 0));
    // An entry without a modified attribute is the way to get a listed file with no date. The
    // three updates that follow go in front of it, giving gone, touched, kept, undated.
    writeList("<file-cache><file id=\"" + undated.toUtf8() + "\"/></file-cache>");
    DocumentURLCache cache(folder);
    ASSERT_EQ(cache.items().size(), 1);
    EXPECT_FALSE(cache.items().first()->timestamp().has_value());
    for (const QString &path : {kept, touched, gone})
        cache.update(path, path);

    // A move of 0.4 s still counts as the same date and one of 0.6 s does not, so the tolerance
    // lies between the two.
    ASSERT_TRUE(setModificationTime(kept, 1700000000, 400000000));
    ASSERT_TRUE(setModificationTime(touched, 1700000000, 600000000));
    ASSERT_TRUE(QFile::remove(gone));
    const int before = notices;
    QStringList reported;
    for (const auto &item : cache.detectExternalChanges())
        reported.append(item->mindMapId());
    // Both lists are sorted because the order of the report is not part of what is checked.
    reported.sort();
    QStringList expected = {touched, gone, undated};
    expected.sort();
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(ids(cache), QStringList({touched, kept, undated}));
    EXPECT_EQ(notices, before + 1) << "one notice for the whole walk";
    // The walk also fills in the missing date. Since it records what it found, a second walk has
    // nothing to report.
    EXPECT_TRUE(cache.items().last()->timestamp().has_value());
    EXPECT_TRUE(cache.detectExternalChanges().isEmpty());
}

// A list that cannot be read as a whole gives no items, while a bad entry in a readable list costs
// that entry alone. In both cases the cache stays usable and can save again.
TEST_F(DocumentURLCacheTest, DamagedOrHostileListsLoadWhatIsSound)
{
    const QString present = makeFile(QStringLiteral("Present.ovmx"));
    const QByteArray id = present.toUtf8();
    struct Case
    {
        const char *name;
        QByteArray data;
        int items;
    };
    // Each case gives the content of the list file and the number of items expected from it. In
    // the case of the repeated ids, five entries shrink to one: a file that does not exist, a
    // relative path, an entry without an id and the second copy all fall away. The root name is
    // matched with its case, and only direct children of the root count.
    const Case cases[] = {
        {"empty file", "", 0},
        {"not XML", "\x01\x02PK garbage <<<", 0},
        {"truncated", "<file-cache><file id=\"" + id + "\"", 0},
        {"other root", "<files><file id=\"" + id + "\"/></files>", 0},
        {"root differs in case", "<File-Cache><file id=\"" + id + "\"/></File-Cache>", 0},
        {"entity expansion",
         "<!DOCTYPE file-cache [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
         "<file-cache><file id=\"&b;\"/><file id=\""
             + id + "\"/></file-cache>",
         1},
        {"vanished, relative, empty and repeated ids",
         "<file-cache><file id=\"/nowhere/x.ovmx\"/><file id=\"Present.ovmx\"/><file/>"
         "<file id=\""
             + id + "\"/><file id=\"" + id + "\"/></file-cache>",
         1},
        {"nested elements are not items",
         "<file-cache><group><file id=\"" + id + "\"/></group></file-cache>", 0},
    };
    for (const Case &c : cases) {
        writeList(c.data);
        DocumentURLCache cache(folder);
        EXPECT_EQ(cache.items().size(), c.items) << c.name;
    }

    // A bad date costs the date, not the entry. Even 1e300, a well-formed number, is turned down,
    // so being readable as a number is not enough.
    const char *badDates[] = {"nan", "inf", "-1e300", "1e300", "12abc", "", "0x10"};
    for (const char *date : badDates) {
        writeList("<file-cache><file id=\"" + id + "\" modified=\"" + date + "\"/></file-cache>");
        DocumentURLCache cache(folder);
        ASSERT_EQ(cache.items().size(), 1) << date;
        EXPECT_FALSE(cache.items().first()->timestamp().has_value()) << date;
    }

    // The next change writes a sound file again.
    writeList("not a list");
    DocumentURLCache cache(folder);
    cache.update(present, present);
    EXPECT_EQ(ids(DocumentURLCache(folder)), QStringList({present}));
}

TEST_F(DocumentURLCacheTest, ClearHistoryKeepsTheGivenIds)
{
    DocumentURLCache cache(folder);
    const QString a = makeFile(QStringLiteral("A.ovmx"));
    const QString b = makeFile(QStringLiteral("B.ovmx"));
    const QString c = makeFile(QStringLiteral("C.ovmx"));
    for (const QString &path : {a, b, c})
        cache.update(path, path);
    const int before = notices;
    // Two entries go but one notice is given, as the history is cleared in one step.
    cache.clearHistory({b});
    EXPECT_EQ(ids(cache), QStringList({b}));
    EXPECT_EQ(notices, before + 1);
    // Removing the last entry is saved too, so a new cache starts out empty.
    cache.remove(b);
    EXPECT_TRUE(DocumentURLCache(folder).items().isEmpty());
}

} // namespace

// All three files exist when the list is checked, so it is their folder and not a missing file
// that takes two of them off.
TEST_F(DocumentURLCacheTest, FilesInEitherTrashLeaveTheList)
{
    // The desktop's trash and the per-user trash of another volume.
    const QString homeTrash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Trash/files");
    const QString volumeTrash = store.userFolder() + QStringLiteral("/.Trash-")
        + QString::number(::getuid()) + QStringLiteral("/files");
    // The folder name carries a user id. With the next higher id it belongs to someone else, and
    // the map in it stays listed like any other.
    const QString otherUsers = store.userFolder() + QStringLiteral("/.Trash-")
        + QString::number(::getuid() + 1) + QStringLiteral("/files");
    DocumentURLCache cache(folder);
    QStringList paths;
    for (const QString &trash : {homeTrash, volumeTrash, otherUsers}) {
        ASSERT_TRUE(QDir().mkpath(trash));
        const QString path = trash + QStringLiteral("/Map.ovmx");
        ASSERT_TRUE(writeFile(path, plainMapXml(QStringLiteral("Map"))));
        cache.update(path, path);
        paths.append(path);
    }
    // The list is looked at after a walk, so the test does not say whether update() already turns
    // such a file away.
    cache.detectExternalChanges();
    EXPECT_EQ(ids(cache), QStringList({otherUsers + QStringLiteral("/Map.ovmx")}))
        << "only a trash of this user counts";
}
