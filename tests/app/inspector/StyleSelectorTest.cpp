/*
 * Tests the style selector page against real maps and a real style manager: a click on a tile
 * passes the sheet through the delegate to the map, and a change on the map comes back as the
 * page's selection. The style manager is one shared instance with an order file, so the fixture
 * removes that file and restarts the manager around the tests. Mouse clicks, drops and button
 * clicks go to the shown widgets, while dialogs, alerts and menus are caught by scripted
 * presenters. A test builds its delegate before its page, so the page is destroyed first.
 */
#include "app/DropEvents.h"
#include "app/inspector/style/StyleSelectorViewController.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/inspector/style/StyleSheetCollectionViewBrowser.h"
#include "core/model/MindMap.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheetOptions.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The inspector's part: one map, written only when enabled and writable.
class MapDelegate : public StyleSheetSelectorDelegate
{
public:
    MapDelegate()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        // The map tells its changes once it has an editor.
        editor.setMindMap(&map);
    }
    // Detaches the editor while both members are still alive.
    ~MapDelegate() override { editor.setMindMap(nullptr); }
    MindMap *getActiveMindMap() const override { return &map; }
    std::shared_ptr<StyleSheet> getSelectedStyleSheet() const override { return map.styleSheet(); }
    void applyStyleSheet(const std::shared_ptr<StyleSheet> &sheet) override
    {
        // A null sheet or a locked map leaves the map as it is; the page is not told, which the
        // click test relies on.
        if (sheet && map.enabled() && !map.readOnly())
            map.setStyleSheet(sheet);
    }
    // Mutable because the const getter hands out a non-const pointer. Declared before the editor,
    // so it is destroyed after it.
    mutable MindMap map;
    MindMapEditor editor;
};

// The keys in the grid's order, as one string that reads well in a failure.
std::string orderedKeys()
{
    QStringList keys;
    for (const auto &sheet : StyleManager::styleManager().orderedStyleSheets())
        keys.append(sheet->styleKeyName());
    return keys.join(QLatin1Char(' ')).toStdString();
}

std::string joined(const QStringList &keys)
{
    return keys.join(QLatin1Char(' ')).toStdString();
}

// Sends a whole drag with the data over the grid to the point; answers whether it was taken.
bool dropAt(QListView *view, const QMimeData &data, const QPoint &point)
{
    return sendDrop(view->viewport(), data, point).second;
}

// A fresh style manager with the custom sheets of a scratch folder and no saved order.
class StyleSelectorTest : public ::testing::Test
{
protected:
    // The order file has to go before the restart, because the restart ends by loading the saved
    // order.
    StyleSelectorTest()
    {
        QFile::remove(StyleManager::styleManager().styleSheetsOrderFilePath());
        restartStyleManager();
    }
    // The scratch folder is a member and still exists while this body runs. The release comes
    // last, since the first line asks for the manager again.
    ~StyleSelectorTest() override
    {
        QFile::remove(StyleManager::styleManager().styleSheetsOrderFilePath());
        // The settings test changes both options, so their keys are removed here to keep them out
        // of the next test.
        UserDefaults::standardUserDefaults().removeObjectForKey(StyleSheetOptionsColorModeKey);
        UserDefaults::standardUserDefaults().removeObjectForKey(
            StyleSheetOptionsUseClassicStylesKey);
        CustomStyleSheet::resetCustomStyleDirectory();
        StyleManager::releaseStyleManagerInstance();
    }

    // Drops the custom sheets and the manager, then loads the sheets from the scratch folder, and
    // only then the order. The order file is left alone, so calling this in the middle of a test
    // shows what was really saved.
    void restartStyleManager()
    {
        CustomStyleSheet::resetCustomStyleDirectory();
        StyleManager::releaseStyleManagerInstance();
        CustomStyleSheet::loadCustomStylesFromDirectory(folder.path());
        StyleManager::styleManager().loadStyleSheetOrder();
    }

