/*
 * Drives the explorer sidebar and its parts through real widgets: the breadcrumb bar, folder
 * pages, the page of recent maps, the folder list and the search field. The pages work on real
 * files in a temporary store, so renames, moves and deletions are checked on disk. A recording
 * editor is put into the editor list that the pages consult, and a click is judged by the open
 * request it leaves there. Delayed work is brought on by running the event loop or advancing a
 * test clock. Tests that lend the editor a storage take it back before that storage ends.
 */
#include "../ScriptedPresenters.h"
#include "../storage/DocumentServicesTestSupport.h"
#include "app/editor/SegmentedControl.h"
#include "app/explorer/BreadcrumbBar.h"
#include "app/explorer/CloudSetupViewController.h"
#include "app/explorer/DirectoryExplorer.h"
#include "app/explorer/DocumentsExplorer.h"
#include "app/explorer/ExplorerBrowserController.h"
#include "app/explorer/ExplorerViewController.h"
#include "app/explorer/MindMapSearchField.h"
#include "app/kit/FileNameDialog.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/storage/DirectoryProvider.h"
#include "app/storage/DocumentURLCache.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/UrlUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Records what the explorers ask of the editor.
class ExplorerEditor : public FakeEditor
{
public:
    void asyncOpenMindMap(const QString &providerId, const QString &mindMapId,
                          const QVariant &) override
    {
        // Notes the request as provider id, space, map id and opens nothing, so storage stays what
        // the test put there.
        opened.append(providerId + QLatin1Char(' ') + mindMapId);
    }
    void removeProviderEntries(MindMapProvider *provider) override { removed.append(provider); }
    // Closing the map leaves nothing open, unless the map cannot be written and the user keeps it.
    void openStorage(MindMapProvider *provider, const QString &storageId,
                     const QVariant &info) override
    {
        // The base class records the call before the outcome is decided, so a close that is
        // refused still leaves its entry in log.
        FakeEditor::openStorage(provider, storageId, info);
        if (storageId.isEmpty() && !keepsMap)
            storage = nullptr;
    }
    QStringList opened;
    QList<MindMapProvider *> removed;
    // When set, closing leaves storage as it was. openStorage returns nothing, so storage itself
    // is the sign that the close did not happen.
    bool keepsMap = false;
};

class Navigation : public BreadcrumbBarListener
{
public:
    void navigateToBreadcrumbPath(const QString &path) override { paths.append(path); }
    QStringList paths;
};

QStringList captions(const BreadcrumbBar &bar)
{
    // The arrow and the root become fixed marks, so one list comparison shows both which buttons
    // fit and whether the path overflows.
    QStringList result;
    for (const BreadcrumbBar::Button *button : bar.visibleButtons())
        result.append(button->kind == BreadcrumbBar::BackArrow ? QStringLiteral("<")
                      : button->kind == BreadcrumbBar::Root    ? QStringLiteral("root")
                                                               : button->caption);
    return result;
}

QStringList listed(const FileListAdapter *adapter)
{
    // Names keep the order of the rows, which lets rowOf use a position in this list as a row
    // number.
    QStringList names;
    for (const auto &item : adapter->items())
        names.append(item->fileName());
    return names;
}

void click(QWidget *widget, const QPoint &point)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

QStringList menuTitles(const QMenu *menu)
{
    // A separator becomes a dash so that it differs from an action whose text is empty.
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

} // namespace

TEST(BreadcrumbBarTest, ButtonsOverflowBehindTheBackArrowAndClicksGoByX)
{
    BreadcrumbBar bar;
    Navigation navigation;
    bar.setNavigationListener(&navigation);
    bar.setRootPath(QStringLiteral("/r"));
    // Wide enough for the whole path in any ordinary font, so nothing overflows until the test
    // narrows the bar.
    bar.resize(2000, 22);
    bar.show();
    // A one-letter caption tries the lower limit: however short the text, the button is at least
    // 16 wide.
    bar.setPathItems({{QStringLiteral("i"), QStringLiteral("/r/i")}});
    ASSERT_EQ(bar.pathButtons().size(), 1);
    EXPECT_EQ(bar.pathButtons().first().kind, quint32(BreadcrumbBar::LastPath));
    EXPECT_GE(bar.pathButtons().first().width, 16.0);

    const QList<BreadcrumbBarPathItem> deep = {
        {QStringLiteral("Projects"), QStringLiteral("/r/Projects")},
        {QStringLiteral("Customers"), QStringLiteral("/r/Projects/Customers")},
        {QStringLiteral("Northwind"), QStringLiteral("/r/Projects/Customers/Northwind")}};
    bar.setPathItems(deep);
    EXPECT_EQ(captions(bar),
              (QStringList {"root", "Projects", "Customers", "Northwind"}));
    // A press while disabled neither highlights nor navigates.
    click(&bar, QPoint(5, 10));
    EXPECT_TRUE(navigation.paths.isEmpty());
    // Nothing has enabled the bar before this, which is why the first click went nowhere.
    bar.setBarEnabled(true);
    click(&bar, QPoint(5, 10));
    click(&bar, QPoint(1990, 10)); // beyond the last button
    // One entry for two clicks: the press at 5 hit the root, the one at 1990 hit no button.
    EXPECT_EQ(navigation.paths, QStringList {QStringLiteral("/r")});

    // Caption widths depend on the font, so the limit is worked out from the buttons themselves.
    // The new width holds the arrow and the last two buttons, rounded up: were the captions 60, 70
    // and 80 wide, it would be 150 plus the arrow. The root and Projects then no longer fit.
    const double rootAndFirst = BreadcrumbBar::RootWidth + bar.pathButtons().at(0).width;
    const double all = rootAndFirst + bar.pathButtons().at(1).width + bar.pathButtons().at(2).width;
    bar.resize(int(std::ceil(all - rootAndFirst + BreadcrumbBar::BackArrowWidth)), 22);
    EXPECT_EQ(captions(bar), (QStringList {"<", "Customers", "Northwind"}));
    std::unique_ptr<QMenu> menu = bar.makeBackArrowMenu();
    // The two hidden buttons are listed nearest first. The second entry is an action without text,
    // not a separator, which would read as a dash.
    EXPECT_EQ(menuTitles(menu.get()), (QStringList {"Projects", QString()}));
    menu->actions().first()->trigger();
    EXPECT_EQ(navigation.paths.last(), QStringLiteral("/r/Projects"));
    // The last button stays even when it does not fit.
    bar.resize(20, 22);
    EXPECT_EQ(captions(bar), (QStringList {"<", "Northwind"}));
}

