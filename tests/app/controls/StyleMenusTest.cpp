/*
 * Checks the style pictures, titles and menu fillers first as free functions, then the styling
 * menus that are built on a map's selection. The free functions are compared by value range,
 * picture name and action tag. The menu tests share a fixture with one element of each selectable
 * kind: they select an element, emit aboutToShow to make the menu refresh, and then inspect its
 * items. Triggering an item is observed through the actionSent signal, whose first argument is the
 * command and whose second is the value.
 */
#include "app/controls/StyleMenus.h"
#include "app/inspector/style/ElementStylingMenu.h"

#include "../../core/model/ModelFakes.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"

#include "platform/foundation/Localized.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Pictures are identified by the "name" text stored in the image, which spares the tests a
// comparison of pixels.
QString pictureName(const QImage &image)
{
    return image.text(QStringLiteral("name"));
}

// The integers carried by the items, in menu order. Separators are left out, so positions here can
// differ from those in actions().
QList<int> tags(const QMenu &menu)
{
    QList<int> result;
    for (QAction *item : menu.actions()) {
        if (!item->isSeparator())
            result.append(item->data().toInt());
    }
    return result;
}

QStringList titles(const QMenu &menu)
{
    QStringList result;
    for (QAction *item : menu.actions()) {
        if (!item->isSeparator())
            result.append(item->text());
    }
    return result;
}

// Each kind must have a picture for 0 to count - 1 and a null one on either side, at -1 and at
// count. Changing the number of styles of a kind means changing its count and last title key here.
TEST(StyleMenusTest, EveryKindAnswersItsRangeAndNothingBeyond)
{
    struct Kind
    {
        const char *name;
        qint64 count;
        std::function<QImage(qint64)> picture;
        // Empty for a kind without titles, which the loop tests before calling it; a null
        // firstPicture likewise skips the name check.
        std::function<QString(qint64)> title;
        const char *firstPicture;
        const char *lastTitleKey;
    };
    const Kind kinds[] = {
        {"node borders", 12, nodeBorderStyleImage, nodeBorderStyleTitle, "border_round_rect_16",
         "node_border_style_none"},
        {"group borders", 8, groupBorderStyleImage, groupBorderStyleTitle, "border_round_rect_16",
         "group_border_style_rounded_hull"},
        {"dash styles", 4, lineStyleImage, lineStyleTitle, "line_2_16", "line_style_large_dashes"},
        {"relation lines", 10, relationLineStyleImage, relationLineStyleTitle, "line_1_16",
         "rel_line_style_auto_tapered"},
        {"paths", 4, relationPathStyleImage, relationPathStyleTitle, "path_bezier16",
         "relation_path_style_straight"},
        {"alignments", 4, textAlignmentImage, textAlignmentTitle, nullptr,
         "node_style_align_right"},
        {"call-outs", 3, calloutStyleImage, nullptr, "callout_none_16", nullptr},
        {"clippings", 6, imageClippingImage, imageClippingTitle, "border_none_16",
         "node_border_style_half_round"},
        {"arrows", 9, [](qint64 v) { return arrowStyleImage(v, false); }, arrowStyleTitle,
         "arrow_none16", "rel_arrow_style_diamond_filled"},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (qint64 value = 0; value < kind.count; ++value)
            EXPECT_FALSE(kind.picture(value).isNull()) << value;
        EXPECT_TRUE(kind.picture(kind.count).isNull());
        EXPECT_TRUE(kind.picture(-1).isNull());
        if (kind.firstPicture) {
            EXPECT_EQ(pictureName(kind.picture(0)), QLatin1String(kind.firstPicture));
        }
        if (kind.title) {
            EXPECT_EQ(kind.title(kind.count - 1), localized(kind.lastTitleKey));
            EXPECT_FALSE(kind.title(kind.count - 1).isEmpty());
            EXPECT_TRUE(kind.title(kind.count).isNull());
        }
    }
    // These two differ from the titles in the table: past their last value, 2, they answer a
    // string that is empty but not null.
    for (const auto &condensed : {autoNumberStyleTitle, relationConnectionStyleTitle}) {
        EXPECT_FALSE(condensed(2).isEmpty());
        EXPECT_TRUE(condensed(3).isEmpty());
        EXPECT_FALSE(condensed(3).isNull());
    }
    EXPECT_EQ(autoNumberStyleTitle(1), localized("auto_number_style_inside_condensed"));
    EXPECT_EQ(relationConnectionStyleTitle(2),
              localized("relations_left_right_connected_condensed"));
    EXPECT_EQ(pictureName(imageClippingImage(3)), QStringLiteral("check_box_uncheck"));
}

