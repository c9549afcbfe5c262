/*
 * Checks the segmented action bars of the node, relation, text and image controllers: what each
 * segment carries, and how a click or a validation pass reaches whoever answers its command. A
 * controller maps a segment to a command and looks for a receiver, which here is a recording
 * responder installed as the application's last receiver or as a window's document. Tests then
 * compare what the responder recorded with what was clicked or validated. Others cover bar width,
 * popup bounds, focus and the way pictures follow the palette. Receivers and palette are
 * application-wide state, so each test that sets them also takes them back.
 */
#include "app/PictureInk.h"
#include "app/ScriptedPresenters.h"
#include "app/editor/ActionBarTestSupport.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/editor/actionbars/ImageActionBarController.h"
#include "app/editor/actionbars/NodeActionBarController.h"
#include "app/editor/actionbars/RelationActionBarController.h"
#include "app/editor/actionbars/TextActionBarController.h"
#include "app/shell/AppAppearance.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/ParentRelation.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// One row of a bar as the user sees it: per segment its command (empty for none), whether it
// drops down a menu, its tool tip key and its picture.
struct Row
{
    const char *name;
    // A function and not a pointer, so the control is fetched when the row is checked.
    std::function<ActionBarSegments *()> control;
    QStringList actions;
    QList<bool> menus;
    // Keys of the localized texts, not the texts, so the table does not depend on the language.
    QStringList toolTipKeys;
    QStringList images;
};

// The lists in a row run in parallel and need one entry per segment. A fatal failure leaves only
// this helper, so the caller still checks the remaining rows.
void expectRow(const EditorActionBarController &controller, const Row &row)
{
    SCOPED_TRACE(row.name);
    ActionBarSegments *control = row.control();
    ASSERT_NE(control, nullptr);
    // Must hold before the loop, which reads the lists by segment index.
    ASSERT_EQ(control->segmentCount(), row.actions.size());
    for (int i = 0; i < control->segmentCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(controller.getActionForSegments(control, i), row.actions.at(i));
        EXPECT_EQ(control->menuForSegment(i) != nullptr, row.menus.at(i));
        // A menu with no entries would drop down nothing, so its presence alone is not enough.
        if (QMenu *menu = control->menuForSegment(i)) {
            EXPECT_FALSE(menu->actions().isEmpty());
        }
        EXPECT_EQ(control->toolTipForSegment(i), localized(row.toolTipKeys.at(i)));
        // If the lookup falls back to the key itself, the comparison above would pass with a
        // missing translation. This one catches it.
        EXPECT_NE(control->toolTipForSegment(i), row.toolTipKeys.at(i)) << "untranslated key";
        EXPECT_EQ(control->imageNameForSegment(i), row.images.at(i));
        EXPECT_FALSE(control->buttonForSegment(i)->icon().isNull());
        EXPECT_EQ(control->tagForSegment(i), i);
        EXPECT_EQ(control->widthForSegment(i), EditorActionBarController::SegmentWidth);
    }
    // Indexes just outside both ends, such as -1 and 6 for a row of six, give an empty command.
    EXPECT_TRUE(controller.getActionForSegments(control, -1).isEmpty());
    EXPECT_TRUE(controller.getActionForSegments(control, control->segmentCount()).isEmpty());
    ActionBarSegments foreign;
    // Given six segments so that index 0 is valid. The empty answer can then come only from the
    // control not belonging to this controller.
    foreign.setSegmentCount(6);
    EXPECT_TRUE(controller.getActionForSegments(&foreign, 0).isEmpty());
}

} // namespace

