#include "app/editor/actionbars/NodeActionBarController.h"

#include "app/editor/actionbars/ActionBarSegments.h"
#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/StandardMenuBuilder.h"

#include <QMenu>

#include <functional>

QString NodeActionBarController::getActionForSegments(const ActionBarSegments *control,
                                                      int segmentIndex) const
{
    if (!control)
        return {};
    if (control == m_topTools) {
        static const QLatin1String top[]
            = {Action::copy, Action::cut, Action::paste, Action::delete_};
        if (segmentIndex >= 0 && segmentIndex < int(std::size(top)))
            return top[segmentIndex];
    } else if (control == m_bottomTools) {
        switch (segmentIndex) {
        case 2:
            return Action::showDatePickerPanel;
        case 4:
            return Action::changeLayoutMode;
        case 5:
            return Action::addCrossLink;
        default:
            break;
        }
    }
    return {};
}

void NodeActionBarController::loadView(EditorActionBar *bar)
{
    const auto makeMenu = [bar](const std::function<void(QMenu *)> &build) {
        auto *menu = new QMenu(bar);
        build(menu);
        ActionDispatch::installMenuValidationRecursively(menu);
        return menu;
    };

    m_topTools = addSegments(bar, 6);
    setSegment(m_topTools, 0, QStringLiteral("action_copy"), QStringLiteral("copy"));
    setSegment(m_topTools, 1, QStringLiteral("topic_menu_cut"), QStringLiteral("cut"));
    setSegment(m_topTools, 2, QStringLiteral("action_paste"), QStringLiteral("paste"));
    setSegment(m_topTools, 3, QStringLiteral("action_delete"), QStringLiteral("delete"));
    setSegment(m_topTools, 4, QStringLiteral("action_add_image"), QStringLiteral("image"));
    m_topTools->setMenuForSegment(
        4, makeMenu([](QMenu *menu) { StandardMenuBuilder::buildImageMenu(menu, false); }));
    setSegment(m_topTools, 5, QStringLiteral("topic_menu_add_label"),
               QStringLiteral("character.textbox"));
    m_topTools->setMenuForSegment(5, makeMenu(&StandardMenuBuilder::buildLabelMenu));

    m_bottomTools = addSegments(bar, 6);
    setSegment(m_bottomTools, 0, QStringLiteral("link_options_dialog_title"),
               QStringLiteral("link"));
    m_bottomTools->setMenuForSegment(
        0, makeMenu([](QMenu *menu) { StandardMenuBuilder::buildLinkMenu(menu, false); }));
    setSegment(m_bottomTools, 1, QStringLiteral("topic_menu_topic_checkboxes"),
               QStringLiteral("checkbox"));
    m_bottomTools->setMenuForSegment(1, makeMenu(&CheckboxMenuHandler::initCheckboxSetupMenu));
    setSegment(m_bottomTools, 2, QStringLiteral("action_set_date"), QStringLiteral("date"));
    setSegment(m_bottomTools, 3, QStringLiteral("mindmap_group_border"), QStringLiteral("border"));
    m_bottomTools->setMenuForSegment(3, makeMenu(&StandardMenuBuilder::buildHullMenu));
    setSegment(m_bottomTools, 4, QStringLiteral("action_layout"), QStringLiteral("layout"));
    setSegment(m_bottomTools, 5, QStringLiteral("action_add_cross_link"),
               QStringLiteral("cross_link"));

    layoutRows(bar, {m_topTools, m_bottomTools});
}