TEST(BreadcrumbBarTest, RightToLeftStartsAtTheRightEdge)
{
    QWidget parent;
    parent.setLayoutDirection(Qt::RightToLeft);
    BreadcrumbBar bar(&parent);
    ASSERT_TRUE(bar.isRtl());
    bar.resize(400, 22);
    bar.setRootPath(QStringLiteral("/r"));
    bar.setPathItems({{QStringLiteral("Folder"), QStringLiteral("/r/Folder")}});
    // Positions count from the left here too, while the buttons start at the right: 399 is the
    // last pixel of the bar and lies in the root.
    const BreadcrumbBar::Button *root = bar.buttonAtX(399);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->kind, quint32(BreadcrumbBar::Root));
    // Two pixels beyond the root's left edge, so just inside the folder button. With a root 24
    // wide this would be 374.
    const BreadcrumbBar::Button *folder = bar.buttonAtX(400 - BreadcrumbBar::RootWidth - 2);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->path, QStringLiteral("/r/Folder"));
    // The two buttons end well before the left edge, and the empty rest of the bar answers null.
    EXPECT_EQ(bar.buttonAtX(5), nullptr);
}

// Sets up one folder provider over a fresh tree, with the recording editor behind the registered
// list. The order of the members matters: root is built from store, and registration takes the
// address of editors. Destruction runs backwards, so the registration ends before the list and the
// editor it leads to.
class DirectoryExplorerTest : public ::testing::Test
{
protected:
    DirectoryExplorerTest()
        : root(store.userFolder() + QStringLiteral("/Maps"))
        , registration(&editors)
    {
        editors.editors = {&editor};
        // mkpath also creates root and the folder a on the way, so this has to come before the
        // files are written. x.ovmx is a folder whose name looks like a map, to show that the
        // listing goes by what an entry is.
        for (const char *folder : {"a/b", "x.ovmx", "Empty"})
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
        for (const char *file : {"Map 10.ovmx", "Map 2.ovmx", "a/b/deep.ovmx", "a/plan.ovmx"})
            makeMap(QLatin1String(file));
        writeFile(root + QStringLiteral("/outline.opml"), "<opml/>");
        writeFile(root + QStringLiteral("/paper.pdf"), "%PDF-1.4");
        // Starts with a dot and must not turn up in a listing, although its extension is that of a
        // map.
        writeFile(root + QStringLiteral("/.hidden.ovmx"), "x");
        provider = std::make_shared<DirectoryProvider>(root, QStringLiteral("guid-x"));
        provider->setCustomTitle(QStringLiteral("Maps"));
        MindMapProviders::instance().registerProvider(provider);
    }
    ~DirectoryExplorerTest() override
    {
        // The keys are built from the guid, which is the same in each test of this fixture, so a
        // sort order or thumbnail choice left behind could change what the next test sees.
        for (const QString &key : {DirectoryExplorer::sortOnDateKey(QStringLiteral("guid-x")),
                                   DirectoryExplorer::showThumbnailsKey(QStringLiteral("guid-x"))})
            UserDefaults::standardUserDefaults().removeObjectForKey(key);
    }

    QString makeMap(const QString &relative)
    {
        // The base name goes into the map's XML, so a file's content tells which map it was; the
        // rename test uses this to show that nothing was overwritten.
        const QString path = root + QLatin1Char('/') + relative;
        EXPECT_TRUE(writeFile(path, plainMapXml(QFileInfo(path).completeBaseName())));
        return path;
    }
    std::unique_ptr<DirectoryExplorer> explorer(qint32 mode = NavigateMode)
    {
        // The page needs a size and has to be shown before it is used, because tests click on row
        // rectangles and read which breadcrumb buttons fit.
        auto page = std::make_unique<DirectoryExplorer>(mode, provider);
        page->resize(300, 500);
        page->show();
        page->setActive(true);
        return page;
    }
    int rowOf(DirectoryExplorer &page, const QString &name)
    {
        // Gives -1 for a name that is not listed. Look rows up again after each new listing, since
        // a rename can change the order.
        return int(listed(page.adapter()).indexOf(name));
    }

    TemporaryStore store;
    QString root;
    ExplorerEditor editor;
    FakeEditorList editors;
    ScopedServiceRegistration<EditorDocumentList> registration;
    std::shared_ptr<DirectoryProvider> provider;
};