TEST(EditorActionBarControllerTest, EachBarShowsItsSegmentTable)
{
    NodeActionBarController node;
    RelationActionBarController relation;
    TextActionBarController text;
    ImageActionBarController image;
    // view() is called for each controller first, before the table reads any of their controls.
    for (EditorActionBarController *controller :
         std::initializer_list<EditorActionBarController *> {&node, &relation, &text, &image})
        controller->view();
    // The relation row below lists three segments, and a relation that is no cross-link has only
    // two.
    relation.setIsCrossLink(true);

    // An empty command goes together with a menu: such segments drop down a menu and send nothing.
    const QList<std::pair<EditorActionBarController *, Row>> rows {
        {&node,
         {"topic top",
          [&] { return node.topTools(); },
          {"copy:", "cut:", "paste:", "delete:", "", ""},
          {false, false, false, false, true, true},
          {"action_copy", "topic_menu_cut", "action_paste", "action_delete", "action_add_image",
           "topic_menu_add_label"},
          {"copy", "cut", "paste", "delete", "image", "character.textbox"}}},
        {&node,
         {"topic bottom",
          [&] { return node.bottomTools(); },
          {"", "", "showDatePickerPanel:", "", "changeLayoutMode:", "addCrossLink:"},
          {true, true, false, true, false, false},
          {"link_options_dialog_title", "topic_menu_topic_checkboxes", "action_set_date",
           "mindmap_group_border", "action_layout", "action_add_cross_link"},
          {"link", "checkbox", "date", "border", "layout", "cross_link"}}},
        {&relation,
         {"cross-link",
          [&] { return relation.tools(); },
          {"addLabel:", "clearPathCustomization:", "toggleCrossLinkStyledAsHierarchy:"},
          {false, false, false},
          {"topic_menu_add_label", "undoable_op_clear_path_customization",
           "action_toggle_cross_link_styled_as_hierarchy_relation"},
          {"character.textbox", "clear_custom_path", "style_as_hierarchy_16"}}},
        {&text,
         {"label",
          [&] { return text.tools(); },
          {"copy:", "orderContainedElementBackward:", "orderContainedElementForward:"},
          {false, false, false},
          {"action_copy", "topic_menu_order_image_backward", "topic_menu_order_image_forward"},
          {"copy", "send_to_back", "bring_to_front"}}},
        {&image,
         {"floating picture",
          [&] { return image.tools(); },
          {"copy:", "orderContainedElementBackward:", "orderContainedElementForward:",
           "toggleImagePositionLocked:", "embedSelectedImage:", "editImage:"},
          {false, false, false, false, false, false},
          {"action_copy", "topic_menu_order_image_backward", "topic_menu_order_image_forward",
           "action_lock_position", "action_move_image_inside_topic", "explorer_select_image_title"},
          {"copy", "send_to_back", "bring_to_front", "lock", "embed", "edit_image"}}},
    };
    for (const auto &[controller, row] : rows)
        expectRow(*controller, row);

    // The rows of the topic bar belong to it alone.
    EXPECT_TRUE(image.getActionForSegments(node.topTools(), 0).isEmpty());
    // An unknown name gives a null icon, which is what makes the icon check in expectRow()
    // meaningful.
    EXPECT_EQ(ActionBarPictures::picture(QStringLiteral("no such picture")).isNull(), true);
}

TEST(EditorActionBarControllerTest, CommandSegmentsGoToTheReceiverAndMenuSegmentsDropDown)
{
    // "paste:" is left out on purpose, for the unanswered click at the end.
    RecordingResponder application({QStringLiteral("copy:"), QStringLiteral("addCrossLink:")});
    // Declared after the responder, so the global pointer is cleared before the responder is
    // destroyed.
    ScopedApplicationResponder registration(&application);
    RecordingMenuPresenter menus;
    NodeActionBarController node;
    EditorActionBar *bar = node.view();
    bar->show();

    QTest::mouseClick(node.topTools()->buttonForSegment(0), Qt::LeftButton);
    QTest::mouseClick(node.bottomTools()->buttonForSegment(5), Qt::LeftButton);
    EXPECT_EQ(application.performed, QStringList({"copy:", "addCrossLink:"}));
    ASSERT_EQ(application.senders.size(), 2);
    // The sender is the controller, not the button or the segment control that was clicked.
    EXPECT_EQ(application.senders.at(0), &node);

    // A menu segment opens its menu under the segment and sends nothing.
    QTest::mouseClick(node.topTools()->buttonForSegment(4), Qt::LeftButton);
    ASSERT_EQ(menus.menus.size(), 1);
    EXPECT_EQ(menus.menus.at(0), node.topTools()->menuForSegment(4));
    // The menu opens 2 pixels left of the segment's edge and 2 below the row. With six equal
    // segments of width w, segment 4 starts at 4w, so x is 4w - 2.
    const QPoint expected = node.topTools()->mapToGlobal(
        QPoint(4 * (node.topTools()->width() / 6) - 2, node.topTools()->height() + 2));
    EXPECT_EQ(menus.positions.at(0), expected);

    // Nobody answers paste: the click does nothing.
    QTest::mouseClick(node.topTools()->buttonForSegment(2), Qt::LeftButton);
    // Still the two commands from the first clicks.
    EXPECT_EQ(application.performed.size(), 2);
    // No segment stays selected after a click; -1 stands for none.
    EXPECT_EQ(node.topTools()->selectedSegment(), -1);
}

