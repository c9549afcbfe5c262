/*
 * Checks the icon catalogues, the registry that turns an icon name into a picture, and the file
 * that remembers the user's icon order. Most tests fetch a catalogue or the registry, both
 * process-wide, and ask it for names or pictures. The order tests put a file on disk or let the
 * catalogue write one, then compare the resulting name list with catalogue order. The order file
 * and the singletons outlive a single test, so the fixture clears them on both sides of it.
 */
#include "core/model/icons/StockIcons.h"

#include "core/support/AppPaths.h"
#include "core/support/PictureUtils.h"
#include "core/support/PropertyList.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString Prefix = QStringLiteral("ic8_48_");

class StockIconsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Paths are reset before the order file's path is asked for, so the file removed here is
        // looked up with the same paths as the test will use.
        AppPaths::resetInstance();
        QFile::remove(FlatStockIcons::stockIconsFilePath());
        StockIcons::resetInstance();
    }
    void TearDown() override
    {
        // The file goes before the paths are reset, while its path is still the one the test wrote
        // to.
        QFile::remove(FlatStockIcons::stockIconsFilePath());
        StockIcons::resetInstance();
        AppPaths::resetInstance();
    }

    // Opening with WriteOnly truncates, so each call replaces the whole order file. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test runs on.
    static void writeOrderFile(const QByteArray &data)
    {
        QFile file(FlatStockIcons::stockIconsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
};

TEST_F(StockIconsTest, EveryCatalogueNameResolvesToAPictureOfItsSize)
{
    const QStringList current = FlatStockIcons::flatStockIcons().iconNames();
    const QStringList legacy = NamedDiagramIcons::namedDiagramIcons().iconNames();
    // The counts and the positions below pin the catalogues exactly. Adding, removing or
    // reordering an icon means changing these numbers too.
    ASSERT_EQ(current.size(), 181);
    ASSERT_EQ(legacy.size(), 110);
    EXPECT_EQ(current.first(), Prefix + QStringLiteral("ok"));
    EXPECT_EQ(current.last(), Prefix + QStringLiteral("construction"));
    EXPECT_EQ(legacy.at(99), QStringLiteral("cloud"));
    EXPECT_EQ(legacy.at(103), QStringLiteral("white.3"));

    StockIcons &registry = StockIcons::instance();
    // The lambda returns void because ASSERT_FALSE needs that. A missing picture ends only this
    // call, so the loops go on and report each bad name.
    const auto expectSide = [&registry](const QString &name, qreal side) {
        const QImage image = registry.iconNamed(name);
        ASSERT_FALSE(image.isNull()) << qPrintable(name);
        EXPECT_EQ(getRepresentationSize(image), QSizeF(side, side)) << qPrintable(name);
    };
    for (const QString &name : current) {
        expectSide(name, 48);
        // Size index 1 asks for the larger sibling, so ic8_48_ok is checked here as ic8_96_ok with
        // a side of 96.
        expectSide(FlatStockIcons::iconNameForBaseName(name, 1), 96);
    }
    // The loop above cannot reach twitter, since iconNames() leaves it out, so these names are
    // spelled out in both sizes.
    for (const char *word : {"twitter", "skype", "google_plus"}) {
        expectSide(Prefix + QLatin1String(word), 48);
        expectSide(QStringLiteral("ic8_96_") + QLatin1String(word), 96);
    }
    for (const QString &name : legacy)
        expectSide(name, 32);
    EXPECT_EQ(getRepresentationSize(StockIcons::missingStockIconImage()), QSizeF(32, 32));
}

TEST_F(StockIconsTest, RegistryResolvesResourcesAndRunTimePictures)
{
    // The returned references are dropped. The calls make sure both catalogues exist before their
    // names are looked up in the registry.
    FlatStockIcons::flatStockIcons();
    NamedDiagramIcons::namedDiagramIcons();
    StockIcons &registry = StockIcons::instance();

    // An older name can point to a resource called something else, as ok does to tick_32, while
    // ic8_96_ok maps to itself.
    EXPECT_EQ(registry.iconResourceMap().value(QStringLiteral("ok")), QStringLiteral("tick_32"));
    EXPECT_EQ(registry.iconResourceMap().value(QStringLiteral("tablet")),
              QStringLiteral("ipad_32"));
    EXPECT_EQ(registry.iconResourceMap().value(QStringLiteral("books")),
              QStringLiteral("books_32"));
    EXPECT_EQ(registry.iconResourceMap().value(QStringLiteral("ic8_96_ok")),
              QStringLiteral("ic8_96_ok"));
    // A picture made at run time has no resource behind it, so its name is found in the other map
    // only.
    EXPECT_TRUE(registry.runTimeImages().contains(QStringLiteral("white.3")));
    EXPECT_FALSE(registry.iconResourceMap().contains(QStringLiteral("white.3")));

    for (const QString &name : {QString(), QString(""), QStringLiteral("no_such_icon")})
        EXPECT_TRUE(registry.iconNamed(name).isNull());
    // A resource without picture answers nothing and is not cached.
    registry.defineIcon(QStringLiteral("broken"), QStringLiteral("no_such_resource"));
    EXPECT_TRUE(registry.iconNamed(QStringLiteral("broken")).isNull());
    EXPECT_FALSE(registry.imageCache().contains(QStringLiteral("no_such_resource")));

    // Pictures are made once per resource and shared.
    const QImage ok = registry.iconNamed(QStringLiteral("ok"));
    // Copies of one QImage share a cache key. Decoding the resource a second time would give a
    // different key.
    EXPECT_EQ(registry.iconNamed(QStringLiteral("ok")).cacheKey(), ok.cacheKey());
    // The cache is keyed by resource name, not by icon name.
    EXPECT_TRUE(registry.imageCache().contains(QStringLiteral("tick_32")));

    // A later definition replaces the earlier one.
    QImage replacement(5, 5, QImage::Format_ARGB32);
    replacement.fill(Qt::red);
    registry.defineRuntimeIcon(QStringLiteral("white.3"), replacement);
    EXPECT_EQ(registry.iconNamed(QStringLiteral("white.3")).size(), QSize(5, 5));
    // Only the mapping changes here. The variable ok still holds the tick_32 picture, which
    // matters for the last check.
    registry.defineIcon(QStringLiteral("ok"), QStringLiteral("ic8_96_ok"));
    EXPECT_EQ(registry.iconNamed(QStringLiteral("ok")).size(), QSize(96, 96));

    // Only pictures that nobody else holds are dropped.
    registry.iconNamed(QStringLiteral("ic8_48_bell"));
    // The bell picture was requested without keeping the result, so only the cache holds it and it
    // goes. The tick_32 picture stays because ok still shares it, although no longer reached
    // through the name "ok".
    registry.dropUnusedIcons();
    EXPECT_TRUE(registry.imageCache().contains(QStringLiteral("tick_32")));
    EXPECT_FALSE(registry.imageCache().contains(QStringLiteral("ic8_48_bell")));
}

TEST_F(StockIconsTest, ApplicationPicturesTakeTheirSideFromTheirName)
{
    const struct
    {
        const char *name;
        // Zero means that a null picture is expected: for a side that is not served (63), an
        // unknown name, a bare suffix or a name without a side.
        int side;
    } cases[] = {
        {"locked_64", 64}, {"link_32", 32},   {"link_invalid_32", 32},
        {"ic8_48_ok", 48}, {"ic8_96_ok", 96}, {"locked_63", 0},
        {"no_such_64", 0}, {"_64", 0},        {"locked", 0},
    };
    for (const auto &entry : cases) {
        const QImage image = StockIcons::bundleImageNamed(QString::fromLatin1(entry.name));
        EXPECT_EQ(image.isNull() ? 0 : image.width(), entry.side) << entry.name;
        if (!image.isNull()) {
            EXPECT_EQ(image.height(), entry.side) << entry.name;
        }
    }
}

TEST_F(StockIconsTest, DeprecatedIconsResolveButAreNotOffered)
{
    const FlatStockIcons &icons = FlatStockIcons::flatStockIcons();
    const QString twitter = Prefix + QStringLiteral("twitter");
    // A name missing from both lists can still be drawn, so the lists must not be used to decide
    // whether a name is valid.
    EXPECT_FALSE(StockIcons::instance().iconNamed(twitter).isNull());
    EXPECT_FALSE(icons.iconNames().contains(twitter));
    EXPECT_FALSE(icons.orderedIconNames().contains(twitter));
}

TEST_F(StockIconsTest, IconNameForBaseNameSwapsSizes)
{
    // Index 1 selects 96 and the other indexes tried, 0 and 7, select 48. Each occurrence of the
    // number is swapped, so ic8_48_48x becomes ic8_96_96x, and a name without a size comes back
    // unchanged.
    const struct
    {
        const char *name;
        qint64 size;
        const char *expected;
    } cases[] = {
        {"ic8_48_ok", 1, "ic8_96_ok"},   {"ic8_96_ok", 0, "ic8_48_ok"},
        {"ic8_96_ok", 7, "ic8_48_ok"},   {"ic8_48_ok", 0, "ic8_48_ok"},
        {"ic8_48_48x", 1, "ic8_96_96x"}, {"plain", 1, "plain"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FlatStockIcons::iconNameForBaseName(QLatin1String(c.name), c.size),
                  QLatin1String(c.expected))
            << c.name;
    }
}

TEST_F(StockIconsTest, OrderFileRoundTripsAndDropsUnknownNames)
{
    // The unknown name and the second bell must vanish, which leaves bell and ok in front of the
    // remaining catalogue names.
    writeOrderFile(stringArrayPropertyList(
        {Prefix + QStringLiteral("bell"), Prefix + QStringLiteral("ok"),
         QStringLiteral("ic8_48_unknown"), Prefix + QStringLiteral("bell")}));
    FlatStockIcons &icons = FlatStockIcons::flatStockIcons();
    QStringList expected = icons.iconNames();
    // Both names are taken out first and then put in front in reverse, ok before bell, so that
    // bell ends up first.
    expected.removeAll(Prefix + QStringLiteral("bell"));
    expected.removeAll(Prefix + QStringLiteral("ok"));
    expected.prepend(Prefix + QStringLiteral("ok"));
    expected.prepend(Prefix + QStringLiteral("bell"));
    EXPECT_EQ(icons.orderedIconNames(), expected);

    // Saving writes the completed list rather than the few names read. The reset then forces the
    // next access to load that file.
    icons.saveOrderedIcons();
    FlatStockIcons::resetInstance();
    EXPECT_EQ(FlatStockIcons::flatStockIcons().orderedIconNames(), expected);
    EXPECT_EQ(readStringArrayPropertyList(FlatStockIcons::stockIconsFilePath()), expected);
}

TEST_F(StockIconsTest, DamagedOrderFileFallsBackToCatalogueOrder)
{
    // The four cases are XML cut off in the middle, a dictionary where an array belongs, binary
    // data and two megabytes of filler. The binary one passes its length of 11 because its first
    // byte is zero and would otherwise end the string.
    const QByteArray damaged[] = {
        "<?xml version=\"1.0\"?><plist><array><string>ic8_48_bell</string>",
        "<?xml version=\"1.0\"?><plist><dict><key>ic8_48_bell</key></dict></plist>",
        QByteArray("\x00\xff\xfe garbage", 11),
        QByteArray(2 * 1024 * 1024, 'x'),
    };
    for (const QByteArray &data : damaged) {
        writeOrderFile(data);
        // Without the reset the catalogue would keep the order it already holds and the damaged
        // file would go unread.
        FlatStockIcons::resetInstance();
        const FlatStockIcons &icons = FlatStockIcons::flatStockIcons();
        EXPECT_EQ(icons.orderedIconNames(), icons.iconNames());
    }
}

TEST_F(StockIconsTest, MovingAnIconExchangesNeighboursAndRewritesTheFile)
{
    FlatStockIcons &icons = FlatStockIcons::flatStockIcons();
    const QStringList original = icons.orderedIconNames();
    const qsizetype count = original.size();

    // The first name lands on index 2 and its old neighbour moves up to index 0. Moving it back
    // from 2 to 0 must restore the original order.
    ASSERT_TRUE(icons.moveIconFromIndex(0, 2));
    EXPECT_EQ(icons.orderedIconNames().at(2), original.at(0));
    EXPECT_EQ(icons.orderedIconNames().at(0), original.at(1));
    // No explicit save is made here, so the move itself has to write the file.
    EXPECT_EQ(readStringArrayPropertyList(FlatStockIcons::stockIconsFilePath()),
              icons.orderedIconNames());

    ASSERT_TRUE(icons.moveIconFromIndex(2, 0));
    EXPECT_EQ(icons.orderedIconNames(), original);

    // Targets past the end land on the last place; a start past the end means the last name.
    ASSERT_TRUE(icons.moveIconFromIndex(0, count + 10));
    EXPECT_EQ(icons.orderedIconNames().last(), original.at(0));
    ASSERT_TRUE(icons.moveIconFromIndex(count + 10, 0));
    EXPECT_EQ(icons.orderedIconNames(), original);

    // A move onto its own place and a negative start both answer false and leave the order alone,
    // unlike a start past the end.
    EXPECT_FALSE(icons.moveIconFromIndex(3, 3));
    EXPECT_FALSE(icons.moveIconFromIndex(-1, 3));
    EXPECT_EQ(icons.orderedIconNames(), original);
}

} // namespace