    // Makes a custom sheet from the first one in the grid's order and registers it under a file in
    // the scratch folder. The name becomes the file name. A failed registration fails the test,
    // but the sheet is still returned.
    std::shared_ptr<CustomStyleSheet> addCustomSheet(const QString &name)
    {
        auto sheet = CustomStyleSheet::createWithStyle(
            StyleManager::styleManager().orderedStyleSheets().first().get());
        EXPECT_TRUE(sheet->registerWithFileName(folder.filePath(name + QStringLiteral(".ovmstyle"))));
        return sheet;
    }

    // The delegate is passed as a plain pointer and has to outlive the page. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    std::unique_ptr<StyleSelectorViewController> showSelector(MapDelegate *delegate)
    {
        auto page = std::make_unique<StyleSelectorViewController>(delegate);
        page->resize(420, 600);
        page->show();
        page->setHidden(false);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }

    static QListView *grid(StyleSelectorViewController *page)
    {
        return page->styleSheetBrowser()->collectionView();
    }
    // Runs pending events first, so that the layout is up to date. The rectangle is in viewport
    // coordinates and changes with scrolling, so ask for it after any scroll.
    static QRect tile(StyleSelectorViewController *page, int row)
    {
        QCoreApplication::processEvents();
        return grid(page)->visualRect(grid(page)->model()->index(row, 0));
    }
    static void clickTile(StyleSelectorViewController *page, int row)
    {
        QTest::mouseClick(grid(page)->viewport(), Qt::LeftButton, {}, tile(page, row).center());
    }
    static bool segmentEnabled(StyleSelectorViewController *page, int segment)
    {
        return page->toolsSegments()->isEnabledForSegment(segment);
    }

    // Built before the constructor's body runs, so its path is ready for the first restart.
    QTemporaryDir folder;
};

} // namespace

TEST_F(StyleSelectorTest, ClickAppliesTheSheetAndTheGridFollowsTheMap)
{
    MapDelegate delegate;
    auto page = showSelector(&delegate);
    const auto &sheets = StyleManager::styleManager().orderedStyleSheets();
    // The highest row used below is 3, so at least four sheets are needed.
    ASSERT_GT(sheets.size(), 3);
    EXPECT_EQ(page->selectedStyleSheet(), delegate.map.styleSheet());
    EXPECT_EQ(grid(page.get())->model()->index(1, 0).data().toString(), sheets.at(1)->description());

    clickTile(page.get(), 2);
    EXPECT_EQ(delegate.map.styleSheet(), sheets.at(2));
    EXPECT_EQ(page->selectedStyleSheet(), sheets.at(2));
    EXPECT_FALSE(segmentEnabled(page.get(), StyleSelectorViewController::DeleteSegment))
        << "built-in sheets are not deleted";

    // A read-only map keeps its sheet; the tile is still selected.
    delegate.map.setReadOnly(true);
    // The delegate refuses the sheet, so the map stays at row 2 while the page moves on to row 3.
    clickTile(page.get(), 3);
    EXPECT_EQ(delegate.map.styleSheet(), sheets.at(2));
    EXPECT_EQ(page->selectedStyleSheet(), sheets.at(3));

    // A sheet set on the map from elsewhere (undo, another page) is selected.
    delegate.map.setReadOnly(false);
    // Set directly on the map, past the delegate, so the page can only learn of it from the map's
    // own change.
    delegate.map.setStyleSheet(sheets.at(1));
    EXPECT_EQ(page->selectedStyleSheet(), sheets.at(1));
}