TEST_F(DirectoryExplorerTest, ListsEachModesTypesFoldersFirstAndFollowsTheEditedMap)
{
    auto page = explorer();
    // Folders come first, in an order that ignores case: by character code Empty would precede a.
    // Digits compare as numbers, so 2 precedes 10, where plain text order would put Map 10 first.
    EXPECT_EQ(listed(page->adapter()),
              (QStringList {"a", "Empty", "x.ovmx", "Map 2.ovmx", "Map 10.ovmx"}));
    EXPECT_TRUE(page->adapter()->items().at(2)->isDirectory());
    EXPECT_EQ(page->pathStack(), QStringList {root});

    // For a document link the maps drop out and the other documents come in, while folders stay so
    // that one can walk through them.
    auto documents = explorer(DocumentLinkMode);
    EXPECT_EQ(listed(documents->adapter()),
              (QStringList {"a", "Empty", "x.ovmx", "outline.opml", "paper.pdf"}));
    auto folders = explorer(MoveToFolderMode);
    EXPECT_TRUE(folders->adapter()->displayFilesGrayed());
    // Nothing is selected, so the answer is the folder being shown.
    EXPECT_EQ(folders->selectedBrowserItem(), root);

    // The edited map moves the page down its path, and going back climbs it.
    std::shared_ptr<MindMapStorage> storage = provider->createStorage(root + "/a/b/deep.ovmx");
    editor.storage = storage.get();
    // The page looks for the edited map when it becomes active. It was active already when the
    // storage was set, hence off and on again.
    page->setActive(false);
    page->setActive(true);
    // Each folder on the way gets its own place in the stack, which is what lets goBack climb one
    // level at a time.
    EXPECT_EQ(page->pathStack(), (QStringList {root, root + "/a", root + "/a/b"}));
    EXPECT_EQ(listed(page->adapter()), QStringList {"deep.ovmx"});
    ASSERT_TRUE(page->selectedMindMapItem());
    EXPECT_TRUE(editor.opened.isEmpty()) << "selecting the open map opens nothing";
    EXPECT_EQ(captions(*page->breadcrumbBar()), (QStringList {"root", "a", "b"}));
    page->goBack();
    page->goBack();
    EXPECT_EQ(page->pathStack(), QStringList {root});
    // With just the root left there is nowhere to go back to, so the action is turned off.
    EXPECT_FALSE(page->validateAction(QStringLiteral("goBack:")));

    // A single click opens a map; a double click enters a folder.
    const int map = rowOf(*page, QStringLiteral("Map 2.ovmx"));
    // Mouse events go to the viewport, and visualRect answers in the viewport's coordinates.
    click(page->tableView()->viewport(),
          page->tableView()->visualRect(page->adapter()->index(map)).center());
    EXPECT_EQ(editor.opened, QStringList {"guid-x " + root + "/Map 2.ovmx"});
    // A map that stays open instead (its edit could not be written) gets its row back.
    std::shared_ptr<MindMapStorage> kept = provider->createStorage(root + "/Map 2.ovmx");
    // The fake editor opens nothing, so after the next click its storage still names Map 2. To the
    // page this looks like a switch to Map 10 that failed.
    editor.storage = kept.get();
    const int other = rowOf(*page, QStringLiteral("Map 10.ovmx"));
    click(page->tableView()->viewport(),
          page->tableView()->visualRect(page->adapter()->index(other)).center());
    // The second request was made all the same; it is the selection that has to return to the map
    // still open.
    EXPECT_EQ(editor.opened.size(), 2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->selectedMindMapItem());
    EXPECT_EQ(page->selectedMindMapItem()->path(), root + "/Map 2.ovmx");
    // Row 1 is Empty. The signal is sent directly, so no single click comes before it.
    Q_EMIT page->tableView()->doubleClicked(page->adapter()->index(1));
    EXPECT_EQ(page->pathStackTop(), root + "/Empty");
    EXPECT_TRUE(page->tableView()->showsEmptyText());
    // Locals end in reverse order, so both storages go while the pages, declared earlier, still
    // exist. The editor must not name a dead storage by then.
    editor.storage = nullptr;
}

TEST_F(DirectoryExplorerTest, ThePickerWindowAnswersOnlyWhatItsModeAllowsAndOnlyOnOk)
{
    QStringList answers;
    const auto record = [&answers](const QString &path) { answers.append(path); };
    const auto select = [this](ExplorerBrowserController *picker, const QString &name) {
        // The cast relies on the picker having been opened for a folder provider, whose page is a
        // DirectoryExplorer.
        auto *page = static_cast<DirectoryExplorer *>(picker->explorer());
        const int row = rowOf(*page, name);
        // A failed assertion leaves just this lambda, not the test, so the expectations after the
        // call still run.
        ASSERT_GE(row, 0) << name.toStdString();
        page->tableView()->setCurrentIndex(page->adapter()->index(row));
        // The OK button and the target label follow the selection on the window's update tick.
        // Without forcing one here the checks would read the state from before the selection.
        WindowUpdateTick::forWindow(picker)->tick();
    };

    // A map link: folders and other documents leave OK off.
    ExplorerBrowserController *maps
        = ExplorerBrowserController::runBrowserForProvider(provider, MapLinkMode, QString(), record);
    // The call returns while the window is still open. The answer comes later through record, when
    // OK is clicked.
    ASSERT_TRUE(maps);
    EXPECT_EQ(maps->windowTitle(), localized("hyperlink_link_mindmap"));
    EXPECT_FALSE(maps->okButton()->isEnabled());
    select(maps, QStringLiteral("a"));
    EXPECT_FALSE(maps->okButton()->isEnabled());
    select(maps, QStringLiteral("Map 2.ovmx"));
    ASSERT_TRUE(maps->okButton()->isEnabled());
    // The label replaces the provider's root with its title in brackets, while the answer below is
    // the full path.
    EXPECT_EQ(maps->targetLabel()->text(),
              localized("explorer_link_to_document_caption") + QStringLiteral(" [Maps]/Map 2.ovmx"));
    maps->okButton()->click();
    EXPECT_EQ(answers, QStringList {root + QStringLiteral("/Map 2.ovmx")});

    // A move: the shown folder, whatever is selected in it; Cancel answers nothing.
    ExplorerBrowserController *move
        = ExplorerBrowserController::selectMoveToCloudTarget(provider, record);
    ASSERT_TRUE(move);
    EXPECT_TRUE(move->okButton()->isEnabled());
    select(move, QStringLiteral("Empty"));
    move->okButton()->click();
    // Empty was selected but not entered, so the target is still the folder shown, root.
    EXPECT_EQ(answers.constLast(), root);
    ExplorerBrowserController *cancelled
        = ExplorerBrowserController::selectMoveToCloudTarget(provider, record);
    ASSERT_TRUE(cancelled);
    cancelled->cancelButton()->click();
    // One answer came from the map link and one from the move; the cancelled window added none.
    EXPECT_EQ(answers.size(), 2);

    // Only folder providers get the picker.
    EXPECT_FALSE(ExplorerBrowserController::runBrowserForProvider(nullptr, MoveToFolderMode,
                                                                  QString(), record));
}

