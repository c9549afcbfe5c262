/*
 * Checks a menu that lists the entries of a map's colour palette, using a host, an editor and a
 * scheme small enough to control by hand. The menu reaches its palette through a chain: host to
 * editor, editor to map, map to style sheet, sheet to colour scheme. Each test sets the links it
 * needs before updating the menu, because the host and editor start with null pointers.
 */
#include "app/controls/MindMapEditorWindowHost.h"
#include "app/inspector/style/ApplyPaletteIndexMenu.h"

#include "../../core/model/ModelFakes.h"
#include "../ScriptedPresenters.h"
#include "core/model/MindMap.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/StyleSheet.h"

#include "platform/foundation/Localized.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// A palette of `count` entries: fill i is (10 i, 0, 0), stroke i is blue.
class CountedScheme : public KDColorScheme
{
public:
    explicit CountedScheme(qint64 count)
        : m_count(count)
    { }
    qint64 paletteCount() const override { return m_count; }
    // Red encodes the index, so a sampled pixel tells which entry was drawn: index 3 gives red 30.
    // Indexes above 25 would leave QColor's 0 to 255 range.
    QColor fillColorAtIndex(qint64 index) const override { return QColor(10 * int(index), 0, 0); }
    QColor strokeColorAtIndex(qint64) const override { return Qt::blue; }

private:
    qint64 m_count;
};

class Host : public MindMapEditorWindowHost
{
public:
    MindMapNodeEditor *mindMapEditor() const override { return editor; }
    MindMapNodeEditor *editor = nullptr;
};

class MapEditor : public RecordingNodeEditor
{
public:
    explicit MapEditor(CallLog *log)
        : RecordingNodeEditor(log)
    { }
    MindMap *mindMap() const override { return map; }
    MindMap *map = nullptr;
};

class PaletteMenuTest : public ::testing::Test
{
protected:
    static std::shared_ptr<StyleSheet> sheetWithPalette(qint64 count)
    {
        auto sheet
            = StyleSheet::create(QStringLiteral("palette.test"), QStringLiteral("no.such.scheme"));
        sheet->setColorScheme(std::make_shared<CountedScheme>(count));
        return sheet;
    }

    // Declaration order matters: the editor takes the log's address and the menu the host's, and
    // reverse destruction removes the menu before the objects it was given.
    CallLog log;
    MapEditor editor {&log};
    Host host;
    MindMap map;
    ApplyPaletteIndexMenu menu {&host, QStringLiteral("Palette")};
};

TEST_F(PaletteMenuTest, ItemsFollowTheMapsStyleSheet)
{
    host.editor = &editor;
    editor.map = &map;
    // Held in a local because the same sheet is assigned again after two others have replaced it.
    auto five = sheetWithPalette(5);
    map.assignStyleSheet(five);

    Q_EMIT menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 5);
    QAction *third = menu.actions().at(2);
    EXPECT_EQ(third->text(), localizedFormat(QStringLiteral("palette_color_number_fmt"), {"3"}));
    EXPECT_TRUE(third->text().contains(QLatin1Char('3')));
    // The data keeps the index from 0 while the text counts from 1, so the third item reads 3 but
    // carries 2.
    EXPECT_EQ(third->data().toInt(), 2);
    EXPECT_FALSE(third->icon().isNull());

    // Same sheet object: the very same items stay.
    Q_EMIT menu.aboutToShow();
    EXPECT_EQ(menu.actions().at(2), third);

    map.assignStyleSheet(sheetWithPalette(2));
    menu.updateMenuBeforeDropDown();
    EXPECT_EQ(menu.actions().size(), 2) << "another sheet rebuilds";

    map.assignStyleSheet(sheetWithPalette(0));
    menu.updateMenuBeforeDropDown();
    EXPECT_TRUE(menu.actions().isEmpty()) << "no palette entries";

    map.assignStyleSheet(five);
    menu.updateMenuBeforeDropDown();
    EXPECT_EQ(menu.actions().size(), 5);
    // The five items just rebuilt make the empty result below meaningful.
    editor.map = nullptr;
    menu.updateMenuBeforeDropDown();
    EXPECT_TRUE(menu.actions().isEmpty()) << "no map shown";
    host.editor = nullptr;
    menu.updateMenuBeforeDropDown();
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(PaletteMenuTest, SwatchIsARoundedSquareOfTheEntrysColours)
{
    CountedScheme scheme(4);
    const QImage swatch = ApplyPaletteIndexMenu::createPalettePreviewImage(scheme, 3);
    EXPECT_EQ(swatch.deviceIndependentSize(), QSizeF(16, 16));
    const qreal ratio = swatch.devicePixelRatio();
    const auto at = [&](qreal x, qreal y) {
        // Converts logical points to device pixels: at ratio 2, y 1.5 reads pixel row 3.
        return swatch.pixelColor(int(x * ratio), int(y * ratio));
    };
    EXPECT_EQ(at(8, 8), QColor(30, 0, 0)) << "filled with the fill colour";
    EXPECT_EQ(at(8, 1.5), QColor(Qt::blue)) << "stroked with the stroke colour";
    EXPECT_EQ(at(0.2, 0.2).alpha(), 0) << "rounded corner left clear";
}

TEST_F(PaletteMenuTest, ChoosingAnEntryAppliesItsIndexAndTheMenuShowsThroughThePresenter)
{
    host.editor = &editor;
    editor.map = &map;
    map.assignStyleSheet(sheetWithPalette(3));
    MindMapNode *topic = addTheme(map);
    map.setSelectedElement(topic);

    // Never passed to the menu, so it must exist before popUp for the call to be recorded.
    RecordingMenuPresenter presenter;
    menu.popUp(QPoint(5, 6));
    ASSERT_EQ(presenter.menus.size(), 1);
    EXPECT_EQ(presenter.menus.first(), &menu);
    menu.updateMenuBeforeDropDown();
    ASSERT_EQ(menu.actions().size(), 3);
    // Item 1 is the second entry, which the selected topic stores as 2.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(topic->paletteInfo(), 1 + 1) << "palette info counts from 1";
}

} // namespace
