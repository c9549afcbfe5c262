/*
 * Checks the file list below the page level: sorting, type detection, size texts, renaming,
 * dragging, thumbnails and the Return key. Most tests feed made-up items to an adapter and read
 * what it reported to a recording delegate, so no file is renamed or moved. The thumbnail tests
 * write real files and turn the event loop, because painting only queues requests and the images
 * arrive later.
 */
#include "app/explorer/CloudTableView.h"
#include "app/explorer/FileListAdapter.h"
#include "app/explorer/FileThumbnailGenerator.h"
#include "app/storage/FileListItem.h"

#include "../storage/StorageTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The path under /maps is only text and no file is created for it; tests that need a real file set
// another path. Without a date the item counts as undated.
std::shared_ptr<FileListItem> makeItem(qint32 type, const QString &name,
                                       std::optional<FileDate> modified = std::nullopt)
{
    auto item = std::make_shared<FileListItem>(type);
    item->setFileName(name);
    item->setPath(QStringLiteral("/maps/") + name);
    item->setModified(modified);
    return item;
}

QStringList names(const QList<std::shared_ptr<FileListItem>> &items)
{
    QStringList result;
    for (const auto &item : items)
        result.append(item->fileName());
    return result;
}

// Logs the requests without carrying them out. An item therefore keeps its old name after a
// rename, which lets the table of cases below use the same row twice.
class RecordingListDelegate : public FileListAdapterDelegate
{
public:
    void renameFileItem(FileListItem *item, const QString &newName) override
    {
        log.append(QStringLiteral("rename ") + item->fileName() + QStringLiteral(" -> ") + newName);
    }
    // Returning true reports the move as done, so a successful drop can be seen in the adapter's
    // result as well as in the log.
    bool moveSourceItem(FileListItem *item, FileListItem *directory) override
    {
        log.append(QStringLiteral("move ") + item->fileName() + QStringLiteral(" -> ")
                   + directory->fileName());
        return true;
    }
    QStringList log;
};

class RecordingController : public CloudTableViewDelegate
{
public:
    bool tableViewEnterKeyDown() override
    {
        ++enters;
        return true;
    }
    // Counts the calls that reached the controller; each is answered as handled.
    int enters = 0;
};

TEST(FileListTest, FoldersComeFirstAndNumbersSortByValue)
{
    QList<std::shared_ptr<FileListItem>> items = {
        makeItem(FileListItem::NativeMap, QStringLiteral("Map 10.ovmx")),
        makeItem(FileListItem::Folder, QStringLiteral("Zeta")),
        makeItem(FileListItem::Image, QStringLiteral("b.png")),
        makeItem(FileListItem::NativeMap, QStringLiteral("Map 2.ovmx")),
        makeItem(FileListItem::Folder, QStringLiteral("alpha 20")),
        makeItem(FileListItem::Folder, QStringLiteral("alpha 3")),
        makeItem(FileListItem::Other, QStringLiteral("Map 9.txt")),
    };
    // Folders lead, then all other kinds are mixed by name: "Map 9.txt" lands between "Map 2" and
    // "Map 10", since 2 < 9 < 10. Case does not count, or "Zeta" would come before "alpha 3".
    FileListAdapter::sortItems(items, false);
    EXPECT_EQ(names(items),
              QStringList({"alpha 3", "alpha 20", "Zeta", "b.png", "Map 2.ovmx", "Map 9.txt",
                           "Map 10.ovmx"}));

    const FileDate older(1000000000LL);
    const FileDate newer(2000000000LL);
    QList<std::shared_ptr<FileListItem>> dated = {
        makeItem(FileListItem::NativeMap, QStringLiteral("Old.ovmx"), older),
        makeItem(FileListItem::NativeMap, QStringLiteral("B undated.ovmx")),
        makeItem(FileListItem::Folder, QStringLiteral("Folder")),
        makeItem(FileListItem::NativeMap, QStringLiteral("New.ovmx"), newer),
        makeItem(FileListItem::NativeMap, QStringLiteral("A undated.ovmx")),
    };
    // With dates the newer file comes first, but folders still lead. The checks below compare
    // pairs instead of the whole order, as undated files follow a different rule.
    FileListAdapter::sortItems(dated, true);
    EXPECT_EQ(names(dated).first(), QStringLiteral("Folder"));
    EXPECT_LT(names(dated).indexOf("New.ovmx"), names(dated).indexOf("Old.ovmx"));
    EXPECT_LT(names(dated).indexOf("A undated.ovmx"), names(dated).indexOf("B undated.ovmx"));
    const auto old = makeItem(FileListItem::NativeMap, QStringLiteral("Old.ovmx"), older);
    const auto undated = makeItem(FileListItem::NativeMap, QStringLiteral("B undated.ovmx"));
    // Both signs are checked because a sort needs a comparison that flips when its sides are
    // swapped. By name "Old" follows "B undated", hence the positive result.
    EXPECT_GT(old->compareDate(*undated), 0) << "a pair with an undated file goes by name";
    EXPECT_LT(undated->compareDate(*old), 0);
}