TEST(StyleMenusTest, FillersListTheirValuesAsTags)
{
    QMenu menu;
    // Shows that the filler replaces what the menu held: a surviving item would add a thirteenth
    // tag.
    menu.addAction(QStringLiteral("left over"));
    fillNodeBorderStyleMenu(&menu);
    EXPECT_EQ(tags(menu), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(titles(menu).first(), localized("node_border_style_rounded"));

    fillTextAlignmentMenu(&menu);
    // Tags are style values, not positions: left comes second in the menu but carries 2, and
    // centre carries 1.
    EXPECT_EQ(tags(menu), QList<int>({0, 2, 1, 3}));
    EXPECT_EQ(
        titles(menu),
        QStringList({localized("node_style_align_auto"), localized("node_style_align_left"),
                     localized("node_style_align_center"), localized("node_style_align_right")}));

    fillCalloutStyleMenu(&menu);
    EXPECT_EQ(tags(menu), QList<int>({0, 1, 2}));

    // Unlike the fillers above, this one does not clear the menu, so the test does. Two fills of 4
    // items give 8.
    menu.clear();
    fillLineStyleMenu(&menu);
    fillLineStyleMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 8) << "the dash filler appends";

    fillRelationPathStyleMenu(&menu);
    const QList<QAction *> items = menu.actions();
    // Four paths, a separator and the clear item. This has to be an assertion that stops the test,
    // since the lines below index up to 5.
    ASSERT_EQ(items.size(), 6);
    // The second 3 belongs to the clear item. Its tag equals that of the last path, so only the
    // action property checked below tells the two apart.
    EXPECT_EQ(tags(menu), QList<int>({0, 1, 2, 3, 3}));
    EXPECT_TRUE(items.at(4)->isSeparator());
    EXPECT_EQ(items.at(5)->text(), localized("undoable_op_clear_path_customization"));
    EXPECT_EQ(items.at(5)->property(StyleMenuItemActionProperty).toString(),
              QStringLiteral("clearPathCustomization:"));
    EXPECT_FALSE(items.at(3)->property(StyleMenuItemActionProperty).isValid());
    for (QAction *item : items) {
        if (!item->isSeparator()) {
            EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
        }
    }
}

TEST(StyleMenusTest, SourceArrowsShowReversedPictures)
{
    QMenu source;
    QMenu target;
    fillArrowStyleMenu(&source, false);
    fillArrowStyleMenu(&target, true);
    EXPECT_EQ(tags(source), tags(target));
    for (qint64 value = 0; value < 9; ++value) {
        const QString reversed = pictureName(arrowStyleImage(value, true));
        const QString normal = pictureName(arrowStyleImage(value, false));
        // Only the values 1 to 4 have a reversed picture of their own; the others answer the same
        // one for both directions.
        if (value >= 1 && value <= 4) {
            EXPECT_NE(reversed, normal) << value;
        } else {
            EXPECT_EQ(reversed, normal) << value;
        }
    }
    EXPECT_EQ(pictureName(arrowStyleImage(4, true)), QStringLiteral("arrow_inhibit_rev_16"));
    EXPECT_EQ(pictureName(arrowStyleImage(1, true)), QStringLiteral("arrow_single_rev16"));
    // A filled head has more ink on its own side: right for target arrows, left reversed.
    const auto rightHeavy = [](const QImage &image) {
        // Sums the opacity with the left half counted negative and the right half positive. In a
        // picture 16 wide, an opaque pixel at x = 12 adds 255 and one at x = 3 takes 255 away. A
        // balance of 0 counts as not right-heavy.
        qint64 balance = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                balance += (x < image.width() / 2 ? -1 : 1) * image.pixelColor(x, y).alpha();
        }
        return balance > 0;
    };
    EXPECT_TRUE(rightHeavy(arrowStyleImage(2, false)));
    EXPECT_FALSE(rightHeavy(arrowStyleImage(2, true)));
}

