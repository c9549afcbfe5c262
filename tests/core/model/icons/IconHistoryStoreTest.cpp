/*
 * Checks the list of recently picked icons, which holds at most 36 entries with the newest first.
 * A pick that changes the list saves it as XML and sends a notification, and a fresh instance
 * reads the file back. The tests therefore pick icons or write a file by hand, reset the instance
 * and compare the names and providers it then reports. Loading by itself must neither notify nor
 * rewrite the file.
 */
#include "core/model/icons/IconHistoryStore.h"

#include "core/model/icons/IconProvider.h"
#include "core/support/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class IconHistoryStoreTest : public ::testing::Test
{
protected:
    // Paths are reset first because the file to remove is found through them. The store is reset
    // before the test's first instance() call, so it starts with no history.
    void SetUp() override
    {
        AppPaths::resetInstance();
        QFile::remove(IconHistoryStore::historyFilePath());
        IconHistoryStore::resetInstance();
        NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(IconHistoryStoreChangedNotification), nullptr,
            [this](const Notification &) { ++notifications; });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        QFile::remove(IconHistoryStore::historyFilePath());
        IconHistoryStore::resetInstance();
        AppPaths::resetInstance();
    }

    // A failed ASSERT leaves just this helper, not the calling test. The file is closed on return,
    // so a store created afterwards sees all the data.
    static void writeHistoryFile(const QByteArray &data)
    {
        QFile file(IconHistoryStore::historyFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // A missing file and an empty one both give an empty array; a test that must tell them apart
    // asks QFile::exists().
    static QByteArray historyFile()
    {
        QFile file(IconHistoryStore::historyFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList names(const IconHistoryStore &store)
    {
        QStringList result;
        for (const std::shared_ptr<IconHistoryEntry> &item : store.items())
            result.append(item->name());
        return result;
    }

    int notifications = 0;
};

TEST_F(IconHistoryStoreTest, SmallAndLargeStockVariantsAreOneEntry)
{
    IconHistoryStore &store = IconHistoryStore::instance();
    const std::shared_ptr<IconProvider> stock = getStockIconProvider();
    store.iconPicked(stock, QStringLiteral("ic8_48_ok"));
    store.iconPicked(stock, QStringLiteral("ic8_48_star"));
    // The same name from another provider is a separate entry.
    store.iconPicked(getEmojiIconProvider(), QStringLiteral("ic8_48_ok"));
    ASSERT_EQ(names(store), QStringList({"ic8_48_ok", "ic8_48_star", "ic8_48_ok"}));

    // The large variant matches the oldest entry, the stock "ic8_48_ok". That entry moves to the
    // front and keeps its small name, so the list stays at three.
    store.iconPicked(stock, QStringLiteral("ic8_96_ok"));

    EXPECT_EQ(names(store), QStringList({"ic8_48_ok", "ic8_48_ok", "ic8_48_star"}));
    EXPECT_EQ(store.items().at(0)->provider(), stock);
    EXPECT_EQ(store.items().at(1)->provider(), getEmojiIconProvider());
    EXPECT_EQ(notifications, 4);
}

TEST_F(IconHistoryStoreTest, PickingTheFirstEntryAgainChangesNothing)
{
    IconHistoryStore &store = IconHistoryStore::instance();
    store.iconPicked(getStockIconProvider(), QStringLiteral("ic8_48_ok"));
    ASSERT_FALSE(historyFile().isEmpty());
    // With the file gone, any save by the next pick would show up as a new file.
    QFile::remove(IconHistoryStore::historyFilePath());
    notifications = 0;

    store.iconPicked(getStockIconProvider(), QStringLiteral("ic8_96_ok"));

    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(QFile::exists(IconHistoryStore::historyFilePath()));
}

TEST_F(IconHistoryStoreTest, TheThirtySeventhIconDropsTheOldest)
{
    IconHistoryStore &store = IconHistoryStore::instance();
    // Names 0 to 36 make 37 picks. The newest, "36", ends up first and "0" is pushed out, leaving
    // "1" last.
    for (int index = 0; index < 37; ++index)
        store.iconPicked(getEmojiIconProvider(), QString::number(index));

    ASSERT_EQ(store.items().size(), 36);
    EXPECT_EQ(store.items().first()->name(), QStringLiteral("36"));
    EXPECT_EQ(store.items().last()->name(), QStringLiteral("1"));

    const QStringList saved = names(store);
    // Dropping the instance forces a read from disk, which must give the same order.
    IconHistoryStore::resetInstance();
    EXPECT_EQ(names(IconHistoryStore::instance()), saved);
}

TEST_F(IconHistoryStoreTest, SavedFileReadsBackWithoutMapPictures)
{
    IconHistoryStore &store = IconHistoryStore::instance();
    // This provider has no identifier, so its entry is written without a provider attribute. It is
    // listed while the store lives but can't be matched to a source on loading: four picks are
    // saved and three come back.
    auto mapPictures = std::make_shared<MapCustomIconProvider>(nullptr);
    store.iconPicked(getCustomIconProvider(), QStringLiteral("0123abcd"));
    store.iconPicked(mapPictures, QStringLiteral("feedbeef"));
    // The ampersand, angle brackets and both kinds of quote must survive being written into an XML
    // attribute.
    store.iconPicked(getEmojiIconProvider(), QStringLiteral("\U0001F600 & <\"'>"));
    store.iconPicked(getStockIconProvider(), QStringLiteral("ic8_96_star"));

    const QByteArray file = historyFile();
    EXPECT_TRUE(file.contains("<icon-history>")) << file.constData();
    EXPECT_TRUE(file.contains("<icon name=\"feedbeef\" />")) << file.constData();

    IconHistoryStore::resetInstance();
    IconHistoryStore &reloaded = IconHistoryStore::instance();
    EXPECT_EQ(names(reloaded), QStringList({"ic8_96_star", "\U0001F600 & <\"'>", "0123abcd"}));
    ASSERT_EQ(reloaded.items().size(), 3);
    // Compares pointers: the saved identifier leads back to the shared provider object, not to a
    // new one.
    EXPECT_EQ(reloaded.items().at(0)->provider(), getStockIconProvider());
    EXPECT_EQ(reloaded.items().at(2)->provider(), getCustomIconProvider());
}

TEST_F(IconHistoryStoreTest, LoadingAcceptsOnlyAnIconHistoryRootAndUsableEntries)
{
    struct Case
    {
        QByteArray data;
        QStringList names;
    };
    // The root name is matched without regard to case or namespace prefix. A different root, an
    // unclosed element or an empty file gives no entries at all, even if an icon came before the
    // error. An entity declared in the document type isn't expanded, and its reference stays in
    // the name as text. In the last case four entries are skipped, for an empty name, an unknown
    // provider, no provider and a foreign element, without spoiling the valid one after them.
    const Case cases[] = {
        {"<ICON-HISTORY><icon provider=\"stock\" name=\"ic8_48_ok\"/></ICON-HISTORY>",
         {"ic8_48_ok"}},
        {"<?xml version=\"1.0\"?><x:Icon-History xmlns:x=\"urn:x\">"
         "<icon provider=\"emoji\" name=\"a\"/></x:Icon-History>",
         {"a"}},
        {"<icons><icon provider=\"stock\" name=\"ic8_48_ok\"/></icons>", {}},
        {"<icon-history><icon provider=\"stock\" name=\"ic8_48_ok\"></icon-history>", {}},
        {"", {}},
        {"<!DOCTYPE icon-history [<!ENTITY e \"ic8_48_ok\">]>"
         "<icon-history><icon provider=\"stock\" name=\"&e;\"/></icon-history>",
         {"&e;"}},
        {"<icon-history>"
         "<icon provider=\"stock\" name=\"\"/>"
         "<icon provider=\"nonsense\" name=\"b\"/>"
         "<icon name=\"c\"/>"
         "<other provider=\"stock\" name=\"d\"/>"
         "<icon provider=\"custom\" name=\"e\"/>"
         "</icon-history>",
         {"e"}},
    };
    for (const Case &c : cases) {
        writeHistoryFile(c.data);
        IconHistoryStore::resetInstance();
        EXPECT_EQ(names(IconHistoryStore::instance()), c.names) << c.data.constData();
    }

    // Of 40 entries the first 36 in the file are kept, so the last is "35". The file itself still
    // holds all 40 afterwards.
    QByteArray many = "<icon-history>";
    for (int index = 0; index < 40; ++index)
        many += "<icon provider=\"emoji\" name=\"" + QByteArray::number(index) + "\"/>";
    writeHistoryFile(many + "</icon-history>");
    IconHistoryStore::resetInstance();
    EXPECT_EQ(IconHistoryStore::instance().items().size(), 36);
    EXPECT_EQ(IconHistoryStore::instance().items().last()->name(), QStringLiteral("35"));
    // Covers every load in this test, those from the table included.
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(historyFile(), many + "</icon-history>");
}

} // namespace
