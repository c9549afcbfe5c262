/*
 * Builds the checkbox and progress menu, checks the item that matches the selected topics just
 * before it opens, and applies the clicked item to the map. The tag on each action ties these
 * steps together: 0 to 100 is a progress percentage, negative values are states and commands. The
 * map comes from a process-wide source function asked at each use; without a map, menuNeedsUpdate
 * and the click handler do nothing. The toggle item is bound through ActionDispatch instead of the
 * click handler.
 */
#include "app/editor/actionbars/CheckboxMenuHandler.h"

#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QMenu>

namespace {

// Passed to selection() to get topics only, which the cast to MindMapNode in menuNeedsUpdate
// relies on.
constexpr int TopicType = 1;

CheckboxMenuHandler::MindMapSource &mindMapSource()
{
    // A function-local static is created on first use, so the source can be set before any handler
    // exists.
    static CheckboxMenuHandler::MindMapSource source;
    return source;
}

QAction *addSeparator(QMenu *menu)
{
    QAction *separator = menu->addSeparator();
    separator->setProperty(ActionDispatch::TagProperty, qint64(CheckboxMenuHandler::TagSeparator));
    return separator;
}

} // namespace

CheckboxMenuHandler &CheckboxMenuHandler::instance()
{
    static CheckboxMenuHandler *handler = new CheckboxMenuHandler; // lives as long as the process
    return *handler;
}

void CheckboxMenuHandler::initCheckboxSetupMenu(QMenu *menu)
{
    instance().buildCheckboxSetupMenu(menu);
}

QAction *CheckboxMenuHandler::addHandledItem(QMenu *menu, const QString &titleKey, qint64 tag)
{
    return addHandledItemTitled(menu, localized(titleKey), tag);
}

QAction *CheckboxMenuHandler::addHandledItemTitled(QMenu *menu, const QString &title, qint64 tag)
{
    // The menu is the parent, so clear() deletes the item when the menu is rebuilt.
    auto *item = new QAction(title, menu);
    // A click flips the check mark by itself; menuNeedsUpdate puts it right before the next
    // opening.
    item->setCheckable(true);
    item->setProperty(ActionDispatch::TagProperty, tag);
    connect(item, &QAction::triggered, this, [this, item] { handleCheckboxSetupMenuClick(item); });
    menu->addAction(item);
    return item;
}

void CheckboxMenuHandler::buildCheckboxSetupMenu(QMenu *menu)
{
    if (!menu)
        return;
    // Deletes the items the menu owns; the old submenu goes with them.
    menu->clear();
    // A submenu owns its own menu action, so clear() only takes that action out and the child
    // QMenu has to be deleted separately.
    qDeleteAll(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    // Our own handler enables the items: no ActionDispatch validation here.
    menu->setProperty("orvellaValidated", true);
    // Without this, each rebuild of the same menu would add another connection and menuNeedsUpdate
    // would run several times per opening.
    disconnect(menu, &QMenu::aboutToShow, this, nullptr);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });

    // On macOS, Qt::META is the Control key, not Command.
    addHandledItem(menu, QStringLiteral("checkbox_mode_hidden"), TagHidden)
        ->setShortcut(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Space));
    auto *toggle = new QAction(CommandTitles::label(Action::toggleCheckedState), menu);
    toggle->setShortcut(QKeySequence(Qt::META | Qt::Key_Space));
    ActionDispatch::bindAction(toggle, CommandId(Action::toggleCheckedState));
    toggle->setProperty(ActionDispatch::TagProperty, qint64(TagToggle));
    menu->addAction(toggle);
    addSeparator(menu);
    addHandledItem(menu, QStringLiteral("checkbox_mode_checkbox_unchecked"), TagUnchecked);
    addHandledItem(menu, QStringLiteral("checkbox_mode_checkbox_checked"), TagChecked);
    addSeparator(menu);
    // Eleven items from 0 to 100 in steps of 10; the percentage itself serves as the tag.
    for (int percent = 0; percent <= 100; percent += 10)
        addHandledItemTitled(menu,
                             localizedFormat(QStringLiteral("checkbox_mode_progress_bar_fmt"),
                                             {QString::number(percent)}),
                             percent);
    addSeparator(menu);
    addHandledItem(menu, QStringLiteral("checkbox_mode_roll_up_progress"), TagRollUp);
    addSeparator(menu);
    auto *smart = new QMenu(localized("action_smart_roll_up_detection"), menu);
    // The submenu's entry shares the tag of its first item. menuNeedsUpdate walks only the
    // top-level actions, so this is how it finds the entry and disables the whole submenu.
    smart->menuAction()->setProperty(ActionDispatch::TagProperty, qint64(TagSmartRollUpMap));
    smart->setProperty("orvellaValidated", true);
    addHandledItem(smart, QStringLiteral("share_dialog_print_range_mindmap"), TagSmartRollUpMap);
    addHandledItem(smart, QStringLiteral("share_dialog_print_range_selection"),
                   TagSmartRollUpSelection);
    // These are commands, not states, so the checkable flag set by addHandledItem is taken off
    // again.
    for (QAction *item : smart->actions())
        item->setCheckable(false);
    menu->addMenu(smart);
    addHandledItem(menu, QStringLiteral("checkbox_reset_state"), TagReset)->setCheckable(false);
}

