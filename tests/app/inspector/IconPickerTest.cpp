/*
 * Drives the icon picker from clicks, drops and map requests down to the icons on the topics and
 * the entries in the stores. Whole-window tests open an editor on a small map, pick in one of the
 * page's tabs and read back topics, undo steps and history. Other tests build a single browser
 * over a recording target that collects its picks. The picture, history and emoji stores are
 * process-wide, so the base fixture points the picture stores at a scratch folder and resets them
 * all around each test. In the window tests, a selection reaches the page only after a tick.
 */
#include "app/DropEvents.h"
#include "app/inspector/EmbeddedIconPickerController.h"

#include "../../core/model/CommandStepFixture.h"
#include "../../core/model/IconSelectorFakes.h"
#include "../../core/model/ModelFakes.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/inspector/InspectorViewController.h"
#include "app/inspector/icons/CollectionViewEx.h"
#include "app/inspector/icons/CustomIconViewController.h"
#include "app/inspector/icons/EmojiIconViewController.h"
#include "app/inspector/icons/IconHistoryViewController.h"
#include "app/inspector/icons/StockIconViewController.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/window/EditorWindowController.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/EmojiIconStore.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/IconHistoryStore.h"
#include "core/model/icons/IconProvider.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/AppPaths.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A map window's document without storage.
class IconTestDocument : public EditorWindowDocument
{
public:
    // Gives the map its central theme "Main", which the window fixture needs as the parent for its
    // topics.
    IconTestDocument() { map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main")); }

    MindMap *mindMap() const override { return &map; }
    MindMapStorage *currentStorage() const override { return nullptr; }
    void commitModelessEditors() override { }
    bool commitEditor() override { return true; }
    MapSlides *slides() const override { return nullptr; }
    bool forcedReadOnly() const override { return false; }
    bool isInViewingMode() const override { return false; }
    QString documentFilePath() const override { return QString(); }
    // Lets a window close without asking about the map.
    bool shouldCloseWindow() override { return true; }
    void windowDidClose() override { }
    void openMapFromSelection(const QByteArray &, const QString &) override { }

    // Mutable because mindMap() is const but hands out a pointer through which the window changes
    // the map.
    mutable MindMap map;
};

// A square picture of one colour, big enough for the stores.
QImage picture(const QColor &color)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// An ASSERT in a helper leaves only the helper, so after a failure here the calling test goes on
// and its next checks fail as well. The row is the model row, so in the history grid headers count
// too.
void clickItem(QListView *view, int row)
{
    // A grid that was just shown lays its items out later.
    QCoreApplication::processEvents();
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    ASSERT_TRUE(rect.isValid()) << "row " << row;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Sends a whole drag with the data over the grid to the point; answers whether the drop was
// offered and whether it was taken.
std::pair<bool, bool> dropAt(QListView *view, const QMimeData &data, const QPoint &point,
                             Qt::DropAction action)
{
    // Goes to the viewport, since that is the widget of a scrolling view that receives mouse and
    // drop events. The point is therefore in viewport coordinates, like the rectangles from
    // visualRect.
    return sendDrop(view->viewport(), data, point, action);
}

// Process-wide stores in a scratch folder: the map pictures, the user's pictures, the recent
// icons and the emoji palette.
class IconStoresFixture : public ::testing::Test
{
protected:
    IconStoresFixture()
    {
        // The paths and the image stores are dropped first, so that the two stores set up below
        // belong to this test's folder.
        AppPaths::resetInstance();
        CustomImageStore::resetSharedImageStores();
        QDir(folder.path()).mkpath(QStringLiteral("Images"));
        QDir(folder.path()).mkpath(QStringLiteral("Icons"));
        CustomImageStore::initLocalImageStore(folder.filePath(QStringLiteral("Images")));
        icons = CustomImageStore::initCustomIconStore(folder.filePath(QStringLiteral("Icons")));
        // The files go before the instances are reset, so a store that is created afterwards finds
        // nothing left by an earlier test.
        QFile::remove(IconHistoryStore::historyFilePath());
        QFile::remove(EmojiIconStore::emojiFilePath());
        QFile::remove(CustomIconViewController::orderedHashesFileName());
        IconHistoryStore::resetInstance();
        EmojiIconStore::resetInstance();
        // Icon size, last tab and the emoji message are kept in the user defaults; tests such as
        // the one for the starting tab rely on their being unset.
        for (const char *key :
             {IconPickerLargeIconSizeKey, EmbeddedIconPickerController::SelectedTabKey,
              AddEmojisMessageDisplayedKey})
            UserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
    }
    ~IconStoresFixture() override
    {
        // This body runs before the members are destroyed, so the stores let go of the scratch
        // folder while it still exists.
        QFile::remove(IconHistoryStore::historyFilePath());
        QFile::remove(EmojiIconStore::emojiFilePath());
        QFile::remove(CustomIconViewController::orderedHashesFileName());
        IconHistoryStore::resetInstance();
        EmojiIconStore::resetInstance();
        CustomImageStore::resetSharedImageStores();
        AppPaths::resetInstance();
    }

    // Declared before the store, so it is destroyed after it.
    QTemporaryDir folder;
    std::shared_ptr<CustomImageStore> icons;
};

// An editor window whose map has a central theme with the children "a" and "b", the Icon page
// shown.
class IconPickerTest : public IconStoresFixture
{
protected:
    IconPickerTest()
    {
        // Imported before the window is built, so the user's pictures already hold one entry when
        // the page comes up. The hash is kept to find the picture again.
        red = icons->importImage(picture(Qt::red), 240);
        MindMapNode *theme = map().centralThemes().constFirst().get();
        addChild(map(), theme, QStringLiteral("a"));
        addChild(map(), theme, QStringLiteral("b"));
        window = openWindow(document);
        page = iconPage(window.get());
    }
    // Closes the window while the document, the map and the stores it works on are still there.
    ~IconPickerTest() override { window.reset(); }

    // Static and given its document, so that a test can open a second window on a map of its own.
    // The window keeps a pointer to the document, which therefore has to outlive it.
    static std::unique_ptr<EditorWindowController> openWindow(IconTestDocument &mapDocument)
    {
        auto opened = std::make_unique<EditorWindowController>(&mapDocument, nullptr);
        opened->windowDidLoad();
        opened->resize(1100, 760);
        opened->show();
        // Edit > Select Icon... as the map asks for it.
        mapDocument.map.showIconPickerPanel();
        return opened;
    }
    static EmbeddedIconPickerController *iconPage(EditorWindowController *editor)
    {
        // Null if the inspector has no such page or one of another type, which is why tests check
        // the page before using it.
        return qobject_cast<EmbeddedIconPickerController *>(
            editor->inspectorViewController()->page(QStringLiteral("Icon")));
    }

    MindMap &map() { return document.map; }
    MindMapNode *topic(const char *text) { return findTopic(map(), QLatin1String(text)); }
    // The first call replaces whatever was selected and the second adds "b" to it. The tick then
    // lets the page take up the new selection.
    void selectBoth()
    {
        map().setSelectedNode(topic("a"));
        map().toggleSelection(topic("b"), false);
        tick();
    }
    // Runs the window's update at once instead of leaving it to the event loop, so enabled() can
    // be checked right after a selection change.
    void tick() { WindowUpdateTick::forWindow(window.get())->tick(); }
    // The icon names of a topic.
    QStringList iconsOf(const char *text)
    {
        QStringList names;
        if (MindMapNode *node = topic(text); node && node->hasIcon()) {
            for (const auto &icon : node->iconContainer()->icons())
                names.append(icon->imageName());
        }
        return names;
    }
    // Joins provider and name, as in "stock:" plus the icon name, so entries of different
    // providers cannot be confused. The order is that of the store, latest pick first.
    QStringList historyNames() const
    {
        QStringList names;
        for (const auto &entry : IconHistoryStore::instance().items())
            names.append(entry->provider()->identifier() + QLatin1Char(':') + entry->name());
        return names;
    }

    IconTestDocument document;
    std::unique_ptr<EditorWindowController> window;
    EmbeddedIconPickerController *page = nullptr;
    QString red;
};

TEST_F(IconPickerTest, SelectIconShowsThePageThatStartsOnTheStockIcons)
{
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(window->inspectorViewController()->selectedIdentifier(), QStringLiteral("Icon"));
    EXPECT_TRUE(window->isInspectorVisible());
    EXPECT_EQ(page->tabs()->currentIndex(), int(EmbeddedIconPickerController::StockIconsTab));
    EXPECT_EQ(page->tabSegments()->selectedSegment(),
              int(EmbeddedIconPickerController::StockIconsTab));
    EXPECT_GE(page->width(), EmbeddedIconPickerController::MinimumWidth);

    // The chosen tab is what the next window opens with; an unknown one falls back.
    QTest::mouseClick(page->tabSegments()->segmentButton(EmbeddedIconPickerController::EmojiTab),
                      Qt::LeftButton);
    EXPECT_EQ(page->tabs()->currentIndex(), int(EmbeddedIconPickerController::EmojiTab));
    // Declared before the window that uses it, so it is also destroyed later.
    IconTestDocument other;
    auto second = openWindow(other);
    EXPECT_EQ(iconPage(second.get())->tabs()->currentIndex(),
              int(EmbeddedIconPickerController::EmojiTab));
    // Closes the window on this document before the next one is opened on it.
    second.reset();
    UserDefaults::standardUserDefaults().setString(
        QStringLiteral("nowhere"), QLatin1String(EmbeddedIconPickerController::SelectedTabKey));
    second = openWindow(other);
    EXPECT_EQ(iconPage(second.get())->tabs()->currentIndex(),
              int(EmbeddedIconPickerController::StockIconsTab));
}

TEST_F(IconPickerTest, PicksReplaceTheIconsOfTheSelectedTopicsAndReorderTheHistory)
{
    const QString stockName = FlatStockIcons::iconNameForBaseName(
        FlatStockIcons::flatStockIcons().orderedIconNames().at(2), 0);

    // Nothing selected: a click changes nothing.
    selectBoth();
    map().setSelectedElement(nullptr);
    tick();
    ASSERT_FALSE(page->enabled());
    // Later checks count from here, since building the map may already have left steps on the undo
    // stack.
    const qsizetype steps = map().undoManager()->undoCount();
    clickItem(page->stockIconPicker()->collectionView(), 2);
    EXPECT_EQ(map().undoManager()->undoCount(), steps);
    EXPECT_TRUE(iconsOf("a").isEmpty());
    EXPECT_TRUE(IconHistoryStore::instance().items().isEmpty());

    selectBoth();
    ASSERT_TRUE(page->enabled());
    clickItem(page->stockIconPicker()->collectionView(), 2);
    // One step for both topics: a single undo takes the icon off "a" and "b" together.
    EXPECT_EQ(map().undoManager()->undoCount(), steps + 1);
    EXPECT_EQ(iconsOf("a"), QStringList {stockName});
    EXPECT_EQ(iconsOf("b"), QStringList {stockName});
    map().undoManager()->undo();
    EXPECT_TRUE(iconsOf("b").isEmpty());
    map().undoManager()->redo();
    EXPECT_EQ(iconsOf("b"), QStringList {stockName});
    // The picks that follow need both topics selected, whatever selection undo and redo left
    // behind.
    selectBoth();

    page->selectTab(EmbeddedIconPickerController::EmojiTab);
    clickItem(page->emojiIconPicker()->collectionView(), 0);
    const QString emoji = EmojiIconStore::instance().emojis().at(0);
    // Still one icon: the pick replaced the stock icon instead of joining it.
    ASSERT_EQ(iconsOf("a").size(), 1);
    const auto *emojiIcon
        = dynamic_cast<const CustomIcon *>(topic("a")->iconContainer()->icons().at(0).get());
    ASSERT_NE(emojiIcon, nullptr);
    // An emoji goes into the map as a picture. At the small size it is rendered 48 pixels wide and
    // carries a scale of 0.5.
    EXPECT_DOUBLE_EQ(emojiIcon->customScale(), 0.5);
    EXPECT_EQ(map().imageStore()->customImageWithHash(emojiIcon->imageHash()).width(), 48);
    EXPECT_EQ(iconsOf("b"), iconsOf("a"));

    page->selectTab(EmbeddedIconPickerController::MyIconsTab);
    // The row is looked up because the order of the user's pictures is not fixed by this test; a
    // negative index would mean the picture is not listed.
    const qsizetype redIndex = page->customIconPicker()->indexOfImageHash(red);
    ASSERT_GE(redIndex, 0);
    clickItem(page->customIconPicker()->collectionView(), int(redIndex));
    const auto *pictureIcon
        = dynamic_cast<const CustomIcon *>(topic("b")->iconContainer()->icons().at(0).get());
    ASSERT_NE(pictureIcon, nullptr);
    // Unlike an emoji, a picture of the user is inserted without a scale of its own.
    EXPECT_FALSE(pictureIcon->hasCustomScale());
    EXPECT_FALSE(map().imageStore()->customImageWithHash(pictureIcon->imageHash()).isNull());
    EXPECT_EQ(iconsOf("a"), iconsOf("b"));

    const QStringList picked = {QStringLiteral("custom:") + red, QStringLiteral("emoji:") + emoji,
                                QStringLiteral("stock:") + stockName};
    EXPECT_EQ(historyNames(), picked);

    // Again from the history: the stock icon comes back and moves to the front.
    page->selectTab(EmbeddedIconPickerController::HistoryTab);
    IconHistoryViewController *history = page->historyIconPicker();
    EXPECT_EQ(history->mapIcons().size(), 1) << "the picture both topics carry, once";
    // Row 2 is the stock icon, the oldest of the three history entries. Picking it moves the entry
    // to the front instead of adding a fourth, so custom, emoji, stock becomes stock, custom,
    // emoji.
    clickItem(history->collectionView(), 2);
    EXPECT_EQ(iconsOf("a"), QStringList {stockName});
    EXPECT_EQ(historyNames(), (QStringList {picked.at(2), picked.at(0), picked.at(1)}));
    EXPECT_TRUE(history->collectionView()->selectionModel()->selectedIndexes().isEmpty());

    // The clear button removes the icons.
    QTest::mouseClick(page->historyToolbar()->clearIconButton(), Qt::LeftButton);
    EXPECT_TRUE(iconsOf("a").isEmpty());
    EXPECT_TRUE(iconsOf("b").isEmpty());
}

TEST_F(IconPickerTest, SizeSwitchReachesEveryStripOfEveryWindow)
{
    // The second window has its own document, so what the two pages share is the setting and not
    // the map.
    IconTestDocument other;
    auto second = openWindow(other);
    EmbeddedIconPickerController *otherPage = iconPage(second.get());
    EXPECT_FALSE(otherPage->stockIconToolbar()->largeSizeIcons());

    // Only the first window is clicked; the strips of the other one have to follow without any
    // action there.
    QTest::mouseClick(page->stockIconToolbar()->sizeSegments()->segmentButton(1), Qt::LeftButton);

    for (EmbeddedIconPickerController *each : {page, otherPage}) {
        EXPECT_TRUE(each->historyToolbar()->largeSizeIcons());
        EXPECT_TRUE(each->stockIconToolbar()->largeSizeIcons());
        EXPECT_TRUE(each->emojisToolbar()->largeSizeIcons());
    }
    EXPECT_TRUE(
        UserDefaults::standardUserDefaults().boolForKey(QLatin1String(IconPickerLargeIconSizeKey)));
    // A toolbar made after the change, with no window around it, has to read the size from the
    // user defaults.
    IconPickerToolbarController restarted;
    EXPECT_TRUE(restarted.largeSizeIcons());

    // A large emoji is inserted from a 96-pixel rendering.
    second.reset();
    selectBoth();
    page->selectTab(EmbeddedIconPickerController::EmojiTab);
    clickItem(page->emojiIconPicker()->collectionView(), 1);
    const auto *icon
        = dynamic_cast<const CustomIcon *>(topic("a")->iconContainer()->icons().at(0).get());
    ASSERT_NE(icon, nullptr);
    // Twice the 48 pixels that the small size gives in the test of the picks.
    EXPECT_EQ(map().imageStore()->customImageWithHash(icon->imageHash()).width(), 96);
}

TEST_F(IconStoresFixture, CustomOrderFollowsDragsAndSurvivesARestart)
{
    const QStringList added
        = {icons->importImage(picture(Qt::red), 240), icons->importImage(picture(Qt::green), 240),
           icons->importImage(picture(Qt::blue), 240)};
    RecordingIconTarget target;
    IconPickerToolbarController toolbar;
    auto browser = std::make_unique<CustomIconViewController>(&target);
    browser->setToolbar(&toolbar);
    browser->resize(300, 200);
    browser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
    // The order in which the browser lists the pictures is taken as found; the expectations below
    // are built from it, not from the order of import.
    const QStringList before = browser->imageHashes();
    ASSERT_EQ(before.size(), 3);
    QListView *grid = browser->collectionView();
    // Asks the view on each call, since the items move when the order changes.
    const auto rect = [grid](int row) {
        return grid->visualRect(grid->model()->index(row, 0));
    };

    // Edit mode: the first picture is dragged behind the last one.
    QTest::mouseClick(toolbar.editButton(), Qt::LeftButton);
    ASSERT_TRUE(browser->editing());
    // The data comes from the grid's own model, as in a real drag, so that the browser recognises
    // it as one of its own items.
    std::unique_ptr<QMimeData> data(grid->model()->mimeData({grid->model()->index(0, 0)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(dropAt(grid, *data, rect(0).center(), Qt::MoveAction).second, false) << "onto itself";
    // The left edge of row 1 means the gap between rows 0 and 1. Putting row 0 there would leave
    // it where it is, so the drop is refused just like the one onto itself.
    EXPECT_EQ(dropAt(grid, *data, QPoint(rect(1).left() + 1, rect(1).center().y()), Qt::MoveAction)
                  .second,
              false)
        << "just before its neighbour";
    EXPECT_EQ(browser->imageHashes(), before);
    // A fresh drag, since the earlier data has already been through two refused drops.
    data.reset(grid->model()->mimeData({grid->model()->index(0, 0)}));
    // Dropped on the centre of the last item, row 0 lands behind it: 0, 1, 2 becomes 1, 2, 0.
    EXPECT_EQ(dropAt(grid, *data, rect(2).center(), Qt::MoveAction).second, true);
    const QStringList moved = {before.at(1), before.at(2), before.at(0)};
    EXPECT_EQ(browser->imageHashes(), moved);
    // -1 means that no drag is under way; a finished drop must not leave the old source row
    // behind.
    EXPECT_EQ(browser->dragSourceIndex(), -1);

    // A picture added later goes to the end; the saved order comes back after a restart.
    browser.reset();
    const QString yellow = icons->importImage(picture(Qt::yellow), 240);
    CustomIconViewController restarted(&target);
    EXPECT_EQ(restarted.imageHashes(), moved + QStringList {yellow});

    // Deleting the last picture selects the new last one.
    restarted.setToolbar(&toolbar);
    restarted.setEditing(true);
    // Index 3 is the yellow picture, the last of four. Once it is deleted that index no longer
    // exists, so the selection moves to index 2.
    restarted.selectIconAtIndex(3);
    EXPECT_TRUE(toolbar.deleteEnabled());
    restarted.deleteIcon();
    EXPECT_EQ(restarted.imageHashes(), moved);
    EXPECT_EQ(restarted.selectedImageHash(), moved.at(2));
    EXPECT_TRUE(target.customPicks.isEmpty()) << "edit mode picks nothing";
}

TEST_F(IconStoresFixture, AddingPicturesGoesThroughTheFilePanelWithTheIconSizeLimit)
{
    const QString big = folder.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(QImage(picture(Qt::magenta)).scaled(600, 300).save(big));
    ScriptedFilePanelPresenter panels;
    // One answer for two clicks: the first request gets the file, the second finds none left and
    // counts as cancelled.
    panels.answers = {{big}};
    RecordingIconTarget target;
    IconPickerToolbarController toolbar;
    CustomIconViewController browser(&target);
    browser.setToolbar(&toolbar);
    browser.setEditing(true);
    // The checks compare with this count, so they do not depend on what the store held before.
    const qsizetype count = browser.imageHashes().size();

    QTest::mouseClick(toolbar.addButton(), Qt::LeftButton);

    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.at(0).mode, FilePanelRequest::OpenFiles);
    ASSERT_EQ(browser.imageHashes().size(), count + 1);
    // The added picture becomes the selected one, which is how the test gets at its hash.
    const QString hash = browser.selectedImageHash();
    ASSERT_FALSE(hash.isNull());
    // The longer side is limited to 240 and the proportions stay: 600 x 300 times 0.4 is 240 x
    // 120.
    EXPECT_EQ(icons->customImageWithHash(hash, false).size(), QSize(240, 120));
    // Cancelled: nothing changes.
    QTest::mouseClick(toolbar.addButton(), Qt::LeftButton);
    EXPECT_EQ(browser.imageHashes().size(), count + 1);
}

TEST_F(IconStoresFixture, DroppedTextAddsOnlyItsEmoji)
{
    RecordingIconTarget target;
    EmojiIconViewController browser(&target);
    browser.resize(300, 200);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QListView *grid = browser.collectionView();
    const QStringList before = EmojiIconStore::instance().emojis();
    int notifications = 0;
    // Registered under this fixture and only for the shared emoji store. The lambda refers to a
    // local counter, so the observer has to be removed before the test ends.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(EmojiIconsChangedNotification), &EmojiIconStore::instance(),
        [&notifications](const Notification &) { ++notifications; });
    // Just inside the bottom right corner, where dropped emoji are expected to go to the end of
    // the list.
    const QPoint end(grid->viewport()->width() - 2, grid->viewport()->height() - 2);

    QMimeData plain;
    // Digits are a trap here: Unicode gives them the emoji property, yet on their own they are
    // plain text. The digit 1 counts further down only because it is part of a keycap sequence.
    plain.setText(QStringLiteral("abc 123, !?"));
    EXPECT_EQ(dropAt(grid, plain, end, Qt::CopyAction), std::make_pair(false, false));
    EXPECT_EQ(EmojiIconStore::instance().emojis(), before);
    EXPECT_EQ(notifications, 0);

    // A family, a thumb with skin tone, a flag and a keycap between plain letters.
    const QStringList dropped
        = {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"),
           QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F1EB\U0001F1F7"),
           QStringLiteral("1\uFE0F\u20E3")};
    QMimeData mixed;
    // Each entry consists of several code points, the family of five. Splitting at single code
    // points would break them up, and the letters in between must not be taken along.
    mixed.setText(QStringLiteral("x") + dropped.join(QStringLiteral("y ")) + QStringLiteral("z"));
    EXPECT_EQ(dropAt(grid, mixed, end, Qt::CopyAction), std::make_pair(true, true));
    EXPECT_EQ(EmojiIconStore::instance().emojis(), before + dropped);
    // The four emoji come as one change, so observers are told once per drop and not once per
    // emoji.
    EXPECT_EQ(notifications, 1);

    // Text dragged out of an editor that would move it is only copied: the editor keeps it.
    QMimeData moved;
    moved.setText(QStringLiteral("\U0001F680"));
    // The drop is answered with a copy although the source offers a move; a move would make the
    // source delete its text.
    EXPECT_EQ(sendMovableDrop(grid->viewport(), moved, end), Qt::CopyAction);

    // A long run is capped.
    QMimeData many;
    many.setText(QString(QStringLiteral("\U0001F600")).repeated(200));
    EXPECT_TRUE(dropAt(grid, many, end, Qt::CopyAction).second);
    // The four of the mixed drop, the rocket, and the capped part of the 200. The 200 are all the
    // same emoji, so repeats within a drop each count.
    EXPECT_EQ(EmojiIconStore::instance().emojis().size(),
              before.size() + dropped.size() + 1 + EmojiIconViewController::MaximumEmojisPerDrop);
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST(CollectionViewExTest, ReturnAndEnterPressTheDefaultButton)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *grid = new CollectionViewEx(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(grid);
    layout->addWidget(ok);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&clicks] { ++clicks; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The keys go to the grid, which has to let them through to the dialog. There they press the
    // default button, once for each key.
    QTest::keyClick(grid, Qt::Key_Return);
    // The Enter key of the number pad comes with the keypad modifier, and QDialog accepts it in
    // that form.
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2);
}

// A big map is read in pieces side by side; the icons still come in the order in which a walk
// over the topics meets them, each once, whichever piece met it first.
TEST_F(IconStoresFixture, MapIconsOfABigMapComeInTheOrderOfTheTopics)
{
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    const QStringList names = FlatStockIcons::flatStockIcons().orderedIconNames().mid(0, 12);
    // The picks below use indexes 0 to 11, so fewer names would read past the end of the list.
    ASSERT_EQ(names.size(), 12);
    QStringList expected;
    for (int index = 0; index < 9000; ++index) {
        MindMapNode *topic = addChild(map, theme, QString::number(index));
        // Late pieces meet names first that early pieces meet later or never.
        const int pick = index < 4000 ? (index * 5) % 6 : 6 + (index * 7) % 6;
        const QString name = FlatStockIcons::iconNameForBaseName(names.at(pick), 0);
        topic->setIconName(name);
        // Keeps the first meeting of each name, which is the order the browser must give.
        if (!expected.contains(name))
            expected.append(name);
    }
    RecordingIconTarget target;
    IconHistoryViewController history(&target);
    history.setBrowserEnabled(true);
    history.mindMapChanged(&map);
    QStringList listed;
    for (const auto &entry : history.mapIcons())
        listed.append(entry->name());
    EXPECT_EQ(listed, expected);
}

TEST_F(IconStoresFixture, MapIconsAreListedOnceAndCollectedOnlyAfterAChange)
{
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    MindMapNode *a = addChild(map, theme, QStringLiteral("a"));
    MindMapNode *b = addChild(map, theme, QStringLiteral("b"));
    const QString small = FlatStockIcons::iconNameForBaseName(
        FlatStockIcons::flatStockIcons().orderedIconNames().at(0), 0);
    const QString large = FlatStockIcons::iconNameForBaseName(
        FlatStockIcons::flatStockIcons().orderedIconNames().at(0), 1);
    // The two names share a base icon and differ only in size; if they were equal, merging them
    // would prove nothing.
    ASSERT_NE(small, large);
    a->setIconName(small);
    b->setIconName(large);
    const QString hash = map.imageStore()->importImage(picture(Qt::red), 240);
    // The "#" marks a picture hash instead of a stock name. The last argument is the scale, and
    // 0.0 stands for no scale of its own.
    a->assureIconContainer()->addIconWithName(QStringLiteral("#") + hash, 0.5);
    b->assureIconContainer()->addIconWithName(QStringLiteral("#") + hash, 0.0);

    RecordingIconTarget target;
    IconHistoryViewController history(&target);
    history.setBrowserEnabled(true);
    history.mindMapChanged(&map);
    // The stock icon in either size once; the picture once with and once without its scale.
    ASSERT_EQ(history.mapIcons().size(), 3);
    // Asks for the large name although the walk meets the small one on "a" first: the single entry
    // stands for both sizes.
    EXPECT_TRUE(history.mapIconsContains(getStockIconProvider().get(), large));
    history.mindMapChanged(&map);
    // The second call brought the same unchanged map, so the icons were not collected again.
    EXPECT_EQ(history.scanCount(), 1u);

    // An empty name removes all icons of "b", its picture included. What remains are the stock
    // icon and the scaled picture of "a".
    b->setIconName(QString());
    history.mindMapChanged(&map);
    EXPECT_EQ(history.scanCount(), 2u);
    EXPECT_EQ(history.mapIcons().size(), 2);

    // From the map section, a picture comes back at its scale and is not recorded.
    const QModelIndex scaled
        = history.collectionView()->model()->index(int(history.rowOfMapIcon(1)), 0);
    // Selecting a row outside edit mode counts as a pick. Entry 1 is the scaled picture, since "a"
    // lists its stock icon first; rowOfMapIcon turns the entry number into a grid row.
    history.collectionView()->selectionModel()->select(scaled, QItemSelectionModel::Select);
    ASSERT_EQ(target.customPicks.size(), 1);
    EXPECT_DOUBLE_EQ(target.customPicks.at(0).customScale, 0.5);
    EXPECT_TRUE(IconHistoryStore::instance().items().isEmpty());
}

} // namespace

namespace {

TEST_F(IconPickerTest, AClickOnATopicsIconOpensThePageWithThatIconSelected)
{
    ASSERT_NE(page, nullptr);
    const QStringList base = FlatStockIcons::flatStockIcons().orderedIconNames().mid(0, 3);
    MindMapNode *a = topic("a");
    for (const QString &name : base)
        a->assureIconContainer()->addIconWithName(FlatStockIcons::iconNameForBaseName(name, 0),
                                                  0.0);
    // Both topics now carry the third icon, so the map section lists it once for the two of them.
    topic("b")->setIconName(FlatStockIcons::iconNameForBaseName(base.at(2), 0));
    a->assureIconContainer()->addIconWithName(QStringLiteral("#") + red, 0.0);
    map().setSelectedNode(a);
    // Hidden first, so that the visibility check in the loop shows that the request opened the
    // inspector.
    window->inspectorViewController()->hideInspectorPanel();
    tick();

    // Answers the name of the selected icon, "none" unless exactly one row is selected, or
    // "header" for a row that holds no icon.
    const auto selectedEntry = [&]() -> QString {
        const QModelIndexList rows
            = page->historyIconPicker()->collectionView()->selectionModel()->selectedIndexes();
        if (rows.size() != 1)
            return QStringLiteral("none");
        const auto entry = page->historyIconPicker()->entryAtRow(rows.first().row());
        return entry ? entry->name() : QStringLiteral("header");
    };
    // The request names the clicked icon by its index among the topic's icons.
    const struct
    {
        // Counts from zero: topic "a" carries three stock icons and then the red picture, so 3 is
        // the picture.
        quint64 index;
        QString expected;
    } cases[] = {
        {1, FlatStockIcons::iconNameForBaseName(base.at(1), 0)},
        {2, FlatStockIcons::iconNameForBaseName(base.at(2), 0)},
        {3, red},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        map().showIconPickerPanelWithIconIndex(c.index);
        EXPECT_TRUE(window->isInspectorVisible());
        EXPECT_EQ(window->inspectorViewController()->selectedIdentifier(), QStringLiteral("Icon"));
        EXPECT_EQ(page->tabs()->currentIndex(), int(EmbeddedIconPickerController::HistoryTab));
        EXPECT_EQ(selectedEntry(), c.expected);
        // Showing the icon selected applies nothing.
        EXPECT_EQ(a->iconContainer()->icons().size(), 4);
    }
    // A click past the icons names none: the page shows, nothing else changes.
    page->historyIconPicker()->clearSelection();
    // Far beyond the four icons of the topic, the largest signed value passed as an unsigned
    // index.
    map().showIconPickerPanelWithIconIndex(quint64(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(selectedEntry(), QStringLiteral("none"));
}

} // namespace