TEST(EditorActionBarControllerTest, WithoutAFocusChainTheEditorWindowsDocumentAnswers)
{
    RecordingResponder document({QStringLiteral("editImage:")});
    QWidget window;
    auto *editorView = new QWidget(&window);
    // The document is tied to the window, not to the editor view. The controller can reach it only
    // by going from the view to the window that contains it.
    ActionDispatch::setWindowDocument(&window, &document);
    ImageActionBarController image;
    image.view();
    // Without an editor view there is no way to the window, so nobody is found although the
    // document answers this command.
    EXPECT_EQ(image.findActionHandler(QStringLiteral("editImage:")), nullptr);

    image.setEditorView(editorView);
    EXPECT_EQ(image.findActionHandler(QStringLiteral("editImage:")), &document);
    EXPECT_EQ(image.findActionHandler(QStringLiteral("copy:")), nullptr);
    // Menu segments have an empty command, so looking one up must give no receiver.
    EXPECT_EQ(image.findActionHandler(QString()), nullptr);
    // The click handler takes the segment from the control's selection, so that is set first.
    // Segment 5 is "editImage:".
    image.tools()->setSelectedSegment(5);
    image.segmentedControlClicked(image.tools());
    EXPECT_EQ(document.performed, QStringList {"editImage:"});
    // No scoped guard covers a window's document, so it is withdrawn by hand before the locals go.
    ActionDispatch::setWindowDocument(&window, nullptr);
}

TEST(EditorActionBarControllerTest, ValidationEnablesCommandSegmentsAsTheirReceiverAnswers)
{
    // The second list is what the responder refuses: "copy:" is answered and allowed, while "cut:"
    // and "showDatePickerPanel:" are answered but refused.
    RecordingResponder application(
        {QStringLiteral("copy:"), QStringLiteral("cut:"), QStringLiteral("showDatePickerPanel:")},
        {QStringLiteral("cut:"), QStringLiteral("showDatePickerPanel:")});
    ScopedApplicationResponder registration(&application);
    NodeActionBarController node;
    node.view();
    ActionBarSegments *top = node.topTools();
    ActionBarSegments *bottom = node.bottomTools();
    // Unanswered and menu segments keep whatever state they had.
    top->setEnabledForSegment(2, false);
    // Switched off beforehand, because a segment that is on would not show whether validation had
    // left it alone or enabled it.
    bottom->setEnabledForSegment(0, false);

    node.validateSegments();
    EXPECT_TRUE(top->isEnabledForSegment(0));
    EXPECT_FALSE(top->isEnabledForSegment(1));
    EXPECT_FALSE(top->isEnabledForSegment(2));
    // "delete:" has no receiver and was on from the start, so it stays on, just as the unanswered
    // paste stays off.
    EXPECT_TRUE(top->isEnabledForSegment(3));
    EXPECT_TRUE(top->isEnabledForSegment(4));
    EXPECT_FALSE(bottom->isEnabledForSegment(0));
    EXPECT_FALSE(bottom->isEnabledForSegment(2));
    // Only answered commands are asked about, the top row before the bottom one. The tag is 0 even
    // for "cut:", which is segment 1, so a validator cannot tell segments apart by tag.
    EXPECT_EQ(application.validated, QStringList({"copy:0", "cut:0", "showDatePickerPanel:0"}));

    // A disabled segment cannot be clicked; enabled again it sends.
    QTest::mouseClick(top->buttonForSegment(1), Qt::LeftButton);
    EXPECT_TRUE(application.performed.isEmpty());
    application.disabled.clear();
    // The enabled state is stored in the segments, so a changed answer shows only after another
    // validation.
    node.validateSegments();
    EXPECT_TRUE(top->isEnabledForSegment(1));
    QTest::mouseClick(top->buttonForSegment(1), Qt::LeftButton);
    EXPECT_EQ(application.performed, QStringList {"cut:"});
}