MindMap *CheckboxMenuHandler::getMindMap() const
{
    return mindMapSource() ? mindMapSource()() : nullptr;
}

void CheckboxMenuHandler::setMindMapSource(MindMapSource source)
{
    mindMapSource() = std::move(source);
}

qint64 CheckboxMenuHandler::progressForNode(const MindMapNode *node)
{
    // The result is comparable with the item tags: mode 0 gives TagHidden, and mode 2 with
    // progress 40 gives 40, the tag of the 40 percent item. A progress of 45 matches no item, so
    // nothing is checked.
    switch (node->checkboxMode()) {
    case 0:
        return TagHidden;
    case 3:
        return TagRollUp;
    case 1:
        return node->checkedState() == 1 ? TagChecked : TagUnchecked;
    default:
        return node->progress();
    }
}

void CheckboxMenuHandler::menuNeedsUpdate(QMenu *menu)
{
    MindMap *mindMap = getMindMap();
    if (!menu || !mindMap)
        return;
    // Starts as TagMixed, which no item carries, so an empty selection leaves every checkable item
    // unchecked. Topics with states 40, 40 and TagHidden also end as TagMixed, at the third one.
    qint64 common = TagMixed;
    bool first = true;
    for (MindMapElement *element : mindMap->selection(TopicType)) {
        const qint64 state = progressForNode(static_cast<MindMapNode *>(element));
        if (first) {
            common = state;
            first = false;
        } else if (state != common) {
            common = TagMixed;
            break;
        }
    }
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        if (item->isSeparator())
            continue;
        const qint64 tag = ActionDispatch::tag(item);
        if (item->isCheckable())
            item->setChecked(tag == common);
        // Smart detection is offered only while the map's automatic roll-up detection is off.
        if (tag == TagSmartRollUpMap)
            item->setEnabled(!mindMap->autoRollUpDetection());
    }
}

void CheckboxMenuHandler::handleCheckboxSetupMenuClick(QAction *item)
{
    MindMap *mindMap = getMindMap();
    if (!mindMap || !item)
        return;
    const qint64 tag = ActionDispatch::tag(item);
    // Percentage items need no case of their own: tag 30 calls applyCheckedState(2, 30), and the
    // modes passed here and below are those progressForNode reads back.
    if (tag >= 0 && tag <= 100) {
        mindMap->applyCheckedState(2, tag);
        return;
    }
    switch (tag) {
    case TagHidden:
        mindMap->applyCheckedState(0, 0);
        break;
    case TagUnchecked:
        mindMap->applyCheckedState(1, 0);
        break;
    case TagChecked:
        // Checked and unchecked share mode 1 and differ only in the value, 100 or 0.
        mindMap->applyCheckedState(1, 100);
        break;
    case TagRollUp:
        mindMap->applyCheckedState(3, 0);
        break;
    case TagReset:
        mindMap->resetCheckedState();
        break;
    case TagSmartRollUpMap:
        // The argument limits detection to the selection: false here for the whole map, true for
        // the other item.
        mindMap->smartRollUpDetection(false);
        break;
    case TagSmartRollUpSelection:
        mindMap->smartRollUpDetection(true);
        break;
    default:
        break;
    }
}
