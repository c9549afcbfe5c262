/*
 * Drives the favourites and search page, its folder dialog and the windows around it with
 * synthetic mouse and key events, then checks the list, the stored settings and the opened paths.
 * The tests share process-wide state (user defaults, the favourites and search singletons, the
 * document opener), so the fixture resets it before and after each test. Time moves only when a
 * test advances the manual clock it handed to a page or to the window controller. Dialogs and
 * folder panels are answered from queues, which have to be filled before the action that opens
 * them.
 */
#include "app/explorer/FavoritesViewController.h"
#include "app/ScriptedPresenters.h"
#include "app/controls/WindowFrameAutosave.h"
#include "app/explorer/OV2SearchWindowController.h"
#include "app/explorer/SearchDirectoriesWindowController.h"
#include "app/storage/FavoritesStore.h"
#include "app/storage/FileListItem.h"
#include "app/storage/FilesProviderSupport.h"
#include "app/storage/search/OVSearchServices.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include "../storage/StorageTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Defaults the fixture clears around each test. A setting written by a test but absent here would
// carry over into the next one; the saved window frame is absent, so the test that depends on it
// removes that key itself.
const char *const Keys[] = {
    FavoritesViewController::FavoritesShowThumbnailsKey,
    FavoritesViewController::FavoritesSortOnDateKey,
    FavoritesViewController::SearchShowThumbnailsKey,
    FavoritesViewController::SearchSortOnDateKey,
    OVSearchServices::SearchDirectoriesKey,
};

class FavoritesViewTest : public ::testing::Test
{
protected:
    // The defaults go first and the singletons after them, so an instance created later in the
    // test cannot start from folders or favourites of an earlier test.
    FavoritesViewTest()
        : folder(store.userFolder() + QStringLiteral("/maps"))
    {
        QDir().mkpath(folder);
        clearDefaults();
        OVSearchServices::resetInstance();
        FavoritesStore::resetInstance();
        // The opener captures this fixture, so the destructor has to take it out again before the
        // fixture's members are gone.
        setDocumentOpener([this](const QString &path) { opened.append(path); });
    }
    ~FavoritesViewTest() override
    {
        setDocumentOpener({});
        // Windows a test left open are deleted while the manual clock they may use still exists. A
        // role without a window yields null, which delete accepts.
        for (bool searching : {false, true})
            delete OV2SearchWindowController::windowForRole(searching);
        // The controller holds a pointer to a fixture member that is destroyed right after this
        // body, so it is detached here.
        OV2SearchWindowController::setClock(nullptr);
        OVSearchServices::resetInstance();
        FavoritesStore::resetInstance();
        clearDefaults();
    }
    static void clearDefaults()
    {
        for (const char *key : Keys)
            UserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
    }

    // Writes a map with a fixed modification time, so sorting on date does not depend on how fast
    // the files were created. The name may contain subfolders, since the parent path is created
    // first. A failed write is reported but the path is still returned.
    QString makeMap(const QString &name, const QString &text, qint64 seconds = 1700000000)
    {
        const QString path = folder + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeFile(path, plainMapXml(text)));
        EXPECT_TRUE(setModificationTime(path, seconds, 0));
        return path;
    }
    static QStringList names(const FavoritesViewController &page)
    {
        QStringList result;
        for (const auto &item : page.fileListItems())
            result.append(item->fileName());
        return result;
    }
    // Forces the row layout at once; without it the row and button rectangles that the clicks are
    // aimed at might not be computed yet.
    static void show(FavoritesViewController &page)
    {
        page.resize(420, 500);
        page.show();
        page.tableView()->doItemsLayout();
    }
    // The point is in viewport coordinates, so the clicks go to the table's viewport and not to
    // the table itself.
    static QPoint rowCenter(const FavoritesViewController &page, int row)
    {
        return page.tableView()->visualRect(page.adapter()->index(row)).center();
    }

    TemporaryStore store;
    // Built from the store's folder in the initializer list, so it must stay declared after store.
    QString folder;
    // Paths passed to the document opener, in order; its size tells whether a click opened
    // something.
    QStringList opened;
    ManualClock clock;
    ScriptedModalDialogPresenter dialogs;
    ScriptedFilePanelPresenter panels;
};

