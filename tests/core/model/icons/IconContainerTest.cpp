/*
 * Checks a row of icons that reports its changes to an owner. Stock names get their pictures from
 * the shared StockIcons registry, while names starting with "#" look up the rest of the name in
 * the owner's pictures. The recording owner lists one entry per notice, either the icon concerned
 * or null, so the tests can compare the row's order and size with the exact notices sent.
 */
#include "core/model/IconFakes.h"

#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/StockIcons.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class IconContainerTest : public ::testing::Test
{
protected:
    // The members already exist when this body runs, but no icon does, so each picture is in place
    // before an icon asks for it. The owner's key is "tall", without the "#" used in the icon
    // name.
    IconContainerTest()
    {
        StockIcons::instance().defineRuntimeIcon(QStringLiteral("s48"), pictureOfSize(48, 48));
        StockIcons::instance().defineRuntimeIcon(QStringLiteral("s32"), pictureOfSize(32, 32));
        owner.pictures.insert(QStringLiteral("tall"), pictureOfSize(32, 64));
    }
    // The registry is shared by the whole process, so the names defined above would otherwise
    // remain for later tests.
    ~IconContainerTest() override { StockIcons::resetInstance(); }

    static QStringList names(const IconContainer &container)
    {
        QStringList result;
        for (const auto &icon : container.icons())
            result.append(icon->imageName());
        return result;
    }
    // Forgets the notices caused by filling, so a test sees just those from its own steps.
    void fill(const QStringList &iconNames)
    {
        for (const QString &name : iconNames)
            container.addIconWithName(name, NoIconCustomScale);
        owner.changes.clear();
    }

    // Declared before the container, which keeps its address. Members are destroyed in reverse
    // order, so the owner outlives the container.
    RecordingIconOwner owner;
    IconContainer container {&owner};
};

TEST_F(IconContainerTest, SizeIsTheRowOfIconsAndEveryChangeReachesTheOwner)
{
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(container.size(), QSizeF(0, 0));
    EXPECT_EQ(container.defaultIcon(), nullptr);
    EXPECT_EQ(container.defaultIconName(), QStringLiteral(""));

    container.addIconWithName(QStringLiteral("s48"), NoIconCustomScale);
    container.addIconWithName(QStringLiteral("#tall"), NoIconCustomScale);
    container.addIconWithName(QStringLiteral("s32"), NoIconCustomScale);
    // 24 + 20 + 20 wide, the picture icon 40 high.
    EXPECT_EQ(container.size(), QSizeF(64, 40));
    // The picture icon reports once when its picture gives it a size other than 20 x 20, and once
    // more when it joins the row.
    ASSERT_EQ(owner.changes.size(), 4);
    EXPECT_EQ(owner.changes.at(1), container.icons().at(1).get());
    EXPECT_EQ(owner.changes.at(2), container.icons().at(1).get());
    // The "#" prefix is what decides the class of the icon created.
    EXPECT_NE(dynamic_cast<CustomIcon *>(container.icons().at(1).get()), nullptr);
    EXPECT_EQ(dynamic_cast<CustomIcon *>(container.icons().at(0).get()), nullptr);

    // The width stays 24 + 20 + 20 = 64, but the height falls from 40 to 24, now set by the "s48"
    // icon.
    container.replaceIconAtIndex(1, QStringLiteral("s32"), NoIconCustomScale);
    EXPECT_EQ(container.size(), QSizeF(64, 24));
    EXPECT_EQ(owner.changes.last(), container.icons().at(1).get());
    container.deleteIconAtIndex(0);
    EXPECT_EQ(container.size(), QSizeF(40, 20));
    // The deleted icon can't be named any more, so the notice carries null.
    EXPECT_EQ(owner.changes.last(), nullptr);
    EXPECT_EQ(owner.changes.size(), 6);
}

TEST_F(IconContainerTest, DefaultIconNameReplacesAllButTheSameFirstIcon)
{
    // Two icons are needed here: naming the one that is already first must keep the second as
    // well, and a null or empty name must not clear the row.
    fill({QStringLiteral("s48"), QStringLiteral("s32")});
    container.setDefaultIconName(QStringLiteral("s48"));
    container.setDefaultIconName(QString());
    container.setDefaultIconName(QStringLiteral(""));
    EXPECT_EQ(names(container), QStringList({"s48", "s32"}));
    EXPECT_TRUE(owner.changes.isEmpty());

    // A different name discards the whole row and leaves just the new icon.
    container.setDefaultIconName(QStringLiteral("#tall"));
    EXPECT_EQ(names(container), QStringList({"#tall"}));
    EXPECT_EQ(container.defaultIconName(), QStringLiteral("#tall"));
    EXPECT_EQ(container.size(), QSizeF(20, 40));
}

