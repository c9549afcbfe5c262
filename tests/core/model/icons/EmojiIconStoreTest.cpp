/*
 * Drives the emoji palette through its property list file, its shared instance and its change
 * notification. The fixture removes the file and resets the instance around every test, since a
 * new instance is what picks up a changed file; a test that wants other contents writes the file
 * first and calls instance() afterwards. Edits are then checked against the list in memory, the
 * saved file and the notification count.
 */
#include "core/model/icons/EmojiIconStore.h"

#include "core/support/AppPaths.h"
#include "core/support/PropertyList.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Order matters, as the list is compared as a whole. The third entry is two code points, a sun and
// a variation selector, so an entry is a grapheme cluster and not a single character.
const QStringList DefaultEmojis = {
    QStringLiteral("\U0001F600"), QStringLiteral("\U0001F44D"), QStringLiteral("\u2600\uFE0F"),
    QStringLiteral("\U0001F352"), QStringLiteral("\U0001F3C0"), QStringLiteral("\u221E"),
};

class EmojiIconStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppPaths::resetInstance();
        QFile::remove(EmojiIconStore::emojiFilePath());
        EmojiIconStore::resetInstance();
        NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(EmojiIconsChangedNotification), nullptr,
            [this](const Notification &) { ++notifications; });
    }
    void TearDown() override
    {
        // The callback increments a member of this fixture, so it has to be unregistered before
        // the fixture is destroyed.
        NotificationCenter::defaultCenter().removeObserver(this);
        QFile::remove(EmojiIconStore::emojiFilePath());
        EmojiIconStore::resetInstance();
        AppPaths::resetInstance();
    }

    // A palette of five distinct entries, saved.
    static EmojiIconStore &storeWithLetters()
    {
        // Written before instance() is called, so the store starts from these letters. A caller
        // that already has an instance must reset it first, as the loop over the moves does.
        EXPECT_TRUE(writeStringArrayPropertyList(EmojiIconStore::emojiFilePath(),
                                                 {"a", "b", "c", "d", "e"}));
        return EmojiIconStore::instance();
    }

    // Reads the file and not the store, which shows what was really saved. A file that can't be
    // read gives an empty list.
    static QStringList savedPalette()
    {
        return readStringArrayPropertyList(EmojiIconStore::emojiFilePath()).value_or(QStringList());
    }

    int notifications = 0;
};

TEST_F(EmojiIconStoreTest, MissingEmptyOrForeignFilesGiveTheDefaultsWithoutWriting)
{
    // The null array stands for "no file at all", which is why the loop tests isNull() and not
    // isEmpty(). The others are an empty array, a dictionary root and plain text.
    const QByteArray contents[] = {
        QByteArray(),
        stringArrayPropertyList({}),
        QByteArrayLiteral("<plist version=\"1.0\"><dict/></plist>"),
        QByteArrayLiteral("not a property list"),
    };
    for (const QByteArray &content : contents) {
        const QString path = EmojiIconStore::emojiFilePath();
        QFile::remove(path);
        if (!content.isNull()) {
            // The file object ends with this block, which closes it and flushes the bytes before
            // the store reads them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        EmojiIconStore::resetInstance();
        EXPECT_EQ(EmojiIconStore::instance().emojis(), DefaultEmojis) << content.constData();
        // Falling back to the defaults must leave the disk alone: a missing file stays missing and
        // a foreign one keeps its exact bytes.
        QFile file(path);
        if (content.isNull()) {
            EXPECT_FALSE(file.exists());
        } else {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), content);
        }
    }
    EXPECT_EQ(notifications, 0);
}