// The extension is matched without regard to case, and an unknown or empty one gives Other instead
// of failing.
TEST(FileListTest, TypesComeFromExtensionsAndSizesReadForPeople)
{
    const struct
    {
        const char *extension;
        qint32 type;
    } types[] = {
        {"ovmx", FileListItem::NativeMap}, {"OVMX", FileListItem::NativeMap},
        {"opml", FileListItem::Opml},      {"mm", FileListItem::Freemind},
        {"JPG", FileListItem::Image},      {"png", FileListItem::Image},
        {"Pdf", FileListItem::Pdf},        {"xyz", FileListItem::Other},
        {"", FileListItem::Other},
    };
    for (const auto &t : types)
        EXPECT_EQ(FileListItem::extensionToItemType(QString::fromLatin1(t.extension)), t.type)
            << t.extension;
    TemporaryStore store;
    // A folder has no extension to go by, so this check needs a directory that exists on disk.
    EXPECT_EQ(FileListItem::detectItemType(store.userFolder()), FileListItem::Folder);

    // U+200E is the left-to-right mark; put in front, it keeps number and unit in order inside
    // right-to-left text.
    const QString lrm(QChar(0x200E));
    // Units step at 1024, not 1000: 1023 is still shown in bytes, 1536 / 1024 gives 1.5 kB, and
    // 1024 * 1024 = 1048576 is the first MB.
    EXPECT_EQ(FileListAdapter::humanReadableByteCount(1023), lrm + QStringLiteral("1023 bytes"));
    EXPECT_EQ(FileListAdapter::humanReadableByteCount(1024), lrm + QStringLiteral("1.0 kB"));
    EXPECT_EQ(FileListAdapter::humanReadableByteCount(1536), lrm + QStringLiteral("1.5 kB"));
    EXPECT_EQ(FileListAdapter::humanReadableByteCount(1048576), lrm + QStringLiteral("1.0 MB"));
    const QImage dimmed = FileListAdapter::dimmedTypeImageForFileType(FileListItem::Pdf);
    EXPECT_EQ(dimmed.size(), FileListAdapter::typeImageForFileType(FileListItem::Pdf).size());
}

// Covers the path from setData() to the delegate: the entered name is cleaned, compared with the
// old one and only then passed on.
TEST(FileListTest, InPlaceRenameGoesThroughTheFormatter)
{
    RecordingListDelegate delegate;
    FileListAdapter adapter(&delegate);
    adapter.assignItems({makeItem(FileListItem::NativeMap, QStringLiteral("Plan.ovmx"))});
    const QModelIndex row = adapter.index(0);
    EXPECT_TRUE(adapter.flags(row) & Qt::ItemIsEditable);
    // Refused are the unchanged name, the parent-folder name, blanks, and a name with nothing left
    // once its slashes are dropped. The log below holds a single entry, so none of these reached
    // the delegate.
    for (const QString &refused : {QStringLiteral("Plan.ovmx"), QStringLiteral(".."),
                                   QStringLiteral("  "), QStringLiteral("///")})
        EXPECT_FALSE(adapter.setData(row, refused)) << refused.toStdString();
    // The outer blanks are trimmed and the characters / : ? dropped, so "a/b:c?.ovmx" becomes
    // "abc.ovmx".
    EXPECT_TRUE(adapter.setData(row, QStringLiteral("  a/b:c?.ovmx  ")));
    EXPECT_EQ(delegate.log, QStringList({"rename Plan.ovmx -> abc.ovmx"}));
    // Read-only has to block both ways in: the flag stops a view from opening an editor, and
    // setData() refuses a direct call.
    adapter.setReadOnly(true);
    EXPECT_FALSE(adapter.flags(row) & Qt::ItemIsEditable);
    EXPECT_FALSE(adapter.setData(row, QStringLiteral("Other.ovmx")));
}

