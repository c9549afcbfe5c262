/*
 * Exercises the pattern picker against a real PatternManager and its files on disk. The fixture
 * empties the user patterns and the saved order around each test, and its helpers find grid rows
 * by their visual rectangles to click them or to simulate drags. The window is used in two ways:
 * as a live palette that reports clicks to a handler, and as a modal dialog whose answer
 * pickPattern returns. Changes made in the window are checked in the manager as well, because the
 * list and its order belong to the manager and outlive a window.
 */
#include "app/panels/PatternsWindow.h"
#include "app/DropEvents.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/SegmentedControl.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/PatternManager.h"
#include "core/support/PictureUtils.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Keeps the keys in the order in which the window reported them. The window gets a plain pointer
// to the handler, so a test declares the handler before the window and it is destroyed after it.
class RecordingPatternHandler : public PatternSelectedHandler
{
public:
    void patternSelected(const std::shared_ptr<PatternInfo> &pattern) override
    {
        // A null pattern is noted as an empty string, so that such a call still counts.
        picked.append(pattern ? pattern->key() : QString());
    }
    QStringList picked;
};

// A one-colour picture. Tests vary the colour to get pictures with different content, since a
// picture that is already in the store is not added a second time.
QImage picture(const QColor &color, int width = 24, int height = 16)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QStringList keysOf(const QList<std::shared_ptr<PatternInfo>> &patterns)
{
    QStringList keys;
    for (const std::shared_ptr<PatternInfo> &pattern : patterns)
        keys.append(pattern->key());
    return keys;
}

// Keys in a form that failure messages print readably.
std::string joined(const QStringList &keys)
{
    return keys.join(QLatin1Char(' ')).toStdString();
}

// Sends a whole drag with the data over the grid to the point; answers whether the drop was
// offered and whether it was taken.
std::pair<bool, bool> dropAt(QListView *view, const QMimeData &data, const QPoint &point,
                             Qt::DropAction action)
{
    // The first value tells whether the drop was offered, the second whether it was taken; a drop
    // can be offered and still be refused.
    return sendDrop(view->viewport(), data, point, action);
}

// The pattern manager on the test's store, without user patterns or a saved order.
class PatternsWindowTest : public ::testing::Test
{
protected:
    // Clearing on both sides keeps a test independent of what an earlier run left on disk, and
    // leaves nothing for the next one.
    PatternsWindowTest() { clearUserPatterns(); }
    ~PatternsWindowTest() override { clearUserPatterns(); }

    // The manager is needed for the two paths, yet it may hold patterns read before the files were
    // removed. The second reset drops that instance, so the next call to instance() starts from
    // the emptied store.
    static void clearUserPatterns()
    {
        PatternManager::resetInstance();
        PatternManager &manager = PatternManager::instance();
        QDir(manager.customPatternsDirectory()).removeRecursively();
        QFile::remove(manager.patternsOrderFilePath());
        PatternManager::resetInstance();
    }
    static PatternManager &manager() { return PatternManager::instance(); }

