/*
 * Tests history points and the two lists that hold them: a stack that pops its newest point from
 * the end and a recent list that keeps its newest point at the front. Both are bounded, at 32 and
 * 20 points. The helpers build points from a provider id and a map id, and mapIds() flattens a
 * list to "provider:map" strings so that one expectation can compare a whole list. The validation
 * test needs registered providers, which it gets from RegisteredProviders.
 */
#include "app/window/HistoryStack.h"
#include "app/window/RecentHistoryList.h"

#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<HistoryPoint> point(const QString &provider, const QString &mindMap)
{
    return HistoryPoint::historyPoint(provider, mindMap);
}

std::shared_ptr<HistoryPoint> point(int number)
{
    return point(QStringLiteral("P"), QStringLiteral("/maps/%1.ovmx").arg(number));
}

QStringList mapIds(const HistoryList &list)
{
    QStringList ids;
    for (const auto &item : list.items())
        ids.append(item->provider() + u':' + item->mindMap());
    return ids;
}

} // namespace

TEST(HistoryPointTest, EqualityIgnoresTheCaseOfMapIdsOnly)
{
    const struct
    {
        QString provider;
        QString mindMap;
        bool equal;
    } cases[] = {
        {QStringLiteral("P"), QStringLiteral("/Maps/Trip.ovmx"), true},
        {QStringLiteral("P"), QStringLiteral("/maps/trip.OVMX"), true},
        {QStringLiteral("p"), QStringLiteral("/Maps/Trip.ovmx"), false},
        {QStringLiteral("P"), QStringLiteral("/Maps/Trip2.ovmx"), false},
        {QString(), QStringLiteral("/Maps/Trip.ovmx"), false},
        {QStringLiteral("P"), QString(), false},
    };
    const HistoryPoint reference(QStringLiteral("P"), QStringLiteral("/Maps/Trip.ovmx"));
    for (const auto &c : cases) {
        SCOPED_TRACE((c.provider + u':' + c.mindMap).toStdString());
        const HistoryPoint other(c.provider, c.mindMap);
        EXPECT_EQ(reference.isEqualToPoint(&other), c.equal);
        // Asked the other way round as well, because a comparison that ignores case has to be
        // symmetric.
        EXPECT_EQ(other.isEqualToPoint(&reference), c.equal);
    }
    EXPECT_FALSE(reference.isEqualToPoint(nullptr));
    // A point without ids equals nothing, not even itself, so equality is not reflexive here.
    const HistoryPoint missing {QString(), QString()};
    EXPECT_FALSE(missing.isEqualToPoint(&missing));
}

TEST(HistoryStackTest, KeepsTheNewest32AndPopsFromTheTop)
{
    HistoryStack stack;
    EXPECT_EQ(stack.pop(), nullptr);
    stack.push(nullptr);
    EXPECT_EQ(stack.count(), 0);
    // One push more than the stack keeps. Point 1 falls out at the bottom, items() then runs from
    // 2 to 33, and the two pops below return 33 and 32 and leave 30.
    for (int i = 1; i <= 33; ++i)
        stack.push(point(i));
    EXPECT_EQ(stack.count(), 32);
    EXPECT_EQ(stack.items().first()->mindMap(), QStringLiteral("/maps/2.ovmx"));
    EXPECT_EQ(stack.pop()->mindMap(), QStringLiteral("/maps/33.ovmx"));
    EXPECT_EQ(stack.pop()->mindMap(), QStringLiteral("/maps/32.ovmx"));
    EXPECT_EQ(stack.count(), 30);
}

TEST(RecentHistoryListTest, KeepsTheNewest20WithoutDuplicates)
{
    RecentHistoryList list;
    list.addPoint(nullptr);
    // Number 1 is pushed out. The order is the reverse of the stack's, so 21 is first and 2 is
    // last.
    for (int i = 1; i <= 21; ++i)
        list.addPoint(point(i));
    EXPECT_EQ(list.count(), 20);
    EXPECT_EQ(list.items().first()->mindMap(), QStringLiteral("/maps/21.ovmx"));
    EXPECT_EQ(list.items().last()->mindMap(), QStringLiteral("/maps/2.ovmx"));

    // The same map in other letter case moves to the front instead of appearing twice.
    list.addPoint(point(QStringLiteral("P"), QStringLiteral("/MAPS/10.ovmx")));
    EXPECT_EQ(list.count(), 20);
    EXPECT_EQ(list.items().first()->mindMap(), QStringLiteral("/MAPS/10.ovmx"));
    EXPECT_EQ(list.items().at(1)->mindMap(), QStringLiteral("/maps/21.ovmx"));
    // The filter ignores case, so a leftover "/maps/10.ovmx" would be counted too.
    EXPECT_EQ(mapIds(list).filter(QStringLiteral("/10."), Qt::CaseInsensitive).size(), 1);
}

TEST(HistoryListTest, FollowsRenamesDeletionsAndRemovedProviders)
{
    HistoryStack stack;
    stack.push(point(QStringLiteral("A"), QStringLiteral("/x/one")));
    stack.push(point(QStringLiteral("B"), QStringLiteral("/x/one")));
    stack.push(point(QStringLiteral("A"), QStringLiteral("/x/two")));
    // Differs from the first point by case alone, so the rename has to reach it as well.
    stack.push(point(QStringLiteral("A"), QStringLiteral("/X/ONE")));

    stack.mindMapIdChanged(QStringLiteral("A"), QStringLiteral("/x/one"), QStringLiteral("/y/1"));
    EXPECT_EQ(mapIds(stack), (QStringList {"A:/y/1", "B:/x/one", "A:/x/two", "A:/y/1"}));

    // Removal goes by equality, not by pointer: a new object with the id in other case takes out
    // both "/y/1" points at once.
    EXPECT_TRUE(stack.removeFromHistory(point(QStringLiteral("A"), QStringLiteral("/Y/1")).get()));
    EXPECT_FALSE(stack.removeFromHistory(nullptr));
    EXPECT_EQ(mapIds(stack), (QStringList {"B:/x/one", "A:/x/two"}));

    // Provider ids are compared with their case, so "a" removes nothing, and neither does a null
    // id.
    stack.removeProvider(QStringLiteral("a"));
    stack.removeProvider(QString());
    EXPECT_EQ(stack.count(), 2);
    stack.removeProvider(QStringLiteral("A"));
    EXPECT_EQ(mapIds(stack), QStringList {"B:/x/one"});
}

TEST(HistoryListTest, ValidateDropsGoneMapsFromTheTopOrEverywhere)
{
    RegisteredProviders providers;
    providers.add(QStringLiteral("A"), {QStringLiteral("good1"), QStringLiteral("good2")});
    const auto fill = [](HistoryStack &stack) {
        for (const char *id : {"A:good1", "A:gone", "Unregistered:good1", "A:good2", "A:gone"}) {
            const QStringList parts = QString::fromLatin1(id).split(u':');
            stack.push(point(parts.at(0), parts.at(1)));
        }
    };
    HistoryStack top;
    fill(top);
    // Only the invalid points above the first valid one go.
    EXPECT_EQ(top.validate(false).size(), 4);
    EXPECT_EQ(top.items().last()->mindMap(), QStringLiteral("good2"));
    // The top is valid now, so the second call removes nothing, and "A:gone" and
    // "Unregistered:good1" stay further down.
    EXPECT_EQ(top.validate(false).size(), 4);

    HistoryStack all;
    fill(all);
    all.validate(true);
    EXPECT_EQ(mapIds(all), (QStringList {"A:good1", "A:good2"}));
}