TEST_F(DirectoryExplorerTest, ASearchSwapsTheBreadcrumbAndClearingRestoresTheFolder)
{
    auto page = explorer();
    MindMapSearchField field;
    page->setSearchBar(&field);
    page->pushPath(root + "/a");
    field.setText(QStringLiteral("deep"));
    EXPECT_FALSE(page->breadcrumbBar()->isBarEnabled());
    // The path gives way to a single button with no path of its own, so there is nothing to
    // navigate to while the results are shown.
    ASSERT_EQ(page->breadcrumbBar()->pathButtons().size(), 1);
    EXPECT_TRUE(page->breadcrumbBar()->pathButtons().first().path.isEmpty());
    // The page shows a, but deep.ovmx lies in a/b: the hit shows that the search goes down into
    // subfolders.
    EXPECT_EQ(page->adapter()->items().size(), 1);
    EXPECT_TRUE(page->adapter()->isSearching());
    // While searching the stack stays and the menu offers no new map or folder.
    page->pushPath(root + "/a/b");
    EXPECT_EQ(page->pathStackTop(), root + "/a");
    const QStringList searching = menuTitles(page->updatedContextMenu());
    EXPECT_FALSE(searching.contains(localized("action_new_mindmap")));
    EXPECT_FALSE(searching.contains(localized("action_add_folder")));

    QTest::keyClick(&field, Qt::Key_Escape);
    field.clear();
    EXPECT_TRUE(page->breadcrumbBar()->isBarEnabled());
    // This is the listing of a. The push to a/b during the search was dropped, not held back until
    // the search ended.
    EXPECT_EQ(listed(page->adapter()), (QStringList {"b", "plan.ovmx"}));
    EXPECT_EQ(page->pathStackTop(), root + "/a");
    // The field is declared after the page and so ends first; the page has to let go of it before
    // that.
    page->setSearchBar(nullptr);
}

TEST_F(DirectoryExplorerTest, RenamesKeepTheExtensionAndNeverOverwrite)
{
    auto page = explorer();
    ScriptedModalDialogPresenter dialogs;
    const auto answer = [&](const QString &name) {
        // Each script serves one name dialog and runs after this lambda has returned, so it
        // captures the name by value. The dialog offers the name without its extension, which is
        // still Map 2 the second time because the first rename is refused.
        dialogs.scripts.append([name](ModalDialog *dialog) {
            auto *names = static_cast<FileNameDialog *>(dialog);
            EXPECT_EQ(names->fileNameEdit()->text(), QStringLiteral("Map 2"));
            names->fileNameEdit()->setText(name);
            names->okButtonClicked();
        });
    };
    page->tableView()->selectionModel()->select(
        page->adapter()->index(rowOf(*page, QStringLiteral("Map 2.ovmx"))),
        QItemSelectionModel::ClearAndSelect);
    // Map 10.ovmx exists already. The rename has to leave both files alone, and the content check
    // below shows that the target was not replaced.
    answer(QStringLiteral("Map 10"));
    page->rename();
    EXPECT_TRUE(QFile::exists(root + "/Map 2.ovmx"));
    EXPECT_EQ(readFile(root + "/Map 10.ovmx"), plainMapXml(QStringLiteral("Map 10")));
    page->tableView()->selectionModel()->select(
        page->adapter()->index(rowOf(*page, QStringLiteral("Map 2.ovmx"))),
        QItemSelectionModel::ClearAndSelect);
    answer(QStringLiteral("final"));
    page->rename();
    EXPECT_FALSE(QFile::exists(root + "/Map 2.ovmx"));
    EXPECT_TRUE(QFile::exists(root + "/final.ovmx"));

    // In place: the typed name, checked the same way.
    page->refreshListing();
    // One index serves the next three edits: the first two are refused, so the row still stands
    // for final.ovmx when the third comes.
    const QModelIndex row = page->adapter()->index(rowOf(*page, QStringLiteral("final.ovmx")));
    // Two dots would name the parent folder, so they are refused as a file name.
    EXPECT_FALSE(page->adapter()->setData(row, QStringLiteral(".."), Qt::EditRole));
    page->adapter()->setData(row, QStringLiteral("Map 10.ovmx"), Qt::EditRole);
    EXPECT_TRUE(QFile::exists(root + "/final.ovmx"));
    // Typed with its extension, which must not be added a second time to give renamed.ovmx.ovmx.
    page->adapter()->setData(row, QStringLiteral("renamed.ovmx"), Qt::EditRole);
    EXPECT_TRUE(QFile::exists(root + "/renamed.ovmx"));

    // Dragging a map onto a folder moves it there.
    page->refreshListing();
    // Both items are fetched after the refresh, because a new listing may replace the ones from
    // before.
    FileListItem *mapItem = page->adapter()->itemAt(rowOf(*page, QStringLiteral("renamed.ovmx")));
    FileListItem *folder = page->adapter()->itemAt(rowOf(*page, QStringLiteral("Empty")));
    EXPECT_TRUE(page->moveSourceItem(mapItem, folder));
    EXPECT_TRUE(QFile::exists(root + "/Empty/renamed.ovmx"));

    // Deleting asks first; a folder goes with its contents.
    ScriptedAlertPresenter alerts;
    // Button 1 keeps and button 0 deletes, so the first call leaves the folder and the second
    // removes it. The selection survives the refusal, and the second call needs no new one.
    alerts.answers = {AlertAnswer {1}, AlertAnswer {0}};
    page->refreshListing();
    page->tableView()->selectionModel()->select(
        page->adapter()->index(rowOf(*page, QStringLiteral("Empty"))),
        QItemSelectionModel::ClearAndSelect);
    page->deleteItem();
    EXPECT_TRUE(QFileInfo::exists(root + "/Empty"));
    page->deleteItem();
    // Empty is no longer empty here: it holds renamed.ovmx from the move above, so the deletion
    // has to take the contents along.
    EXPECT_FALSE(QFileInfo::exists(root + "/Empty"));
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("Empty")));
}

namespace {

// Presses Return in the next alert, as the user would (on what has the focus), and tells which
// buttons it offered.
void pressReturnInNextAlert(QStringList *buttons)
{
    // Call this before the alert opens. The outer timer fires once an event loop runs, which is
    // the alert's own, and the inner one waits another round so that the box is up and has its
    // focus. The list is filled from there, so it has to outlive the alert.
    QTimer::singleShot(0, [buttons] {
        QTimer::singleShot(0, [buttons] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *button : box->buttons())
                buttons->append(button->text());
            // With no focused child the key goes to the box itself, which as a dialog passes
            // Return to its default button.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
    });
}

} // namespace