    static std::unique_ptr<PatternsWindow> shownWindow(PatternSelectedHandler *handler,
                                                       const QString &key, bool custom)
    {
        auto window = std::make_unique<PatternsWindow>(handler, key, custom);
        window->resize(640, 420);
        window->show();
        // Clicks and visual rectangles depend on a window that is really on screen and laid out,
        // so the helper waits for that before handing it over.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static QRect rect(PatternsWindow &window, int row)
    {
        QListView *grid = window.collectionView();
        return grid->visualRect(grid->model()->index(row, 0));
    }
    static void click(PatternsWindow &window, int row)
    {
        // Lets pending layout work finish, because the list may have changed just before and the
        // rectangle would then be out of date.
        QCoreApplication::processEvents();
        const QRect item = rect(window, row);
        // ASSERT_TRUE leaves only this helper, not the calling test, which goes on without the
        // click.
        ASSERT_TRUE(item.isValid()) << "row " << row;
        QTest::mouseClick(window.collectionView()->viewport(), Qt::LeftButton, {}, item.center());
    }
    // The drag data the grid writes when a drag starts at the row.
    static std::unique_ptr<QMimeData> dragData(PatternsWindow &window, int row)
    {
        QListView *grid = window.collectionView();
        // The caller of mimeData() owns the result, so it is wrapped at once. The pointer is null
        // when the row may not be dragged, which the tests use as the sign of a refused drag.
        return std::unique_ptr<QMimeData>(grid->model()->mimeData({grid->model()->index(row, 0)}));
    }
};

// A key selects its pattern only if that pattern is listed; otherwise the window falls back to the
// blank one. The custom pattern appears twice for this reason: its key is valid in both cases, but
// with custom patterns switched off it is not in the list.
TEST_F(PatternsWindowTest, OpensOnTheInitialPatternOrTheBlankOne)
{
    const std::shared_ptr<PatternInfo> custom
        = manager().addCustomPatternWithImage(picture(Qt::red));
    ASSERT_TRUE(custom);
    const std::shared_ptr<PatternInfo> builtIn = manager().getPatterns().at(2);
    const QString blank = QString::fromLatin1(BlankPatternKey);
    struct Case
    {
        const char *name;
        QString key;
        bool custom;
        QString selected;
    };
    const QList<Case> cases = {
        {"built-in", builtIn->key(), false, builtIn->key()},
        {"custom allowed", custom->key(), true, custom->key()},
        {"custom not listed", custom->key(), false, blank},
        {"unknown key", QStringLiteral(".system.none-such"), true, blank},
        {"no key", QString(), true, blank},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window is not shown here, which is why the checks below use isVisibleTo(&window):
        // isVisible() would be false for each child.
        PatternsWindow window(nullptr, c.key, c.custom);
        ASSERT_TRUE(window.selectedPattern());
        EXPECT_EQ(window.selectedPattern()->key(), c.selected);
        EXPECT_EQ(window.filteredPatterns().constFirst()->key(), blank);
        EXPECT_EQ(window.filteredPatterns().contains(custom), c.custom);
        // Without custom patterns there is nothing to add, delete or rearrange.
        EXPECT_EQ(window.toolsSegments()->isVisibleTo(&window), c.custom);
        EXPECT_EQ(window.editModeButton()->isVisibleTo(&window), c.custom);
        EXPECT_FALSE(window.previewImageAtIndex(0).isNull());
    }
}

// With a handler the window acts as a palette: there is no Cancel, OK reads Close, and a click
// takes effect at once. In edit mode clicks only select, so the handler must not hear of them.
TEST_F(PatternsWindowTest, LivePaletteTellsTheHandlerOfEachClickOutsideRearranging)
{
    RecordingPatternHandler handler;
    auto window = shownWindow(&handler, QString(), true);
    EXPECT_EQ(window->okButton()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(window->cancelButton()->isVisibleTo(window.get()));
    const QStringList keys = keysOf(window->filteredPatterns());
    ASSERT_GE(keys.size(), 4);

    click(*window, 2);
    click(*window, 3);
    // The blank pattern, which was selected on opening, is clicked last: by then row 3 is
    // selected, so this is a change as well.
    click(*window, 0);
    EXPECT_EQ(handler.picked, (QStringList {keys.at(2), keys.at(3), keys.at(0)}));

    // Rearranging: a click selects without telling the handler; entering and leaving deselect.
    QTest::mouseClick(window->editModeButton(), Qt::LeftButton);
    EXPECT_TRUE(window->editMode());
    EXPECT_FALSE(window->selectedPattern());
    click(*window, 1);
    EXPECT_EQ(window->selectedPattern()->key(), keys.at(1));
    // Still the three clicks from before edit mode.
    EXPECT_EQ(handler.picked.size(), 3);
    QTest::mouseClick(window->editModeButton(), Qt::LeftButton);
    EXPECT_FALSE(window->editMode());
    EXPECT_FALSE(window->selectedPattern());
}

// Runs the picker modally twice, with the same click on row 3 both times. Only the closing button
// differs, so the answer depends on that button and not on the selection.
TEST_F(PatternsWindowTest, OkAnswersThePatternAndClosingAnswersNothing)
{
    ScriptedModalDialogPresenter presenter;
    const QString wanted = manager().getPatterns().at(3)->key();
    const auto pickThird = [](ModalDialog *dialog) {
        auto *window = static_cast<PatternsWindow *>(dialog);
        EXPECT_TRUE(window->cancelButton()->isVisibleTo(window));
        click(*window, 3);
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
    };
    const auto pickThirdAndCancel = [](ModalDialog *dialog) {
        auto *window = static_cast<PatternsWindow *>(dialog);
        click(*window, 3);
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    };
    presenter.scripts = {pickThird, pickThirdAndCancel};

    const std::shared_ptr<PatternInfo> picked = PatternsWindow::pickPattern(nullptr, {}, false);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->key(), wanted);
    // The wanted pattern is both the initial one and the one clicked, and cancelling still answers
    // null: callers must read null as no change, not as the blank pattern.
    EXPECT_FALSE(PatternsWindow::pickPattern(nullptr, wanted, false));
    EXPECT_EQ(presenter.titles, QStringList(2, QStringLiteral("Background Pattern")));
}

// Tries the refused drops first, each of which must leave the order as it was, then two accepted
// moves, and at last a restart. The expected list is built with QList::move alongside the window's
// own moves.
TEST_F(PatternsWindowTest, RearrangingKeepsTheBlankPatternFirstAndTheOrderAcrossARestart)
{
    auto window = shownWindow(nullptr, QString(), true);
    QListView *grid = window->collectionView();
    const QStringList before = keysOf(window->filteredPatterns());
    ASSERT_GE(before.size(), 5);
    // A point one pixel inside the left edge of an item counts as before it, while its centre
    // counts as onto it. The rectangles are read at the time of the call, so the point fits the
    // current layout.
    const auto beforeItem = [&](int row) {
        return QPoint(rect(*window, row).left() + 1, rect(*window, row).center().y());
    };

    // Outside rearranging nothing is dragged, and the blank pattern never is.
    EXPECT_FALSE(dragData(*window, 2));
    QTest::mouseClick(window->editModeButton(), Qt::LeftButton);
    EXPECT_FALSE(dragData(*window, 0));

    struct Refused
    {
        const char *name;
        QPoint point;
    };
    const QList<Refused> refused = {
        {"before the blank pattern", beforeItem(0)},
        {"onto the blank pattern", rect(*window, 0).center()},
        {"onto itself", rect(*window, 2).center()},
        {"just before its neighbour", beforeItem(3)},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.name);
        // Each round starts a drag of its own, as the window keeps track of the row being dragged.
        const std::unique_ptr<QMimeData> data = dragData(*window, 2);
        ASSERT_TRUE(data);
        EXPECT_EQ(dropAt(grid, *data, r.point, Qt::MoveAction), std::make_pair(false, false));
        EXPECT_EQ(joined(keysOf(window->filteredPatterns())), joined(before));
    }