// Follows one page through opening, removing, refilling and emptying, so each step relies on the
// rows left by the one before.
TEST_F(FavoritesViewTest, FavouritesListOpenOnClickAndLeaveThroughTheirButton)
{
    const QString beta = makeMap(QStringLiteral("Beta 10.ovmx"), QStringLiteral("B"), 1700000000);
    // Despite the variable's name this is "Beta 2", which must be listed before "Beta 10" because
    // 2 is less than 10; a plain text comparison would put "10" first.
    const QString alpha = makeMap(QStringLiteral("Beta 2.ovmx"), QStringLiteral("A"), 1700000500);
    // This file is not created: a favourite whose file is absent keeps its row, with size 0 and no
    // date.
    const QString gone = folder + QStringLiteral("/Gone.ovmx");
    for (const QString &path : {beta, gone, alpha})
        FavoritesStore::instance().addToFavorites(path);

    FavoritesViewController page(false, nullptr, &clock);
    EXPECT_EQ(page.title(), localized("action_favorites"));
    EXPECT_FALSE(page.searchField());
    show(page);
    EXPECT_EQ(names(page), QStringList({"Beta 2.ovmx", "Beta 10.ovmx", "Gone.ovmx"}));
    const FileListItem *missing = page.fileListItems().at(2).get();
    EXPECT_EQ(missing->size(), 0u);
    EXPECT_FALSE(missing->modified().has_value());
    EXPECT_EQ(page.fileListItems().at(0)->size(), quint64(QFileInfo(alpha).size()));
    EXPECT_EQ(page.tableView()->visualRect(page.adapter()->index(0)).height(),
              FavoritesViewController::ThumbnailRowHeight);
    // A name too long for its row is cut at its end, not in the middle.
    auto *cells = dynamic_cast<FileListCellDelegate *>(page.tableView()->itemDelegate());
    ASSERT_TRUE(cells);
    const QFontMetrics metrics(page.font());
    const QString longName = QStringLiteral("Trip report, finished and checked.ovmx");
    // Half of the name's own width forces a cut. Taking the ellipsis (U+2026) off the result must
    // leave a beginning of the full name, which a cut in the middle would not.
    const QString shown
        = cells->displayedName(metrics, longName, metrics.horizontalAdvance(longName) / 2);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longName.startsWith(shown.chopped(1))) << shown.toStdString();

    // A single click opens; clicking the selected row again does not open it twice.
    QTest::mouseClick(page.tableView()->viewport(), Qt::LeftButton, {}, rowCenter(page, 1));
    EXPECT_EQ(opened, QStringList({beta}));
    QTest::mouseClick(page.tableView()->viewport(), Qt::LeftButton, {}, rowCenter(page, 1));
    EXPECT_EQ(opened.size(), 1);

    // The remove button neither selects nor opens; the store's notice takes the row away.
    const QRect button = page.disclosureButtonRect(0);
    // Row 0 is "Beta 2" here. An empty rectangle would have no useful centre to click, so the test
    // stops instead of going on with a stray click.
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(page.tableView()->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(names(page), QStringList({"Beta 10.ovmx", "Gone.ovmx"}));
    EXPECT_EQ(FavoritesStore::instance().favorites(), QStringList({beta, gone}));
    // A press on the button released elsewhere removes nothing.
    page.tableView()->doItemsLayout();
    // The row above was removed, so the layout is redone first. The press lands on the button of
    // "Gone" and the release on "Beta 10"; both rows must survive.
    QTest::mousePress(page.tableView()->viewport(), Qt::LeftButton, {},
                      page.disclosureButtonRect(1).center());
    QTest::mouseRelease(page.tableView()->viewport(), Qt::LeftButton, {}, rowCenter(page, 0));
    EXPECT_EQ(names(page), QStringList({"Beta 10.ovmx", "Gone.ovmx"}));

    // The list follows the store whoever changes it.
    FavoritesStore::instance().addToFavorites(alpha);
    EXPECT_EQ(names(page).size(), 3);
    // isVisibleTo() asks about the hint relative to the page, so the answer does not depend on
    // whether the page itself is on screen.
    EXPECT_FALSE(page.emptyHint()->isVisibleTo(&page));

    // Without favourites the page says how to add one instead of showing an empty list.
    for (const QString &path : {alpha, beta, gone})
        FavoritesStore::instance().removeFromFavorites(path);
    EXPECT_TRUE(names(page).isEmpty());
    ASSERT_TRUE(page.emptyHint());
    EXPECT_TRUE(page.emptyHint()->isVisibleTo(&page));
    EXPECT_FALSE(page.tableView()->isVisibleTo(&page));
    EXPECT_TRUE(page.emptyHint()->text().contains(localized("action_add_to_favorites")));
    FavoritesStore::instance().addToFavorites(alpha);
    EXPECT_FALSE(page.emptyHint()->isVisibleTo(&page));
    EXPECT_TRUE(page.tableView()->isVisibleTo(&page));
}