// Deleting removes the file for good: Return in the alert keeps it.
TEST_F(DirectoryExplorerTest, ReturnInTheDeleteAlertKeepsTheFile)
{
    auto page = explorer();
    page->refreshListing();
    page->tableView()->selectionModel()->select(
        page->adapter()->index(rowOf(*page, QStringLiteral("Map 2.ovmx"))),
        QItemSelectionModel::ClearAndSelect);
    QStringList buttons;
    // Has to be queued first, because deleteItem() does not return until the alert is answered.
    pressReturnInNextAlert(&buttons);
    page->deleteItem();
    // Also proves that an alert came up at all: the list would be empty otherwise.
    EXPECT_EQ(buttons, QStringList({localized("action_delete"), localized("cancel_button_title")}));
    EXPECT_TRUE(QFile::exists(root + "/Map 2.ovmx"));
}

TEST_F(DirectoryExplorerTest, ARenamedOpenMapShowsItsNewNameAndAStaleRowOpensNothing)
{
    std::shared_ptr<MindMapStorage> storage = provider->createStorage(root + "/Map 2.ovmx");
    // The editor has the map before the page is made, so the page selects its row as it becomes
    // active, and rename() below has something to work on.
    editor.storage = storage.get();
    auto page = explorer();
    ASSERT_TRUE(page->selectedMindMapItem());
    ScriptedModalDialogPresenter dialogs;
    dialogs.scripts.append([](ModalDialog *dialog) {
        auto *names = static_cast<FileNameDialog *>(dialog);
        names->fileNameEdit()->setText(QStringLiteral("Garden"));
        names->okButtonClicked();
    });
    page->rename();
    // At once, without waiting for the folder's report.
    EXPECT_EQ(listed(page->adapter()),
              (QStringList {"a", "Empty", "x.ovmx", "Garden.ovmx", "Map 10.ovmx"}));
    // The open storage has to follow the file. With its old id it would point at a path that no
    // longer exists.
    EXPECT_EQ(storage->id(), root + "/Garden.ovmx");
    ASSERT_TRUE(page->selectedMindMapItem());
    EXPECT_EQ(page->selectedMindMapItem()->path(), root + "/Garden.ovmx");

    // In place as well, once the field has closed.
    const QModelIndex garden = page->adapter()->index(rowOf(*page, QStringLiteral("Garden.ovmx")));
    // Typed without an extension this time: the map's own is kept, giving Garden Q2.ovmx.
    page->adapter()->setData(garden, QStringLiteral("Garden Q2"), Qt::EditRole);
    QCoreApplication::processEvents();
    EXPECT_TRUE(listed(page->adapter()).contains(QStringLiteral("Garden Q2.ovmx")));
    EXPECT_EQ(storage->id(), root + "/Garden Q2.ovmx");

    // A row whose file went meanwhile is listed again, never opened.
    ASSERT_TRUE(QFile::rename(root + "/Map 10.ovmx", root + "/Map 11.ovmx"));
    // The file was renamed behind the page's back and no events have run since, so the old row is
    // still listed. Running the event loop before the click could take it away and leave nothing
    // stale to click on.
    const int stale = rowOf(*page, QStringLiteral("Map 10.ovmx"));
    ASSERT_GE(stale, 0);
    click(page->tableView()->viewport(),
          page->tableView()->visualRect(page->adapter()->index(stale)).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor.opened.isEmpty());
    EXPECT_FALSE(listed(page->adapter()).contains(QStringLiteral("Map 10.ovmx")));
    EXPECT_TRUE(listed(page->adapter()).contains(QStringLiteral("Map 11.ovmx")));
    // The click moved the selection to a row that is gone; it has to come back to the map that is
    // still open.
    ASSERT_TRUE(page->selectedMindMapItem());
    EXPECT_EQ(page->selectedMindMapItem()->path(), storage->id());
    // The editor lets go of the storage before it is disposed of, while the page still exists.
    editor.storage = nullptr;
    storage->dispose();
}

TEST_F(DirectoryExplorerTest, ATooLongPathShowsTheOverflowArrow)
{
    QString folder = root;
    for (const char *part : {"Customers and partners", "Northwind traders", "Quarterly reviews"}) {
        folder += QLatin1Char('/') + QLatin1String(part);
        QDir().mkpath(folder);
    }
    // makeMap wants a path relative to root, so root and the slash after it are cut off:
    // mid(root.size() + 1) leaves "Customers and partners/Northwind traders/Quarterly reviews".
    makeMap(folder.mid(root.size() + 1) + QStringLiteral("/review.ovmx"));
    auto page = explorer();
    page->resize(180, 400);
    // Jumps three levels down in one call, as a breadcrumb click may, without passing through the
    // folders between.
    page->navigateToBreadcrumbPath(folder);
    EXPECT_EQ(listed(page->adapter()), QStringList {"review.ovmx"});
    ASSERT_FALSE(page->breadcrumbBar()->visibleButtons().isEmpty());
    EXPECT_EQ(page->breadcrumbBar()->visibleButtons().first()->kind,
              quint32(BreadcrumbBar::BackArrow));
    // The buttons are laid out again on each resize, so a wider page brings the root back and
    // drops the arrow.
    page->resize(1200, 400);
    EXPECT_EQ(page->breadcrumbBar()->visibleButtons().first()->kind, quint32(BreadcrumbBar::Root));
}

// Adds nothing to the shared fixture but a suite name of its own; services, clock, editors, editor
// and provider() come from there.
class DocumentsExplorerTest : public DocumentServicesFixture
{
};