    // Forward before an item lands just before it; backward onto an item takes its place.
    std::unique_ptr<QMimeData> data = dragData(*window, 1);
    EXPECT_TRUE(dropAt(grid, *data, beforeItem(3), Qt::MoveAction).second);
    QStringList expected = before;
    // Row 1 is taken out before it is put in front of the old row 3, so it ends at 2, not 3: 0 1 2
    // 3 4 becomes 0 2 1 3 4.
    expected.move(1, 2);
    EXPECT_EQ(joined(keysOf(window->filteredPatterns())), joined(expected));
    // After a finished drop no drag source may remain, or the next drag would start from a stale
    // row.
    EXPECT_EQ(window->dragSourceIndex(), -1);
    data = dragData(*window, 3);
    EXPECT_TRUE(dropAt(grid, *data, rect(*window, 1).center(), Qt::MoveAction).second);
    // Going backward no shift is needed: the item at 3 takes place 1, and 0 2 1 3 4 becomes 0 3 2
    // 1 4.
    expected.move(3, 1);
    EXPECT_EQ(joined(keysOf(window->filteredPatterns())), joined(expected));

    // The order is the manager's, saved: a new manager and a new window list it again.
    window.reset();
    PatternManager::resetInstance();
    PatternsWindow restarted(nullptr, QString(), true);
    EXPECT_EQ(joined(keysOf(restarted.filteredPatterns())), joined(expected));
}