TEST(StyleMenusTest, PanelUtilities)
{
    EXPECT_EQ(autoButtonTitle(), QStringLiteral("Auto"));
    const QImage swatch = transparentColorButtonImage(20, 10);
    ASSERT_EQ(swatch.size(), QSize(20, 10));
    // The two points lie near opposite corners, well away from the diagonal where the colours
    // meet.
    EXPECT_EQ(swatch.pixelColor(1, 1), QColor(Qt::black)) << "top-left half";
    EXPECT_EQ(swatch.pixelColor(18, 8), QColor(Qt::white)) << "bottom-right half";

    QWidget container;
    container.resize(200, 100);
    // Created without a parent; embedViewInContainer() is expected to make it a child of the
    // container, which then deletes it.
    auto *view = new QWidget;
    view->setMinimumSize(40, 20);
    view->resize(40, 20);
    embedViewInContainer(view, &container, true);
    EXPECT_EQ(view->parentWidget(), &container);
    EXPECT_EQ(view->y(), 12);
    // In a container 200 wide, a view 40 wide has to start at 80, and 80 + 20 = 100.
    EXPECT_EQ(view->x() + view->width() / 2, 100) << "centred";
}

// A map with one topic, a label, a cross-link and a group to select from.
class StylingMenuTest : public ::testing::Test
{
protected:
    StylingMenuTest()
    {
        a = addTheme(map);
        b = addTheme(map);
        label = a->addLabel();
        link = addCrossLink(map, a, b);
        group = map.createNodeGroupLoading({a, b});
    }

    // The menus get a function that looks the map up rather than the map itself. It captures the
    // fixture, so a menu must not outlive the test that made it.
    std::function<MindMap *()> document()
    {
        return [this] {
            return &map;
        };
    }

    // Emits the signal a menu sends before it appears, so that it refreshes its items without a
    // window being shown.
    static void open(QMenu &menu) { Q_EMIT menu.aboutToShow(); }

    MindMap map;
    MindMapNode *a;
    MindMapNode *b;
    MindMapText *label;
    CrossLink *link;
    NodeGroup *group;
};

TEST_F(StylingMenuTest, StrokeWidthsFollowTheSelectedKind)
{
    std::unique_ptr<StrokeWidthMenu> menu(StrokeWidthMenu::create(document()));
    // Nothing is selected yet, so this is the type the menu starts with.
    EXPECT_EQ(menu->strokeWidthType(), 0u);
    ASSERT_EQ(menu->actions().size(), 12);
    EXPECT_EQ(menu->actions().at(0)->text(), localized("border_width_no_border"));
    // The number is preceded by U+200E, the left-to-right mark, and has two decimals; a comparison
    // with plain "0.25" would fail.
    EXPECT_EQ(menu->actions().at(1)->text(), QString(QChar(0x200E)) + QStringLiteral("0.25"));
    EXPECT_EQ(menu->actions().at(4)->text(), QString(QChar(0x200E)) + QStringLiteral("1.50"));

    QSignalSpy sent(menu.get(), &ElementStylingMenu::actionSent);
    menu->actions().at(0)->trigger();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("changeStrokeWidth:"));
    EXPECT_EQ(sent.at(0).at(1).toFloat(), 0.0f);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(sent.at(1).at(1).toFloat(), 0.25f);

    struct Step
    {
        MindMapElement *selected;
        quint64 type;
        qsizetype items;
    };
    // The order matters. The null step follows the group to show that an empty selection keeps the
    // last type, 1, instead of going back to the initial 0; the topic then brings back 0 and its
    // 12 items.
    const Step steps[] = {
        {link, 2, 14}, {label, 2, 14}, {group, 1, 15}, {nullptr, 1, 15}, {a, 0, 12},
    };
    for (const Step &step : steps) {
        map.setSelectedElement(step.selected);
        open(*menu);
        EXPECT_EQ(menu->strokeWidthType(), step.type);
        EXPECT_EQ(menu->actions().size(), step.items);
    }
    EXPECT_EQ(StrokeWidthMenu::strokeWidths(2).first(), 1.0f);
    EXPECT_EQ(StrokeWidthMenu::strokeWidths(1).last(), 12.0f);
}