TEST(FileListTest, InPlaceRenameEditsFileNamesWithoutTheirExtension)
{
    RecordingListDelegate delegate;
    FileListAdapter adapter(&delegate);
    adapter.assignItems({makeItem(FileListItem::NativeMap, QStringLiteral("Garden 2027.ovmx")),
                         makeItem(FileListItem::Folder, QStringLiteral("Plans.2027")),
                         makeItem(FileListItem::Other, QStringLiteral("README"))});
    FileListCellDelegate cells(&adapter);
    QWidget parent;
    // The field hides a map's extension and adds it back on commit. Typing ".OVMX" must not give
    // "Garden 2027.OVMX.ovmx", so an extension that matches apart from case is kept as typed. A
    // folder's ".2027" is part of its name, and README has no extension to put back.
    const struct
    {
        int row;
        const char *field; // what the field offers
        const char *typed; // what is typed at its end
        const char *renamed;
    } cases[] = {
        {0, "Garden 2027", " Q2", "rename Garden 2027.ovmx -> Garden 2027 Q2.ovmx"},
        {0, "Garden 2027", ".OVMX", "rename Garden 2027.ovmx -> Garden 2027.OVMX"},
        {1, "Plans.2027", " old", "rename Plans.2027 -> Plans.2027 old"},
        {2, "README", ".md", "rename README -> README.md"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.renamed);
        // Each case expects exactly one entry, so the log starts empty.
        delegate.log.clear();
        const QModelIndex row = adapter.index(c.row);
        // The cell delegate is called directly, in the order a view would use: create, fill,
        // commit. The pointer deletes the editor before the next case, ahead of its parent.
        std::unique_ptr<QWidget> editor(cells.createEditor(&parent, QStyleOptionViewItem(), row));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(line, nullptr);
        cells.setEditorData(line, row);
        EXPECT_EQ(line->text(), QLatin1String(c.field));
        // Moves the cursor to the end and drops any selection; typing over selected text would
        // replace the name instead of extending it.
        line->end(false);
        QTest::keyClicks(line, QLatin1String(c.typed));
        cells.setModelData(line, &adapter, row);
        EXPECT_EQ(delegate.log, QStringList {QLatin1String(c.renamed)});
    }
    // The list shows maps by their names alone; other files and folders keep every dot.
    EXPECT_EQ(adapter.data(adapter.index(0)).toString(), QStringLiteral("Garden 2027"));
    EXPECT_EQ(adapter.data(adapter.index(1)).toString(), QStringLiteral("Plans.2027"));
    EXPECT_EQ(adapter.data(adapter.index(2)).toString(), QStringLiteral("README"));
}