// Covers both kinds of drag data, raw PNG bytes and file links. The cases share one store and
// depend on their order: the repeated picture is refused only because the first case has already
// added it.
TEST_F(PatternsWindowTest, DroppedPicturesAndFilesBecomeCustomPatterns)
{
    QTemporaryDir folder;
    const QString pngFile = folder.filePath(QStringLiteral("tile.png"));
    ASSERT_TRUE(picture(Qt::darkCyan).save(pngFile, "PNG"));
    const QString textFile = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile text(textFile);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }
    const auto pictureData = [](const QImage &image) {
        auto data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("image/png"), pngData(image));
        return data;
    };
    const auto fileData = [](const QString &path) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(path)});
        return data;
    };
    struct Case
    {
        const char *name;
        std::unique_ptr<QMimeData> data;
        bool custom;
        std::pair<bool, bool> result;
    };
    Case cases[] = {
        {"picture", pictureData(picture(Qt::magenta)), true, {true, true}},
        {"same picture again", pictureData(picture(Qt::magenta)), true, {true, false}},
        {"picture beyond the size limit",
         pictureData(picture(Qt::gray, int(MaximumPictureSide) + 1, 1)),
         true,
         {true, false}},
        {"picture file", fileData(pngFile), true, {true, true}},
        {"text file", fileData(textFile), true, {false, false}},
        {"picture without custom patterns",
         pictureData(picture(Qt::yellow)),
         false,
         {false, false}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = shownWindow(nullptr, QString(), c.custom);
        // Counted anew in each round, because patterns from earlier cases stay in the store.
        const qsizetype count = manager().getPatterns().size();
        // Anywhere over the grid, even before the blank pattern.
        const QPoint point(rect(*window, 0).left() + 1, rect(*window, 0).center().y());
        EXPECT_EQ(dropAt(window->collectionView(), *c.data, point, Qt::CopyAction), c.result);
        const qsizetype added = c.result.second ? 1 : 0;
        EXPECT_EQ(manager().getPatterns().size(), count + added);
        if (added) {
            EXPECT_TRUE(manager().getPatterns().constLast()->isCustomPattern());
            // The open window must list the new pattern by itself, at the end like the manager,
            // without being opened again.
            EXPECT_EQ(window->filteredPatterns().constLast(), manager().getPatterns().constLast());
        }
    }

    // A source that would move its file (Shift held) is told that it was copied.
    const QString otherFile = folder.filePath(QStringLiteral("other.png"));
    ASSERT_TRUE(picture(Qt::darkRed).save(otherFile, "PNG"));
    auto window = shownWindow(nullptr, QString(), true);
    const std::unique_ptr<QMimeData> data = fileData(otherFile);
    // Answering with a copy matters because a source that is told its file was moved may delete
    // the original.
    EXPECT_EQ(sendMovableDrop(window->collectionView()->viewport(), *data,
                              rect(*window, 1).center()),
              Qt::CopyAction);
    EXPECT_TRUE(QFile::exists(otherFile));
}

TEST_F(PatternsWindowTest, AddingFromFilesAndDeletingOnlyTouchCustomPatterns)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("one.png"));
    const QString second = folder.filePath(QStringLiteral("two.png"));
    ASSERT_TRUE(picture(Qt::red).save(first, "PNG"));
    ASSERT_TRUE(picture(Qt::blue).save(second, "PNG"));
    ScriptedFilePanelPresenter panels;
    // One answer holding two paths: a single file panel in which both files were chosen.
    panels.answers = {{first, second}};
    auto window = shownWindow(nullptr, QString(), true);
    SegmentedControl *tools = window->toolsSegments();
    // The fixture left no user patterns, so this counts the built-in ones alone.
    const qsizetype builtIn = window->filteredPatterns().size();

    // Segment 0 adds patterns and segment 1 deletes the selected one.
    QTest::mouseClick(tools->segmentButton(0), Qt::LeftButton);
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.constFirst().mode, FilePanelRequest::OpenFiles);
    ASSERT_EQ(window->filteredPatterns().size(), builtIn + 2);
    EXPECT_FALSE(window->selectedPattern());

    // Delete follows the selection: off for built-in patterns, on for custom ones.
    click(*window, 1);
    EXPECT_FALSE(tools->isEnabledForSegment(1));
    // Clicking the disabled segment must have no effect; the count below would show a deletion.
    QTest::mouseClick(tools->segmentButton(1), Qt::LeftButton);
    EXPECT_EQ(window->filteredPatterns().size(), builtIn + 2);
    // This shared pointer keeps the pattern alive after its deletion, so the manager's list can
    // still be searched for it.
    const std::shared_ptr<PatternInfo> added = window->filteredPatterns().constLast();
    window->selectPattern(added);
    EXPECT_TRUE(tools->isEnabledForSegment(1));
    // The file is named after the key without its first character, with .png added. The path is
    // worked out before the deletion and its existence asserted, or the later check for a missing
    // file would prove nothing.
    const QString file = QDir(manager().customPatternsDirectory())
                             .filePath(added->key().mid(1) + QStringLiteral(".png"));
    ASSERT_TRUE(QFile::exists(file));
    QTest::mouseClick(tools->segmentButton(1), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(window->filteredPatterns().size(), builtIn + 1);
    EXPECT_FALSE(manager().getPatterns().contains(added));
    EXPECT_FALSE(window->selectedPattern());
}

} // namespace
