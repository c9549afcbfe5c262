#include "app/kit/StandardMenuBuilder.h"

#include "app/kit/ActionDispatch.h"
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
    addItem(menu, QStringLiteral("hyperlink_link_mindmap"), QStringLiteral("addDiagramLink:"));
    addItem(menu, QStringLiteral("action_link_to_document"),
            QStringLiteral("addCloudDocumentLink:"));
    addItem(menu, QStringLiteral("action_link_to_webpage"), QStringLiteral("addURLLink:"));
    addItem(menu, QStringLiteral("hyperlink_link_contact"), QStringLiteral("addContactLink:"));
    menu->addSeparator();
    addItem(menu, QStringLiteral("hyperlink_link_copy_link"), QStringLiteral("copyLink:"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    addItem(menu, QStringLiteral("hyperlink_link_paste_link"), QStringLiteral("pasteLink:"));
    menu->addSeparator();
    addItem(menu, QStringLiteral("action_remove_link"), QStringLiteral("clearHyperlink:"));
    if (addTools) {
        menu->addSeparator();
        addItem(menu, QStringLiteral("hyperlink_navigate_to_linked_document"),
                QStringLiteral("hyperlinkNavigate:"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    }
}

void StandardMenuBuilder::buildImageMenu(QMenu *menu, bool addTools)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("action_add_image_in_topic"), QStringLiteral("addEmbeddedImage:"));
    addItem(menu, QStringLiteral("action_add_linked_image_in_topic"),
            QStringLiteral("addLinkedEmbeddedImage:"));
    addItem(menu, QStringLiteral("action_move_image_outside_topic"),
            QStringLiteral("detachEmbeddedImage:"));
    addItem(menu, QStringLiteral("action_clear_image_in_topic"),
            QStringLiteral("clearEmbeddedImage:"));
    menu->addSeparator();
    addItem(menu, QStringLiteral("action_add_image"), QStringLiteral("addUnlinkedImage:"));
    addItem(menu, QStringLiteral("action_add_linked_image"), QStringLiteral("addCustomImage:"));
    menu->addSeparator();
    addItem(menu, QStringLiteral("action_add_topic_with_image"),
            QStringLiteral("addImageAsTopic:"));
    if (addTools) {
        menu->addSeparator();
        addItem(menu, QStringLiteral("action_move_image_inside_topic"),
                QStringLiteral("embedSelectedImage:"));
        addItem(menu, QStringLiteral("action_lock_position"),
                QStringLiteral("toggleImagePositionLocked:"));
    }
}

void StandardMenuBuilder::buildLabelMenu(QMenu *menu)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("topic_menu_add_label"), QStringLiteral("addLabel:"));
    addItem(menu, QStringLiteral("action_add_label_in_topic"), QStringLiteral("addNestedLabel:"));
}

void StandardMenuBuilder::buildHullMenu(QMenu *menu)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("action_show_branch_border"), QStringLiteral("toggleShowHull:"));
    addItem(menu, QStringLiteral("action_add_group_border"), QStringLiteral("addNodeGroup:"));
}

void StandardMenuBuilder::buildCalendarMenu(QMenu *menu)
{
    if (!menu)
        return;
    addItem(menu, QStringLiteral("action_export_to_reminders"),
            QStringLiteral("exportToReminders:"));
    addItem(menu, QStringLiteral("action_export_to_calendar"), QStringLiteral("exportToCalendar:"));
    addItem(menu, QStringLiteral("action_export_to_ics"), QStringLiteral("exportToIcs:"));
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