// Changes both view settings through the menu and checks each one three ways: on the page, in the
// stored defaults, and on a second page built afterwards.
TEST_F(FavoritesViewTest, TableMenuSwitchesThumbnailsAndSortingUnderTheRolesKeys)
{
    const QString older = makeMap(QStringLiteral("Apple.ovmx"), QStringLiteral("A"), 1700000000);
    const QString newer = makeMap(QStringLiteral("Zebra.ovmx"), QStringLiteral("Z"), 1700009000);
    FavoritesStore::instance().addToFavorites(older);
    FavoritesStore::instance().addToFavorites(newer);
    FavoritesViewController page(false, nullptr, &clock);
    show(page);
    // Selected rows stay selected without opening again when the list is redrawn.
    QTest::mouseClick(page.tableView()->viewport(), Qt::LeftButton, {}, rowCenter(page, 0));
    ASSERT_EQ(opened.size(), 1);

    QMenu *menu = page.tableMenu();
    // Emitted by hand so the entries can be read without popping the menu up. It is emitted again
    // after the switch below, before the changed text is read.
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), localized("explorer_hide_thumbnails"));
    QMenu *sorting = menu->actions().at(1)->menu();
    ASSERT_TRUE(sorting);
    EXPECT_TRUE(sorting->actions().at(0)->isChecked());
    EXPECT_FALSE(sorting->actions().at(1)->isChecked());

    menu->actions().at(0)->trigger();
    EXPECT_FALSE(page.showThumbnails());
    // Thumbnails start switched on, so the test compares the raw stored object with an explicit
    // false.
    EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey(
                  QLatin1String(FavoritesViewController::FavoritesShowThumbnailsKey)),
              QVariant(false));
    // The row height has changed, so the rows must be laid out again before they are measured.
    page.tableView()->doItemsLayout();
    EXPECT_EQ(page.tableView()->visualRect(page.adapter()->index(0)).height(),
              FavoritesViewController::PlainRowHeight);
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(menu->actions().at(0)->text(), localized("explorer_show_thumbnails"));

    // The submenu is fetched again instead of reusing sorting, which would dangle if aboutToShow
    // rebuilt the entries. Entry 1 sorts on date: Zebra is 9000 seconds newer than Apple and moves
    // ahead of it, the reverse of the name order.
    menu->actions().at(1)->menu()->actions().at(1)->trigger();
    EXPECT_EQ(names(page), QStringList({"Zebra.ovmx", "Apple.ovmx"}));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(
        QLatin1String(FavoritesViewController::FavoritesSortOnDateKey)));
    EXPECT_EQ(opened.size(), 1);
    // The search role keeps its own settings.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().hasUserValue(
        QLatin1String(FavoritesViewController::SearchSortOnDateKey)));

    // Built while the first page still exists, so the choices must already have been stored when
    // they were made, not when a page closes.
    FavoritesViewController again(false, nullptr, &clock);
    EXPECT_FALSE(again.showThumbnails());
    EXPECT_TRUE(again.sortOnDate());
}

// Runs the page in its search role. The inner block ends the first page's life, so the last part
// starts a new page with the folder kept by the search service.
TEST_F(FavoritesViewTest, WithoutSearchFoldersTheFolderDialogOpensLater)
{
    makeMap(QStringLiteral("Garden.ovmx"), QStringLiteral("Tomatoes and beans"));
    {
        // Cancelled: the list stays empty.
        FavoritesViewController page(true, nullptr, &clock);
        EXPECT_EQ(page.title(), localized("action_search_in_directories"));
        ASSERT_TRUE(page.searchField() && page.optionsButton());
        EXPECT_EQ(page.optionsButton()->toolTip(), localized("outline_options_options"));
        // The first question is due one second after the page is built: 0.99 s falls just short
        // and the next 0.01 s reaches it.
        clock.advance(0.99);
        EXPECT_TRUE(dialogs.titles.isEmpty());
        clock.advance(0.01);
        EXPECT_EQ(dialogs.titles, QStringList({localized("action_search_in_directories")}));
        EXPECT_TRUE(page.fileListItems().isEmpty());

        // Typing without folders asks again after a tenth of a second; this time a folder is
        // added and confirmed, and the typed text finds the map by its text.
        panels.answers.append({folder});
        // Only queued here; it runs when the dialog is presented, during the 0.1 s advance below.
        // The ASSERT inside leaves the lambda, not the test.
        dialogs.scripts.append([](ModalDialog *dialog) {
            auto *editor = qobject_cast<SearchDirectoriesWindowController *>(dialog);
            ASSERT_TRUE(editor);
            QTest::mouseClick(editor->addButton(), Qt::LeftButton);
            QTest::mouseClick(editor->okButton(), Qt::LeftButton);
        });
        // Five key presses lead to a single further dialog, so the count below is 2. "beans"
        // occurs in the map's text and not in its file name.
        QTest::keyClicks(page.searchField(), QStringLiteral("beans"));
        EXPECT_TRUE(page.fileListItems().isEmpty());
        clock.advance(0.1);
        ASSERT_EQ(dialogs.titles.size(), 2);
        EXPECT_EQ(OVSearchServices::instance().searchDirectoryURLs(), QStringList({folder}));
        EXPECT_EQ(names(page), QStringList({"Garden.ovmx"}));
        EXPECT_EQ(clock.pendingCount(), 0);

        show(page);
        QTest::mouseClick(page.tableView()->viewport(), Qt::LeftButton, {}, rowCenter(page, 0));
        EXPECT_EQ(opened, QStringList({folder + QStringLiteral("/Garden.ovmx")}));
        // Search results have no remove button, which shows as an empty rectangle.
        EXPECT_TRUE(page.disclosureButtonRect(0).isEmpty());
    }
    // With a folder the page asks nothing.
    FavoritesViewController page(true, nullptr, &clock);
    // Two seconds is twice the first delay, yet the count stays at the two dialogs from above.
    clock.advance(2.0);
    EXPECT_EQ(dialogs.titles.size(), 2);
}

