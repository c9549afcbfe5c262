/*
 * Checks the window that offers style presets for a map element: which library an element gets,
 * picking by a single click in a modal window, and deleting and dragging presets in edit mode. The
 * libraries are shared objects that save to files in the documents directory, so tests would
 * affect one another through both. The fixture therefore clears files and libraries around each
 * test, and the drop test does so again for each case.
 */
#include "app/panels/StylePresetsWindow.h"

#include "core/model/ModelFakes.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/StylePresets.h"
#include "core/styles/TextStyle.h"
#include "core/support/AppPaths.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Missing files are fine, as the result of remove is not looked at. The folder comes from the
// current AppPaths instance, so that has to be the right one at the time of the call.
void removeLibraryFiles()
{
    const QString folder = AppPaths::instance().documentsDirectory();
    for (const char *name : {"text-style-presets.xml", "node-style-presets.xml",
                             "relation-style-presets.xml", "group-border-style-presets.xml"})
        QFile::remove(QDir(folder).filePath(QLatin1String(name)));
}

class StylePresetsWindowTest : public ::testing::Test
{
protected:
    // The order matters. AppPaths is reset first because the removal asks it for the folder, and
    // the files and old libraries go before nodeStylePresets() is called, so that the library
    // starts with its 12 standard presets.
    void SetUp() override
    {
        AppPaths::resetInstance();
        removeLibraryFiles();
        StylePresets::releaseStylePresets();
        library = &NodeStylePresets::nodeStylePresets();
        original = library->presets();
        ASSERT_EQ(original.size(), 12);
    }
    void TearDown() override
    {
        // Done while AppPaths still names the folder this test wrote to; the paths are reset last.
        removeLibraryFiles();
        StylePresets::releaseStylePresets();
        AppPaths::resetInstance();
    }

    static QModelIndex item(const StylePresetsWindow &window, int row)
    {
        return window.collectionView()->model()->index(row, 0);
    }
    static void click(StylePresetsWindow &window, int row)
    {
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // view around it.
        QTest::mouseClick(window.collectionView()->viewport(), Qt::LeftButton, {},
                          window.collectionView()->visualRect(item(window, row)).center());
    }

    // Not owned. It must be fetched again after each releaseStylePresets().
    StylePresets *library = nullptr;
    // The presets as they were at the start. They are compared by pointer, so an equal copy would
    // not pass for the same preset.
    QList<std::shared_ptr<StylePreset>> original;
};

// Both cross links and parent relations lead to the relation library. A group gets its library but
// no reference style, and an image or a null element gets nothing, reported by a false return.
TEST_F(StylePresetsWindowTest, EachElementKindOpensItsLibrary)
{
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    MindMapNode *child = addChild(map, theme, QStringLiteral("child"));
    CrossLink *link = addCrossLink(map, theme, child);
    MindMapText *label = child->parentRelation()->addLabel();
    NodeGroup *group = map.createNodeGroupLoading({child});
    FakeContained *picture = addFake(theme, ElementTypeImage);

    struct Case
    {
        const MindMapElement *element;
        StylePresets *library;
        bool hasReference;
    };
    const Case cases[] = {
        {theme, &NodeStylePresets::nodeStylePresets(), true},
        {link, &RelationStylePresets::relationStylePresets(), true},
        {child->parentRelation(), &RelationStylePresets::relationStylePresets(), true},
        {label, &TextStylePresets::textStylePresets(), true},
        {group, &NodeGroupStylePresets::nodeGroupStylePresets(), false},
    };
    for (const Case &c : cases) {
        // Fresh variables for each case, so a result left by the previous one cannot pass for this
        // one.
        StylePresets *found = nullptr;
        std::shared_ptr<ElementStyle> reference;
        ASSERT_TRUE(StylePresetsWindow::presetsForElement(c.element, &found, &reference));
        EXPECT_EQ(found, c.library);
        EXPECT_EQ(reference != nullptr, c.hasReference);
    }
    StylePresets *found = nullptr;
    std::shared_ptr<ElementStyle> reference;
    EXPECT_FALSE(StylePresetsWindow::presetsForElement(picture, &found, &reference));
    EXPECT_FALSE(StylePresetsWindow::presetsForElement(nullptr, &found, &reference));
    // Has to return without opening a window: no timer is waiting here to close a modal one.
    EXPECT_EQ(StylePresetsWindow::pickStylePresetForElement(picture), nullptr);
}

TEST_F(StylePresetsWindowTest, ASingleClickPicksInNormalModeAndCancelReturnsNothing)
{
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    // Should a step below fail, the modal loop still ends.
    QObject guard;
    // A failed ASSERT in the callbacks below leaves just the callback, with the modal window still
    // open. The guard object ties the timer to this test, so it does not fire in a later one.
    QTimer::singleShot(60000, &guard, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });

    // Queued before the picker is called, because that call blocks; the callback then runs inside
    // the modal event loop.
    QTimer::singleShot(0, [this] {
        auto *window = qobject_cast<StylePresetsWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), localized("style_presets"));
        EXPECT_EQ(window->collectionView()->model()->rowCount(), 12);
        click(*window, 3);
    });
    EXPECT_EQ(StylePresetsWindow::pickStylePresetForElement(theme), original.at(3));

    QTimer::singleShot(0, [this] {
        auto *window = qobject_cast<StylePresetsWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->editModeButton()->click();
        // In edit mode a click selects and leaves the window open. Cancel must return null even
        // though a preset is selected.
        click(*window, 5);
        ASSERT_EQ(window->selectedPreset(), original.at(5));
        window->cancelButton()->click();
    });
    EXPECT_EQ(StylePresetsWindow::pickStylePresetForElement(theme), nullptr);
}