TEST(FileListTest, RowsMoveOntoFoldersOnly)
{
    RecordingListDelegate delegate;
    FileListAdapter adapter(&delegate);
    adapter.assignItems({makeItem(FileListItem::Folder, QStringLiteral("Archive")),
                         makeItem(FileListItem::Folder, QStringLiteral("Drafts")),
                         makeItem(FileListItem::NativeMap, QStringLiteral("Plan.ovmx"))});
    // A null result means that no drag starts, so the view has nothing to offer to a drop target.
    std::unique_ptr<QMimeData> noFormat(adapter.mimeData({adapter.index(2)}));
    EXPECT_FALSE(noFormat) << "no drag without a drag type";
    adapter.setDragDataFormat(QStringLiteral("application/x-orvella-explorer-item"));

    std::unique_ptr<QMimeData> folder(adapter.mimeData({adapter.index(0)}));
    ASSERT_TRUE(folder);
    // Row -1 with a valid index means a drop directly on that row; a row number with an invalid
    // index, used further down, means the gap above that row.
    EXPECT_FALSE(adapter.canDropMimeData(folder.get(), Qt::MoveAction, -1, 0, adapter.index(0)))
        << "a folder never drops onto itself";
    std::unique_ptr<QMimeData> file(adapter.mimeData({adapter.index(2)}));
    EXPECT_FALSE(adapter.canDropMimeData(file.get(), Qt::MoveAction, -1, 0, adapter.index(2)));
    // The same file and folder are accepted as a move just below, so here it is the copy action
    // alone that is refused.
    EXPECT_FALSE(adapter.canDropMimeData(file.get(), Qt::CopyAction, -1, 0, adapter.index(0)));
    EXPECT_TRUE(adapter.dropMimeData(file.get(), Qt::MoveAction, -1, 0, adapter.index(0)));
    // Between rows 0 and 1: the row below the gap.
    EXPECT_TRUE(adapter.dropMimeData(file.get(), Qt::MoveAction, 1, 0, QModelIndex()));
    // The gap above row 1 resolved to Drafts, the folder below it. The refused attempts left no
    // entry.
    EXPECT_EQ(delegate.log, QStringList({"move Plan.ovmx -> Archive", "move Plan.ovmx -> Drafts"}));

    // The same items are listed again, this time marked as search results.
    adapter.assignItems(adapter.items(), true);
    std::unique_ptr<QMimeData> searching(adapter.mimeData({adapter.index(2)}));
    EXPECT_FALSE(searching) << "search results are not dragged";
    EXPECT_FALSE(adapter.dropMimeData(file.get(), Qt::MoveAction, -1, 0, adapter.index(0)))
        << "a new listing ends the old drag";
}

// Writes one real file of each kind into a temporary store, so the generator has to read actual
// contents.
class ThumbnailTest : public ::testing::Test
{
protected:
    QString writeMap(const QString &name)
    {
        const QString path = store.userFolder() + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, plainMapXml(QStringLiteral("Central idea"))));
        return path;
    }
    QString writePicture()
    {
        // The upper-case extension makes the generator's type check ignore case, and the format is
        // named explicitly for saving. At 400 by 200 the picture is wider than a thumbnail, so it
        // has to be scaled down.
        const QString path = store.userFolder() + QStringLiteral("/Photo.JPG");
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }
    QString writePdf()
    {
        const QString path = store.userFolder() + QStringLiteral("/Paper.pdf");
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::red);
        // Ending the painter completes the document, so the PDF is whole before its path is handed
        // on.
        painter.end();
        return path;
    }
    // Turns the event loop in slices of up to 20 ms until the condition holds or ten seconds pass.
    // A timeout returns silently, so callers must check the condition again afterwards.
    void waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    TemporaryStore store;
};