TEST_F(StylingMenuTest, LineAndBorderMenusSwitchTheirLists)
{
    std::unique_ptr<LineStyleMenu> lines(LineStyleMenu::create(document()));
    // With nothing selected the menu starts with the 10 relation styles; a topic switches it to
    // the 4 dash styles and a cross-link back again.
    EXPECT_TRUE(lines->isRelation());
    EXPECT_EQ(lines->actions().size(), 10);
    map.setSelectedElement(a);
    open(*lines);
    EXPECT_FALSE(lines->isRelation());
    EXPECT_EQ(titles(*lines).first(), localized("rel_line_style_solid"));
    EXPECT_EQ(lines->actions().size(), 4);
    QSignalSpy sent(lines.get(), &ElementStylingMenu::actionSent);
    // Taken from actions() after the menu was opened, since opening it changes the list.
    lines->actions().at(2)->trigger();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("changeLineStyle:"));
    EXPECT_EQ(sent.at(0).at(1).toInt(), 2);
    map.setSelectedElement(link);
    open(*lines);
    EXPECT_EQ(lines->actions().size(), 10);

    std::unique_ptr<BorderStyleMenu> borders(BorderStyleMenu::create(document()));
    // Starts with the 12 node borders, although the cross-link is still selected at this point.
    EXPECT_EQ(borders->actions().size(), 12);
    map.setSelectedElement(group);
    open(*borders);
    EXPECT_FALSE(borders->isNodeBorder());
    EXPECT_EQ(borders->actions().size(), 8);
    EXPECT_EQ(titles(*borders).last(), localized("group_border_style_rounded_hull"));
    QSignalSpy borderSent(borders.get(), &ElementStylingMenu::actionSent);
    borders->actions().at(7)->trigger();
    ASSERT_EQ(borderSent.count(), 1);
    EXPECT_EQ(borderSent.at(0).at(0).toString(), QStringLiteral("changeBorderStyle:"));
    EXPECT_EQ(borderSent.at(0).at(1).toInt(), 7);
}

// These menus are created without a document, so their items do not depend on a selection and no
// opening is needed before they are checked.
TEST_F(StylingMenuTest, FixedMenusSendTheirCommands)
{
    struct Case
    {
        std::function<ElementStylingMenu *()> make;
        const char *action;
        qsizetype items;
    };
    const Case cases[] = {
        {[] { return TextAlignmentMenu::create(); }, "changeTextAlignment:", 4},
        {[] { return SourceArrowStyleMenu::create(); }, "changeSourceArrowStyle:", 9},
        {[] { return TargetArrowStyleMenu::create(); }, "changeTargetArrowStyle:", 9},
        {[] { return RelationPathStyleMenu::create(); }, "changePathStyle:", 6},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.action);
        std::unique_ptr<ElementStylingMenu> menu(test.make());
        EXPECT_EQ(menu->action(), QLatin1String(test.action));
        ASSERT_EQ(menu->actions().size(), test.items);
        QSignalSpy sent(menu.get(), &ElementStylingMenu::actionSent);
        menu->actions().at(1)->trigger();
        ASSERT_EQ(sent.count(), 1);
        EXPECT_EQ(sent.at(0).at(0).toString(), QLatin1String(test.action));
        // Compared with the item's own data, not with its position: the second alignment item
        // carries 2.
        EXPECT_EQ(sent.at(0).at(1).toInt(), menu->actions().at(1)->data().toInt());
    }
    std::unique_ptr<RelationPathStyleMenu> paths(RelationPathStyleMenu::create());
    QSignalSpy sent(paths.get(), &ElementStylingMenu::actionSent);
    // The last item is the one that clears the path; it must not send the menu's changePathStyle:
    // command with its tag 3.
    paths->actions().last()->trigger();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("clearPathCustomization:"))
        << "the clear item keeps its own command";
}

} // namespace