TEST_F(StylePresetsWindowTest, EditModeSelectsDeletesAndSwitchesButtons)
{
    StylePresetsWindow window(library, std::make_shared<NodeStyle>());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.okButton()->isEnabled());
    EXPECT_FALSE(window.deleteButton()->isEnabled());
    EXPECT_EQ(window.editModeButton()->text(), localized("editor_menu_edit_group"));

    window.editModeButton()->click();
    EXPECT_EQ(window.editModeButton()->text(), localized("done_button_title"));
    click(window, 2);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.selectedPreset(), original.at(2));
    // OK stays off in edit mode despite the selection, while Delete comes on.
    EXPECT_FALSE(window.okButton()->isEnabled());
    EXPECT_TRUE(window.deleteButton()->isEnabled());

    window.deleteButton()->click();
    EXPECT_EQ(library->presets().size(), 11);
    EXPECT_FALSE(library->presets().contains(original.at(2)));
    EXPECT_EQ(window.collectionView()->model()->rowCount(), 11);
    EXPECT_EQ(window.selectedPreset(), nullptr);
    EXPECT_FALSE(window.deleteButton()->isEnabled());
    // The fixture removed this file, so its presence shows that deleting saved the library.
    EXPECT_TRUE(QFile::exists(library->fileName()));

    window.editModeButton()->click();
    EXPECT_EQ(window.editModeButton()->text(), localized("editor_menu_edit_group"));
    EXPECT_FALSE(window.collectionView()->model()->flags(item(window, 0)) & Qt::ItemIsDragEnabled);
    // Outside edit mode no drag can start: the items are not draggable and the model gives no
    // data.
    EXPECT_EQ(window.collectionView()->model()->mimeData({item(window, 0)}), nullptr);
}

TEST_F(StylePresetsWindowTest, DropsFollowTheLibraryMoveRule)
{
    using Op = StylePresetsWindow::DropOperation;
    struct Case
    {
        int source;
        qsizetype index;
        Op operation;
        bool accepted;
        qsizetype landsAt;
    };
    // The last number is the index after the move. Moving 0 before 2 lands at 1, because taking
    // the item out shifts the rest down, while dropping 0 on 2 takes over index 2. Moves that
    // change nothing, such as 0 before 1 or 0 onto itself, are refused. Index 12 is the place
    // after the last item, so 4 ends up at 11.
    const Case cases[] = {
        {0, 2, Op::DropOn, true, 2},       {0, 2, Op::DropBefore, true, 1},
        {0, 1, Op::DropBefore, false, 0},  {0, 0, Op::DropOn, false, 0},
        {3, 0, Op::DropBefore, true, 0},   {3, 1, Op::DropOn, true, 1},
        {4, 12, Op::DropBefore, true, 11},
    };
    for (const Case &c : cases) {
        StylePresets::releaseStylePresets();
        removeLibraryFiles();
        library = &NodeStylePresets::nodeStylePresets();
        const QList<std::shared_ptr<StylePreset>> before = library->presets();
        StylePresetsWindow window(library, std::make_shared<NodeStyle>());
        QAbstractItemModel *model = window.collectionView()->model();
        EXPECT_FALSE(window.validateDrop(c.index, c.operation)) << "no drag yet";

        window.editModeButton()->click();
        // Asking for the data is what starts the drag: the window notes the source row at this
        // point. The payload is the same fixed text in each case, so it cannot tell which item is
        // moving. The caller owns the object.
        std::unique_ptr<QMimeData> data(model->mimeData({item(window, c.source)}));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->data(QString::fromLatin1(PresetBrowserDragDropType)), "Hello");
        // The view's forms: onto an item, before a row, or after the last item.
        const bool on = c.operation == Op::DropOn;
        // Qt passes row -1 with a valid parent for a drop on an item, and row -1 with no parent
        // for one behind the last item. Only a drop between items has a real row.
        const int row = on ? -1 : (c.index == before.size() ? -1 : int(c.index));
        const QModelIndex parent = on ? item(window, int(c.index)) : QModelIndex();
        EXPECT_EQ(model->canDropMimeData(data.get(), Qt::MoveAction, row, 0, parent), c.accepted)
            << c.source << " " << c.index;
        EXPECT_EQ(model->dropMimeData(data.get(), Qt::MoveAction, row, 0, parent), c.accepted);
        EXPECT_EQ(library->presets().indexOf(before.at(c.source)), c.landsAt)
            << c.source << " " << c.index;
        // An accepted drop ends the drag and saves the library. A refused one leaves the source
        // row noted and writes no file.
        EXPECT_EQ(window.dragSourceIndex(), c.accepted ? -1 : c.source);
        EXPECT_EQ(QFile::exists(library->fileName()), c.accepted);
    }
}

} // namespace