TEST_F(DocumentsExplorerTest, RecentMapsAreListedByNameAndOpenOnOneClick)
{
    ExplorerEditor recorder;
    // Replaces the fixture's own editor for this test, so that open requests can be read from
    // recorder.
    editors.editors = {&recorder};
    const QString zebra = makeFile(QStringLiteral("zebra.ovmx"));
    const QString apple = makeFile(QStringLiteral("apple.ovmx"));
    services->openURL(zebra);
    services->openURL(apple);
    services->openURL(zebra); // most recent first in the cache
    DocumentsExplorer page(NavigateMode, services.get(), &clock);
    page.resize(300, 400);
    EXPECT_TRUE(page.adapter()->items().isEmpty()) << "nothing is listed while hidden";
    page.setActive(true);
    MindMapSearchField field;
    page.setSearchBar(&field);
    // The cache has zebra first, so alphabetical order shows that the page sorts by itself.
    EXPECT_EQ(listed(page.adapter()), (QStringList {"apple.ovmx", "zebra.ovmx"}));
    click(page.tableView()->viewport(),
          page.tableView()->visualRect(page.adapter()->index(1)).center());
    EXPECT_EQ(recorder.opened, QStringList {provider()->id() + QLatin1Char(' ') + zebra});

    field.setText(QStringLiteral("apple"));
    EXPECT_EQ(listed(page.adapter()), QStringList {"apple.ovmx"});
    // Unlike a folder page, this one merely narrows its list by name, so its rows keep their usual
    // details.
    EXPECT_FALSE(page.adapter()->isSearching()) << "the details line keeps date and size";
    field.clear();

    // Bursts of thumbnail changes make one invalidation.
    for (int i = 0; i < 10; ++i)
        page.thumbnailsChanged();
    EXPECT_TRUE(page.invalidationPending());
    // The delay runs on the clock handed to the page, so the test advances it and does not have to
    // wait.
    clock.advance(DocumentsExplorer::ThumbnailInvalidationDelay);
    EXPECT_FALSE(page.invalidationPending());

    services->clearHistory();
    // The page follows the history by itself; nothing refreshes it here.
    EXPECT_TRUE(page.adapter()->items().isEmpty());
    EXPECT_TRUE(page.tableView()->showsEmptyText());
    page.setSearchBar(nullptr);
    // recorder is a local and ends with this test, while the list outlives it, so the fixture's
    // editor goes back in.
    editors.editors = {&editor};
}

TEST_F(DocumentsExplorerTest, ReturnInTheDeleteAlertKeepsTheMap)
{
    const QString apple = makeFile(QStringLiteral("apple.ovmx"));
    services->openURL(apple);
    DocumentsExplorer page(NavigateMode, services.get(), &clock);
    page.resize(300, 400);
    page.setActive(true);
    MindMapSearchField field;
    page.setSearchBar(&field);
    ASSERT_EQ(listed(page.adapter()), QStringList {"apple.ovmx"});
    page.tableView()->selectionModel()->select(page.adapter()->index(0),
                                               QItemSelectionModel::ClearAndSelect);
    QStringList buttons;
    pressReturnInNextAlert(&buttons);
    page.deleteItem();
    EXPECT_EQ(buttons, QStringList({localized("action_delete"), localized("cancel_button_title")}));
    EXPECT_TRUE(QFile::exists(apple));
    // Keeping the map means both that the file stays and that its entry remains among the recent
    // ones.
    EXPECT_EQ(listed(page.adapter()), QStringList {"apple.ovmx"});
    page.setSearchBar(nullptr);
}

TEST_F(DocumentsExplorerTest, ThumbnailsAreTheServicesKeptOnesAndFollowTheirStore)
{
    const QString apple = makeFile(QStringLiteral("apple.ovmx"));
    const QString zebra = makeFile(QStringLiteral("zebra.ovmx"));
    services->openURL(apple);
    services->openURL(zebra);
    CustomImageStore *kept = services->thumbnailImages();
    // One solid colour, so the centre pixel identifies the picture even after it has been scaled
    // to a thumbnail.
    const auto picture = [](Qt::GlobalColor color) {
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    };
    // Pictures are stored under a hash of the map's path. This one is there before the page
    // exists, so the page has to find it without rendering.
    kept->importImage(picture(Qt::red), hashForFileId(apple));
    DocumentsExplorer page(NavigateMode, services.get(), &clock);
    page.resize(300, 400);
    page.setActive(true);
    MindMapSearchField field;
    page.setSearchBar(&field);
    ASSERT_EQ(listed(page.adapter()), (QStringList {"apple.ovmx", "zebra.ovmx"}));
    ASSERT_TRUE(page.showThumbnails());
    // Gives an invalid colour when there is no thumbnail, which equals none of the colours
    // compared below.
    const auto colourOf = [&page](int row) {
        const QImage thumbnail = page.adapter()->itemAt(row)->thumbnail();
        return thumbnail.isNull() ? QColor() : thumbnail.pixelColor(thumbnail.rect().center());
    };

    // The kept one, with the thumbnail row's height.
    EXPECT_EQ(page.adapter()->rowHeight(0), FileListAdapter::ThumbnailRowHeight);
    EXPECT_EQ(colourOf(0), QColor(Qt::red));
    // A save writes the store: the list takes the new picture 0.1 s later.
    kept->importImage(picture(Qt::green), hashForFileId(apple));
    // Nobody told the page: writing to the store is enough to schedule its invalidation.
    EXPECT_TRUE(page.invalidationPending());
    clock.advance(DocumentsExplorer::ThumbnailInvalidationDelay);
    // Called for its effect, not its result: asking for the row height makes the adapter fetch the
    // thumbnail, which the invalidation has dropped.
    page.adapter()->rowHeight(0);
    EXPECT_EQ(colourOf(0), QColor(Qt::green));

    // One not kept yet is rendered from the map later, and kept.
    page.adapter()->rowHeight(1);
    // The request above found nothing in the store and just scheduled the rendering, so the item
    // has no picture until the event loop has run.
    EXPECT_TRUE(page.adapter()->itemAt(1)->thumbnail().isNull());
    QCoreApplication::processEvents();
    EXPECT_FALSE(kept->customImageWithHash(hashForFileId(zebra)).isNull());
    // Storing the rendered picture schedules an invalidation like any other write, so the clock
    // has to move before the row takes it up.
    clock.advance(DocumentsExplorer::ThumbnailInvalidationDelay);
    EXPECT_EQ(page.adapter()->rowHeight(1), FileListAdapter::ThumbnailRowHeight);
    page.setSearchBar(nullptr);
}