TEST_F(ThumbnailTest, GeneratorQueuesMergesAndReadsEveryKind)
{
    FileThumbnailGenerator generator;
    QSignalSpy ready(&generator, &FileThumbnailGenerator::thumbnailReady);
    const QString map = writeMap(QStringLiteral("Map.ovmx"));
    const QString text = store.userFolder() + QStringLiteral("/notes.txt");
    ASSERT_TRUE(writeFile(text, "plain"));
    const QStringList paths = {map, writePicture(), writePdf(), text};
    // Each path is requested twice in a row, yet four paths give four waiting requests, not eight.
    for (const QString &path : paths) {
        generator.requestThumbnail(path, FileListAdapter::ThumbnailSize, 2.0);
        generator.requestThumbnail(path, FileListAdapter::ThumbnailSize, 2.0);
    }
    EXPECT_EQ(generator.pendingCount(), 4) << "a path already waiting is not queued again";
    EXPECT_EQ(ready.count(), 0) << "nothing is made before the event loop turns";
    waitFor([&] { return ready.count() >= 4; });
    ASSERT_EQ(ready.count(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString path = ready.at(i).at(0).toString();
        const QImage image = ready.at(i).at(1).value<QImage>();
        // Requests are served last in, first out: the first signal belongs to paths.at(3), the
        // text file, and the last to the map.
        EXPECT_EQ(path, paths.at(3 - i)) << "newest request first";
        // A kind that cannot be drawn is still answered, with a null image, so the receiver learns
        // not to wait for it.
        if (path == text) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        // The limits are device pixels: at the requested ratio of 2.0, 216 by 144 covers 108 by 72
        // in logical units.
        EXPECT_LE(image.width(), 216);
        EXPECT_LE(image.height(), 144);
    }
    // Only the map, the picture and the PDF count as made; the null answer for the text file does
    // not.
    EXPECT_EQ(generator.madeCount(), 3u);
}

TEST_F(ThumbnailTest, ListAsksWhilePaintingAndTakesResultsLater)
{
    RecordingListDelegate delegate;
    FileListAdapter adapter(&delegate);
    FileThumbnailGenerator generator;
    adapter.setThumbnailGenerator(&generator);
    CloudTableView view;
    // Tall enough for all three rows, because only rows that get painted ask for a thumbnail.
    view.resize(360, 400);
    adapter.setTableView(&view);
    view.setEmptyText(QStringLiteral("No maps here"));
    EXPECT_TRUE(view.showsEmptyText());

    auto mapItem = makeItem(FileListItem::NativeMap, QStringLiteral("Map.ovmx"));
    // Replaces the made-up path with that of a real map, which the generator can read.
    mapItem->setPath(writeMap(QStringLiteral("Map.ovmx")));
    auto textItem = makeItem(FileListItem::Other, QStringLiteral("notes.txt"));
    textItem->setPath(store.userFolder() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(writeFile(textItem->path(), "plain"));
    adapter.assignItems(
        {makeItem(FileListItem::Folder, QStringLiteral("Folder")), mapItem, textItem});
    EXPECT_FALSE(view.showsEmptyText());
    EXPECT_EQ(adapter.rowHeight(0), FileListAdapter::FolderRowHeight);
    EXPECT_EQ(adapter.rowHeight(1), FileListAdapter::ThumbnailRowHeight);

    // grab() paints the view right away without showing it. Of the three rows the folder asks for
    // nothing, which leaves two requests.
    view.grab();
    EXPECT_EQ(generator.madeCount(), 0u) << "painting only queues";
    EXPECT_EQ(generator.pendingCount(), 2);
    waitFor([&] { return !mapItem->thumbnail().isNull() && textItem->thumbnailUnavailable(); });
    ASSERT_FALSE(mapItem->thumbnail().isNull());
    EXPECT_TRUE(textItem->thumbnailUnavailable());
    // A reference into the item, so it may only be used up to invalidateThumbnails() below, which
    // empties that image.
    const QImage &thumbnail = mapItem->thumbnail();
    // Compared in logical units, so the check holds for whatever pixel ratio the view has.
    EXPECT_EQ(thumbnail.deviceIndependentSize().toSize(), FileListAdapter::ThumbnailSize);
    EXPECT_EQ(thumbnail.pixelColor(0, thumbnail.height() / 2), QColor(0, 122, 255));

    view.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(generator.pendingCount(), 0) << "failed and finished rows are not asked again";
    // Clears the map's image so it can be drawn again, while the text file keeps its mark and is
    // not tried a second time.
    adapter.invalidateThumbnails();
    EXPECT_TRUE(mapItem->thumbnail().isNull());
    EXPECT_TRUE(textItem->thumbnailUnavailable()) << "only maps are made again";
}

TEST(CloudTableViewTest, ReturnReachesTheControllerOnlyWithoutModifiers)
{
    RecordingController controller;
    CloudTableView view;
    view.setController(&controller);
    QTest::keyClick(&view, Qt::Key_Return);
    // Enter on the keypad carries KeypadModifier by nature, so that modifier must be let through.
    // Of the three presses only the one with Shift is held back, which gives 2.
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(controller.enters, 2);
}

} // namespace
