/*
 * Drives the stock icon page with simulated clicks and drags and checks what reaches the icon
 * target, the history and the shared catalogue. In normal mode a click hands the icon to the
 * target, enters it in the history and leaves nothing selected; in editing mode a click only
 * selects, and items can be dragged into a new order. The catalogue and the history are singletons
 * backed by files, so the fixture clears both around each test. A reordering drop needs
 * startDrag() first, because dropAt() alone gives the page no source.
 */
#include "app/inspector/icons/StockIconViewController.h"
#include "app/DropEvents.h"

#include "core/model/IconSelectorFakes.h"
#include "core/model/icons/IconHistoryStore.h"
#include "core/model/icons/IconProvider.h"
#include "core/model/icons/StockIcons.h"
#include "core/support/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDropEvent>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for name lists.
[[maybe_unused]] static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

class StockIconViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files go before the singletons are reset, so the instances created next cannot load
        // an order or a history left by an earlier test; the page comes after both.
        AppPaths::resetInstance();
        QFile::remove(FlatStockIcons::stockIconsFilePath());
        QFile::remove(IconHistoryStore::historyFilePath());
        StockIcons::resetInstance();
        IconHistoryStore::resetInstance();
        page = std::make_unique<StockIconViewController>(&target);
        // As when put into its tab.
        page->setBrowserEnabled(true);
        page->resize(400, 300);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        names = FlatStockIcons::flatStockIcons().orderedIconNames();
        // The tests use rows 0 to 3, so a catalogue that is too short stops them here.
        ASSERT_GT(names.size(), 4);
    }
    void TearDown() override
    {
        // Destroyed first, while the singletons it was built on still stand.
        page.reset();
        QFile::remove(FlatStockIcons::stockIconsFilePath());
        QFile::remove(IconHistoryStore::historyFilePath());
        StockIcons::resetInstance();
        IconHistoryStore::resetInstance();
        AppPaths::resetInstance();
    }

    QModelIndex item(int row) const { return page->collectionView()->model()->index(row, 0); }
    QPoint centreOf(int row) const
    {
        return page->collectionView()->visualRect(item(row)).center();
    }
    void click(int row)
    {
        QTest::mouseClick(page->collectionView()->viewport(), Qt::LeftButton, {}, centreOf(row));
    }

    // Sends a whole drag over the grid to the point; answers whether the move was offered and
    // whether the drop was taken.
    std::pair<bool, bool> dropAt(const QPoint &point)
    {
        QMimeData data;
        data.setData(QString::fromLatin1(StockIconDragDropType), QByteArrayLiteral("Hello"));
        return sendDrop(page->collectionView()->viewport(), data, point);
    }

    void startDrag(int row)
    {
        // Asking the model for drag data is what records the source row; the caller owns the
        // result, so it is freed here.
        std::unique_ptr<QMimeData> data(page->collectionView()->model()->mimeData({item(row)}));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->data(QString::fromLatin1(StockIconDragDropType)), "Hello");
    }

    RecordingIconTarget target;
    std::unique_ptr<StockIconViewController> page;
    QStringList names;
};

TEST_F(StockIconViewControllerTest, ClickHandsTheVariantToTheTargetAndRecordsIt)
{
    IconPickerToolbarController toolbar;
    page->setToolbar(&toolbar);
    EXPECT_TRUE(toolbar.addButton()->isHidden());
    EXPECT_TRUE(toolbar.deleteButton()->isHidden());
    EXPECT_EQ(page->collectionView()->model()->rowCount(), names.size());

    click(2);
    toolbar.setLargeSizeIcons(true);
    click(2);

    ASSERT_EQ(target.stockPicks.size(), 2);
    // Small icons ask for variant 0 and large ones for variant 1 of the same base name.
    EXPECT_EQ(target.stockPicks.at(0).name, FlatStockIcons::iconNameForBaseName(names.at(2), 0));
    EXPECT_EQ(target.stockPicks.at(1).name, FlatStockIcons::iconNameForBaseName(names.at(2), 1));
    EXPECT_FALSE(target.stockPicks.at(1).append);
    // Picked again at once: the selection was cleared after each pick.
    EXPECT_TRUE(page->selectedIconName().isNull());
    const auto &history = IconHistoryStore::instance().items();
    // Two picks of one item, one at each size, leave a single entry.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first()->provider(), getStockIconProvider());
}

TEST_F(StockIconViewControllerTest, EditModeSelectsWithoutPickingAndOnlyThenDrags)
{
    // Outside editing the model refuses a drag in two ways: no drag flag and no data.
    EXPECT_FALSE(page->collectionView()->model()->flags(item(0)) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(page->collectionView()->model()->mimeData({item(0)}), nullptr);

    page->setEditing(true);
    click(1);
    EXPECT_TRUE(target.stockPicks.isEmpty());
    EXPECT_EQ(page->selectedIconName(), names.at(1));
    EXPECT_TRUE(IconHistoryStore::instance().items().isEmpty());

    page->setEditing(false);
    EXPECT_TRUE(page->selectedIconName().isNull());
}

TEST_F(StockIconViewControllerTest, DropsOnlyOntoAnotherItemReorderTheCatalogue)
{
    StockIconViewController otherPage(nullptr);
    int notifications = 0;
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(StockIconsChangedNotification), page.get(),
        [&notifications](const Notification &) { ++notifications; });

    page->setEditing(true);
    EXPECT_EQ(dropAt(centreOf(3)), std::make_pair(false, false)) << "no drag source";

    startDrag(0);
    EXPECT_EQ(page->dragSourceIndex(), 0);
    const QRect first = page->collectionView()->visualRect(item(0));
    const QRect second = page->collectionView()->visualRect(item(1));
    ASSERT_LT(first.right() + 1, second.left());
    // With the first item's right edge at 99 and the next left edge at 110, x is 209 / 2 + 1 =
    // 105, inside neither item.
    const QPoint between((first.right() + second.left()) / 2 + 1, first.center().y());
    EXPECT_EQ(dropAt(between), std::make_pair(false, false)) << "between items";
    EXPECT_EQ(dropAt(centreOf(0)), std::make_pair(false, false)) << "onto itself";
    EXPECT_EQ(notifications, 0);

    EXPECT_EQ(dropAt(centreOf(3)), std::make_pair(true, true));

    QStringList expected = names;
    // The dragged item takes the target's row and those between move up: A B C D E becomes B C D A
    // E.
    expected.move(0, 3);
    EXPECT_EQ(FlatStockIcons::flatStockIcons().orderedIconNames(), expected);
    EXPECT_EQ(page->dragSourceIndex(), -1);
    EXPECT_EQ(page->selectedIconName(), names.at(0));
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(target.stockPicks.isEmpty());
    // The other page reloaded, and the order was saved.
    EXPECT_EQ(otherPage.collectionView()->model()->index(3, 0).data(Qt::ToolTipRole).toString(),
              names.at(0));
    // Without the instance in memory, the next read has to come from the saved file.
    FlatStockIcons::resetInstance();
    EXPECT_EQ(FlatStockIcons::flatStockIcons().orderedIconNames(), expected);
    // The observer's lambda refers to the local counter, so it must go before the counter does.
    NotificationCenter::defaultCenter().removeObserver(this);
}

} // namespace