TEST_F(IconContainerTest, ContainsIconIgnoresCase)
{
    fill({QStringLiteral("ic8_48_ok")});
    EXPECT_TRUE(container.containsIcon(QStringLiteral("IC8_48_OK")));
    // The whole name has to match; a leading part isn't enough.
    EXPECT_FALSE(container.containsIcon(QStringLiteral("ic8_48")));
}

TEST_F(IconContainerTest, MovesByExchangingNeighbours)
{
    // The target is the index where the icon ends up, so 0 to 1 gives b, a, c. A target past the
    // end is clamped: 0 to 5 passes both neighbours and ends at index 2.
    const struct
    {
        qsizetype from;
        qsizetype to;
        bool moved;
        QStringList order;
    } cases[] = {
        {0, 5, true, {"b", "c", "a"}},
        {0, 1, true, {"b", "a", "c"}},
        {2, 0, true, {"c", "a", "b"}},
        {1, 1, false, {"a", "b", "c"}},
        // The source is clamped to the last icon.
        {9, 0, true, {"c", "a", "b"}},
    };
    for (const auto &c : cases) {
        IconContainer icons(&owner);
        // No picture is defined for these names. An icon is created all the same, and the order
        // doesn't depend on its picture.
        for (const char *name : {"a", "b", "c"})
            icons.addIconWithName(QString::fromLatin1(name), NoIconCustomScale);
        owner.changes.clear();
        EXPECT_EQ(icons.moveIconFromIndex(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(names(icons), c.order) << c.from << "->" << c.to;
        // One notice naming no single icon.
        ASSERT_EQ(owner.changes.size(), c.moved ? 1 : 0) << c.from << "->" << c.to;
        if (c.moved) {
            EXPECT_EQ(owner.changes.constFirst(), nullptr);
        }
    }
}

TEST_F(IconContainerTest, AssignedIconsAreEqualCopies)
{
    fill({QStringLiteral("s48"), QStringLiteral("#tall")});
    // A scale other than the default shows that the copy carries more than names.
    container.icons().at(1)->setCustomScale(0.5);
    RecordingIconOwner otherOwner;
    IconContainer copy(&otherOwner);
    // An icon already present shows that assigning replaces the row and doesn't add to it.
    copy.addIconWithName(QStringLiteral("s32"), NoIconCustomScale);
    EXPECT_FALSE(copy.isEqualToContainer(&container));

    copy.assignIcons(&container);
    EXPECT_TRUE(copy.isEqualToContainer(&container));
    EXPECT_EQ(names(copy), names(container));
    // The icons are new objects, so the rescaling below reaches the copy alone and makes the two
    // rows differ.
    EXPECT_NE(copy.icons().at(1), container.icons().at(1));
    copy.icons().at(1)->setCustomScale(0.25);
    EXPECT_FALSE(copy.isEqualToContainer(&container));
    EXPECT_FALSE(copy.isEqualToContainer(nullptr));

    // Assigning a container to itself must keep both icons; clearing the row before reading the
    // source would lose them.
    copy.assignIcons(&copy);
    EXPECT_EQ(copy.icons().size(), 2);
    copy.assignIcons(nullptr);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.size(), QSizeF(0, 0));
}

TEST_F(IconContainerTest, CollectsNamesAndPictureHashes)
{
    // "#gone" has no picture in the owner but is still referenced, so it must be collected too.
    fill({QStringLiteral("s48"), QStringLiteral("#tall"), QStringLiteral("#gone")});
    QSet<QString> iconNames;
    container.collectReferencedIcons(iconNames);
    EXPECT_EQ(iconNames, QSet<QString>({"s48", "#tall", "#gone"}));
    // Hashes are added to what the set already holds, without the "#", and the stock icon
    // contributes none.
    QSet<QString> hashes {QStringLiteral("kept")};
    container.collectReferencedImages(hashes);
    EXPECT_EQ(hashes, QSet<QString>({"kept", "tall", "gone"}));
}

TEST_F(IconContainerTest, PictureArrivingInTheStoreResizesTheRow)
{
    fill({QStringLiteral("s32"), QStringLiteral("#late")});
    const qreal before = container.size().width();
    // The picture has to be in the owner before the notice, because the icon looks it up again
    // when told.
    owner.pictures.insert(QStringLiteral("late"), pictureOfSize(128, 128));
    container.customImagesChanged(QStringLiteral("late"), 0);
    // The 128-pixel picture takes 80 points at the default 0.625 points per pixel, next to the 20
    // of "s32".
    EXPECT_EQ(container.size(), QSizeF(20 + 80, 80));
    EXPECT_NE(container.size().width(), before);
    ASSERT_FALSE(owner.changes.isEmpty());
    EXPECT_EQ(owner.changes.last(), container.icons().at(1).get());
}

} // namespace