TEST_F(EmojiIconStoreTest, AddEmojisSplitsGraphemeClustersAndNotifiesOnce)
{
    EmojiIconStore &store = storeWithLetters();
    // Each string is one visible emoji made of several code points: a base with a skin tone, three
    // people held together by joiners, and two flags. The flags stand side by side, so their four
    // regional indicators must be split two and two.
    const QString thumbsWithSkinTone = QStringLiteral("\U0001F44D\U0001F3FD");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    const QString otherFlag = QStringLiteral("\U0001F1EB\U0001F1F7");

    // The four clusters go in at index 1 in their given order, pushing "b" from index 1 to 5, with
    // a single save and notice for the whole string.
    store.addEmojis(thumbsWithSkinTone + family + flag + otherFlag, 1);

    const QStringList expected
        = {"a", thumbsWithSkinTone, family, flag, otherFlag, "b", "c", "d", "e"};
    EXPECT_EQ(store.emojis(), expected);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(savedPalette(), expected);
}

TEST_F(EmojiIconStoreTest, EditsSaveAndNotifyOnlyAtTheOutermostBatchEnd)
{
    EmojiIconStore &store = storeWithLetters();
    store.beginUpdate();
    store.beginUpdate();
    store.addEmoji(QStringLiteral("x"));
    store.deleteEmojiAtIndex(0);
    store.endUpdate();
    // The inner end only takes the lock from 2 to 1, so the notice is still held back.
    EXPECT_EQ(notifications, 0);
    store.endUpdate();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(savedPalette(), QStringList({"b", "c", "d", "e", "x"}));

    // Out-of-range indexes append or do nothing, never crash.
    store.addEmoji(QStringLiteral("y"), 99);
    // A negative index inserts at the front, while 99 above went to the end.
    store.addEmoji(QStringLiteral("z"), -3);
    store.deleteEmojiAtIndex(42);
    EXPECT_EQ(store.emojis(), QStringList({"z", "b", "c", "d", "e", "x", "y"}));
    // One notice from the batch and one for each of the two additions; the deletion at 42 changed
    // nothing and sent none.
    EXPECT_EQ(notifications, 3);
    // An unmatched end leaves the lock at 0 and doesn't take it below.
    store.endUpdate();
    EXPECT_EQ(store.updateLock(), 0);
}

TEST_F(EmojiIconStoreTest, MovesLandBeforeTheEntryThatStoodAtTheTarget)
{
    struct Case
    {
        qsizetype from;
        qsizetype to;
        bool moved;
        QStringList result;
    };
    // The target is read in the old order: moving 0 to 3 puts "a" before "d", which is index 2
    // once "a" is gone. A target past the end means last, and a source past the end means the last
    // entry, but a negative source is refused.
    const Case cases[] = {
        {0, 3, true, {"b", "c", "a", "d", "e"}},  {4, 1, true, {"a", "e", "b", "c", "d"}},
        {1, 9, true, {"a", "c", "d", "e", "b"}},  {9, 0, true, {"e", "a", "b", "c", "d"}},
        {2, 2, false, {"a", "b", "c", "d", "e"}}, {-1, 2, false, {"a", "b", "c", "d", "e"}},
    };
    for (const Case &c : cases) {
        EmojiIconStore::resetInstance();
        EmojiIconStore &store = storeWithLetters();
        notifications = 0;
        EXPECT_EQ(store.moveEmojiFromIndex(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(store.emojis(), c.result) << c.from << "->" << c.to;
        EXPECT_EQ(notifications, c.moved ? 1 : 0);
        EXPECT_EQ(savedPalette(), c.result);
    }
}

TEST_F(EmojiIconStoreTest, PicturesHaveTheRequestedSizeAndShowTheEmoji)
{
    EmojiIconStore &store = EmojiIconStore::instance();
    for (qint64 size : {24, 48, 96}) {
        const QImage preview = store.emojiImage(DefaultEmojis.first(), size);
        const QImage unscaled = store.unscaledEmojiImage(DefaultEmojis.first(), size);
        EXPECT_EQ(preview.size(), QSize(int(size), int(size)));
        EXPECT_EQ(unscaled.size(), QSize(int(size), int(size)));
    }
    // Something is drawn near the middle of the picture.
    const QImage image = store.unscaledEmojiImage(QStringLiteral("\u221E"), 96);
    // Counts pixels with any opacity over the whole picture; a blank one would give 0 of 9216.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(opaque, 50);
    EXPECT_TRUE(store.emojiImage(DefaultEmojis.first(), 0).isNull());
}

} // namespace