// Offers three empty folders that no provider covers yet; the tests add them through the sidebar
// or through its saved list. As in the folder page fixture, registration comes after editors so
// that it ends first.
class ExplorerSidebarTest : public ::testing::Test
{
protected:
    ExplorerSidebarTest()
        : registration(&editors)
    {
        editors.editors = {&editor};
        folders = {store.userFolder() + "/One", store.userFolder() + "/Two",
                   store.userFolder() + "/Three"};
        for (const QString &folder : folders)
            QDir().mkpath(folder);
    }
    QStringList folderTitles(const ExplorerViewController &sidebar) const
    {
        QStringList titles;
        // A provider saved without a title gives an empty string, which the expected lists show as
        // "".
        for (const auto &provider : sidebar.directoryProviders())
            titles.append(provider->title());
        return titles;
    }

    TemporaryStore store;
    ExplorerEditor editor;
    FakeEditorList editors;
    ScopedServiceRegistration<EditorDocumentList> registration;
    QStringList folders;
};

TEST_F(ExplorerSidebarTest, TheFolderListRoundTripsAndSkipsDamagedEntries)
{
    QDir().mkpath(QFileInfo(ExplorerViewController::providersFileName()).path());
    // Two of the four entries survive. An empty guid or an absent path drops the whole entry,
    // while an unusable bookmark or icon costs just that value: the icon "many" becomes 0.
    const QByteArray file
        = "<?xml version=\"1.0\"?>\n<PROVIDERS>\n"
          "  <provider guid=\"g1\" path=\"" + folders.at(0).toUtf8() + "\" title=\"One\" icon=\"4\"/>\n"
          "  <provider guid=\"\" path=\"/nowhere\" title=\"No id\"/>\n"
          "  <provider guid=\"g3\" title=\"No path\"/>\n"
          "  <provider guid=\"g2\" path=\"" + folders.at(1).toUtf8() + "\" bookmark=\"bm90IGEgYm9va21hcms\" icon=\"many\"/>\n"
          "</PROVIDERS>\n";
    ASSERT_TRUE(writeFile(ExplorerViewController::providersFileName(), file));
    {
        // The block ends this sidebar before the second one loads, so that one can know nothing
        // but what was saved.
        ExplorerViewController sidebar;
        const auto providers = sidebar.directoryProviders();
        ASSERT_EQ(providers.size(), 2);
        EXPECT_EQ(providers.at(0)->customIcon(), 4u);
        EXPECT_EQ(providers.at(1)->customIcon(), 0u);
        EXPECT_TRUE(providers.at(1)->base64Bookmark().isEmpty());
        EXPECT_EQ(providers.at(1)->rootURL(), folders.at(1));
        // Folders come first, the set-up page last.
        EXPECT_EQ(sidebar.entryAt(0)->provider(), providers.at(0).get());
        // Two folders take entries 0 and 1, which puts the page of recent maps at 2.
        EXPECT_EQ(sidebar.entryAt(2)->provider(), sidebar.documentsExplorer()->provider());
        EXPECT_EQ(sidebar.entryAt(sidebar.entryCount() - 1)->viewController(),
                  sidebar.cloudSetupViewController());
        EXPECT_EQ(sidebar.explorerSegments()->segmentCount(), int(sidebar.entryCount()));
        // The values are title, path and icon. Adding a folder writes the list at once or by the
        // time the sidebar ends; the test makes no separate call to save.
        sidebar.addDirectoryProvider({QStringLiteral("Three"), folders.at(2), 6});
        EXPECT_EQ(folderTitles(sidebar), (QStringList {"One", "", "Three"}));
    }
    const QString saved = QString::fromUtf8(readFile(ExplorerViewController::providersFileName()));
    EXPECT_FALSE(saved.contains(QStringLiteral("No id")));
    // The damaged entry is written back in order: no title or bookmark attribute, and the icon as
    // the number 0.
    EXPECT_TRUE(saved.contains(QStringLiteral("<provider guid=\"g2\" path=\"") + folders.at(1)
                               + QStringLiteral("\" icon=\"0\" />")))
        << saved.toStdString();
    ExplorerViewController again;
    EXPECT_EQ(folderTitles(again), (QStringList {"One", "", "Three"}));
    EXPECT_EQ(again.directoryProviders().at(2)->customIcon(), 6u);
    // The props passed for Three held no bookmark, so this one was made when the folder was added.
    EXPECT_FALSE(again.directoryProviders().at(2)->base64Bookmark().isEmpty());
}

TEST_F(ExplorerSidebarTest, MovesStayAmongTheFoldersAndDragsFollowTheDropRule)
{
    ExplorerViewController sidebar;
    for (int i = 0; i < 3; ++i)
        sidebar.addDirectoryProvider({QFileInfo(folders.at(i)).fileName(), folders.at(i), 0});
    // The target is a gap in the list as it was before the move. Gap 2 lies in front of Three, and
    // taking One out of place 0 shifts it to 1, which gives Two, One, Three.
    EXPECT_TRUE(sidebar.moveDirectoryProvider(nullptr, 0, 2));
    EXPECT_EQ(folderTitles(sidebar), (QStringList {"Two", "One", "Three"}));
    // Moving up, nothing in front of the gap goes away, so 0 is also the final place.
    EXPECT_TRUE(sidebar.moveDirectoryProvider(nullptr, 2, 0));
    EXPECT_EQ(folderTitles(sidebar), (QStringList {"Three", "Two", "One"}));
    EXPECT_FALSE(sidebar.moveDirectoryProvider(nullptr, 1, 1));
    // Far beyond the list: the last folder place, never after the other pages.
    EXPECT_TRUE(sidebar.moveDirectoryProvider(nullptr, 0, 99));
    EXPECT_EQ(folderTitles(sidebar), (QStringList {"Two", "One", "Three"}));
    // Three folders take entries 0 to 2, so this page stays at 3 however far the move aimed.
    EXPECT_EQ(sidebar.entryAt(3)->provider(), sidebar.documentsExplorer()->provider());

    // The set-up page's drops: (source, row, on the row) -> order.
    struct Drop
    {
        int source;
        int row;
        bool onRow;
        bool accepted;
        // The titles expected after this drop. Each drop starts from the result of the one before,
        // so the rows below depend on their sequence.
        QStringList order;
    };
    // The list starts as Two, One, Three. On row 2, Two is taken out and put back behind Three;
    // above row 2, One leaves place 0 and the gap slides down to 1.
    const QList<Drop> drops = {
        {0, 2, true, true, {"One", "Three", "Two"}},   // on row 2: to index 2
        {0, 3, false, false, {"One", "Three", "Two"}}, // below the last row: refused
        {0, 2, false, true, {"Three", "One", "Two"}},  // above row 2: index 1
        {2, 0, true, true, {"Two", "Three", "One"}},   // on row 0: to index 0
        {1, 1, true, false, {"Two", "Three", "One"}},  // onto itself: refused
    };
    CloudSetupTableView *table = sidebar.cloudSetupViewController()->tableView();
    for (const Drop &drop : drops) {
        // The drag has to begin first, since the drop is checked against its source row, and
        // acceptDrop is called just for a drop found valid.
        table->beginDrag(drop.source);
        const bool valid = table->validateDrop(drop.row, drop.onRow, table);
        EXPECT_EQ(valid, drop.accepted) << drop.source << " " << drop.row;
        if (valid)
            table->acceptDrop(drop.row, drop.onRow);
        EXPECT_EQ(folderTitles(sidebar), drop.order) << drop.source << " " << drop.row;
        // The table shows the sidebar's folders, so a move changes their order but not their
        // number.
        EXPECT_EQ(table->count(), 3);
    }
}

