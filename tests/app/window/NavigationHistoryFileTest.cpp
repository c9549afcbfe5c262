/*
 * Tests saving the recent list to a file and reading it back. Small builder functions assemble
 * file contents by hand, from integers through keys and records up to the whole file, and take the
 * counts as separate arguments so that a test can make them lie. The bytes go through write() into
 * a temporary folder, where loadNavigationHistory() reads them. A malformed record costs just that
 * record, while broken framing leaves the list as it was.
 */
#include "app/window/RecentHistoryList.h"

#include "core/formats/SelectionParcel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class NavigationHistoryFileTest : public ::testing::Test
{
protected:
    QString path() const { return m_folder.filePath(QStringLiteral("navigation-history.bin")); }

    void write(const QByteArray &data) const
    {
        QFile file(path());
        // A failure leaves this function alone: the test is marked as failed, but its caller goes
        // on. WriteOnly empties an existing file, so a later call replaces the earlier data.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    static QStringList ids(const HistoryList::Items &items)
    {
        QStringList result;
        for (const auto &item : items)
            result.append(item->provider() + u'|' + item->mindMap());
        return result;
    }

    // A list that a failed load must leave alone.
    static void fillWithOld(RecentHistoryList &list)
    {
        list.addPoint(HistoryPoint::historyPoint(QStringLiteral("old"), QStringLiteral("map")));
    }

    QTemporaryDir m_folder;
};

// Most significant byte first: number(258, 2) starts with a shift of 8 and gives the bytes 1 and
// 2. Higher bytes that do not fit the width are dropped.
QByteArray number(quint64 value, int bytes)
{
    QByteArray data;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        data.append(char((value >> shift) & 0xff));
    return data;
}

// Both lengths count bytes, not characters. key("mindMap", "one") takes 2 + 7 + 4 + 3 = 16 bytes.
QByteArray key(const QByteArray &name, const QByteArray &value)
{
    return number(name.size(), 2) + name + number(value.size(), 4) + value;
}

// The leading length covers the two bytes of the key count as well, so record(0, {}) has a body of
// 2 bytes and takes 6 in all.
QByteArray record(int keyCount, const QByteArray &keys)
{
    const QByteArray body = number(keyCount, 2) + keys;
    return number(body.size(), 4) + body;
}

// The header takes 9 bytes: four letters, one single byte and the record count in four.
QByteArray file(int count, const QByteArray &records)
{
    return QByteArrayLiteral("OVNH") + char(1) + number(count, 4) + records;
}

} // namespace

TEST_F(NavigationHistoryFileTest, RoundTripKeepsIdsAndOrderButNoSelections)
{
    RecentHistoryList written;
    const QString points[][2] = {
        {QStringLiteral("Files"), QStringLiteral("/home/u/Käse & Brot.ovmx")},
        {QStringLiteral("{4F2A}"), QStringLiteral("/maps/emoji 🙂/x.ovmx")},
        {QStringLiteral("Recent"), QStringLiteral("")},
    };
    for (const auto &[provider, mindMap] : points) {
        auto point = HistoryPoint::historyPoint(provider, mindMap);
        point->setSelectionParcel(std::make_shared<SelectionParcel>());
        written.addPoint(point);
    }
    ASSERT_TRUE(written.saveNavigationHistory(path()));

    RecentHistoryList read;
    // The list is not empty beforehand, so the comparison also shows that loading replaces the old
    // points instead of adding to them.
    fillWithOld(read);
    read.loadNavigationHistory(path());
    EXPECT_EQ(ids(read.items()), ids(written.items()));
    for (const auto &item : read.items())
        EXPECT_EQ(item->selectionParcel(), nullptr);
}

TEST_F(NavigationHistoryFileTest, LoadingNeitherValidatesNorShortens)
{
    HistoryList::Items many;
    // More points than the 20 that addPoint() keeps, and from a provider this test does not
    // register, so a list that was cut or validated on loading would come back shorter.
    for (int i = 0; i < 25; ++i)
        many.append(HistoryPoint::historyPoint(QStringLiteral("Gone"), QString::number(i)));
    write(RecentHistoryList::encodePoints(many));
    RecentHistoryList list;
    list.loadNavigationHistory(path());
    EXPECT_EQ(list.count(), 25);
}

// Records that cannot make a point are skipped; the others keep their order.
TEST_F(NavigationHistoryFileTest, MalformedEntriesAreSkipped)
{
    const QByteArray good1 = record(2, key("provider", "A") + key("mindMap", "one"));
    // Another key order and an additional key do not spoil a record.
    const QByteArray good2
        = record(3, key("mindMap", "two") + key("extra", "x") + key("provider", "B"));
    const QByteArray entries[] = {
        record(1, key("provider", "A")), // no map id
        record(2, key("provider", "A") + key("mindmap", "x")), // key in other case
        record(2, key("provider", "A") + key("mindMap", "\xff\xfe")), // not UTF-8
        record(3, key("provider", "A") + key("mindMap", "x")), // fewer keys than said
        record(2, key("provider", "A") + key("mindMap", "x") + "junk"), // bytes left over
        record(0, {}),
    };
    QByteArray records = good1;
    for (const QByteArray &entry : entries)
        records += entry;
    records += good2;
    // The count includes the bad records: 2 + 6 = 8. Their outer lengths are right, so the reader
    // can step over them to reach the last good one.
    write(file(2 + int(std::size(entries)), records));

    RecentHistoryList list;
    list.loadNavigationHistory(path());
    EXPECT_EQ(ids(list.items()), (QStringList {"A|one", "B|two"}));
}

// A file whose framing is broken is not read at all; nothing crashes.
TEST_F(NavigationHistoryFileTest, DamagedFilesLeaveTheListAsItWas)
{
    const QByteArray one = record(2, key("provider", "A") + key("mindMap", "one"));
    const QByteArray valid = file(1, one);
    // The cuts end after the letters, inside the record count and one byte before the end. Later
    // entries announce more records or bytes than follow, so the reader has to compare such
    // numbers with the data that is left.
    const QByteArray damaged[] = {
        {},
        QByteArrayLiteral("bplist00"),
        valid.left(4),
        valid.left(7),
        valid.left(valid.size() - 1),
        file(2, one),
        file(1, one + "x"),
        QByteArrayLiteral("OVNH") + char(2) + number(0, 4),
        file(1, number(0xffffffff, 4) + "abc"),
        file(0x7fffffff, {}),
        QByteArray(2 * 1024 * 1024, 'x'),
    };
    for (const QByteArray &data : damaged) {
        // Shows the first 16 bytes at most, since the last case is 2 MiB long.
        SCOPED_TRACE(data.left(16).toHex().toStdString());
        write(data);
        RecentHistoryList list;
        fillWithOld(list);
        list.loadNavigationHistory(path());
        EXPECT_EQ(ids(list.items()), QStringList {"old|map"});
    }
}

TEST_F(NavigationHistoryFileTest, MissingOrUnwritablePathsChangeNothing)
{
    RecentHistoryList list;
    fillWithOld(list);
    list.loadNavigationHistory(m_folder.filePath(QStringLiteral("missing.bin")));
    // The folder itself: a path that exists but is no file.
    list.loadNavigationHistory(m_folder.path());
    EXPECT_EQ(list.count(), 1);
    EXPECT_FALSE(list.saveNavigationHistory(m_folder.filePath(QStringLiteral("no/such/file"))));
}
