/*
 * Supplies the two rows of a topic's bar. loadView builds both from fixed tables and hangs menus
 * on the segments that have no action of their own, while segmentsOf maps a row back to its table.
 * Menus are attached by position, so tables and indices must change together.
 */
#include "app/editor/actionbars/NodeActionBarController.h"

#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/StandardMenuBuilder.h"

#include <QMenu>

#include <functional>

namespace {

// The entries with an empty action, at 4 and 5, get their menus in loadView.
const ActionBarSegment topSegments[] = {
    {Action::copy, nullptr, "copy"},   {Action::cut, nullptr, "cut"},
    {Action::paste, nullptr, "paste"}, {Action::delete_, nullptr, "delete"},
    {{}, "action_add_image", "image"}, {{}, "topic_menu_add_label", "character.textbox"},
};

// Here the entries with an empty action are 0, 1 and 3.
const ActionBarSegment bottomSegments[] = {
    {{}, "link_options_dialog_title", "link"},      {{}, "topic_menu_topic_checkboxes", "checkbox"},
    {Action::showDatePickerPanel, nullptr, "date"}, {{}, "mindmap_group_border", "border"},
    {Action::changeLayoutMode, nullptr, "layout"},  {Action::addCrossLink, nullptr, "cross_link"},
};

} // namespace

ActionBarSegmentRow NodeActionBarController::segmentsOf(const ActionBarSegments *control) const
{
    if (control && control == m_topTools)
        return topSegments;
    if (control && control == m_bottomTools)
        return bottomSegments;
    return {};
}

void NodeActionBarController::loadView(EditorActionBar *bar)
{
    // The bar is the menu's parent and deletes it. Validation is installed after the build,
    // because a recursive pass can reach only submenus that already exist.
    const auto makeMenu = [bar](const std::function<void(QMenu *)> &build) {
        auto *menu = new QMenu(bar);
        build(menu);
        ActionDispatch::installMenuValidationRecursively(menu);
        return menu;
    };

    m_topTools = addSegments(bar, topSegments);
    // Position 4 is the image entry of topSegments; moving entries in the table would put this
    // menu on another command.
    m_topTools->setMenuForSegment(
        4, makeMenu([](QMenu *menu) { StandardMenuBuilder::buildImageMenu(menu, false); }));
    m_topTools->setMenuForSegment(5, makeMenu(&StandardMenuBuilder::buildLabelMenu));

    m_bottomTools = addSegments(bar, bottomSegments);
    m_bottomTools->setMenuForSegment(
        0, makeMenu([](QMenu *menu) { StandardMenuBuilder::buildLinkMenu(menu, false); }));
    m_bottomTools->setMenuForSegment(1, makeMenu(&CheckboxMenuHandler::initCheckboxSetupMenu));
    m_bottomTools->setMenuForSegment(3, makeMenu(&StandardMenuBuilder::buildHullMenu));

    layoutRows(bar, {m_topTools, m_bottomTools});
}