TEST_F(StyleSelectorTest, EditsTheSelectedSheetAndDeletesACustomOneAfterAsking)
{
    ScriptedAlertPresenter alerts;
    ScriptedModalDialogPresenter dialogs;
    // The tags in the name must show up letter for letter in the dialog title and the question.
    // Holding the pointer here also lets the file name and key be asked for after the deletion.
    const auto custom = addCustomSheet(QStringLiteral("Mine <b>bold<b>"));
    MapDelegate delegate;
    delegate.map.setStyleSheet(custom);
    auto page = showSelector(&delegate);
    ASSERT_EQ(page->selectedStyleSheet(), custom);
    EXPECT_TRUE(segmentEnabled(page.get(), StyleSelectorViewController::DeleteSegment));

    // Edit opens the style-sheet editor on the selected sheet.
    ASSERT_TRUE(segmentEnabled(page.get(), StyleSelectorViewController::EditSegment));
    page->toolsSegments()->segmentButton(StyleSelectorViewController::EditSegment)->click();
    ASSERT_EQ(dialogs.titles.size(), 1);
    EXPECT_TRUE(dialogs.titles.first().contains(QStringLiteral("Mine <b>bold<b>")));

    // Cancel keeps it; the question names the sheet as it is.
    alerts.answers = {AlertAnswer {1}};
    // Answer 1 is cancel; the delete button comes first, so it is answer 0.
    page->toolsSegments()->segmentButton(StyleSelectorViewController::DeleteSegment)->click();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("Mine <b>bold<b>")));
    EXPECT_EQ(alerts.requests.first().buttons.first(), localized("action_delete"));
    EXPECT_TRUE(QFile::exists(custom->fileName()));
    EXPECT_GE(StyleManager::styleManager().indexOfStyleKey(custom->styleKeyName()), 0);

    alerts.answers = {AlertAnswer {0}};
    page->toolsSegments()->segmentButton(StyleSelectorViewController::DeleteSegment)->click();
    EXPECT_FALSE(QFile::exists(custom->fileName()));
    EXPECT_EQ(StyleManager::styleManager().indexOfStyleKey(custom->styleKeyName()), -1);
    // No neighbour is selected in place of the deleted sheet, so there is nothing left to edit
    // either.
    EXPECT_EQ(page->selectedStyleSheet(), nullptr);
    EXPECT_FALSE(segmentEnabled(page.get(), StyleSelectorViewController::EditSegment));
    EXPECT_EQ(grid(page.get())->model()->rowCount(),
              StyleManager::styleManager().orderedStyleSheets().size());
}