TEST(EditorActionBarControllerTest, RelationBarTakesTheSegmentsAndWidthOfTheRelationKind)
{
    RelationActionBarController relation;
    EditorActionBar *bar = relation.view();
    // A position away from the origin, so that a resize which also moves the bar is noticed.
    bar->move(5, 7);
    // Taken before any switch, as the height must stay the same for both kinds.
    const int height = bar->height();
    struct Step
    {
        bool crossLink;
        int segments;
    };
    // The order covers setting the same kind twice as well as shrinking and growing, so a segment
    // added or removed a second time would show.
    for (const Step step : {Step {false, 2}, Step {false, 2}, Step {true, 3}, Step {false, 2},
                            Step {true, 3}, Step {true, 3}}) {
        SCOPED_TRACE(step.crossLink);
        relation.setIsCrossLink(step.crossLink);
        ActionBarSegments *tools = relation.tools();
        ASSERT_EQ(tools->segmentCount(), step.segments);
        EXPECT_EQ(tools->width(), step.segments * EditorActionBarController::SegmentWidth);
        // The bar is its segments plus a fixed 8 pixels: 2 * SegmentWidth + 8 for an ordinary
        // relation and 3 * SegmentWidth + 8 for a cross-link.
        EXPECT_EQ(bar->width(), tools->width() + 8);
        EXPECT_EQ(bar->height(), height);
        EXPECT_EQ(bar->pos(), QPoint(5, 7));
        for (int i = 0; i < step.segments; ++i) {
            EXPECT_EQ(tools->tagForSegment(i), i);
            EXPECT_EQ(tools->widthForSegment(i), EditorActionBarController::SegmentWidth);
        }
    }
    // The third segment comes back whole.
    EXPECT_EQ(relation.tools()->imageNameForSegment(2), QStringLiteral("style_as_hierarchy_16"));
    EXPECT_EQ(relation.tools()->toolTipForSegment(2),
              localized(QStringLiteral("action_toggle_cross_link_styled_as_hierarchy_relation")));
    // The command has to return along with the picture and the tool tip, or the restored segment
    // would do nothing when clicked.
    EXPECT_EQ(relation.getActionForSegments(relation.tools(), 2),
              QStringLiteral("toggleCrossLinkStyledAsHierarchy:"));
}