TEST_F(ExplorerSidebarTest, DeletingTheFolderOfTheOpenMapClosesIt)
{
    ExplorerViewController sidebar;
    sidebar.addDirectoryProvider({QStringLiteral("One"), folders.at(0), 0});
    sidebar.addDirectoryProvider({QStringLiteral("Two"), folders.at(1), 0});
    DirectoryProvider *one = sidebar.directoryProviders().at(0).get();
    writeFile(folders.at(0) + "/map.ovmx", plainMapXml(QStringLiteral("map")));
    std::shared_ptr<MindMapStorage> storage = one->createStorage(folders.at(0) + "/map.ovmx");
    editor.storage = storage.get();
    // Selects the folder's page, so the test also shows what happens to the selection when the
    // deletion is refused.
    sidebar.selectEntry(0);
    EXPECT_EQ(sidebar.selectedEntry()->provider(), one);
    EXPECT_TRUE(sidebar.searchField()->isEnabled());

    // A map that could not be written and that the user keeps keeps its folder too.
    editor.keepsMap = true;
    sidebar.cloudSetupViewController()->deleteProviderClicked(0);
    QCoreApplication::processEvents();
    // The map is closed by opening a storage with empty ids, which the fake logs even when it then
    // keeps the map.
    EXPECT_EQ(editor.log, QStringList {QStringLiteral("open  ")});
    EXPECT_TRUE(editor.removed.isEmpty());
    EXPECT_EQ(folderTitles(sidebar), (QStringList {"One", "Two"}));
    EXPECT_EQ(sidebar.selectedEntry()->provider(), one);

    editor.keepsMap = false;
    // Emptied so that the entry below belongs to the second attempt alone.
    editor.log.clear();
    sidebar.cloudSetupViewController()->deleteProviderClicked(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.log, QStringList {QStringLiteral("open  ")});
    // From here on, one serves as an address to compare with and is not followed any more.
    EXPECT_EQ(editor.removed, QList<MindMapProvider *> {one});
    EXPECT_EQ(folderTitles(sidebar), QStringList {"Two"});
    EXPECT_EQ(sidebar.cloudSetupViewController()->tableView()->count(), 1);
    // The provider also has to leave the shared registry, not just the sidebar's list.
    for (const auto &registered : MindMapProviders::instance().providers())
        EXPECT_NE(registered.get(), one);
    // Cleared before the last reference below is dropped, so the editor does not keep naming a
    // storage that is gone.
    editor.storage = nullptr;
    storage.reset();
    // Deleting a folder that is not listed does nothing.
    sidebar.deleteDirectoryProvider(nullptr);
    EXPECT_EQ(folderTitles(sidebar), QStringList {"Two"});
}

TEST(MindMapSearchFieldTest, TheScopeIsKeptUnderItsKeyAndNotifiesOnlyWithText)
{
    const QString key = QStringLiteral("Test.Explorer.Search.Mode");
    // The standard defaults are shared, so a value from an earlier run would upset the first
    // check; the key is removed again at the end.
    UserDefaults::standardUserDefaults().removeObjectForKey(key);
    // Counts the notices, so that the test can tell a change of scope from a change of text.
    struct Target : MindMapSearchFieldTarget
    {
        void searchBarTextChange(MindMapSearchField *) override { ++texts; }
        void searchModeChanged(MindMapSearchField *) override { ++modes; }
        int texts = 0;
        int modes = 0;
    } target;
    {
        MindMapSearchField field;
        field.setTarget(&target);
        field.setSearchModeAutoSaveKey(key);
        EXPECT_FALSE(field.fullTextSearch());
        // Entry 1 of the menu is the full text scope. The field is empty, so the scope changes
        // without a notice: there is no search to repeat.
        field.scopeMenu()->actions().at(1)->trigger();
        EXPECT_TRUE(field.fullTextSearch());
        EXPECT_EQ(target.modes, 0);
        EXPECT_EQ(field.placeholderText(), MindMapSearchField::scopeText(true));
        field.setText(QStringLiteral("x"));
        field.setFullTextSearch(false);
        // With text in the field the change does reach the target, as one mode notice and no
        // further text notice.
        EXPECT_EQ(target.modes, 1);
        EXPECT_EQ(target.texts, 1);
        // Leaves full text as the last value. A new field starts without it, so finding it set in
        // restored proves that it was read from the key.
        field.setFullTextSearch(true);
    }
    MindMapSearchField restored;
    restored.setSearchModeAutoSaveKey(key);
    EXPECT_TRUE(restored.fullTextSearch());
    UserDefaults::standardUserDefaults().removeObjectForKey(key);
}
