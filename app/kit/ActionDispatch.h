#pragma once

#include "app/kit/CommandAnswerers.h"
#include "app/kit/UIValidator.h"

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

// A receiver of actions named by their selectors ("copy:", "newDocument:"). Widgets, documents
// and the document controller implement it; ActionDispatch finds the one that answers.
class ActionResponder
{
public:
    virtual ~ActionResponder() = default;
    // True when this receiver answers the action.
    virtual bool respondsToAction(CommandId selector) const = 0;
    // Runs the action; `sender` is the QAction or control that sent it, or null.
    virtual void performAction(CommandId selector, QObject *sender) = 0;
    // Whether the action is available now. A menu item is passed as `menuItem`, so that the
    // receiver may change its title or check mark. Answers true unless overridden.
    virtual bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem)
    {
        Q_UNUSED(item);
        Q_UNUSED(menuItem);
        return true;
    }
    // Where the receiver sits, for the commands that several objects declare
    // (CommandAnswering): a widget of a declared place answers them only as declared.
    virtual CommandPlace commandPlace() const { return CommandPlace::Other; }
};

// Sends actions to the receiver that answers them, and enables menu items before they show.
//
// The receiver of an action is the first that responds to it of:
//   1. the focused widget and its parents up to its window (widgets that are ActionResponders);
//      inside a forwarding container (setCommandForwarding) the container's target stands for
//      the focused widget,
//   2. the document of the active window (setWindowDocument),
//   3. the application's responder, the document controller (setApplicationResponder).
// A command that several objects declare goes where its declaration (CommandAnswering) says for
// the places the focus is in; only a receiver of no declared place is asked in chain order then.
// Menu items keep their selector in the QAction property "selector" (and an optional integer
// "tag"); items without a selector are left alone. The selector is resolved once, when the item
// is bound (bindAction, setCommand); triggering and validating it find rows by that CommandId.
namespace ActionDispatch {

inline constexpr char SelectorProperty[] = "selector";
inline constexpr char TagProperty[] = "tag";

// The action's selector, empty for an action without one.
QString selector(const QAction *action);
qint64 tag(const QAction *action);
// The action's command as resolved when it was given its selector; for an item whose selector
// property was set by other means, resolved now.
CommandId command(const QAction *action);
// Gives the action a selector without sending it: an item that opens a submenu, or one whose
// owner runs it.
void setCommand(QAction *action, CommandId command);
// Gives the action a selector and sends it through sendAction when triggered. Its shortcut is
// validated at each press of its keys, so that it acts on the state of that moment.
void bindAction(QAction *action, CommandId command);

// The receiver that answers the selector now, or null.
ActionResponder *targetForAction(CommandId selector);
// The widget of `window` that commands act on: its focus widget, or while the menu bar or an open
// menu holds the keyboard focus, the widget that had it before.
QWidget *commandFocusWidget(QWidget *window);
// The receiver that would answer the selector were the widget focused, or null.
ActionResponder *targetForAction(CommandId selector, QWidget *focus);
// Sends the action to its receiver; false when nobody answers it.
bool sendAction(CommandId selector, QObject *sender = nullptr);

// Enables (or disables) one item by asking its receiver; an item nobody answers is disabled.
void validateAction(QAction *action);
// Validates the menu's items and those of its submenus; whether any of them is enabled, so
// that a button which only opens the menu is not enabled with nothing behind it.
// With a focus widget the receivers are looked for from there (a toolbar asks for its own
// window, whichever window is active).
bool validateMenu(QMenu *menu, QWidget *focus = nullptr);
// Validates the menu's own items whenever it is about to show (submenus validate themselves
// when they are installed too).
void installMenuValidation(QMenu *menu);
// Installs validation on the menu and every submenu below it.
void installMenuValidationRecursively(QMenu *menu);

// Commands given while the focus is inside `container` go to the widget `target` answers (the
// inspector hands them to its window's map editor), and that widget counts as focused for them.
// A focused widget that edits text or answers actions of its own keeps them: text fields keep
// their own undo. A null target, or one in another window, forwards nothing; an empty function
// forgets the container, as does its destruction.
void setCommandForwarding(QWidget *container, std::function<QWidget *()> target);

// The document that answers for a window; null forgets it. Not owned; cleared when the window
// is destroyed.
void setWindowDocument(QWidget *window, ActionResponder *document);
ActionResponder *windowDocument(QWidget *window);
// The document of the nearest window around the widget that has one: a map window held as a
// tab of another window answers for its own widgets.
ActionResponder *documentForWidget(QWidget *widget);

// The last receiver: the document controller. Not owned; null unregisters.
void setApplicationResponder(ActionResponder *responder);
ActionResponder *applicationResponder();

} // namespace ActionDispatch