// Each part queues a script, then calls editSearchDirectories(), which runs the script inside the
// call and returns true only in the part that ends with OK.
TEST_F(FavoritesViewTest, SearchFoldersDialogKeepsItsEditsUntilOk)
{
    const QString a = store.userFolder() + QStringLiteral("/a");
    const QString b = store.userFolder() + QStringLiteral("/b");
    const QString c = store.userFolder() + QStringLiteral("/c");
    OVSearchServices::instance().setSearchDirectoryURLs({a});

    // Closed with the window's close button: the old folders stay.
    panels.answers.append({b, c});
    dialogs.scripts.append([&](ModalDialog *dialog) {
        auto *editor = qobject_cast<SearchDirectoriesWindowController *>(dialog);
        ASSERT_TRUE(editor);
        EXPECT_FALSE(editor->removeButton()->isEnabled());
        QTest::mouseClick(editor->addButton(), Qt::LeftButton);
        EXPECT_EQ(editor->urls(), QStringList({a, b, c}));
        // b and c were appended after a, and the last folder added becomes the current row.
        EXPECT_EQ(editor->tableView()->currentRow(), 2);
        EXPECT_TRUE(editor->removeButton()->isEnabled());
        ASSERT_EQ(panels.requests.size(), 1);
        EXPECT_EQ(panels.requests.first().mode, FilePanelRequest::OpenDirectory);
        dialog->close();
    });
    EXPECT_FALSE(SearchDirectoriesWindowController::editSearchDirectories());
    EXPECT_EQ(OVSearchServices::instance().searchDirectoryURLs(), QStringList({a}));

    // Deleting the last of three selects the new last; deleting the only one leaves nothing
    // selected and the remove button off; a cancelled folder panel adds nothing.
    OVSearchServices::instance().setSearchDirectoryURLs({a, b, c});
    // Trace: a, b, c without row 2 leaves a, b with row 1 selected; without row 0 it leaves b, now
    // at row 0 and still selected; removing that empties the list.
    dialogs.scripts.append([&](ModalDialog *dialog) {
        auto *editor = qobject_cast<SearchDirectoriesWindowController *>(dialog);
        ASSERT_TRUE(editor);
        QListWidget *list = editor->tableView();
        ASSERT_EQ(list->count(), 3);
        list->setCurrentRow(2);
        QTest::mouseClick(editor->removeButton(), Qt::LeftButton);
        EXPECT_EQ(editor->urls(), QStringList({a, b}));
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_TRUE(list->item(1)->isSelected());
        list->setCurrentRow(0);
        QTest::mouseClick(editor->removeButton(), Qt::LeftButton);
        EXPECT_EQ(editor->urls(), QStringList({b}));
        EXPECT_TRUE(list->item(0)->isSelected()) << "the same index stays selected";
        QTest::mouseClick(editor->removeButton(), Qt::LeftButton);
        EXPECT_TRUE(editor->urls().isEmpty());
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_FALSE(editor->removeButton()->isEnabled());
        // No panel answer is queued any more, since the first dialog used the only one, so this
        // panel counts as cancelled.
        QTest::mouseClick(editor->addButton(), Qt::LeftButton);
        EXPECT_TRUE(editor->urls().isEmpty());
        QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(SearchDirectoriesWindowController::editSearchDirectories());
    EXPECT_TRUE(OVSearchServices::instance().searchDirectoryURLs().isEmpty());
    EXPECT_TRUE(UserDefaults::standardUserDefaults()
                    .arrayForKey(QLatin1String(OVSearchServices::SearchDirectoriesKey))
                    .isEmpty());

    // Cancel closes the window too.
    dialogs.scripts.append([&](ModalDialog *dialog) {
        auto *editor = qobject_cast<SearchDirectoriesWindowController *>(dialog);
        ASSERT_TRUE(editor);
        panels.answers.append({a});
        QTest::mouseClick(editor->addButton(), Qt::LeftButton);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(editor->modalCode(), SearchDirectoriesWindowController::ClosedCode);
    });
    EXPECT_FALSE(SearchDirectoriesWindowController::editSearchDirectories());
    EXPECT_TRUE(OVSearchServices::instance().searchDirectoryURLs().isEmpty());
}

// Checks the placement of a window that has no saved frame, using a host window that lies partly
// off the screen.
TEST_F(FavoritesViewTest, ANewWindowOpensOverTheActiveOneInsideTheScreen)
{
    // A saved frame could decide the position instead of the active window, so it is removed
    // first.
    UserDefaults::standardUserDefaults().removeObjectForKey(windowFrameDefaultsKey(
        QLatin1String(OV2SearchWindowController::FavoritesFrameAutosaveName)));
    QWidget host;
    // The host starts 300 left of and 200 above the corner but is 500 by 400, so it overhangs by
    // about 200 on both sides. Simply copying its position could push the new window off the
    // screen.
    const QRect available = host.screen()->availableGeometry();
    // A map window reaching past the screen's lower right corner.
    host.setGeometry(QRect(available.bottomRight() - QPoint(300, 200), QSize(500, 400)));
    host.show();
    QApplication::setActiveWindow(&host);
    // The new window is placed by the active one, so the test must wait until the host really is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    OV2SearchWindowController *favorites = OV2SearchWindowController::showFavorites();
    ASSERT_TRUE(favorites);
    EXPECT_TRUE(available.contains(favorites->frameGeometry()))
        << favorites->frameGeometry().x() << "," << favorites->frameGeometry().y();
    EXPECT_TRUE(favorites->frameGeometry().intersects(host.frameGeometry()));
}

TEST_F(FavoritesViewTest, OneWindowPerRoleUntilItCloses)
{
    // Set before the windows open, so that the search window's delay runs on the manual clock.
    OV2SearchWindowController::setClock(&clock);
    OV2SearchWindowController *favorites = OV2SearchWindowController::showFavorites();
    ASSERT_TRUE(favorites);
    EXPECT_TRUE(favorites->isVisible());
    EXPECT_EQ(favorites->windowTitle(), localized("action_favorites"));
    EXPECT_EQ(OV2SearchWindowController::showFavorites(), favorites);

    OV2SearchWindowController *search = OV2SearchWindowController::startSearching();
    ASSERT_TRUE(search);
    EXPECT_NE(search, favorites);
    EXPECT_TRUE(search->isSearching());
    EXPECT_EQ(search->windowTitle(), localized("action_search_in_directories"));
    EXPECT_EQ(OV2SearchWindowController::startSearching(), search);

    // Closing ends the window's thumbnails and frees the role at once.
    QPointer<OV2SearchWindowController> closed = favorites;
    FavoritesViewController *page = favorites->favoritesViewController();
    EXPECT_FALSE(page->terminated());
    EXPECT_TRUE(favorites->close());
    // close() frees the role while the old window object still exists, waiting for its deferred
    // deletion. That is also why the new window cannot have the old one's address below.
    EXPECT_FALSE(OV2SearchWindowController::windowForRole(false));
    OV2SearchWindowController *fresh = OV2SearchWindowController::showFavorites();
    EXPECT_NE(fresh, favorites);
    // Deferred deletions are delivered explicitly, as no event loop runs here. The late
    // destruction of the old window must leave the role's new entry alone, which the last check of
    // this part confirms.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed);
    EXPECT_EQ(OV2SearchWindowController::windowForRole(false), fresh);

    // The search window without folders asks for them a second after it opened; closed
    // before, it asks nothing.
    EXPECT_TRUE(search->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock.advance(1.0);
    EXPECT_TRUE(dialogs.titles.isEmpty());
    // Opened again and left open for the full second, the search window asks exactly once.
    OV2SearchWindowController::startSearching();
    clock.advance(1.0);
    EXPECT_EQ(dialogs.titles.size(), 1);
}

} // namespace