TEST_F(StyleSelectorTest, DragReorderFollowsInEveryWindowAndSurvivesARestart)
{
    MapDelegate first, second;
    auto page = showSelector(&first);
    // Has its own map and delegate; the two pages share only the style manager.
    auto other = showSelector(&second);
    QStringList keys;
    for (const auto &sheet : StyleManager::styleManager().orderedStyleSheets())
        keys.append(sheet->styleKeyName());
    const std::string before = joined(keys);
    const int count = int(keys.size());
    QListView *view = grid(page.get());

    // Outside edit mode nothing is dragged.
    EXPECT_EQ(view->model()->mimeData({view->model()->index(0, 0)}), nullptr);
    QTest::mouseClick(page->editModeButton(), Qt::LeftButton);
    ASSERT_TRUE(page->editing());
    EXPECT_EQ(page->editModeButton()->text(), localized("done_button_title"));

    struct Refused
    {
        const char *what;
        QPoint point;
    };
    // A tile's centre means onto it, and one pixel inside its left edge means before it. For the
    // first sheet, before row 0 and before row 1 are both the place it already has.
    const QList<Refused> refused = {
        {"onto another tile", tile(page.get(), 2).center()},
        {"back before itself", QPoint(tile(page.get(), 0).left() + 1, tile(page.get(), 0).center().y())},
        {"just before its neighbour",
         QPoint(tile(page.get(), 1).left() + 1, tile(page.get(), 1).center().y())},
    };
    for (const Refused &drop : refused) {
        SCOPED_TRACE(drop.what);
        std::unique_ptr<QMimeData> data(view->model()->mimeData({view->model()->index(0, 0)}));
        ASSERT_TRUE(data);
        EXPECT_TRUE(data->hasFormat(QString::fromLatin1(StyleSheetDragDropType)));
        EXPECT_FALSE(dropAt(view, *data, drop.point));
        EXPECT_EQ(orderedKeys(), before);
    }

    // The first sheet dropped after the last one goes to the end and is selected.
    std::unique_ptr<QMimeData> data(view->model()->mimeData({view->model()->index(0, 0)}));
    // The last tile may be out of view, so scroll before asking for its rectangle.
    view->scrollToBottom();
    const QRect last = tile(page.get(), count - 1);
    EXPECT_TRUE(dropAt(view, *data, QPoint(last.right() - 1, last.center().y())));
    QStringList moved = keys;
    // With four keys, A B C D becomes B C D A.
    moved.move(0, count - 1);
    EXPECT_EQ(orderedKeys(), joined(moved));
    EXPECT_EQ(page->styleSheetBrowser()->selectedStyleSheetIndex(), count - 1);
    EXPECT_EQ(page->styleSheetBrowser()->dragSourceIndex(), -1);
    // The drop went to the first page only, yet the other grid must show the new first sheet too.
    EXPECT_EQ(grid(other.get())->model()->index(0, 0).data().toString(),
              StyleManager::styleManager().orderedStyleSheets().first()->description());

    // Dropped before a later tile, a sheet lands right before it.
    data.reset(view->model()->mimeData({view->model()->index(0, 0)}));
    view->scrollToTop();
    const QRect third = tile(page.get(), 3);
    EXPECT_TRUE(dropAt(view, *data, QPoint(third.left() + 1, third.center().y())));
    // Taking the sheet out of row 0 shifts the rest up by one, so a drop before row 3 ends in row
    // 2: A B C D becomes B C A D.
    moved.move(0, 2);
    EXPECT_EQ(orderedKeys(), joined(moved));

    // Both pages are closed before the manager whose sheets they show is released.
    page.reset();
    other.reset();
    restartStyleManager();
    // Keys are compared because the restart makes a new manager, which has only the order file to
    // go by.
    EXPECT_EQ(orderedKeys(), joined(moved));
}

TEST_F(StyleSelectorTest, SettingsMenuShowsAndChangesTheOptions)
{
    RecordingMenuPresenter menus;
    MapDelegate delegate;
    delegate.map.setStyleSheet(StyleManager::styleManager().orderedStyleSheets().at(2));
    auto page = showSelector(&delegate);
    // A reference into the current manager, so it must not be used after a restart.
    StyleSheetOptions &options = StyleManager::styleManager().options();

    page->toolsSegments()->segmentButton(StyleSelectorViewController::SettingsSegment)->click();
    ASSERT_EQ(menus.menus.size(), 1);
    EXPECT_EQ(menus.menus.first(), page->settingsMenu());
    EXPECT_EQ(page->classicStylesItem()->isChecked(), options.useClassicStyles());
    // The place in this list equals the colour mode's value: 0 automatic, 1 light, 2 dark.
    const QList<QAction *> modes
        = {page->automaticModeItem(), page->lightModeItem(), page->darkModeItem()};
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(modes.at(mode)->isChecked(), quint64(mode) == options.colorMode());

    page->darkModeItem()->trigger();
    EXPECT_EQ(options.colorMode(), 2u);
    EXPECT_TRUE(options.useDarkMode());
    // Lets the event loop run, so that the grid's reload is over before the selection is checked.
    QTest::qWait(20);
    EXPECT_EQ(page->selectedStyleSheet(), delegate.map.styleSheet()) << "kept after the reload";

    const bool classic = options.useClassicStyles();
    page->classicStylesItem()->trigger();
    EXPECT_EQ(options.useClassicStyles(), !classic);
    // Called by hand because the menu is not opened again; the check marks must then match the
    // options, with dark mode untouched by the classic switch.
    page->menuNeedsUpdate();
    EXPECT_TRUE(page->darkModeItem()->isChecked());
    EXPECT_FALSE(page->lightModeItem()->isChecked());
    EXPECT_EQ(page->classicStylesItem()->isChecked(), !classic);
}