TEST(EditorActionBarControllerTest, PopupBoundsAndLabelPicturesFollowTheElement)
{
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("theme"));
    MindMapNode *child = addChild(map, theme, QStringLiteral("child"));
    MindMapText *nested = theme->addLabel();
    nested->setNested(true);
    MindMapText *free = theme->addLabel();
    free->setNested(false);

    // view() is not called here, so tools() has to be usable after prepareDisplayForElement()
    // alone.
    TextActionBarController text;
    struct Case
    {
        const char *name;
        MindMapElement *element;
        const char *backward;
        const char *forward;
    };
    // One controller serves all rows, so pictures left over from the previous element would show.
    // Nested labels get arrows; free labels and elements that are no label get the stacking
    // pictures.
    for (const Case &c : {Case {"nested", nested, "arrow.up", "arrow.down"},
                          Case {"free", free, "send_to_back", "bring_to_front"},
                          Case {"not a label", theme, "send_to_back", "bring_to_front"},
                          Case {"nested again", nested, "arrow.up", "arrow.down"}}) {
        SCOPED_TRACE(c.name);
        text.prepareDisplayForElement(c.element);
        EXPECT_EQ(text.tools()->imageNameForSegment(1), QLatin1String(c.backward));
        EXPECT_EQ(text.tools()->imageNameForSegment(2), QLatin1String(c.forward));
    }

    EXPECT_EQ(text.elementPopupBounds(theme), theme->bounds());
    // No element gives an empty rectangle instead of a crash.
    EXPECT_EQ(text.elementPopupBounds(nullptr), QRectF());
    RelationActionBarController relation;
    ParentRelation *line = child->parentRelation();
    ASSERT_NE(line, nullptr);
    const QPointF at = line->location();
    // A relation is represented by a 2 by 2 square around its location and not by its bounds: a
    // location of (10, 20) gives a corner at (9, 19).
    EXPECT_EQ(relation.elementPopupBounds(line), QRectF(at.x() - 1, at.y() - 1, 2, 2));
    EXPECT_EQ(relation.elementPopupBounds(nullptr), QRectF());
}

TEST(EditorActionBarControllerTest, BarNeverTakesTheFocusAndEscapeOutsideAPopoverIsHarmless)
{
    NodeActionBarController node;
    EditorActionBar *bar = node.view();
    EXPECT_FALSE(bar->acceptsFirstResponder());
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    // QToolButton accepts focus by Tab unless told otherwise, so the policy of the bar does not
    // cover its buttons and each is checked.
    for (ActionBarSegments *row : {node.topTools(), node.bottomTools()})
        for (int i = 0; i < row->segmentCount(); ++i)
            EXPECT_EQ(row->buttonForSegment(i)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(bar->getPopover(), nullptr);
    // There is no popover to close here, so the check is that the call returns normally.
    bar->cancelOperation();
}

TEST(ActionBarPicturesTest, PicturesFollowTheAppearanceOfTheMomentAndDisabledOnesStandApart)
{
    // The palette belongs to the whole application, so it is put back at the end. Only EXPECT
    // checks are used in between, so a failed one does not skip that.
    const QPalette saved = QGuiApplication::palette();
    QGuiApplication::setPalette(AppAppearance::lightPalette());
    // Made once and kept through all the switches, to compare with an icon made afresh after each.
    const QIcon madeInLight = ActionBarPictures::picture(QStringLiteral("copy"));
    // Light comes twice so that a pixmap cached in dark would be noticed on the way back.
    for (const bool dark : {false, true, false}) {
        QGuiApplication::setPalette(dark ? AppAppearance::darkPalette()
                                         : AppAppearance::lightPalette());
        const QIcon madeNow = ActionBarPictures::picture(QStringLiteral("copy"));
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            // A switch during a session looks as a restart in that appearance.
            EXPECT_EQ(madeInLight.pixmap(QSize(16, 16), mode).toImage(),
                      madeNow.pixmap(QSize(16, 16), mode).toImage())
                << dark << mode;
        }
        const int enabled = pictureInk(madeNow, QIcon::Normal).lightness();
        const int disabled = pictureInk(madeNow, QIcon::Disabled).lightness();
        // Enabled pictures stand out from the window, disabled ones lie nearer to it.
        EXPECT_GT(std::abs(enabled - disabled), 60) << dark;
        // The ink is light on a dark window and dark on a light one, with 128 as the middle of the
        // 0 to 255 lightness range.
        EXPECT_EQ(enabled > 128, dark);
        const int window = QGuiApplication::palette().color(QPalette::Window).lightness();
        // For example, with a window at 240, enabled ink at 40 and disabled ink at 150, the
        // distances are 90 and 200, and the two inks lie 110 apart.
        EXPECT_LT(std::abs(disabled - window), std::abs(enabled - window)) << dark;
    }
    QGuiApplication::setPalette(saved);
}
