#include "app/kit/StandardMenuBuilder.h"

#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/Presenters.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QMenu>

QAction *StandardMenuBuilder::addItem(QMenu *menu, const QString &titleKey, const QString &selector,
                                      const QKeySequence &shortcut)
{
    auto *action = new QAction(localized(titleKey), menu);
    action->setMenuRole(QAction::NoRole);
    ActionDispatch::bindAction(action, selector);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

void StandardMenuBuilder::buildLinkMenu(QMenu *menu, bool addTools)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("hyperlink_link_mindmap"), Action::addDiagramLink);
    addItem(menu, QStringLiteral("action_link_to_document"), Action::addCloudDocumentLink);
    addItem(menu, QStringLiteral("action_link_to_webpage"), Action::addURLLink);
    addItem(menu, QStringLiteral("hyperlink_link_contact"), Action::addContactLink);
    menu->addSeparator();
    addItem(menu, QStringLiteral("hyperlink_link_copy_link"), Action::copyLink,
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    addItem(menu, QStringLiteral("hyperlink_link_paste_link"), Action::pasteLink);
    menu->addSeparator();
    addItem(menu, QStringLiteral("action_remove_link"), Action::clearHyperlink);
    if (addTools) {
        menu->addSeparator();
        addItem(menu, QStringLiteral("hyperlink_navigate_to_linked_document"),
                Action::hyperlinkNavigate, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    }
}

void StandardMenuBuilder::buildImageMenu(QMenu *menu, bool addTools)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("action_add_image_in_topic"), Action::addEmbeddedImage);
    addItem(menu, QStringLiteral("action_add_linked_image_in_topic"),
            Action::addLinkedEmbeddedImage);
    addItem(menu, QStringLiteral("action_move_image_outside_topic"), Action::detachEmbeddedImage);
    addItem(menu, QStringLiteral("action_clear_image_in_topic"), Action::clearEmbeddedImage);
    menu->addSeparator();
    addItem(menu, QStringLiteral("action_add_image"), Action::addUnlinkedImage);
    addItem(menu, QStringLiteral("action_add_linked_image"), Action::addCustomImage);
    menu->addSeparator();
    addItem(menu, QStringLiteral("action_add_topic_with_image"), Action::addImageAsTopic);
    if (addTools) {
        menu->addSeparator();
        addItem(menu, QStringLiteral("action_move_image_inside_topic"), Action::embedSelectedImage);
        addItem(menu, QStringLiteral("action_lock_position"), Action::toggleImagePositionLocked);
    }
}

void StandardMenuBuilder::buildLabelMenu(QMenu *menu)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("topic_menu_add_label"), Action::addLabel);
    addItem(menu, QStringLiteral("action_add_label_in_topic"), Action::addNestedLabel);
}

void StandardMenuBuilder::buildHullMenu(QMenu *menu)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("action_show_branch_border"), Action::toggleShowHull);
    addItem(menu, QStringLiteral("action_add_group_border"), Action::addNodeGroup);
}

void StandardMenuBuilder::buildCalendarMenu(QMenu *menu)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("action_export_to_reminders"), Action::exportToReminders);
    addItem(menu, QStringLiteral("action_export_to_calendar"), Action::exportToCalendar);
    addItem(menu, QStringLiteral("action_export_to_ics"), Action::exportToIcs);
}

qsizetype addOKButton(AlertRequest &alert)
{
    alert.buttons.append(localized(QStringLiteral("ok_button_title")));
    return alert.buttons.size() - 1;
}

qsizetype addCancelButton(AlertRequest &alert)
{
    alert.buttons.append(localized(QStringLiteral("cancel_button_title")));
    alert.escapeButton = alert.buttons.size() - 1;
    return alert.escapeButton;
}

qsizetype addCloseButton(AlertRequest &alert)
{
    alert.buttons.append(localized(QStringLiteral("close_button_title")));
    alert.escapeButton = alert.buttons.size() - 1;
    return alert.escapeButton;
}
